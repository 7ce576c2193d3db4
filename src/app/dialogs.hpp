// The native file choosers, message boxes and the file manager, behind one
// small interface so that tests answer them without modal windows and
// without starting anything.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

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
    // Existing files, none when cancelled; by default the one choose_file
    // gives.
    virtual QStringList choose_files(QWidget* parent, const QString& title, const QString& start) {
        const QString file = choose_file(parent, title, QString(), start);
        return file.isEmpty() ? QStringList() : QStringList{file};
    }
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
    // The same, with `details` under the box's "Show details"; without a
    // box of its own, as information_with().
    virtual bool information_with_details(QWidget* parent, const QString& title,
                                          const QString& message, const QString& action,
                                          const QString& details) {
        (void)details;
        return information_with(parent, title, message, action);
    }
    // Opens the system's file manager at `path`, selecting it where the
    // platform allows.
    virtual void show_in_folder(const QString& path) { (void)path; }
    // Opens the file `path` with the desktop's application for its type.
    // When none takes it (xdg-open finding no method, say) `failed` runs, on
    // the UI thread, at once or once the opener has ended.
    virtual void open_file(const QString& path, std::function<void()> failed) {
        (void)path;
        failed();
    }
    // Whether the platform offers to choose the application for a file
    // ("Open with…"), and that choice for `path`; false when it cannot be
    // offered.
    [[nodiscard]] virtual bool offers_open_with() const { return false; }
    virtual bool open_with(const QString& path) {
        (void)path;
        return false;
    }
    // An error box with a further button `action` beside OK; true when
    // `action` was chosen.
    virtual bool error_with(QWidget* parent, const QString& title, const QString& message,
                            const QString& action) {
        (void)action;
        error(parent, title, message);
        return false;
    }
};

// The system's own dialogs (QFileDialog, QMessageBox) and file manager.
class NativeDialogs : public Dialogs {
public:
    QString choose_folder(QWidget* parent, const QString& title, const QString& start) override;
    QString choose_file(QWidget* parent, const QString& title, const QString& filter,
                        const QString& start) override;
    QStringList choose_files(QWidget* parent, const QString& title, const QString& start) override;
    void warning(QWidget* parent, const QString& title, const QString& message) override;
    void information(QWidget* parent, const QString& title, const QString& message) override;
    void error(QWidget* parent, const QString& title, const QString& message) override;
    bool question(QWidget* parent, const QString& title, const QString& message,
                  const QString& accept) override;
    int choose(QWidget* parent, const QString& title, const QString& message,
               const QStringList& choices) override;
    bool information_with(QWidget* parent, const QString& title, const QString& message,
                          const QString& action) override;
    bool information_with_details(QWidget* parent, const QString& title, const QString& message,
                                  const QString& action, const QString& details) override;
    void show_in_folder(const QString& path) override;
    void open_file(const QString& path, std::function<void()> failed) override;
    // Windows' own "Open with" chooser; elsewhere none.
    [[nodiscard]] bool offers_open_with() const override;
    bool open_with(const QString& path) override;
    bool error_with(QWidget* parent, const QString& title, const QString& message,
                    const QString& action) override;
};

// Where a chooser opens for a field holding `field`: that folder when it
// exists, else the nearest of its parents that exists, else `home`.
QString start_folder(const QString& field, const QString& home);

}  // namespace parvello
