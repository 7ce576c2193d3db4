/*
 * Matches entry names against glob patterns by backtracking, and applies a list of such patterns
 * to decide which names are left out. The constructor strips the slashes at a pattern's ends and
 * keeps what they meant as two flags; excludes reads the flags to choose between the whole name
 * and its last component, then calls glob_match. The work is done in match, which walks pattern
 * and name side by side and calls itself to try each length a star could take. Sets and `?` go by
 * code points, plain characters by bytes.
 */
#include "format/name_pattern.hpp"

#include <cstddef>
#include <cstdint>

namespace varn {
namespace {

// The code point that starts `s` at `i` and its length in bytes; a byte that
// does not start a well-formed sequence counts alone, as its own value.
std::uint32_t code_point(std::string_view s, std::size_t i, std::size_t& length) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes. A continuation
    // byte fits no case and gives 0.
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > s.size()) {
        length = 1;
        return b;
    }
    // Keeps the lead byte's payload bits: for C3 A9, 0xC3 & 0x1F is 3, and the loop makes it 3 <<
    // 6 | 0x29 = 0xE9.
    std::uint32_t c = n == 1 ? b : b & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const auto next = static_cast<unsigned char>(s[i + k]);
        if ((next >> 6) != 2) {
            length = 1;
            return b;
        }
        c = (c << 6) | (next & 0x3F);
    }
    length = n;
    return c;
}

// Matches the set that starts at `p` ("[" included) against the code point
// `c`; `end` is set past the set's "]". A "[" with no "]" after it is a
// plain character: returns false with `end` at `p`.
bool in_set(std::string_view pattern, std::size_t p, std::uint32_t c, std::size_t& end) {
    std::size_t i = p + 1;
    const bool negated = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
    if (negated) ++i;
    bool found = false;
    bool first = true;
    // A "]" in first place is a member, so `[]a]` holds "]" and "a".
    while (i < pattern.size() && (pattern[i] != ']' || first)) {
        first = false;
        std::size_t n = 0;
        if (pattern[i] == '\\' && i + 1 < pattern.size()) ++i;
        const std::uint32_t low = code_point(pattern, i, n);
        i += n;
        std::uint32_t high = low;
        // A "-" just before the "]" is no range: `[a-]` holds "a" and "-".
        if (i + 1 < pattern.size() && pattern[i] == '-' && pattern[i + 1] != ']') {
            ++i;
            if (pattern[i] == '\\' && i + 1 < pattern.size()) ++i;
            high = code_point(pattern, i, n);
            i += n;
        }
        // No early exit on a hit: the loop must still reach the "]" to set `end`.
        if (low <= c && c <= high) found = true;
    }
    if (i >= pattern.size()) {
        end = p;
        return false;
    }
    end = i + 1;
    return found != negated;
}

bool match(std::string_view pattern, std::size_t p, std::string_view name, std::size_t n) {
    while (p < pattern.size()) {
        const char c = pattern[p];
        if (c == '*') {
            std::size_t stars = 0;
            while (p < pattern.size() && pattern[p] == '*') ++p, ++stars;
            if (stars >= 2) {
                // `**/` matches no folder too.
                if (p < pattern.size() && pattern[p] == '/' && match(pattern, p + 1, name, n))
                    return true;
                // Runs up to name.size() itself, so that a closing `**` can also take the whole
                // rest.
                for (std::size_t i = n; i <= name.size(); ++i)
                    if (match(pattern, p, name, i)) return true;
                return false;
            }
            // Tries before it looks at the character, so the star may be empty and may stop right
            // before a "/". `*.o` on `a.o` fails at 0 and matches at 1.
            for (std::size_t i = n;; ++i) {
                if (match(pattern, p, name, i)) return true;
                if (i == name.size() || name[i] == '/') return false;
            }
        }
        // Stars, which can match nothing, are dealt with above; whatever is left needs a
        // character.
        if (n == name.size()) return false;
        if (c == '?' || c == '[') {
            if (name[n] == '/') return false;
            std::size_t length = 0;
            const std::uint32_t got = code_point(name, n, length);
            if (c == '[') {
                std::size_t end = 0;
                const bool in = in_set(pattern, p, got, end);
                if (end != p) {
                    if (!in) return false;
                    p = end;
                    n += length;
                    continue;
                }
                // A "[" that opens no set is matched as itself.
                if (name[n] != '[') return false;
                ++p, ++n;
                continue;
            }
            ++p;
            n += length;
            continue;
        }
        // A backslash that ends the pattern has nothing to escape and is matched as itself.
        if (c == '\\' && p + 1 < pattern.size()) ++p;
        if (pattern[p] != name[n]) return false;
        ++p, ++n;
    }
    return n == name.size();
}

}  // namespace

bool glob_match(std::string_view pattern, std::string_view name) {
    return match(pattern, 0, name, 0);
}

NamePatterns::NamePatterns(const std::vector<std::string>& patterns) {
    for (std::string text : patterns) {
        Pattern p;
        // Must come before the search for "/" below, or `cache/` would count as anchored. The size
        // test leaves a lone "/" to be dropped next.
        while (text.size() > 1 && text.back() == '/') {
            text.pop_back();
            p.folders_only = true;
        }
        if (text == "/") continue;  // names no entry
        // Searched before the leading "/" is erased: `/build` becomes the text `build`, still
        // anchored.
        p.anchored = text.find('/') != std::string::npos;
        while (text.starts_with('/')) text.erase(0, 1);
        if (text.empty()) continue;
        p.text = std::move(text);
        patterns_.push_back(std::move(p));
    }
}

// Tests this name alone, not its parents: the pattern `cache` does not match `cache/x`, so the
// caller must itself pass over what lies beneath a folder left out.
bool NamePatterns::excludes(std::string_view name, bool folder) const {
    const std::size_t slash = name.rfind('/');
    const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    for (const Pattern& p : patterns_) {
        if (p.folders_only && !folder) continue;
        if (glob_match(p.text, p.anchored ? name : last)) return true;
    }
    return false;
}

}  // namespace varn
