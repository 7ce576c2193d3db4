#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include <sys/stat.h>
#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "operations/create.hpp"
#include "safe_files/entry_list.hpp"
#include "support/missing.hpp"
#include "support/temp_dir.hpp"
#include "system/os.hpp"
#include "varn/names.hpp"
#include "varn/varn.hpp"

namespace varn::test {
namespace {

using Records = std::vector<std::pair<std::string, std::string>>;

// Packing that reports each file to `progress`, and nothing else.
CreateOptions reporting(ProgressCallback progress) {
    CreateOptions options;
    options.progress = std::move(progress);
    return options;
}

class Create : public ::testing::Test {
protected:
    TempDir tmp;
    fs::path src() const { return tmp.path() / "src"; }
    fs::path out() const { return tmp.path() / "out" / "a.varn"; }
};

TEST_F(Create, WorkedExampleIsByteExact) {
    write_file(src() / "a.txt", "abc");
    write_file(src() / "sub" / "b.bin", "");
    create_varn(src().string(), out().string());

    std::string expected("VARN\x02\x00\x00\x00", 8);
    expected +=
        std::string("\x05\x00\x00\x00", 4) + "a.txt" + std::string("\x03\0\0\0\0\0\0\0", 8) + "abc";
    expected += std::string("\x09\x00\x00\x00", 4) + "sub/b.bin" + std::string(8, '\0');
    EXPECT_EQ(read_file(out()).size(), 49u);
    EXPECT_EQ(read_file(out()), expected);
}

TEST_F(Create, SingleFileIsStoredUnderItsBareName) {
    write_file(src() / "deep" / "report.pdf", "%PDF");
    create_varn((src() / "deep" / "report.pdf").string(), out().string());
    EXPECT_EQ(read_file(out()), archive_bytes({{"report.pdf", "%PDF"}}));
}

TEST_F(Create, NameLengthCountsUtf8Bytes) {
    const std::string name = "\xe6\x97\xa5\xe6\x9c\xac";  // two characters, six bytes
    write_file(src() / u8(name), "");
    create_varn(utf8(src() / u8(name)), out().string());
    EXPECT_EQ(read_file(out()).size(), 8u + 4u + 6u + 8u);
    EXPECT_EQ(read_file(out()), archive_bytes({{name, ""}}));
}

TEST_F(Create, FolderTreeNamesAreRelativeAndSorted) {
    write_file(src() / "x" / "y" / "z.txt", "z");
    write_file(src() / ".hidden", "h");
    write_file(src() / "sub.txt", "s");
    write_file(src() / "sub" / "b.bin", "b");
    write_file(src() / "10.txt", "10");
    write_file(src() / "9.txt", "9");
    fs::create_directories(src() / "empty" / "deeper");
    create_varn(src().string(), out().string());
    EXPECT_EQ(read_file(out()), archive_bytes({{".hidden", "h"},
                                               {"10.txt", "10"},
                                               {"9.txt", "9"},
                                               {"sub/b.bin", "b"},
                                               {"sub.txt", "s"},
                                               {"x/y/z.txt", "z"}}));
}

TEST_F(Create, LinksToFilesAreStoredUnderTheirOwnNamesOthersAreDropped) {
    if (!can_make_symlinks())
        VARN_SKIP_MISSING() << "this system cannot make symbolic links (wine)";
    write_file(tmp.path() / "outside" / "target.txt", "target bytes");
    write_file(tmp.path() / "outside" / "inner.txt", "never packed");
    write_file(src() / "plain.txt", "p");
    fs::create_symlink(tmp.path() / "outside" / "target.txt", src() / "link.txt");
    fs::create_directory_symlink(tmp.path() / "outside", src() / "dirlink");
    fs::create_symlink(tmp.path() / "missing", src() / "broken");
    create_varn(src().string(), out().string());
    EXPECT_EQ(read_file(out()), archive_bytes({{"link.txt", "target bytes"}, {"plain.txt", "p"}}));
}

#ifdef _WIN32
// A junction is walked as the folder it leads to, wherever that is, but not
// when it leads to a folder above it (the walk would go round for ever); a
// symbolic link to a folder is not walked.
TEST_F(Create, JunctionsAreWalkedAsFoldersSymbolicLinksAreNot) {
    write_file(src() / "real" / "a.txt", "a");
    write_file(tmp.path() / "outside" / "o.txt", "o");
    if (!make_junction(src() / "j", src() / "real"))
        VARN_SKIP_MISSING()
            << "this system makes no junctions (wine refuses FSCTL_SET_REPARSE_POINT)";
    ASSERT_TRUE(make_junction(src() / "out", tmp.path() / "outside"));
    ASSERT_TRUE(make_junction(src() / "real" / "up", src()));
    // Where the system makes no symbolic link without privilege, only the
    // junctions are there.
    ::CreateSymbolicLinkW(long_path(src() / "symlink").c_str(),
                          long_path(tmp.path() / "outside").c_str(),
                          SYMBOLIC_LINK_FLAG_DIRECTORY | 0x2 /* without privilege */);
    create_varn(src().string(), out().string());
    EXPECT_EQ(read_file(out()),
              archive_bytes({{"j/a.txt", "a"}, {"out/o.txt", "o"}, {"real/a.txt", "a"}}));
}
#endif

TEST_F(Create, SpecialFilesAreNotPacked) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows folders hold no pipes or devices";
#else
    write_file(src() / "a.txt", "a");
    ASSERT_EQ(::mkfifo((src() / "pipe").c_str(), 0600), 0);
    create_varn(src().string(), out().string());  // must not hang on the pipe
    EXPECT_EQ(read_file(out()), archive_bytes({{"a.txt", "a"}}));
#endif
}

TEST_F(Create, ReplacesAnExistingArchiveAndCreatesMissingFolders) {
    write_file(src() / "a.txt", "new");
    const fs::path dest = tmp.path() / "one" / "two" / "three.varn";
    create_varn(src().string(), dest.string());
    EXPECT_EQ(read_file(dest), archive_bytes({{"a.txt", "new"}}));
    write_file(src() / "a.txt", "newer");
    create_varn(src().string(), dest.string());
    EXPECT_EQ(read_file(dest), archive_bytes({{"a.txt", "newer"}}));
    EXPECT_EQ(names_in(dest.parent_path()), std::vector<std::string>{"three.varn"});
}

TEST_F(Create, NewArchiveGetsOrdinaryPermissions) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows files have no mode bits and no umask";
#else
    write_file(src() / "a.txt", "a");
    mode_t old = ::umask(022);
    create_varn(src().string(), out().string());
    ::umask(old);
    EXPECT_EQ(fs::status(out()).permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                   fs::perms::group_read | fs::perms::others_read);
#endif
}

TEST_F(Create, ProgressReportsEachFileThenComplete) {
    write_file(src() / "a", "1");
    write_file(src() / "b", "2");
    write_file(src() / "c" / "d", "3");
    std::vector<Report> reports;
    create_varn(src().string(), out().string(),
                reporting([&](std::uint64_t d, std::uint64_t t, const std::string& n) {
                    reports.emplace_back(d, t, n);
                    // The archive appears only once it is complete.
                    EXPECT_EQ(fs::exists(out()), n == "Complete");
                }));
    EXPECT_EQ(reports,
              (std::vector<Report>{{0, 3, "a"}, {1, 3, "b"}, {2, 3, "c/d"}, {3, 3, "Complete"}}));
}

// Many small files (handed to the writer's helper in batches) and large ones
// (read in blocks), mixed, give the same archive with and without reports,
// and the reports count every byte.
TEST_F(Create, FilesOfEverySizeArePackedWholeAndCounted) {
    Records records;
    std::uint64_t total = 0;
    auto add = [&](const std::string& name, std::size_t size) {
        std::string bytes(size, '\0');
        for (std::size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<char>('a' + (i * 7 + size) % 26);
        write_file(src() / name, bytes);
        records.emplace_back(name, bytes);
        total += size;
    };
    for (int i = 0; i < 300; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "t/%03d", i);
        add(name, static_cast<std::size_t>(i) * 733 % 40000);  // tiny and a few above
    }
    add("u/large", (3 << 20) + 5);
    add("u/middle", 100 << 10);
    add("v/after", 3);
    std::sort(records.begin(), records.end());
    const std::string expected = archive_bytes(records);

    create_varn(src().string(), out().string());
    EXPECT_EQ(read_file(out()), expected);

    std::uint64_t byte_total = 0, scan_bytes = 0, scan_files = 0;
    CreateOptions options;
    options.bytes = [&](const ByteProgress& b) { byte_total = b.total; };
    options.scan = [&](const ScanReport& r) {
        scan_files = r.files;
        scan_bytes = r.bytes;
    };
    create_varn(src().string(), out().string(), options);
    EXPECT_EQ(read_file(out()), expected);
    EXPECT_EQ(byte_total, total);
    EXPECT_EQ(scan_files, records.size());
    EXPECT_EQ(scan_bytes, total);

#ifdef __linux__
    // Files out of the system's cache are read from the disk, read ahead
    // once some were found missing, and packed the same.
    for (const auto& [name, bytes] : records) {
        const int fd = ::open((src() / name).c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ::fsync(fd);
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
    create_varn(src().string(), out().string());
    EXPECT_EQ(read_file(out()), expected);
#endif
}

// Small files are opened, read and closed by one thread: runs of them by
// the packing thread and a second one in turn, where the system can tell a
// read that would wait. A read that would wait is finished by waiting (or
// the file handed to the writer's helper, open), and a short read is
// finished where it began. Whichever way, the archive is the same.
TEST_F(Create, SmallFilesPackTheSameWhicheverThreadReadsThem) {
    Records records;
    for (int i = 0; i < 300; ++i) {
        const std::string name = "d" + std::to_string(i % 3) + "/f" + std::to_string(i);
        const std::string bytes(1 + static_cast<std::size_t>(i) * 997 % 5000,
                                static_cast<char>('a' + i % 26));
        write_file(src() / name, bytes);
        records.emplace_back(name, bytes);
    }
    std::sort(records.begin(), records.end());
    const std::string expected = archive_bytes(records);

    struct Case {
        const char* what;
        os::Fault fault;
        int every;  // the fault hits every so many files' first reads
    };
    const Case cases[] = {
        {"every first read would wait", os::Fault{EWOULDBLOCK}, 1},
        {"every third first read would wait", os::Fault{EWOULDBLOCK}, 3},
        {"reads come 100 bytes at a time", os::Fault{0, 100}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InjectorGuard guard;
        std::atomic<int> files{0};
        os::set_fault_injector([&](os::Call call) {
            // Only the first read after an open (on that thread) can be one
            // that would wait: the read that follows it waits.
            thread_local bool opened = false;
            if (call == os::Call::open) opened = true;
            if (call != os::Call::read) return os::Fault{};
            if (c.every == 0) return c.fault;
            const bool first = std::exchange(opened, false);
            return first && ++files % c.every == 0 ? c.fault : os::Fault{};
        });
        create_varn(src().string(), out().string());
        os::set_fault_injector({});
        EXPECT_EQ(read_file(out()), expected);
    }
}

// A file that changes after the walk, before it is read in a run of small
// files (the first run, read by the second thread where there is one, or a
// later one): packed as it is when read, or the failure named as for a
// file packed on its own, with the old archive kept.
TEST_F(Create, SmallFileChangedBeforeItsRunIsReadIsPackedAsItIsOrNamed) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> change;
        std::string stored;  // the record's bytes, when packed
        std::string error;   // what the failure says after the path
    };
    const Case cases[] = {
        {"grown past a small file",
         [](const fs::path& f) { write_file(f, std::string(300 << 10, 'g')); },
         std::string(300 << 10, 'g'), ""},
        {"emptied", [](const fs::path& f) { write_file(f, ""); }, "", ""},
        {"removed", [](const fs::path& f) { fs::remove(f); }, "", ": No such file or directory"},
        {"replaced by a folder",
         [](const fs::path& f) {
             fs::remove(f);
             fs::create_directory(f);
         },
         "", ": Is a directory"},
    };
    // (the reported file, the changed one)
    const std::pair<int, int> points[] = {{5, 20}, {120, 150}};
    for (const Case& c : cases) {
        for (const auto& [reported, changed] : points) {
            SCOPED_TRACE(std::string(c.what) + " at file " + std::to_string(changed));
            fs::remove_all(src());
            fs::remove_all(out().parent_path());
            Records records;
            char name[16];
            for (int i = 0; i < 200; ++i) {
                std::snprintf(name, sizeof name, "f%03d", i);
                const std::string bytes(100 + i, 'x');
                write_file(src() / name, bytes);
                records.emplace_back(name, i == changed ? c.stored : bytes);
            }
            std::snprintf(name, sizeof name, "f%03d", changed);
            const fs::path file = src() / name;
            write_file(out(), "old archive");
            const auto progress = [&](std::uint64_t d, std::uint64_t, const std::string&) {
                if (d == static_cast<std::uint64_t>(reported)) c.change(file);
            };
            if (c.error.empty()) {
                create_varn(src().string(), out().string(), reporting(progress));
                EXPECT_EQ(read_file(out()), archive_bytes(records));
                continue;
            }
            try {
                create_varn(src().string(), out().string(), reporting(progress));
                ADD_FAILURE() << "no error";
            } catch (const std::system_error& e) {
                const std::string what = e.what();
                EXPECT_NE(what.find(file.string() + c.error), std::string::npos) << what;
            }
            EXPECT_EQ(read_file(out()), "old archive");
            EXPECT_EQ(names_in(out().parent_path()), std::vector<std::string>{"a.varn"});
        }
    }
}

// --- errors -----------------------------------------------------------------

TEST_F(Create, ErrorsBeforeAnythingIsCreated) {
    fs::create_directories(src() / "only" / "empty" / "folders");
    struct Case {
        std::string source;
        std::string message;
        bool not_found;
    };
    std::vector<Case> cases = {
        {(tmp.path() / "missing").string(),
         "Source not found: " + (tmp.path() / "missing").string(), true},
        {src().string(), "No files found to compress.", false},
    };
    if (can_make_symlinks()) {  // not under wine
        fs::create_symlink(tmp.path() / "nowhere", tmp.path() / "dangling");
        cases.push_back({(tmp.path() / "dangling").string(),
                         "Source not found: " + (tmp.path() / "dangling").string(), true});
    }
#ifndef _WIN32
    // A source that is there but cannot be looked at says why, not "not found".
    fs::create_symlink(tmp.path() / "loop", tmp.path() / "loop");
    cases.push_back({(tmp.path() / "loop").string(),
                     "Cannot read " + (tmp.path() / "loop").string() + ": " +
                         std::make_error_code(std::errc::too_many_symbolic_link_levels).message(),
                     false});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        try {
            create_varn(c.source, out().string());
            ADD_FAILURE() << "no error";
        } catch (const NotFoundError& e) {
            EXPECT_TRUE(c.not_found);
            EXPECT_EQ(e.what(), c.message);
        } catch (const InvalidValueError& e) {
            EXPECT_FALSE(c.not_found);
            EXPECT_EQ(e.what(), c.message);
        } catch (const std::system_error& e) {
            EXPECT_FALSE(c.not_found);
            EXPECT_EQ(e.what(), c.message);
        }
        EXPECT_FALSE(fs::exists(out().parent_path()));
    }
}

TEST_F(Create, UnlistableSourceFolderHasNoFiles) {
    write_file(src() / "a.txt", "a");
    InjectorGuard guard;
    os::set_fault_injector(
        [](os::Call c) { return c == os::Call::list ? os::Fault{EACCES} : os::Fault{}; });
    try {
        create_varn(src().string(), out().string());
        FAIL() << "no error";
    } catch (const InvalidValueError& e) {
        EXPECT_STREQ(e.what(), "No files found to compress.");
    }
    EXPECT_FALSE(fs::exists(out().parent_path()));
}

TEST_F(Create, NameThatIsNotUtf8IsRefusedBeforeWriting) {
    write_file(src() / "good.txt", "g");
#ifdef _WIN32
    // A UTF-16 name with an unpaired surrogate has no UTF-8 form.
    {
        std::ofstream f(src() / std::wstring(L"bad\xd800.txt"));
        if (!f) VARN_SKIP_MISSING() << "this system refuses names that are not UTF-16 (wine)";
    }
    const std::string shown = "bad\\xed\\xa0\\x80.txt";
#else
    write_file(src() / std::string("bad\xff.txt"), "b");
    const std::string shown = "bad\\xff.txt";
#endif
    try {
        create_varn(src().string(), out().string());
        FAIL() << "no error";
    } catch (const EncodingError& e) {
        EXPECT_NE(std::string(e.what()).find(shown), std::string::npos) << e.what();
    }
    EXPECT_FALSE(fs::exists(out().parent_path()));
}

TEST_F(Create, DestinationThatIsAFolderIsRefused) {
    write_file(src() / "a.txt", "a");
    fs::create_directories(out());
    EXPECT_THROW(create_varn(src().string(), out().string()), std::system_error);
    EXPECT_TRUE(fs::is_directory(out()));
}

// --- no lost data -----------------------------------------------------------

class CreateFailure : public Create {
protected:
    void SetUp() override {
        write_file(src() / "a.txt", "1");
        write_file(src() / "b.txt", "2");
        write_file(src() / "c.txt", "3");
        write_file(out(), "old archive");
    }
    void expect_old_archive_intact() {
        EXPECT_EQ(read_file(out()), "old archive");
        EXPECT_EQ(names_in(out().parent_path()), std::vector<std::string>{"a.varn"});
    }
};

// A file that changes between the walk and its reading (removed, or replaced
// by a folder or by a pipe, which must not hang the run), in a folder or as
// the single source, fails the run naming it after the reports of the files
// before it, and the old archive stays as it was.
TEST_F(CreateFailure, FileChangedBeforeItIsRead) {
    enum class Into { nothing, folder, pipe };
    struct Case {
        const char* name;
        bool single;  // the file is the whole source
        Into into;
        const char* verb;
        const char* why;
        bool invalid_value;  // InvalidValueError, not std::system_error
    };
    const Case cases[] = {
        {"removed", false, Into::nothing, "open", "No such file or directory", false},
        {"replaced by a folder", false, Into::folder, "read", "Is a directory", false},
#ifndef _WIN32  // Windows folders hold no pipes
        {"replaced by a pipe", false, Into::pipe, "read", "not a regular file", true},
        {"the single source, replaced by a pipe", true, Into::pipe, "read", "not a regular file",
         true},
#endif
    };
    const fs::path file = src() / "b.txt";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(file);
        write_file(file, "2");
        const std::uint64_t changed_at = c.single ? 0 : 1;
        std::vector<Report> reports;
        try {
            create_varn(c.single ? file.string() : src().string(), out().string(),
                        reporting([&](std::uint64_t d, std::uint64_t t, const std::string& n) {
                            reports.emplace_back(d, t, n);
                            if (d != changed_at) return;
                            fs::remove(file);
                            if (c.into == Into::folder) fs::create_directory(file);
#ifndef _WIN32
                            if (c.into == Into::pipe) {
                                ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
                            }
#endif
                        }));
            ADD_FAILURE() << "no error";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()),
                      std::string("Cannot ") + c.verb + " " + file.string() + ": " + c.why);
            EXPECT_EQ(dynamic_cast<const InvalidValueError*>(&e) != nullptr, c.invalid_value);
            EXPECT_EQ(dynamic_cast<const std::system_error*>(&e) != nullptr, !c.invalid_value);
        }
        if (!c.single) {
            EXPECT_EQ(reports, (std::vector<Report>{{0, 3, "a.txt"}, {1, 3, "b.txt"}}));
        }
        expect_old_archive_intact();
    }
}

TEST_F(CreateFailure, CallbackThatRaises) {
    for (std::uint64_t at : {0u, 2u, 3u}) {
        SCOPED_TRACE(at);
        auto cb = [at](std::uint64_t d, std::uint64_t, const std::string&) {
            if (d == at) throw std::runtime_error("stop");
        };
        EXPECT_THROW(create_varn(src().string(), out().string(), reporting(cb)),
                     std::runtime_error);
        if (at == 3) {
            // Raised by the final report: the archive is complete all the same.
            EXPECT_EQ(tree(out().parent_path()).size(), 1u);
            EXPECT_NE(read_file(out()), "old archive");
            write_file(out(), "old archive");
        } else {
            expect_old_archive_intact();
        }
    }
}

TEST_F(CreateFailure, FullDiskWhileWriting) {
    InjectorGuard guard;
    os::set_fault_injector(
        [](os::Call c) { return c == os::Call::write ? os::Fault{ENOSPC} : os::Fault{}; });
    try {
        create_varn(src().string(), out().string());
        FAIL() << "no error";
    } catch (const std::system_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot write " + out().string() + ": No space left on device");
    }
    os::set_fault_injector({});
    expect_old_archive_intact();
}

// A create that fails once it has made the folders for the archive removes
// them again: through "sub/.." (which POSIX needs to exist and Windows
// resolves in the text alone) or a plain missing folder, while a folder that
// was there stays.
TEST_F(CreateFailure, FoldersMadeForTheArchiveGoWhenItFails) {
    fs::create_directories(tmp.path() / "p");
    const fs::path dests[] = {tmp.path() / "p" / "sub2" / ".." / "q5.varn",
                              tmp.path() / "p" / "new" / "deeper" / "q5.varn"};
    for (const fs::path& dest : dests) {
        SCOPED_TRACE(dest.string());
        InjectorGuard guard;
        os::set_fault_injector(
            [](os::Call c) { return c == os::Call::write ? os::Fault{ENOSPC} : os::Fault{}; });
        EXPECT_THROW(create_varn(src().string(), dest.string()), std::system_error);
        os::set_fault_injector({});
        std::vector<std::string> left;
        for (const auto& e : fs::recursive_directory_iterator(tmp.path() / "p"))
            left.push_back(e.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{});
    }
}

// --- the archive never contains itself --------------------------------------

// An output whose file the system cannot tell (wine, for a handle on a
// host's descriptor) could be one of the files to pack: it is refused
// before anything is written, not taken to be elsewhere.
TEST_F(Create, OutputWhoseFileCannotBeToldIsRefused) {
    write_file(src() / "a.txt", "a");
    std::error_code ec;
    const os::Handle h = os::create_exclusive((src() / "self.varn").string(), ec);
    ASSERT_FALSE(ec) << ec.message();
    InjectorGuard guard;
    int stats = 0;
    // The output's fstat, and what else can be told of it, fail.
    os::set_fault_injector([&](os::Call c) {
        return c == os::Call::stat && ++stats <= 2 ? os::Fault{EBADF} : os::Fault{};
    });
    try {
        create_varn_to(src().string(), h, "-", {}, {}, {}, {}, ENTRY_MEMORY_BUDGET);
        ADD_FAILURE() << "packed into an output it cannot tell";
    } catch (const InvalidValueError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot write -: the system does not tell which file it is, so it could be one "
                  "of the files to pack; give the archive a name instead");
    }
    os::set_fault_injector({});
    EXPECT_EQ(read_file(src() / "self.varn"), "");
}

TEST_F(Create, ArchiveInsideTheSourceIsLeftOut) {
    write_file(src() / "a.txt", "a");
    const fs::path dest = src() / "self.varn";
    create_varn(src().string(), dest.string());
    EXPECT_EQ(read_file(dest), archive_bytes({{"a.txt", "a"}}));
    // A second run finds the first archive in the folder and leaves it out.
    create_varn(src().string(), dest.string());
    EXPECT_EQ(read_file(dest), archive_bytes({{"a.txt", "a"}}));
}

TEST_F(Create, SingleFileSourceThatIsTheArchiveIsRefused) {
    write_file(out(), "precious");
    EXPECT_THROW(create_varn(out().string(), out().string()), InvalidValueError);
    EXPECT_EQ(read_file(out()), "precious");
}

// --- files that change while they are packed --------------------------------

// Truncates or extends `file` when the first transfer of its bytes starts,
// after its size has been taken; then once more, the archive written to a
// stream, which cannot mend a data length once it has gone out: only a large
// file that shrinks is refused there.
class ChangingFile : public Create {
protected:
    void run(std::size_t initial, std::size_t changed) {
        const fs::path file = src() / "f.bin";
        const std::size_t stored = std::min(initial, changed);
        const std::string expected =
            archive_bytes({{"f.bin", std::string(stored, 'x')}, {"g.txt", "after"}});
        for (const bool stream : {false, true}) {
            SCOPED_TRACE(stream ? "to a stream" : "to a file");
            write_file(file, std::string(initial, 'x'));
            write_file(src() / "g.txt", "after");
            fs::create_directories(out().parent_path());
            fs::remove(out());
            InjectorGuard guard;
            bool done = false;
            // f.bin sorts first, so the first read of the run is of its bytes
            // (on whichever thread reads them).
            os::set_fault_injector([&](os::Call c) {
                if (!done && c == os::Call::read) {
                    done = true;
                    fs::resize_file(file, changed);
                }
                return os::Fault{};
            });
            if (!stream) {
                create_varn(src().string(), out().string());
                os::set_fault_injector({});
                EXPECT_EQ(read_file(out()), expected);
                continue;
            }
            std::error_code ec;
            const os::Handle h = os::create_exclusive(out().string(), ec);
            ASSERT_FALSE(ec) << ec.message();
            auto pack = [&] {
                create_varn_to(src().string(), h, "-", {}, {}, {}, {}, ENTRY_MEMORY_BUDGET);
            };
            if (changed < initial && initial > (256 << 10)) {
                try {
                    pack();
                    ADD_FAILURE() << "a large file that shrank was packed into a stream";
                } catch (const InvalidValueError& e) {
                    EXPECT_EQ(std::string(e.what()),
                              "Cannot pack " + quoted_path((src() / "f.bin").string()) +
                                  ": it got shorter while it was read, and its length is "
                                  "written to - already");
                }
            } else {
                pack();
                EXPECT_EQ(read_file(out()), expected);
            }
            os::set_fault_injector({});
        }
    }
};

// Small, middle-sized (a block of its own) and large (several blocks)
// files, shrinking or growing between the walk and the read.
TEST_F(ChangingFile, IsPackedAsItIsWhenRead) {
    struct Case {
        const char* what;
        std::size_t initial, changed;
    };
    const Case cases[] = {
        {"small, shrinks", 1000, 10},
        {"small, grows", 10, 1000},
        {"middle-sized, shrinks", 100 << 10, 10},
        {"middle-sized, grows", 100 << 10, 200 << 10},
        {"large, shrinks", 3 << 20, 5},
        {"large, grows", 3 << 20, 4 << 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run(c.initial, c.changed);
    }
}

// A file that crosses the line between small and large files after the
// walk measured it, before it is opened, is packed whole as it is then.
TEST_F(Create, FileThatChangesClassAfterTheWalkIsPackedAsItIsThen) {
    const std::pair<std::size_t, std::size_t> cases[] = {{10, 3 << 20}, {3 << 20, 10}};
    for (const auto& [walked, opened] : cases) {
        SCOPED_TRACE(std::to_string(walked) + " -> " + std::to_string(opened));
        write_file(src() / "a.bin", std::string(walked, 'a'));
        write_file(src() / "b.txt", "after");
        create_varn(src().string(), out().string(),
                    reporting([&](std::uint64_t d, std::uint64_t, const std::string&) {
                        if (d == 0) fs::resize_file(src() / "a.bin", opened);
                    }));
        std::string expected(opened, '\0');
        std::fill_n(expected.begin(), std::min(walked, opened), 'a');
        EXPECT_EQ(read_file(out()), archive_bytes({{"a.bin", expected}, {"b.txt", "after"}}));
    }
}

#ifdef __linux__
// A file read to its end by the standard library, independently of the
// engine.
std::string read_whole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The files of /proc report a size of 0 and are read to their end: as a
// single source, and through links in a folder beside a truly empty file.
TEST_F(Create, FilesThatReportNoSizeAreReadToTheirEnd) {
    const fs::path stable[] = {"/proc/version", "/proc/sys/kernel/ostype",
                               "/proc/sys/kernel/osrelease"};
    for (const fs::path& p : stable) {
        if (!fs::exists(p)) VARN_SKIP_MISSING() << p << " is missing";
        ASSERT_EQ(fs::file_size(p), 0u) << p;
    }
    create_varn(stable[0].string(), out().string());
    const std::string version = read_whole(stable[0]);
    ASSERT_FALSE(version.empty());
    EXPECT_EQ(read_file(out()), archive_bytes({{"version", version}}));

    write_file(src() / "empty", "");
    fs::create_symlink(stable[1], src() / "ostype");
    fs::create_symlink(stable[2], src() / "osrelease");
    create_varn(src().string(), out().string());
    EXPECT_EQ(read_file(out()), archive_bytes({{"empty", ""},
                                               {"osrelease", read_whole(stable[2])},
                                               {"ostype", read_whole(stable[1])}}));
    extract_varn(out().string(), tmp.str("dest"));
    EXPECT_EQ(read_file(tmp.path() / "dest" / "ostype"), read_whole(stable[1]));
}

// One that holds more than MAX_UNSIZED_FILE bytes (this process's page map
// holds far more) is refused, naming it, and no archive is left.
TEST_F(Create, FileThatReportsNoSizeButHoldsTooMuchIsRefused) {
    const fs::path map = "/proc/self/pagemap";
    {
        std::ifstream in(map, std::ios::binary);
        if (!in || fs::file_size(map) != 0) VARN_SKIP_MISSING() << map << " cannot be read here";
    }
    write_file(src() / "a.txt", "a");
    fs::create_symlink(map, src() / "pagemap");
    try {
        create_varn(src().string(), out().string());
        FAIL() << "no error";
    } catch (const std::range_error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot pack \"" + (src() / "pagemap").string() +
                                             "\": it reports no size and holds more than 16 MiB");
    }
    // Nor the folder made for it.
    EXPECT_FALSE(fs::exists(out().parent_path()));
}
#endif

}  // namespace
}  // namespace varn::test
