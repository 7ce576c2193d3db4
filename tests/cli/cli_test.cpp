#include <gtest/gtest.h>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "progress.hpp"
#include "support/missing.hpp"
#include "support/temp_dir.hpp"
#include "varn/names.hpp"

namespace varn::test {
namespace {

struct Result {
    int status;
    std::string out;
    std::string err;
};

#ifdef _WIN32
// varn.exe lies beside the test program.
std::wstring varn_exe() {
    std::wstring self(32768, L'\0');
    self.resize(::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size())));
    return self.substr(0, self.find_last_of(L"\\/") + 1) + L"varn.exe";
}

// One argument quoted as the C runtime splits a command line: backslashes
// are literal except before a quote.
std::wstring quote_arg(const std::wstring& a) {
    if (!a.empty() && a.find_first_of(L" \t\"") == std::wstring::npos) return a;
    std::wstring q = L"\"";
    std::size_t slashes = 0;
    for (wchar_t c : a) {
        if (c == L'\\') {
            ++slashes;
            continue;
        }
        q.append(c == L'"' ? 2 * slashes + 1 : slashes, L'\\');
        slashes = 0;
        q += c;
    }
    q.append(2 * slashes, L'\\');
    return q + L"\"";
}

// Runs varn with `args`, standard output and error into files, no input.
// The C runtime writes text with CR LF line ends; they are compared as LF.
// varn runs detached, with no console: a console host (wine's conhost.exe)
// would be one more process to start, and it may hold the output files a
// moment after varn has ended. Each run has files of its own all the same.
Result run(const std::vector<std::string>& args, const TempDir& tmp) {
    static int runs = 0;
    ++runs;
    const fs::path out = tmp.path() / ("stdout-" + std::to_string(runs) + ".txt");
    const fs::path err = tmp.path() / ("stderr-" + std::to_string(runs) + ".txt");
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    auto open = [&](const wchar_t* p, DWORD access, DWORD disposition) {
        return ::CreateFileW(p, access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    };
    HANDLE in_h = open(L"NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE out_h = open(out.c_str(), GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE err_h = open(err.c_str(), GENERIC_WRITE, CREATE_ALWAYS);
    const std::wstring exe = varn_exe();
    std::wstring cmd = quote_arg(exe);
    for (const std::string& a : args) cmd += L" " + quote_arg(u8(a).wstring());
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in_h;
    si.hStdOutput = out_h;
    si.hStdError = err_h;
    PROCESS_INFORMATION pi{};
    int status = -1;
    if (::CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, TRUE, DETACHED_PROCESS, nullptr,
                         nullptr, &si, &pi)) {
        ::WaitForSingleObject(pi.hProcess, INFINITE);
        DWORD code = 0;
        if (::GetExitCodeProcess(pi.hProcess, &code)) status = static_cast<int>(code);
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
    } else {
        ADD_FAILURE() << "cannot start varn.exe: error " << ::GetLastError();
    }
    for (HANDLE h : {in_h, out_h, err_h}) ::CloseHandle(h);
    auto lf = [](std::string s) {
        std::string t;
        for (std::size_t i = 0; i < s.size(); ++i)
            if (!(s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')) t += s[i];
        return t;
    };
    Result r{status, lf(read_file(out)), lf(read_file(err))};
    std::error_code ignored;
    fs::remove(out, ignored);
    fs::remove(err, ignored);
    return r;
}
#else
// `a` quoted for the shell.
std::string quote(const std::string& a) {
    std::string q = "'";
    for (char c : a) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Runs the shell commands `script` with their output captured.
Result shell(const std::string& script, const TempDir& tmp) {
    const std::string out = tmp.str("stdout.txt");
    const std::string err = tmp.str("stderr.txt");
    std::string cmd = "{ " + script + "; } >" + quote(out) + " 2>" + quote(err);
    int raw = std::system(cmd.c_str());
    Result r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(out), read_file(err)};
    fs::remove(out);
    fs::remove(err);
    return r;
}

// Runs varn with `args`, after the shell commands `prefix`.
Result run(const std::vector<std::string>& args, const TempDir& tmp,
           const std::string& prefix = "") {
    std::string cmd = prefix + quote(VARN_EXE);
    for (const std::string& a : args) cmd += " " + quote(a);
    return shell(cmd + " </dev/null", tmp);
}

// A path quoted for the shell.
std::string sh(const fs::path& p) {
    return quote(p.string());
}
#endif

#ifndef _WIN32
// With no thread to be had (a user at its limit of processes), every command
// says so and exits 1, or does its work without helpers; it never aborts.
// Run as "nobody", since the limit does not bind root.
TEST(Cli, NoThreadToBeHadIsNoAbort) {
    if (::geteuid() != 0) VARN_SKIP_MISSING() << "runs varn as another user, which needs root";
    TempDir tmp;
    const std::string as_nobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    if (shell(as_nobody + "test -x " + quote(VARN_EXE), tmp).status != 0)
        VARN_SKIP_MISSING() << "nobody cannot run " << VARN_EXE;
    write_file(tmp.path() / "a.varn", archive_bytes({{"a.txt", "a"}}));
    write_file(tmp.path() / "src" / "b.txt", "b");
    for (const fs::path& p : {tmp.path(), tmp.path() / "src"})
        fs::permissions(p, fs::perms::all, fs::perm_options::add);
    const std::vector<std::vector<std::string>> commands = {
        {"list", sh(tmp.path() / "a.varn")},
        {"extract", "-q", sh(tmp.path() / "a.varn"), sh(tmp.path() / "dest")},
        {"create", "-q", sh(tmp.path() / "src"), sh(tmp.path() / "b.varn")},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(args[0]);
#ifdef VARN_SANITIZED
        // LeakSanitizer checks at exit from a thread of its own, which this
        // limit denies too.
        const std::string leak_check = "env ASAN_OPTIONS=detect_leaks=0 ";
#else
        const std::string leak_check;
#endif
        std::string cmd = as_nobody + leak_check + "prlimit --nproc=1 " + quote(VARN_EXE);
        for (const std::string& a : args) cmd += " " + a;
        const Result r = shell(cmd + " </dev/null", tmp);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.err, "varn: Cannot start: Resource temporarily unavailable\n");
    }
    EXPECT_FALSE(fs::exists(tmp.path() / "dest"));
    EXPECT_FALSE(fs::exists(tmp.path() / "b.varn"));
}
#endif

// A path as the UTF-8 text varn takes.
std::string q(const fs::path& p) {
    return utf8(p);
}

TEST(Cli, CreateListExtractRoundTrip) {
    TempDir tmp;
    write_file(tmp.path() / "src" / "a.txt", "abc");
    write_file(tmp.path() / "src" / "sub" / "b.bin", "");
#ifdef _WIN32
    // Windows allows no control characters in names.
    write_file(tmp.path() / "src" / "odd name", "x");
    const std::string odd = "odd name";
#else
    write_file(tmp.path() / "src" / "odd\nname", "x");
    const std::string odd = "odd\\nname";
#endif
    const fs::path archive = tmp.path() / "a.varn";

    Result c = run({"create", q(tmp.path() / "src"), q(archive)}, tmp);
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.out, "");
    EXPECT_EQ(c.err, "");  // no progress line when stderr is not a terminal

    Result l = run({"list", q(archive)}, tmp);
    EXPECT_EQ(l.status, 0);
    EXPECT_EQ(l.out, "3\ta.txt\n1\t" + odd + "\n0\tsub/b.bin\n");

    Result x = run({"extract", q(archive), q(tmp.path() / "copy")}, tmp);
    EXPECT_EQ(x.status, 0);
    EXPECT_EQ(x.out + x.err, "");
    EXPECT_EQ(tree(tmp.path() / "copy"), tree(tmp.path() / "src"));
}

// Several sources, each beneath its own name, with names left out by
// pattern; what packing passes over is said in one line (names with -v),
// and compare says the same of the folder; the status stays 0.
TEST(Cli, SeveralSourcesExclusionsAndWhatIsLeftOut) {
    TempDir tmp;
    write_file(tmp.path() / "home" / "a.txt", "a");
    write_file(tmp.path() / "home" / "photos" / "x.jpg", "x");
    write_file(tmp.path() / "home" / "photos" / "x.o", "o");
    write_file(tmp.path() / "home" / "photos" / "build" / "y.jpg", "y");
    const fs::path archive = tmp.path() / "a.varn";
    Result c = run({"create", q(tmp.path() / "home" / "a.txt"), q(tmp.path() / "home" / "photos"),
                    q(archive), "--exclude", "*.o", "--exclude=build/"},
                   tmp);
    EXPECT_EQ(c.status, 0) << c.err;
    EXPECT_EQ(c.err, "");
    EXPECT_EQ(run({"list", q(archive)}, tmp).out, "1\ta.txt\n1\tphotos/x.jpg\n");
    // Two sources of one name: refused, naming both.
    write_file(tmp.path() / "other" / "a.txt", "b");
    Result twice = run({"create", q(tmp.path() / "home" / "a.txt"),
                        q(tmp.path() / "other" / "a.txt"), q(tmp.path() / "b.varn")},
                       tmp);
    EXPECT_EQ(twice.status, 1);
    EXPECT_NE(twice.err.find("Two sources would give one name"), std::string::npos) << twice.err;
    EXPECT_FALSE(fs::exists(tmp.path() / "b.varn"));

#ifndef _WIN32
    if (!can_make_symlinks()) return;
    const fs::path src = tmp.path() / "src";
    write_file(src / "a.txt", "a");
    fs::create_directories(src / "e1");
    fs::create_directories(src / "e2");
    fs::create_directory_symlink(tmp.path() / "home", src / "dirlink");
    fs::create_symlink(tmp.path() / "missing", src / "broken");
    ASSERT_EQ(::mkfifo((src / "pipe").c_str(), 0600), 0);
    const std::string line =
        "varn: left out: 2 empty folders, 1 link to a folder, 1 broken link, 1 FIFO\n";
    Result quiet = run({"create", q(src), q(archive)}, tmp);
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, line);
    Result named = run({"create", "-v", q(src), q(archive)}, tmp);
    EXPECT_EQ(named.status, 0);
    EXPECT_EQ(named.out, "a.txt\n");
    EXPECT_EQ(named.err, line +
                             "varn:   broken link: broken\n"
                             "varn:   link to a folder: dirlink\n"
                             "varn:   empty folder: e1\n"
                             "varn:   empty folder: e2\n"
                             "varn:   FIFO: pipe\n");
    Result same = run({"compare", q(archive), q(src)}, tmp);
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.out, "");
    EXPECT_EQ(same.err, line);
#endif
}

// add and remove change an archive in place: the result is what create
// makes of the tree it stands for; -n prints the changes and writes nothing;
// a name there is replaced, or kept beside, or stops the change.
TEST(Cli, AddAndRemove) {
    TempDir tmp;
    const fs::path src = tmp.path() / "src";
    write_file(src / "a.txt", "a");
    write_file(src / "docs" / "x.txt", "x");
    write_file(tmp.path() / "new" / "a.txt", "A2");
    write_file(tmp.path() / "new" / "pics" / "p.jpg", "p");
    const fs::path archive = tmp.path() / "a.varn";
    ASSERT_EQ(run({"create", q(src), q(archive)}, tmp).status, 0);
    const std::string before = read_file(archive);

    Result dry = run({"add", "-n", "--keep-both", q(archive), q(tmp.path() / "new" / "a.txt"),
                      q(tmp.path() / "new" / "pics"), "--as", "docs"},
                     tmp);
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(dry.out, "add\tdocs/a.txt\nadd\tdocs/pics/p.jpg\n");
    EXPECT_EQ(read_file(archive), before);

    Result both =
        run({"add", "-v", "--keep-both", q(archive), q(tmp.path() / "new" / "a.txt")}, tmp);
    EXPECT_EQ(both.status, 0) << both.err;
    EXPECT_EQ(both.out, "keep both\ta.txt\ta (2).txt\n");
    Result stop = run({"add", "-k", q(archive), q(tmp.path() / "new" / "a.txt")}, tmp);
    EXPECT_EQ(stop.status, 1);
    EXPECT_NE(stop.err.find("a.txt"), std::string::npos) << stop.err;
    Result replaced = run({"add", q(archive), q(tmp.path() / "new" / "pics")}, tmp);
    EXPECT_EQ(replaced.status, 0) << replaced.err;
    Result removed = run({"remove", "-v", q(archive), "docs/", "./a (2).txt"}, tmp);
    EXPECT_EQ(removed.status, 0) << removed.err;
    EXPECT_EQ(removed.out, "remove\ta (2).txt\nremove\tdocs/x.txt\n");
    Result none = run({"remove", q(archive), "nope"}, tmp);
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("nope: no such record"), std::string::npos) << none.err;

    // The tree the archive now stands for, packed.
    remove_tree(src / "docs");
    write_file(src / "pics" / "p.jpg", "p");
    const fs::path expected = tmp.path() / "expected.varn";
    ASSERT_EQ(run({"create", q(src), q(expected)}, tmp).status, 0);
    EXPECT_EQ(read_file(archive), read_file(expected));
}

// -v prints each file's name on standard output as it is packed or
// unpacked, in archive order, escaped as the listing shows it; nothing
// else goes there, with or without the progress line.
TEST(Cli, VerboseNamesEachFile) {
    TempDir tmp;
    write_file(tmp.path() / "src" / "b.txt", "b");
    write_file(tmp.path() / "src" / "a" / "z.txt", "z");
#ifdef _WIN32
    write_file(tmp.path() / "src" / "odd name", "x");
    const std::string names = "a/z.txt\nb.txt\nodd name\n";
#else
    write_file(tmp.path() / "src" / "odd\nname", "x");
    const std::string names = "a/z.txt\nb.txt\nodd\\nname\n";
#endif
    const std::string archive = q(tmp.path() / "a.varn");
    const std::vector<std::vector<std::string>> commands = {
        {"create", "-v", q(tmp.path() / "src"), archive},
        {"create", "--verbose", "-q", q(tmp.path() / "src"), q(tmp.path() / "b.varn")},
        {"extract", "-v", archive, q(tmp.path() / "copy")},
        {"extract", "-q", "--verbose", archive, q(tmp.path() / "copy2")},
    };
    for (const auto& args : commands) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const Result r = run(args, tmp);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, names);
        EXPECT_EQ(r.err, "");
    }
    EXPECT_EQ(tree(tmp.path() / "copy"), tree(tmp.path() / "src"));
    // Each file is named as it was placed: a copy kept beside a file that
    // differs by its number, and none for the files left as they were.
    write_file(tmp.path() / "copy" / "b.txt", "changed");
    const Result both = run({"extract", "-v", "--keep-both", archive, q(tmp.path() / "copy")}, tmp);
    EXPECT_EQ(both.status, 0) << both.err;
    EXPECT_EQ(both.out, "b (2).txt\n");
    // A record that fails, and those after it, are not named.
    write_file(tmp.path() / "bad.varn",
               archive_bytes({{"a.txt", "a"}, {"a.txt/b.txt", "b"}, {"c.txt", "c"}}));
    const Result bad =
        run({"extract", "-v", q(tmp.path() / "bad.varn"), q(tmp.path() / "bad")}, tmp);
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "a.txt\n");
#ifndef _WIN32
    // Names that cannot all be written fail the run, though the work is done.
    const Result full = shell(quote(VARN_EXE) + " create -v " + sh(tmp.path() / "src") + " " +
                                  sh(tmp.path() / "c.varn") + " >/dev/full",
                              tmp);
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "varn: Cannot write the names: No space left on device\n");
#endif
}

// Arguments and names outside the Basic Multilingual Plane and outside any
// ANSI code page: on Windows they reach varn only through the UTF-16
// command line.
TEST(Cli, NamesBeyondOneCodePage) {
    TempDir tmp;
    const std::string folder = "\xf0\x9d\x84\x9e-\xd0\x9f\xd1\x80\xd0\xb8";    // U+1D11E, Cyrillic
    const std::string file = "\xe6\x97\xa5\xe6\x9c\xac-\xf0\x9f\x98\x80.txt";  // CJK, U+1F600
    write_file(tmp.path() / u8(folder) / u8(file), "x");
    const fs::path archive = tmp.path() / u8(file + ".varn");
    EXPECT_EQ(run({"create", q(tmp.path() / u8(folder)), q(archive)}, tmp).status, 0);
    Result l = run({"list", q(archive)}, tmp);
    EXPECT_EQ(l.status, 0) << l.err;
    EXPECT_EQ(l.out, "1\t" + file + "\n");
    Result x = run({"extract", q(archive), q(tmp.path() / u8(folder + "-copy"))}, tmp);
    EXPECT_EQ(x.status, 0) << x.err;
    EXPECT_EQ(read_file(tmp.path() / u8(folder + "-copy") / u8(file)), "x");
}

TEST(Cli, ExtractRefusesHostileNames) {
    TempDir tmp;
    write_file(tmp.path() / "evil.varn", archive_bytes({{"../escape.txt", "x"}}));
    Result r = run({"extract", q(tmp.path() / "evil.varn"), q(tmp.path() / "d")}, tmp);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "varn: " + q(tmp.path() / "evil.varn") +
                         ": Refusing entry \"../escape.txt\": it has a \"..\" component\n");
    EXPECT_FALSE(fs::exists(tmp.path() / "escape.txt"));
}

// Names Windows would turn into something else (a device, a data stream,
// a name without its last dot or space) are refused there, naming the
// entry, after the records before them; elsewhere they unpack unchanged.
// An archive or a folder given with one of the system's prefixes before a
// drive's path (\\?\C:\x or \\.\C:\x) is an ordinary path: created,
// replaced, listed and unpacked into.
TEST(Cli, WindowsPrefixedPathsAreOrdinaryPaths) {
#ifndef _WIN32
    GTEST_SKIP() << "Windows paths";
#else
    TempDir tmp;
    write_file(tmp.path() / "src" / "a.txt", "a");
    const std::string base = q(fs::absolute(tmp.path()));
    for (const std::string prefix : {"\\\\?\\", "\\\\.\\"}) {
        SCOPED_TRACE(prefix);
        const std::string archive = prefix + base + "\\a.varn";
        const std::string dest = prefix + base + "\\dest";
        for (int round = 0; round < 2; ++round) {  // made, then replaced
            Result r = run({"create", "-q", q(tmp.path() / "src"), archive}, tmp);
            EXPECT_EQ(r.status, 0) << r.err;
        }
        Result r = run({"list", archive}, tmp);
        EXPECT_EQ(r.out, "1\ta.txt\n") << r.err;
        r = run({"extract", "-q", archive, dest}, tmp);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(read_file(tmp.path() / "dest" / "a.txt"), "a");
        remove_tree(tmp.path() / "dest");
        fs::remove(tmp.path() / "a.varn");
    }
#endif
}

TEST(Cli, WindowsRefusesNamesItWouldChange) {
    TempDir tmp;
    struct Case {
        std::string name;
        std::string why;  // part of the reason given on Windows
    };
    const std::vector<Case> cases = {
        {"CON", "as a device"},
        {"sub/nul.txt", "as a device"},
        {"Com1.log", "as a device"},
        {"lpt9", "as a device"},
        {"AUX  .txt", "as a device"},
        {"notes.txt:hidden", "data stream"},
        {"what?.txt", "Windows forbids"},
        {"pipe|d", "Windows forbids"},
        {"bell\x07.txt", "control character"},
        {"dir./x.txt", "ending in a dot"},
        {"trailing ", "ending in a space"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(escape_name(c.name));
        const fs::path dest = tmp.path() / "d";
        remove_tree(dest);
        write_file(tmp.path() / "a.varn", archive_bytes({{"first.txt", "1"}, {c.name, "x"}}));
        Result r = run({"extract", q(tmp.path() / "a.varn"), q(dest)}, tmp);
#ifdef _WIN32
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind("varn: " + q(tmp.path() / "a.varn") + ": Refusing entry \"" +
                                  escape_name(c.name) + "\": ",
                              0),
                  0u)
            << r.err;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
        EXPECT_EQ(tree(dest),
                  (std::vector<std::pair<std::string, std::string>>{{"first.txt", "1"}}));
#else
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(read_file(dest / c.name), "x");
#endif
    }
}

#ifndef VARN_SANITIZED
// A record that declares 2^63 bytes, and names that declare 50 MB and 4 GiB,
// over a short file: extraction and listing fail within a small address
// space, with a short message.
TEST(Cli, LyingLengthsFitInLittleMemory) {
#ifdef _WIN32
    GTEST_SKIP() << "no address-space limit for one process here (ulimit -v)";
#else
    TempDir tmp;
    std::string data_lie = archive_bytes({{"x", ""}});
    data_lie[data_lie.size() - 1] = '\x80';
    write_file(tmp.path() / "data.varn", data_lie + "tail");
    write_file(tmp.path() / "name.varn", std::string("VARN\x01\0\0\0\xff\xff\xff\xff"
                                                     "abc",
                                                     15));
    write_file(tmp.path() / "name50.varn",
               std::string("VARN\x01\0\0\0\x80\xf0\xfa\x02", 12) + std::string(1 << 20, 'n'));
    auto limited = [&](const std::vector<std::string>& args) {
        return run(args, tmp, "ulimit -v 262144; ");
    };
    Result x = limited({"extract", q(tmp.path() / "data.varn"), q(tmp.path() / "d")});
    EXPECT_EQ(x.status, 1) << x.err;
    EXPECT_NE(x.err.find("is cut short: 4 of 9223372036854775808 bytes"), std::string::npos)
        << x.err;
    EXPECT_FALSE(fs::exists(tmp.path() / "d" / "x"));
    Result l = limited({"list", q(tmp.path() / "data.varn")});
    EXPECT_EQ(l.status, 1);
    EXPECT_EQ(l.out, "");
    for (const char* name : {"name.varn", "name50.varn"}) {
        Result n = limited({"list", q(tmp.path() / name)});
        EXPECT_EQ(n.status, 1);
        EXPECT_NE(n.err.find("more than any path"), std::string::npos) << n.err;
        EXPECT_LT(n.err.size(), 300u);
    }
#endif
}
#endif

#ifndef VARN_SANITIZED
// Under a small address space a helper thread may not start and a buffer
// may not be had: varn works with fewer threads or ends with an error
// (exit 1), never with an abort.
TEST(Cli, LittleMemoryMeansFewerThreadsOrAnError) {
#ifdef _WIN32
    GTEST_SKIP() << "no address-space limit for one process here (ulimit -v)";
#else
    TempDir tmp;
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < 40; ++i)
        files.emplace_back("d" + std::to_string(i % 5) + "/f" + std::to_string(i),
                           std::string(1000 + i, static_cast<char>('a' + i % 26)));
    files.emplace_back("big.bin", std::string(3 << 20, 'B'));
    for (const auto& [name, data] : files) write_file(tmp.path() / "src" / name, data);
    ASSERT_EQ(run({"-q", "create", q(tmp.path() / "src"), q(tmp.path() / "ref.varn")}, tmp).status,
              0);
    for (int mib : {16, 20, 24, 28, 32, 40, 48, 64}) {
        SCOPED_TRACE(std::to_string(mib) + " MiB");
        const std::string limit = "ulimit -v " + std::to_string(mib * 1024) + "; ";
        const fs::path out = tmp.path() / ("out" + std::to_string(mib));
        Result c = run({"-q", "create", q(tmp.path() / "src"), q(out / "a.varn")}, tmp, limit);
        EXPECT_TRUE(c.status == 0 || c.status == 1) << c.status << " " << c.err;
        if (c.status == 0) {
            EXPECT_EQ(read_file(out / "a.varn"), read_file(tmp.path() / "ref.varn"));
        } else {
            EXPECT_EQ(c.err.rfind("varn: ", 0), 0u) << c.err;
        }
        Result x = run({"-q", "extract", q(tmp.path() / "ref.varn"), q(out / "x")}, tmp, limit);
        EXPECT_TRUE(x.status == 0 || x.status == 1) << x.status << " " << x.err;
        if (x.status == 0) {
            EXPECT_EQ(tree(out / "x").size(), files.size());
        } else {
            EXPECT_EQ(x.err.rfind("varn: ", 0), 0u) << x.err;
        }
    }
#endif
}
#endif

// A few descriptors suffice whatever the tree: one folder of 2,000 files,
// and many folders of a few files, packed and unpacked under `ulimit -n`.
TEST(Cli, FewDescriptorsSuffice) {
#ifdef _WIN32
    GTEST_SKIP() << "no descriptor limit for one process here (ulimit -n)";
#else
    struct Tree {
        const char* name;
        int folders;
        int files_each;
    };
    for (const Tree& t : {Tree{"one folder", 1, 2000}, Tree{"many folders", 400, 5}}) {
        TempDir tmp;
        std::vector<std::pair<std::string, std::string>> want;
        for (int d = 0; d < t.folders; ++d)
            for (int f = 0; f < t.files_each; ++f)
                want.emplace_back("d" + std::to_string(d) + "/f" + std::to_string(f),
                                  std::to_string(d * 10000 + f));
        for (const auto& [name, data] : want) write_file(tmp.path() / "src" / name, data);
        std::sort(want.begin(), want.end());
        for (int n : {16, 32}) {
            SCOPED_TRACE(std::string(t.name) + ", ulimit -n " + std::to_string(n));
            const std::string limit = "ulimit -n " + std::to_string(n) + "; ";
            const fs::path archive = tmp.path() / ("a" + std::to_string(n) + ".varn");
            Result c = run({"-q", "create", q(tmp.path() / "src"), q(archive)}, tmp, limit);
            EXPECT_EQ(c.status, 0) << c.err;
            const fs::path out = tmp.path() / ("x" + std::to_string(n));
            // Over nothing, then over the files of the first run.
            for (int pass = 0; pass < 2; ++pass) {
                Result x = run({"-q", "extract", q(archive), q(out)}, tmp, limit);
                EXPECT_EQ(x.status, 0) << x.err;
                EXPECT_EQ(tree(out), want);
            }
        }
    }
#endif
}

TEST(Cli, ArchiveNameIsUsedAsGiven) {
    TempDir tmp;
    write_file(tmp.path() / "f.txt", "f");
    EXPECT_EQ(run({"-q", "create", q(tmp.path() / "f.txt"), q(tmp.path() / "plain")}, tmp).status,
              0);
    EXPECT_TRUE(fs::exists(tmp.path() / "plain"));
    EXPECT_FALSE(fs::exists(tmp.path() / "plain.varn"));
}

// "/" starts a path, never an option, on every platform; Windows paths with
// a drive or in the \\?\ form work as well. Each form names the same folder.
TEST(Cli, PathsInEveryFormAreNoOptions) {
    TempDir tmp;
#ifdef _WIN32
    // "/x" is x at the root of the current drive, and under wine the host's
    // /x, so the folder lies beneath the current one, where both agree
    // (the current folder of a test run under wine is on the host's drive).
    const fs::path top =
        fs::current_path() / ("varn-paths-" + std::to_string(::GetCurrentProcessId()));
    fs::create_directories(top);
    auto text = [](const std::u8string& u) { return std::string(u.begin(), u.end()); };
    const std::vector<std::string> forms = {
        "/" + text(top.relative_path().generic_u8string()),
        text(top.generic_u8string()),  // C:/...
        utf8(top),                     // C:\...
        "\\\\?\\" + utf8(top),         // \\?\C:\...
    };
#else
    const fs::path top = fs::absolute(tmp.path());
    const std::vector<std::string> forms = {
        utf8(top),
        utf8(top / "." / ""),  // a "." component and a "/" at the end
    };
#endif
    write_file(top / "src" / "a.txt", "alpha");
    int n = 0;
    for (const std::string& base : forms) {
        SCOPED_TRACE(base);
        const std::string sep = base.find('\\') != std::string::npos ? "\\" : "/";
        auto at = [&](const std::string& rel) {
            return base.back() == sep[0] ? base + rel : base + sep + rel;
        };
        const std::string archive = at("out" + std::to_string(++n) + ".varn");
        const std::string folder = at("x" + std::to_string(n));
        EXPECT_EQ(run({"-q", "create", at("src"), archive}, tmp).status, 0);
        const Result listed = run({"list", archive}, tmp);
        EXPECT_EQ(listed.status, 0) << listed.err;
        EXPECT_EQ(listed.out, "5\ta.txt\n");
        EXPECT_EQ(run({"extract", "-q", archive, folder}, tmp).status, 0);
        EXPECT_TRUE(fs::exists(top / ("x" + std::to_string(n)) / "a.txt"));
    }
#ifdef _WIN32
    fs::remove_all(top);
#endif
}

TEST(Cli, FailuresAndUsage) {
    TempDir tmp;
    write_file(tmp.path() / "junk", "JUNK and more");
    fs::create_directories(tmp.path() / "empty");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;  // exact standard error, or empty to skip
    };
    const std::vector<Case> cases = {
        {{"create", q(tmp.path() / "nope"), q(tmp.path() / "x.varn")},
         1,
         "varn: Source not found: " + (tmp.path() / "nope").string() + "\n"},
        {{"create", q(tmp.path() / "empty"), q(tmp.path() / "x.varn")},
         1,
         "varn: No files found to compress.\n"},
        // An error about an archive names it first, unless its message does.
        {{"list", q(tmp.path() / "junk")},
         1,
         "varn: " + q(tmp.path() / "junk") + ": Not a valid VARN file (bad magic bytes).\n"},
        {{"extract", q(tmp.path() / "junk"), q(tmp.path() / "d")},
         1,
         "varn: " + q(tmp.path() / "junk") + ": Not a valid VARN file (bad magic bytes).\n"},
        {{"list", q(tmp.path() / "missing")},
         1,
         "varn: Cannot open " + (tmp.path() / "missing").string() +
             ": No such file or directory\n"},
        {{}, 2, "varn: A subcommand is required\nRun 'varn --help' for usage.\n"},
        {{"create", "only-one-arg"},
         2,
         "varn: ARCHIVE is required\nRun 'varn --help' for usage.\n"},
        {{"frobnicate"}, 2, "varn: unknown command frobnicate\nRun 'varn --help' for usage.\n"},
        {{"-x", "list", "a"}, 2, "varn: unknown option -x\nRun 'varn --help' for usage.\n"},
        {{"create", "--frob", "a", "b"},
         2,
         "varn: unknown option --frob\nRun 'varn --help' for usage.\n"},
        // An empty path would mean the working folder.
        {{"create", "", q(tmp.path() / "x.varn")},
         2,
         "varn: SOURCE must not be empty\nRun 'varn --help' for usage.\n"},
        {{"create", q(tmp.path() / "junk"), ""},
         2,
         "varn: ARCHIVE must not be empty\nRun 'varn --help' for usage.\n"},
        {{"list", ""}, 2, "varn: ARCHIVE must not be empty\nRun 'varn --help' for usage.\n"},
        {{"extract", q(tmp.path() / "junk"), ""},
         2,
         "varn: FOLDER must not be empty\nRun 'varn --help' for usage.\n"},
        // Standard output holds the archive, not names.
        {{"create", "-v", q(tmp.path() / "junk"), "-"},
         2,
         "varn: -v, --verbose cannot be used with ARCHIVE -: standard output holds the "
         "archive\nRun 'varn --help' for usage.\n"},
        {{"list", "-v", q(tmp.path() / "junk")},
         2,
         "varn: The following argument was not expected: -v\nRun 'varn --help' for usage.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        Result r = run(c.args, tmp);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        if (!c.err.empty()) {
            EXPECT_EQ(r.err, c.err);
        }
    }
    EXPECT_FALSE(fs::exists(tmp.path() / "x.varn"));
}

// What varn extract does with files that exist, option by option: replace
// them (the default), stop before writing anything (-k, naming the file, so
// that not even a new file appears), leave them (--skip-old-files) or write
// beside them (--keep-both). Options that exclude each other, and those
// that need the archive twice with ARCHIVE -, are usage errors that write
// nothing.
TEST(Cli, ExtractOverExistingFiles) {
    using Records = std::vector<std::pair<std::string, std::string>>;
    TempDir tmp;
    const fs::path archive = tmp.path() / "a.varn";
    const fs::path dest = tmp.path() / "dest";
    const Records records = {{"a.txt", "a"}, {"b.txt", "new b"}, {"c.txt", "c"}};
    write_file(archive, archive_bytes(records));
    const Records old = {{"b.txt", "old b"}};
    const std::string usage = "\nRun 'varn --help' for usage.\n";
    struct Case {
        std::vector<std::string> options;
        std::string b_there;  // what dest/b.txt holds before the run; empty: nothing
        int status;
        std::string err;
        Records want;
    };
    const std::vector<Case> cases = {
        {{}, "old b", 0, "", records},
        {{"-k"}, "old b", 1, "varn: " + q(dest / "b.txt") + " already exists\n", old},
        {{"--keep-old-files"}, "", 0, "", records},
        {{"--skip-old-files"},
         "old b",
         0,
         "",
         {{"a.txt", "a"}, {"b.txt", "old b"}, {"c.txt", "c"}}},
        {{"--keep-both"},
         "old b",
         0,
         "",
         {{"a.txt", "a"}, {"b (2).txt", "new b"}, {"b.txt", "old b"}, {"c.txt", "c"}}},
        // A file that holds its record's bytes already: a second run, as
        // the window makes one, leaves it and makes no copy; -k still stops.
        {{"--keep-both"}, "new b", 0, "", records},
        {{"-k"},
         "new b",
         1,
         "varn: " + q(dest / "b.txt") + " already exists\n",
         {{"b.txt", "new b"}}},
        {{"-k", "--skip-old-files"},
         "old b",
         2,
         "varn: --keep-old-files excludes --skip-old-files" + usage,
         old},
        {{"--keep-both", "--keep-old-files"},
         "old b",
         2,
         "varn: --keep-old-files excludes --keep-both" + usage,
         old},
        {{"--skip-old-files", "--keep-both"},
         "old b",
         2,
         "varn: --skip-old-files excludes --keep-both" + usage,
         old},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.options));
        remove_tree(dest);
        fs::create_directories(dest);
        if (!c.b_there.empty()) write_file(dest / "b.txt", c.b_there);
        std::vector<std::string> args = {"extract"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(q(archive));
        args.push_back(q(dest));
        const Result r = run(args, tmp);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(tree(dest), c.want);
    }
}

// --dry-run lists each file that exists, identical to its record or not,
// then a total, and writes nothing, not even the folder. It, and -k, read
// the archive before they extract: with ARCHIVE - they are refused.
// The commands that pick records: cat, extract with names, compare, and
// the listing for a person.
TEST(Cli, PickedRecordsCatCompareAndLongList) {
    using Records = std::vector<std::pair<std::string, std::string>>;
    TempDir tmp;
    const fs::path archive = tmp.path() / "a.varn";
    const Records records = {{"a.txt", "a"},
                             {"docs.txt", "not docs"},
                             {"docs/one.txt", "1"},
                             {"docs/sub/two.txt", std::string(1500, '2')},
                             {"z.txt", "z\n"}};
    write_file(archive, archive_bytes(records));
    const fs::path same = tmp.path() / "same";
    for (const auto& [name, data] : records) write_file(same / u8(name), data);
    const fs::path changed = tmp.path() / "changed";
    for (const auto& [name, data] : records) write_file(changed / u8(name), data);
    write_file(changed / "z.txt", "Z\n");
    fs::remove(changed / "docs" / "one.txt");
    write_file(changed / "extra.txt", "e");
    const fs::path out = tmp.path() / "out";
    const std::string usage = "\nRun 'varn --help' for usage.\n";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err;
        Records unpacked;  // what `out` holds afterwards
    };
    const std::vector<Case> cases = {
        {{"cat", q(archive), "docs/one.txt"}, 0, "1", "", {}},
        {{"cat", q(archive), "z.txt"}, 0, "z\n", "", {}},
        {{"cat", q(archive), "docs"},
         1,
         "",
         "varn: docs: no such record in " + q(archive) + "\n",
         {}},
        {{"extract", q(archive), q(out), "docs", "z.txt"},
         0,
         "",
         "",
         {{"docs/one.txt", "1"}, {"docs/sub/two.txt", std::string(1500, '2')}, {"z.txt", "z\n"}}},
        {{"extract", q(archive), q(out), "nope", "docs.txt"},
         1,
         "",
         "varn: nope: no such record in " + q(archive) + "\n",
         {{"docs.txt", "not docs"}}},
        // A name as a shell completes it, and one that names nothing as given.
        {{"extract", q(archive), q(out), "./docs/", ".//z.txt", "./nope/"},
         1,
         "",
         "varn: ./nope/: no such record in " + q(archive) + "\n",
         {{"docs/one.txt", "1"}, {"docs/sub/two.txt", std::string(1500, '2')}, {"z.txt", "z\n"}}},
        {{"extract", q(archive), q(out), "docs/sub/"},
         0,
         "",
         "",
         {{"docs/sub/two.txt", std::string(1500, '2')}}},
        {{"extract", "-", q(out), "docs"},
         2,
         "",
         "varn: NAME cannot be used with ARCHIVE -: the archive is read only once" + usage,
         {}},
        {{"compare", q(archive), q(same)}, 0, "", "", {}},
        {{"compare", q(archive), q(changed)},
         1,
         "missing\tdocs/one.txt\ndiffers\tz.txt\nonly in folder\textra.txt\n",
         "",
         {}},
        {{"compare", q(archive), q(tmp.path() / "none")}, 2, "", "", {}},
        {{"list", "-l", q(archive)},
         0,
         "    1  a.txt\n    8  docs.txt\n    1  docs/one.txt\n1,500  docs/sub/two.txt\n    2  "
         "z.txt\n",
         "",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        fs::remove_all(out);
        const Result r = run(c.args, tmp);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        if (c.status == 2 && c.err.empty())
            EXPECT_NE(r.err.find("Cannot open folder"), std::string::npos) << r.err;
        else
            EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(fs::exists(out) ? tree(out) : Records{}, c.unpacked);
    }
    // Names that pick nothing make nothing, not even the folder.
    fs::remove_all(out);
    const Result r = run({"extract", q(archive), q(out), "sub/lf.txt"}, tmp);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "varn: sub/lf.txt: no such record in " + q(archive) + "\n");
    EXPECT_FALSE(fs::exists(out));
}

TEST(Cli, ExtractDryRun) {
    using Records = std::vector<std::pair<std::string, std::string>>;
    TempDir tmp;
    const fs::path archive = tmp.path() / "a.varn";
    const fs::path dest = tmp.path() / "dest";
    write_file(archive,
               archive_bytes(
                   {{"a.txt", "a"}, {"sub/b.txt", "new b"}, {"c.txt", "c"}, {"sub/d.txt", "d"}}));
    const std::string usage = "\nRun 'varn --help' for usage.\n";
    enum There { nothing, identical, both };  // c.txt (identical), and sub/b.txt (differs)
    struct Case {
        std::vector<std::string> args;
        There there;
        int status;
        std::string out, err;
    };
    const std::vector<Case> cases = {
        {{"extract", "--dry-run", q(archive), q(dest)},
         nothing,
         0,
         "0 of 4 files exist in " + q(dest) + " (0 differ)\n",
         ""},
        {{"extract", "-n", q(archive), q(dest)},
         both,
         0,
         "differs\tsub/b.txt\nidentical\tc.txt\n2 of 4 files exist in " + q(dest) +
             " (1 differs)\n",
         ""},
        {{"extract", "-n", q(archive), q(dest)},
         identical,
         0,
         "identical\tc.txt\n1 of 4 files exists in " + q(dest) + " (0 differ)\n",
         ""},
        {{"extract", "-n", "-", q(dest)},
         both,
         2,
         "",
         "varn: --dry-run cannot be used with ARCHIVE -: the archive is read only once" + usage},
        {{"extract", "-k", "-", q(dest)},
         both,
         2,
         "",
         "varn: -k, --keep-old-files cannot be used with ARCHIVE -: the archive is read only "
         "once" +
             usage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        if (fs::exists(dest)) remove_tree(dest);
        if (c.there == both) write_file(dest / "sub" / "b.txt", "old b");
        if (c.there != nothing) write_file(dest / "c.txt", "c");
        const Records before = c.there != nothing ? tree(dest) : Records{};
        const Result r = run(c.args, tmp);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(fs::exists(dest), c.there != nothing);
        if (c.there != nothing) {
            EXPECT_EQ(tree(dest), before);
        }
    }
}

// --dry-run names the records that would be one file, as the run would stop
// at them (exit 1), unless --keep-both writes them beside: one name twice,
// and on Windows names that differ in letter case alone.
TEST(Cli, ExtractDryRunForeseesRecordsThatWouldBeOneFile) {
    TempDir tmp;
    const fs::path archive = tmp.path() / "a.varn";
    const fs::path dest = tmp.path() / "dest";
    write_file(
        archive,
        archive_bytes(
            {{"Report.txt", "1"}, {"report.txt", "2"}, {"sub/a.txt", "3"}, {"sub/a.txt", "4"}}));
#ifdef _WIN32
    const std::string same = "same file\tReport.txt\treport.txt\nsame file\tsub/a.txt\tsub/a.txt\n";
    const std::string total = "2 records would be the same file as another\n";
#else
    const std::string same = "same file\tsub/a.txt\tsub/a.txt\n";
    const std::string total = "1 record would be the same file as another\n";
#endif
    for (const bool keep_both : {false, true}) {
        std::vector<std::string> args = {"extract", "-n", q(archive), q(dest)};
        if (keep_both) args.insert(args.begin() + 1, "--keep-both");
        SCOPED_TRACE(testing::PrintToString(args));
        const Result r = run(args, tmp);
        EXPECT_EQ(r.status, keep_both ? 0 : 1);
        EXPECT_EQ(r.out, same + "0 of 4 files exist in " + q(dest) + " (0 differ); " + total);
        EXPECT_EQ(r.err, "");
        EXPECT_FALSE(fs::exists(dest));
    }
}

// A file where a folder of the archive goes: the dry run names it and
// fails unless keeping both, -k writes nothing, skipping names the records
// passed over, keeping both numbers the folder.
TEST(Cli, ExtractWithAFileInTheWay) {
    TempDir tmp;
    const fs::path archive = tmp.path() / "a.varn";
    write_file(archive, archive_bytes({{"a.txt", "a"}, {"docs/x.txt", "x"}, {"z.txt", "z"}}));
    struct Case {
        std::vector<std::string> options;
        int status;
        std::string out, err;
        std::vector<std::string> there;  // beside the file docs, afterwards
    };
    const std::string in_the_way = "file in the way\tdocs\tdocs/x.txt\n";
    const std::vector<Case> cases = {
        {{"-n"},
         1,
         in_the_way + "0 of 3 files exist in {dest} (0 differ); 1 record has a folder or file in "
                      "the way\n",
         "",
         {}},
        {{"-n", "--keep-both"},
         0,
         in_the_way + "0 of 3 files exist in {dest} (0 differ); 1 record has a folder or file in "
                      "the way\n",
         "",
         {}},
        {{"-k"}, 1, "", "varn: {dest/docs} already exists\n", {}},
        {{"--skip-old-files"},
         0,
         "",
         "varn: skipped docs/x.txt: a folder or file is in the way\n",
         {"a.txt", "z.txt"}},
        {{"--keep-both", "-v"},
         0,
         "a.txt\ndocs (2)/x.txt\nz.txt\n",
         "",
         {"a.txt", "docs (2)", "z.txt"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const fs::path dest = tmp.path() / ("d" + std::to_string(n++));
        write_file(dest / "docs", "old");
        std::vector<std::string> args = {"extract"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        args.push_back(q(archive));
        args.push_back(q(dest));
        SCOPED_TRACE(testing::PrintToString(args));
        const Result r = run(args, tmp);
        auto fill = [&](std::string text) {
            for (const auto& [key, path] : {std::pair{std::string("{dest}"), dest},
                                            std::pair{std::string("{dest/docs}"), dest / "docs"}}) {
                const std::size_t at = text.find(key);
                if (at != std::string::npos) text.replace(at, key.size(), q(path));
            }
            return text;
        };
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, fill(c.out));
        EXPECT_EQ(r.err, fill(c.err));
        std::vector<std::string> want = c.there;
        want.push_back("docs");
        std::sort(want.begin(), want.end());
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dest))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, want);
        EXPECT_EQ(read_file(dest / "docs"), "old");
    }
}

// `varn extract FOLDER ARCHIVE` says which command was meant, before it
// creates anything, when FOLDER is no archive (nothing, a folder, a file of
// other bytes) and ARCHIVE starts as one. Anything that may be an archive
// in the first place goes to the extraction.
TEST(Cli, SwappedExtractArgumentsGetAHint) {
    TempDir tmp;
    const std::string archive = q(tmp.path() / "a.varn");
    write_file(tmp.path() / "a.varn", archive_bytes({{"x.txt", "x"}}));
    write_file(tmp.path() / "b.varn", archive_bytes({{"y.txt", "y"}}));
    write_file(tmp.path() / "junk", "JUNK and more");
    write_file(tmp.path() / "VA", "VA");  // the magic cut short
    fs::create_directories(tmp.path() / "photos");
    auto hint = [&](const std::string& first) {
        return "varn: " + first + " is not an archive; did you mean: varn extract " + archive +
               " " + first + "?\n";
    };
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;  // exact, or empty for any message without a hint
    };
    const std::vector<Case> cases = {
        {{"extract", q(tmp.path() / "photos"), archive}, 2, hint(q(tmp.path() / "photos"))},
        {{"extract", "-q", q(tmp.path() / "new"), archive}, 2, hint(q(tmp.path() / "new"))},
        {{"extract", q(tmp.path() / "junk"), archive}, 2, hint(q(tmp.path() / "junk"))},
        // Not the hint: the first may be the archive, or the second is none.
        {{"extract", q(tmp.path() / "b.varn"), archive}, 1, ""},
        {{"extract", q(tmp.path() / "photos"), q(tmp.path() / "VA")}, 1, ""},
        {{"extract", q(tmp.path() / "photos"), q(tmp.path() / "junk")}, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const Result r = run(c.args, tmp);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        if (!c.err.empty()) {
            EXPECT_EQ(r.err, c.err);
        } else {
            EXPECT_EQ(r.err.find("did you mean"), std::string::npos) << r.err;
        }
    }
    EXPECT_FALSE(fs::exists(tmp.path() / "new"));
    EXPECT_TRUE(fs::is_empty(tmp.path() / "photos"));
    EXPECT_EQ(read_file(tmp.path() / "a.varn"), archive_bytes({{"x.txt", "x"}}));
}

// On a terminal a single line follows the files and is cleared at the end;
// --quiet turns it off. `script` (bsdutils) gives varn a terminal.
TEST(Cli, ProgressLineOnlyOnATerminal) {
#ifdef _WIN32
    GTEST_SKIP() << "needs a terminal (script from bsdutils); a console under wine is none";
#else
    TempDir tmp;
    for (const char* f : {"a", "b", "c"}) write_file(tmp.path() / "src" / f, f);
    auto on_terminal = [&](const std::vector<std::string>& args) {
        const std::string out = tmp.str("tty.txt");
        std::string line = quote(VARN_EXE);
        for (const std::string& a : args) line += " " + quote(a);
        const std::string cmd =
            "script -qec " + quote(line) + " /dev/null >" + quote(out) + " 2>&1 </dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        return read_file(out);
    };
    const std::string shown =
        on_terminal({"create", q(tmp.path() / "src"), q(tmp.path() / "a.varn")});
    EXPECT_NE(shown.find("3/3 100% 3 B/3 B"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Complete"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\r\033[K"), std::string::npos);
    EXPECT_TRUE(fs::exists(tmp.path() / "a.varn"));
    EXPECT_EQ(on_terminal({"-q", "create", q(tmp.path() / "src"), q(tmp.path() / "b.varn")}), "");
    // On a terminal of 40 columns each redraw leaves the last column free,
    // however long the names.
    const std::string deep = std::string(50, 'd') + "/" + std::string(50, 'e');
    write_file(tmp.path() / "src" / deep / "f.txt", "f");
    const std::string cmd = "stty cols 40; " + quote(VARN_EXE) + " create " +
                            quote(q(tmp.path() / "src")) + " " + quote(q(tmp.path() / "c.varn"));
    const std::string out = tmp.str("narrow.txt");
    EXPECT_EQ(
        std::system(("script -qec " + quote(cmd) + " /dev/null >" + quote(out) + " 2>&1 </dev/null")
                        .c_str()),
        0);
    const std::string narrow = read_file(out);
    EXPECT_NE(narrow.find("4/4 100%"), std::string::npos) << narrow;
    for (std::size_t at = 0; (at = narrow.find("\r\033[K", at)) != std::string::npos;) {
        at += 4;
        const std::string drawn = narrow.substr(at, narrow.find('\r', at) - at);
        EXPECT_LE(varn::cli::display_columns(drawn), 39u) << drawn;
    }
#endif
}

TEST(Cli, HelpAndVersion) {
    TempDir tmp;
    Result v = run({"--version"}, tmp);
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, "1.0.0\n");
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> lines;  // each found in the help, in this order
    };
    const std::vector<Case> cases = {
        {{"--help"},
         {"Usage: varn [OPTIONS] COMMAND",
          "Commands:", "  create SOURCE... ARCHIVE    Pack SOURCE (files or folders) into ARCHIVE",
          "  list ARCHIVE                List ARCHIVE's records",
          "  extract ARCHIVE FOLDER [NAME ...]", "Unpack ARCHIVE into FOLDER",
          "  cat ARCHIVE NAME            Write the record NAME of ARCHIVE to standard output",
          "  compare ARCHIVE FOLDER      Compare ARCHIVE's records with the files in FOLDER",
          "Run 'varn COMMAND --help' for more on a command.",
          "varn's messages are in English whatever the system's language"}},
        {{"-h"}, {"Usage: varn [OPTIONS] COMMAND", "  create SOURCE... ARCHIVE"}},
        {{"create", "--help"},
         {"Usage: varn create [OPTIONS] SOURCE...", "SOURCE", "Files or folders to pack",
          "- for standard output", "-q,--quiet", "-v,--verbose", "--exclude PATTERN",
          "With several SOURCEs", "said so in one line on standard error",
          "appears only once it is complete", "Ctrl-C",
          "With ARCHIVE - the archive goes to standard output"}},
        {{"list", "--help"},
         {"Usage: varn list [OPTIONS] ARCHIVE", "- for standard input", "a tab, and its name",
          "\\u{202E}", "Give - to read standard input"}},
        // Each option's description in the column, on the option's line.
        {{"extract", "--help"},
         {"Usage: varn extract [OPTIONS] ARCHIVE FOLDER", "- for standard input",
          "created if needed", "-v,--verbose",
          "  -k,--keep-old-files         Stop, before writing anything, if a file exists\n",
          "  --skip-old-files            Leave existing files as they are\n",
          "  --keep-both                 Write a record whose file exists and differs as NAME "
          "(2).EXT beside it\n",
          "  -n,--dry-run                Write nothing;", "nothing outside FOLDER",
          "(one of them at most)", "the one in progress is removed", "With ARCHIVE -",
          "docs, docs/ and ./docs"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        Result h = run(c.args, tmp);
        EXPECT_EQ(h.status, 0);
        EXPECT_EQ(h.err, "");
        EXPECT_EQ(h.out.find("Excludes"), std::string::npos) << h.out;
        std::size_t at = 0;
        for (const std::string& line : c.lines) {
            const std::size_t found = h.out.find(line, at);
            EXPECT_NE(found, std::string::npos) << line << "\nin:\n" << h.out;
            if (found != std::string::npos) at = found + line.size();
        }
    }
}

// A name can hold escape sequences that would retitle or clear a terminal,
// or characters that turn text around: every message shows them escaped.
TEST(Cli, NamesInMessagesAreEscaped) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows allows no control characters in names";
#else
    TempDir tmp;
    const std::string hostile =
        "n\x1b]0;owned\x07\x1b[2J\xe2\x80\xae"
        "txt.exe";
    const std::string shown = "n\\x1b]0;owned\\x07\\x1b[2J\\u{202E}txt.exe";
    // A folder in the way of the record of that name.
    fs::create_directories(tmp.path() / "dest" / hostile);
    write_file(tmp.path() / "a.varn", archive_bytes({{hostile, "x"}}));
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"extract", q(tmp.path() / "a.varn"), q(tmp.path() / "dest")},
         "varn: Cannot write " + q(tmp.path() / "dest") + "/" + shown + ": Is a directory\n"},
        {{"create", q(tmp.path() / hostile / "x"), q(tmp.path() / "b.varn")},
         "varn: Source not found: " + q(tmp.path()) + "/" + shown + "/x\n"},
        {{"list", q(tmp.path() / hostile)},
         "varn: Cannot open " + q(tmp.path()) + "/" + shown + ": No such file or directory\n"},
        {{"frob" + hostile},
         "varn: unknown command frob" + shown + "\nRun 'varn --help' for usage.\n"},
        {{"extract", q(tmp.path() / hostile), q(tmp.path() / "a.varn")},
         "varn: " + q(tmp.path()) + "/" + shown +
             " is not an archive; did you mean: varn extract " + q(tmp.path() / "a.varn") + " " +
             q(tmp.path()) + "/" + shown + "?\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        Result r = run(c.args, tmp);
        EXPECT_NE(r.status, 0);
        EXPECT_EQ(r.err, c.err);
    }
    Result l = run({"list", q(tmp.path() / "a.varn")}, tmp);
    EXPECT_EQ(l.out, "1\t" + shown + "\n");
#endif
}

// Listing reads an archive it cannot seek in (a pipe) past each record's
// data, and fails on one cut short after listing the whole records.
TEST(Cli, ListFromAPipeAndCutShort) {
#ifdef _WIN32
    GTEST_SKIP() << "reads /dev/stdin through a shell pipe";
#else
    TempDir tmp;
    const std::string full =
        archive_bytes({{"a.txt", "alpha"}, {"big.bin", std::string(3 << 20, 'b')}, {"z", "zz"}});
    write_file(tmp.path() / "a.varn", full);
    write_file(tmp.path() / "cut.varn", full.substr(0, full.size() - 1));
    Result piped = shell(
        "cat " + sh(tmp.path() / "a.varn") + " | " + quote(VARN_EXE) + " list /dev/stdin", tmp);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, "5\ta.txt\n3145728\tbig.bin\n2\tz\n");
    for (const std::string& how :
         {"cat " + sh(tmp.path() / "cut.varn") + " | " + quote(VARN_EXE) + " list /dev/stdin",
          quote(VARN_EXE) + " list " + sh(tmp.path() / "cut.varn")}) {
        SCOPED_TRACE(how);
        Result r = shell(how, tmp);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "5\ta.txt\n3145728\tbig.bin\n");
        EXPECT_NE(r.err.find("the data of record 3 of 3 (\"z\") is cut short: 1 of 2 bytes"),
                  std::string::npos)
            << r.err;
    }
#endif
}

// "-" as ARCHIVE is standard output for create, standard input for list
// and extract, through pipes and redirected files alike. An archive written
// to standard output is the one written to a file; a file there inside the
// source is passed over as the archive is.
TEST(Cli, DashIsStandardInputOrOutput) {
#ifdef _WIN32
    GTEST_SKIP() << "through shell pipes";
#else
    TempDir tmp;
    write_file(tmp.path() / "src" / "a.txt", "alpha");
    write_file(tmp.path() / "src" / "big.bin", std::string(3 << 20, 'b'));
    ASSERT_EQ(run({"create", q(tmp.path() / "src"), q(tmp.path() / "a.varn")}, tmp).status, 0);
    const std::string whole = read_file(tmp.path() / "a.varn");
    const std::string varn = quote(VARN_EXE);
    const std::string listing = "5\ta.txt\n3145728\tbig.bin\n";
    struct Case {
        std::string script;
        int status;
        std::string out;
        std::string err;
    };
    const std::vector<Case> cases = {
        {varn + " create " + sh(tmp.path() / "src") + " - | " + varn + " list -", 0, listing, ""},
        {varn + " create " + sh(tmp.path() / "src") + " - >" + sh(tmp.path() / "out.varn"), 0, "",
         ""},
        {varn + " create " + sh(tmp.path() / "src") + " - >" + sh(tmp.path() / "src" / "in.varn"),
         0, "", ""},
        {varn + " list - <" + sh(tmp.path() / "a.varn"), 0, listing, ""},
        {"cat " + sh(tmp.path() / "a.varn") + " | " + varn + " extract - " +
             sh(tmp.path() / "piped"),
         0, "", ""},
        {varn + " extract -v - " + sh(tmp.path() / "redirected") + " <" + sh(tmp.path() / "a.varn"),
         0, "a.txt\nbig.bin\n", ""},
        // Errors about standard input name it "-".
        {"echo junk | " + varn + " list -", 1, "",
         "varn: -: Not a valid VARN file (bad magic bytes).\n"},
        {"head -c 6 " + sh(tmp.path() / "a.varn") + " | " + varn + " extract - " +
             sh(tmp.path() / "cut"),
         1, "", "varn: Incomplete archive -: the file count is cut short\n"},
        // A file named "-" is ./-.
        {"cd " + sh(tmp.path()) + " && " + varn + " create src/a.txt ./- && " + varn + " list ./-",
         0, "5\ta.txt\n", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const Result r = shell(c.script, tmp);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
    // Compared whole, not printed: the archives hold megabytes.
    EXPECT_TRUE(read_file(tmp.path() / "out.varn") == whole);
    EXPECT_TRUE(read_file(tmp.path() / "src" / "in.varn") == whole);
    fs::remove(tmp.path() / "src" / "in.varn");
    EXPECT_EQ(tree(tmp.path() / "piped"), tree(tmp.path() / "src"));
    EXPECT_EQ(tree(tmp.path() / "redirected"), tree(tmp.path() / "src"));

    // Never to a terminal: `script` (bsdutils) gives varn one.
    const std::string line = varn + " create " + sh(tmp.path() / "src") + " -";
    const Result t =
        shell("script -qec " + quote(line) + " /dev/null </dev/null; echo \"<$?>\"", tmp);
    EXPECT_NE(t.out.find("varn: Refusing to write the archive to a terminal; redirect standard "
                         "output or name a file"),
              std::string::npos)
        << t.out;
    EXPECT_EQ(t.out.find("VARN"), std::string::npos);
    EXPECT_NE(t.out.find("<2>"), std::string::npos) << t.out;
#endif
}

// A listing that cannot be written is a failure that says why, whether the
// output is a full disk or a pipe closed by its reader.
TEST(Cli, ListToAnOutputThatFails) {
#ifdef _WIN32
    GTEST_SKIP() << "needs /dev/full and a shell pipe";
#else
    TempDir tmp;
    std::vector<std::pair<std::string, std::string>> records;
    // More than a pipe holds, so that the reader leaves before the end.
    for (int i = 0; i < 50000; ++i) records.emplace_back("f" + std::to_string(i), "x");
    write_file(tmp.path() / "a.varn", archive_bytes(records));
    const std::string list = quote(VARN_EXE) + " list " + sh(tmp.path() / "a.varn");
    struct Case {
        std::string script;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {list + " >/dev/full", "No space left on device"},
        // The shell reports varn's status through the pipe's first command.
        {"trap '' PIPE; " + list + " | head -c 1 >/dev/null; exit ${PIPESTATUS[0]}", "Broken pipe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Result r = shell("bash -c " + quote(c.script), tmp);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "varn: Cannot write the list: " + c.reason + "\n");
    }
#endif
}

// As an ordinary user, a folder without access inside the source fails the
// whole run with the system's error naming it; nothing is written.
TEST(Cli, UnreadableFolderFailsForAnOrdinaryUser) {
#ifdef _WIN32
    GTEST_SKIP() << "runs varn as another user through setpriv";
#else
    if (::geteuid() != 0 || std::system("command -v setpriv >/dev/null") != 0)
        VARN_SKIP_MISSING() << "needs root to run varn as another user through setpriv";
    TempDir tmp;
    write_file(tmp.path() / "src" / "a.txt", "a");
    write_file(tmp.path() / "src" / "locked" / "b.txt", "b");
    fs::permissions(tmp.path(), fs::perms::all);  // the temporary folder is private
    fs::permissions(tmp.path() / "src" / "locked", fs::perms::none);
    Result r = run({"create", q(tmp.path() / "src"), q(tmp.path() / "a.varn")}, tmp,
                   "setpriv --reuid=65534 --regid=65534 --clear-groups ");
    fs::permissions(tmp.path() / "src" / "locked", fs::perms::owner_all);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "varn: Cannot list " + (tmp.path() / "src" / "locked").string() +
                         ": Permission denied\n");
    EXPECT_FALSE(fs::exists(tmp.path() / "a.varn"));
#endif
}

// Without /proc (a chroot, a minimal container) the archive cannot be named
// through it: creation falls back to a named temporary file.
TEST(Cli, CreateWorksWithoutProc) {
#ifdef _WIN32
    GTEST_SKIP() << "hides Linux's /proc in a mount namespace";
#else
#ifdef VARN_SANITIZED
    GTEST_SKIP() << "the sanitizers' runtime reads its options and threads through /proc";
#endif
    if (::geteuid() != 0 || std::system("unshare --mount true 2>/dev/null") != 0)
        VARN_SKIP_MISSING() << "needs root and mount namespaces to hide /proc";
    TempDir tmp;
    write_file(tmp.path() / "src" / "a.txt", "a");
    write_file(tmp.path() / "b.varn", "old");
    const std::string hide = "mount -t tmpfs none /proc && ";
    Result r = shell("unshare --mount sh -c \"" + hide + quote(VARN_EXE) + " create " +
                         sh(tmp.path() / "src") + " " + sh(tmp.path() / "a.varn") + " && " +
                         quote(VARN_EXE) + " create " + sh(tmp.path() / "src") + " " +
                         sh(tmp.path() / "b.varn") + "\"",
                     tmp);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(tmp.path() / "a.varn"), archive_bytes({{"a.txt", "a"}}));
    EXPECT_EQ(read_file(tmp.path() / "b.varn"), archive_bytes({{"a.txt", "a"}}));
    EXPECT_EQ(tree(tmp.path()).size(), 3u);  // no temporary file left
#endif
}

#ifndef _WIN32
// A varn started in the background, its output into files.
class Background {
public:
    Background(const std::vector<std::string>& args, const TempDir& tmp)
        : out_(tmp.str("bg-stdout.txt")), err_(tmp.str("bg-stderr.txt")) {
        std::vector<std::string> all{VARN_EXE};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        EXPECT_EQ(::posix_spawn(&pid_, VARN_EXE, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Background() {
        if (pid_ > 0 && !waited_) {
            ::kill(pid_, SIGKILL);
            wait();
        }
    }
    // Waits until the process has a file open whose path starts with
    // `prefix`; false if it ended first.
    bool wait_for_open(const std::string& prefix) const {
        const fs::path fds = "/proc/" + std::to_string(pid_) + "/fd";
        for (;;) {
            std::error_code ec;
            bool alive = false;
            for (const auto& fd : fs::directory_iterator(fds, ec)) {
                alive = true;
                const fs::path target = fs::read_symlink(fd.path(), ec);
                if (!ec && target.string().rfind(prefix, 0) == 0) return true;
            }
            if (!alive || ended()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Sends `sig` and waits until the process has taken it from its pending
    // signals.
    void signal(int sig) const {
        ::kill(pid_, sig);
        const std::string status = "/proc/" + std::to_string(pid_) + "/status";
        for (int polls = 0; polls < 100000; ++polls) {
            std::ifstream in(status);
            std::string line;
            bool pending = false;
            while (std::getline(in, line))
                if (line.rfind("ShdPnd:", 0) == 0)
                    pending = line.find_first_not_of("0\t ", 7) != std::string::npos;
            if (!pending) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // The exit status, or -1 when it did not exit by itself.
    int wait() {
        int raw = 0;
        ::waitpid(pid_, &raw, 0);
        waited_ = true;
        return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    }
    std::string err() const { return read_file(err_); }

private:
    bool ended() const {
        int raw = 0;
        return ::waitpid(pid_, &raw, WNOHANG | WNOWAIT) == pid_;
    }
    std::string out_, err_;
    pid_t pid_ = -1;
    bool waited_ = false;
};
#endif

// A signal that comes before the work starts, as the arguments are read,
// ends varn as a cancel does, whatever the arguments: nothing is printed
// but that, and nothing is created. varn starts with the signal blocked and
// pending, so that it is there from its first instruction on.
TEST(Cli, SignalBeforeTheWorkStartsCancels) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX signals";
#else
    TempDir tmp;
    write_file(tmp.path() / "a.varn", archive_bytes({{"a.txt", "a"}}));
    write_file(tmp.path() / "src" / "b.txt", "b");
    const std::vector<std::vector<std::string>> commands = {
        {"extract", q(tmp.path() / "a.varn"), q(tmp.path() / "dest")},
        {"create", q(tmp.path() / "src"), q(tmp.path() / "out" / "b.varn")},
        {"list", q(tmp.path() / "a.varn")},
        {"--help"},
        {"create", "only-one-arg"},
    };
    const std::string out = tmp.str("out.txt"), err = tmp.str("err.txt");
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
        for (const auto& args : commands) {
            SCOPED_TRACE(::testing::PrintToString(args) + " " + std::to_string(sig));
            std::vector<std::string> all{VARN_EXE};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (std::string& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                sigset_t set;
                sigemptyset(&set);
                sigaddset(&set, sig);
                ::sigprocmask(SIG_BLOCK, &set, nullptr);
                ::kill(::getpid(), sig);  // pending, and kept through exec
                const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(120);
                ::execv(VARN_EXE, argv.data());
                ::_exit(121);
            }
            int raw = 0;
            ASSERT_EQ(::waitpid(pid, &raw, 0), pid);
            ASSERT_TRUE(WIFEXITED(raw)) << "ended by signal " << WTERMSIG(raw);
            EXPECT_EQ(WEXITSTATUS(raw), 128 + sig);
            EXPECT_EQ(read_file(out), "");
            EXPECT_EQ(read_file(err), "varn: cancelled\n");
        }
    }
    EXPECT_FALSE(fs::exists(tmp.path() / "dest"));
    EXPECT_FALSE(fs::exists(tmp.path() / "out"));
#endif
}

// SIGINT, SIGTERM and SIGHUP cancel a creation that is under way: varn says
// so and exits with 128 and the signal's number; the old archive keeps its
// bytes and no temporary file stays behind.
TEST(Cli, SignalsCancelACreation) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX signals";
#else
    struct Case {
        int sig;
        int status;
    };
    for (const Case& c : {Case{SIGINT, 130}, Case{SIGTERM, 143}, Case{SIGHUP, 129}}) {
        SCOPED_TRACE(c.sig);
        TempDir tmp;
        // Files of 64 MiB of holes: quick to make, long enough to read
        // that the signal comes while they are packed.
        fs::create_directories(tmp.path() / "src");
        for (int i = 10; i < 50; ++i) {
            std::ofstream(tmp.path() / "src" / ("f" + std::to_string(i))).close();
            fs::resize_file(tmp.path() / "src" / ("f" + std::to_string(i)),
                            std::uintmax_t{64} << 20);
        }
        fs::create_directories(tmp.path() / "out");
        write_file(tmp.path() / "out" / "a.varn", "the old archive");
        Background varn({"create", q(tmp.path() / "src"), q(tmp.path() / "out" / "a.varn")}, tmp);
        ASSERT_TRUE(varn.wait_for_open((tmp.path() / "src" / "f").string()))
            << "varn ended before it packed a file: " << varn.err();
        varn.signal(c.sig);
        EXPECT_EQ(varn.wait(), c.status);
        EXPECT_EQ(varn.err(), "varn: cancelled\n");
        EXPECT_EQ(read_file(tmp.path() / "out" / "a.varn"), "the old archive");
        EXPECT_EQ(tree(tmp.path() / "out").size(), 1u) << "a temporary file stayed behind";
    }
#endif
}

#ifdef _WIN32
// Takes the Ctrl-C that the test sends to every process on its own console.
BOOL WINAPI swallow_ctrl_c(DWORD event) {
    return event == CTRL_C_EVENT ? TRUE : FALSE;
}
#endif

// Ctrl-Break and Ctrl-C in the console cancel as SIGINT does elsewhere.
// In a console that others share, Ctrl-Break goes to varn's own process
// group. Without a console window (a headless wine gives each program a
// console that takes no events), the test makes a console of its own and
// sends Ctrl-C to everything on it, itself included: wine sends no
// Ctrl-Break. Skipped where neither can be had.
TEST(Cli, ConsoleEventsCancelACreation) {
#ifndef _WIN32
    GTEST_SKIP() << "Windows console events";
#else
    TempDir tmp;
    fs::create_directories(tmp.path() / "src");
    for (int i = 10; i < 50; ++i) {
        std::ofstream(tmp.path() / "src" / ("f" + std::to_string(i))).close();
        fs::resize_file(tmp.path() / "src" / ("f" + std::to_string(i)), std::uintmax_t{64} << 20);
    }
    fs::create_directories(tmp.path() / "out");
    write_file(tmp.path() / "out" / "a.varn", "the old archive");
    bool own_console = false;
    if (::GetConsoleWindow() == nullptr) {
        // A console that the test's output does not go to is left for one
        // of its own; one that it does go to (a terminal) is kept.
        DWORD mode = 0;
        if (!::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode)) ::FreeConsole();
        own_console = ::AllocConsole() != 0;
        if (!own_console) VARN_SKIP_MISSING() << "no console to send Ctrl-C or Ctrl-Break through";
        // Kept for the rest of the run: the event reaches this process
        // at a moment of the system's choosing.
        ::SetConsoleCtrlHandler(&swallow_ctrl_c, TRUE);
    }
    const fs::path err = tmp.path() / "stderr.txt";
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE err_h = ::CreateFileW(err.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                 &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    const std::wstring exe = varn_exe();
    std::wstring cmd = quote_arg(exe) + L" create " + quote_arg((tmp.path() / "src").wstring()) +
                       L" " + quote_arg((tmp.path() / "out" / "a.varn").wstring());
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = err_h;
    si.hStdError = err_h;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(::CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, TRUE,
                                 own_console ? 0 : CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &si,
                                 &pi));
    // Packing has begun once the hidden temporary archive is there.
    auto entries = [&] {
        std::error_code ec;
        std::size_t n = 0;
        for (fs::directory_iterator it(tmp.path() / "out", ec), end; !ec && it != end;
             it.increment(ec))
            ++n;
        return n;
    };
    bool begun = false;
    while (!begun && ::WaitForSingleObject(pi.hProcess, 1) == WAIT_TIMEOUT) begun = entries() > 1;
    DWORD code = 0;
    const bool sent =
        begun && (own_console ? ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0) != 0
                              : ::GenerateConsoleCtrlEvent(CTRL_BREAK_EVENT, pi.dwProcessId) != 0);
    if (begun && !sent) {
        const DWORD error = ::GetLastError();
        ::TerminateProcess(pi.hProcess, 1);
        ::WaitForSingleObject(pi.hProcess, INFINITE);
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
        ::CloseHandle(err_h);
        VARN_SKIP_MISSING() << "the console takes no " << (own_console ? "Ctrl-C" : "Ctrl-Break")
                            << " here: error " << error;
    }
    ::WaitForSingleObject(pi.hProcess, INFINITE);
    ::GetExitCodeProcess(pi.hProcess, &code);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    ::CloseHandle(err_h);
    ASSERT_TRUE(begun) << "varn ended before it packed a file";
    EXPECT_EQ(code, 130u);
    std::string message = read_file(err);
    message.erase(std::remove(message.begin(), message.end(), '\r'), message.end());
    EXPECT_EQ(message, "varn: cancelled\n");
    EXPECT_EQ(read_file(tmp.path() / "out" / "a.varn"), "the old archive");
    EXPECT_EQ(entries(), 1u) << "a temporary file stayed behind";
#endif
}

// A signal during an extraction: an existing file that a later record
// would replace keeps its bytes, and what is unpacked is whole. The archive comes
// through a pipe, so that the test decides where varn is when it cancels.
TEST(Cli, SignalsCancelAnExtraction) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX signals";
#else
    for (int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(sig);
        TempDir tmp;
        const std::string whole =
            archive_bytes({{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}, {"d.txt", "new d"}});
        const std::string first = archive_bytes({{"a.txt", "a"}, {"b.txt", "b"}});
        // The count of four, then the records a and b.
        const std::string head = whole.substr(0, 8) + first.substr(8);
        write_file(tmp.path() / "dest" / "d.txt", "old d");
        const std::string fifo = tmp.str("pipe.varn");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        Background varn({"extract", fifo, q(tmp.path() / "dest")}, tmp);
        const int pipe = ::open(fifo.c_str(), O_WRONLY);
        ASSERT_GE(pipe, 0);
        ASSERT_EQ(::write(pipe, head.data(), head.size()), static_cast<ssize_t>(head.size()));
        // Once varn has read them it waits for the third record; the signal
        // comes, then the rest.
        for (int unread = 1; ::ioctl(pipe, FIONREAD, &unread) == 0 && unread > 0;)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        varn.signal(sig);
        const std::string rest = whole.substr(head.size());
        EXPECT_EQ(::write(pipe, rest.data(), rest.size()), static_cast<ssize_t>(rest.size()));
        ::close(pipe);
        EXPECT_EQ(varn.wait(), 128 + sig);
        EXPECT_EQ(varn.err(), "varn: cancelled\n");
        EXPECT_EQ(read_file(tmp.path() / "dest" / "d.txt"), "old d");
        // What is there is whole, and no temporary file.
        const std::map<std::string, std::string> allowed{
            {"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}, {"d.txt", "old d"}};
        for (const auto& [name, data] : tree(tmp.path() / "dest")) {
            const auto it = allowed.find(name);
            EXPECT_TRUE(it != allowed.end() && it->second == data) << name;
        }
    }
#endif
}

}  // namespace
}  // namespace varn::test
