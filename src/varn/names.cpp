/*
 * Validates, escapes, folds and splits entry names held as UTF-8 bytes, with ICU doing the
 * decoding and the lower-casing. The functions share no state. Both unsafe_name_reason and
 * name_components split at "/" and "\" on every platform, so they agree on what a component is;
 * name_components lets ".." through, which leaves refusing it to unsafe_name_reason.
 */
#include "varn/names.hpp"

#include <unicode/unistr.h>
#include <unicode/locid.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace varn {

bool is_valid_utf8(std::string_view s) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
    const auto len = static_cast<std::int32_t>(s.size());
    if (s.size() > static_cast<std::size_t>(INT32_MAX)) {
        // ICU counts in 32 bits: check a long text piece by piece, cutting
        // only before a lead byte.
        std::size_t at = 0;
        while (at < s.size()) {
            std::size_t end = std::min(s.size(), at + (std::size_t{1} << 30));
            while (end < s.size() && (static_cast<std::uint8_t>(s[end]) & 0xC0) == 0x80) ++end;
            if (!is_valid_utf8(s.substr(at, end - at))) return false;
            at = end;
        }
        return true;
    }
    std::int32_t i = 0;
    while (i < len) {
        UChar32 c;
        U8_NEXT(p, i, len, c);
        // U8_NEXT gives a negative value for an ill-formed sequence, such as an overlong form or
        // an encoded surrogate.
        if (c < 0) return false;
    }
    return true;
}

std::string escape_name(std::string_view s) {
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
    const auto len = static_cast<std::int32_t>(std::min<std::size_t>(s.size(), INT32_MAX));
    std::int32_t i = 0;
    while (i < len) {
        std::int32_t start = i;
        UChar32 c;
        U8_NEXT(p, i, len, c);
        if (c < 0) {
            // U8_NEXT has already moved i past the bad bytes, so the loop goes on after them; a
            // lone 0xFF comes out as \xff.
            for (std::int32_t k = start; k < i; ++k) {
                out += "\\x";
                out += hex[p[k] >> 4];
                out += hex[p[k] & 15];
            }
        } else if (c == '\\') {
            // Doubled so that a name holding the literal text \xff cannot be mistaken for an
            // escaped byte.
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) {
            // C0 and C1 controls: as \xNN of their code point's bytes.
            for (std::int32_t k = start; k < i; ++k) {
                // U+0085 is stored as C2 85 and comes out as \xc2\x85.
                out += "\\x";
                out += hex[p[k] >> 4];
                out += hex[p[k] & 15];
            }
        } else {
            out.append(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
        }
    }
    return out;
}

std::string fold_case(std::string_view utf8) {
    // Ill-formed bytes become U+FFFD here, so different invalid names can fold to the same text.
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<std::int32_t>(utf8.size())));
    // The root locale keeps the result independent of the user's language; Turkish rules would
    // turn "I" into a dotless i.
    u.toLower(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

std::string_view unsafe_name_reason(std::string_view name) {
    if (!name.empty() && (name[0] == '/' || name[0] == '\\'))
        return "it is an absolute path";
    if (name.size() >= 2 && name[1] == ':') return "it names a drive";
    // The system would end the name at a NUL: "..\0x" would be "..".
    if (name.find('\0') != std::string_view::npos) return "it holds a NUL character";
    std::size_t at = 0;
    // With <=, an empty name or one ending in a separator yields a last empty component; at then
    // passes the size and the loop ends.
    while (at <= name.size()) {
        std::size_t sep = name.find_first_of("/\\", at);
        if (sep == std::string_view::npos) sep = name.size();
        // The whole component must match: "a/.." is refused, "..a" is not.
        if (name.substr(at, sep - at) == "..") return "it has a \"..\" component";
        at = sep + 1;
    }
    return {};
}

// The views point into the buffer behind `name` and must not outlive it.
std::vector<std::string_view> name_components(std::string_view name) {
    std::vector<std::string_view> out;
    std::size_t at = 0;
    while (at <= name.size()) {
        std::size_t sep = name.find_first_of("/\\", at);
        if (sep == std::string_view::npos) sep = name.size();
        std::string_view c = name.substr(at, sep - at);
        // Empty and "." components are dropped, so "a//./b/" gives "a" and "b".
        if (!c.empty() && c != ".") out.push_back(c);
        at = sep + 1;
    }
    return out;
}

}  // namespace varn
