// Drives the real window without a person, for what tests and benchmarks
// need from a whole process:
//   app_harness screenshot OUT.png        renders the idle window
//   app_harness size -                    prints the window's size and the
//                                         room its screen leaves for windows
//   app_harness header-icon -             prints the header image's size in
//                                         pixels and its pixel ratio
//   app_harness convert SRC DEST [WHEN]   converts SRC into DEST/archive.varn;
//                                         WHEN closes the window: a number of
//                                         ms in, or "packing" at the first
//                                         file's report ("sigterm", "sighup":
//                                         that signal then); prints the longest
//                                         stall of the event loop while it
//                                         converted
//   app_harness archive FILE [OUT.png]    opens FILE in the archive window and
//                                         prints when the first rows were shown,
//                                         when the whole table was read, the
//                                         longest stall of the event loop and the
//                                         UI thread's CPU time; with OUT.png,
//                                         renders the window once it is read
// It starts like the program (theme, window, event loop, exit when closed).
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QScreen>
#include <QTableView>
#include <QTimer>

#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "archive_window.hpp"
#include "converter_app.hpp"
#include "dialogs.hpp"
#include "theme.hpp"

namespace {

// Answers every box by closing the window: the run is over.
class QuitDialogs : public parvello::Dialogs {
public:
    QString choose_folder(QWidget*, const QString&, const QString&) override { return {}; }
    QString choose_file(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    // The archive is written whatever was there.
    bool question(QWidget*, const QString&, const QString&, const QString&) override {
        return true;
    }
    void warning(QWidget* w, const QString&, const QString& m) override { finish(w, m, 3); }
    void information(QWidget* w, const QString&, const QString&) override { finish(w, {}, 0); }
    void error(QWidget* w, const QString&, const QString& m) override { finish(w, m, 1); }
    int status = 2;

private:
    void finish(QWidget* w, const QString& message, int code) {
        if (!message.isEmpty()) std::fprintf(stderr, "%s\n", message.toUtf8().constData());
        status = code;
        QTimer::singleShot(0, w, [w] { w->close(); });
    }
};

// Opens `file` in the archive window and reports its timings on stdout.
int archive_timings(const char* file, const char* shot, std::shared_ptr<QuitDialogs> dialogs) {
    QElapsedTimer clock;
    clock.start();
    parvello::ArchiveWindow window(QString::fromLocal8Bit(file), std::move(dialogs));
    window.show();
    auto* ticker = new QTimer(&window);
    QElapsedTimer tick;
    qint64 longest = 0;
    tick.start();
    QObject::connect(ticker, &QTimer::timeout,
                     [&] { longest = std::max(longest, tick.restart()); });
    ticker->start(10);
    bool first = true;
    QObject::connect(&window.model(), &QAbstractItemModel::rowsInserted, [&] {
        if (!first) return;
        first = false;
        // Shown once the event loop has painted them.
        QTimer::singleShot(0, &window, [&] {
            window.repaint();
            std::printf("first rows shown: %lld ms\n", static_cast<long long>(clock.elapsed()));
        });
    });
    QObject::connect(&window, &parvello::ArchiveWindow::indexing_finished, [&] {
        std::printf("indexed %llu entries: %lld ms\n",
                    static_cast<unsigned long long>(window.model().entries().size()),
                    static_cast<long long>(clock.elapsed()));
        // Scroll to the end and back, as a person would.
        window._list_view->scrollToBottom();
        window.repaint();
        window._list_view->scrollToTop();
        window.repaint();
        if (shot != nullptr && !window.grab().save(QString::fromLocal8Bit(shot))) std::_Exit(1);
        std::printf("longest event-loop stall: %lld ms\n", static_cast<long long>(longest));
        // The UI thread's own work, start-up included: on a busy machine a
        // stall may be time spent waiting for a core rather than working.
        timespec cpu{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        std::printf("UI thread CPU time: %lld ms\n",
                    static_cast<long long>(cpu.tv_sec) * 1000 + cpu.tv_nsec / 1000000);
        std::fflush(nullptr);
        std::_Exit(window.outcome().complete() ? 0 : 1);
    });
    return parvello::run_until_closed();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: app_harness screenshot OUT.png | header-icon - | convert SRC DEST "
                     "[MS|packing] | archive FILE [OUT.png]\n");
        return 2;
    }
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    parvello::fix_base_dir(QCoreApplication::applicationDirPath());
    parvello::apply_light_theme(app);
    auto dialogs = std::make_shared<QuitDialogs>();
    if (QString::fromLocal8Bit(argv[1]) == u"archive")
        return archive_timings(argv[2], argc > 3 ? argv[3] : nullptr, dialogs);
    parvello::ConverterApp window(dialogs);
    window.show();

    const QString mode = QString::fromLocal8Bit(argv[1]);
    if (mode == u"screenshot") {
        QTimer::singleShot(100, &window, [&] {
            bool ok = window.grab().save(QString::fromLocal8Bit(argv[2]));
            std::_Exit(ok ? 0 : 1);
        });
    } else if (mode == u"size") {
        // The window's size and the room its screen leaves for windows.
        QTimer::singleShot(0, &window, [&] {
            const QRect room = window.screen()->availableGeometry();
            std::printf("%dx%d in %dx%d\n", window.width(), window.height(), room.width(),
                        room.height());
            std::fflush(nullptr);
            std::_Exit(0);
        });
    } else if (mode == u"header-icon") {
        QTimer::singleShot(0, &window, [&] {
            auto* icon = window.findChild<QLabel*>(QStringLiteral("header_icon"));
            if (icon == nullptr) std::_Exit(1);
            const QPixmap p = icon->pixmap();
            std::printf("%dx%d@%g\n", p.width(), p.height(), p.devicePixelRatio());
            std::fflush(nullptr);
            std::_Exit(0);
        });
    } else if (mode == u"convert" && argc >= 4) {
        window._source_var.set(QString::fromLocal8Bit(argv[2]));
        window._dest_var.set(QString::fromLocal8Bit(argv[3]));
        window._name_var.set(QStringLiteral("archive"));
        QTimer::singleShot(0, &window, [&] { window._start_convert(); });
        const QString when = argc >= 5 ? QString::fromLocal8Bit(argv[4]) : QString();
        if (when == u"packing") {
            QObject::connect(&window._status_var, &parvello::BoundText::changed, &window,
                             [&](const QString& status) {
                                 if (status.startsWith(u"Packing")) window.close();
                             });
        } else if (when == u"sigterm" || when == u"sighup") {
            // At the first file's report, the signal the session sends.
            const int sig = when == u"sigterm" ? SIGTERM : SIGHUP;
            QObject::connect(&window._status_var, &parvello::BoundText::changed, &window,
                             [sig](const QString& status) {
                                 if (status.startsWith(u"Packing")) ::raise(sig);
                             });
        } else if (argc >= 5) {
            QTimer::singleShot(std::atoi(argv[4]), &window, [&] { window.close(); });
        }
        // A timer that should fire every 10 ms shows how long the event loop
        // was ever kept from repainting.
        auto* ticker = new QTimer(&window);
        auto clock = std::make_shared<QElapsedTimer>();
        auto longest = std::make_shared<qint64>(0);
        clock->start();
        QObject::connect(ticker, &QTimer::timeout,
                         [clock, longest] { *longest = std::max(*longest, clock->restart()); });
        ticker->start(10);
        // The exit status tells the outcome: 0 success (or closed), 1 error.
        QObject::connect(&app, &QApplication::lastWindowClosed, [&, longest] {
            std::fprintf(stderr, "longest event-loop stall: %lld ms\n",
                         static_cast<long long>(*longest));
            std::fflush(nullptr);
            std::_Exit(dialogs->status == 2 ? 0 : dialogs->status);
        });
    } else {
        return 2;
    }
    return parvello::run_until_closed();
}
