/*
 * Runs the work behind one archive's window: reading its table, extracting, opening one record,
 * dragging out, comparing and changing. The worker half of a job uses copies and shared objects;
 * posted actions and outcome handlers update the model, emit signals and show dialogs. index_job_
 * reads the table, while job_ carries the rest, one task at a time under busy_, with run_ noting
 * what the task was for. Extracting and adding first look for clashes and ask, then start job_ a
 * second time. While indexing_ is set, selections carry no index and changes are refused.
 */
#include "archive_controller.hpp"
#include "translations.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>
#include <QProgressDialog>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <utility>

#include "paths.hpp"
#include "varn/names.hpp"

namespace parvello {

namespace {

// The size the window was last closed at.
constexpr const char* SIZE_KEY = "archive_window/size";

// QSettings cannot be copied; returning a temporary builds it directly in the caller's expression,
// where its destructor writes out what was set.
QSettings window_settings() {
    return QSettings(QSettings::UserScope, QStringLiteral("Parvello"),
                     QString::fromLatin1(APP_NAME));
}

// Unpacks `src` into `dest` as `options` say, its reports shown through
// `link`; the worker's part of an extraction job.
void extract_with_progress(WorkerLink& link, const std::string& src, const QString& dest,
                           const varn::ExtractOptions& options, std::stop_token stop) {
    FileProgress progress(link, QCoreApplication::translate("ArchiveController", "Extracting  "));
    // The caller's options are const, so the reports and the stop token go into a copy. Its tally
    // and selection still point at the caller's objects, which must live until extract_varn
    // returns.
    varn::ExtractOptions reported = options;
    reported.progress = [&](std::uint64_t done, std::uint64_t total, const std::string& name) {
        progress.file(done, total, name);
    };
    reported.bytes = [&](const varn::ByteProgress& bytes) { progress.bytes(bytes); };
    reported.stop = std::move(stop);
    varn::extract_varn(src, dest.toStdString(), reported);
    // Reached only when extract_varn returned without throwing, so a cancelled or failed run is
    // not shown as full.
    link.hand_fraction(1.0);
}

// "1 file", "12,345 files".
QString files_text(std::uint64_t n) {
    return QCoreApplication::translate("ArchiveController", "%Ln file(s)", nullptr, count_arg(n));
}

// The entries dragged out: unpacked into a folder of the window's own only
// when the place they are dropped on asks for them, and handed over there as
// the files' addresses.
class EntryDrag : public QMimeData {
public:
    // Nothing is unpacked here: the selection and names are kept until retrieveData is asked for
    // the addresses.
    EntryDrag(ArchiveController* controller, std::shared_ptr<varn::Selection> selection,
              std::vector<std::string> names)
        : controller_(controller), selection_(std::move(selection)), names_(std::move(names)) {}

    QStringList formats() const override { return {QStringLiteral("text/uri-list")}; }

protected:
    // Answers for the one format offered. The first request unpacks and keeps the addresses, and
    // later ones are served from urls_, so a target that asks several times causes one extraction.
    QVariant retrieveData(const QString& type, QMetaType as) const override {
        if (type != u"text/uri-list") return {};
        if (!extracted_) {
            // Set before the call, not after: extract_for_drag runs an event loop, in which the
            // target may ask again. Such a request gets the still empty list instead of starting a
            // second extraction.
            extracted_ = true;
            if (controller_) urls_ = controller_->extract_for_drag(selection_, names_);
        }
        // Asked for raw bytes, the list takes the text/uri-list form, each encoded address ended
        // by CR LF. Otherwise it is a list of QUrl values.
        if (as.id() == QMetaType::QByteArray) {
            QByteArray list;
            for (const QUrl& url : urls_) list += url.toEncoded() + "\r\n";
            return list;
        }
        QVariantList list;
        for (const QUrl& url : urls_) list.push_back(url);
        return list;
    }

private:
    // The drag may outlive the window; the pointer then turns null and the list of addresses stays
    // empty.
    QPointer<ArchiveController> controller_;
    std::shared_ptr<varn::Selection> selection_;
    std::vector<std::string> names_;
    // Mutable, as is the list below, because Qt declares retrieveData const while the first call
    // has to remember its result.
    mutable bool extracted_ = false;
    mutable QList<QUrl> urls_;
};

}  // namespace

// Null dialogs stand for the native ones. Reading the table is not begun here but by start_index.
ArchiveController::ArchiveController(const QString& archive, ArchiveForm form,
                                     std::shared_ptr<Dialogs> dialogs, QWidget* window)
    : archive_(archive),
      form_(form),
      dialogs_(dialogs ? std::move(dialogs) : std::make_shared<NativeDialogs>()),
      window_(window) {}

// Both workers are joined before the members are destroyed, since their posted actions and
// handlers use the model, the form and this object.
ArchiveController::~ArchiveController() {
    stop_workers();
}

// With nothing stored yet the value converts to an invalid QSize, which the caller has to tell
// from a real one.
QSize ArchiveController::remembered_size() {
    return window_settings().value(QLatin1StringView(SIZE_KEY)).toSize();
}

void ArchiveController::remember_size(const QSize& size) {
    window_settings().setValue(QLatin1StringView(SIZE_KEY), size);
}

// --- reading the table ------------------------------------------------------------------

void ArchiveController::start_index() {
    // Set before the job starts, so that a selection or a change asked for right away already sees
    // the table as incomplete.
    indexing_ = true;
    // `this` is used only in posted actions, which run only while its job exists.
    index_job_.start(
        [this, path = archive_.toStdString()](WorkerLink& link, std::stop_token stop) {
            varn::IndexOutcome outcome;
            try {
                outcome = varn::index_varn(
                    path,
                    [&](std::unique_ptr<varn::ArchiveIndex> batch) {
                        // The batch moves from unique_ptr to shared_ptr so that the posted lambda
                        // can be copied; a captured unique_ptr would make it move-only. The lambda
                        // also keeps the batch alive until the action has run.
                        std::shared_ptr<varn::ArchiveIndex> shared(std::move(batch));
                        link.post([this, shared] { take_batch(*shared); });
                    },
                    stop);
            } catch (const varn::CancelledError&) {
                // Rethrown so that index_done is not posted for a cancelled read.
                throw;  // the window is going
            } catch (const std::exception& e) {
                // A fault becomes part of the outcome instead of ending the job: index_done still
                // runs, indexing_ is cleared, and the records read before the fault stay listed.
                outcome.error = e.what();
            }
            link.post([this, outcome] { index_done(outcome); });
        },
        [](const Job::Outcome&) {});
}

void ArchiveController::take_batch(varn::ArchiveIndex& batch) {
    // The batch is moved from, so it must not be read after this; the signal comes once the model
    // holds the new rows.
    model_.append(std::move(batch));
    emit index_grew();
}

void ArchiveController::index_done(const varn::IndexOutcome& outcome) {
    outcome_ = outcome;
    // Cleared before the signal, so that whoever hears it can already ask for folders and changes.
    // This also holds after a failed read, whose error stays in outcome_.
    indexing_ = false;
    model_.finish();
    emit indexing_finished();
}

std::shared_ptr<varn::Selection> ArchiveController::selection_of(
    const std::vector<int>& rows) const {
    // Turns the chosen rows into a sorted list of record numbers without repeats. A row is either
    // a record, taken as it is, or a folder, replaced by the records under it.
    auto selection = std::make_shared<varn::Selection>();
    std::vector<std::uint32_t> folders;
    for (int r : rows) {
        const ArchiveModel::Row item = model_.row(r);
        (item.folder ? folders : selection->records).push_back(item.id);
    }
    if (indexing_ && !folders.empty()) return nullptr;  // their records are not all known yet
    model_.records_under(folders, selection->records);
    // A file chosen together with its folder comes in twice: record 4 and a folder holding 3 and 4
    // give 4, 3, 4, which sorts to 3, 4, 4 and is cut to 3, 4.
    std::sort(selection->records.begin(), selection->records.end());
    selection->records.erase(std::unique(selection->records.begin(), selection->records.end()),
                             selection->records.end());
    // While the table is still read its index grows on this thread: the
    // extraction then reads its way to the records instead.
    selection->index = indexing_ ? nullptr : &model_.entries();
    return selection;
}

// --- extracting ---------------------------------------------------------------------

void ArchiveController::set_busy(bool busy) {
    // Stored before the signal, so that a slot asking the controller finds the new state. Each
    // task that sets it must clear it on every way out, or the later ones are turned away.
    busy_ = busy;
    emit busy_changed(busy);
}

void ArchiveController::show_checking(bool checking) {
    // When checking ends the bar starts again from zero. Callers that have nothing to check pass
    // false for this reset.
    if (!checking) form_.progress.set(0.0);
    // The parameter hides the signal of the same name, hence this->.
    emit this->checking(checking);
}

void ArchiveController::browse_dest() {
    const QString path = dialogs_->choose_folder(
        window_, QCoreApplication::translate("ArchiveController", "Select destination folder"),
        start_folder(form_.dest.get(), QDir::homePath()));
    // A dismissed dialog gives an empty path and leaves the field as it was.
    if (!path.isEmpty()) form_.dest.set(path);
}

void ArchiveController::extract_to(std::shared_ptr<varn::Selection> selection,
                                   std::uint64_t items) {
    // Tested before the dialog, so that no folder is asked for in vain; extract tests it again, as
    // the state may have changed while the dialog was open.
    if (busy_) return;
    const QString folder = dialogs_->choose_folder(
        window_, QCoreApplication::translate("ArchiveController", "Extract to"),
        start_folder(form_.dest.get(), QDir::homePath()));
    if (!folder.isEmpty()) extract(folder, std::move(selection), items);
}

// Extract first looks at what is in the destination (on the worker, the bar
// busy): files that would be replaced are asked about, identical ones are
// left alone without asking, and only then is anything written.
void ArchiveController::extract(const QString& dest, std::shared_ptr<varn::Selection> selection,
                                std::uint64_t items) {
    if (busy_) return;
    if (dest.isEmpty()) {
        dialogs_->warning(window_,
                          QCoreApplication::translate("ArchiveController", "Missing destination"),
                          QCoreApplication::translate("ArchiveController",
                                                      "Please select a destination folder."));
        return;
    }
    // An item count of zero stands for the whole archive, and extraction_done words its message by
    // it; a count passed without a selection is therefore dropped.
    run_ = Run{Run::Kind::extract, dest, {}, selection ? items : 0};
    set_busy(true);
    show_checking(true);
    // Shared because this method returns while the worker is still counting. The handler reads it
    // after the worker has ended.
    auto summary = std::make_shared<varn::PreviewSummary>();
    // `this` is used only in posted actions, which run only while its job exists.
    job_.start(
        [src = archive_.toStdString(), dest, selection, summary](WorkerLink& link,
                                                                 std::stop_token stop) {
            // Counted as found, so that a damaged archive's records before the
            // damage are asked about: the extraction then stops at the damage
            // and says so.
            try {
                summary->records =
                    varn::extract_preview(
                        src, dest.toStdString(),
                        {[&](const varn::ExistingFile& f) {
                             // A folder or file in the way is no file to
                             // replace: the extraction names it when it
                             // meets it.
                             if (f.in_the_way != varn::InTheWay::nothing) return;
                             // Both counts feed the question: with five files present of which
                             // three are identical, existing is 5 and differ is 2, and the user is
                             // asked. Were all five identical, differ would be 0 and no question
                             // would come.
                             ++summary->existing;
                             if (!f.identical) ++summary->differ;
                         },
                         {},
                         [&](std::uint64_t done, std::uint64_t total, const std::string&) {
                             // Now and then, and the last count whole: the status
                             // ends on the number the box beside it speaks of.
                             if (done % 256 != 0 && done != total) return;
                             // Of the counts 1 to 1,000, those that come this far are 256, 512,
                             // 768 and 1,000.
                             link.offer_status(
                                 QCoreApplication::translate("ArchiveController", "Checking …  ") +
                                     files_text(done),
                                 Tone::plain);
                         },
                         stop,
                         selection.get()})
                        .records;
                link.post_status(QCoreApplication::translate("ArchiveController", "Checked  ") +
                                     files_text(summary->records),
                                 Tone::plain);
            } catch (const varn::CancelledError&) {
                // Passed on ahead of the handler below, which swallows its exception: a cancel
                // taken that way would end the job as done and lead on to the extraction.
                throw;
            } catch (const std::exception&) {
                // The extraction meets the same fault at the same record.
            }
        },
        [this, summary, selection](const Job::Outcome& outcome) {
            // A preview that met a fault also ends as done, with the counts up to that point, and
            // goes on to the extraction.
            if (outcome.kind == Job::Outcome::Kind::done) {
                preview_done(*summary, selection);
                return;
            }
            emit status_changed(QCoreApplication::translate("ArchiveController", "Cancelled"),
                                outcome.tone());
            // Ends the task for a preview that did not finish: it clears busy_ and emits
            // job_finished, without which the window would stay blocked.
            extraction_done(outcome);
        },
        QCoreApplication::translate("ArchiveController", "Checking …"));
}

void ArchiveController::preview_done(const varn::PreviewSummary& summary,
                                     std::shared_ptr<varn::Selection> selection) {
    // A reference into run_. It stays valid through the question because busy_ is still set, and
    // the methods that assign run_ return early while it is.
    const QString& dest = run_.dest;
    show_checking(false);
    // Stands when no file differs: the files already there hold their record's bytes, and
    // run_extract leaves those alone.
    varn::OnExisting existing = varn::OnExisting::replace;
    if (summary.differ > 0) {
        const QString message =
            QCoreApplication::translate("ArchiveController",
                                        "%Ln file(s) already exist in %1 (%2 differ).", nullptr,
                                        count_arg(summary.existing))
                .arg(left_to_right(QDir::toNativeSeparators(dest)), format_count(summary.differ));
        const int choice = dialogs_->choose(
            window_, QCoreApplication::translate("ArchiveController", "Files exist"), message,
            {QCoreApplication::translate("ArchiveController", "Replace"),
             QCoreApplication::translate("ArchiveController", "Skip"),
             QCoreApplication::translate("ArchiveController", "Keep both")});
        // Dismissed without a choice. The preview has already ended, so no job outcome will
        // follow: busy_, the status and job_finished have to be dealt with here.
        if (choice < 0) {
            set_busy(false);
            emit status_changed(QCoreApplication::translate("ArchiveController", "Ready"),
                                Tone::plain);
            emit job_finished();
            return;
        }
        // The number is the button's place in the list above, 0, 1 or 2, so the two orders must be
        // changed together.
        existing = choice == 0   ? varn::OnExisting::replace
                   : choice == 1 ? varn::OnExisting::skip
                                 : varn::OnExisting::keep_both;
    }
    run_extract(dest, existing, std::move(selection));
}

// The writing half, shared by extract and open_record; run_ must be filled in before the call.
// After a preview this runs inside the outcome handler of job_ and starts the same job again, so
// the job must accept a new start at that point.
void ArchiveController::run_extract(const QString& dest, varn::OnExisting existing,
                                    std::shared_ptr<varn::Selection> selection) {
    form_.progress.set(0.0);
    const QString done =
        run_.kind == Run::Kind::open
            ? QCoreApplication::translate("ArchiveController", "Opened  ") +
                  left_to_right(QFileInfo(run_.opened).fileName())
            : QCoreApplication::translate("ArchiveController", "Done  →  ") + left_to_right(dest);
    // Held by both lambdas: the worker fills it through a raw pointer, and the handler reads it
    // even when the run was cut short, for a text such as "3 of 10 files written".
    auto tally = std::make_shared<varn::ExtractTally>();
    job_.start(
        [src = archive_.toStdString(), dest, existing, selection, tally](WorkerLink& link,
                                                                         std::stop_token stop) {
            varn::ExtractOptions options;
            options.existing = existing;
            // Files that already hold their record's bytes stay as they are.
            options.leave_identical = true;
            options.tally = tally.get();
            // Raw pointers, as for the tally: the lambda's captured shared_ptr keeps the selection
            // alive for the whole run. A null selection means the whole archive.
            options.selection = selection.get();
            extract_with_progress(link, src, dest, options, stop);
        },
        [this, done, tally](const Job::Outcome& outcome) {
            // How far a cancelled or failed run came.
            const QString written =
                QCoreApplication::translate("ArchiveController", "%1 of %Ln file(s) written",
                                            nullptr, count_arg(tally->records))
                    .arg(format_count(tally->written));
            switch (outcome.kind) {
                case Job::Outcome::Kind::done:
                    // The status goes out before extraction_done opens a box, so the line in the
                    // window is already right while the box is up.
                    emit status_changed(done, outcome.tone());
                    break;
                case Job::Outcome::Kind::cancelled:
                    emit status_changed(
                        QCoreApplication::translate("ArchiveController", "Cancelled: ") + written,
                        outcome.tone());
                    break;
                case Job::Outcome::Kind::failed:
                    emit status_changed(
                        QCoreApplication::translate("ArchiveController", "Error: ") +
                            outcome.message + QStringLiteral(" (") + written + QStringLiteral(")"),
                        outcome.tone());
                    break;
            }
            extraction_done(outcome);
        },
        QCoreApplication::translate("ArchiveController", "Starting …"));
}

void ArchiveController::cancel() {
    // Only asks: busy_ stays set until the worker has stopped and the outcome handler runs.
    // Reading the table is a job of its own and goes on.
    if (busy_) job_.cancel();
}

void ArchiveController::extraction_done(const Job::Outcome& outcome) {
    // Ends an extraction or an opening, after success as well as after a cancel or a fault. The
    // window is freed before a box or another application is opened.
    set_busy(false);
    const QString& dest = run_.dest;
    if (outcome.kind == Job::Outcome::Kind::done && run_.kind == Run::Kind::open) {
        // The callback may come after the window has gone, so it holds a guarded pointer to the
        // controller and its own copy of the path.
        dialogs_->open_file(run_.opened,
                            [controller = QPointer<ArchiveController>(this), file = run_.opened] {
                                if (controller) controller->open_failed(file);
                            });
    } else if (outcome.kind == Job::Outcome::Kind::done) {
        const QString what =
            run_.items == 0
                ? QCoreApplication::translate("ArchiveController", "Archive extracted:\n")
            : run_.items == 1
                ? QCoreApplication::translate("ArchiveController", "%Ln item(s) extracted:\n",
                                              nullptr, count_arg(run_.items))
                : QCoreApplication::translate("ArchiveController", "%Ln item(s) extracted:\n",
                                              nullptr, count_arg(run_.items));
        offer_folder(*dialogs_, window_, what + left_to_right(dest), dest);
    } else if (outcome.kind == Job::Outcome::Kind::failed) {
        // A cancelled run matches none of the branches: it opens no box and goes straight to
        // job_finished.
        dialogs_->error(window_, QCoreApplication::translate("ArchiveController", "Error"),
                        outcome.message);
    }
    emit job_finished();
}

// --- opening one file ---------------------------------------------------------------

void ArchiveController::open_failed(const QString& file) {
    const QString name = QFileInfo(file).fileName();
    // The extraction itself succeeded, so the status said "Opened" by now; this replaces it.
    emit status_changed(
        QCoreApplication::translate("ArchiveController", "Could not open  ") + left_to_right(name),
        Tone::error);
    const QString title = QCoreApplication::translate("ArchiveController", "Could not open");
    const QString message =
        QCoreApplication::translate("ArchiveController", "No application could open the file:\n") +
        left_to_right(QDir::toNativeSeparators(file));
    // Where the desktop has no way to pick an application, a plain error box is shown, without the
    // extra button.
    if (!dialogs_->offers_open_with()) {
        dialogs_->error(window_, title, message);
        return;
    }
    if (dialogs_->error_with(window_, title, message,
                             QCoreApplication::translate("ArchiveController", "Open with…")))
        dialogs_->open_with(file);
}

QString ArchiveController::scratch_folder(const QString& purpose) {
    // Makes the window's temporary folder on first use and a numbered folder in it for each call.
    // An empty result means failure, already shown to the user, so callers just return.
    if (!scratch_) {
        scratch_ = std::make_unique<QTemporaryDir>(QDir::tempPath() +
                                                   QStringLiteral("/parvello-converter-XXXXXX"));
        if (!scratch_->isValid()) {
            // The reason is read before the reset destroys the object holding it. The reset lets a
            // later call try again instead of finding an unusable folder.
            const QString why = scratch_->errorString();
            scratch_.reset();
            dialogs_->error(window_, QCoreApplication::translate("ArchiveController", "Error"),
                            QCoreApplication::translate("ArchiveController",
                                                        "No temporary folder could be made: ") +
                                why);
            return {};
        }
    }
    // One counter serves all purposes, so open-1 may be followed by drag-2. With a folder for each
    // run, a second file of the same name does not replace one that an application may still have
    // open.
    const QString folder = scratch_->filePath(purpose + QString::number(++scratch_runs_));
    if (!QDir().mkpath(folder)) {
        dialogs_->error(window_, QCoreApplication::translate("ArchiveController", "Error"),
                        QCoreApplication::translate("ArchiveController",
                                                    "No temporary folder could be made: ") +
                            folder);
        return {};
    }
    return folder;
}

void ArchiveController::remove_scratch() {
    // QTemporaryDir deletes its folder with everything in it on destruction, so files opened or
    // dragged out from there go too. A later scratch_folder call makes a new one.
    scratch_.reset();
}

// The record alone is unpacked, straight from its place in the archive, into
// a folder of the window's own, and handed to the desktop's application.
void ArchiveController::open_record(std::uint32_t record) {
    if (busy_) return;
    const QString dest = scratch_folder(QStringLiteral("open-"));
    if (dest.isEmpty()) return;
    auto selection = std::make_shared<varn::Selection>();
    selection->records = {record};
    // While the table is still being read the model's index grows on this thread, so the worker is
    // not given it and has to find the record by reading.
    selection->index = indexing_ ? nullptr : &model_.entries();
    // The path must be the one the extraction will write, so the record's full name is appended:
    // record docs/a.txt in folder open-1 gives open-1/docs/a.txt. The name is looked up here, so
    // the record must already be in the model.
    run_ = Run{Run::Kind::open, dest,
               dest + u'/' + QString::fromStdString(std::string(model_.entries().name(record))), 1};
    set_busy(true);
    show_checking(false);
    // The folder was made for this run, so there is nothing in it to ask about and no preview is
    // needed.
    run_extract(dest, varn::OnExisting::replace, std::move(selection));
}

// --- dragging out ---------------------------------------------------------------------

QMimeData* ArchiveController::drag_data(std::shared_ptr<varn::Selection> selection,
                                        std::vector<std::string> names) {
    // selection_of gives null for a folder chosen while the table is still being read; there is
    // then no drag to start. Otherwise the caller owns the object returned.
    if (busy_ || !selection) return nullptr;
    return new EntryDrag(this, std::move(selection), std::move(names));
}

QList<QUrl> ArchiveController::extract_for_drag(const std::shared_ptr<varn::Selection>& selection,
                                                const std::vector<std::string>& names) {
    // Blocks until the files are ready, as the drop target expects an answer from this very call.
    // A request that arrives during another task or another drag's wait gets an empty list.
    if (busy_ || drag_wait_ != nullptr) return {};
    const QString dest = scratch_folder(QStringLiteral("drag-"));
    if (dest.isEmpty()) return {};
    const Job::Outcome outcome = unpack_for_drag(dest, selection);
    if (outcome.kind != Job::Outcome::Kind::done) {
        // Nothing cut short is handed out.
        QDir(dest).removeRecursively();
        if (outcome.kind == Job::Outcome::Kind::failed)
            dialogs_->error(window_, QCoreApplication::translate("ArchiveController", "Error"),
                            outcome.message);
        return {};
    }
    QList<QUrl> urls;
    // One address for each dragged entry, not for each record: a folder is handed over by its own
    // path, and its contents come with it.
    for (const std::string& name : names)
        urls.push_back(QUrl::fromLocalFile(dest + u'/' + QString::fromStdString(name)));
    return urls;
}

// The place dropped on waits for the files: they are unpacked on the worker,
// the window's bar and Cancel following, while this thread runs an event loop
// of its own with a progress box and its Cancel (shown once the wait is
// noticeable), so that the window repaints and answers throughout.
Job::Outcome ArchiveController::unpack_for_drag(const QString& dest,
                                                const std::shared_ptr<varn::Selection>& selection) {
    run_ = Run{Run::Kind::drag, dest, {}, 0};
    set_busy(true);
    show_checking(false);
    form_.progress.set(0.0);
    QEventLoop wait;
    // Points at a local of this frame and marks that a drag is waiting, so it has to be cleared
    // before the method returns.
    drag_wait_ = &wait;
    // The result if the job does not start, since the handler that overwrites it then does not
    // run.
    Job::Outcome ended{Job::Outcome::Kind::cancelled, {}};
    QProgressDialog box(
        QCoreApplication::translate("ArchiveController", "Unpacking the files dragged out …"),
        QCoreApplication::translate("ArchiveController", "Cancel"), 0, 1000, window_);
    box.setObjectName(QStringLiteral("drag_progress"));
    box.setWindowTitle(QCoreApplication::translate("ArchiveController", "Extracting"));
    // Not modal: the window answers while the drop waits (its own Cancel and
    // Esc included); what would start other work there waits for this.
    box.setWindowModality(Qt::NonModal);
    // By default the box would reset and hide itself on reaching its maximum. The last fraction,
    // 1.0, gives 1000, which is that maximum, while the job has still to end.
    box.setAutoClose(false);
    box.setAutoReset(false);
    box.setMinimumDuration(400);
    // Cancel in the box only asks the worker to stop; the loop goes on until the outcome arrives.
    connect(&box, &QProgressDialog::canceled, this, [this] { job_.cancel(); });
    // The box is the receiver, so the connection ends with it and the lambda cannot reach a
    // destroyed box. A fraction of 0.25 becomes 250 of the 1000 steps.
    connect(&job_, &Job::fraction_changed, &box,
            [&box](double f) { box.setValue(static_cast<int>(f * 1000)); });
    // The handler writes to locals of this frame by reference, so the frame has to stay until the
    // handler has run; the event loop below holds it there.
    const bool started = job_.start(
        [src = archive_.toStdString(), dest, selection](WorkerLink& link, std::stop_token stop) {
            varn::ExtractOptions options;
            options.selection = selection.get();
            extract_with_progress(link, src, dest, options, stop);
        },
        [&ended, &wait](const Job::Outcome& outcome) {
            ended = outcome;
            wait.quit();
        },
        QCoreApplication::translate("ArchiveController", "Starting …"));
    // Without a running job nothing would quit the loop, and the wait would not end.
    if (started) wait.exec();
    // Cleared along with busy_ before the signals below, so that their slots find the controller
    // free again.
    drag_wait_ = nullptr;
    set_busy(false);
    switch (ended.kind) {
        case Job::Outcome::Kind::done:
            emit status_changed(
                QCoreApplication::translate("ArchiveController", "Handed over where dropped"),
                ended.tone());
            break;
        case Job::Outcome::Kind::cancelled:
            emit status_changed(
                QCoreApplication::translate("ArchiveController", "Cancelled: nothing handed over"),
                ended.tone());
            break;
        case Job::Outcome::Kind::failed:
            emit status_changed(
                QCoreApplication::translate("ArchiveController", "Error: ") + ended.message,
                ended.tone());
            break;
    }
    emit job_finished();
    // A close asked for while the drop waited comes now.
    if (close_after_drag_) QTimer::singleShot(0, window_, &QWidget::close);
    return ended;
}

void ArchiveController::close_after_drag() {
    // Called while a drag waits: the flag is noted first, then the job is cancelled, whose outcome
    // ends the loop. unpack_for_drag then closes the window through a zero timer, after its own
    // frames have returned.
    close_after_drag_ = true;
    job_.cancel();
}

// --- comparing with a folder ---------------------------------------------------------------

void ArchiveController::compare() {
    if (busy_) return;
    const QString folder = dialogs_->choose_folder(
        window_, QCoreApplication::translate("ArchiveController", "Compare with folder"),
        start_folder(form_.dest.get(), QDir::homePath()));
    if (folder.isEmpty()) return;
    run_ = Run{Run::Kind::compare, folder, {}, 0};
    set_busy(true);
    show_checking(false);
    // Filled by the worker and read by the handler after the worker has ended, so it needs no
    // lock. Both lambdas share it because this method returns long before.
    auto found = std::make_shared<Comparison>();
    found->folder = folder;
    job_.start(
        [src = archive_.toStdString(), folder, found](WorkerLink& link, std::stop_token stop) {
            found->summary =
                varn::compare_varn(src, folder.toStdString(),
                                   {[&](const varn::CompareEntry& e) {
                                        // The differences all; the files alike as many as a list
                                        // shows.
                                        if (e.kind != varn::Comparison::same)
                                            found->differences.push_back(e);
                                        else if (found->alike.size() < MAX_ALIKE_LISTED)
                                            found->alike.push_back(e.entry);
                                        const QString comparing = QCoreApplication::translate(
                                            "ArchiveController", "Comparing  ");
                                        link.offer_status(comparing, Tone::plain, e.entry);
                                    },
                                    [&](const varn::ByteProgress& bytes) {
                                        // With no bytes to compare there is no fraction to give,
                                        // and the division by zero is avoided; 50 of 200 bytes
                                        // give 0.25.
                                        if (bytes.total > 0)
                                            link.offer_fraction(static_cast<double>(bytes.done) /
                                                                static_cast<double>(bytes.total));
                                    },
                                    stop});
            // Fills the bar even when the total was zero and no fraction was offered.
            link.hand_fraction(1.0);
        },
        [this, found](const Job::Outcome& outcome) { comparison_done(outcome, *found); },
        QCoreApplication::translate("ArchiveController", "Comparing …"));
}

void ArchiveController::comparison_done(const Job::Outcome& outcome, Comparison& found) {
    // The found lists are passed on only after a complete comparison; what a cancelled or failed
    // one gathered is dropped with the shared object.
    set_busy(false);
    switch (outcome.kind) {
        case Job::Outcome::Kind::cancelled:
            emit status_changed(QCoreApplication::translate("ArchiveController", "Cancelled"),
                                outcome.tone());
            break;
        case Job::Outcome::Kind::failed:
            emit status_changed(
                QCoreApplication::translate("ArchiveController", "Error: ") + outcome.message,
                outcome.tone());
            dialogs_->error(window_, QCoreApplication::translate("ArchiveController", "Error"),
                            outcome.message);
            break;
        case Job::Outcome::Kind::done:
            // Only an identical folder gets the success tone; differences are a plain result, not
            // an error.
            emit status_changed(
                found.summary.identical()
                    ? QCoreApplication::translate("ArchiveController", "Identical to ") +
                          left_to_right(found.folder)
                    : QCoreApplication::translate("ArchiveController", "Compared with ") +
                          left_to_right(found.folder),
                found.summary.identical() ? Tone::success : Tone::plain);
            emit comparison_found(found);
            break;
    }
    emit job_finished();
}

// --- changing the archive -------------------------------------------------------------

// A read-only archive, or one in a folder that cannot be written (a
// read-only medium), is said to be so before anything starts.
bool ArchiveController::changeable() {
    const QFileInfo file(archive_);
    const QFileInfo folder(file.absolutePath());
    // The owner's write bit is tested as well because isWritable answers for the current user: for
    // root, a file of mode 0444 can count as writable although it is marked read-only.
    if (file.isWritable() && (file.permissions() & QFileDevice::WriteOwner) && folder.isWritable())
        return true;
    dialogs_->warning(window_, tr("Read-only archive"),
                      tr("This archive is read-only and cannot be changed:\n%1")
                          .arg(QDir::toNativeSeparators(archive_)));
    return false;
}

void ArchiveController::add_files(const std::string& into) {
    // While the table is being read a change is refused too: a finished change clears the model
    // and reads it afresh, which must not cross with a read under way.
    if (busy_ || indexing_) return;
    const QStringList files =
        dialogs_->choose_files(window_, tr("Add files"), QFileInfo(archive_).absolutePath());
    if (!files.isEmpty()) add(files, into);
}

void ArchiveController::add_folder(const std::string& into) {
    if (busy_ || indexing_) return;
    const QString folder =
        dialogs_->choose_folder(window_, tr("Add folder"), QFileInfo(archive_).absolutePath());
    if (!folder.isEmpty()) add({folder}, into);
}

// Adding first looks (on the worker, the bar busy) at which of the names
// added the archive holds already; those are asked about before anything
// is written.
void ArchiveController::add(const QStringList& paths, const std::string& into) {
    // changeable comes last because it may show a box; the silent reasons to refuse are settled
    // before it.
    if (busy_ || indexing_ || paths.isEmpty() || !changeable()) return;
    // One set of options serves both steps: the look works on a copy, and the answer to the
    // question is written into this one before run_change gets it.
    auto options = std::make_shared<varn::ChangeOptions>();
    // cleanPath drops a trailing slash and dot parts, so "/data/photos/" becomes "/data/photos"
    // and ends in the name of the item itself.
    for (const QString& path : paths)
        options->add.push_back({QDir::cleanPath(path).toStdString(), into});
    run_ = Run{Run::Kind::change, {}, {}, static_cast<std::uint64_t>(paths.size())};
    set_busy(true);
    show_checking(true);
    auto present = std::make_shared<std::uint64_t>(0);
    job_.start(
        [src = archive_.toStdString(), options, present](WorkerLink&, std::stop_token stop) {
            varn::ChangeOptions look = *options;
            // Under skip, a name the archive already holds is reported as skipped, which makes the
            // clashes countable. It is set on the copy, so the real change does not inherit it.
            look.existing = varn::OnExisting::skip;
            varn::change_preview(
                src, look,
                [&](const varn::ChangeEntry& e) {
                    if (e.kind == varn::Change::skipped) ++*present;
                },
                stop);
        },
        [this, options, present](const Job::Outcome& outcome) {
            show_checking(false);
            if (outcome.kind != Job::Outcome::Kind::done) {
                // Unlike the preview of an extraction, a look that failed ends the whole task
                // here, with an empty summary; change_done shows the error and frees the window.
                change_done(outcome, {});
                return;
            }
            if (*present > 0) {
                const int choice = dialogs_->choose(
                    window_, tr("Names exist"),
                    *present == 1 ? tr("1 item added has a name the archive already holds.")
                                  : tr("%1 items added have names the archive already holds.")
                                        .arg(format_count(*present)),
                    {tr("Replace"), tr("Skip"), tr("Keep both")});
                // Dismissed: the look has ended and no further outcome will come, so the task is
                // closed by hand, as in preview_done.
                if (choice < 0) {
                    set_busy(false);
                    emit status_changed(tr("Ready"), Tone::plain);
                    emit job_finished();
                    return;
                }
                // The number is the button's place in the list above, so the two orders belong
                // together. Without a clash no choice is made and the option keeps its default.
                options->existing = choice == 0   ? varn::OnExisting::replace
                                    : choice == 1 ? varn::OnExisting::skip
                                                  : varn::OnExisting::keep_both;
            }
            run_change(options);
        },
        tr("Checking \u2026"));
}

void ArchiveController::remove(const std::vector<std::string>& names, std::uint64_t items) {
    if (busy_ || indexing_ || names.empty() || !changeable()) return;
    const QString message = items == 1
                                ? tr("Remove 1 item from the archive?")
                                : tr("Remove %1 items from the archive?").arg(format_count(items));
    // Asked before busy_ is set, so declining leaves nothing to undo. The item count serves the
    // wording; what is removed is decided by the names.
    if (!dialogs_->question(window_, tr("Remove"), message, tr("Remove"))) return;
    auto options = std::make_shared<varn::ChangeOptions>();
    options->remove = names;
    run_ = Run{Run::Kind::change, {}, {}, items};
    set_busy(true);
    show_checking(false);
    run_change(options);
}

// The writing half of add and remove, both of which set run_ and busy_ first. The summary is
// assigned when change_varn returns, so after a cancel or a fault it still holds its initial
// values.
void ArchiveController::run_change(std::shared_ptr<varn::ChangeOptions> options) {
    form_.progress.set(0.0);
    auto summary = std::make_shared<varn::ChangeSummary>();
    job_.start(
        [src = archive_.toStdString(), options, summary](WorkerLink& link, std::stop_token stop) {
            *summary = varn::change_varn(
                src, *options, {},
                [&](const varn::ByteProgress& bytes) {
                    // Skips the division when there are no bytes to count; the bar is then filled
                    // after the change returns.
                    if (bytes.total > 0)
                        link.offer_fraction(static_cast<double>(bytes.done) /
                                            static_cast<double>(bytes.total));
                },
                stop);
            link.hand_fraction(1.0);
        },
        [this, summary](const Job::Outcome& outcome) { change_done(outcome, *summary); },
        tr("Changing the archive \u2026"));
}

void ArchiveController::change_done(const Job::Outcome& outcome,
                                    const varn::ChangeSummary& summary) {
    // Ends a change, and also a look that was cancelled or failed, in which case the summary is
    // empty and not used.
    set_busy(false);
    switch (outcome.kind) {
        case Job::Outcome::Kind::cancelled:
            emit status_changed(tr("Cancelled: the archive is unchanged"), outcome.tone());
            break;
        case Job::Outcome::Kind::failed:
            emit status_changed(tr("Error: %1").arg(outcome.message), outcome.tone());
            dialogs_->error(window_, tr("Error"), outcome.message);
            break;
        case Job::Outcome::Kind::done: {
            QStringList parts;
            // Counts of zero are left out: 3 added and 1 skipped read "Changed: 3 added, 1
            // skipped", and with all of them zero the status is "Nothing changed".
            const auto part = [&](std::uint64_t n, const QString& what) {
                if (n > 0) parts.push_back(what.arg(format_count(n)));
            };
            part(summary.added, tr("%1 added"));
            part(summary.replaced, tr("%1 replaced"));
            part(summary.kept_both, tr("%1 kept beside"));
            part(summary.skipped, tr("%1 skipped"));
            part(summary.removed, tr("%1 removed"));
            emit status_changed(
                parts.isEmpty() ? tr("Nothing changed") : tr("Changed: %1").arg(parts.join(u", ")),
                outcome.tone());
            // The view shows the new archive.
            emit archive_changed();
            // Cleared before the new read, because take_batch appends: the old rows would
            // otherwise stay ahead of the new ones. start_index then sets indexing_, which holds
            // off further changes until the table is complete.
            model_.clear();
            start_index();
            break;
        }
    }
    emit job_finished();
}

void ArchiveController::stop_workers() {
    // Both jobs are asked to stop before either is waited for, so they wind down at the same time
    // and the wait is about that of the slower one, not the sum of both.
    index_job_.cancel();
    job_.cancel();
    index_job_.cancel_and_join();
    job_.cancel_and_join();
}

}  // namespace parvello
