#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>

#include "app_support.hpp"
#include "archive_window.hpp"
#include "converter_app.hpp"
#include "open_path.hpp"
#include "paths.hpp"
#include "support/temp_dir.hpp"
#include "system/os.hpp"
#include "theme.hpp"

// Names in the failures, not their bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE
namespace parvello::test {
inline void PrintTo(const FakeDialogs::Box& b, std::ostream* os) {
    *os << b.kind.toStdString() << " '" << b.title.toStdString()
        << "': " << b.message.toStdString();
}
}  // namespace parvello::test

namespace parvello::test {
namespace {

namespace fs = std::filesystem;
using Records = std::vector<std::pair<std::string, std::string>>;

QString qpath(const fs::path& p) {
    return QString::fromStdString(varn::test::utf8(p));
}

// Holds the engine's `nth` read (or call `held`) from now on until
// release(): the worker waits there, in the middle of what it was doing.
class HeldRead {
public:
    explicit HeldRead(int nth, varn::os::Call held = varn::os::Call::read) {
        varn::os::set_fault_injector([this, nth, held](varn::os::Call c) {
            if (c == held && ++reads_ == nth) {
                std::unique_lock lock(m_);
                held_ = true;
                cv_.wait(lock, [&] { return released_; });
            }
            return varn::os::Fault{};
        });
    }
    ~HeldRead() { release(); }
    HeldRead(const HeldRead&) = delete;
    HeldRead& operator=(const HeldRead&) = delete;
    // The worker waits in the read.
    bool held() {
        const std::lock_guard lock(m_);
        return held_ && !released_;
    }
    void release() {
        const std::lock_guard lock(m_);
        released_ = true;
        cv_.notify_all();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool held_ = false, released_ = false;
    std::atomic<int> reads_{0};
    // Last, so that the injector goes before what it uses.
    varn::test::InjectorGuard guard_;
};

// Counts the paint events of the widget it watches.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(int& paints) : paints_(paints) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints_;
        return false;
    }

private:
    int& paints_;
};

QColor colour_of(QLabel* l) {
    return l->palette().color(QPalette::WindowText);
}

// A double-click or Enter on `row` of the list.
void open_row(const ArchiveWindow& w, const QModelIndex& row) {
    emit child<QTableView>(w, "entry_list")->activated(row);
}

class ArchiveWindowTest : public ::testing::Test {
protected:
    varn::test::TempDir tmp;
    std::shared_ptr<FakeDialogs> dialogs = std::make_shared<FakeDialogs>();

    fs::path write_archive(const char* name, const Records& records, std::int64_t count = -1) {
        const fs::path p = tmp.path() / name;
        varn::test::write_file(p, varn::test::archive_bytes(records, count));
        return p;
    }
    static std::vector<std::pair<QString, QString>> rows(const ArchiveWindow& w) {
        std::vector<std::pair<QString, QString>> out;
        const ArchiveModel& m = w.model();
        for (int r = 0; r < m.rowCount(); ++r)
            out.emplace_back(m.data(m.index(r, 0), Qt::DisplayRole).toString(),
                             m.data(m.index(r, 1), Qt::DisplayRole).toString());
        return out;
    }
    // Every record's name, as the archive's table holds them.
    static std::vector<QString> records(const ArchiveWindow& w) {
        std::vector<QString> out;
        const varn::ArchiveIndex& index = w.model().entries();
        for (std::size_t i = 0; i < index.size(); ++i)
            out.push_back(QString::fromStdString(std::string(index.name(i))));
        return out;
    }
    static void extract_and_wait(ArchiveWindow& w) {
        child<QPushButton>(w, "extract_btn")->click();
        ASSERT_TRUE(wait_until([&] { return !w.extracting(); }));
        QCoreApplication::processEvents();
    }
};

// In the order tree() lists them.
const Records THREE = {
    {"a.txt", "abc"}, {"sub/empty", ""}, {"sub/\xc3\xa9t\xc3\xa9.bin", std::string(2048, 'x')}};

TEST_F(ArchiveWindowTest, ListsTheArchiveAndProposesAFolderBesideIt) {
    const fs::path archive = write_archive("photos.2024.varn", THREE);
    ArchiveWindow w(qpath(archive), dialogs);
    w.show();
    ASSERT_TRUE(wait_until([&] { return !w.indexing(); }));
    EXPECT_EQ(w.windowTitle(), "photos.2024.varn \u2014 Parvello Converter");
    EXPECT_EQ(child<QLabel>(w, "archive_name")->text(), "photos.2024.varn");
    // Folders first, with what they hold at any depth.
    EXPECT_EQ(rows(w), (std::vector<std::pair<QString, QString>>{{"sub", "2.0 KiB \u00b7 2 files"},
                                                                 {"a.txt", "3 bytes"}}));
    EXPECT_EQ(child<QLabel>(w, "path_lbl")->text(), "photos.2024.varn");
    EXPECT_EQ(child<QLabel>(w, "summary_lbl")->text(), "3 files  \u2022  2.0 KiB");
    EXPECT_TRUE(w.outcome().complete());
    EXPECT_FALSE(child<QLabel>(w, "index_error")->isVisible());
    EXPECT_EQ(child<QLineEdit>(w, "dest_entry")->text(), qpath(tmp.path() / "photos.2024"));
    EXPECT_EQ(w.status().get(), "Ready");
    EXPECT_TRUE(child<QPushButton>(w, "extract_btn")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(w, "cancel_btn")->isEnabled());
    EXPECT_EQ(child<QFrame>(w, "header")->height(), 66);
    EXPECT_NE(child<QTableView>(w, "entry_list"), nullptr);
}

TEST_F(ArchiveWindowTest, DefaultFolderTakesTheNextFreeNumber) {
    struct Case {
        QString archive;
        varn::PathRule rule;
        std::vector<QString> taken;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"/home/me/photos.varn", varn::PathRule::posix, {}, "/home/me/photos"},
        {"/home/me/photos.varn",
         varn::PathRule::posix,
         {"/home/me/photos", "/home/me/photos (2)"},
         "/home/me/photos (3)"},
        {"/home/me/archive.tar.varn", varn::PathRule::posix, {}, "/home/me/archive.tar"},
        {"/x.varn", varn::PathRule::posix, {"/x"}, "/x (2)"},
        {"C:\\Users\\me\\Photos.varn", varn::PathRule::windows, {}, "C:\\Users\\me\\Photos"},
        {"C:/Users/me/Photos.varn",
         varn::PathRule::windows,
         {"C:/Users/me\\Photos"},
         "C:/Users/me\\Photos (2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive.toStdString());
        EXPECT_EQ(default_extract_folder(c.archive, c.rule,
                                         [&](const QString& p) {
                                             return std::find(c.taken.begin(), c.taken.end(), p) !=
                                                    c.taken.end();
                                         }),
                  c.expected);
    }
}

TEST_F(ArchiveWindowTest, ExtractsAndShowsTheFolderWhenAsked) {
    const fs::path archive = write_archive("photos.varn", THREE);
    fs::create_directories(tmp.path() / "photos");  // taken: the window proposes "photos (2)"
    ArchiveWindow w(qpath(archive), dialogs);
    ASSERT_TRUE(wait_until([&] { return !w.indexing(); }));
    const QString dest = qpath(tmp.path() / "photos (2)");
    EXPECT_EQ(child<QLineEdit>(w, "dest_entry")->text(), dest);
    dialogs->show_folder = true;
    extract_and_wait(w);
    EXPECT_EQ(varn::test::tree(tmp.path() / "photos (2)"), THREE);
    EXPECT_EQ(
        dialogs->boxes,
        (std::vector<FakeDialogs::Box>{{"information", "Success", "Archive extracted:\n" + dest}}));
    EXPECT_EQ(dialogs->shown_in_folder, std::vector<QString>{dest});
    EXPECT_EQ(w.status().get(), "Done  \u2192  " + dest);
    EXPECT_EQ(colour_of(child<QLabel>(w, "status_lbl")), QColor(CLR_SUCCESS));
    EXPECT_EQ(child<QProgressBar>(w, "pbar")->value(), child<QProgressBar>(w, "pbar")->maximum());
    EXPECT_EQ(plain_text(child<QPushButton>(w, "extract_btn")->text()), "  Extract all");

    // Without the button pressed nothing is opened; Browse changes the folder.
    dialogs->show_folder = false;
    dialogs->answers = {qpath(tmp.path() / "picked")};
    child<QPushButton>(w, "dest_browse")->click();
    EXPECT_EQ(child<QLineEdit>(w, "dest_entry")->text(), qpath(tmp.path() / "picked"));
    extract_and_wait(w);
    EXPECT_EQ(varn::test::tree(tmp.path() / "picked"), THREE);
    EXPECT_EQ(dialogs->shown_in_folder.size(), 1u);
}

// Extracting again into the same folder asks before a changed file is
// replaced, and does as answered; unchanged files are left alone without a
// question.
TEST_F(ArchiveWindowTest, ExtractingOverChangedFilesAsksFirst) {
    const fs::path archive = write_archive("photos.varn", THREE);
    struct Case {
        const char* answer;
        int choice;
        std::string notes;  // a.txt afterwards
        bool copy_beside;   // "a (2).txt" holds the record's bytes
        QString status_start;
    };
    const std::vector<Case> cases = {
        {"Replace", 0, "abc", false, "Done"},
        {"Skip", 1, "changed", false, "Done"},
        {"Keep both", 2, "changed", true, "Done"},
        {"Cancel", -1, "changed", false, "Ready"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const fs::path out = tmp.path() / "out";
        fs::remove_all(out);
        auto boxes = std::make_shared<FakeDialogs>();
        ArchiveWindow w(qpath(archive), boxes);
        ASSERT_TRUE(wait_until([&] { return !w.indexing(); }));
        child<QLineEdit>(w, "dest_entry")->setText(qpath(out));
        extract_and_wait(w);
        ASSERT_EQ(varn::test::tree(out), THREE);
        boxes->boxes.clear();

        // Nothing changed: no question, and nothing is rewritten.
        const auto before = fs::last_write_time(out / "a.txt");
        extract_and_wait(w);
        EXPECT_EQ(boxes->boxes.size(), 1u);  // the success box only
        EXPECT_EQ(fs::last_write_time(out / "a.txt"), before);
        boxes->boxes.clear();

        varn::test::write_file(out / "a.txt", "changed");
        boxes->choice = c.choice;
        // The status beside the question ends on the count the check came to.
        QString status_asked;
        boxes->on_choice = [&] { status_asked = w.status().get(); };
        extract_and_wait(w);
        EXPECT_EQ(status_asked, "Checked  3 files");
        ASSERT_FALSE(boxes->boxes.empty());
        EXPECT_EQ(
            boxes->boxes[0],
            (FakeDialogs::Box{"choice", "Files exist",
                              "3 files already exist in " + QDir::toNativeSeparators(qpath(out)) +
                                  " (1 differ). [Replace|Skip|Keep both|Cancel]"}));
        EXPECT_EQ(varn::test::read_file(out / "a.txt"), c.notes);
        EXPECT_EQ(fs::exists(out / "a (2).txt"), c.copy_beside);
        if (c.copy_beside) {
            EXPECT_EQ(varn::test::read_file(out / "a (2).txt"), "abc");
            // Only the changed file gets a copy: identical ones stay single.
            EXPECT_FALSE(fs::exists(out / "sub" / "empty (2)"));
        }
        EXPECT_TRUE(w.status().get().startsWith(c.status_start)) << w.status().get().toStdString();
        EXPECT_TRUE(child<QPushButton>(w, "extract_btn")->isEnabled());
    }
}

TEST_F(ArchiveWindowTest, AnEmptyDestinationWarns) {
    const fs::path archive = write_archive("a.varn", THREE);
    ArchiveWindow w(qpath(archive), dialogs);
    child<QLineEdit>(w, "dest_entry")->setText(" ");
    child<QPushButton>(w, "extract_btn")->click();
    EXPECT_FALSE(w.extracting());
    EXPECT_EQ(dialogs->boxes,
              (std::vector<FakeDialogs::Box>{
                  {"warning", "Missing destination", "Please select a destination folder."}}));
}

// Sizes in the units varn uses: powers of 1,024 with their IEC names.
TEST(ArchiveSizes, AreShownInIecUnits) {
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0 bytes"},
        {1, "1 byte"},
        {1023, "1,023 bytes"},
        {1024, "1.0 KiB"},
        {20000, "19.5 KiB"},
        {std::uint64_t{5} << 20, "5.0 MiB"},
        {std::uint64_t{3} << 30, "3.0 GiB"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(format_size(bytes), text) << bytes;
}

// A hostile name reaches the person escaped, as varn shows it: in the list,
// and in the status and the box of an extraction that fails on it (here a
// folder stands where the file would go). A right-to-left override would
// otherwise turn "gpj.exe" into "exe.jpg", a newline forge a second line.
TEST_F(ArchiveWindowTest, HostileNamesAreShownEscaped) {
    const std::string rlo = "\xe2\x80\xae";  // U+202E
    const fs::path archive =
        write_archive("hostile.varn", {{"two\nlines.txt", "a"}, {"x" + rlo + "gpj.exe", "b"}});
    fs::create_directories(tmp.path() / "out" / ("x" + rlo + "gpj.exe"));
    ArchiveWindow w(qpath(archive), dialogs);
    w.show();
    ASSERT_TRUE(wait_until([&] { return !w.indexing(); }));
    std::vector<QString> names;
    for (const auto& row : rows(w)) names.push_back(row.first);
    EXPECT_EQ(names, (std::vector<QString>{"two\\nlines.txt", "x\\u{202E}gpj.exe"}));
    child<QLineEdit>(w, "dest_entry")->setText(qpath(tmp.path() / "out"));
    extract_and_wait(w);
    ASSERT_EQ(dialogs->boxes.size(), 1u);
    for (const QString& shown : {w.status().get(), dialogs->boxes[0].message}) {
        EXPECT_TRUE(shown.contains(u"x\\u{202E}gpj.exe")) << shown.toStdString();
        EXPECT_FALSE(shown.contains(QChar(0x202E))) << shown.toStdString();
    }
}

TEST_F(ArchiveWindowTest, DamagedArchiveShowsItsWholeRecordsAndTheErrorInRed) {
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<QString> names;
        const char* error;
    };
    const std::string whole = varn::test::archive_bytes(THREE);
    const std::vector<Case> cases = {
        {"cut in the last data",
         whole.substr(0, whole.size() - 1),
         {"a.txt", "sub/empty"},
         "2047 of 2048 bytes are there"},
        {"cut in the second name",
         whole.substr(0, 35),
         {"a.txt"},
         "the name of record 2 of 3 is cut short"},
        {"refused", "PK\x03\x04 not an archive", {}, "Not a valid VARN file (bad magic bytes)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path archive = tmp.path() / "damaged.varn";
        varn::test::write_file(archive, c.bytes);
        auto boxes = std::make_shared<FakeDialogs>();
        ArchiveWindow w(qpath(archive), boxes);
        w.show();
        ASSERT_TRUE(wait_until([&] { return !w.indexing(); }));
        EXPECT_EQ(records(w), c.names);
        EXPECT_TRUE(child<QLabel>(w, "index_error")->isVisible());
        EXPECT_TRUE(child<QLabel>(w, "index_error")->text().contains(c.error))
            << child<QLabel>(w, "index_error")->text().toStdString();
        EXPECT_TRUE(child<QLabel>(w, "index_error")->styleSheet().contains(CLR_ERROR));
        // The list stands above the error.
        EXPECT_LT(child<QTableView>(w, "entry_list")->mapTo(&w, QPoint(0, 0)).y(),
                  child<QLabel>(w, "index_error")->mapTo(&w, QPoint(0, 0)).y());

        // Unpacking it ends in the error, in the status line and a box.
        extract_and_wait(w);
        ASSERT_EQ(boxes->boxes.size(), 1u);
        EXPECT_EQ(boxes->boxes[0].kind, "error");
        EXPECT_TRUE(w.status().get().startsWith("Error: " + boxes->boxes[0].message))
            << w.status().get().toStdString();
        EXPECT_EQ(colour_of(child<QLabel>(w, "status_lbl")), QColor(CLR_ERROR));
        fs::remove_all(tmp.path() / "damaged");
    }
}

// Lets the engine's first `pass` calls of kind `call` through and holds
// every later one until opened, so that the work is surely under way, and
// far from its end, when the test acts on it.
class CallGate {
public:
    CallGate(varn::os::Call call, int pass) {
        varn::os::set_fault_injector([this, call, pass](varn::os::Call c) {
            if (c != call) return varn::os::Fault{};
            std::unique_lock lock(mutex_);
            if (seen_++ < pass) return varn::os::Fault{};
            held_ = true;
            opened_.wait(lock, [this] { return open_; });
            return varn::os::Fault{};
        });
    }
    ~CallGate() {
        open();
        // Waits for a held call to leave the injector: it is asked under a lock.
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
    int seen_ = 0;
    bool held_ = false;
    bool open_ = false;
};

Records many_files(int n) {
    Records records;
    for (int i = 0; i < n; ++i)
        records.emplace_back("f" + std::to_string(i), std::string(4096, 'y'));
    return records;
}

// Cancel, or Esc, stops the extraction quietly; while it runs the folder it
// writes into cannot be changed.
TEST_F(ArchiveWindowTest, CancelStopsTheExtractionQuietly) {
    const fs::path archive = write_archive("big.varn", many_files(200));
    for (bool by_key : {false, true}) {
        SCOPED_TRACE(by_key ? "Esc" : "Cancel");
        fs::remove_all(tmp.path() / "big");
        ArchiveWindow w(qpath(archive), dialogs);
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(wait_until([&] { return !w.indexing(); }));
        auto* dest = child<QLineEdit>(w, "dest_entry");
        auto* browse = child<QPushButton>(w, "dest_browse");
        CallGate gate(varn::os::Call::write, 20);
        child<QPushButton>(w, "extract_btn")->click();
        EXPECT_FALSE(child<QPushButton>(w, "extract_btn")->isEnabled());
        EXPECT_EQ(plain_text(child<QPushButton>(w, "extract_btn")->text()), "  Extracting \u2026");
        EXPECT_TRUE(dest->isReadOnly());
        EXPECT_FALSE(browse->isEnabled());
        ASSERT_TRUE(child<QPushButton>(w, "cancel_btn")->isEnabled());
        ASSERT_TRUE(
            wait_until([&] { return gate.held() && w.status().get().startsWith("Extracting  "); }));
        if (by_key)
            QTest::keyClick(&w, Qt::Key_Escape);
        else
            child<QPushButton>(w, "cancel_btn")->click();
        // The stop is asked while a write is held: the engine meets it as
        // soon as the write returns.
        gate.open();
        ASSERT_TRUE(wait_until([&] { return !w.extracting(); }));
        QCoreApplication::processEvents();
        // It says how far it came.
        const std::size_t written = varn::test::names_in(tmp.path() / "big").size();
        EXPECT_EQ(w.status().get(),
                  "Cancelled: " + QString::number(written) + " of 200 files written");
        EXPECT_TRUE(dialogs->boxes.empty());
        EXPECT_LT(written, 200u);
        EXPECT_TRUE(child<QPushButton>(w, "extract_btn")->isEnabled());
        EXPECT_FALSE(child<QPushButton>(w, "cancel_btn")->isEnabled());
        EXPECT_FALSE(dest->isReadOnly());
        EXPECT_TRUE(browse->isEnabled());
    }
}

TEST_F(ArchiveWindowTest, ClosingMidExtractionCancelsAndJoinsTheWorker) {
    const fs::path archive = write_archive("big.varn", many_files(200));
    const std::size_t threads_before = count_in_proc("task");
    QPointer<ArchiveWindow> w = open_archive_window(qpath(archive), dialogs);
    ASSERT_TRUE(wait_until([&] { return !w->indexing(); }));
    CallGate gate(varn::os::Call::write, 20);
    child<QPushButton>(*w, "extract_btn")->click();
    ASSERT_TRUE(
        wait_until([&] { return gate.held() && w->status().get().startsWith("Extracting  "); }));
    // Closing waits for the worker, so the write it holds is let go first;
    // the stop comes before the rest of the records could be written.
    gate.open();
    w->close();
    // The worker has ended, and every helper of the engine with it: no
    // thread is left that could write, and nothing more arrives in the folder.
    const std::size_t left = varn::test::names_in(tmp.path() / "big").size();
    EXPECT_LT(left, 200u);
    EXPECT_TRUE(wait_until([&] { return w.isNull(); }));
    EXPECT_TRUE(wait_until([&] { return count_in_proc("task") <= threads_before; }))
        << count_in_proc("task") << " threads, " << threads_before << " before";
    EXPECT_EQ(varn::test::names_in(tmp.path() / "big").size(), left);
    EXPECT_TRUE(dialogs->boxes.empty());
}

TEST_F(ArchiveWindowTest, OneWindowPerArchive) {
    const fs::path archive = write_archive("one.varn", THREE);
    const fs::path other = write_archive("two.varn", THREE);
    QPointer<ArchiveWindow> a = open_archive_window(qpath(archive), dialogs);
    QPointer<ArchiveWindow> again =
        open_archive_window(qpath(tmp.path() / "." / "one.varn"), dialogs);
    QPointer<ArchiveWindow> b = open_archive_window(qpath(other), dialogs);
    EXPECT_EQ(a, again);
    EXPECT_NE(a, b);
    a->close();
    b->close();
    EXPECT_TRUE(wait_until([&] { return a.isNull() && b.isNull(); }));
}

TEST_F(ArchiveWindowTest, ManyEntriesArriveInBatches) {
    Records records;
    for (int i = 0; i < 50000; ++i) records.emplace_back("dir/file-" + std::to_string(i), "");
    const fs::path archive = write_archive("many.varn", records);
    ArchiveWindow w(qpath(archive), dialogs);
    int inserted = 0, updated = 0;
    QObject::connect(
        &w.model(), &QAbstractItemModel::rowsInserted,
        [&](const QModelIndex&, int first, int last) { inserted += last - first + 1; });
    QObject::connect(&w.model(), &QAbstractItemModel::dataChanged, [&] { ++updated; });
    ASSERT_TRUE(wait_until([&] { return !w.indexing(); }, 60000));
    // The folder comes with the first batch and counts up with the others.
    EXPECT_EQ(inserted, 1);
    EXPECT_GT(updated, 0);
    EXPECT_EQ(child<QLabel>(w, "summary_lbl")->text(), "50,000 files  \u2022  0 bytes");
    EXPECT_EQ(rows(w),
              (std::vector<std::pair<QString, QString>>{{"dir", "0 bytes \u00b7 50,000 files"}}));
    open_row(w, w.model().index(0, 0));
    ASSERT_EQ(w.model().rowCount(), 50000);
    EXPECT_EQ(w.model().data(w.model().index(49999, 0), Qt::DisplayRole).toString(), "file-9999");
    EXPECT_EQ(w.model().entry_name(0), "dir/file-0");
}

// --- browsing -------------------------------------------------------------------

const Records NESTED = {{"docs/guide/intro.txt", "hello"},
                        {"docs/guide/Setup.TXT", "0123456789"},
                        {"docs/notes.txt", "n"},
                        {"photos/beach.jpg", std::string(3000, 'p')},
                        {"readme.md", "read me"}};

// The names the list shows, in order.
std::vector<QString> shown_names(const ArchiveWindow& w) {
    std::vector<QString> out;
    for (int r = 0; r < w.model().rowCount(); ++r)
        out.push_back(w.model().data(w.model().index(r, 0), Qt::DisplayRole).toString());
    return out;
}

int row_named(const ArchiveWindow& w, const QString& name) {
    const std::vector<QString> names = shown_names(w);
    const auto at = std::find(names.begin(), names.end(), name);
    return at == names.end() ? -1 : static_cast<int>(at - names.begin());
}

void pick(ArchiveWindow& w, const std::vector<QString>& names) {
    auto* list = child<QTableView>(w, "entry_list");
    list->clearSelection();
    for (const QString& name : names) {
        const int r = row_named(w, name);
        ASSERT_GE(r, 0) << name.toStdString();
        list->selectionModel()->select(w.model().index(r, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// A hostile archive's folder named "..", and any name that extracting
// refuses, is listed with a word that it cannot be unpacked.
TEST_F(ArchiveWindowTest, NamesThatCannotBeUnpackedSaySo) {
    ArchiveWindow w(qpath(write_archive("evil.varn", {{"../up.txt", "u"}, {"fine.txt", "f"}})),
                    dialogs);
    w.show();
    ASSERT_TRUE(wait_until([&] { return !w.indexing(); }));
    EXPECT_EQ(shown_names(w), (std::vector<QString>{"..  \u2014 cannot be unpacked", "fine.txt"}));
    const QString tip = w.model().data(w.model().index(0, 0), Qt::ToolTipRole).toString();
    EXPECT_TRUE(tip.contains("Cannot be unpacked")) << tip.toStdString();
    open_row(w, w.model().index(0, 0));
    EXPECT_EQ(shown_names(w), std::vector<QString>{"up.txt  \u2014 cannot be unpacked"});
}

// A folder opens with Enter or a double-click; Up goes to its parent with the
// keyboard on the folder left, Back to where the list was before; the path
// bar says where the list stands, and every folder its size and files.
TEST_F(ArchiveWindowTest, FoldersOpenAndBackAndUpReturn) {
    ArchiveWindow w(qpath(write_archive("nested.varn", NESTED)), dialogs);
    w.show();
    ASSERT_TRUE(wait_until([&] { return !w.indexing(); }));
    auto* list = child<QTableView>(w, "entry_list");
    auto* back = child<QPushButton>(w, "back_btn");
    auto* up = child<QPushButton>(w, "up_btn");
    auto* place = child<QLabel>(w, "path_lbl");
    EXPECT_EQ(shown_names(w), (std::vector<QString>{"docs", "photos", "readme.md"}));
    EXPECT_EQ(rows(w)[0].second, "16 bytes \u00b7 3 files");
    EXPECT_FALSE(back->isEnabled());
    EXPECT_FALSE(up->isEnabled());

    list->setFocus();
    list->setCurrentIndex(w.model().index(row_named(w, "docs"), 0));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(shown_names(w), (std::vector<QString>{"guide", "notes.txt"}));
    EXPECT_EQ(place->text(), "nested.varn / docs");
    const QPoint guide = list->visualRect(w.model().index(0, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, guide);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, guide);
    EXPECT_EQ(shown_names(w), (std::vector<QString>{"Setup.TXT", "intro.txt"}));
    EXPECT_EQ(place->text(), "nested.varn / docs / guide");
    EXPECT_EQ(rows(w)[0].second, "10 bytes");

    up->click();
    EXPECT_EQ(shown_names(w), (std::vector<QString>{"guide", "notes.txt"}));
    EXPECT_EQ(list->currentIndex().row(), 0);  // on "guide"
    QTest::keyClick(list, Qt::Key_Backspace);  // up again, to the top
    EXPECT_EQ(shown_names(w), (std::vector<QString>{"docs", "photos", "readme.md"}));
    back->click();
    EXPECT_EQ(place->text(), "nested.varn / docs");
    back->click();
    EXPECT_EQ(place->text(), "nested.varn / docs / guide");

    // The size column sorts files, and folders among themselves, by size.
    up->click();
    up->click();
    list->sortByColumn(1, Qt::DescendingOrder);
    EXPECT_EQ(shown_names(w), (std::vector<QString>{"photos", "docs", "readme.md"}));
    list->sortByColumn(0, Qt::DescendingOrder);
    EXPECT_EQ(shown_names(w), (std::vector<QString>{"photos", "docs", "readme.md"}));
}

// Typing in the filter lists, after a short pause, the records whose whole
// name holds the text, letter case aside; Esc shows the folder again.
TEST_F(ArchiveWindowTest, TheFilterFindsNamesAnywhere) {
    ArchiveWindow w(qpath(write_archive("nested.varn", NESTED)), dialogs);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(wait_until([&] { return !w.indexing() && w.isActiveWindow(); }));
    auto* filter = child<QLineEdit>(w, "filter_entry");
    struct Case {
        const char* typed;
        std::vector<QString> found;
    };
    const std::vector<Case> cases = {
        {"setup", {"docs/guide/Setup.TXT"}},
        {"GUIDE", {"docs/guide/Setup.TXT", "docs/guide/intro.txt"}},
        {".txt", {"docs/guide/Setup.TXT", "docs/guide/intro.txt", "docs/notes.txt"}},
        {"s/n", {"docs/notes.txt"}},
        {"nowhere", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QTest::keyClick(&w, Qt::Key_Escape);  // clears the filter at once
        ASSERT_FALSE(w.model().filtering());
        QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
        ASSERT_TRUE(filter->hasFocus());
        QTest::keyClicks(filter, c.typed);
        ASSERT_TRUE(wait_until([&] { return w.model().filtering() && w.model().scanned(); }));
        EXPECT_EQ(shown_names(w), c.found);
        EXPECT_FALSE(child<QPushButton>(w, "up_btn")->isEnabled());
    }
    QTest::keyClick(filter, Qt::Key_Escape);
    EXPECT_EQ(filter->text(), "");
    EXPECT_EQ(shown_names(w), (std::vector<QString>{"docs", "photos", "readme.md"}));
}

// Extract says what it will unpack: the rows picked, or everything.
TEST_F(ArchiveWindowTest, ExtractSaysWhatItWillUnpack) {
    ArchiveWindow w(qpath(write_archive("nested.varn", NESTED)), dialogs);
    w.show();
    ASSERT_TRUE(wait_until([&] { return !w.indexing(); }));
    auto* list = child<QTableView>(w, "entry_list");
    EXPECT_EQ(plain_text(child<QPushButton>(w, "extract_btn")->text()), "  Extract all");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(plain_text(child<QPushButton>(w, "extract_btn")->text()), "  Extract 3 items");
    list->clearSelection();
    list->selectRow(2);
    EXPECT_EQ(plain_text(child<QPushButton>(w, "extract_btn")->text()), "  Extract 1 item");
    list->clearSelection();
    EXPECT_EQ(plain_text(child<QPushButton>(w, "extract_btn")->text()), "  Extract all");
    // A filter narrows the list, not Extract: with nothing picked the button
    // says that the whole archive goes, with its count.
    auto* filter = child<QLineEdit>(w, "filter_entry");
    filter->setText("txt");
    ASSERT_TRUE(wait_until([&] { return w.model().filtering() && w.model().scanned(); }));
    EXPECT_EQ(w.model().rowCount(), 3);
    EXPECT_EQ(plain_text(child<QPushButton>(w, "extract_btn")->text()), "  Extract all 5 files");
    list->selectRow(0);
    EXPECT_EQ(plain_text(child<QPushButton>(w, "extract_btn")->text()), "  Extract 1 item");
    list->clearSelection();
    filter->clear();
    ASSERT_TRUE(wait_until([&] { return !w.model().filtering(); }));
    EXPECT_EQ(plain_text(child<QPushButton>(w, "extract_btn")->text()), "  Extract all");
}

// Tab goes from part to part of the window (the filter, the list, the
// destination, the buttons) and never row to row in the list, which the
// arrows move in; the rows picked stay picked.
TEST_F(ArchiveWindowTest, TabGoesFromPartToPartAndLeavesThePickAlone) {
    ArchiveWindow w(qpath(write_archive("nested.varn", NESTED)), dialogs);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(wait_until([&] { return !w.indexing() && w.isActiveWindow(); }));
    auto* list = child<QTableView>(w, "entry_list");
    // Into the list with nothing picked: nothing is picked by Tab either,
    // and Extract still means the whole archive.
    child<QLineEdit>(w, "filter_entry")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), list);
    EXPECT_FALSE(list->selectionModel()->hasSelection());
    EXPECT_EQ(plain_text(child<QPushButton>(w, "extract_btn")->text()), "  Extract all");
    pick(w, {"photos"});
    list->selectionModel()->setCurrentIndex(w.model().index(row_named(w, "photos"), 0),
                                            QItemSelectionModel::NoUpdate);
    const QModelIndexList picked = list->selectionModel()->selectedRows();
    child<QLineEdit>(w, "filter_entry")->setFocus();
    std::vector<QString> visited;
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget()->objectName());
        EXPECT_EQ(list->selectionModel()->selectedRows(), picked) << i;
    }
    // Back and Up are left out at the top folder, where they do nothing.
    EXPECT_EQ(visited, (std::vector<QString>{"entry_list", "dest_entry", "dest_browse",
                                             "extract_btn", "compare_btn", "filter_entry"}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "compare_btn");
    EXPECT_EQ(plain_text(child<QPushButton>(w, "extract_btn")->text()), "  Extract 1 item");
    // The arrows move in the list.
    list->setFocus();
    const int at = list->currentIndex().row();
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex().row(), at + 1);
}

// --- the keyboard, in both windows -----------------------------------------------

// Alt and the underlined letter of a field's label give the keyboard to the
// field, and the letters of the buttons press them.
TEST_F(ArchiveWindowTest, AltAndALabelsLetterGiveTheKeyboardToItsField) {
    ConverterApp converter(dialogs);
    ArchiveWindow archive(qpath(write_archive("photos.varn", THREE)), dialogs);
    ASSERT_TRUE(wait_until([&] { return !archive.indexing(); }));
    // One window at a time: the other is hidden, so it cannot take the keyboard.
    const auto activate = [&](QWidget* window) {
        (window == &converter ? static_cast<QWidget*>(&archive) : &converter)->hide();
        window->show();
        QApplication::setActiveWindow(window);
        return wait_until([&] { return window->isActiveWindow(); });
    };
    struct Case {
        QWidget* window;
        Qt::Key key;
        const char* field;
    };
    const std::vector<Case> cases = {
        {&converter, Qt::Key_F, "source_entry"},
        {&converter, Qt::Key_O, "dest_entry"},
        {&converter, Qt::Key_A, "name_entry"},
        {&archive, Qt::Key_T, "dest_entry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        ASSERT_TRUE(activate(c.window));
        // Start from a control that is none of them.
        child<QPushButton>(*c.window, "dest_browse")->setFocus();
        QTest::keyClick(c.window, c.key, Qt::AltModifier);
        EXPECT_EQ(QApplication::focusWidget(), child<QWidget>(*c.window, c.field));
    }
    // The buttons' letters press them as a click would, once they have shown
    // themselves down: Single file, Browse (now a file chooser), Convert
    // (without a source a box says so).
    ASSERT_TRUE(activate(&converter));
    QTest::keyClick(&converter, Qt::Key_S, Qt::AltModifier);
    EXPECT_TRUE(wait_until([&] { return chosen_kind(converter) == "file"; }));
    QTest::keyClick(&converter, Qt::Key_B, Qt::AltModifier);
    EXPECT_TRUE(wait_until([&] { return dialogs->asked.size() == 1; }));
    EXPECT_TRUE(dialogs->asked.front().contains(" | "));  // a file chooser: title | filter
    QTest::keyClick(&converter, Qt::Key_C, Qt::AltModifier);
    EXPECT_TRUE(wait_until([&] { return !dialogs->boxes.empty(); }));
    EXPECT_EQ(dialogs->boxes.front().title, "Missing source");
}

// The accent buttons (Convert, Extract) show the keyboard with a white ring
// inside a dark border; without it they are plain accent to the edge.
TEST_F(ArchiveWindowTest, TheAccentButtonsShowTheKeyboardWithAWhiteRing) {
    ConverterApp converter(dialogs);
    ArchiveWindow archive(qpath(write_archive("photos.varn", THREE)), dialogs);
    ASSERT_TRUE(wait_until([&] { return !archive.indexing(); }));
    // Whether a near-white pixel lies on the button's middle row within 8
    // pixels of its left edge (the text lies far inside).
    const auto ring = [](QPushButton* b) {
        const QImage img = b->grab().toImage();
        for (int x = 0; x < 8; ++x) {
            const QColor c = img.pixelColor(x, img.height() / 2);
            if (c.red() > 230 && c.green() > 230 && c.blue() > 230) return true;
        }
        return false;
    };
    for (auto [window, button] : {std::pair<QWidget*, QPushButton*>{
                                      &converter, child<QPushButton>(converter, "convert_btn")},
                                  {&archive, child<QPushButton>(archive, "extract_btn")}}) {
        SCOPED_TRACE(button->objectName().toStdString());
        window->show();
        QApplication::setActiveWindow(window);
        ASSERT_TRUE(wait_until([&] { return window->isActiveWindow(); }));
        child<QLineEdit>(*window, "dest_entry")->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        EXPECT_FALSE(ring(button));
        const QImage img = button->grab().toImage();
        EXPECT_EQ(img.pixelColor(img.width() / 2, 1), QColor(CLR_ACCENT));
        button->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_TRUE(button->hasFocus());
        EXPECT_TRUE(ring(button));
    }
}

// --- starting with a path ---------------------------------------------------------

TEST_F(ArchiveWindowTest, StartPlanFollowsWhatThePathIs) {
    varn::test::write_file(tmp.path() / "report.pdf", "%PDF");
    varn::test::write_file(tmp.path() / "sent-as.bin", "VARN\0\0\0\0");
    varn::test::write_file(tmp.path() / "fake.varn", "not one");
    fs::create_directories(tmp.path() / "holiday.2024");
    using Kind = StartPlan::Kind;
    struct Case {
        QStringList args;
        Kind kind;
        QString path, type, warning_title;
        bool extract_here = false;
        bool open_archive = false;
        QStringList sources = {};  // packed together
    };
    const QString pdf = qpath(tmp.path() / "report.pdf");
    const QString bin = qpath(tmp.path() / "sent-as.bin");
    const QString fake = qpath(tmp.path() / "fake.varn");
    const QString folder = qpath(tmp.path() / "holiday.2024");
    const QString missing = qpath(tmp.path() / "missing");
    const QString here = QStringLiteral("--extract-here");
    const QString open = QStringLiteral("--open-archive");
    const std::vector<Case> cases = {
        {{}, Kind::converter, "", "folder", ""},
        {{pdf}, Kind::converter, pdf, "file", ""},
        {{fake}, Kind::converter, fake, "file", ""},
        {{folder}, Kind::converter, folder, "folder", ""},
        {{bin}, Kind::archive, bin, "folder", ""},
        {{missing}, Kind::converter, "", "folder", "Not found"},
        {{""}, Kind::converter, "", "folder", "Not found"},
        {{pdf, folder}, Kind::converter, "", "folder", "", false, false, {pdf, folder}},
        {{pdf, missing, bin}, Kind::converter, "", "folder", "Not found", false, false, {pdf, bin}},
        {{missing, pdf}, Kind::converter, pdf, "file", "Not found"},
        {{pdf, open}, Kind::converter, "", "folder", "Too many arguments"},
        {{here, bin}, Kind::archive, bin, "folder", "", true},
        {{here}, Kind::converter, "", "folder", "Missing archive"},
        {{here, bin, bin}, Kind::converter, "", "folder", "Too many arguments"},
        {{here, missing}, Kind::converter, "", "folder", "Not found"},
        {{here, ""}, Kind::converter, "", "folder", "Not found"},
        {{here, pdf}, Kind::converter, "", "folder", "Not an archive"},
        {{here, folder}, Kind::converter, "", "folder", "Not an archive"},
        {{bin, here}, Kind::converter, "", "folder", "Too many arguments"},
        {{here, here, bin}, Kind::converter, "", "folder", "Too many arguments"},
        {{open}, Kind::converter, "", "folder", "", false, true},
        {{open, bin}, Kind::converter, "", "folder", "Too many arguments"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(" ").toStdString());
        const StartPlan plan = plan_start(c.args);
        EXPECT_EQ(plan.kind, c.kind);
        EXPECT_EQ(plan.path, c.path);
        EXPECT_EQ(plan.type, c.type);
        EXPECT_EQ(plan.warning_title, c.warning_title);
        EXPECT_EQ(plan.extract_here, c.extract_here);
        EXPECT_EQ(plan.open_archive, c.open_archive);
        EXPECT_EQ(plan.sources, c.sources);
        EXPECT_EQ(plan.warning.isEmpty(), c.warning_title.isEmpty());
    }
    EXPECT_TRUE(plan_start({here, pdf}).warning.contains(pdf));
    EXPECT_TRUE(plan_start({missing}).warning.contains(missing));
    EXPECT_TRUE(plan_start({pdf, missing, bin}).warning.contains(missing));
#ifndef _WIN32
    // A pipe is not opened to look for the magic: that could wait for ever.
    const fs::path fifo = tmp.path() / "pipe.varn";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(plan_start({qpath(fifo)}).kind, Kind::converter);
#endif
}

// "Convert to VARN" on several items in Explorer starts one process for each:
// those started together hand their items to one, which goes on with all of
// them, while the others end; --convert plans them as sources.
TEST_F(ArchiveWindowTest, ProcessesStartedTogetherGatherTheirItemsInOne) {
    const QString folder = qpath(tmp.path() / "meet");
    constexpr int STARTED = 5;
    std::vector<QStringList> got(STARTED);
    std::vector<std::thread> processes;
    for (int i = 0; i < STARTED; ++i)
        processes.emplace_back(
            [&, i] { got[i] = gather_items({QStringLiteral("item%1").arg(i)}, folder, 300); });
    for (std::thread& t : processes) t.join();
    QStringList all;
    int gatherers = 0;
    for (const QStringList& g : got) {
        if (g.isEmpty()) continue;
        ++gatherers;
        all += g;
    }
    EXPECT_EQ(gatherers, 1);
    all.sort();
    EXPECT_EQ(all, (QStringList{"item0", "item1", "item2", "item3", "item4"}));
    EXPECT_TRUE(QDir(folder).entryList({"*.items"}, QDir::Files).isEmpty());
    // Alone, a process goes on with its own items.
    EXPECT_EQ(gather_items({"a", "b"}, folder, 50), (QStringList{"a", "b"}));

    varn::test::write_file(tmp.path() / "a.txt", "a");
    varn::test::write_file(tmp.path() / "b.txt", "b");
    const QString a = qpath(tmp.path() / "a.txt"), b = qpath(tmp.path() / "b.txt");
    EXPECT_EQ(plan_start({"--convert", a, b}).sources, (QStringList{a, b}));
    EXPECT_EQ(plan_start({"--convert", a}).path, a);
    EXPECT_EQ(plan_start({"--convert"}).warning_title, "Missing source");
}

// --version and --help are answered on standard output; anything else is
// for plan_start, an option in another place too.
TEST(CommandLine, VersionAndHelpAreAnsweredWithoutAWindow) {
    struct Case {
        QStringList args;
        QString starts;  // what the text starts with; empty: no text
    };
    const std::vector<Case> cases = {
        {{"--version"}, QString::fromLatin1(VERSION) + "\n"},
        {{"--version", "x"}, QString::fromLatin1(VERSION) + "\n"},
        {{"--help"}, "Usage: parvello-converter [PATH...]\n"},
        {{"-h"}, "Usage: parvello-converter [PATH...]\n"},
        {{}, ""},
        {{"photos"}, ""},
        {{"photos", "--version"}, ""},
        {{"--extract-here", "--help"}, ""},
        {{"--Version"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(" ").toStdString());
        const QString text = command_line_text(c.args);
        if (c.starts.isEmpty())
            EXPECT_TRUE(text.isEmpty()) << text.toStdString();
        else
            EXPECT_TRUE(text.startsWith(c.starts)) << text.toStdString();
    }
    EXPECT_EQ(command_line_text({"--version"}), QString::fromLatin1(VERSION) + "\n");
}

TEST_F(ArchiveWindowTest, StartWindowsFillsTheConverterAsBrowseWould) {
    fs::create_directories(tmp.path() / "holiday.2024");
    const QString folder = qpath(tmp.path() / "holiday.2024");
    std::unique_ptr<QWidget> shown(start_windows(plan_start({folder}), dialogs));
    auto* app = qobject_cast<ConverterApp*>(shown.get());
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(text_of(*app, "source_entry"), folder);
    EXPECT_EQ(chosen_kind(*app), "folder");
    EXPECT_EQ(text_of(*app, "name_entry"), "holiday");
    // "Convert to VARN" from a file manager: the archive goes beside the source.
    EXPECT_EQ(text_of(*app, "dest_entry"), QDir::toNativeSeparators(qpath(tmp.path())));
    EXPECT_TRUE(dialogs->boxes.empty());

    // Several items are packed together; one given twice is one.
    std::unique_ptr<QWidget> twice(start_windows(plan_start({folder, folder}), dialogs));
    EXPECT_EQ(text_of(*qobject_cast<ConverterApp*>(twice.get()), "source_entry"), folder);
    varn::test::write_file(tmp.path() / "a.txt", "a");
    std::unique_ptr<QWidget> both(
        start_windows(plan_start({folder, qpath(tmp.path() / "a.txt")}), dialogs));
    EXPECT_EQ(text_of(*qobject_cast<ConverterApp*>(both.get()), "source_entry"), "2 items");
    EXPECT_EQ(text_of(*qobject_cast<ConverterApp*>(both.get()), "name_entry"),
              QDir(qpath(tmp.path())).dirName());
    EXPECT_TRUE(dialogs->boxes.empty());

    std::unique_ptr<QWidget> warned(
        start_windows(plan_start({qpath(tmp.path() / "missing"), folder}), dialogs));
    auto* plain = qobject_cast<ConverterApp*>(warned.get());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(text_of(*plain, "source_entry"), folder);
    ASSERT_EQ(dialogs->boxes.size(), 1u);
    EXPECT_EQ(dialogs->boxes[0].kind, "warning");

    const fs::path archive = write_archive("named-otherwise.dat", THREE);
    QPointer<QWidget> opened = start_windows(plan_start({qpath(archive)}), dialogs);
    ASSERT_NE(qobject_cast<ArchiveWindow*>(opened.data()), nullptr);
    opened->close();
    EXPECT_TRUE(wait_until([&] { return opened.isNull(); }));
}

// "Extract here" from a file manager: the archive window unpacks at once into
// the folder beside the archive, "stem" the first time and "stem (2)" when
// that is taken, and shows its usual success box.
TEST_F(ArchiveWindowTest, ExtractHereUnpacksBesideTheArchiveAtOnce) {
    const fs::path archive = write_archive("photos.varn", THREE);
    for (const char* folder : {"photos", "photos (2)"}) {
        SCOPED_TRACE(folder);
        dialogs->boxes.clear();
        QPointer<QWidget> shown =
            start_windows(plan_start({"--extract-here", qpath(archive)}), dialogs);
        auto* w = qobject_cast<ArchiveWindow*>(shown.data());
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(wait_until([&] { return !dialogs->boxes.empty() && !w->extracting(); }));
        const QString dest = qpath(tmp.path() / folder);
        EXPECT_EQ(varn::test::tree(tmp.path() / folder), THREE);
        EXPECT_EQ(dialogs->boxes, (std::vector<FakeDialogs::Box>{
                                      {"information", "Success", "Archive extracted:\n" + dest}}));
        w->close();
        ASSERT_TRUE(wait_until([&] { return shown.isNull(); }));
    }
}

TEST_F(ArchiveWindowTest, AnArchiveDroppedOnTheConverterOpensItsWindow) {
    const fs::path archive = write_archive("dropped.varn", THREE);
    ConverterApp app(dialogs);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(qpath(archive))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&app, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&app, &dropped);
    EXPECT_TRUE(dropped.isAccepted());
    EXPECT_EQ(text_of(app, "source_entry"), "");  // not a source to pack
    QPointer<ArchiveWindow> w;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* a = qobject_cast<ArchiveWindow*>(top);
        if (a != nullptr && QFileInfo(a->archive()).fileName() == "dropped.varn") w = a;
    }
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());
    w->close();
    EXPECT_TRUE(wait_until([&] { return w.isNull(); }));
}

// Picks the rows named `names` of the list, as Ctrl and a click would.
Records only(const std::vector<std::string>& names) {
    Records out;
    for (const auto& record : NESTED)
        if (std::find(names.begin(), names.end(), record.first) != names.end())
            out.push_back(record);
    std::sort(out.begin(), out.end());  // as tree() lists them
    return out;
}

// Extract, and Extract… in the list's menu, unpack the rows picked with
// their folders: a file alone, a folder with everything beneath it; Copy
// path copies their names in the archive.
// The one selection Extract and a drag both take: a folder's rows bring all
// beneath it, every record once and in record order.
TEST_F(ArchiveWindowTest, TheSelectionOfRowsHoldsTheirRecordsOnceInOrder) {
    QWidget parent;
    BoundText dest;
    BoundReal progress;
    ArchiveController controller(qpath(write_archive("three.varn", THREE)),
                                 ArchiveForm{dest, progress}, dialogs, &parent);
    controller.start_index();
    ASSERT_TRUE(wait_until([&] { return !controller.indexing(); }));
    // The top folder lists "sub" (records 1 and 2), then "a.txt" (record 0).
    struct Case {
        std::vector<int> rows;
        std::vector<std::uint32_t> records;
    };
    for (const Case& c :
         {Case{{1}, {0}}, Case{{0}, {1, 2}}, Case{{0, 1, 0}, {0, 1, 2}}, Case{{}, {}}}) {
        SCOPED_TRACE(c.rows.size());
        const std::shared_ptr<varn::Selection> selection = controller.selection_of(c.rows);
        ASSERT_NE(selection, nullptr);
        EXPECT_EQ(selection->records, c.records);
        // The table is read: the extraction seeks straight to each record.
        EXPECT_EQ(selection->index, &controller.model().entries());
    }
}

TEST_F(ArchiveWindowTest, ExtractsThePickedEntriesWithTheirFolders) {
    ArchiveWindow w(qpath(write_archive("nested.varn", NESTED)), dialogs);
    w.show();
    ASSERT_TRUE(wait_until([&] { return !w.indexing(); }));
    struct Case {
        const char* what;
        QString folder;  // opened first, from the top
        std::vector<QString> picked;
        bool through_menu;
        Records unpacked;
        QString box;
    };
    const std::vector<Case> cases = {
        {"two files",
         "docs/guide",
         {"Setup.TXT", "intro.txt"},
         false,
         only({"docs/guide/intro.txt", "docs/guide/Setup.TXT"}),
         "2 items extracted:\n"},
        {"a folder and a file",
         "",
         {"docs", "readme.md"},
         true,
         only({"docs/guide/intro.txt", "docs/guide/Setup.TXT", "docs/notes.txt", "readme.md"}),
         "2 items extracted:\n"},
        {"one file found by the filter",
         "",
         {},
         false,
         only({"photos/beach.jpg"}),
         "1 item extracted:\n"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path out = tmp.path() / ("out" + std::to_string(++n));
        dialogs->boxes.clear();
        child<QPushButton>(w, "up_btn")->click();
        child<QPushButton>(w, "up_btn")->click();
        if (!c.folder.isEmpty()) {
            for (const QString& part : c.folder.split('/'))
                open_row(w, w.model().index(row_named(w, part), 0));
        }
        if (c.picked.empty()) {
            QTest::keyClicks(child<QLineEdit>(w, "filter_entry"), "BEACH");
            ASSERT_TRUE(wait_until([&] { return w.model().filtering() && w.model().scanned(); }));
            pick(w, {"photos/beach.jpg"});
        } else {
            pick(w, c.picked);
        }
        if (c.through_menu) {
            dialogs->answers = {qpath(out)};
            child<QAction>(w, "extract_to_action")->trigger();
            ASSERT_TRUE(wait_until([&] { return !w.extracting(); }));
        } else {
            child<QLineEdit>(w, "dest_entry")->setText(qpath(out));
            extract_and_wait(w);
        }
        EXPECT_EQ(varn::test::tree(out), c.unpacked);
        EXPECT_EQ(dialogs->boxes,
                  (std::vector<FakeDialogs::Box>{{"information", "Success", c.box + qpath(out)}}));
        QTest::keyClick(&w, Qt::Key_Escape);  // the filter goes
    }

    child<QPushButton>(w, "up_btn")->click();
    pick(w, {"docs", "readme.md"});
    child<QAction>(w, "copy_path_action")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "docs\nreadme.md");
}

// A folder picked while the table is still read may not hold all its
// records yet: Extract waits for the table, then unpacks all of them.
TEST_F(ArchiveWindowTest, PickingWhileTheTableIsReadWaitsForIt) {
    Records records;
    for (int i = 0; i < 2000; ++i)
        records.emplace_back("d/f" + std::to_string(1000 + i), std::string(1024, 'z'));
    const fs::path archive = write_archive("growing.varn", records);
    // The first block of the archive is read; the next waits for the test.
    std::optional<CallGate> gate(std::in_place, varn::os::Call::read, 1);
    ArchiveWindow w(qpath(archive), dialogs);
    w.show();
    ASSERT_TRUE(wait_until([&] { return w.model().rowCount() > 0; }));
    ASSERT_TRUE(w.indexing());
    pick(w, {"d"});
    auto* extract = child<QPushButton>(w, "extract_btn");
    EXPECT_FALSE(extract->isEnabled());
    gate.reset();
    ASSERT_TRUE(wait_until([&] { return !w.indexing(); }));
    EXPECT_TRUE(extract->isEnabled());
    child<QLineEdit>(w, "dest_entry")->setText(qpath(tmp.path() / "out"));
    extract_and_wait(w);
    EXPECT_EQ(varn::test::tree(tmp.path() / "out"), records);
}

// Enter or a double-click on a file unpacks that record alone into the
// window's own temporary folder and hands it to the desktop; the folder goes
// with the window.
TEST_F(ArchiveWindowTest, OpeningAFileUnpacksItAloneForTheDesktop) {
    auto w = std::make_unique<ArchiveWindow>(qpath(write_archive("nested.varn", NESTED)), dialogs);
    w->show();
    ASSERT_TRUE(wait_until([&] { return !w->indexing(); }));
    auto* list = child<QTableView>(*w, "entry_list");
    open_row(*w, w->model().index(row_named(*w, "docs"), 0));
    open_row(*w, w->model().index(row_named(*w, "guide"), 0));
    list->setFocus();
    list->setCurrentIndex(w->model().index(row_named(*w, "intro.txt"), 0));
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(wait_until([&] { return !w->extracting() && !dialogs->opened.empty(); }));
    ASSERT_EQ(dialogs->opened.size(), 1u);
    const fs::path opened = varn::test::u8(dialogs->opened[0].toStdString());
    EXPECT_EQ(opened.filename(), "intro.txt");
    EXPECT_EQ(varn::test::read_file(opened), "hello");
    // Nothing but that record was unpacked.
    const fs::path unpacked = opened.parent_path().parent_path().parent_path();
    EXPECT_EQ(varn::test::tree(unpacked), only({"docs/guide/intro.txt"}));
    EXPECT_TRUE(dialogs->boxes.empty());
    EXPECT_TRUE(w->status().get().startsWith("Opened")) << w->status().get().toStdString();

    // The menu's Open does the same.
    list->setCurrentIndex(w->model().index(row_named(*w, "Setup.TXT"), 0));
    child<QAction>(*w, "open_action")->trigger();
    ASSERT_TRUE(wait_until([&] { return !w->extracting() && dialogs->opened.size() == 2; }));
    EXPECT_EQ(varn::test::read_file(varn::test::u8(dialogs->opened[1].toStdString())),
              "0123456789");

    w->close();
    w.reset();
    EXPECT_FALSE(fs::exists(opened));
    EXPECT_FALSE(fs::exists(unpacked));
}

// A file that no application opens is an error: in the status, in red, and a
// box naming it, with "Open with…" where the platform offers one.
TEST_F(ArchiveWindowTest, AFileNoApplicationOpensIsAnError) {
    for (const bool open_with : {false, true}) {
        SCOPED_TRACE(open_with);
        auto ask = std::make_shared<FakeDialogs>();
        ask->open_fails = true;
        ask->open_with_offered = open_with;
        ask->press_open_with = true;
        ArchiveWindow w(qpath(write_archive("nested.varn", NESTED)), ask);
        w.show();
        ASSERT_TRUE(wait_until([&] { return !w.indexing(); }));
        open_row(w, w.model().index(row_named(w, "readme.md"), 0));
        ASSERT_TRUE(wait_until([&] { return !w.extracting() && !ask->boxes.empty(); }));
        ASSERT_EQ(ask->opened.size(), 1u);
        const QString file = QDir::toNativeSeparators(ask->opened[0]);
        EXPECT_EQ(w.status().get(), "Could not open  readme.md");
        EXPECT_EQ(colour_of(child<QLabel>(w, "status_lbl")), QColor(CLR_ERROR));
        const QString message = "No application could open the file:\n" + file;
        EXPECT_EQ(ask->boxes, (std::vector<FakeDialogs::Box>{
                                  {"error", "Could not open",
                                   open_with ? message + " [Open with\u2026|OK]" : message}}));
        EXPECT_EQ(ask->opened_with, open_with ? ask->opened : std::vector<QString>{});
    }
}

// A drag whose unpacking is held in the middle of a record: the drop waits,
// but the window's event loop runs and it repaints; Cancel then hands out
// nothing, and nothing half-written is left where the files would have been.
TEST_F(ArchiveWindowTest, ADragUnpacksWithoutFreezingAndCancelHandsOutNothing) {
    const std::string big(8 << 20, 'b');
    ArchiveWindow w(qpath(write_archive("big.varn", {{"big.bin", big}, {"small.txt", "s"}})),
                    dialogs);
    w.show();
    ASSERT_TRUE(wait_until([&] { return !w.indexing(); }));
    pick(w, {"big.bin"});
    auto* list = child<QTableView>(w, "entry_list");
    std::unique_ptr<QMimeData> drag(w.model().mimeData(list->selectionModel()->selectedIndexes()));
    ASSERT_NE(drag, nullptr);
    const QStringList before = QDir(QDir::tempPath()).entryList({"parvello-converter-*"});

    // A read in the middle of the big record waits until the test lets it go.
    HeldRead hold(4);
    // What the test does from inside the drop's wait, a step each time the
    // event loop comes round.
    auto* status = child<QLabel>(w, "status_lbl");
    int paints = 0, paints_when_held = -1;
    bool saw_held = false, painted = false;
    PaintCounter counter(paints);
    status->installEventFilter(&counter);
    QTimer steps;
    steps.setInterval(0);
    QObject::connect(&steps, &QTimer::timeout, [&] {
        if (!hold.held()) return;
        if (!saw_held) {
            saw_held = true;
            EXPECT_TRUE(w.extracting());
            paints_when_held = paints;
            status->update();
            return;
        }
        if (!painted) {
            painted = paints > paints_when_held;
            if (!painted) return;
            auto* box = w.findChild<QProgressDialog*>("drag_progress");
            EXPECT_NE(box, nullptr);
            auto* cancel = box != nullptr ? box->findChild<QPushButton*>() : nullptr;
            EXPECT_NE(cancel, nullptr);
            if (cancel != nullptr) cancel->click();
            hold.release();
        }
    });
    steps.start();
    const QList<QUrl> urls = drag->urls();
    steps.stop();
    hold.release();
    status->removeEventFilter(&counter);
    EXPECT_TRUE(saw_held);
    EXPECT_TRUE(painted);
    EXPECT_TRUE(urls.isEmpty());
    EXPECT_FALSE(w.extracting());
    EXPECT_EQ(w.status().get(), "Cancelled: nothing handed over");
    // The window's own temporary folder holds no file.
    for (const QString& made : QDir(QDir::tempPath()).entryList({"parvello-converter-*"})) {
        if (before.contains(made)) continue;
        QDirIterator files(QDir::tempPath() + "/" + made, QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
        EXPECT_FALSE(files.hasNext()) << files.next().toStdString();
    }
    EXPECT_TRUE(dialogs->boxes.empty());
}

// Closing the window while a drop waits for its files cancels the unpacking;
// the drop gets nothing and the window closes once the wait is over.
TEST_F(ArchiveWindowTest, ClosingWhileADropWaitsCancelsAndThenCloses) {
    auto w = std::make_unique<ArchiveWindow>(
        qpath(write_archive("big.varn", {{"big.bin", std::string(8 << 20, 'b')}})), dialogs);
    w->show();
    ASSERT_TRUE(wait_until([&] { return !w->indexing(); }));
    std::unique_ptr<QMimeData> drag(w->model().mimeData({w->model().index(0, 0)}));
    ASSERT_NE(drag, nullptr);
    HeldRead hold(4);
    bool closed_early = true;
    QTimer steps;
    steps.setInterval(0);
    QObject::connect(&steps, &QTimer::timeout, [&] {
        if (!hold.held()) return;
        steps.stop();
        w->close();
        closed_early = !w->isVisible();
        hold.release();
    });
    steps.start();
    EXPECT_TRUE(drag->urls().isEmpty());
    EXPECT_FALSE(closed_early);
    EXPECT_TRUE(wait_until([&] { return !w->isVisible(); }));
    EXPECT_FALSE(w->extracting());
}

// A drag carries the rows picked as files: the place they are dropped on asks
// for them, and only then are they unpacked, into a temporary folder of the
// window's own, with their folders beneath.
TEST_F(ArchiveWindowTest, DraggingOutHandsOverThePickedEntriesAsFiles) {
    ArchiveWindow w(qpath(write_archive("nested.varn", NESTED)), dialogs);
    w.show();
    ASSERT_TRUE(wait_until([&] { return !w.indexing(); }));
    pick(w, {"docs", "readme.md"});
    auto* list = child<QTableView>(w, "entry_list");
    EXPECT_EQ(list->dragDropMode(), QAbstractItemView::DragOnly);
    EXPECT_TRUE(list->dragEnabled());
    std::unique_ptr<QMimeData> drag(w.model().mimeData(list->selectionModel()->selectedIndexes()));
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->formats(), QStringList{"text/uri-list"});
    const QList<QUrl> urls = drag->urls();
    ASSERT_EQ(urls.size(), 2);
    const fs::path docs = varn::test::u8(urls[0].toLocalFile().toStdString());
    const fs::path readme = varn::test::u8(urls[1].toLocalFile().toStdString());
    EXPECT_EQ(docs.filename(), "docs");
    EXPECT_EQ(varn::test::read_file(readme), "read me");
    EXPECT_EQ(varn::test::tree(docs), (Records{{"guide/Setup.TXT", "0123456789"},
                                               {"guide/intro.txt", "hello"},
                                               {"notes.txt", "n"}}));
    EXPECT_EQ(
        varn::test::tree(docs.parent_path()),
        only({"docs/guide/intro.txt", "docs/guide/Setup.TXT", "docs/notes.txt", "readme.md"}));
    // Asked again, as the place dropped on may, it hands over the same files.
    EXPECT_EQ(drag->urls(), urls);
    EXPECT_EQ(QString::fromUtf8(drag->data("text/uri-list")),
              urls[0].toString(QUrl::FullyEncoded) + "\r\n" + urls[1].toString(QUrl::FullyEncoded) +
                  "\r\n");
}

// Compare with folder… lists each record as the same as the folder's file of
// its name, different, or missing there, then the folder's files the archive
// lacks, with the counts.
TEST_F(ArchiveWindowTest, ComparesWithAFolder) {
    ArchiveWindow w(qpath(write_archive("nested.varn", NESTED)), dialogs);
    w.show();
    ASSERT_TRUE(wait_until([&] { return !w.indexing(); }));
    const fs::path folder = tmp.path() / "copy";
    for (const auto& [name, bytes] : NESTED) varn::test::write_file(folder / name, bytes);
    varn::test::write_file(folder / "docs/notes.txt", "N");  // changed
    fs::remove(folder / "readme.md");
    varn::test::write_file(folder / "extra.txt", "new");
    dialogs->answers = {qpath(folder)};
    child<QPushButton>(w, "compare_btn")->click();
    EXPECT_EQ(dialogs->asked, std::vector<QString>{"Compare with folder"});
    ASSERT_TRUE(wait_until([&] { return !w.extracting(); }));
    auto* box = child<QDialog>(w, "compare_dialog");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(child<QLabel>(*box, "compare_summary")->text(),
              "3 same  \u2022  1 differ  \u2022  1 missing  \u2022  1 only in the folder");
    auto* list = child<QTreeWidget>(*box, "compare_list");
    std::vector<std::pair<QString, QString>> listed;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        listed.emplace_back(list->topLevelItem(i)->text(0), list->topLevelItem(i)->text(1));
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, (std::vector<std::pair<QString, QString>>{{"differs", "docs/notes.txt"},
                                                                {"missing", "readme.md"},
                                                                {"only in the folder", "extra.txt"},
                                                                {"same", "docs/guide/Setup.TXT"},
                                                                {"same", "docs/guide/intro.txt"},
                                                                {"same", "photos/beach.jpg"}}));
    EXPECT_TRUE(dialogs->boxes.empty());
    box->close();
}

// On every screen from 1024 x 600 up, at scales 1 to 2, the archive window
// shows at least five rows of its list as it opens (what stands around the
// list gives way), cuts no button's text and covers no label with another;
// a size saved on a larger screen is bounded by this one. The converter
// opens at 640 x 560, or as large as the screen lets it. Each case is a
// process of its own: the scale is fixed when the application starts.
TEST_F(ArchiveWindowTest, EveryScreenAndScaleShowsFiveRowsAndCutsNothing) {
    Records records;
    for (int i = 0; i < 40; ++i)
        records.emplace_back("folder/a rather long file name number " + std::to_string(i) + ".txt",
                             "x");
    const QString archive = qpath(write_archive("screens.varn", records));
    // The size saved when the window was last closed on a large screen.
    const fs::path config = tmp.path() / "config";
    varn::test::write_file(config / "Parvello" / "Parvello Converter.conf",
                           "[archive_window]\nsize=@Size(1800 1400)\n");
    const std::pair<int, int> screens[] = {{1024, 600}, {1366, 768}, {1920, 1080}};
    for (const auto& [width, height] : screens) {
        const fs::path screen = tmp.path() / ("screen-" + std::to_string(width) + ".json");
        varn::test::write_file(
            screen, "{\"screens\": [{\"name\": \"screen\", \"x\": 0, \"y\": 0, \"width\": " +
                        std::to_string(width) + ", \"height\": " + std::to_string(height) +
                        ", \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}");
        for (const char* scale : {"1", "1.5", "2"}) {
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + " at " + scale);
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + qpath(screen));
            env.insert("QT_SCALE_FACTOR", scale);
            env.insert("XDG_CONFIG_HOME", qpath(config));
            p.setProcessEnvironment(env);
            p.start(QCoreApplication::applicationDirPath() + "/app_harness", {"layout", archive});
            ASSERT_TRUE(p.waitForFinished(-1));
            ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
            const QByteArray out = p.readAllStandardOutput();
            int aw = 0, ah = 0, rows = 0, cut = -1, cw = 0, ch = 0, ccut = -1, rw = 0, rh = 0;
            ASSERT_EQ(
                std::sscanf(out.constData(), "archive %dx%d rows %d cut %d", &aw, &ah, &rows, &cut),
                4)
                << out.toStdString();
            const char* rest = std::strstr(out.constData(), "converter");
            ASSERT_NE(rest, nullptr);
            ASSERT_EQ(std::sscanf(rest, "converter %dx%d cut %d", &cw, &ch, &ccut), 3);
            rest = std::strstr(rest, "room");
            ASSERT_NE(rest, nullptr);
            ASSERT_EQ(std::sscanf(rest, "room %dx%d", &rw, &rh), 2);
            EXPECT_GE(rows, 5) << out.toStdString();
            EXPECT_EQ(cut, 0) << out.toStdString();
            EXPECT_EQ(ccut, 0) << out.toStdString();
            EXPECT_LE(aw, rw);
            EXPECT_LE(ah, rh);
            EXPECT_LE(cw, rw);
            EXPECT_LE(ch, rh);
            // The converter's own size wherever the screen has room for it.
            if (rw >= 700 && rh >= 620) {
                EXPECT_EQ(QSize(cw, ch), QSize(640, 560));
            }
        }
    }
}

// Ctrl+O in the converter, or --open-archive, asks for an archive and opens
// the one chosen in its window; a file that is not one is refused.
TEST_F(ArchiveWindowTest, CtrlOOpensAnArchiveFromTheConverter) {
    const fs::path archive = write_archive("chosen.varn", THREE);
    varn::test::write_file(tmp.path() / "notes.txt", "text");
    const auto opened = [] {
        QPointer<ArchiveWindow> found;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* a = qobject_cast<ArchiveWindow*>(top);
            if (a != nullptr && QFileInfo(a->archive()).fileName() == "chosen.varn") found = a;
        }
        return found;
    };
    ConverterApp app(dialogs);
    app.show();
    QApplication::setActiveWindow(&app);
    ASSERT_TRUE(wait_until([&] { return app.isActiveWindow(); }));
    dialogs->answers = {qpath(tmp.path() / "notes.txt")};
    QTest::keyClick(&app, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(dialogs->asked.size(), 1u);
    EXPECT_EQ(dialogs->asked[0], "Open archive | VARN archives (*.varn);;All files (*)");
    ASSERT_EQ(dialogs->boxes.size(), 1u);
    EXPECT_EQ(dialogs->boxes[0].title, "Not an archive");
    EXPECT_TRUE(opened().isNull());

    dialogs->answers = {qpath(archive)};
    QTest::keyClick(&app, Qt::Key_O, Qt::ControlModifier);
    QPointer<ArchiveWindow> w = opened();
    ASSERT_FALSE(w.isNull());
    EXPECT_TRUE(w->isVisible());
    w->close();
    ASSERT_TRUE(wait_until([&] { return w.isNull(); }));

    // From an archive window as well.
    const fs::path other = write_archive("other.varn", THREE);
    ArchiveWindow from(qpath(other), dialogs);
    from.show();
    QApplication::setActiveWindow(&from);
    ASSERT_TRUE(wait_until([&] { return from.isActiveWindow(); }));
    dialogs->answers = {qpath(archive)};
    QTest::keyClick(&from, Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(dialogs->asked.size(), 3u);
    EXPECT_EQ(dialogs->asked[2], "Open archive | VARN archives (*.varn);;All files (*)");
    w = opened();
    ASSERT_FALSE(w.isNull());
    w->close();
    ASSERT_TRUE(wait_until([&] { return w.isNull(); }));

    dialogs->answers = {qpath(archive)};
    std::unique_ptr<QWidget> started(start_windows(plan_start({"--open-archive"}), dialogs));
    ASSERT_NE(qobject_cast<ConverterApp*>(started.get()), nullptr);
    ASSERT_TRUE(wait_until([&] { return !opened().isNull(); }));
    w = opened();
    w->close();
    EXPECT_TRUE(wait_until([&] { return w.isNull(); }));
}

// --- changing the archive -------------------------------------------------------------

// Drops `paths` from the file manager onto the window's list.
bool drop_files(ArchiveWindow& w, const std::vector<fs::path>& paths) {
    QWidget* list = child<QTableView>(w, "entry_list")->viewport();
    QMimeData data;
    QList<QUrl> urls;
    for (const fs::path& p : paths) urls.push_back(QUrl::fromLocalFile(qpath(p)));
    data.setUrls(urls);
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &enter);
    if (!enter.isAccepted()) return false;
    QDropEvent dropped(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list, &dropped);
    return dropped.isAccepted();
}

// The change started ends, and the new archive's table is read.
bool wait_for_change(ArchiveWindow& w) {
    return wait_until([&] { return w.extracting(); }) &&
           wait_until([&] { return !w.extracting() && !w.indexing(); });
}

// Files dropped on the window go into the folder on view, which it shows
// again with them once the changed archive is read; "Add files…" and
// "Add folder…" in the list's menu do the same with what is chosen.
TEST_F(ArchiveWindowTest, DroppedOrChosenFilesAreAddedIntoTheFolderOnView) {
    const fs::path archive = write_archive("nested.varn", NESTED);
    const fs::path src = tmp.path() / "src";
    varn::test::write_file(src / "new.txt", "new");
    varn::test::write_file(src / "more" / "deep.txt", "deep");
    varn::test::write_file(src / "chosen.txt", "chosen");
    ArchiveWindow w(qpath(archive), dialogs);
    w.show();
    ASSERT_TRUE(wait_until([&] { return !w.indexing(); }));
    open_row(w, w.model().index(row_named(w, "docs"), 0));
    ASSERT_TRUE(drop_files(w, {src / "new.txt", src / "more"}));
    ASSERT_TRUE(wait_for_change(w));
    EXPECT_EQ(w.status().get(), "Changed: 2 added");
    EXPECT_EQ(w.model().folder_path(w.model().folder()), "docs");
    EXPECT_EQ(shown_names(w), (std::vector<QString>{"guide", "more", "new.txt", "notes.txt"}));
    EXPECT_EQ(records(w), (std::vector<QString>{
                              "docs/guide/Setup.TXT", "docs/guide/intro.txt", "docs/more/deep.txt",
                              "docs/new.txt", "docs/notes.txt", "photos/beach.jpg", "readme.md"}));

    child<QPushButton>(w, "up_btn")->click();
    dialogs->answers = {qpath(src / "chosen.txt")};
    child<QAction>(w, "add_files_action")->trigger();
    ASSERT_TRUE(wait_for_change(w));
    EXPECT_EQ(dialogs->asked.back(), "Add files | ");
    EXPECT_GE(row_named(w, "chosen.txt"), 0);
    dialogs->answers = {qpath(src / "more")};
    child<QAction>(w, "add_folder_action")->trigger();
    ASSERT_TRUE(wait_for_change(w));
    EXPECT_EQ(dialogs->asked.back(), "Add folder");
    EXPECT_TRUE(dialogs->boxes.empty());
    EXPECT_EQ(varn::test::read_file(tmp.path() / "nested.varn"),
              varn::test::archive_bytes({{"chosen.txt", "chosen"},
                                         {"docs/guide/Setup.TXT", "0123456789"},
                                         {"docs/guide/intro.txt", "hello"},
                                         {"docs/more/deep.txt", "deep"},
                                         {"docs/new.txt", "new"},
                                         {"docs/notes.txt", "n"},
                                         {"more/deep.txt", "deep"},
                                         {"photos/beach.jpg", std::string(3000, 'p')},
                                         {"readme.md", "read me"}}));
}

// Delete (or Remove in the menu) removes the rows picked, a folder with all
// beneath it, once the question naming how many is answered.
TEST_F(ArchiveWindowTest, DeleteRemovesThePickedRowsAfterAQuestion) {
    const fs::path archive = write_archive("nested.varn", NESTED);
    const std::string before = varn::test::read_file(archive);
    ArchiveWindow w(qpath(archive), dialogs);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(wait_until([&] { return !w.indexing(); }));
    auto* list = child<QTableView>(w, "entry_list");
    list->setFocus();
    pick(w, {"docs", "readme.md"});
    dialogs->replace = false;  // Cancel
    QTest::keyClick(list, Qt::Key_Delete);
    ASSERT_EQ(dialogs->boxes.size(), 1u);
    EXPECT_EQ(dialogs->boxes[0], (FakeDialogs::Box{"question", "Remove",
                                                   "Remove 2 items from the archive? "
                                                   "[Remove|Cancel]"}));
    EXPECT_FALSE(w.extracting());
    EXPECT_EQ(varn::test::read_file(archive), before);

    dialogs->replace = true;
    QTest::keyClick(list, Qt::Key_Delete);
    ASSERT_TRUE(wait_for_change(w));
    EXPECT_EQ(w.status().get(), "Changed: 4 removed");
    EXPECT_EQ(records(w), (std::vector<QString>{"photos/beach.jpg"}));
    EXPECT_EQ(varn::test::read_file(archive),
              varn::test::archive_bytes({{"photos/beach.jpg", std::string(3000, 'p')}}));

    dialogs->boxes.clear();
    pick(w, {"photos"});
    child<QAction>(w, "remove_action")->trigger();
    ASSERT_TRUE(wait_for_change(w));
    EXPECT_EQ(dialogs->boxes.back().message, "Remove 1 item from the archive? [Remove|Cancel]");
    EXPECT_EQ(w.model().rowCount(), 0);
}

// An added name the archive holds is asked about: Cancel leaves the archive
// as it was, and each answer does as it says.
TEST_F(ArchiveWindowTest, AddingANameTheArchiveHoldsAsksFirst) {
    const fs::path src = tmp.path() / "src";
    varn::test::write_file(src / "readme.md", "new text");
    varn::test::write_file(src / "other.txt", "o");
    struct Case {
        const char* what;
        int choice;
        Records result;  // empty: unchanged
        QString status;
    };
    const Records start = {{"readme.md", "read me"}};
    const std::vector<Case> cases = {
        {"Cancel", -1, {}, "Ready"},
        {"Replace",
         0,
         {{"other.txt", "o"}, {"readme.md", "new text"}},
         "Changed: 1 added, 1 replaced"},
        {"Skip", 1, {{"other.txt", "o"}, {"readme.md", "read me"}}, "Changed: 1 added, 1 skipped"},
        {"Keep both",
         2,
         {{"other.txt", "o"}, {"readme (2).md", "new text"}, {"readme.md", "read me"}},
         "Changed: 1 added, 1 kept beside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path archive = write_archive("one.varn", start);
        dialogs->boxes.clear();
        dialogs->choice = c.choice;
        ArchiveWindow w(qpath(archive), dialogs);
        ASSERT_TRUE(wait_until([&] { return !w.indexing(); }));
        ASSERT_TRUE(drop_files(w, {src / "readme.md", src / "other.txt"}));
        ASSERT_TRUE(wait_for_change(w));
        ASSERT_EQ(dialogs->boxes.size(), 1u);
        EXPECT_EQ(dialogs->boxes[0],
                  (FakeDialogs::Box{"choice", "Names exist",
                                    "1 item added has a name the archive already holds. "
                                    "[Replace|Skip|Keep both|Cancel]"}));
        EXPECT_EQ(w.status().get(), c.status);
        EXPECT_EQ(varn::test::read_file(archive),
                  varn::test::archive_bytes(c.result.empty() ? start : c.result));
    }
}

// Cancel while the new archive is written leaves the old one as it was; a
// read-only archive says so before anything starts.
TEST_F(ArchiveWindowTest, CancelDuringAChangeAndAReadOnlyArchiveLeaveItAsItWas) {
    const fs::path archive = write_archive("big.varn", many_files(200));
    const std::string before = varn::test::read_file(archive);
    const fs::path src = tmp.path() / "src";
    std::vector<fs::path> added;
    for (int i = 0; i < 50; ++i) {
        added.push_back(src / ("a" + std::to_string(i)));
        varn::test::write_file(added.back(), std::string(4096, 'z'));
    }
    {
        ArchiveWindow w(qpath(archive), dialogs);
        w.show();
        ASSERT_TRUE(wait_until([&] { return !w.indexing(); }));
        // The new archive's first write waits until Cancel is pressed.
        HeldRead held(1, varn::os::Call::write);
        ASSERT_TRUE(drop_files(w, added));
        ASSERT_TRUE(wait_until([&] { return held.held(); }));
        ASSERT_TRUE(child<QPushButton>(w, "cancel_btn")->isEnabled());
        EXPECT_FALSE(child<QPushButton>(w, "extract_btn")->isEnabled());
        EXPECT_EQ(plain_text(child<QPushButton>(w, "extract_btn")->text()),
                  "  Changing the archive \u2026");
        child<QPushButton>(w, "cancel_btn")->click();
        held.release();
        ASSERT_TRUE(wait_until([&] { return !w.extracting(); }));
        EXPECT_EQ(w.status().get(), "Cancelled: the archive is unchanged");
        EXPECT_FALSE(w.indexing());
        EXPECT_EQ(w.model().entries().size(), 200u);
    }
    EXPECT_EQ(varn::test::read_file(archive), before);
    // Nothing left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(tmp.path()), fs::directory_iterator()), 2);
    EXPECT_TRUE(dialogs->boxes.empty());

    fs::permissions(archive, fs::perms::owner_read | fs::perms::group_read);
    ArchiveWindow w(qpath(archive), dialogs);
    ASSERT_TRUE(wait_until([&] { return !w.indexing(); }));
    ASSERT_TRUE(drop_files(w, {src / "g0"}));
    QCoreApplication::processEvents();
    pick(w, {"f1"});
    child<QAction>(w, "remove_action")->trigger();
    EXPECT_FALSE(w.extracting());
    const FakeDialogs::Box read_only{"warning", "Read-only archive",
                                     "This archive is read-only and cannot be changed:\n" +
                                         QDir::toNativeSeparators(qpath(archive))};
    EXPECT_EQ(dialogs->boxes, (std::vector<FakeDialogs::Box>{read_only, read_only}));
    fs::permissions(archive, fs::perms::owner_all);
    EXPECT_EQ(varn::test::read_file(archive), before);
}

}  // namespace
}  // namespace parvello::test
