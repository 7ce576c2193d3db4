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
//   app_harness layout ARCHIVE            opens ARCHIVE in the archive window
//                                         and the converter, and prints what
//                                         the screen lets a person see: each
//                                         window's size, the list's rows in
//                                         sight, the widgets cut off or
//                                         overlapping, the room the screen
//                                         leaves for windows
//   app_harness drag ARCHIVE              opens ARCHIVE in the archive window,
//                                         drags out every row of its top folder
//                                         and asks for the files as a drop does;
//                                         prints how long the unpacking took and
//                                         the longest stall of the event loop
//   app_harness extract ARCHIVE DEST      through the archive window's widgets:
//                                         sets DEST (an empty folder), presses
//                                         Extract; exits with 0 once the window
//                                         says Done and every file is in DEST
//   app_harness extract-over ARCHIVE DEST ANSWER  the same into a DEST that
//                                         holds files differing from their
//                                         records: the window must ask, and
//                                         ANSWER (Replace, Skip, Keep both) is
//                                         pressed
//   app_harness cancel SRC DEST           through the converter's widgets: fills
//                                         the form, presses Convert, and Cancel
//                                         at the first file's report; exits with
//                                         0 once the window is ready again and
//                                         DEST holds nothing
// The last two find the widgets by object name, as a person finds them by
// sight, and print what went wrong on stderr.
// It starts like the program (theme, window, event loop, exit when closed).
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QTimer>
#include <QUrl>

#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <vector>

#include "archive_window.hpp"
#include "converter_app.hpp"
#include "dialogs.hpp"
#include "theme.hpp"
#include "translations.hpp"

namespace {

// The widget of `window` named `name`; a missing one ends the run.
template <typename Widget>
Widget* widget(QWidget& window, const char* name) {
    auto* found = window.findChild<Widget*>(QString::fromLatin1(name));
    if (found == nullptr) {
        std::fprintf(stderr, "the window has no widget %s\n", name);
        std::_Exit(1);
    }
    return found;
}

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
        widget<QTableView>(window, "entry_list")->scrollToBottom();
        window.repaint();
        widget<QTableView>(window, "entry_list")->scrollToTop();
        window.repaint();
        if (shot != nullptr && !window.grab().save(QString::fromLocal8Bit(shot))) std::_Exit(1);
        // A name typed into the filter, until the list shows every match
        // (the pause after the keystroke included).
        QElapsedTimer typed;
        typed.start();
        widget<QLineEdit>(window, "filter_entry")->setText(QStringLiteral("FILE-00099"));
        while (!window.model().filtering() || !window.model().scanned())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        window.repaint();
        std::printf("filter typed to %d matches shown: %lld ms\n", window.model().rowCount(),
                    static_cast<long long>(typed.elapsed()));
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

// The widgets of `window` whose text does not fit them (buttons), or which
// cover one another (the labels above the list and the list itself).
QStringList cut_off(QWidget& window) {
    QStringList found;
    for (QPushButton* b : window.findChildren<QPushButton*>()) {
        if (!b->isVisibleTo(&window) || b->text().isEmpty()) continue;
        QStyleOptionButton option;
        option.initFrom(b);
        option.text = b->text();
        const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &option, b);
        const QFontMetrics metrics(b->font());
        if (metrics.horizontalAdvance(parvello::plain_text(b->text())) > room.width() ||
            metrics.height() > room.height())
            found.push_back(b->objectName());
    }
    std::vector<QWidget*> stacked;
    for (const char* name : {"archive_name", "summary_lbl", "path_lbl", "entry_list"}) {
        auto* w = window.findChild<QWidget*>(QLatin1StringView(name));
        if (w != nullptr && w->isVisibleTo(&window)) stacked.push_back(w);
    }
    for (std::size_t i = 0; i < stacked.size(); ++i)
        for (std::size_t j = i + 1; j < stacked.size(); ++j) {
            const QRect a(stacked[i]->mapTo(&window, QPoint()), stacked[i]->size());
            const QRect b(stacked[j]->mapTo(&window, QPoint()), stacked[j]->size());
            if (a.intersects(b))
                found.push_back(stacked[i]->objectName() + u'/' + stacked[j]->objectName());
        }
    return found;
}

int layout_figures(const QString& file) {
    parvello::ArchiveWindow archive(file, std::make_shared<QuitDialogs>());
    archive.show();
    QEventLoop read;
    QObject::connect(&archive, &parvello::ArchiveWindow::indexing_finished, &read,
                     &QEventLoop::quit);
    if (archive.indexing()) read.exec();
    QCoreApplication::processEvents();
    auto* body = widget<QScrollArea>(archive, "body");
    auto* list = widget<QTableView>(archive, "entry_list");
    const QRect shown =
        QRect(list->viewport()->mapTo(body->viewport(), QPoint()), list->viewport()->size())
            .intersected(body->viewport()->rect());
    const int rows = shown.height() / list->verticalHeader()->defaultSectionSize();
    const QStringList cut = cut_off(archive);
    parvello::ConverterApp converter(std::make_shared<QuitDialogs>());
    converter.show();
    QCoreApplication::processEvents();
    const QStringList converter_cut = cut_off(converter);
    const QRect room = archive.screen()->availableGeometry();
    std::printf("archive %dx%d rows %d cut %d %s\nconverter %dx%d cut %d %s\nroom %dx%d\n",
                archive.width(), archive.height(), rows, static_cast<int>(cut.size()),
                qPrintable(cut.join(u',')), converter.width(), converter.height(),
                static_cast<int>(converter_cut.size()), qPrintable(converter_cut.join(u',')),
                room.width(), room.height());
    std::fflush(nullptr);
    std::_Exit(0);
}

int drag_figures(const QString& file) {
    parvello::ArchiveWindow window(file, std::make_shared<QuitDialogs>());
    window.show();
    QEventLoop read;
    QObject::connect(&window, &parvello::ArchiveWindow::indexing_finished, &read,
                     &QEventLoop::quit);
    if (window.indexing()) read.exec();
    QModelIndexList rows;
    for (int r = 0; r < window.model().rowCount(); ++r) rows.push_back(window.model().index(r, 0));
    std::unique_ptr<QMimeData> drag(window.model().mimeData(rows));
    if (!drag) return 1;
    // A timer that should fire every 10 ms shows how long the event loop was
    // ever kept from running while the drop waited.
    auto* ticker = new QTimer(&window);
    QElapsedTimer tick, clock;
    qint64 longest = 0;
    QObject::connect(ticker, &QTimer::timeout,
                     [&] { longest = std::max(longest, tick.restart()); });
    ticker->start(10);
    tick.start();
    clock.start();
    const QList<QUrl> urls = drag->urls();
    const qint64 took = clock.elapsed();
    longest = std::max(longest, tick.elapsed());
    std::printf("dragged %d rows: %lld ms, longest event-loop stall: %lld ms\n",
                static_cast<int>(urls.size()), static_cast<long long>(took),
                static_cast<long long>(longest));
    std::fflush(nullptr);
    // Closing removes the files handed over with the window's own folder.
    window.close();
    return urls.isEmpty() ? 1 : 0;
}

// Answers the boxes of a run driven through the widgets. Every box is kept as
// "title: message"; a question is answered by `answer`, which a mode sets
// when it expects one (which file to replace, say); any other question or a
// file chooser is a fault of the run.
class ScriptedDialogs : public parvello::Dialogs {
public:
    QString choose_folder(QWidget*, const QString& title, const QString&) override {
        unexpected.append(QStringLiteral("a folder chooser: ") + title);
        return {};
    }
    QString choose_file(QWidget*, const QString& title, const QString&, const QString&) override {
        unexpected.append(QStringLiteral("a file chooser: ") + title);
        return {};
    }
    void warning(QWidget*, const QString& title, const QString& m) override { keep(title, m); }
    void information(QWidget*, const QString& title, const QString& m) override { keep(title, m); }
    void error(QWidget*, const QString& title, const QString& m) override { keep(title, m); }
    bool question(QWidget*, const QString& title, const QString& message,
                  const QString& accept) override {
        keep(title, message);
        if (answer) return answer(title, message, accept);
        unexpected.append(QStringLiteral("the question ") + title + QStringLiteral(": ") + message);
        return false;
    }

    int choose(QWidget*, const QString& title, const QString& message,
               const QStringList& choices) override {
        keep(title, message);
        if (!choice.isEmpty()) return static_cast<int>(choices.indexOf(choice));
        unexpected.append(QStringLiteral("the choice ") + title + QStringLiteral(": ") + message);
        return -1;
    }

    std::function<bool(const QString& title, const QString& message, const QString& accept)> answer;
    // The button pressed when a choice is asked for; none is expected without.
    QString choice;
    QStringList boxes;
    QStringList unexpected;

private:
    void keep(const QString& title, const QString& message) {
        boxes.append(title + QStringLiteral(": ") + message);
    }
};

// Ends the run: 0 when nothing is in `problems`, else 1 with each on stderr.
[[noreturn]] void finish(const QStringList& problems) {
    for (const QString& p : problems) std::fprintf(stderr, "%s\n", p.toUtf8().constData());
    std::fflush(nullptr);
    std::_Exit(problems.isEmpty() ? 0 : 1);
}

// What is in `folder`, hidden names included.
QStringList folder_entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// Opens `archive` in the archive window and extracts it into `dest` through
// the window's widgets. With `answer`, `dest` holds files that differ from
// their records: the window must ask about them, and is answered so.
int extract_through_widgets(const QString& archive, const QString& dest,
                            const QString& answer = {}) {
    auto dialogs = std::make_shared<ScriptedDialogs>();
    dialogs->choice = answer;
    parvello::ArchiveWindow window(archive, dialogs);
    window.show();
    if (answer.isEmpty() && !folder_entries(dest).isEmpty())
        finish({dest + QStringLiteral(" is not empty")});
    QObject::connect(&window, &parvello::ArchiveWindow::indexing_finished, &window, [&] {
        if (!window.outcome().complete())
            finish({QStringLiteral("the archive's table is not whole: ") +
                    QString::fromStdString(window.outcome().error)});
        widget<QLineEdit>(window, "dest_entry")->setText(dest);
        auto* extract = widget<QAbstractButton>(window, "extract_btn");
        if (!extract->isEnabled()) finish({QStringLiteral("Extract is disabled")});
        extract->click();
    });
    QObject::connect(&window, &parvello::ArchiveWindow::extraction_finished, &window, [&] {
        QStringList problems = dialogs->unexpected;
        const QString status = window.status().get();
        if (!status.startsWith(QStringLiteral("Done")))
            problems.append(QStringLiteral("the window says \"") + status + QStringLiteral("\""));
        if (!answer.isEmpty() && !dialogs->boxes.filter(QStringLiteral("Files exist: "))
                                      .join(QString())
                                      .contains(QStringLiteral(" already exist in ")))
            problems.append(QStringLiteral("no question about the files that exist; boxes: ") +
                            dialogs->boxes.join(QStringLiteral(" | ")));
        if (!dialogs->boxes.contains(QStringLiteral("Success: Archive extracted:\n") + dest))
            problems.append(QStringLiteral("no box says the archive was extracted; boxes: ") +
                            dialogs->boxes.join(QStringLiteral(" | ")));
        if (!widget<QAbstractButton>(window, "extract_btn")->isEnabled())
            problems.append(QStringLiteral("Extract is still disabled"));
        const varn::ArchiveIndex& entries = window.model().entries();
        if (entries.empty()) problems.append(QStringLiteral("the window lists no files"));
        const QDir into(dest);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::string_view name = entries.name(i);
            const QFileInfo file(
                into.filePath(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))));
            if (!file.isFile() || static_cast<std::uint64_t>(file.size()) != entries.data_size(i))
                problems.append(QStringLiteral("not extracted whole: ") + file.filePath());
        }
        finish(problems);
    });
    return parvello::run_until_closed();
}

// Converts `src` into `dest` through the converter's widgets and presses
// Cancel at the first file's report.
int cancel_through_widgets(const QString& src, const QString& dest) {
    auto dialogs = std::make_shared<ScriptedDialogs>();
    parvello::ConverterApp window(dialogs);
    window.show();
    if (!folder_entries(dest).isEmpty()) finish({dest + QStringLiteral(" is not empty")});
    widget<QLineEdit>(window, "source_entry")->setText(src);
    widget<QLineEdit>(window, "dest_entry")->setText(dest);
    widget<QLineEdit>(window, "name_entry")->setText(QStringLiteral("cancelled"));
    auto* convert = widget<QAbstractButton>(window, "convert_btn");
    auto* cancel = widget<QAbstractButton>(window, "cancel_btn");
    bool pressed = false;
    QObject::connect(&window.status(), &parvello::BoundText::changed, &window,
                     [&](const QString& status) {
                         if (pressed || !status.startsWith(QStringLiteral("Packing"))) return;
                         if (!cancel->isVisible() || !cancel->isEnabled())
                             finish({QStringLiteral("no Cancel to press while packing")});
                         pressed = true;
                         cancel->click();
                     });
    // Ready again: Convert back, Cancel gone.
    auto* poll = new QTimer(&window);
    QObject::connect(poll, &QTimer::timeout, &window, [&] {
        if (!convert->isEnabled() || cancel->isVisible()) return;
        const QString status = window.status().get();
        if (!pressed)
            finish({QStringLiteral("the conversion ended before a file was reported: ") + status});
        QStringList problems = dialogs->unexpected;
        if (status != u"Cancelled")
            problems.append(QStringLiteral("the window says \"") + status + QStringLiteral("\""));
        if (!dialogs->boxes.isEmpty())
            problems.append(QStringLiteral("a cancel shows no box, yet: ") +
                            dialogs->boxes.join(QStringLiteral(" | ")));
        const QStringList left = folder_entries(dest);
        if (!left.isEmpty())
            problems.append(QStringLiteral("left in the output folder: ") +
                            left.join(QStringLiteral(", ")));
        finish(problems);
    });
    QTimer::singleShot(0, &window, [&, poll] {
        convert->click();
        poll->start(20);
    });
    return parvello::run_until_closed();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: app_harness screenshot OUT.png | header-icon - | convert SRC DEST "
                     "[MS|packing] | archive FILE [OUT.png] | extract ARCHIVE DEST | extract-over "
                     "ARCHIVE DEST ANSWER | cancel SRC DEST\n");
        return 2;
    }
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    parvello::fix_base_dir(QCoreApplication::applicationDirPath());
    // The scripts read English texts; PARVELLO_LANGUAGE (a locale name)
    // shows another language, as for the screenshots.
    const QByteArray language = qgetenv("PARVELLO_LANGUAGE");
    parvello::install_translations(language.isEmpty()
                                       ? QLocale(QLocale::English, QLocale::UnitedStates)
                                       : QLocale(QString::fromLatin1(language)));
    parvello::apply_light_theme(app);
    const QString first = QString::fromLocal8Bit(argv[1]);
    if (first == u"extract" && argc >= 4)
        return extract_through_widgets(QString::fromLocal8Bit(argv[2]),
                                       QString::fromLocal8Bit(argv[3]));
    if (first == u"extract-over" && argc >= 5)
        return extract_through_widgets(QString::fromLocal8Bit(argv[2]),
                                       QString::fromLocal8Bit(argv[3]),
                                       QString::fromLocal8Bit(argv[4]));
    if (first == u"cancel" && argc >= 4)
        return cancel_through_widgets(QString::fromLocal8Bit(argv[2]),
                                      QString::fromLocal8Bit(argv[3]));
    auto dialogs = std::make_shared<QuitDialogs>();
    if (first == u"drag") return drag_figures(QString::fromLocal8Bit(argv[2]));
    if (first == u"layout") return layout_figures(QString::fromLocal8Bit(argv[2]));
    if (first == u"archive") return archive_timings(argv[2], argc > 3 ? argv[3] : nullptr, dialogs);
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
        widget<QLineEdit>(window, "source_entry")->setText(QString::fromLocal8Bit(argv[2]));
        widget<QLineEdit>(window, "dest_entry")->setText(QString::fromLocal8Bit(argv[3]));
        widget<QLineEdit>(window, "name_entry")->setText(QStringLiteral("archive"));
        QTimer::singleShot(0, &window, [&] { window.controller()._start_convert(); });
        const QString when = argc >= 5 ? QString::fromLocal8Bit(argv[4]) : QString();
        if (when == u"packing") {
            QObject::connect(&window.status(), &parvello::BoundText::changed, &window,
                             [&](const QString& status) {
                                 if (status.startsWith(u"Packing")) window.close();
                             });
        } else if (when == u"sigterm" || when == u"sighup") {
            // At the first file's report, the signal the session sends.
#ifdef SIGHUP
            const int sig = when == u"sigterm" ? SIGTERM : SIGHUP;
#else
            if (when == u"sighup") return 2;  // Windows has no SIGHUP
            const int sig = SIGTERM;
#endif
            QObject::connect(&window.status(), &parvello::BoundText::changed, &window,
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
