// Drives the real window without a person, for what tests and benchmarks
// need from a whole process:
//   app_harness screenshot OUT.png        renders the idle window
//   app_harness header-icon -             prints the header image's size in
//                                         pixels and its pixel ratio
//   app_harness convert SRC DEST [WHEN]   converts SRC into DEST/archive.varn;
//                                         WHEN closes the window: a number of
//                                         ms in, or "packing" at the first
//                                         file's report; prints the longest
//                                         stall of the event loop while it
//                                         converted
// It starts like the program (theme, window, event loop, exit when closed).
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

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

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: app_harness screenshot OUT.png | convert SRC DEST [MS|packing]\n");
        return 2;
    }
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    parvello::fix_base_dir(QCoreApplication::applicationDirPath());
    parvello::apply_light_theme(app);
    auto dialogs = std::make_shared<QuitDialogs>();
    parvello::ConverterApp window(dialogs);
    window.show();

    const QString mode = QString::fromLocal8Bit(argv[1]);
    if (mode == u"screenshot") {
        QTimer::singleShot(100, &window, [&] {
            bool ok = window.grab().save(QString::fromLocal8Bit(argv[2]));
            std::_Exit(ok ? 0 : 1);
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
        if (argc >= 5 && QString::fromLocal8Bit(argv[4]) == u"packing") {
            QObject::connect(&window._status_var, &parvello::BoundText::changed, &window,
                             [&](const QString& status) {
                                 if (status.startsWith(u"Packing")) window.close();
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
