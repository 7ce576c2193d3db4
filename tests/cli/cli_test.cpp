#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>

#include "support/temp_dir.hpp"

namespace varn::test {
namespace {

struct Result {
    int status;
    std::string out;
    std::string err;
};

// Runs the shell commands `script` with their output captured.
Result shell(const std::string& script, const TempDir& tmp) {
    const std::string out = tmp.str("stdout.txt");
    const std::string err = tmp.str("stderr.txt");
    std::string cmd = "{ " + script + "; } >'" + out + "' 2>'" + err + "'";
    int raw = std::system(cmd.c_str());
    Result r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(out), read_file(err)};
    fs::remove(out);
    fs::remove(err);
    return r;
}

// Runs varn with `args` (already quoted for the shell), after the shell
// commands `prefix`.
Result run(const std::string& args, const TempDir& tmp, const std::string& prefix = "") {
    return shell(prefix + "'" + VARN_EXE + "' " + args + " </dev/null", tmp);
}

std::string q(const fs::path& p) { return "'" + p.string() + "'"; }

TEST(Cli, CreateListExtractRoundTrip) {
    TempDir tmp;
    write_file(tmp.path() / "src" / "a.txt", "abc");
    write_file(tmp.path() / "src" / "sub" / "b.bin", "");
    write_file(tmp.path() / "src" / "odd\nname", "x");
    const fs::path archive = tmp.path() / "a.varn";

    Result c = run("create " + q(tmp.path() / "src") + " " + q(archive), tmp);
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.out, "");
    EXPECT_EQ(c.err, "");  // no progress line when stderr is not a terminal

    Result l = run("list " + q(archive), tmp);
    EXPECT_EQ(l.status, 0);
    EXPECT_EQ(l.out, "3\ta.txt\n1\todd\\nname\n0\tsub/b.bin\n");

    Result x = run("extract " + q(archive) + " " + q(tmp.path() / "copy"), tmp);
    EXPECT_EQ(x.status, 0);
    EXPECT_EQ(x.out + x.err, "");
    EXPECT_EQ(tree(tmp.path() / "copy"), tree(tmp.path() / "src"));
}

TEST(Cli, ExtractRefusesHostileNames) {
    TempDir tmp;
    write_file(tmp.path() / "evil.varn", archive_bytes({{"../escape.txt", "x"}}));
    Result r = run("extract " + q(tmp.path() / "evil.varn") + " " + q(tmp.path() / "d"), tmp);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "varn: Refusing entry \"../escape.txt\": it has a \"..\" component\n");
    EXPECT_FALSE(fs::exists(tmp.path() / "escape.txt"));
}

#ifndef VARN_SANITIZED
// A record that declares 2^63 bytes, and names that declare 50 MB and 4 GiB,
// over a short file: extraction and listing fail within a small address
// space, with a short message.
TEST(Cli, LyingLengthsFitInLittleMemory) {
    TempDir tmp;
    std::string data_lie = archive_bytes({{"x", ""}});
    data_lie[data_lie.size() - 1] = '\x80';
    write_file(tmp.path() / "data.varn", data_lie + "tail");
    write_file(tmp.path() / "name.varn", std::string("VARN\x01\0\0\0\xff\xff\xff\xff" "abc", 15));
    write_file(tmp.path() / "name50.varn", std::string("VARN\x01\0\0\0\x80\xf0\xfa\x02", 12) +
                                               std::string(1 << 20, 'n'));
    auto limited = [&](const std::string& args) { return run(args, tmp, "ulimit -v 262144; "); };
    Result x = limited("extract " + q(tmp.path() / "data.varn") + " " + q(tmp.path() / "d"));
    EXPECT_EQ(x.status, 1) << x.err;
    EXPECT_NE(x.err.find("is cut short: 4 of 9223372036854775808 bytes"), std::string::npos) << x.err;
    EXPECT_FALSE(fs::exists(tmp.path() / "d" / "x"));
    Result l = limited("list " + q(tmp.path() / "data.varn"));
    EXPECT_EQ(l.status, 1);
    EXPECT_EQ(l.out, "");
    for (const char* name : {"name.varn", "name50.varn"}) {
        Result n = limited("list " + q(tmp.path() / name));
        EXPECT_EQ(n.status, 1);
        EXPECT_NE(n.err.find("more than any path"), std::string::npos) << n.err;
        EXPECT_LT(n.err.size(), 300u);
    }
}
#endif

TEST(Cli, ArchiveNameIsUsedAsGiven) {
    TempDir tmp;
    write_file(tmp.path() / "f.txt", "f");
    EXPECT_EQ(run("-q create " + q(tmp.path() / "f.txt") + " " + q(tmp.path() / "plain"), tmp).status, 0);
    EXPECT_TRUE(fs::exists(tmp.path() / "plain"));
    EXPECT_FALSE(fs::exists(tmp.path() / "plain.varn"));
}

TEST(Cli, FailuresAndUsage) {
    TempDir tmp;
    write_file(tmp.path() / "junk", "JUNK and more");
    fs::create_directories(tmp.path() / "empty");
    struct Case {
        std::string args;
        int status;
        std::string err;  // exact standard error, or empty to skip
    };
    const std::vector<Case> cases = {
        {"create " + q(tmp.path() / "nope") + " " + q(tmp.path() / "x.varn"), 1,
         "varn: Source not found: " + (tmp.path() / "nope").string() + "\n"},
        {"create " + q(tmp.path() / "empty") + " " + q(tmp.path() / "x.varn"), 1,
         "varn: No files found to compress.\n"},
        {"list " + q(tmp.path() / "junk"), 1, "varn: Not a valid VARN file (bad magic bytes).\n"},
        {"list " + q(tmp.path() / "missing"), 1,
         "varn: Cannot open " + (tmp.path() / "missing").string() + ": No such file or directory\n"},
        {"", 2, "varn: A subcommand is required\nRun 'varn --help' for usage.\n"},
        {"create only-one-arg", 2, "varn: ARCHIVE is required\nRun 'varn --help' for usage.\n"},
        {"frobnicate", 2, "varn: unknown command frobnicate\nRun 'varn --help' for usage.\n"},
        {"-x list a", 2, "varn: unknown option -x\nRun 'varn --help' for usage.\n"},
        {"create --frob a b", 2, "varn: unknown option --frob\nRun 'varn --help' for usage.\n"},
        // An empty path would mean the working folder.
        {"create '' " + q(tmp.path() / "x.varn"), 2, "varn: SOURCE must not be empty\nRun 'varn --help' for usage.\n"},
        {"create " + q(tmp.path() / "junk") + " ''", 2, "varn: ARCHIVE must not be empty\nRun 'varn --help' for usage.\n"},
        {"list ''", 2, "varn: ARCHIVE must not be empty\nRun 'varn --help' for usage.\n"},
        {"extract " + q(tmp.path() / "junk") + " ''", 2, "varn: FOLDER must not be empty\nRun 'varn --help' for usage.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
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
    TempDir tmp;
    for (const char* f : {"a", "b", "c"}) write_file(tmp.path() / "src" / f, f);
    auto on_terminal = [&](const std::string& args) {
        const std::string out = tmp.str("tty.txt");
        const std::string cmd = "script -qec \"'" + std::string(VARN_EXE) + "' " + args + "\" /dev/null >'" +
                                out + "' 2>&1 </dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0);
        return read_file(out);
    };
    const std::string shown = on_terminal("create " + q(tmp.path() / "src") + " " + q(tmp.path() / "a.varn"));
    EXPECT_NE(shown.find("3/3 100% 3 B/3 B"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Complete"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\r\033[K"), std::string::npos);
    EXPECT_TRUE(fs::exists(tmp.path() / "a.varn"));
    EXPECT_EQ(on_terminal("-q create " + q(tmp.path() / "src") + " " + q(tmp.path() / "b.varn")), "");
}

TEST(Cli, HelpAndVersion) {
    TempDir tmp;
    Result v = run("--version", tmp);
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, "1.0.0\n");
    Result h = run("--help", tmp);
    EXPECT_EQ(h.status, 0);
    EXPECT_NE(h.out.find("create"), std::string::npos);
    EXPECT_NE(h.out.find("extract"), std::string::npos);
}

// Listing reads an archive it cannot seek in (a pipe) past each record's
// data, and fails on one cut short after listing the whole records.
TEST(Cli, ListFromAPipeAndCutShort) {
    TempDir tmp;
    const std::string full = archive_bytes({{"a.txt", "alpha"}, {"big.bin", std::string(3 << 20, 'b')}, {"z", "zz"}});
    write_file(tmp.path() / "a.varn", full);
    write_file(tmp.path() / "cut.varn", full.substr(0, full.size() - 1));
    Result piped = shell("cat " + q(tmp.path() / "a.varn") + " | " + q(VARN_EXE) + " list /dev/stdin", tmp);
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, "5\ta.txt\n3145728\tbig.bin\n2\tz\n");
    for (const std::string& how : {"cat " + q(tmp.path() / "cut.varn") + " | " + q(VARN_EXE) + " list /dev/stdin",
                                   q(VARN_EXE) + " list " + q(tmp.path() / "cut.varn")}) {
        SCOPED_TRACE(how);
        Result r = shell(how, tmp);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "5\ta.txt\n3145728\tbig.bin\n");
        EXPECT_NE(r.err.find("the data of record 3 of 3 (\"z\") is cut short: 1 of 2 bytes"), std::string::npos)
            << r.err;
    }
}

// As an ordinary user, a folder without access inside the source fails the
// whole run with the system's error naming it; nothing is written.
TEST(Cli, UnreadableFolderFailsForAnOrdinaryUser) {
    if (::geteuid() != 0 || std::system("command -v setpriv >/dev/null") != 0)
        GTEST_SKIP() << "needs root to run varn as another user through setpriv";
    TempDir tmp;
    write_file(tmp.path() / "src" / "a.txt", "a");
    write_file(tmp.path() / "src" / "locked" / "b.txt", "b");
    fs::permissions(tmp.path(), fs::perms::all);  // the temporary folder is private
    fs::permissions(tmp.path() / "src" / "locked", fs::perms::none);
    Result r = run("create " + q(tmp.path() / "src") + " " + q(tmp.path() / "a.varn"), tmp,
                   "setpriv --reuid=65534 --regid=65534 --clear-groups ");
    fs::permissions(tmp.path() / "src" / "locked", fs::perms::owner_all);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "varn: Cannot list " + (tmp.path() / "src" / "locked").string() + ": Permission denied\n");
    EXPECT_FALSE(fs::exists(tmp.path() / "a.varn"));
}

// Without /proc (a chroot, a minimal container) the archive cannot be named
// through it: creation falls back to a named temporary file.
TEST(Cli, CreateWorksWithoutProc) {
    if (::geteuid() != 0 || std::system("unshare --mount true 2>/dev/null") != 0)
        GTEST_SKIP() << "needs root and mount namespaces to hide /proc";
    TempDir tmp;
    write_file(tmp.path() / "src" / "a.txt", "a");
    write_file(tmp.path() / "b.varn", "old");
    const std::string hide = "mount -t tmpfs none /proc && ";
    Result r = shell("unshare --mount sh -c \"" + hide + q(VARN_EXE) + " create " + q(tmp.path() / "src") + " " +
                         q(tmp.path() / "a.varn") + " && " + q(VARN_EXE) + " create " + q(tmp.path() / "src") +
                         " " + q(tmp.path() / "b.varn") + "\"",
                     tmp);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(tmp.path() / "a.varn"), archive_bytes({{"a.txt", "a"}}));
    EXPECT_EQ(read_file(tmp.path() / "b.varn"), archive_bytes({{"a.txt", "a"}}));
    EXPECT_EQ(tree(tmp.path()).size(), 3u);  // no temporary file left
}

}  // namespace
}  // namespace varn::test
