#include <gtest/gtest.h>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <array>
#include <cstdio>
#include <string>
#include <vector>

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
// Each run has files of its own: under wine the console host may hold the
// last run's a moment longer.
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
    if (::CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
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
    EXPECT_EQ(r.err, "varn: Refusing entry \"../escape.txt\": it has a \"..\" component\n");
    EXPECT_FALSE(fs::exists(tmp.path() / "escape.txt"));
}

// Names Windows would turn into something else (a device, a data stream,
// a name without its last dot or space) are refused there, naming the
// entry, after the records before them; elsewhere they unpack unchanged.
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
        fs::remove_all(dest);
        write_file(tmp.path() / "a.varn", archive_bytes({{"first.txt", "1"}, {c.name, "x"}}));
        Result r = run({"extract", q(tmp.path() / "a.varn"), q(dest)}, tmp);
#ifdef _WIN32
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind("varn: Refusing entry \"" + escape_name(c.name) + "\": ", 0), 0u)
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
        {{"list", q(tmp.path() / "junk")}, 1, "varn: Not a valid VARN file (bad magic bytes).\n"},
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
#endif
}

TEST(Cli, HelpAndVersion) {
    TempDir tmp;
    Result v = run({"--version"}, tmp);
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, "1.0.0\n");
    Result h = run({"--help"}, tmp);
    EXPECT_EQ(h.status, 0);
    EXPECT_NE(h.out.find("create"), std::string::npos);
    EXPECT_NE(h.out.find("extract"), std::string::npos);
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

// As an ordinary user, a folder without access inside the source fails the
// whole run with the system's error naming it; nothing is written.
TEST(Cli, UnreadableFolderFailsForAnOrdinaryUser) {
#ifdef _WIN32
    GTEST_SKIP() << "runs varn as another user through setpriv";
#else
    if (::geteuid() != 0 || std::system("command -v setpriv >/dev/null") != 0)
        GTEST_SKIP() << "needs root to run varn as another user through setpriv";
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
        GTEST_SKIP() << "needs root and mount namespaces to hide /proc";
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

}  // namespace
}  // namespace varn::test
