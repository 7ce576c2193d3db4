// The native file choosers and message boxes, behind one small interface so
// that tests answer them without modal windows.
#pragma once

#include <QString>

class QWidget;

namespace parvello {

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A folder, or an empty text when cancelled.
    virtual QString choose_folder(QWidget* parent, const QString& title) = 0;
    // An existing file, or an empty text when cancelled.
    virtual QString choose_file(QWidget* parent, const QString& title, const QString& filter) = 0;
    virtual void warning(QWidget* parent, const QString& title, const QString& message) = 0;
    virtual void information(QWidget* parent, const QString& title, const QString& message) = 0;
    virtual void error(QWidget* parent, const QString& title, const QString& message) = 0;
};

// The system's own dialogs (QFileDialog, QMessageBox).
class NativeDialogs : public Dialogs {
public:
    QString choose_folder(QWidget* parent, const QString& title) override;
    QString choose_file(QWidget* parent, const QString& title, const QString& filter) override;
    void warning(QWidget* parent, const QString& title, const QString& message) override;
    void information(QWidget* parent, const QString& title, const QString& message) override;
    void error(QWidget* parent, const QString& title, const QString& message) override;
};

}  // namespace parvello
