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
    // An information box with a "Show in folder" button beside OK; true when
    // that button was pressed.
    virtual bool success_with_folder(QWidget* parent, const QString& title,
                                     const QString& message) = 0;
    // Opens `folder` in the desktop's file manager.
    virtual void open_folder(const QString& folder) = 0;
};

// The system's own dialogs (QFileDialog, QMessageBox).
class NativeDialogs : public Dialogs {
public:
    QString choose_folder(QWidget* parent, const QString& title) override;
    QString choose_file(QWidget* parent, const QString& title, const QString& filter) override;
    void warning(QWidget* parent, const QString& title, const QString& message) override;
    void information(QWidget* parent, const QString& title, const QString& message) override;
    void error(QWidget* parent, const QString& title, const QString& message) override;
    bool success_with_folder(QWidget* parent, const QString& title,
                             const QString& message) override;
    void open_folder(const QString& folder) override;
};

}  // namespace parvello
