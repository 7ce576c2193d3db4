// The native file choosers, message boxes and the file manager, behind one
// small interface so that tests answer them without modal windows and
// without starting anything.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace parvello {

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // A folder, or an empty text when cancelled. The chooser opens at
    // `start`.
    virtual QString choose_folder(QWidget* parent, const QString& title, const QString& start) = 0;
    // An existing file, or an empty text when cancelled.
    virtual QString choose_file(QWidget* parent, const QString& title, const QString& filter,
                                const QString& start) = 0;
    virtual void warning(QWidget* parent, const QString& title, const QString& message) = 0;
    virtual void information(QWidget* parent, const QString& title, const QString& message) = 0;
    virtual void error(QWidget* parent, const QString& title, const QString& message) = 0;
    // A question with the buttons `accept` and "Cancel", Cancel being the
    // default; true when `accept` was chosen. Without a box of its own, the
    // answer is Cancel.
    virtual bool question(QWidget* parent, const QString& title, const QString& message,
                          const QString& accept) {
        (void)parent, (void)title, (void)message, (void)accept;
        return false;
    }
    // A question with the buttons `choices`, in order, and "Cancel", Cancel
    // being the default; the index of the choice, or -1 for Cancel. Without a
    // box of its own, the answer is Cancel.
    virtual int choose(QWidget* parent, const QString& title, const QString& message,
                       const QStringList& choices) {
        (void)parent, (void)title, (void)message, (void)choices;
        return -1;
    }
    // An information box with a further button `action` beside OK; true
    // when `action` was chosen.
    virtual bool information_with(QWidget* parent, const QString& title, const QString& message,
                                  const QString& action) {
        (void)action;
        information(parent, title, message);
        return false;
    }
    // Opens the system's file manager at `path`, selecting it where the
    // platform allows.
    virtual void show_in_folder(const QString& path) { (void)path; }
    // Opens the file `path` with the desktop's application for its type.
    virtual void open_file(const QString& path) { (void)path; }
};

// The system's own dialogs (QFileDialog, QMessageBox) and file manager.
class NativeDialogs : public Dialogs {
public:
    QString choose_folder(QWidget* parent, const QString& title, const QString& start) override;
    QString choose_file(QWidget* parent, const QString& title, const QString& filter,
                        const QString& start) override;
    void warning(QWidget* parent, const QString& title, const QString& message) override;
    void information(QWidget* parent, const QString& title, const QString& message) override;
    void error(QWidget* parent, const QString& title, const QString& message) override;
    bool question(QWidget* parent, const QString& title, const QString& message,
                  const QString& accept) override;
    int choose(QWidget* parent, const QString& title, const QString& message,
               const QStringList& choices) override;
    bool information_with(QWidget* parent, const QString& title, const QString& message,
                          const QString& action) override;
    void show_in_folder(const QString& path) override;
    // A box says so when no application takes the file.
    void open_file(const QString& path) override;
};

// Where a chooser opens for a field holding `field`: that folder when it
// exists, else the nearest of its parents that exists, else `home`.
QString start_folder(const QString& field, const QString& home);

}  // namespace parvello
