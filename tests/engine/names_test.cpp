#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.hpp"
#include "varn/names.hpp"

namespace varn {
namespace {

std::vector<std::string> sorted(std::vector<std::string> v, PathRule rule) {
    sort_entries(
        v, [](const std::string& s) -> const std::string& { return s; }, rule);
    return v;
}

TEST(SortOrder, PosixComparesComponentsByCodePoint) {
    EXPECT_EQ(
        sorted({"sub.txt", "sub/b.bin", "9.txt", "10.txt", "a.txt", "B.txt", "_b.txt", "c.txt"},
               PathRule::posix),
        (std::vector<std::string>{"10.txt", "9.txt", "B.txt", "_b.txt", "a.txt", "c.txt",
                                  "sub/b.bin", "sub.txt"}));
}

TEST(SortOrder, WindowsIgnoresLetterCase) {
    EXPECT_EQ(
        sorted({"sub.txt", "sub/b.bin", "9.txt", "10.txt", "c.txt", "B.txt", "a.txt", "_b.txt"},
               PathRule::windows),
        (std::vector<std::string>{"10.txt", "9.txt", "_b.txt", "a.txt", "B.txt", "c.txt",
                                  "sub/b.bin", "sub.txt"}));
}

TEST(SortOrder, WindowsNamesEqualAfterFoldingKeepAFixedOrder) {
    const std::vector<std::string> expected{"README", "ReadMe", "readme"};
    EXPECT_EQ(sorted({"readme", "README", "ReadMe"}, PathRule::windows), expected);
    EXPECT_EQ(sorted({"ReadMe", "readme", "README"}, PathRule::windows), expected);
}

TEST(SortOrder, WindowsFoldsBeyondAsciiAndComparesCodePointsNotUtf16Units) {
    // Ä folds to ä; U+FF21 (fullwidth A, 3 UTF-8 bytes) sorts before U+1F600
    // (an emoji, a surrogate pair in UTF-16 whose units would sort first).
    EXPECT_EQ(
        sorted({"\xf0\x9f\x98\x80", "\xef\xbc\xa1", "\xc3\x84x", "\xc3\xa4y"}, PathRule::windows),
        (std::vector<std::string>{"\xc3\x84x", "\xc3\xa4y", "\xef\xbc\xa1", "\xf0\x9f\x98\x80"}));
}

TEST(FoldCase, UsesTheUnicodeDefaultMapping) {
    EXPECT_EQ(fold_case("ABC"), "abc");
    EXPECT_EQ(fold_case("\xc3\x84"), "\xc3\xa4");   // Ä -> ä
    EXPECT_EQ(fold_case("\xce\xa3"), "\xcf\x83");   // Σ -> σ
    EXPECT_EQ(fold_case("\xc4\xb0"), "i\xcc\x87");  // İ -> i + combining dot
}

TEST(FoldCase, BytesThatAreNotUtf8PassUnchangedAndAreUncased) {
    struct Case {
        std::string text, lower;
    };
    const Case cases[] = {
        {"AB\xff-C", "ab\xff-c"},
        {"\xc0\xaf\xed\xa0\x80", "\xc0\xaf\xed\xa0\x80"},  // overlong "/", a surrogate
        {"\xc3\x84\xc3", "\xc3\xa4\xc3"},                  // Ä, then a cut sequence
        {"\xce\x91\xff\xce\xa3", "\xce\xb1\xff\xcf\x83"},  // no cased letter right before Σ
        {"\xce\x91\xce\xa3\xff", "\xce\xb1\xcf\x82\xff"},  // none after it: final sigma
        {"\xce\x91\xce\xa3\xce", "\xce\xb1\xcf\x82\xce"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(escape_name(c.text));
        EXPECT_EQ(fold_case(c.text), c.lower);
    }
}

TEST(Utf8, ValidityAndEscapes) {
    struct Case {
        std::string text;
        bool valid;
        std::string escaped;
    };
    const std::vector<Case> cases = {
        {"plain.txt", true, "plain.txt"},
        {"\xe6\x97\xa5.txt", true, "\xe6\x97\xa5.txt"},
        {"bad\xff", false, "bad\\xff"},
        {"\xc0\xaf", false, "\\xc0\\xaf"},           // overlong "/"
        {"\xed\xa0\x80", false, "\\xed\\xa0\\x80"},  // a surrogate
        {"line\nbreak\ttab\\", true, "line\\nbreak\\ttab\\\\"},
        {std::string("nul\0x", 5), true, "nul\\x00x"},
        // The edges of each length, and what a strict decoder refuses there.
        {"\x7f", true, "\\x7f"},
        {"\xc2\x80", true, "\\xc2\\x80"},  // U+0080, a C1 control
        {"\xc2\xa0", true, "\xc2\xa0"},
        {"\xc1\xbf", false, "\\xc1\\xbf"},  // overlong U+007F
        {"\xdf\xbf", true, "\xdf\xbf"},
        {"\xe0\xa0\x80", true, "\xe0\xa0\x80"},
        {"\xe0\x9f\xbf", false, "\\xe0\\x9f\\xbf"},  // overlong U+07FF
        {"\xed\x9f\xbf", true, "\xed\x9f\xbf"},      // U+D7FF
        {"\xed\xbf\xbf", false, "\\xed\\xbf\\xbf"},  // a low surrogate
        {"\xee\x80\x80", true, "\xee\x80\x80"},      // U+E000
        {"\xef\xbf\xbf", true, "\xef\xbf\xbf"},
        {"\xf0\x90\x80\x80", true, "\xf0\x90\x80\x80"},
        {"\xf0\x8f\xbf\xbf", false, "\\xf0\\x8f\\xbf\\xbf"},  // overlong U+FFFF
        {"\xf4\x8f\xbf\xbf", true, "\xf4\x8f\xbf\xbf"},       // U+10FFFF
        {"\xf4\x90\x80\x80", false, "\\xf4\\x90\\x80\\x80"},  // above U+10FFFF
        {"\xf5\x80\x80\x80", false, "\\xf5\\x80\\x80\\x80"},
        {"\x80", false, "\\x80"},  // a continuation byte alone
        {"\xfe\xff", false, "\\xfe\\xff"},
        // A sequence cut short, by the end or by a byte that starts afresh.
        {"\xe6\x97", false, "\\xe6\\x97"},
        {"\xe6\x97x", false, "\\xe6\\x97x"},
        {"\xf0\x9f\x98\xe6\x97\xa5", false, "\\xf0\\x9f\\x98\xe6\x97\xa5"},
        {"\xc3\xc3\xa4", false, "\\xc3\xc3\xa4"},
        // Characters that reorder or hide text show as code points.
        {"uni\xe2\x80\xae"
         "evil.txt",
         true, "uni\\u{202E}evil.txt"},  // right-to-left override
        {"a\xe2\x80\x8b"
         "b",
         true, "a\\u{200B}b"},                                       // zero-width space
        {"\xe2\x81\xa6x\xe2\x81\xa9", true, "\\u{2066}x\\u{2069}"},  // an isolate
        {"\xef\xbb\xbf"
         "bom",
         true, "\\u{FEFF}bom"},
        {"line\xe2\x80\xa8sep", true, "line\\u{2028}sep"},
        {"\xd8\xa7\xd9\x84", true, "\xd8\xa7\xd9\x84"},  // right-to-left letters stay
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.escaped);
        EXPECT_EQ(is_valid_utf8(c.text), c.valid);
        EXPECT_EQ(escape_name(c.text), c.escaped);
    }
}

// A message keeps its backslashes (Windows paths, names escaped already)
// and escapes everything else as a name is escaped.
TEST(EntryNames, MessagesAreEscapedButKeepBackslashes) {
    EXPECT_EQ(escape_text("Cannot write C:\\out\\a\x1b]0;x\x07.txt: denied"),
              "Cannot write C:\\out\\a\\x1b]0;x\\x07.txt: denied");
    EXPECT_EQ(escape_text("uni\xe2\x80\xae"
                          "evil \"\\n\""),
              "uni\\u{202E}evil \"\\n\"");
    EXPECT_EQ(escape_text("line\nbreak\xff"), "line\\nbreak\\xff");
}

TEST(EntryNames, UnsafeNamesAreRefused) {
    for (const char* name :
         {"../x.txt", "a/../x.txt", "/x.txt", "\\x.txt", "//server/share/x.txt", "C:/x.txt",
          "C:x.txt", "1:x.txt", "..", "a/..", "..\\x", "\\\\?\\C:\\x", "a\\..\\..\\b"}) {
        EXPECT_FALSE(unsafe_name_reason(name, PathRule::posix).empty()) << name;
    }
    // The system ends a name at a NUL, so "..\0x" would act as "..".
    for (const std::string& name :
         {std::string("..\0one", 6), std::string("a/..\0/x", 7), std::string("x\0", 2)})
        EXPECT_FALSE(unsafe_name_reason(name, PathRule::posix).empty()) << escape_name(name);
    for (const char* name :
         {"a.txt", "./c.txt", "c//d.txt", "a\\b.txt", "docs/", "...", "..a", "a..", ".", ""}) {
        EXPECT_TRUE(unsafe_name_reason(name, PathRule::posix).empty()) << name;
    }
}

// Each name's reason under each rule, as a part of its text ("" where the
// name passes). `repack` is the reason why a name that passes would not come
// back from unpacking as it was packed, under both rules unless
// `repack_windows` gives another for the Windows rule.
TEST(EntryNames, ReasonsUnderEachRule) {
    struct Case {
        std::string name;
        const char* posix;
        const char* windows;
        const char* repack;
        const char* repack_windows = nullptr;
    };
    const char* device = "device";
    const Case cases[] = {
        {"a.txt", "", "", ""},
        {"d\xc3\xa9j\xc3\xa0/\xce\xa3.txt", "", "", ""},
        {".hidden/a..b/.x", "", "", ""},
        {"x/\x7f", "", "", ""},
        // Both rules.
        {"../x.txt", "\"..\"", "\"..\"", ""},
        {"C:x", "drive", "drive", ""},
        {"/CON", "absolute", "absolute", ""},
        {std::string("a\0b", 3), "NUL", "NUL", ""},
        // Device names: any case, with extensions, trailing spaces, a
        // superscript digit; in any component.
        {"CON", "", device, ""},
        {"con", "", device, ""},
        {"Prn", "", device, ""},
        {"aux.h", "", device, ""},
        {"nul.txt", "", device, ""},
        {"dir/Nul.tar.gz/x", "", device, ""},
        {"com1.tar.gz", "", device, ""},
        {"COM9", "", device, ""},
        {"LPT1", "", device, ""},
        {"a/lpt9.txt", "", device, ""},
        {"CON ", "", device, ""},
        {"con  .txt", "", device, ""},
        {"con.", "", device, ""},
        {"CONIN$", "", device, ""},
        {"conout$.log", "", device, ""},
        {"COM\xc2\xb9", "", device, ""},      // COM¹
        {"lpt\xc2\xb3.txt", "", device, ""},  // LPT³
        {"CON\\x", "", device, ""},
        // Not devices.
        {"COM0", "", "", ""},
        {"LPT0.txt", "", "", ""},
        {"COM10", "", "", ""},
        {"COM\xe2\x81\xb4", "", "", ""},  // COM⁴
        {"CONSOLE", "", "", ""},
        {"nul_.txt", "", "", ""},
        {"xnul", "", "", ""},
        {"auxiliary.txt", "", "", ""},
        {"COM", "", "", ""},
        // Characters Windows refuses.
        {"ab:c", "", "colon", ""},
        {"dir/file:stream", "", "colon", ""},
        {"x<y", "", "forbids", ""},
        {"x>y", "", "forbids", ""},
        {"x\"y", "", "forbids", ""},
        {"x|y", "", "forbids", ""},
        {"why?", "", "forbids", ""},
        {"a/*", "", "forbids", ""},
        {"tab\there", "", "control character", ""},
        {"\x01", "", "control character", ""},
        {"d/\x1f", "", "control character", ""},
        // Endings Windows drops; "." components are skipped, not refused.
        {"name.", "", "ending in a dot", ""},
        {"dir./x", "", "ending in a dot", ""},
        {"...", "", "ending in a dot", ""},
        {"name ", "", "ending in a space", ""},
        {"dir /x", "", "ending in a space", ""},
        {" lead", "", "", ""},
        // A backslash: an ordinary character under the POSIX rule, a
        // separator under the Windows rule; refusals hold under both.
        {"a\\b.txt", "", "", "", "backslash"},
        {"system-systemd\\x2dcryptsetup.slice/x.conf", "", "", "", "backslash"},
        {"a/b\\.\\c", "", "", "", "backslash"},
        {"tail\\", "", "", "", "backslash"},
        {"\\x.txt", "absolute", "absolute", ""},
        {"..\\x", "\"..\"", "\"..\"", ""},
        {"a\\..", "\"..\"", "\"..\"", ""},
        {"a/b\\..\\..\\..\\c", "\"..\"", "\"..\"", ""},
        {"C:\\x", "drive", "drive", ""},
        // Names that pass but would not unpack as they were packed.
        {"./a.txt", "", "", "empty or \".\""},
        {"a/./b", "", "", "empty or \".\""},
        {"a//b", "", "", "empty or \".\""},
        {"docs/", "", "", "empty or \".\""},
        {"", "", "", "empty or \".\""},
    };
    const auto has = [](std::string_view reason, std::string_view part) {
        return part.empty() ? reason.empty() : reason.find(part) != std::string_view::npos;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(escape_name(c.name));
        for (PathRule rule : {PathRule::posix, PathRule::windows}) {
            SCOPED_TRACE(rule == PathRule::posix ? "posix" : "windows");
            const std::string_view unsafe = unsafe_name_reason(c.name, rule);
            EXPECT_TRUE(has(unsafe, rule == PathRule::posix ? c.posix : c.windows)) << unsafe;
            const std::string_view repack = unrepresentable_name_reason(c.name, rule);
            const char* want =
                rule == PathRule::windows && c.repack_windows ? c.repack_windows : c.repack;
            if (unsafe.empty())
                EXPECT_TRUE(has(repack, want)) << repack;
            else
                EXPECT_EQ(repack, unsafe);
        }
    }
}

// "/" separates under both rules, a backslash under the Windows rule only.
TEST(EntryNames, ComponentsUnderEachRule) {
    using V = std::vector<std::string_view>;
    struct Case {
        const char* name;
        V posix;
        V windows;
    };
    const Case cases[] = {
        {"a/b/c.txt", {"a", "b", "c.txt"}, {"a", "b", "c.txt"}},
        {"a\\b.txt", {"a\\b.txt"}, {"a", "b.txt"}},
        {"x\\y/z\\w", {"x\\y", "z\\w"}, {"x", "y", "z", "w"}},
        {"a\\.\\b", {"a\\.\\b"}, {"a", "b"}},
        {"d\\", {"d\\"}, {"d"}},
        {"./c.txt", {"c.txt"}, {"c.txt"}},
        {"c//d.txt", {"c", "d.txt"}, {"c", "d.txt"}},
        {"docs/", {"docs"}, {"docs"}},
        {"./.", {}, {}},
        {"", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(name_components(c.name, PathRule::posix), c.posix);
        EXPECT_EQ(name_components(c.name, PathRule::windows), c.windows);
    }
}

#ifdef _WIN32
namespace fs = std::filesystem;
using test::TempDir;
using test::u8;
using test::write_file;

// windows_upcase says of each pair what the running system's file system
// says (under wine, wine's own table): a file made under the first name is
// found under the second exactly when they upper-case alike.
TEST(WindowsUpcase, SaysWhatTheFileSystemSays) {
    const std::pair<const char*, const char*> pairs[] = {
        {"A", "a"},
        {"\xc4\xb0", "i\xcc\x87"},     // İ, i + combining dot
        {"\xc3\x9f", "\xe1\xba\x9e"},  // ß, ẞ
        {"K", "\xe2\x84\xaa"},         // K, Kelvin sign
        {"k", "\xe2\x84\xaa"},
        {"\xcf\x82", "\xcf\x83"},                  // ς, σ
        {"\xcf\x82", "\xce\xa3"},                  // ς, Σ
        {"\xcf\x83", "\xce\xa3"},                  // σ, Σ
        {"\xc4\xb1", "I"},                         // dotless ı
        {"\xc5\xbf", "S"},                         // long ſ
        {"\xc2\xb5", "\xce\x9c"},                  // micro sign, Μ
        {"\xc7\x85", "\xc7\x84"},                  // ǅ, Ǆ
        {"\xd0\xb6", "\xd0\x96"},                  // ж, Ж
        {"\xf0\x90\x90\xa8", "\xf0\x90\x90\x80"},  // Deseret: past the table
    };
    TempDir tmp;
    int n = 0;
    for (const auto& [a, b] : pairs) {
        SCOPED_TRACE(std::string(a) + " / " + b);
        const fs::path dir = tmp.path() / std::to_string(n++);
        fs::create_directories(dir);
        write_file(dir / u8(a), "x");
        EXPECT_EQ(fs::exists(dir / u8(b)), windows_upcase(a) == windows_upcase(b));
    }
}
#endif

}  // namespace
}  // namespace varn
