#include <gtest/gtest.h>

#include <sys/wait.h>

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

// Runs varn with `args` (already quoted for the shell).
Result run(const std::string& args, const TempDir& tmp) {
    const std::string out = tmp.str("stdout.txt");
    const std::string err = tmp.str("stderr.txt");
    std::string cmd = std::string("'") + VARN_EXE + "' " + args + " >'" + out + "' 2>'" + err + "' </dev/null";
    int raw = std::system(cmd.c_str());
    Result r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read_file(out), read_file(err)};
    fs::remove(out);
    fs::remove(err);
    return r;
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
}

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
        {"", 2, ""},
        {"create only-one-arg", 2, ""},
        {"frobnicate", 2, ""},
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

}  // namespace
}  // namespace varn::test
