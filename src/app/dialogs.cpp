#include "dialogs.hpp"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

namespace parvello {

QString NativeDialogs::choose_folder(QWidget* parent, const QString& title) {
    return QFileDialog::getExistingDirectory(parent, title);
}

QString NativeDialogs::choose_file(QWidget* parent, const QString& title, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, title, QString(), filter);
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

bool NativeDialogs::success_with_folder(QWidget* parent, const QString& title,
                                        const QString& message) {
    QMessageBox box(QMessageBox::Information, title, message, QMessageBox::Ok, parent);
    // Modal to its own window only: the program's other windows stay usable.
    box.setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
    QPushButton* show = box.addButton(QStringLiteral("Show in folder"), QMessageBox::ActionRole);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
    return box.clickedButton() == show;
}

void NativeDialogs::open_folder(const QString& folder) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

}  // namespace parvello
