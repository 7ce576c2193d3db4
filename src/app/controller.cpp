/*
 * Takes a conversion from the form to its outcome. Paths browsed for or handed over fill the bound
 * fields; starting reads them back, checks them and gives copies to a worker that calls
 * varn::create_varn. Scan reports return as actions posted through the worker's link, and
 * conversion_done() turns the outcome into status text, signals and a box. The source has two
 * forms that must agree: a path in the field, or a list in sources_ for which the field shows only
 * a count. The list is dropped once the field's text differs from that count.
 */
#include "controller.hpp"
#include "translations.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QWidget>

#include "archive_model.hpp"
#include "paths.hpp"
#include "varn/names.hpp"
#include "varn/varn.hpp"

namespace parvello {

namespace {

// A text for people that may hold names: safe to show (see escape_text).
QString safe(const QString& text) {
    return QString::fromStdString(varn::escape_text(text.toStdString()));
}

}  // namespace

// The form holds references, so the bound values must outlive this controller. Without `dialogs`
// the system's own boxes are used.
ConversionController::ConversionController(ConversionForm form, std::shared_ptr<Dialogs> dialogs,
                                           QWidget* window)
    : form_(form),
      dialogs_(dialogs ? std::move(dialogs) : std::make_shared<NativeDialogs>()),
      window_(window) {
    // A path typed or chosen in the field is one source again.
    connect(&form_.source, &BoundText::changed, this, [this](const QString& text) {
        // Runs inside every change of the field, including those made by this class. With three
        // sources the field reads "3 items"; editing it to "3 item" forgets the list, and typing
        // the old text again does not bring it back.
        if (!sources_.isEmpty() && text != items_text()) forget_sources();
    });
}

ConversionController::~ConversionController() {
    cancel_and_join();
}

void ConversionController::cancel_and_join() {
    job_.cancel_and_join();
}

void ConversionController::forget_sources() {
    // Nothing to forget means no signal, so sources_changed is emitted here only when a list
    // really goes away.
    if (sources_.isEmpty()) return;
    sources_.clear();
    emit sources_changed(sources_);
}

QString ConversionController::items_text() const {
    return tr("%1 items").arg(sources_.size());
}

void ConversionController::take_sources(const QStringList& paths) {
    // An item given twice is one source.
    QStringList items;
    // Paths are compared after cleaning, so "/a/b/", "/a/./b" and "/a/b" count as one source. The
    // order in which they were given is kept.
    for (const QString& p : paths)
        if (!items.contains(QDir::cleanPath(p))) items.push_back(QDir::cleanPath(p));
    // Decided on the cleaned list: the same path given twice is still a single source. An empty
    // list falls through to the return below and changes nothing.
    if (items.size() == 1) take_source(paths.front());
    if (items.size() <= 1) return;
    // The list must be in place before the field is set: items_text() counts it, and the handler
    // of the field's change compares against that text. In the other order the new text would be
    // built from the old list.
    sources_ = items;
    const QString holder = holding_folder(sources_);
    form_.source.set(items_text());
    QString name = QDir(holder).dirName();
    // A root folder has no name of its own and a drive's name ends in a colon, so neither can name
    // an archive.
    if (name.isEmpty() || name.endsWith(u':')) name = QStringLiteral("archive");
    form_.name.set(name);
    if (trim(form_.dest.get()).isEmpty()) form_.dest.set(QDir::toNativeSeparators(holder));
    emit sources_changed(sources_);
}

// Used for a path that was browsed for: unlike take_source(), it keeps a name that is already
// filled in and leaves the kind and the destination as they are.
void ConversionController::set_source(const QString& path) {
    forget_sources();
    form_.source.set(path);
    if (form_.name.get().isEmpty()) form_.name.set(stem(path, varn::native_path_rule));
}

void ConversionController::take_source(const QString& path) {
    forget_sources();
    // Cleaning removes a trailing slash, which matters for absolutePath() below: "/data/photos/"
    // would give "/data/photos" itself, while the cleaned "/data/photos" gives "/data", the folder
    // that holds it.
    const QFileInfo info(QDir::cleanPath(path));
    // A path that does not exist is not a folder, so it counts as a single file here; that it is
    // missing is reported only when the conversion starts.
    set_source_kind(info.isDir() ? SourceKind::folder : SourceKind::file);
    form_.source.set(path);
    form_.name.set(stem(path, varn::native_path_rule));
    if (trim(form_.dest.get()).isEmpty())
        form_.dest.set(QDir::toNativeSeparators(info.absolutePath()));
}

void ConversionController::set_source_kind(SourceKind kind) {
    // Setting the kind it already has emits nothing, so a listener that answers the signal by
    // calling back here does not loop.
    if (kind == kind_) return;
    kind_ = kind;
    emit source_kind_changed(kind);
}

void ConversionController::_browse_source() {
    QString path;
    const QString start = start_folder(form_.source.get(), QDir::homePath());
    if (kind_ == SourceKind::folder) {
        path = dialogs_->choose_folder(
            window_, QCoreApplication::translate("ConversionController", "Select source folder"),
            start);
    } else {
        // "*.*" hides names without a dot outside Windows; "*" matches all.
#ifdef _WIN32
        const QString filter =
            QCoreApplication::translate("ConversionController", "All files (*.*)");
#else
        const QString filter = QCoreApplication::translate("ConversionController", "All files (*)");
#endif
        path = dialogs_->choose_file(
            window_, QCoreApplication::translate("ConversionController", "Select source file"),
            filter, start);
    }
    // An empty path means nothing was chosen, and the form stays as it was.
    if (path.isEmpty()) return;
    set_source(path);
}

void ConversionController::_browse_dest() {
    QString path = dialogs_->choose_folder(
        window_, QCoreApplication::translate("ConversionController", "Select destination folder"),
        start_folder(form_.dest.get(), QDir::homePath()));
    if (!path.isEmpty()) form_.dest.set(path);
}

// The checks run from cheap to intrusive: empty fields first, then a job already running, then the
// disk and the question about replacing. Nothing is marked busy until they have all passed, so an
// early return needs no undoing.
void ConversionController::_start_convert() {
    const QString src = trim(form_.source.get());
    const QString dest = trim(form_.dest.get());
    const ArchiveName name = normalise_name(form_.name.get(), src, varn::native_path_rule);
    // The normalised name goes back into the field even when a check below stops the conversion;
    // the matching file name is what the output path is built from.
    form_.name.set(name.field);
    if (src.isEmpty()) {
        warn(Field::source, QCoreApplication::translate("ConversionController", "Missing source"),
             QCoreApplication::translate("ConversionController",
                                         "Please select a source file or folder."));
        return;
    }
    if (dest.isEmpty()) {
        warn(Field::dest,
             QCoreApplication::translate("ConversionController", "Missing destination"),
             QCoreApplication::translate("ConversionController",
                                         "Please select a destination folder."));
        return;
    }
    if (job_.running()) return;
    const QString out = join_output(dest, name.file, varn::native_path_rule);
    // The sources taken together, unless the field was changed since.
    std::vector<std::string> sources;
    if (!sources_.isEmpty() && src == items_text()) {
        for (const QString& s : sources_) {
            // Without `ask` only the existence of this source is checked, so the question about
            // replacing the archive is not put once for each source. The first one missing stops
            // the start.
            if (!may_write(out, s, false)) return;
            sources.push_back(s.toStdString());
        }
    } else {
        sources.push_back(src.toStdString());
    }
    // Several sources were checked one by one above, so an empty source is passed here and only
    // the output is looked at.
    if (!may_write(out, sources.size() == 1 ? src : QString())) return;
    emit busy_changed(true);
    form_.progress.set(0.0);
    // `this` is used only in posted actions, which run only while its job exists.
    files_started_ = std::make_shared<std::atomic<bool>>(false);
    // Shared by the worker, which fills the list, and the end handler, which reads it; both may
    // run after this method has returned.
    auto left_out = std::make_shared<std::vector<varn::LeftOut>>();
    job_.start(
        [this, sources, out = out.toStdString(), started = files_started_, left_out](
            WorkerLink& link, std::stop_token stop) {
            FileProgress progress(link,
                                  QCoreApplication::translate("ConversionController", "Packing  "));
            varn::CreateOptions options;
            options.progress = [&](std::uint64_t done, std::uint64_t total,
                                   const std::string& fname) {
                started->store(true);
                progress.file(done, total, fname);
            };
            options.bytes = [&](const varn::ByteProgress& bytes) { progress.bytes(bytes); };
            options.stop = stop;
            options.scan = [&](const varn::ScanReport& scan) {
                // The count is copied because the report belongs to the engine's call, which may
                // be over when the action runs. The flag is read at that later moment, not on
                // posting, so a report overtaken by the first file is dropped.
                link.post([this, started, found = scan.files] {
                    if (!started->load()) show_scan(found);
                });
            };
            options.left_out = [&](const varn::LeftOut& l) { left_out->push_back(l); };
            varn::create_varn(sources, out, options);
            // Reached only when create_varn returns normally; an exception leaves the bar where
            // the last report put it.
            link.hand_fraction(1.0);
        },
        [this, out, left_out](const Job::Outcome& outcome) {
            conversion_done(outcome, out, *left_out);
        },
        QCoreApplication::translate("ConversionController", "Starting …"));
}

void ConversionController::warn(Field field, const QString& title, const QString& message) {
    dialogs_->warning(window_, title, message);
    emit field_named(field);
}

bool ConversionController::may_write(const QString& out, const QString& src, bool ask) {
    const QFileInfo existing(out);
    // A folder cannot be replaced by the archive, so this is refused with a warning on the name
    // field instead of a question.
    if (ask && existing.isDir()) {
        warn(Field::name, QCoreApplication::translate("ConversionController", "Folder exists"),
             safe(out) + QCoreApplication::translate("ConversionController",
                                                     " is a folder. Choose another archive name."));
        return false;
    }
    // A source that is not there fails at once, as the conversion would,
    // before any question about the archive it would have replaced.
    const QFileInfo source(src);
    // Something that is neither a file nor a folder, such as a device or a broken link, is treated
    // as not found too.
    if (!src.isEmpty() && !source.isFile() && !source.isDir()) {
        const QString msg =
            safe(QCoreApplication::translate("ConversionController", "Source not found: ") +
                 left_to_right(src));
        show_status(QCoreApplication::translate("ConversionController", "Error: ") + msg,
                    Tone::error);
        dialogs_->error(window_, QCoreApplication::translate("ConversionController", "Error"), msg);
        return false;
    }
    if (!ask) return true;
    // A link is replaced, not followed: a broken one counts too.
    if (!existing.exists() && !existing.isSymLink()) return true;
    if (dialogs_->question(window_,
                           QCoreApplication::translate("ConversionController", "File exists"),
                           safe(out) + QCoreApplication::translate("ConversionController",
                                                                   " already exists. Replace it?"),
                           QCoreApplication::translate("ConversionController", "Replace")))
        return true;
    // Declined: nothing started, and the last conversion's outcome is over.
    show_status(QCoreApplication::translate("ConversionController", "Ready"), Tone::plain);
    return false;
}

void ConversionController::show_status(const QString& msg, Tone tone) {
    emit status_changed(msg, tone);
}

void ConversionController::show_scan(std::uint64_t files) {
    if (!job_.running()) return;  // a late report of a conversion that ended
    emit scanning();
    emit status_changed(
        QCoreApplication::translate("ConversionController", "Scanning …  %Ln file(s)", nullptr,
                                    count_arg(files)),
        Tone::plain);
}

// Counts the entries by kind, then joins the kinds that occur. Three broken links and one socket
// give "Left out: 3 broken links, 1 socket". Files changed while read were not left out, so they
// get a part of their own.
QString ConversionController::left_out_line(const std::vector<varn::LeftOut>& left_out) {
    constexpr std::size_t KINDS = 8;  // changed_while_read last
    std::uint64_t counts[KINDS] = {};
    // The kind's numeric value is the index, so the order of the enum must match the text tables
    // here and in left_out_names(). A new kind needs KINDS and the tables changed together.
    for (const varn::LeftOut& l : left_out) ++counts[static_cast<std::size_t>(l.kind)];
    const QString one[KINDS - 1] = {
        tr("1 empty folder"), tr("1 link to a folder"), tr("1 broken link"),       tr("1 device"),
        tr("1 FIFO"),         tr("1 socket"),           tr("1 other special file")};
    const QString many[KINDS - 1] = {tr("%1 empty folders"),
                                     tr("%1 links to folders"),
                                     tr("%1 broken links"),
                                     tr("%1 devices"),
                                     tr("%1 FIFOs"),
                                     tr("%1 sockets"),
                                     tr("%1 other special files")};
    QStringList kinds;
    // Stops one short of KINDS: the last count is that of the changed files, which have no entry
    // in these tables.
    for (std::size_t k = 0; k + 1 < KINDS; ++k)
        if (counts[k] > 0)
            kinds.push_back(counts[k] == 1 ? one[k] : many[k].arg(format_count(counts[k])));
    const std::uint64_t changed = counts[KINDS - 1];
    const QString changed_text =
        changed == 1 ? tr("1 file") : tr("%1 files").arg(format_count(changed));
    if (kinds.isEmpty())
        return changed == 0 ? QString() : tr("Changed while read: %1").arg(changed_text);
    const QString line = tr("Left out: %1").arg(kinds.join(QStringLiteral(", ")));
    // Both texts go in through one arg() call, so a place marker inside the first would not be
    // filled by the second.
    return changed == 0 ? line : tr("%1; changed while read: %2").arg(line, changed_text);
}

QString ConversionController::left_out_names(const std::vector<varn::LeftOut>& left_out) {
    const QString kinds[] = {
        tr("empty folder"), tr("link to a folder"), tr("broken link"),  tr("device"),
        tr("FIFO"),         tr("socket"),           tr("special file"), tr("changed while read")};
    QStringList lines;
    // One line for each entry, in the order reported, with no grouping; this is the detail behind
    // the counted line.
    for (const varn::LeftOut& l : left_out)
        lines.push_back(kinds[static_cast<std::size_t>(l.kind)] + QStringLiteral(": ") +
                        QString::fromStdString(varn::escape_name(l.name)));
    return lines.join(u'\n');
}

void ConversionController::conversion_done(const Job::Outcome& outcome, const QString& out,
                                           const std::vector<varn::LeftOut>& left_out) {
    const QString shown = safe(out);
    switch (outcome.kind) {
        case Job::Outcome::Kind::done: {
            show_status(QCoreApplication::translate("ConversionController", "Done  →  ") +
                            left_to_right(shown),
                        outcome.tone());
            // Sent before the box is opened, so the window does not stay busy while the box waits
            // for an answer. The failed case keeps the same order.
            emit busy_changed(false);
            QString message =
                QCoreApplication::translate("ConversionController", "Archive created:\n") +
                left_to_right(shown);
            const QString left = left_out_line(left_out);
            if (!left.isEmpty()) message += QStringLiteral("\n\n") + left;
            // The unescaped path is passed along with the message, since `shown` is text for
            // display and may differ from the path on disk.
            offer_folder(*dialogs_, window_, message, out, left_out_names(left_out));
            return;
        }
        case Job::Outcome::Kind::cancelled:
            // No box: the user asked for it. The bar starts from the beginning.
            show_status(QCoreApplication::translate("ConversionController", "Cancelled"),
                        outcome.tone());
            form_.progress.set(0.0);
            emit busy_changed(false);
            return;
        // The bar is not reset here, unlike after a cancel; the next start sets it to zero.
        case Job::Outcome::Kind::failed:
            show_status(
                QCoreApplication::translate("ConversionController", "Error: ") + outcome.message,
                outcome.tone());
            emit busy_changed(false);
            dialogs_->error(window_, QCoreApplication::translate("ConversionController", "Error"),
                            outcome.message);
            return;
    }
}

}  // namespace parvello
