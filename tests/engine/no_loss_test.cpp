// Nothing is lost: trees of any depth are packed whole, folders that cannot
// be listed and names that cannot come back are refused before anything is
// written, and an extracted file replaces an existing one only once whole.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "format/message.hpp"
#include "support/missing.hpp"
#include "support/temp_dir.hpp"
#include "system/os.hpp"
#include "varn/names.hpp"
#include "varn/reader.hpp"
#include "varn/varn.hpp"

namespace varn::test {
namespace {

using Records = std::vector<std::pair<std::string, std::string>>;

#ifndef _WIN32
// Lowers the limit of open descriptors for the rest of a test.
class DescriptorLimit {
public:
    explicit DescriptorLimit(rlim_t n) {
        ::getrlimit(RLIMIT_NOFILE, &old_);
        rlimit now = old_;
        now.rlim_cur = n;
        ::setrlimit(RLIMIT_NOFILE, &now);
    }
    ~DescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &old_); }

private:
    rlimit old_{};
};
#endif

// Builds `depth` nested folders named `name` beneath `root`, working relative
// to each (the whole path passes the system's limit), writing a file at the
// levels in `files_at`.
void make_deep_tree(const fs::path& root, int depth, const std::string& name,
                    const std::vector<int>& files_at) {
    fs::create_directories(root);
    std::error_code ec;
    os::Handle dir = os::open_dir(root.string(), ec);
    ASSERT_FALSE(ec) << ec.message();
    for (int level = 0; level <= depth; ++level) {
        for (int at : files_at) {
            if (at != level) continue;
            os::Handle f = os::create_at(dir, "file" + std::to_string(level), ec);
            ASSERT_FALSE(ec) << ec.message();
            const std::string bytes = "level " + std::to_string(level);
            ASSERT_EQ(os::write(f, bytes.data(), bytes.size(), ec),
                      static_cast<std::ptrdiff_t>(bytes.size()));
        }
        if (level == depth) break;
        dir = os::make_dir_at(dir, name, ec);
        ASSERT_FALSE(ec) << "level " << level << ": " << ec.message();
    }
}

Records records_of(const fs::path& archive) {
    Records out;
    ArchiveReader reader(archive.string());
    for (std::uint32_t i = 0; i < reader.count(); ++i) {
        RecordHeader rec = reader.next();
        out.emplace_back(rec.name, std::to_string(reader.skip_data()));
    }
    return out;
}

// Removes what the folder `dir` holds, relative to each folder.
void remove_beneath(const os::Handle& dir) {
    std::vector<os::DirEntry> entries;
    std::error_code ec;
    os::list_dir_at(dir, entries, ec);
    for (const os::DirEntry& e : entries) {
        {
            os::Handle sub = os::open_dir_at(dir, e.name, ec);
            if (!ec) remove_beneath(sub);
        }
        if (!ec) {
            os::remove_dir_at(dir, e.name, ec);
        } else {
            os::unlink_at(dir, e.name, ec);
        }
    }
}

// Removes a tree deeper than the system's path limit.
void remove_deep(const fs::path& p) {
    std::error_code ec;
    os::Handle dir = os::open_dir(p.string(), ec);
    if (!ec) remove_beneath(dir);
}

// The tree passes the host's path limit under wine as well, where the
// system then keeps no path for a handle (and no volume to ask for).
TEST(Depth, TreesDeeperThanThePathLimitRoundTripWithFewDescriptors) {
    TempDir tmp;
    // 120 levels of 50-byte names: 6,120 bytes of relative path, well past
    // the 4,096 bytes a path may have, and far more levels than descriptors.
    const int depth = 120;
    const std::string name(50, 'd');
    make_deep_tree(tmp.path() / "src", depth, name, {0, depth / 2, depth});
#ifndef _WIN32
    DescriptorLimit limit(24);  // Windows has no such limit on handles
#endif

    create_varn(tmp.str("src"), tmp.str("a.varn"));
    const Records packed = records_of(tmp.path() / "a.varn");
    ASSERT_EQ(packed.size(), 3u);
    EXPECT_EQ(packed[0].first.size(), (name.size() + 1) * depth + 7);  // then "file120"
    EXPECT_EQ(packed[2].first, "file0");

    // Unpacked and packed again, the tree gives the same archive.
    extract_varn(tmp.str("a.varn"), tmp.str("dest"));
    create_varn(tmp.str("dest"), tmp.str("b.varn"));
    // Nothing but the records' files: no temporary, no lock file, at any
    // depth.
    EXPECT_EQ(records_of(tmp.path() / "b.varn"), packed);
#ifndef _WIN32
    EXPECT_EQ(read_file(tmp.path() / "b.varn"), read_file(tmp.path() / "a.varn"));
#endif
    remove_deep(tmp.path() / "src");
    remove_deep(tmp.path() / "dest");
}

// Packing a chain of single folders opens each folder about once: the
// walk keeps the deep folder that holds the files open, and the files are
// opened from there, not by opening every folder on the way down again
// (under wine each open costs more the deeper it lies).
TEST(Depth, PackingOpensEachFolderOfADeepChainOnce) {
    TempDir tmp;
    const int depth = 300;
    make_deep_tree(tmp.path() / "src", depth, "d", {depth - 1, depth});
    InjectorGuard guard;
    std::atomic<int> opens{0};
    os::set_fault_injector([&](os::Call call) {
        if (call == os::Call::open) ++opens;
        return os::Fault{};
    });
    create_varn(tmp.str("src"), tmp.str("a.varn"));
    os::set_fault_injector({});
    EXPECT_LE(opens.load(), depth + 20);
    EXPECT_EQ(records_of(tmp.path() / "a.varn").size(), 2u);
    remove_deep(tmp.path() / "src");
}

// Goes down a chain of folders beneath `root`, relative to each, through
// `levels` folders named `name`; the folder reached.
os::Handle down_chain(const fs::path& root, int levels, const std::string& name) {
    std::error_code ec;
    os::Handle dir = os::open_dir(root.string(), ec);
    for (int i = 0; i < levels && !ec; ++i) dir = os::open_dir_at(dir, name, ec);
    EXPECT_FALSE(ec) << ec.message();
    return dir;
}

// The names beneath `root`, down a chain of folders named `name`, that are
// neither that folder nor one of `files` (at the bottom), each with its level.
std::vector<std::string> strangers_in_chain(const fs::path& root, const std::string& name,
                                            const std::vector<std::string>& files) {
    std::vector<std::string> out;
    std::error_code ec;
    os::Handle dir = os::open_dir(root.string(), ec);
    for (int level = 0; !ec; ++level) {
        std::vector<os::DirEntry> entries;
        if (!os::list_dir_at(dir, entries, ec)) break;
        bool deeper = false;
        for (const os::DirEntry& e : entries) {
            if (e.name == name) {
                deeper = true;
            } else if (std::find(files.begin(), files.end(), e.name) == files.end()) {
                out.push_back(std::to_string(level) + ": " + e.name);
            }
        }
        if (!deeper) break;
        dir = os::open_dir_at(dir, name, ec);
    }
    EXPECT_FALSE(ec) << ec.message();
    return out;
}

std::string read_at(const os::Handle& dir, const std::string& name) {
    std::error_code ec;
    const os::Handle f = os::open_read_at(dir, name, ec);
    if (ec) return "(" + ec.message() + ")";
    std::string out;
    char buf[256];
    for (std::ptrdiff_t n; (n = os::read(f, buf, sizeof buf, ec)) > 0;)
        out.append(buf, static_cast<std::size_t>(n));
    return out;
}

// 100 nested folders of 50-byte names: past every path limit, and under wine
// past the host's, where wine makes, writes and reads files by their
// folder's handle but can neither rename nor remove any. (Reached with few
// levels: below the host's limit wine pays for each open by the depth.)
// Unpacking there leaves nothing behind (no temporary, no lock file),
// unpacking again works (a file that holds the record's bytes is left, one
// that differs is replaced), and two records that are one file there (a
// case pair, where names fold) are named.
TEST(Depth, ExtractionPastTheHostsPathLimitLeavesNothingBehind) {
    TempDir tmp;
    const int levels = 100;
    const std::string name(50, 'd');
    std::string deep;
    for (int i = 0; i < levels; ++i) deep += name + "/";
    const std::vector<std::string> files = {"Leaf.txt", "other.txt"};
    const auto archive = [&](const std::string& file, const std::string& leaf) {
        write_file(tmp.path() / file,
                   archive_bytes({{deep + "Leaf.txt", leaf}, {deep + "other.txt", "other"}}));
        return tmp.str(file);
    };
    const std::string first = archive("a.varn", "leaf"), changed = archive("b.varn", "new leaf");
    struct Run {
        const char* what;
        const std::string& archive;
        const char* leaf;
        std::uint64_t written, skipped;
    };
    for (const Run& run : {Run{"new", first, "leaf", 2, 0}, Run{"again", first, "leaf", 0, 2},
                           Run{"changed", changed, "new leaf", 1, 1}}) {
        SCOPED_TRACE(run.what);
        ExtractTally tally;
        ExtractOptions options;
        options.tally = &tally;
        extract_varn(run.archive, tmp.str("dest"), options);
        EXPECT_EQ(tally.written, run.written);
        EXPECT_EQ(tally.skipped, run.skipped);
        EXPECT_EQ(strangers_in_chain(tmp.path() / "dest", name, files), std::vector<std::string>{});
        const os::Handle bottom = down_chain(tmp.path() / "dest", levels, name);
        EXPECT_EQ(read_at(bottom, "Leaf.txt"), run.leaf);
        EXPECT_EQ(read_at(bottom, "other.txt"), "other");
    }

    write_file(tmp.path() / "pair.varn",
               archive_bytes({{deep + "Leaf.txt", "one"}, {deep + "leaf.txt", "two"}}));
    fs::create_directories(tmp.path() / "pair");
    std::error_code ec;
    if (!os::folds_names(os::open_dir(tmp.str("pair"), ec))) return;  // two files there
    try {
        extract_varn(tmp.str("pair.varn"), tmp.str("pair"));
        ADD_FAILURE() << "no error";
    } catch (const ConflictError& e) {
        EXPECT_NE(std::string(e.what()).find("Leaf.txt and "), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("leaf.txt are the same file"), std::string::npos)
            << e.what();
    }
    EXPECT_EQ(strangers_in_chain(tmp.path() / "pair", name, {"Leaf.txt"}),
              std::vector<std::string>{});
    // (Wine removes nothing that deep: the trees stay in its temporary folder.)
}

TEST(Depth, DeepEntriesExtractUnderALowDescriptorLimit) {
    TempDir tmp;
    std::string deep;
    for (int i = 0; i < 200; ++i) deep += "level" + std::to_string(i) + "/";
    write_file(tmp.path() / "a.varn",
               archive_bytes({{deep + "x.txt", "x"}, {deep + "y.txt", "y"}, {"top.txt", "t"}}));
#ifndef _WIN32
    DescriptorLimit limit(16);  // Windows has no such limit on handles
#endif
    extract_varn(tmp.str("a.varn"), tmp.str("dest"));
    EXPECT_EQ(read_file(long_path(tmp.path() / "dest" / deep / "y.txt")), "y");
    EXPECT_EQ(read_file(tmp.path() / "dest" / "top.txt"), "t");
}

bool writable(const fs::path& p) {
    return (fs::status(p).permissions() & fs::perms::owner_write) != fs::perms::none;
}

// A read-only file (on Windows the attribute, which a plain rename may not
// replace) is replaced like any other: the archive by packing, and keeps
// its permissions; an unpacked file by unpacking, which writes it anew.
TEST(ReadOnly, TargetsAreReplacedWhateverTheirPermissions) {
    for (bool create : {true, false}) {
        for (bool read_only : {false, true}) {
            SCOPED_TRACE(std::string(create ? "create" : "extract") +
                         (read_only ? ", read-only target" : ", writable target"));
            TempDir tmp;
            const fs::path target =
                create ? tmp.path() / "out" / "a.varn" : tmp.path() / "dest" / "sub" / "b.txt";
            write_file(target, "old");
            if (read_only)
                fs::permissions(
                    target,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
            ASSERT_EQ(writable(target), !read_only);
            const Records records = {{"a.txt", "a"}, {"sub/b.txt", "new b"}};
            if (create) {
                for (const auto& [name, data] : records)
                    write_file(tmp.path() / "src" / name, data);
                create_varn(tmp.str("src"), target.string());
                EXPECT_EQ(records_of(target), (Records{{"a.txt", "1"}, {"sub/b.txt", "5"}}));
                EXPECT_EQ(writable(target), !read_only);
            } else {
                write_file(tmp.path() / "in.varn", archive_bytes(records));
                extract_varn(tmp.str("in.varn"), tmp.str("dest"));
                EXPECT_EQ(read_file(target), "new b");
            }
            EXPECT_EQ(tree(target.parent_path()).size(), 1u) << "a temporary file stayed behind";
            std::error_code ec;
            fs::permissions(target, fs::perms::owner_write, fs::perm_options::add, ec);
        }
    }
}

class Walk : public ::testing::Test {
protected:
    TempDir tmp;
    fs::path src() const { return tmp.path() / "src"; }
    fs::path out() const { return tmp.path() / "out" / "a.varn"; }
};

// A sub-folder that cannot be listed would be missing from the archive: it
// fails the whole operation, naming the folder with the platform's one
// separator, before anything is written.
TEST_F(Walk, SubFolderThatCannotBeListedIsAnError) {
    write_file(src() / "a.txt", "a");
    write_file(src() / "sub" / "locked" / "b.txt", "b");
    write_file(out(), "old archive");
    struct Case {
        int error;
        const char* text;
    };
    for (const Case& c : {Case{EACCES, "Permission denied"}, Case{EIO, "Input/output error"}}) {
        SCOPED_TRACE(c.text);
        InjectorGuard guard;
        int lists = 0;
        os::set_fault_injector([&](os::Call call) {
            // The source, sub, then locked, which only sub's listing names.
            return call == os::Call::list && ++lists == 3 ? os::Fault{c.error} : os::Fault{};
        });
        try {
            create_varn(src().string(), out().string());
            FAIL() << "no error";
        } catch (const std::system_error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot list " + (src() / "sub" / "locked").string() + ": " + c.text);
        }
        os::set_fault_injector({});
        EXPECT_EQ(read_file(out()), "old archive");
        EXPECT_EQ(tree(out().parent_path()).size(), 1u);
    }
}

// Every archive creation writes unpacks to the same tree: names extraction
// would refuse are refused before writing.
TEST_F(Walk, NamesThatCannotComeBackAreRefused) {
#ifdef _WIN32
    GTEST_SKIP() << "names with a backslash or a colon cannot be made on Windows";
#else
    struct Case {
        std::string name;
        std::string why;
    };
    const std::vector<Case> cases = {
        {"sub/x\\..\\y", "it has a \"..\" component"},
        {"sub/x\\..", "it has a \"..\" component"},
        {"\\lead", "it is an absolute path"},
        {"C:x", "it names a drive"},
        {"1:y", "it names a drive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        remove_tree(src());
        write_file(src() / "fine.txt", "f");
        write_file(src() / c.name, "x");
        try {
            create_varn(src().string(), out().string());
            FAIL() << "no error";
        } catch (const InvalidValueError& e) {
            EXPECT_NE(std::string(e.what()).find(c.why), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(quoted_path((src() / c.name).string())),
                      std::string::npos)
                << e.what();
        }
        EXPECT_FALSE(fs::exists(out().parent_path()));
    }
    // A colon further in is an ordinary character here, and comes back.
    remove_tree(src());
    write_file(src() / "sub" / "C:x", "c");
    create_varn(src().string(), out().string());
    extract_varn(out().string(), tmp.str("dest"));
    EXPECT_EQ(tree(tmp.path() / "dest"), tree(src()));
#endif
}

// A backslash is an ordinary character of a name here: it is stored as it
// is and comes back as it was, beside the folder of the same spelling.
TEST_F(Walk, NamesWithABackslashComeBack) {
#ifdef _WIN32
    GTEST_SKIP() << "names with a backslash cannot be made on Windows";
#else
    write_file(src() / "a\\b.txt", "backslash");
    write_file(src() / "a" / "b.txt", "slash");
    const fs::path unit = src() / "system.slice" / "system-systemd\\x2dcryptsetup.slice";
    write_file(unit / "x\\y.conf", "unit");
    write_file(unit / "z\\", "trailing");
    create_varn(src().string(), out().string());
    std::vector<std::string> names;
    for (const auto& [name, size] : records_of(out())) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{
                         "a/b.txt",
                         "a\\b.txt",
                         "system.slice/system-systemd\\x2dcryptsetup.slice/x\\y.conf",
                         "system.slice/system-systemd\\x2dcryptsetup.slice/z\\",
                     }));
    extract_varn(out().string(), tmp.str("dest"));
    EXPECT_EQ(tree(tmp.path() / "dest"), tree(src()));
#endif
}

// --- extraction over existing files ----------------------------------------

class Replace : public ::testing::Test {
protected:
    TempDir tmp;
    fs::path archive() const { return tmp.path() / "in.varn"; }
    fs::path dest() const { return tmp.path() / "dest"; }

    void SetUp() override {
        write_file(dest() / "keep.txt", "old bytes");
        write_file(dest() / "other.txt", "other");
    }
    // The destination exactly as it was: old bytes, no partial or temporary
    // file.
    void expect_untouched() {
        EXPECT_EQ(tree(dest()), (Records{{"keep.txt", "old bytes"}, {"other.txt", "other"}}));
    }
};

TEST_F(Replace, FailedRecordKeepsTheOldFileAndLeavesNothing) {
    const std::string full = archive_bytes({{"keep.txt", std::string(3 << 20, 'n')}});
    struct Case {
        const char* what;
        std::string bytes;  // the archive
        int write_error;    // injected into writes of the new file
    };
    const std::vector<Case> cases = {
        {"cut short", full.substr(0, full.size() - 10), 0},
        {"cut in the first chunk", full.substr(0, 100), 0},
        {"disk full", full, ENOSPC},
        {"new file cut short", archive_bytes({{"new.txt", "0123456789"}}).substr(0, 30), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_file(archive(), c.bytes);
        InjectorGuard guard;
        os::set_fault_injector([&](os::Call call) {
            return call == os::Call::write && c.write_error != 0 ? os::Fault{c.write_error}
                                                                 : os::Fault{};
        });
        EXPECT_ANY_THROW(extract_varn(archive().string(), dest().string()));
        os::set_fault_injector({});
        expect_untouched();
    }
}

TEST_F(Replace, WholeRecordReplacesTheFile) {
    write_file(archive(), archive_bytes({{"keep.txt", "new"}}));
    extract_varn(archive().string(), dest().string());
    EXPECT_EQ(tree(dest()), (Records{{"keep.txt", "new"}, {"other.txt", "other"}}));
}

// A real full file system: a small tmpfs holding the destination.
TEST_F(Replace, FullSmallFileSystem) {
#ifdef _WIN32
    GTEST_SKIP() << "mounts a small tmpfs";
#else
    const fs::path small = tmp.path() / "small";
    fs::create_directories(small);
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=256k") != 0)
        VARN_SKIP_MISSING() << "cannot mount a tmpfs here: " << std::strerror(errno);
    struct Unmount {
        fs::path at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{small};
    write_file(small / "keep.txt", std::string(100 << 10, 'o'));
    write_file(archive(), archive_bytes({{"keep.txt", std::string(200 << 10, 'n')}}));
    try {
        extract_varn(archive().string(), small.string());
        FAIL() << "no error";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::no_space_on_device) << e.what();
    }
    EXPECT_EQ(tree(small), (Records{{"keep.txt", std::string(100 << 10, 'o')}}));
#endif
}

}  // namespace
}  // namespace varn::test
