// The window's pure path rules, under both platforms' rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paths.hpp"

namespace parvello::test {
namespace {

// Only the last suffix goes, so "archive.tar.gz" gives "archive.tar", and dots that lead a name do
// not start a suffix: ".profile" and "..x" stay whole. Trailing separators and "." parts are
// passed over before the last name is taken.
TEST(Paths, Stem) {
    struct Case {
        QString path;
        PathRule rule;
        QString stem;
    };
    const auto W = PathRule::windows;
    const auto P = PathRule::posix;
    // A backslash separates only under the Windows rule; under POSIX it belongs to the name, so
    // "a\b.txt" gives "a\b". A bare drive or a bare server and share is a root without a name,
    // hence the empty stem.
    const std::vector<Case> cases = {
        {"/home/me/photos", P, "photos"},
        {"/home/me/report.pdf", P, "report"},
        {"archive.tar.gz", P, "archive.tar"},
        {"/data/backup.2024", P, "backup"},
        {"/home/me/.profile", P, ".profile"},
        {"..x", P, "..x"},
        {"..", P, ".."},
        {"/home/me/photos/", P, "photos"},
        {"/home//me//photos//./", P, "photos"},
        {"report.final.pdf", P, "report.final"},
        {"", P, ""},
        {".", P, ""},
        {"/", P, ""},
        {"a\\b.txt", P, "a\\b"},
        {"C:\\Users\\me\\photos", W, "photos"},
        {"C:/Users/me/report.pdf", W, "report"},
        {"C:\\Users\\me\\photos\\\\", W, "photos"},
        {"C:", W, ""},
        {"C:/", W, ""},
        {"C:photos.zip", W, "photos"},
        {"\\\\server\\share", W, ""},
        {"\\\\server\\share\\", W, ""},
        {"\\\\server\\share\\docs\\a.txt", W, "a"},
        {"D:\\x\\.\\", W, "x"},
    };
    for (const Case& c : cases) EXPECT_EQ(stem(c.path, c.rule), c.stem) << c.path.toStdString();
}

TEST(Paths, JoinOutput) {
    struct Case {
        QString folder, name;
        PathRule rule;
        QString joined;
    };
    const auto W = PathRule::windows;
    const auto P = PathRule::posix;
    // A separator is added only where the folder does not end in one. "C:" gets none, because
    // "C:\photos.varn" would mean the drive's root instead of its current folder. A rooted name
    // keeps just the folder's drive, a name on another drive replaces the folder, and one on the
    // same drive is joined to it with the name's own letter case: "c:x.varn" gives
    // "c:\out\x.varn".
    const std::vector<Case> cases = {
        {"C:/Users/me/out", "photos.varn", W, "C:/Users/me/out\\photos.varn"},
        {"C:\\out\\", "photos.varn", W, "C:\\out\\photos.varn"},
        {"C:/out/", "photos.varn", W, "C:/out/photos.varn"},
        {"C:", "photos.varn", W, "C:photos.varn"},
        {"C:\\out", "/abs.varn", W, "C:/abs.varn"},
        {"C:\\out", "\\abs.varn", W, "C:\\abs.varn"},
        {"C:\\out", "D:x.varn", W, "D:x.varn"},
        {"C:\\out", "c:x.varn", W, "c:\\out\\x.varn"},
        {"C:\\out", "C:x.varn", W, "C:\\out\\x.varn"},
        {"C:\\out", "sub/photos.varn", W, "C:\\out\\sub/photos.varn"},
        {"\\\\server\\share", "a.varn", W, "\\\\server\\share\\a.varn"},
        {"/home/me/out", "photos.varn", P, "/home/me/out/photos.varn"},
        {"/home/me/out/", "photos.varn", P, "/home/me/out/photos.varn"},
        {"/home/me/out", "/abs.varn", P, "/abs.varn"},
        {"/", "a.varn", P, "/a.varn"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(join_output(c.folder, c.name, c.rule), c.joined)
            << c.folder.toStdString() << " + " << c.name.toStdString();
}

TEST(Paths, NameNormalisation) {
    struct Case {
        QString field, source, file, shown;
    };
    // A field of blanks counts as empty and falls back to the source's stem, then to "archive".
    // The extension is matched by case and dropped once for display: "a.varn.varn" shows "a.varn",
    // while "Photos.VARN" gains a second extension.
    const std::vector<Case> cases = {
        {"", "", "archive.varn", "archive"},
        {"photos.varn ", "/x", "photos.varn", "photos"},
        {"Photos.VARN", "/x", "Photos.VARN.varn", "Photos.VARN"},
        {"a.varn.varn", "/x", "a.varn.varn", "a.varn"},
        {".varn", "/x", ".varn", ""},
        {"sub/photos", "/x", "sub/photos.varn", "sub/photos"},
        {"", "/docs/report.final.pdf", "report.final.varn", "report.final"},
        {"", "/data/backup.2024", "backup.varn", "backup"},
        {"  \u00a0\u3000", "/data/photos", "photos.varn", "photos"},
        {"\u3000name\u00a0", "/x", "name.varn", "name"},
    };
    for (const Case& c : cases) {
        ArchiveName n = normalise_name(c.field, c.source, PathRule::posix);
        EXPECT_EQ(n.file, c.file) << c.field.toStdString();
        EXPECT_EQ(n.field, c.shown) << c.field.toStdString();
    }
    // No-break and ideographic spaces are trimmed at the ends like the tab.
    EXPECT_EQ(trim(QString::fromUtf8("\u00a0 x \u3000\t")), "x");
}

}  // namespace
}  // namespace parvello::test
