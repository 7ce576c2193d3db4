#include "dialogs.hpp"

#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStringList>
#include <QUrl>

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
    return QFileDialog::getOpenFileName(parent, title, start, filter);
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
    QMessageBox box(QMessageBox::Question, title, message, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(accept, QMessageBox::AcceptRole);
    QPushButton* no = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

bool NativeDialogs::information_with(QWidget* parent, const QString& title, const QString& message,
                                     const QString& action) {
    QMessageBox box(QMessageBox::Information, title, message, QMessageBox::NoButton, parent);
    // Modal to its own window only: the program's other windows stay usable.
    box.setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    QPushButton* act = box.addButton(action, QMessageBox::ActionRole);
    QPushButton* ok = box.addButton(QMessageBox::Ok);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
    return box.clickedButton() == act;
}

void NativeDialogs::show_in_folder(const QString& path) {
    const QFileInfo file(path);
#ifdef _WIN32
    // Explorer opens the folder with the file selected.
    if (QProcess::startDetached(
            QStringLiteral("explorer.exe"),
            {QStringLiteral("/select,") + QDir::toNativeSeparators(file.absoluteFilePath())}))
        return;
#elif defined(PARVELLO_HAVE_DBUS)
    // The freedesktop file manager interface selects the file; without a
    // file manager that offers it, the folder opens in the default one.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(file.absoluteFilePath()).toString()} << QString();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 5000);
    if (reply.type() == QDBusMessage::ReplyMessage) return;
#endif
    QDesktopServices::openUrl(QUrl::fromLocalFile(file.absolutePath()));
}

QString start_folder(const QString& field, const QString& home) {
    QString path = QDir::cleanPath(QDir::fromNativeSeparators(trim(field)));
    // Up the field's own path to the first folder that exists; a relative
    // path that does not is no reason to open at the working folder.
    while (!path.isEmpty() && path != u".") {
        if (QFileInfo(path).isDir())
            return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
        const qsizetype cut = path.lastIndexOf(u'/');
        if (cut < 0) break;
        QString parent = cut == 0 ? QStringLiteral("/") : path.left(cut);
        if (parent.endsWith(u':')) parent += u'/';  // a drive's root
        if (parent == path) break;
        path = parent;
    }
    return home;
}

}  // namespace parvello
