#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "app_support.hpp"
#include "converter_app.hpp"
#include "paths.hpp"
#include "support/temp_dir.hpp"
#include "system/os.hpp"
#include "theme.hpp"
#include "worker_link.hpp"

namespace parvello::test {
namespace {

namespace fs = std::filesystem;

// --- the controller on the real engine ---------------------------------------

class Controller : public ::testing::Test {
protected:
    std::shared_ptr<FakeDialogs> dialogs = std::make_shared<FakeDialogs>();
    ConverterApp app{dialogs};
    QTemporaryDir tmp;
    std::vector<double> bar;
    std::vector<QString> statuses;

    void SetUp() override {
        QObject::connect(&app.progress(), &BoundReal::changed,
                         [this](double v) { bar.push_back(v); });
        QObject::connect(&app.status(), &BoundText::changed,
                         [this](const QString& s) { statuses.push_back(s); });
    }
    void TearDown() override {
        EXPECT_TRUE(wait_until([&] { return idle(); }));
    }
    fs::path dir(const char* rel = "") const { return fs::path(tmp.path().toStdString()) / rel; }
    bool idle() const {
        return !app.controller().running() && child<QPushButton>(app, "convert_btn")->isEnabled();
    }
    QColor status_colour() const {
        return child<QLabel>(app, "status_lbl")->palette().color(QPalette::WindowText);
    }
    // The statuses but the scan counts: a count may be replaced by the first
    // file's report before the window shows it (statuses are drawn at most
    // once a frame), and how many a walk makes depends on how long it takes.
    std::vector<QString> settled_statuses() const {
        std::vector<QString> out;
        for (const QString& s : statuses)
            if (!s.startsWith(u"Scanning")) out.push_back(s);
        return out;
    }
    void convert_and_wait() {
        child<QPushButton>(app, "convert_btn")->click();
        ASSERT_TRUE(wait_until([&] { return idle(); }));
        QCoreApplication::processEvents();
    }
};

TEST_F(Controller, EmptyFormWarnsMissingSourceAndNamesTheArchive) {
    child<QPushButton>(app, "convert_btn")->click();
    EXPECT_EQ(text_of(app, "name_entry"), "archive");
    EXPECT_EQ(dialogs->boxes,
              (std::vector<FakeDialogs::Box>{
                  {"warning", "Missing source", "Please select a source file or folder."}}));
    EXPECT_FALSE(app.controller().running());
}

TEST_F(Controller, MissingDestinationWarnsAfterWritingTheNameBack) {
    set_text(app, "source_entry", "/some/photos");
    set_text(app, "dest_entry", " \u00a0 ");
    set_text(app, "name_entry", "photos.varn ");
    child<QPushButton>(app, "convert_btn")->click();
    EXPECT_EQ(text_of(app, "name_entry"), "photos");
    EXPECT_EQ(dialogs->boxes,
              (std::vector<FakeDialogs::Box>{
                  {"warning", "Missing destination", "Please select a destination folder."}}));
}

TEST_F(Controller, BrowseFillsAnEmptyNameOnly) {
    dialogs->answers = {"/data/photos", "/data/other.2024", "/data/third"};
    child<QPushButton>(app, "source_browse")->click();
    EXPECT_EQ(text_of(app, "source_entry"), "/data/photos");
    EXPECT_EQ(text_of(app, "name_entry"), "photos");
    child<QPushButton>(app, "source_browse")
        ->click();  // a second browse keeps the name the first filled in
    EXPECT_EQ(text_of(app, "name_entry"), "photos");
    set_text(app, "name_entry", "   ");
    child<QPushButton>(app, "source_browse")->click();
    EXPECT_EQ(text_of(app, "source_entry"), "/data/third");
    EXPECT_EQ(text_of(app, "name_entry"), "   ");
    child<QPushButton>(app, "source_browse")->click();  // cancelled: nothing changes
    EXPECT_EQ(text_of(app, "source_entry"), "/data/third");
    EXPECT_EQ(dialogs->asked.front(), "Select source folder");
}

TEST_F(Controller, BrowseChoosesByTypeAndMatchesEveryFile) {
    choose_kind(app, "file");
    dialogs->answers = {"/data/report.pdf", "/out"};
    child<QPushButton>(app, "source_browse")->click();
    child<QPushButton>(app, "dest_browse")->click();
    EXPECT_EQ(dialogs->asked, (std::vector<QString>{"Select source file | All files (*)",
                                                    "Select destination folder"}));
    EXPECT_EQ(text_of(app, "name_entry"), "report");
    EXPECT_EQ(text_of(app, "dest_entry"), "/out");
}

// A source that is not there fails at once: no question about the archive
// it would have replaced comes first.
TEST_F(Controller, MissingSourceEndsInTheErrorStatusAndBox) {
    const QString missing = QString::fromStdString(dir("nope").string());
    varn::test::write_file(dir("out") / "nope.varn", "precious");
    set_text(app, "source_entry", missing);
    set_text(app, "dest_entry", QString::fromStdString(dir("out").string()));
    convert_and_wait();
    EXPECT_EQ(app.status().get(), "Error: Source not found: " + missing);
    EXPECT_EQ(status_colour(), QColor(CLR_ERROR));
    EXPECT_EQ(dialogs->boxes,
              (std::vector<FakeDialogs::Box>{{"error", "Error", "Source not found: " + missing}}));
    EXPECT_EQ(plain_text(child<QPushButton>(app, "convert_btn")->text()), "  Convert to VARN");
}

TEST_F(Controller, FourFilesMoveTheBarInQuarters) {
    for (const char* f : {"a.txt", "b.txt", "c/d.txt", "e.txt"})
        varn::test::write_file(dir("src") / f, f);
    set_text(app, "source_entry", QString::fromStdString(dir("src").string()));
    set_text(app, "dest_entry", QString::fromStdString(dir("out").string()));
    card_of(app)->show_fraction(0.3);  // a leftover from an earlier run
    bar.clear();

    child<QPushButton>(app, "convert_btn")->click();
    EXPECT_FALSE(child<QPushButton>(app, "convert_btn")->isEnabled());
    EXPECT_EQ(plain_text(child<QPushButton>(app, "convert_btn")->text()), "  Converting \u2026");
    EXPECT_TRUE(app.controller().running());
    child<QPushButton>(app, "convert_btn")->click();  // ignored while running
    app.controller()._start_convert();                // even when the handler runs anyway
    ASSERT_TRUE(wait_until([&] { return idle(); }));
    QCoreApplication::processEvents();

    const QString out = QString::fromStdString((dir("out") / "src.varn").string());
    EXPECT_EQ(bar, (std::vector<double>{0.0, 0.25, 0.5, 0.75, 1.0}));
    EXPECT_EQ(settled_statuses(),
              (std::vector<QString>{"Starting \u2026", "Packing  a.txt", "Packing  b.txt",
                                    "Packing  c/d.txt", "Packing  e.txt", "Packing  Complete",
                                    "Done  \u2192  " + out}));
    EXPECT_EQ(status_colour(), QColor(CLR_SUCCESS));
    EXPECT_EQ(
        dialogs->boxes,
        (std::vector<FakeDialogs::Box>{{"information", "Success", "Archive created:\n" + out}}));
    EXPECT_TRUE(fs::exists(out.toStdString()));
    EXPECT_EQ(text_of(app, "name_entry"), "src");

    // A second conversion right after the first starts again from 0.
    bar.clear();
    statuses.clear();
    set_text(app, "name_entry", "sub/again");
    convert_and_wait();
    EXPECT_EQ(bar.front(), 0.0);
    EXPECT_EQ(statuses.front(), "Starting \u2026");
    EXPECT_TRUE(fs::exists(dir("out") / "sub" / "again.varn"));
    EXPECT_EQ(text_of(app, "name_entry"), "sub/again");
}

TEST_F(Controller, ALargeFileMovesTheBarWhileItIsWritten) {
    fs::create_directories(dir("src"));
    std::ofstream(dir("src") / "big.bin").close();
    fs::resize_file(dir("src") / "big.bin",
                    std::uintmax_t{256} << 20);  // sparse: costs no disk until read
    set_text(app, "source_entry", QString::fromStdString(dir("src").string()));
    set_text(app, "dest_entry", QString::fromStdString(dir("out").string()));
    card_of(app)->show_fraction(0.3);  // a leftover from an earlier run
    bar.clear();
    convert_and_wait();

    const QString out = QString::fromStdString((dir("out") / "src.varn").string());
    ASSERT_EQ(app.status().get(), "Done  \u2192  " + out);
    EXPECT_EQ(bar.front(), 0.0);
    EXPECT_EQ(bar.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(bar.begin(), bar.end()));
    EXPECT_TRUE(std::any_of(bar.begin(), bar.end(), [](double v) { return v > 0.0 && v < 1.0; }))
        << "the bar jumped from 0 to 1";
    EXPECT_EQ(settled_statuses(),
              (std::vector<QString>{"Starting \u2026", "Packing  big.bin", "Packing  Complete",
                                    "Done  \u2192  " + out}));
}

TEST_F(Controller, EnterInAnEntryPressesConvert) {
    child<QLineEdit>(app, "name_entry")->setFocus();
    emit child<QLineEdit>(app, "name_entry")->returnPressed();
    EXPECT_EQ(dialogs->boxes.size(), 1u);
    EXPECT_EQ(dialogs->boxes.front().title, "Missing source");
}

// --- asking before a file is replaced --------------------------------------------

TEST_F(Controller, AnExistingArchiveIsReplacedOnlyWhenTheUserSaysSo) {
    varn::test::write_file(dir("src") / "a.txt", "new");
    set_text(app, "source_entry", QString::fromStdString(dir("src").string()));
    set_text(app, "dest_entry", QString::fromStdString(dir("out").string()));
    const QString out = QString::fromStdString((dir("out") / "notes.varn").string());
    const QString asked = out + " already exists. Replace it? [Replace|Cancel]";
    struct Case {
        bool replace;
        bool written;
    };
    for (const Case& c : {Case{false, false}, Case{true, true}}) {
        SCOPED_TRACE(c.replace);
        varn::test::write_file(dir("out") / "notes.varn", "precious");
        dialogs->replace = c.replace;
        dialogs->boxes.clear();
        card_of(app)->show_status("Done  \u2192  an earlier one", Tone::plain);
        card_of(app)->show_fraction(0.5);
        set_text(app, "name_entry", " notes.varn");
        child<QPushButton>(app, "convert_btn")->click();
        EXPECT_EQ(text_of(app, "name_entry"), "notes");  // written back first, as always
        ASSERT_TRUE(wait_until([&] { return idle(); }));
        QCoreApplication::processEvents();
        ASSERT_FALSE(dialogs->boxes.empty());
        EXPECT_EQ(dialogs->boxes.front(), (FakeDialogs::Box{"question", "File exists", asked}));
        if (c.written) {
            EXPECT_EQ(app.status().get(), "Done  \u2192  " + out);
            EXPECT_NE(varn::test::read_file(dir("out") / "notes.varn"), "precious");
        } else {
            // Nothing started: the window is ready again, its bar as it was.
            EXPECT_EQ(dialogs->boxes.size(), 1u);
            EXPECT_EQ(app.status().get(), "Ready");
            EXPECT_EQ(status_colour(), QColor(CLR_SUB));
            EXPECT_EQ(app.progress().get(), 0.5);
            EXPECT_EQ(varn::test::read_file(dir("out") / "notes.varn"), "precious");
        }
    }
}

TEST_F(Controller, AFolderInTheWayIsNotOfferedForReplacing) {
    varn::test::write_file(dir("src") / "a.txt", "a");
    fs::create_directories(dir("out") / "notes.varn" / "inside");
    set_text(app, "source_entry", QString::fromStdString(dir("src").string()));
    set_text(app, "dest_entry", QString::fromStdString(dir("out").string()));
    set_text(app, "name_entry", "notes");
    dialogs->replace = true;
    app.show();
    QApplication::setActiveWindow(&app);
    child<QPushButton>(app, "convert_btn")->click();
    const QString out = QString::fromStdString((dir("out") / "notes.varn").string());
    EXPECT_EQ(
        dialogs->boxes,
        (std::vector<FakeDialogs::Box>{
            {"warning", "Folder exists", out + " is a folder. Choose another archive name."}}));
    EXPECT_FALSE(app.controller().running());
    EXPECT_TRUE(fs::exists(dir("out") / "notes.varn" / "inside"));
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(app, "name_entry"));
}

// --- focus after a warning ---------------------------------------------------------

TEST_F(Controller, EachWarningPutsTheKeyboardInTheFieldItNames) {
    fs::create_directories(dir("out") / "x.varn");
    struct Case {
        const char* source;
        const char* dest;
        const char* warning;
        const char* field;
    };
    const std::vector<Case> cases = {
        {"", "", "Missing source", "source_entry"},
        {"", "/out", "Missing source", "source_entry"},
        {"/src", "", "Missing destination", "dest_entry"},
        {"/src", "out", "Folder exists", "name_entry"},
    };
    app.show();
    QApplication::setActiveWindow(&app);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        dialogs->boxes.clear();
        set_text(app, "source_entry", c.source);
        set_text(app, "dest_entry",
                 *c.dest == 'o' ? QString::fromStdString(dir("out").string()) : c.dest);
        set_text(app, "name_entry", "x");
        child<QPushButton>(app, "source_browse")->setFocus();
        child<QPushButton>(app, "convert_btn")->click();
        ASSERT_EQ(dialogs->boxes.size(), 1u);
        EXPECT_EQ(dialogs->boxes.front().title, c.warning);
        EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(app, c.field));
    }
}

// --- the choosers' start folder -------------------------------------------------------

TEST_F(Controller, ChoosersOpenAtTheFolderInTheirFieldElseAtHome) {
    varn::test::write_file(dir("data") / "report.pdf", "r");
    const QString data = QString::fromStdString(dir("data").string());
    const QString home = QDir::homePath();
    struct Case {
        QString field;
        QString start;
    };
    const std::vector<Case> cases = {
        {"", home},
        {"  ", home},
        {data, data},
        {data + "/", data},
        {data + "/report.pdf", data},         // a file: its folder
        {data + "/gone/deeper/x.txt", data},  // the nearest folder that exists
        {"no-such-relative/path", home},      // not the working folder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.toStdString());
        dialogs->starts.clear();
        set_text(app, "source_entry", c.field);
        set_text(app, "dest_entry", c.field);
        choose_kind(app, "folder");
        child<QPushButton>(app, "source_browse")->click();
        choose_kind(app, "file");
        child<QPushButton>(app, "source_browse")->click();
        child<QPushButton>(app, "dest_browse")->click();
        EXPECT_EQ(dialogs->starts, (std::vector<QString>{c.start, c.start, c.start}));
    }
}

// --- after success ----------------------------------------------------------------------

TEST_F(Controller, SuccessOffersToShowTheArchiveInItsFolder) {
    varn::test::write_file(dir("src") / "a.txt", "a");
    set_text(app, "source_entry", QString::fromStdString(dir("src").string()));
    set_text(app, "dest_entry", QString::fromStdString(dir("out").string()));
    dialogs->replace = true;
    const QString out = QString::fromStdString((dir("out") / "src.varn").string());
    for (bool show : {false, true}) {
        SCOPED_TRACE(show);
        dialogs->show_folder = show;
        dialogs->shown_in_folder.clear();
        convert_and_wait();
        EXPECT_EQ(dialogs->boxes.back(),
                  (FakeDialogs::Box{"information", "Success", "Archive created:\n" + out}));
        EXPECT_EQ(dialogs->last_action, "Show in folder");
        EXPECT_EQ(dialogs->shown_in_folder,
                  show ? std::vector<QString>{out} : std::vector<QString>{});
    }
}

// --- names shown safely ------------------------------------------------------------------

TEST_F(Controller, NamesAreShownEscapedInTheStatusAndTheBoxes) {
    // A terminal's escape sequence and a right-to-left override.
    const std::string hostile =
        "a\x1b]0;x\x07\xe2\x80\xae"
        "txt.exe";
    const QString shown = "a\\x1b]0;x\\x07\\u{202E}txt.exe";
    varn::test::write_file(dir("src") / hostile, "x");
    set_text(app, "source_entry", QString::fromStdString(dir("src").string()));
    set_text(app, "dest_entry", QString::fromStdString(dir("out").string()));
    convert_and_wait();
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), "Packing  " + shown), statuses.end());

    // An error naming the source, and the path of a success.
    const QString missing = QString::fromStdString((dir("") / hostile).string());
    const QString missing_shown = QString::fromStdString(dir("").string()) + shown;
    set_text(app, "source_entry", missing);
    set_text(app, "name_entry", "ok");
    dialogs->boxes.clear();
    convert_and_wait();
    EXPECT_EQ(app.status().get(), "Error: Source not found: " + missing_shown);
    EXPECT_EQ(
        dialogs->boxes,
        (std::vector<FakeDialogs::Box>{{"error", "Error", "Source not found: " + missing_shown}}));

    set_text(app, "source_entry", QString::fromStdString(dir("src").string()));
    set_text(app, "name_entry", QString::fromStdString(hostile));
    dialogs->boxes.clear();
    convert_and_wait();
    const QString out_shown = QString::fromStdString(dir("out").string()) + "/" + shown + ".varn";
    EXPECT_EQ(app.status().get(), "Done  \u2192  " + out_shown);
    EXPECT_EQ(dialogs->boxes.back().message, "Archive created:\n" + out_shown);
}

// --- cancel ----------------------------------------------------------------------

// Holds every read of the engine until opened, so that a conversion is
// surely under way, and far from its end, when it is cancelled.
class ReadGate {
public:
    ReadGate() {
        varn::os::set_fault_injector([this](varn::os::Call c) {
            if (c == varn::os::Call::read) {
                std::unique_lock lock(mutex_);
                held_ = true;
                opened_.wait(lock, [this] { return open_; });
            }
            return varn::os::Fault{};
        });
    }
    ~ReadGate() {
        open();
        varn::os::set_fault_injector({});
    }
    bool held() {
        std::lock_guard lock(mutex_);
        return held_;
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool held_ = false, open_ = false;
};

TEST_F(Controller, CancelEndsQuietlyAndTheNextConversionSucceeds) {
    for (int i = 10; i < 40; ++i)
        varn::test::write_file(dir("src") / ("f" + std::to_string(i) + ".bin"),
                               std::string(std::size_t{1} << 20, 'x'));
    varn::test::write_file(dir("out") / "src.varn", "the old archive");
    set_text(app, "source_entry", QString::fromStdString(dir("src").string()));
    set_text(app, "dest_entry", QString::fromStdString(dir("out").string()));
    app.show();
    QApplication::setActiveWindow(&app);
    auto* cancel = child<QPushButton>(app, "cancel_btn");
    EXPECT_TRUE(cancel->isHidden());
    dialogs->replace = true;  // the old archive may go once the new one is complete

    // Cancelled by its button, then by Esc.
    for (const char* how : {"button", "Esc"}) {
        SCOPED_TRACE(how);
        statuses.clear();
        dialogs->boxes.clear();
        {
            ReadGate gate;
            child<QPushButton>(app, "convert_btn")->click();
            EXPECT_FALSE(cancel->isHidden());
            EXPECT_TRUE(cancel->isEnabled());
            EXPECT_FALSE(child<QPushButton>(app, "convert_btn")->isEnabled());
            EXPECT_EQ(plain_text(child<QPushButton>(app, "convert_btn")->text()), "  Converting …");
            ASSERT_TRUE(wait_until([&] { return gate.held(); }));
            if (std::string(how) == "Esc")
                QTest::keyClick(&app, Qt::Key_Escape);
            else
                cancel->click();
            EXPECT_FALSE(cancel->isEnabled());
            gate.open();
            ASSERT_TRUE(wait_until([&] { return idle(); }));
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(app.status().get(), "Cancelled");
        EXPECT_EQ(status_colour(), QColor(CLR_SUB));
        EXPECT_EQ(app.progress().get(), 0.0);
        EXPECT_EQ(child<QProgressBar>(app, "pbar")->value(), 0);
        EXPECT_EQ(plain_text(child<QPushButton>(app, "convert_btn")->text()), "  Convert to VARN");
        EXPECT_TRUE(cancel->isHidden());
        ASSERT_EQ(dialogs->boxes.size(), 1u);  // no box after the question
        EXPECT_EQ(dialogs->boxes.front().kind, "question");
        EXPECT_EQ(varn::test::read_file(dir("out") / "src.varn"), "the old archive");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir("out")), fs::directory_iterator()), 1)
            << "a temporary file stayed behind";
    }

    // Esc while idle does nothing; the next conversion runs to its end.
    QTest::keyClick(&app, Qt::Key_Escape);
    dialogs->boxes.clear();
    convert_and_wait();
    const QString out = QString::fromStdString((dir("out") / "src.varn").string());
    EXPECT_EQ(app.status().get(), "Done  →  " + out);
    EXPECT_EQ(app.progress().get(), 1.0);
    ASSERT_EQ(dialogs->boxes.size(), 2u);
    EXPECT_EQ(dialogs->boxes.back().title, "Success");
    EXPECT_GT(fs::file_size(dir("out") / "src.varn"), std::uintmax_t{30} << 20);
}

// --- the scan --------------------------------------------------------------------

// While the source is walked the engine reports the files found; the window
// shows the bar busy and the count, until the first file's report. The
// conversion is held at its first read so that the reports come while it
// runs; they are handed to the window as the worker hands them.
TEST_F(Controller, TheScanShowsABusyBarAndTheCountUntilTheFirstFile) {
    for (int i = 10; i < 20; ++i)
        varn::test::write_file(dir("src") / ("f" + std::to_string(i) + ".bin"),
                               std::string(std::size_t{1} << 20, 'x'));
    set_text(app, "source_entry", QString::fromStdString(dir("src").string()));
    set_text(app, "dest_entry", QString::fromStdString(dir("out").string()));
    auto busy = [&] {
        return child<QProgressBar>(app, "pbar")->minimum() == 0 &&
               child<QProgressBar>(app, "pbar")->maximum() == 0;
    };
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel);
        dialogs->replace = true;
        {
            ReadGate gate;
            child<QPushButton>(app, "convert_btn")->click();
            ASSERT_TRUE(wait_until([&] { return gate.held(); }));
            // The first file's report, made before its read, ends the busy
            // bar; it may wait for the next frame of the reports.
            EXPECT_TRUE(wait_until([&] { return !busy(); }));
            for (std::uint64_t found : {0u, 7u, 12345u, 1234567u})
                app.controller().show_scan(found);
            EXPECT_TRUE(busy());
            EXPECT_EQ(app.status().get(), "Scanning \u2026  1,234,567 files");
            EXPECT_EQ(status_colour(), QColor(CLR_SUB));
            if (cancel) child<QPushButton>(app, "cancel_btn")->click();
            gate.open();
            ASSERT_TRUE(wait_until([&] { return idle(); }));
        }
        QCoreApplication::processEvents();
        EXPECT_FALSE(busy());
        EXPECT_EQ(child<QProgressBar>(app, "pbar")->maximum(), BoundReal::bar_steps);
        if (cancel) {
            EXPECT_EQ(app.status().get(), "Cancelled");
            EXPECT_EQ(child<QProgressBar>(app, "pbar")->value(), 0);
        } else {
            EXPECT_EQ(app.status().get().left(4), "Done");
            EXPECT_EQ(child<QProgressBar>(app, "pbar")->value(), BoundReal::bar_steps);
        }
    }
    // A report that comes after the end shows nothing.
    app.controller().show_scan(3);
    EXPECT_FALSE(busy());
    EXPECT_EQ(app.status().get().left(4), "Done");
}

// --- faults --------------------------------------------------------------------

TEST_F(Controller, FailureMidwayEndsInErrorAndTheNextConversionSucceeds) {
    for (const char* f : {"a.txt", "b.txt", "c.txt"})
        varn::test::write_file(dir("src") / f, std::string(1000, 'x'));
    set_text(app, "source_entry", QString::fromStdString(dir("src").string()));
    set_text(app, "dest_entry", QString::fromStdString(dir("out").string()));
    // The output's file system is full.
    varn::os::set_fault_injector([](varn::os::Call c) {
        return c == varn::os::Call::write ? varn::os::Fault{ENOSPC} : varn::os::Fault{};
    });
    convert_and_wait();
    varn::os::set_fault_injector({});
    const QString out = QString::fromStdString((dir("out") / "src.varn").string());
    const QString message = "Cannot write " + out + ": No space left on device";
    EXPECT_EQ(app.status().get(), "Error: " + message);
    EXPECT_EQ(status_colour(), QColor(CLR_ERROR));
    EXPECT_EQ(dialogs->boxes, (std::vector<FakeDialogs::Box>{{"error", "Error", message}}));
    // The output folder the failed conversion made is gone again.
    EXPECT_FALSE(fs::exists(dir("out")));

    convert_and_wait();
    EXPECT_EQ(app.status().get(), "Done  \u2192  " + out);
    EXPECT_TRUE(fs::exists(out.toStdString()));
}

// Runs that end leave nothing behind: no thread (a worker or an engine
// helper never joined), no descriptor (a file the engine left open) and no
// object of the window's (a link, a timer) more than after the first run.
TEST_F(Controller, ConversionsLeaveNoThreadsDescriptorsOrObjectsBehind) {
    for (int i = 0; i < 20; ++i)
        varn::test::write_file(dir("src") / ("f" + std::to_string(i) + ".txt"),
                               std::string(4096, 'x'));
    set_text(app, "source_entry", QString::fromStdString(dir("src").string()));
    set_text(app, "dest_entry", QString::fromStdString(dir("out").string()));
    dialogs->replace = true;
    const auto threads = [] { return count_in_proc("task"); };
    const auto descriptors = [] { return count_in_proc("fd"); };
    const auto objects = [&] { return app.findChildren<QObject*>().size(); };
    const auto run = [&] {
        convert_and_wait();
        EXPECT_EQ(app.status().get().left(4), "Done");
        dialogs->boxes.clear();
        statuses.clear();
        bar.clear();
    };
    run();  // the first run settles what stays
    // A worker ends just after it hands over its outcome.
    const std::size_t threads_before = threads();
    const std::size_t descriptors_before = descriptors();
    const auto objects_before = objects();
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        run();
        EXPECT_TRUE(wait_until([&] { return threads() <= threads_before; }))
            << threads() << " threads, " << threads_before << " before";
        EXPECT_EQ(descriptors(), descriptors_before);
        EXPECT_EQ(objects(), objects_before);
    }
}

// --- drag and drop -------------------------------------------------------------

class DragAndDrop : public Controller {
protected:
    bool drop(const QList<QUrl>& urls, const QString& text = {}) {
        QMimeData data;
        if (!urls.isEmpty()) data.setUrls(urls);
        if (!text.isEmpty()) data.setText(text);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(&app, &enter);
        if (!enter.isAccepted()) return false;
        QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&app, &dropped);
        return dropped.isAccepted();
    }
};

// A dropped source replaces what belonged to the last one: the archive's
// name and the Folder/Single file choice (so that a later Replace cannot
// overwrite an unrelated archive); an empty output folder becomes the
// source's own folder, one already chosen stays.
TEST_F(DragAndDrop, OneLocalPathSetsTheSourceItsNameAndItsKind) {
    fs::create_directories(dir("holiday.2024"));
    fs::create_directories(dir("data"));
    std::ofstream(dir("data") / "report.pdf") << "pdf";
    const QString folder = QString::fromStdString(dir("holiday.2024").string());
    choose_kind(app, "file");
    set_text(app, "name_entry", "previous");
    EXPECT_TRUE(drop({QUrl::fromLocalFile(folder)}));
    EXPECT_EQ(text_of(app, "source_entry"), folder);
    EXPECT_EQ(text_of(app, "name_entry"), "holiday");
    EXPECT_EQ(chosen_kind(app), "folder");
    EXPECT_EQ(text_of(app, "dest_entry"),
              QDir::toNativeSeparators(QFileInfo(folder).absolutePath()));
    set_text(app, "dest_entry", "/elsewhere");
    const QString file = QString::fromStdString((dir("data") / "report.pdf").string());
    EXPECT_TRUE(drop({QUrl::fromLocalFile(file)}));
    EXPECT_EQ(text_of(app, "source_entry"), file);
    EXPECT_EQ(text_of(app, "name_entry"), "report");
    EXPECT_EQ(chosen_kind(app), "file");
    EXPECT_EQ(text_of(app, "dest_entry"), "/elsewhere");
}

TEST_F(DragAndDrop, RemoteItemsOrTextAreRefused) {
    EXPECT_FALSE(drop({QUrl::fromLocalFile("/a"), QUrl("https://example.com/file.zip")}));
    EXPECT_FALSE(drop({QUrl("https://example.com/file.zip")}));
    EXPECT_FALSE(drop({}, "just text"));
    EXPECT_EQ(text_of(app, "source_entry"), "");
    EXPECT_EQ(text_of(app, "name_entry"), "");
}

// Several items dropped together are packed into one archive, each beneath
// its own name: the field says how many and its tooltip lists them, the
// archive is named after the folder that holds them, and the Success box
// says in one line what was left out, with the names under "Show details".
// A path typed or chosen afterwards is one source again.
TEST_F(DragAndDrop, SeveralItemsArePackedIntoOneArchiveThatSaysWhatWasLeftOut) {
    varn::test::write_file(dir("pick") / "a.txt", "a");
    varn::test::write_file(dir("pick") / "b.txt", "bb");
    varn::test::write_file(dir("pick") / "photos" / "x.jpg", "x");
    varn::test::write_file(dir("pick") / "not-taken.txt", "n");
    fs::create_directories(dir("pick") / "photos" / "old");
    const bool links = varn::test::can_make_symlinks();
    if (links) fs::create_symlink("nowhere", dir("pick") / "photos" / "gone");
    const auto local = [&](const char* name) {
        return QString::fromStdString((dir("pick") / name).string());
    };
    const QString tip = child<QLineEdit>(app, "source_entry")->toolTip();
    EXPECT_TRUE(drop({QUrl::fromLocalFile(local("a.txt")), QUrl::fromLocalFile(local("b.txt")),
                      QUrl::fromLocalFile(local("photos"))}));
    EXPECT_EQ(text_of(app, "source_entry"), "3 items");
    EXPECT_EQ(
        child<QLineEdit>(app, "source_entry")->toolTip(),
        QDir::toNativeSeparators(local("a.txt") + '\n' + local("b.txt") + '\n' + local("photos")));
    EXPECT_EQ(text_of(app, "name_entry"), "pick");
    EXPECT_EQ(text_of(app, "dest_entry"),
              QDir::toNativeSeparators(QString::fromStdString(dir("pick").string())));
    set_text(app, "dest_entry", QString::fromStdString(dir().string()));
    convert_and_wait();
    const fs::path out = dir() / "pick.varn";
    EXPECT_EQ(varn::test::read_file(out),
              varn::test::archive_bytes({{"a.txt", "a"}, {"b.txt", "bb"}, {"photos/x.jpg", "x"}}));
    ASSERT_FALSE(dialogs->boxes.empty());
    const QString created = "Archive created:\n" + QString::fromStdString(out.string());
    QStringList names = dialogs->details.split('\n');
    names.sort();
    if (links) {
        EXPECT_EQ(dialogs->boxes.back(),
                  (FakeDialogs::Box{"information", "Success",
                                    created + "\n\nLeft out: 1 empty folder, 1 broken link"}));
        EXPECT_EQ(names, (QStringList{"broken link: photos/gone", "empty folder: photos/old"}));
    } else {
        EXPECT_EQ(
            dialogs->boxes.back(),
            (FakeDialogs::Box{"information", "Success", created + "\n\nLeft out: 1 empty folder"}));
    }

    // Nothing left out: no line, no details.
    fs::remove_all(dir("pick") / "photos");
    dialogs->details.clear();
    dialogs->replace = true;
    EXPECT_TRUE(drop({QUrl::fromLocalFile(local("a.txt")), QUrl::fromLocalFile(local("b.txt"))}));
    convert_and_wait();
    EXPECT_EQ(dialogs->boxes.back(), (FakeDialogs::Box{"information", "Success", created}));
    EXPECT_EQ(dialogs->details, "");

    set_text(app, "source_entry", local("a.txt"));
    EXPECT_EQ(child<QLineEdit>(app, "source_entry")->toolTip(), tip);
    convert_and_wait();
    EXPECT_EQ(varn::test::read_file(out), varn::test::archive_bytes({{"a.txt", "a"}}));
}

// The one line of what was left out, worded as varn create words it.
TEST(LeftOutLine, CountsEachKindInOneLine) {
    using K = varn::LeftOutKind;
    const auto line = [](std::vector<K> kinds) {
        std::vector<varn::LeftOut> items;
        for (K k : kinds) items.push_back({k, "n"});
        return ConversionController::left_out_line(items);
    };
    EXPECT_EQ(line({}), "");
    EXPECT_EQ(line({K::empty_folder, K::empty_folder, K::folder_link, K::broken_link, K::fifo,
                    K::changed_while_read}),
              "Left out: 2 empty folders, 1 link to a folder, 1 broken link, 1 FIFO; "
              "changed while read: 1 file");
    EXPECT_EQ(line({K::device, K::socket, K::socket, K::special}),
              "Left out: 1 device, 2 sockets, 1 other special file");
    EXPECT_EQ(line({K::changed_while_read, K::changed_while_read}), "Changed while read: 2 files");
}

// --- the hand-over from the worker to the UI thread -------------------------------

// Records what the UI thread shows. A status takes a while to show, as
// drawing a label does: it is shown once another has been offered since it
// began to be (or the senders are done), so that a status always comes while
// the UI thread is at the end of a frame.
struct ShownLog final : WorkerLink::View {
    std::vector<QString> statuses;
    void show_status(const QString& msg, Tone) override {
        {
            std::unique_lock lock(mutex);
            const std::uint64_t seen = offers;
            offered.wait(lock, [&] { return offers > seen || senders_done; });
        }
        statuses.push_back(msg);
    }
    void show_fraction(double fraction) override { fractions.push_back(fraction); }
    std::vector<double> fractions;

    // The senders' side: a status offered; all offered (until the next round).
    void offer() {
        std::lock_guard lock(mutex);
        ++offers;
        offered.notify_all();
    }
    void all_offered(bool done) {
        std::lock_guard lock(mutex);
        senders_done = done;
        offered.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable offered;
    std::uint64_t offers = 0;
    bool senders_done = false;
};

TEST(WorkerLink, TheLastStatusSentAlwaysShowsAndEachSendersStatusesKeepTheirOrder) {
    // With no pause between frames the UI thread looks at the slot as often as
    // it can, so reports keep arriving while it is at the end of a frame.
    QObject context;
    ShownLog log;
    auto link = WorkerLink::make(&context, &log, 0);
    constexpr int rounds = 300, senders = 4, per_sender = 200;
    for (int round = 0; round < rounds; ++round) {
        const QString last = QStringLiteral("%1 last").arg(round);
        std::atomic<int> finished{0};
        std::vector<std::thread> threads;
        log.all_offered(false);
        for (int t = 0; t < senders; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < per_sender; ++i) {
                    link->offer_status(QStringLiteral("%1 %2 %3").arg(round).arg(t).arg(i),
                                       Tone::plain);
                    log.offer();
                }
                // The sender that finishes last sends the round's last status.
                if (finished.fetch_add(1) == senders - 1) {
                    link->offer_status(last, Tone::plain);
                    log.all_offered(true);
                }
            });
        }
        const bool shown = wait_until(
            [&] {
                return finished.load() == senders && !log.statuses.empty() &&
                       log.statuses.back() == last;
            },
            2000);
        for (std::thread& t : threads) t.join();
        ASSERT_TRUE(shown) << "round " << round << " shows " << log.statuses.back().toStdString();
    }
    // Statuses are dropped only in favour of newer ones: each sender's shown
    // statuses keep the order in which it sent them.
    std::map<QString, int> newest;
    for (const QString& s : log.statuses) {
        const QStringList parts = s.split(' ');
        if (parts[1] == "last") continue;
        const QString sender = parts[0] + " " + parts[1];
        const int i = parts[2].toInt();
        auto [it, fresh] = newest.try_emplace(sender, i);
        if (!fresh) {
            EXPECT_GT(i, it->second) << s.toStdString();
            it->second = i;
        }
    }
}

TEST(WorkerLink, OfferedFractionsMoveTheBarBetweenTheHandedOverOnesAndNeverBack) {
    QObject context;
    ShownLog log;
    // A frame of a millisecond: frames end at any moment between hand-overs.
    auto link = WorkerLink::make(&context, &log, 1);
    constexpr int files = 40, chunks = 2000;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        for (int i = 0; i < files; ++i) {
            link->hand_fraction(static_cast<double>(i) / files);
            for (int k = 1; k <= chunks; ++k)
                link->offer_fraction((i + static_cast<double>(k) / chunks) / files);
        }
        link->hand_fraction(1.0);
        done = true;
    });
    ASSERT_TRUE(wait_until(
        [&] { return done.load() && !log.fractions.empty() && log.fractions.back() == 1.0; }));
    worker.join();
    EXPECT_TRUE(std::is_sorted(log.fractions.begin(), log.fractions.end()));
    for (int i = 0; i < files; ++i)  // every file's own point, exactly
        EXPECT_NE(
            std::find(log.fractions.begin(), log.fractions.end(), static_cast<double>(i) / files),
            log.fractions.end())
            << i;
    EXPECT_EQ(log.fractions.back(), 1.0);
    EXPECT_GT(log.fractions.size(),
              static_cast<std::size_t>(files + 1));  // and points between them
}

// --- closing while a conversion runs ---------------------------------------------

// The window is closed at the first file's report, by the person or by the
// signal a session sends as it ends. The close cancels and waits for the
// worker, the program ends, and the output folder holds the old archive as
// it was: a worker that went on would write a 4 GiB archive there.
TEST(CloseWhileConverting, CancelsJoinsAndLeavesTheOldArchive) {
    QTemporaryDir tmp;
    const fs::path root(tmp.path().toStdString());
    fs::create_directories(root / "src");
    for (int i = 100; i < 356; ++i) {
        const fs::path f = root / "src" / ("f" + std::to_string(i) + ".bin");
        { std::ofstream touch(f); }
        fs::resize_file(f, std::uintmax_t{16} << 20);  // sparse: costs no disk until read
    }
    const char* whens[] = {"packing",
#ifndef _WIN32
                           "sigterm", "sighup"
#endif
    };
    for (const char* when : whens) {
        SCOPED_TRACE(when);
        fs::remove_all(root / "out");
        varn::test::write_file(root / "out" / "archive.varn", "the old archive");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationDirPath() + "/app_harness",
                {"convert", QString::fromStdString((root / "src").string()),
                 QString::fromStdString((root / "out").string()), when});
        ASSERT_TRUE(p.waitForStarted());
        ASSERT_TRUE(p.waitForFinished(-1));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_EQ(varn::test::read_file(root / "out" / "archive.varn"), "the old archive");
        EXPECT_EQ(varn::test::tree(root / "out").size(), 1u) << "a temporary file stayed behind";
    }
}

}  // namespace
}  // namespace parvello::test
