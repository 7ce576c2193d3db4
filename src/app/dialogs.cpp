/*
 * Shows message boxes and file choosers through Qt and hands files and folders to the desktop's
 * own programs. The simple choosers and boxes pass straight to Qt's static functions, while boxes
 * with a button of their own are built by hand and judged by which button was clicked. Showing a
 * folder or opening a file starts an outside program. On platforms other than Windows that program
 * is watched asynchronously, so failure is reported after the call has returned. The last function
 * stands apart: it turns a field's text into a folder where a chooser can open.
 */
#include "dialogs.hpp"
#include "translations.hpp"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <utility>
#include <vector>

#if defined(PARVELLO_HAVE_DBUS)
#include <QDBusConnection>
#include <QDBusMessage>
#endif

#include "paths.hpp"

namespace parvello {

QString NativeDialogs::choose_folder(QWidget* parent, const QString& title, const QString& start) {
    return QFileDialog::getExistingDirectory(parent, title, start);
}

QString NativeDialogs::choose_file(QWidget* parent, const QString& title, const QString& filter,
                                   const QString& start) {
    // Qt takes the start folder before the filter, the reverse of this method's own order; both
    // are QStrings, so the compiler would not notice a swap.
    return QFileDialog::getOpenFileName(parent, title, start, filter);
}

QStringList NativeDialogs::choose_files(QWidget* parent, const QString& title,
                                        const QString& start) {
    return QFileDialog::getOpenFileNames(parent, title, start);
}

void NativeDialogs::warning(QWidget* parent, const QString& title, const QString& message) {
    QMessageBox::warning(parent, title, message);
}

void NativeDialogs::information(QWidget* parent, const QString& title, const QString& message) {
    QMessageBox::information(parent, title, message);
}

void NativeDialogs::error(QWidget* parent, const QString& title, const QString& message) {
    QMessageBox::critical(parent, title, message);
}

bool NativeDialogs::question(QWidget* parent, const QString& title, const QString& message,
                             const QString& accept) {
    // Created with NoButton so that just the two buttons added below appear.
    QMessageBox box(QMessageBox::Question, title, message, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(accept, QMessageBox::AcceptRole);
    QPushButton* no = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(no);
    // Esc and the title bar's close button count as a click on Cancel, so leaving the box without
    // an answer gives false.
    box.setEscapeButton(no);
    box.exec();
    // The button pointers are compared because exec()'s return value is opaque for a button added
    // with its own text.
    return box.clickedButton() == yes;
}

int NativeDialogs::choose(QWidget* parent, const QString& title, const QString& message,
                          const QStringList& choices) {
    QMessageBox box(QMessageBox::Question, title, message, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("choice_box"));
    std::vector<QPushButton*> buttons;
    // Buttons are stored in the order of `choices`, which makes a position here the index to
    // return.
    for (const QString& c : choices) buttons.push_back(box.addButton(c, QMessageBox::AcceptRole));
    QPushButton* no = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    // With two choices, a click on the second matches buttons[1] and returns 1. Cancel is not in
    // the vector, so it falls through to -1, as does Esc. Equal texts still give different
    // indexes, since pointers are compared.
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i]) return static_cast<int>(i);
    return -1;
}

namespace {

// A box with OK and one action besides; whether the action was chosen.
bool box_with_action(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                     const QString& message, const QString& action, const QString& details = {}) {
    QMessageBox box(icon, title, message, QMessageBox::NoButton, parent);
    // Under the box's "Show Details…".
    if (!details.isEmpty()) box.setDetailedText(details);
    // Modal to its own window only: the program's other windows stay usable.
    box.setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    QPushButton* act = box.addButton(action, QMessageBox::ActionRole);
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    box.setDefaultButton(ok);
    // Esc or closing the box counts as OK, so it never triggers the action.
    box.setEscapeButton(ok);
    // Holds the caller until the box closes, but events are still processed meanwhile, so the
    // program's state may have changed by the time this returns.
    box.exec();
    return box.clickedButton() == act;
}

}  // namespace

bool NativeDialogs::information_with(QWidget* parent, const QString& title, const QString& message,
                                     const QString& action) {
    return box_with_action(QMessageBox::Information, parent, title, message, action);
}

bool NativeDialogs::information_with_details(QWidget* parent, const QString& title,
                                             const QString& message, const QString& action,
                                             const QString& details) {
    return box_with_action(QMessageBox::Information, parent, title, message, action, details);
}

namespace {

// Says that no file manager could show `folder`, with the path and a button
// that copies it; the box does not block the window.
void show_unshown_folder(const QString& folder) {
    const QString path = QDir::toNativeSeparators(folder);
    auto* box = new QMessageBox(
        QMessageBox::Warning, QCoreApplication::translate("Dialogs", "Show in folder"),
        QCoreApplication::translate("Dialogs", "No file manager could show the folder:\n") +
            left_to_right(path),
        QMessageBox::NoButton, QApplication::activeWindow());
    // open() returns at once, so the box must outlive this function: it lives on the heap and
    // deletes itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("unshown_folder_box"));
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPushButton* copy =
        box->addButton(QCoreApplication::translate("Dialogs", "Copy"), QMessageBox::ActionRole);
    // `path` is captured by value because the click comes after this function has returned. The
    // clipboard gets the path itself, not the left_to_right() form shown in the message.
    QObject::connect(copy, &QPushButton::clicked, box,
                     [path] { QGuiApplication::clipboard()->setText(path); });
    box->setDefaultButton(box->addButton(QMessageBox::Ok));
    box->open();
}

}  // namespace

void NativeDialogs::show_in_folder(const QString& path) {
    const QFileInfo file(path);
    // The folder that holds the file: for /home/a/out.varn it is /home/a. The fallbacks below open
    // this folder and select nothing in it.
    const QString folder = file.absolutePath();
#ifdef _WIN32
    // Explorer opens the folder with the file selected.
    if (QProcess::startDetached(
            QStringLiteral("explorer.exe"),
            {QStringLiteral("/select,") + QDir::toNativeSeparators(file.absoluteFilePath())}))
        return;
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(folder))) show_unshown_folder(folder);
#else
#if defined(PARVELLO_HAVE_DBUS)
    // The freedesktop file manager interface selects the file; without a
    // file manager that offers it, the folder opens in the default one.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    // ShowItems expects a list of URIs and a startup id, so even a single file goes in as a list.
    call << QStringList{QUrl::fromLocalFile(file.absoluteFilePath()).toString()} << QString();
    // Waits for the answer without running the event loop, for at most 5000 ms. An error or a
    // timeout is not a ReplyMessage and falls through to xdg-open.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ReplyMessage) return;
#endif
    // xdg-open, watched: one that finds no file manager ends with an error,
    // which would otherwise go only to the log.
    auto* opener = new QProcess(qApp);
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({QUrl::fromLocalFile(folder).toString()});
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    // Connected before start(), which may already report a failure. The process object belongs to
    // qApp so that it survives this function, and it is released by whichever handler ends the
    // run.
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, folder](int code, QProcess::ExitStatus status) {
                         if (code != 0 || status != QProcess::NormalExit)
                             show_unshown_folder(folder);
                         opener->deleteLater();
                     });
    QObject::connect(opener, &QProcess::errorOccurred, opener,
                     [opener, folder](QProcess::ProcessError error) {
                         // A crash emits both errorOccurred and finished. Acting here on
                         // FailedToStart alone, after which finished does not come, keeps the box
                         // from appearing twice.
                         if (error != QProcess::FailedToStart) return;
                         show_unshown_folder(folder);
                         opener->deleteLater();
                     });
    opener->start();
#endif
}

// `failed` must hold a callable. Outside Windows it may run long after this returns, so whatever
// it captures must still be alive then.
void NativeDialogs::open_file(const QString& path, std::function<void()> failed) {
#ifdef _WIN32
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) failed();
#else
    // xdg-open, watched: Qt's own opening starts it and reports success
    // whether or not it finds an application for the file.
    auto* opener = new QProcess(qApp);
    opener->setProgram(QStringLiteral("xdg-open"));
    opener->setArguments({QUrl::fromLocalFile(path).toString()});
    opener->setStandardOutputFile(QProcess::nullDevice());
    opener->setStandardErrorFile(QProcess::nullDevice());
    // Both handlers share one copy of the callback, which lives as long as their connections. Just
    // one of them gets to call it: finished after a run, errorOccurred when the program never
    // started.
    auto once = std::make_shared<std::function<void()> >(std::move(failed));
    QObject::connect(opener, &QProcess::finished, opener,
                     [opener, once](int code, QProcess::ExitStatus status) {
                         if (code != 0 || status != QProcess::NormalExit) (*once)();
                         opener->deleteLater();
                     });
    QObject::connect(opener, &QProcess::errorOccurred, opener,
                     [opener, once](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart) return;
                         (*once)();
                         opener->deleteLater();
                     });
    opener->start();
#endif
}

bool NativeDialogs::offers_open_with() const {
#ifdef _WIN32
    return true;
#else
    return false;
#endif
}

bool NativeDialogs::open_with(const QString& path) {
#ifdef _WIN32
    // True means that the chooser's process started, not that an application was picked.
    return QProcess::startDetached(
        QStringLiteral("rundll32.exe"),
        {QStringLiteral("shell32.dll,OpenAs_RunDLL"), QDir::toNativeSeparators(path)});
#else
    (void)path;
    return false;
#endif
}

bool NativeDialogs::error_with(QWidget* parent, const QString& title, const QString& message,
                               const QString& action) {
    return box_with_action(QMessageBox::Critical, parent, title, message, action);
}

QString start_folder(const QString& field, const QString& home) {
    // cleanPath drops trailing slashes and resolves "." and ".." parts, so each cut below removes
    // one real folder name.
    QString path = QDir::cleanPath(QDir::fromNativeSeparators(trim(field)));
    // Up the field's own path to the first folder that exists; a relative
    // path that does not is no reason to open at the working folder.
    while (!path.isEmpty() && path != u".") {
        // A path to a file fails this test too and gives way to its folder. If only /home/a
        // exists, /home/a/new/out is tried first, then /home/a/new, then /home/a is returned.
        if (QFileInfo(path).isDir())
            return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
        const qsizetype cut = path.lastIndexOf(u'/');
        // A relative path runs out of slashes: "new/out" becomes "new", then stops here and gives
        // `home`.
        if (cut < 0) break;
        // For "/x" the slash is at 0 and left(0) would be empty, so the root is named outright.
        QString parent = cut == 0 ? QStringLiteral("/") : path.left(cut);
        // "C:/x" is cut to "C:", which on Windows means the drive's current folder; the added
        // slash makes it the root.
        if (parent.endsWith(u':')) parent += u'/';  // a drive's root
        // A root is its own parent: "/" gives "/" and "C:/" gives "C:/" again. Without this check
        // a root that does not exist, such as an absent drive, would loop forever.
        if (parent == path) break;
        path = parent;
    }
    return home;
}

}  // namespace parvello
