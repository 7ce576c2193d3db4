#include "controller.hpp"
#include "translations.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QWidget>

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

ConversionController::ConversionController(ConversionForm form, std::shared_ptr<Dialogs> dialogs,
                                           QWidget* window)
    : form_(form),
      dialogs_(dialogs ? std::move(dialogs) : std::make_shared<NativeDialogs>()),
      window_(window) {}

ConversionController::~ConversionController() {
    cancel_and_join();
}

void ConversionController::cancel_and_join() {
    job_.cancel_and_join();
}

void ConversionController::set_source(const QString& path) {
    form_.source.set(path);
    if (form_.name.get().isEmpty()) form_.name.set(stem(path, varn::native_path_rule));
}

void ConversionController::take_source(const QString& path) {
    const QFileInfo info(QDir::cleanPath(path));
    set_source_kind(info.isDir() ? SourceKind::folder : SourceKind::file);
    form_.source.set(path);
    form_.name.set(stem(path, varn::native_path_rule));
    if (trim(form_.dest.get()).isEmpty())
        form_.dest.set(QDir::toNativeSeparators(info.absolutePath()));
}

void ConversionController::set_source_kind(SourceKind kind) {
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
    if (path.isEmpty()) return;
    set_source(path);
}

void ConversionController::_browse_dest() {
    QString path = dialogs_->choose_folder(
        window_, QCoreApplication::translate("ConversionController", "Select destination folder"),
        start_folder(form_.dest.get(), QDir::homePath()));
    if (!path.isEmpty()) form_.dest.set(path);
}

void ConversionController::_start_convert() {
    const QString src = trim(form_.source.get());
    const QString dest = trim(form_.dest.get());
    const ArchiveName name = normalise_name(form_.name.get(), src, varn::native_path_rule);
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
    if (!may_write(out, src)) return;
    emit busy_changed(true);
    form_.progress.set(0.0);
    // `this` is used only in posted actions, which run only while its job exists.
    files_started_ = std::make_shared<std::atomic<bool>>(false);
    job_.start(
        [this, src = src.toStdString(), out = out.toStdString(), started = files_started_](
            WorkerLink& link, std::stop_token stop) {
            FileProgress progress(link,
                                  QCoreApplication::translate("ConversionController", "Packing  "));
            varn::create_varn(
                src, out,
                {[&](std::uint64_t done, std::uint64_t total, const std::string& fname) {
                     started->store(true);
                     progress.file(done, total, fname);
                 },
                 [&](const varn::ByteProgress& bytes) { progress.bytes(bytes); },
                 [&](const varn::ScanReport& scan) {
                     link.post([this, started, found = scan.files] {
                         if (!started->load()) show_scan(found);
                     });
                 },
                 stop});
            link.hand_fraction(1.0);
        },
        [this, out](const Job::Outcome& outcome) { conversion_done(outcome, out); },
        QCoreApplication::translate("ConversionController", "Starting …"));
}

void ConversionController::warn(Field field, const QString& title, const QString& message) {
    dialogs_->warning(window_, title, message);
    emit field_named(field);
}

bool ConversionController::may_write(const QString& out, const QString& src) {
    const QFileInfo existing(out);
    if (existing.isDir()) {
        warn(Field::name, QCoreApplication::translate("ConversionController", "Folder exists"),
             safe(out) + QCoreApplication::translate("ConversionController",
                                                     " is a folder. Choose another archive name."));
        return false;
    }
    // A source that is not there fails at once, as the conversion would,
    // before any question about the archive it would have replaced.
    const QFileInfo source(src);
    if (!source.isFile() && !source.isDir()) {
        const QString msg =
            safe(QCoreApplication::translate("ConversionController", "Source not found: ") +
                 left_to_right(src));
        show_status(QCoreApplication::translate("ConversionController", "Error: ") + msg,
                    Tone::error);
        dialogs_->error(window_, QCoreApplication::translate("ConversionController", "Error"), msg);
        return false;
    }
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

void ConversionController::conversion_done(const Job::Outcome& outcome, const QString& out) {
    const QString shown = safe(out);
    switch (outcome.kind) {
        case Job::Outcome::Kind::done:
            show_status(QCoreApplication::translate("ConversionController", "Done  →  ") +
                            left_to_right(shown),
                        outcome.tone());
            emit busy_changed(false);
            offer_folder(*dialogs_, window_,
                         QCoreApplication::translate("ConversionController", "Archive created:\n") +
                             left_to_right(shown),
                         out);
            return;
        case Job::Outcome::Kind::cancelled:
            // No box: the user asked for it. The bar starts from the beginning.
            show_status(QCoreApplication::translate("ConversionController", "Cancelled"),
                        outcome.tone());
            form_.progress.set(0.0);
            emit busy_changed(false);
            return;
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
