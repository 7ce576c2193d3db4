#include "varn/names.hpp"

#include "system/text.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <iterator>

namespace varn {
namespace {

#include "format/case_table.inc"

constexpr char32_t CAPITAL_SIGMA = 0x03A3;
constexpr char32_t NOT_UTF8 = 0xFFFFFFFF;

struct Decoded {
    char32_t cp;      // NOT_UTF8 for bytes that are not UTF-8
    std::size_t len;  // bytes taken, at least 1
};

// Decodes the code point at `at` (< s.size()) under the strict rules of
// UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF. A bad
// sequence takes its longest start that could still have become valid
// (at least one byte), as the Unicode standard recommends, so that a
// following lead byte starts afresh.
Decoded decode_utf8(std::string_view s, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return {lead, 1};
    std::size_t more = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        more = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        more = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0) lo = 0xA0;  // overlong below U+0800
        if (lead == 0xED) hi = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        more = 3;
        cp = lead & 0x07;
        if (lead == 0xF0) lo = 0x90;  // overlong below U+10000
        if (lead == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
        return {NOT_UTF8, 1};  // a continuation byte, C0, C1 or F5..FF
    }
    std::size_t len = 1;
    for (; len <= more; ++len) {
        if (at + len >= s.size()) return {NOT_UTF8, len};
        const unsigned char b = byte(at + len);
        if (b < lo || b > hi) return {NOT_UTF8, len};
        cp = (cp << 6) | (b & 0x3F);
        lo = 0x80;
        hi = 0xBF;
    }
    return {cp, len};
}

// Appends the lower-case mapping of `c`, apart from the Final_Sigma rule.
void append_lower(std::string& out, char32_t c) {
    const auto multi = std::lower_bound(std::begin(LOWER_MULTI), std::end(LOWER_MULTI), c,
                                        [](const LowerMulti& m, char32_t x) { return m.cp < x; });
    if (multi != std::end(LOWER_MULTI) && multi->cp == c) {
        for (char32_t t : multi->to)
            if (t != 0) append_utf8(out, t);
        return;
    }
    auto run = std::upper_bound(std::begin(LOWER_RUNS), std::end(LOWER_RUNS), c,
                                [](char32_t x, const LowerRun& r) { return x < r.first; });
    if (run != std::begin(LOWER_RUNS)) {
        --run;
        if (c <= run->last && (c - run->first) % run->step == 0)
            c = static_cast<char32_t>(static_cast<std::int32_t>(c) + run->delta);
    }
    append_utf8(out, c);
}

enum class CaseKind : std::uint8_t { other = 0, ignorable = 1, cased = 2 };

constexpr CaseKind lookup_case_kind(char32_t c) {
    const auto range = std::upper_bound(std::begin(CASE_RANGES), std::end(CASE_RANGES), c,
                                        [](char32_t x, const CaseRange& r) { return x < r.first; });
    if (range == std::begin(CASE_RANGES)) return CaseKind::other;
    const CaseRange& r = *std::prev(range);
    return c <= r.last ? static_cast<CaseKind>(r.kind) : CaseKind::other;
}

constexpr auto ASCII_CASE_KIND = [] {
    std::array<CaseKind, 0x80> kinds{};
    for (char32_t c = 0; c < 0x80; ++c) kinds[c] = lookup_case_kind(c);
    return kinds;
}();

// Bytes that are not UTF-8 count as neither cased nor case-ignorable, like
// the U+FFFD that would stand for them.
CaseKind case_kind(char32_t c) {
    if (c < 0x80) return ASCII_CASE_KIND[c];
    if (c == NOT_UTF8) return CaseKind::other;
    return lookup_case_kind(c);
}

// Whether a cased letter follows `at`, past any case-ignorable characters.
bool cased_follows(std::string_view s, std::size_t at) {
    while (at < s.size()) {
        const Decoded d = decode_utf8(s, at);
        const CaseKind kind = case_kind(d.cp);
        if (kind != CaseKind::ignorable) return kind == CaseKind::cased;
        at += d.len;
    }
    return false;
}

}  // namespace

bool is_valid_utf8(std::string_view s) {
    std::size_t at = 0;
    while (at < s.size()) {
        if (static_cast<unsigned char>(s[at]) < 0x80) {
            ++at;
            continue;
        }
        const Decoded d = decode_utf8(s, at);
        if (d.cp == NOT_UTF8) return false;
        at += d.len;
    }
    return true;
}

namespace {

// Characters that change the order or the visibility of the text around
// them: a name holding one can pass for another name.
bool hides_text(char32_t c) {
    return c == 0x061C                       // Arabic letter mark
           || c == 0x180E                    // Mongolian vowel separator
           || (c >= 0x200B && c <= 0x200F)   // zero-width space, joiners, LRM, RLM
           || (c >= 0x2028 && c <= 0x202E)   // line and paragraph separators, embeddings
           || (c >= 0x2060 && c <= 0x206F)   // word joiner, invisible operators, isolates
           || c == 0xFEFF                    // zero-width no-break space
           || (c >= 0xFFF9 && c <= 0xFFFB);  // interlinear annotation
}

std::string escape(std::string_view s, bool backslash) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(s.size());
    const auto hex_bytes = [&](std::string_view bytes) {
        for (char ch : bytes) {
            const auto b = static_cast<unsigned char>(ch);
            out += "\\x";
            out += hex[b >> 4];
            out += hex[b & 15];
        }
    };
    std::size_t at = 0;
    while (at < s.size()) {
        const Decoded d = decode_utf8(s, at);
        const char32_t c = d.cp;
        const std::string_view bytes = s.substr(at, d.len);
        at += d.len;
        if (c == NOT_UTF8) {
            hex_bytes(bytes);
        } else if (c == '\\' && backslash) {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
            // C0 and C1 controls: as \xNN of their code point's bytes.
            hex_bytes(bytes);
        } else if (hides_text(c)) {
            char code[16];
            std::snprintf(code, sizeof code, "\\u{%04X}", static_cast<unsigned>(c));
            out += code;
        } else {
            out.append(bytes);
        }
    }
    return out;
}

}  // namespace

std::string escape_name(std::string_view s) {
    return escape(s, true);
}

std::string escape_text(std::string_view s) {
    return escape(s, false);
}

std::string fold_case(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    // Whether the last character that is not case-ignorable is cased.
    bool after_cased = false;
    std::size_t at = 0;
    while (at < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        Decoded d{lead, 1};
        if (lead < 0x80) {
            out += static_cast<char>(lead >= 'A' && lead <= 'Z' ? lead + ('a' - 'A') : lead);
        } else {
            d = decode_utf8(utf8, at);
            if (d.cp == NOT_UTF8) {
                out.append(utf8.substr(at, d.len));
            } else if (d.cp == CAPITAL_SIGMA) {
                // Final_Sigma: after a cased letter and not before one,
                // case-ignorable characters between not counting.
                const bool is_final = after_cased && !cased_follows(utf8, at + d.len);
                out += is_final ? "\xcf\x82" : "\xcf\x83";
            } else {
                append_lower(out, d.cp);
            }
        }
        const CaseKind kind = case_kind(d.cp);
        if (kind != CaseKind::ignorable) after_cased = kind == CaseKind::cased;
        at += d.len;
    }
    return out;
}

std::string windows_upcase(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t at = 0;
    while (at < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[at]);
        if (lead < 0x80) {
            out += static_cast<char>(lead >= 'a' && lead <= 'z' ? lead - ('a' - 'A') : lead);
            ++at;
            continue;
        }
        const Decoded d = decode_utf8(utf8, at);
        if (d.cp == NOT_UTF8 || d.cp > 0xFFFF) {
            // Outside the table: the two units of a surrogate pair are
            // compared as they are.
            out.append(utf8.substr(at, d.len));
        } else {
            char32_t c = d.cp;
            auto run = std::upper_bound(std::begin(UPCASE_RUNS), std::end(UPCASE_RUNS), c,
                                        [](char32_t x, const LowerRun& r) { return x < r.first; });
            if (run != std::begin(UPCASE_RUNS)) {
                --run;
                if (c <= run->last && (c - run->first) % run->step == 0)
                    c = static_cast<char32_t>(static_cast<std::int32_t>(c) + run->delta);
            }
            append_utf8(out, c);
        }
        at += d.len;
    }
    return out;
}

std::string_view unicode_version() {
    return UNICODE_VERSION;
}

namespace {

// Whether Windows opens a device for this path component: CON, PRN, AUX,
// NUL, COM1 to COM9 and LPT1 to LPT9 in any letter case, also with an
// extension ("nul.txt", "com1.tar.gz") and with spaces before it or at the
// end ("CON ", "con .txt"). The digit may also be a superscript ¹, ² or ³,
// which Windows takes as a digit there; COM0 and LPT0 are plain names. The
// console's CONIN$ and CONOUT$ count too.
bool is_windows_device(std::string_view component) {
    std::string_view base = component.substr(0, component.find('.'));
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    if (base.size() < 3 || base.size() > 7) return false;
    std::string upper(base);
    for (char& ch : upper)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - ('a' - 'A'));
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL" || upper == "CONIN$" ||
        upper == "CONOUT$")
        return true;
    const std::string_view head = std::string_view(upper).substr(0, 3);
    if (head != "COM" && head != "LPT") return false;
    const std::string_view digit = std::string_view(upper).substr(3);
    return (digit.size() == 1 && digit[0] >= '1' && digit[0] <= '9') || digit == "\xc2\xb9" ||
           digit == "\xc2\xb2" || digit == "\xc2\xb3";
}

// Why Windows would not create a file or folder of exactly this name.
std::string_view windows_component_reason(std::string_view c) {
    if (is_windows_device(c))
        return "it has a component that Windows takes as a device (CON, NUL, COM1, ...)";
    for (char ch : c) {
        if (ch == ':')
            return "it has a component holding a colon, which Windows takes as a data stream";
        if (static_cast<unsigned char>(ch) < 0x20)
            return "it has a component holding a control character, which Windows forbids in names";
        if (std::string_view("<>\"|?*").find(ch) != std::string_view::npos)
            return "it has a component holding one of < > \" | ? *, which Windows forbids in names";
    }
    if (c.back() == '.') return "it has a component ending in a dot, which Windows would drop";
    if (c.back() == ' ') return "it has a component ending in a space, which Windows would drop";
    return {};
}

}  // namespace

std::string_view unsafe_name_reason(std::string_view name, PathRule rule) {
    if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return "it is an absolute path";
    if (name.size() >= 2 && name[1] == ':') return "it names a drive";
    // The system would end the name at a NUL: "..\0x" would be "..".
    if (name.find('\0') != std::string_view::npos) return "it holds a NUL character";
    // Split at both separators under either rule: a name that would climb
    // out where a backslash separates is refused everywhere. (Walked in
    // place: every file packed passes here.)
    const auto each_component = [name](auto&& check) -> std::string_view {
        std::size_t at = 0;
        while (at <= name.size()) {
            std::size_t sep = name.find_first_of("/\\", at);
            if (sep == std::string_view::npos) sep = name.size();
            const std::string_view c = name.substr(at, sep - at);
            if (!c.empty() && c != ".") {
                const std::string_view why = check(c);
                if (!why.empty()) return why;
            }
            at = sep + 1;
        }
        return {};
    };
    const std::string_view climbs = each_component([](std::string_view c) -> std::string_view {
        return c == ".." ? "it has a \"..\" component" : std::string_view();
    });
    if (!climbs.empty() || rule != PathRule::windows) return climbs;
    return each_component(windows_component_reason);
}

std::string_view unrepresentable_name_reason(std::string_view name, PathRule rule) {
    const std::string_view why = unsafe_name_reason(name, rule);
    if (!why.empty()) return why;
    if (rule == PathRule::windows && name.find('\\') != std::string_view::npos)
        return "it holds a backslash, which unpacking takes as a folder separator";
    // Joined components are never empty or ".", but unpacking would drop them.
    std::size_t at = 0;
    while (at <= name.size()) {
        std::size_t sep = name.find('/', at);
        if (sep == std::string_view::npos) sep = name.size();
        const std::string_view c = name.substr(at, sep - at);
        if (c.empty() || c == ".") return "it has an empty or \".\" component";
        at = sep + 1;
    }
    return {};
}

std::vector<std::string_view> name_components(std::string_view name, PathRule rule) {
    const std::string_view separators = rule == PathRule::windows ? "/\\" : "/";
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at <= name.size()) {
        std::size_t sep = name.find_first_of(separators, at);
        if (sep == std::string_view::npos) sep = name.size();
        std::string_view c = name.substr(at, sep - at);
        if (!c.empty() && c != ".") out.push_back(c);
        at = sep + 1;
    }
    return out;
}

}  // namespace varn
