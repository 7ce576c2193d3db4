/*
 * Turns counts, sizes and names into one-line status texts that fit a given number of terminal
 * columns. Widths all come from glyph_at, which decodes one character at a time; display_columns
 * sums its results, while tail_in and head_in use them to cut between characters. progress_text
 * formats its numbers as separate parts, then drops parts from the back until the name has room.
 * Nothing here keeps state between calls, so each text depends on its arguments alone.
 */
#include "progress.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

#include "varn/names.hpp"

namespace varn::cli {

std::string human_bytes(double bytes) {
    static const char* units[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    int u = 0;
    while (bytes >= 1024 && u < 4) {
        bytes /= 1024;
        ++u;
    }
    char text[32];
    std::snprintf(text, sizeof text, u == 0 ? "%.0f %s" : "%.1f %s", bytes, units[u]);
    return text;
}

std::string human_duration(double seconds) {
    // Rounds to the nearest second before choosing a form, so 59.6 becomes 60 and prints as "1 min
    // 00 s". From an hour up the seconds are dropped: 7620 gives "2 h 07 min".
    const auto s = static_cast<unsigned long long>(seconds + 0.5);
    char text[48];
    if (s < 60)
        std::snprintf(text, sizeof text, "%llu s", s);
    else if (s < 3600)
        std::snprintf(text, sizeof text, "%llu min %02llu s", s / 60, s % 60);
    else
        std::snprintf(text, sizeof text, "%llu h %02llu min", s / 3600, s / 60 % 60);
    return text;
}

std::string grouped(std::uint64_t n) {
    std::string digits = std::to_string(n);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits still to come are a multiple of three: in 12345 that is
        // at i = 2, giving 12,345. The i > 0 test keeps 123 from starting with one.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

namespace {

// The code points that terminals draw two columns wide: East Asian Width W
// and F in Unicode 15's EastAsianWidth.txt, ranges less than 64 code points
// apart joined. A character in such a gap counts two columns where it takes
// one, which only makes a cut text shorter.
constexpr std::pair<char32_t, char32_t> wide_ranges[] = {
    {0x1100, 0x115F},   {0x231A, 0x232A},   {0x23E9, 0x23F3},   {0x25FD, 0x27BF},
    {0x2B1B, 0x2B55},   {0x2E80, 0x4DBF},   {0x4E00, 0xA4C6},   {0xA960, 0xA97C},
    {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE10, 0xFE6B},   {0xFF01, 0xFF60},
    {0xFFE0, 0xFFE6},   {0x16FE0, 0x18D08}, {0x1AFF0, 0x1B2FB}, {0x1F004, 0x1F004},
    {0x1F0CF, 0x1F0CF}, {0x1F18E, 0x1F19A}, {0x1F200, 0x1F265}, {0x1F300, 0x1F5A4},
    {0x1F5FB, 0x1F6FC}, {0x1F7E0, 0x1F7F0}, {0x1F90C, 0x1F9FF}, {0x1FA70, 0x1FAF8},
    {0x20000, 0x3FFFD},
};

// One character of `s` from `at`: its length in bytes and its columns. A
// byte that starts no whole UTF-8 sequence is one byte of one column.
struct Glyph {
    std::size_t bytes;
    std::size_t columns;
};

// Needs `at` to be inside `s`. The lead byte gives the length, and each following byte adds six
// bits: E2 80 A6 is three bytes long and builds 0x2, 0x80, then 0x2026, which is in no wide range,
// so it takes one column.
Glyph glyph_at(std::string_view s, std::size_t at) {
    const auto lead = static_cast<unsigned char>(s[at]);
    const std::size_t len = lead < 0x80    ? 1
                            : lead >= 0xF8 ? 0
                            : lead >= 0xF0 ? 4
                            : lead >= 0xE0 ? 3
                            : lead >= 0xC0 ? 2
                                           : 0;
    // ASCII, a stray or invalid lead byte and a sequence cut off by the end all count as one byte.
    // The length is never zero, which the loops that step by it rely on to end.
    if (len <= 1 || at + len > s.size()) return {1, 1};
    char32_t cp = lead & (0x7F >> len);
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[at + i]);
        if ((b & 0xC0) != 0x80) return {1, 1};
        cp = (cp << 6) | (b & 0x3F);
    }
    for (const auto& [first, last] : wide_ranges)
        if (cp >= first && cp <= last) return {len, 2};
    return {len, 1};
}

// The end of `s` in at most `columns` columns, after "…" when cut; nothing
// when not even "…" and one character fit.
std::string tail_in(const std::string& s, std::size_t columns) {
    if (display_columns(s) <= columns) return s;
    if (columns < 2) return {};
    // The characters' starts, to walk back from the end.
    std::vector<std::size_t> starts;
    // Characters are found from the front, because stepping back over malformed bytes could split
    // the text differently from display_columns.
    for (std::size_t at = 0; at < s.size(); at += glyph_at(s, at).bytes) starts.push_back(at);
    std::size_t used = 1, from = s.size();  // "…" takes one
    for (auto it = starts.rbegin(); it != starts.rend(); ++it) {
        const std::size_t w = glyph_at(s, *it).columns;
        if (used + w > columns) break;
        used += w;
        from = *it;
    }
    return "\u2026" + s.substr(from);
}

// The start of `s` in at most `columns` columns.
std::string head_in(const std::string& s, std::size_t columns) {
    std::size_t used = 0, at = 0;
    while (at < s.size()) {
        const Glyph g = glyph_at(s, at);
        if (used + g.columns > columns) break;
        used += g.columns;
        at += g.bytes;
    }
    return s.substr(0, at);
}

}  // namespace

std::size_t display_columns(std::string_view s) {
    std::size_t columns = 0;
    for (std::size_t at = 0; at < s.size();) {
        const Glyph g = glyph_at(s, at);
        columns += g.columns;
        at += g.bytes;
    }
    return columns;
}

std::string progress_text(const ProgressView& v, std::size_t width) {
    unsigned percent = 100;
    // The byte share is used when a total is known, otherwise the file share; with neither total
    // the figure stays at 100. Bytes done can pass the total when files grow after being counted,
    // hence the cap.
    if (v.bytes_total > 0) {
        percent = v.bytes_done >= v.bytes_total
                      ? 100u
                      : static_cast<unsigned>(v.bytes_done * 100 / v.bytes_total);
    } else if (v.files_total > 0) {
        percent = static_cast<unsigned>(v.files_done * 100 / v.files_total);
    }
    // Finished files outrank the bytes: with 10 of 10 files done but 90 of 100 bytes, as when a
    // file shrank, the line still reads 100%.
    if (v.files_total > 0 && v.files_done == v.files_total) percent = 100;
    char head[64];
    std::snprintf(head, sizeof head, "%llu/%llu %3u%%",
                  static_cast<unsigned long long>(v.files_done),
                  static_cast<unsigned long long>(v.files_total), percent);
    // The parts before the name, in the order they give way from the last.
    std::vector<std::string> parts = {head};
    std::string bytes = human_bytes(static_cast<double>(v.bytes_done));
    if (v.bytes_total > 0) bytes += "/" + human_bytes(static_cast<double>(v.bytes_total));
    parts.push_back(std::move(bytes));
    // The rate is the average since the first report; the threshold also keeps the divisor away
    // from zero.
    if (v.seconds > 0.2)
        parts.push_back(human_bytes(static_cast<double>(v.bytes_done) / v.seconds) + "/s");
    // Requiring total above done keeps the unsigned subtraction below from wrapping, and done
    // above zero keeps the division valid. With 25 of 100 bytes after 5 seconds, 75 * 5 / 25 gives
    // "15 s left".
    if (v.seconds >= STEADY_SECONDS && v.bytes_total > v.bytes_done && v.bytes_done > 0 &&
        static_cast<double>(v.bytes_done) >= STEADY_SHARE * static_cast<double>(v.bytes_total)) {
        const double left = static_cast<double>(v.bytes_total - v.bytes_done) * v.seconds /
                            static_cast<double>(v.bytes_done);
        parts.push_back(human_duration(left) + " left");
    }
    const std::string name = escape_name(v.name);
    const std::size_t name_wants = std::min(display_columns(name), NAME_COLUMNS);
    // Each round drops the last part. If the four parts take 46 columns and the name 12, a width
    // of 50 fails with 46 + 2 + 12 and, without the time left, with 37 + 2 + 12, then fits with 25
    // + 2 + 12. The first part is never dropped, so the round with keep at 1 always returns.
    for (std::size_t keep = parts.size();; --keep) {
        std::string text = parts[0];
        for (std::size_t i = 1; i < keep; ++i) text += " " + parts[i];
        const std::size_t used = display_columns(text) + 2;  // two spaces before the name
        if (keep > 1 && used + name_wants > width) continue;
        // The comparison comes first because width - used is unsigned and would wrap on a narrow
        // terminal.
        const std::string shown = used < width ? tail_in(name, width - used) : std::string();
        if (shown.empty()) return head_in(text, width);
        return text + "  " + shown;
    }
}

std::string scan_text(std::uint64_t files, std::size_t width) {
    return head_in("Scanning \u2026  " + grouped(files) + (files == 1 ? " file" : " files"), width);
}

std::string left_out_text(const LeftOutCounts& c) {
    struct Kind {
        std::uint64_t n;
        const char* one;
        const char* many;
    };
    // The order of the rows is the order in the text, and a count without a row here would not be
    // shown.
    const Kind kinds[] = {
        {c.empty_folders, "empty folder", "empty folders"},
        {c.folder_links, "link to a folder", "links to folders"},
        {c.broken_links, "broken link", "broken links"},
        {c.devices, "device", "devices"},
        {c.fifos, "FIFO", "FIFOs"},
        {c.sockets, "socket", "sockets"},
        {c.special, "other special file", "other special files"},
    };
    std::string left;
    for (const Kind& k : kinds) {
        if (k.n == 0) continue;
        // Whichever kind is first found nonzero brings the prefix; later ones bring a comma.
        left += left.empty() ? "left out: " : ", ";
        left += grouped(k.n) + " " + (k.n == 1 ? k.one : k.many);
    }
    if (c.changed == 0) return left;
    if (!left.empty()) left += "; ";
    return left + "changed while read: " + grouped(c.changed) +
           (c.changed == 1 ? " file" : " files");
}

}  // namespace varn::cli
