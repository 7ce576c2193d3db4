// Helpers for the window's tests.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QWidget>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "dialogs.hpp"
#include "job.hpp"

namespace parvello::test {

// Runs the event loop until `done` holds or `ms` pass; returns `done()`.
inline bool wait_until(const std::function<bool()>& done, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return done();
}

// What lives in a folder of /proc/self: "task" for the process's threads,
// "fd" for its open descriptors.
inline std::size_t count_in_proc(const char* what) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e :
         std::filesystem::directory_iterator(std::filesystem::path("/proc/self") / what))
        ++n;
    return n;
}

// The widget of type T named `name` inside `window`, or null: for widgets
// that may be left out.
template <class T>
T* widget(const QWidget& window, const char* name) {
    return window.findChild<T*>(QString::fromLatin1(name));
}

// The widget of type W named `name` inside `window`, as the tests find every
// widget; a missing one fails the test (and a null pointer ends it).
template <class W>
W* child(const QWidget& window, const char* name) {
    W* found = widget<W>(window, name);
    if (found == nullptr) ADD_FAILURE() << "no " << name << " of the expected type";
    return found;
}

// The text of the entry named `name`, as the window's state holds it.
inline QString text_of(const QWidget& window, const char* name) {
    QLineEdit* entry = child<QLineEdit>(window, name);
    return entry ? entry->text() : QString();
}

// Types `text` into the entry named `name`, all at once.
inline void set_text(const QWidget& window, const char* name, const QString& text) {
    if (QLineEdit* entry = child<QLineEdit>(window, name)) entry->setText(text);
}

// The converter's Folder/Single file choice: "folder", "file" or none.
inline QString chosen_kind(const QWidget& window) {
    if (child<QRadioButton>(window, "folder_radio")->isChecked()) return QStringLiteral("folder");
    if (child<QRadioButton>(window, "file_radio")->isChecked()) return QStringLiteral("file");
    return {};
}

// The card of the window's bar, status line and Cancel.
inline JobCard* card_of(const QWidget& window) {
    return child<JobCard>(window, "progress_card");
}

// Picks "folder" or "file" as a person would.
inline void choose_kind(const QWidget& window, const QString& kind) {
    child<QRadioButton>(window, kind == u"folder" ? "folder_radio" : "file_radio")->click();
}

// Answers choosers from a queue and records every box.
class FakeDialogs : public Dialogs {
public:
    struct Box {
        QString kind, title, message;
        bool operator==(const Box&) const = default;
    };
    std::vector<QString> answers;  // next chooser answers, front first
    std::vector<QString> asked;    // chooser titles (and filters)
    std::vector<QString> starts;   // the folders the choosers opened at
    std::vector<Box> boxes;        // questions too, as "question"
    bool replace = false;          // the answer to "File exists"
    bool show_folder = false;      // the button pressed in "Success"
    std::vector<QString> shown_in_folder;

    QString choose_folder(QWidget*, const QString& title, const QString& start) override {
        starts.push_back(start);
        return answer(title);
    }
    QString choose_file(QWidget*, const QString& title, const QString& filter,
                        const QString& start) override {
        starts.push_back(start);
        return answer(title + " | " + filter);
    }
    bool question(QWidget*, const QString& t, const QString& m, const QString& accept) override {
        boxes.push_back({"question", t, m + " [" + accept + "|Cancel]"});
        return replace;
    }
    int choice = -1;                  // the answer to a choice: a button's index, or Cancel
    std::function<void()> on_choice;  // runs as a choice is asked
    int choose(QWidget*, const QString& t, const QString& m, const QStringList& choices) override {
        if (on_choice) on_choice();
        boxes.push_back({"choice", t, m + " [" + choices.join('|') + "|Cancel]"});
        return choice;
    }
    bool information_with(QWidget*, const QString& t, const QString& m,
                          const QString& action) override {
        boxes.push_back({"information", t, m});
        last_action = action;
        return show_folder;
    }
    QString details;  // under "Show details" in the last box that had them
    bool information_with_details(QWidget* p, const QString& t, const QString& m,
                                  const QString& action, const QString& d) override {
        details = d;
        return information_with(p, t, m, action);
    }
    void show_in_folder(const QString& path) override { shown_in_folder.push_back(path); }
    std::vector<QString> opened;  // the files handed to the desktop to open
    bool open_fails = false;      // no application takes them
    bool open_with_offered = false;
    bool press_open_with = false;  // the answer to an error box's further button
    std::vector<QString> opened_with;
    void open_file(const QString& path, std::function<void()> failed) override {
        opened.push_back(path);
        if (open_fails) failed();
    }
    bool offers_open_with() const override { return open_with_offered; }
    bool open_with(const QString& path) override {
        opened_with.push_back(path);
        return true;
    }
    bool error_with(QWidget*, const QString& t, const QString& m, const QString& action) override {
        boxes.push_back({"error", t, m + " [" + action + "|OK]"});
        return press_open_with;
    }
    QString last_action;
    void warning(QWidget*, const QString& t, const QString& m) override {
        boxes.push_back({"warning", t, m});
    }
    void information(QWidget*, const QString& t, const QString& m) override {
        boxes.push_back({"information", t, m});
    }
    void error(QWidget*, const QString& t, const QString& m) override {
        boxes.push_back({"error", t, m});
    }

private:
    QString answer(const QString& what) {
        asked.push_back(what);
        if (answers.empty()) return {};
        QString a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
};

}  // namespace parvello::test
