// Helpers for the window's tests.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "dialogs.hpp"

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

// The widget of type T named `name` inside `window`, or null.
template <class T>
T* widget(const QWidget& window, const char* name) {
    return window.findChild<T*>(QString::fromLatin1(name));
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
    std::vector<Box> boxes;
    bool press_show_in_folder = false;  // the answer of success boxes
    std::vector<QString> opened;        // folders shown in the file manager

    QString choose_folder(QWidget*, const QString& title) override { return answer(title); }
    QString choose_file(QWidget*, const QString& title, const QString& filter) override {
        return answer(title + " | " + filter);
    }
    void warning(QWidget*, const QString& t, const QString& m) override {
        boxes.push_back({"warning", t, m});
    }
    void information(QWidget*, const QString& t, const QString& m) override {
        boxes.push_back({"information", t, m});
    }
    void error(QWidget*, const QString& t, const QString& m) override {
        boxes.push_back({"error", t, m});
    }
    bool success_with_folder(QWidget*, const QString& t, const QString& m) override {
        boxes.push_back({"success", t, m});
        return press_show_in_folder;
    }
    void open_folder(const QString& folder) override { opened.push_back(folder); }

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
