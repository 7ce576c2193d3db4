// fold_case against ICU's lower-casing in the root locale. ICU is the oracle
// of this test only; the engine carries its own table.
#include <gtest/gtest.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "varn/names.hpp"

namespace varn {
namespace {

std::string icu_lower(std::string_view utf8) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())));
    u.toLower(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

void append_utf8(std::string& out, char32_t c) {
    UChar32 u = static_cast<UChar32>(c);
    char buf[4];
    std::int32_t len = 0;
    U8_APPEND_UNSAFE(buf, len, u);
    out.append(buf, static_cast<std::size_t>(len));
}

std::string hex(char32_t c) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(c));
    return buf;
}

TEST(FoldCase, TableHasIcusUnicodeVersion) {
    UVersionInfo v;
    u_getUnicodeVersion(v);
    const std::string icu =
        std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]);
    EXPECT_EQ(unicode_version(), icu);
}

// Every code point between a prefix and a suffix: alone, inside a word, and
// in the places where it decides whether a capital sigma is final (after a
// cased letter, before the sigma, after the sigma), which checks the Cased
// and Case_Ignorable data as well as the mapping. The code points go in
// batches, each piece ending in "/", which is neither cased nor
// case-ignorable and so keeps the pieces apart; a batch that differs is
// checked piece by piece to name the code points.
TEST(FoldCase, MatchesIcuForEveryCodePoint) {
    const std::string sigma = "\xce\xa3";
    struct Context {
        std::string before, after;
    };
    const std::vector<Context> contexts = {
        {"", ""}, {"Ab", "cD"}, {"", sigma}, {"A", sigma}, {"A" + sigma, ""},
    };
    constexpr char32_t BATCH = 512;
    for (const Context& ctx : contexts) {
        SCOPED_TRACE("\"" + ctx.before + "\" x \"" + ctx.after + "\"");
        int failures = 0;
        for (char32_t start = 0; start <= 0x10FFFF && failures < 20; start += BATCH) {
            std::string batch;
            std::vector<char32_t> cps;
            for (char32_t c = start; c < start + BATCH; ++c) {
                if (c >= 0xD800 && c <= 0xDFFF) continue;  // not in UTF-8
                cps.push_back(c);
                batch += ctx.before;
                append_utf8(batch, c);
                batch += ctx.after;
                batch += '/';
            }
            if (cps.empty() || fold_case(batch) == icu_lower(batch)) continue;
            for (char32_t c : cps) {
                std::string piece = ctx.before;
                append_utf8(piece, c);
                piece += ctx.after;
                const std::string expected = icu_lower(piece);
                if (fold_case(piece) != expected && ++failures <= 20)
                    ADD_FAILURE() << hex(c) << ": " << fold_case(piece) << " != " << expected;
            }
        }
    }
}

TEST(FoldCase, FinalSigmaAsIcuApplies) {
    // Σ is final (ς) after a cased letter and not before one; case-ignorable
    // characters (. ' and combining marks here) between do not count.
    struct Case {
        const char* text;
        const char* lower;
    };
    const Case cases[] = {
        {"Σ", "σ"},
        {"ΑΣ", "ας"},
        {"ΣΑΣ", "σας"},
        {"ΑΣ.", "ας."},
        {"ΑΣ.Α", "ασ.α"},
        {"ΑΣΣ", "ασς"},
        {"aΣb", "aσb"},
        {"aΣ b", "aς b"},
        {"a'Σ", "a'ς"},
        {"a.'Σ", "a.'ς"},
        {"a\xcc\x81Σ", "a\xcc\x81ς"},    // a, combining acute, Σ
        {"ΑΣ\xcc\x81", "ας\xcc\x81"},    // Σ, combining acute at the end
        {"ΑΣ\xcc\x81Β", "ασ\xcc\x81β"},  // ... and a letter after it
        {"1Σ", "1σ"},
        {".Σ", ".σ"},
        {"ΑΣ1", "ας1"},
        {"ΟΔΟΣ/ΣΑΣ", "οδος/σας"},
        {"ΣΑΣ.txt", "σασ.txt"},
        {"ΑΣ\xe2\x80\x8b", "ας\xe2\x80\x8b"},  // zero-width space: case-ignorable
        // U+1D62, a modifier letter, is both cased and case-ignorable: ICU
        // passes over it as case-ignorable.
        {"\xe1\xb5\xa2Σ", "\xe1\xb5\xa2σ"},
        {"Α\xe1\xb5\xa2Σ", "α\xe1\xb5\xa2ς"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(fold_case(c.text), c.lower);
        EXPECT_EQ(icu_lower(c.text), c.lower);
    }
}

// windows_upcase against ICU's simple upper-case mapping of each UTF-16
// unit, kept only where the simple lower-case mapping leads back, as the
// file system's table keeps it. And what packing relies on to find such
// names side by side: a unit and its upper-case form fold alike.
TEST(WindowsUpcase, MatchesIcuRoundTripsForEveryUnit) {
    int failures = 0;
    for (char32_t c = 1; c <= 0xFFFF && failures < 20; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const UChar32 up = u_toupper(static_cast<UChar32>(c));
        const char32_t expected = up <= 0xFFFF && u_tolower(up) == static_cast<UChar32>(c)
                                      ? static_cast<char32_t>(up)
                                      : c;
        std::string text, want;
        append_utf8(text, c);
        append_utf8(want, expected);
        if (windows_upcase(text) != want && ++failures <= 20)
            ADD_FAILURE() << hex(c) << ": " << windows_upcase(text) << " != " << want;
        if (fold_case(text) != fold_case(want) && ++failures <= 20)
            ADD_FAILURE() << hex(c) << " and " << hex(expected) << " fold apart";
    }
    // Past the table's units: a surrogate pair stays as it is.
    EXPECT_EQ(windows_upcase("\xf0\x90\x90\xa8"), "\xf0\x90\x90\xa8");  // U+10428
    EXPECT_EQ(windows_upcase("a\xff"
                             "b"),
              "A\xff"
              "B");
}

bool icu_valid_utf8(std::string_view s) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
    const auto len = static_cast<std::int32_t>(s.size());
    std::int32_t i = 0;
    while (i < len) {
        UChar32 c;
        U8_NEXT(p, i, len, c);
        if (c < 0) return false;
    }
    return true;
}

// The strict decoder refuses what ICU's refuses: every text of one and two
// bytes, every one of three that starts with a lead byte, and four-byte texts
// of each lead byte from F0 on with the bytes around each edge after it.
TEST(Utf8, ValidityMatchesIcu) {
    int failures = 0;
    const auto check = [&](std::string_view s) {
        if (is_valid_utf8(s) != icu_valid_utf8(s) && ++failures <= 20)
            ADD_FAILURE() << escape_name(s) << ": " << is_valid_utf8(s);
    };
    std::string s;
    for (unsigned a = 0; a < 256; ++a) {
        s.assign(1, static_cast<char>(a));
        check(s);
        for (unsigned b = 0; b < 256; ++b) {
            s.assign({static_cast<char>(a), static_cast<char>(b)});
            check(s);
            if (a < 0xC0) continue;
            for (unsigned c = 0; c < 256; ++c) {
                s.assign({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c)});
                check(s);
            }
        }
    }
    const unsigned edges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90,
                              0x9F, 0xA0, 0xBF, 0xC0, 0xF4, 0xFF};
    for (unsigned a = 0xF0; a < 256; ++a)
        for (unsigned b : edges)
            for (unsigned c : edges)
                for (unsigned d : edges) {
                    s.assign({static_cast<char>(a), static_cast<char>(b), static_cast<char>(c),
                              static_cast<char>(d)});
                    check(s);
                }
}

}  // namespace
}  // namespace varn
