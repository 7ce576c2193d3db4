#include "controller.hpp"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QWidget>

#include <exception>
#include <thread>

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
      window_(window),
      _running(std::make_shared<std::atomic<bool>>(false)),
      link_(WorkerLink::make(this, this)) {}

ConversionController::~ConversionController() {
    cancel_and_join();
}

void ConversionController::_cancel() {
    if (_running->load()) stop_.request_stop();
}

void ConversionController::cancel_and_join() {
    stop_.request_stop();
    // The worker never waits for the UI thread, so this ends as soon as the
    // engine notices the stop.
    if (worker_.joinable()) worker_.join();
}

void ConversionController::set_source(const QString& path) {
    form_.source.set(path);
    if (form_.name.get().isEmpty()) form_.name.set(stem(path, varn::native_path_rule));
}

void ConversionController::_browse_source() {
    QString path;
    const QString start = start_folder(form_.source.get(), QDir::homePath());
    if (form_.type.get() == u"folder") {
        path = dialogs_->choose_folder(window_, QStringLiteral("Select source folder"), start);
    } else {
        // "*.*" hides names without a dot outside Windows; "*" matches all.
#ifdef _WIN32
        const QString filter = QStringLiteral("All files (*.*)");
#else
        const QString filter = QStringLiteral("All files (*)");
#endif
        path = dialogs_->choose_file(window_, QStringLiteral("Select source file"), filter, start);
    }
    if (path.isEmpty()) return;
    set_source(path);
}

void ConversionController::_browse_dest() {
    QString path = dialogs_->choose_folder(window_, QStringLiteral("Select destination folder"),
                                           start_folder(form_.dest.get(), QDir::homePath()));
    if (!path.isEmpty()) form_.dest.set(path);
}

void ConversionController::_start_convert() {
    const QString src = trim(form_.source.get());
    const QString dest = trim(form_.dest.get());
    const ArchiveName name = normalise_name(form_.name.get(), src, varn::native_path_rule);
    form_.name.set(name.field);
    if (src.isEmpty()) {
        warn(Field::source, QStringLiteral("Missing source"),
             QStringLiteral("Please select a source file or folder."));
        return;
    }
    if (dest.isEmpty()) {
        warn(Field::dest, QStringLiteral("Missing destination"),
             QStringLiteral("Please select a destination folder."));
        return;
    }
    if (_running->load()) return;
    const QString out = join_output(dest, name.file, varn::native_path_rule);
    if (!may_write(out, src)) return;
    _running->store(true);
    emit busy_changed(true);
    form_.progress.set(0.0);
    _set_status(QStringLiteral("Starting \u2026"), QString::fromLatin1(CLR_SUB));
    // Each conversion has a link of its own: its worker starts from an
    // empty hand-over.
    auto link = WorkerLink::make(this, this);
    // The previous worker has cleared `_running` and is ending, if not ended.
    if (worker_.joinable()) worker_.join();
    stop_ = std::stop_source();
    worker_ = std::thread(&ConversionController::_worker, link, _running, this, src.toStdString(),
                          out, stop_.get_token());
    link_ = std::move(link);
}

void ConversionController::warn(Field field, const QString& title, const QString& message) {
    dialogs_->warning(window_, title, message);
    emit field_named(field);
}

bool ConversionController::may_write(const QString& out, const QString& src) {
    const QFileInfo existing(out);
    if (existing.isDir()) {
        warn(Field::name, QStringLiteral("Folder exists"),
             safe(out) + QStringLiteral(" is a folder. Choose another archive name."));
        return false;
    }
    // A source that is not there fails at once, as the conversion would,
    // before any question about the archive it would have replaced.
    const QFileInfo source(src);
    if (!source.isFile() && !source.isDir()) {
        const QString msg = safe(QStringLiteral("Source not found: ") + src);
        show_status(QStringLiteral("Error: ") + msg, QString::fromLatin1(CLR_ERROR));
        dialogs_->error(window_, QStringLiteral("Error"), msg);
        return false;
    }
    // A link is replaced, not followed: a broken one counts too.
    if (!existing.exists() && !existing.isSymLink()) return true;
    if (dialogs_->question(window_, QStringLiteral("File exists"),
                           safe(out) + QStringLiteral(" already exists. Replace it?"),
                           QStringLiteral("Replace")))
        return true;
    // Declined: nothing started, and the last conversion's outcome is over.
    show_status(QStringLiteral("Ready"), QString::fromLatin1(CLR_SUB));
    return false;
}

void ConversionController::_set_status(const QString& msg, const QString& color) {
    link_->post_status(msg, color);
}

void ConversionController::show_status(const QString& msg, const QString& color) {
    emit status_changed(msg, color);
}

void ConversionController::show_fraction(double fraction) {
    if (scanning_) {
        scanning_ = false;
        emit scanning_changed(false);
    }
    form_.progress.set(fraction);
}

void ConversionController::show_scan(std::uint64_t files) {
    if (!_running->load()) return;  // a late report of a conversion that ended
    if (!scanning_) {
        scanning_ = true;
        emit scanning_changed(true);
    }
    static const QLocale grouping(QLocale::English, QLocale::UnitedStates);
    emit status_changed(QStringLiteral("Scanning \u2026  ") +
                            grouping.toString(static_cast<qulonglong>(files)) +
                            (files == 1 ? QStringLiteral(" file") : QStringLiteral(" files")),
                        QString::fromLatin1(CLR_SUB));
}

void ConversionController::_prog(WorkerLink& link, std::uint64_t done, std::uint64_t total,
                                 const std::string& fname) {
    if (total > 0) link.hand_fraction(static_cast<double>(done) / static_cast<double>(total));
    static const QString packing = QStringLiteral("Packing  ");
    static const QString sub = QString::fromLatin1(CLR_SUB);
    link.offer_status(packing, sub, fname);
}

void ConversionController::_bytes(WorkerLink& link, std::uint64_t file, std::uint64_t files,
                                  const varn::ByteProgress& bytes) {
    // The bar moves from file / files towards (file + 1) / files as the
    // file's bytes are written.
    if (files == 0 || bytes.file_size == 0) return;
    const double part = static_cast<double>(bytes.file_done) / static_cast<double>(bytes.file_size);
    link.offer_fraction((static_cast<double>(file) + part) / static_cast<double>(files));
}

void ConversionController::_worker(std::shared_ptr<WorkerLink> link,
                                   std::shared_ptr<std::atomic<bool>> running,
                                   ConversionController* self, std::string src, QString out,
                                   std::stop_token stop) {
    // `self` is used only in posted actions, which run only while it exists.
    auto fail = [&](const QString& raw) {
        const QString msg = safe(raw);
        link->post_status(QStringLiteral("Error: ") + msg, QString::fromLatin1(CLR_ERROR));
        link->post(
            [self, msg] { self->dialogs_->error(self->window_, QStringLiteral("Error"), msg); });
    };
    try {
        // The file being written and the number of files, from the last report.
        std::uint64_t file = 0, files = 0;
        varn::create_varn(
            src, out.toStdString(),
            [&](std::uint64_t done, std::uint64_t total, const std::string& fname) {
                file = done;
                files = total;
                _prog(*link, done, total, fname);
            },
            [&](const varn::ByteProgress& bytes) { _bytes(*link, file, files, bytes); }, stop,
            [&](const varn::ScanReport& scan) {
                link->post([self, found = scan.files] { self->show_scan(found); });
            });
        link->hand_fraction(1.0);
        const QString shown = safe(out);
        link->post_status(QStringLiteral("Done  \u2192  ") + shown,
                          QString::fromLatin1(CLR_SUCCESS));
        link->post([self, out, shown] {
            if (self->dialogs_->information_with(self->window_, QStringLiteral("Success"),
                                                 QStringLiteral("Archive created:\n") + shown,
                                                 QStringLiteral("Show in folder")))
                self->dialogs_->show_in_folder(out);
        });
    } catch (const varn::CancelledError&) {
        // No box: the user asked for it. The bar starts from the beginning.
        link->post_status(QStringLiteral("Cancelled"), QString::fromLatin1(CLR_SUB));
        link->post([self] { self->form_.progress.set(0.0); });
    } catch (const std::exception& e) {
        fail(QString::fromUtf8(e.what()));
    } catch (...) {
        fail(QStringLiteral("Unknown error"));
    }
    running->store(false);
    link->post([self] {
        if (self->scanning_) {  // the walk failed or was cancelled
            self->scanning_ = false;
            emit self->scanning_changed(false);
        }
        emit self->busy_changed(false);
    });
}

}  // namespace parvello
