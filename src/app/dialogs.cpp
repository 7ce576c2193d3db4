#include "dialogs.hpp"

#include <QFileDialog>
#include <QMessageBox>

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

}  // namespace parvello
