#include "varn/path_grammar.hpp"

namespace varn::path {
namespace {

constexpr PathRule W = PathRule::windows;

// The end of the component that starts at `at`.
std::size_t component_end(std::string_view p, std::size_t at) {
    while (at < p.size() && !is_separator(p[at], W)) ++at;
    return at;
}

// Length of "server\share" starting at `at`, or 0 when the share's name is
// missing.
std::size_t share_end(std::string_view p, std::size_t at) {
    const std::size_t server = component_end(p, at);
    if (server == p.size()) return server;  // a bare server
    const std::size_t share = component_end(p, server + 1);
    return share == server + 1 ? 0 : share;
}

bool iequals_ascii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The start of the last component and the end of the path without trailing
// separators, both at or after the root.
struct Last {
    std::size_t root, begin, end;
};

Last last_component(std::string_view p, PathRule rule) {
    const std::size_t root = root_length(p, rule);
    std::size_t end = p.size();
    while (end > root && is_separator(p[end - 1], rule)) --end;
    std::size_t begin = end;
    while (begin > root && !is_separator(p[begin - 1], rule)) --begin;
    return {root, begin, end};
}

}  // namespace

std::size_t drive_length(std::string_view p, PathRule rule) {
    if (rule != W || p.size() < 2) return 0;
    if (is_separator(p[0], W) && is_separator(p[1], W)) {
        if (p.size() >= 4 && (p[2] == '?' || p[2] == '.') && is_separator(p[3], W)) {
            // \\?\ and \\.\ : a drive letter, UNC\server\share, or one name
            // (a volume or a device).
            const std::size_t first = component_end(p, 4);
            if (first == 6 && p[5] == ':') return 6;
            if (iequals_ascii(p.substr(4, first - 4), "UNC") && first < p.size()) {
                const std::size_t end = share_end(p, first + 1);
                return end == 0 ? first : end;
            }
            return first;
        }
        if (p.size() >= 3 && is_separator(p[2], W)) return 0;
        return share_end(p, 2);
    }
    return p[1] == ':' ? 2 : 0;
}

std::size_t root_length(std::string_view p, PathRule rule) {
    const std::size_t drive = drive_length(p, rule);
    return drive < p.size() && is_separator(p[drive], rule) ? drive + 1 : drive;
}

std::string parent_path(std::string_view p, PathRule rule) {
    const Last l = last_component(p, rule);
    if (l.begin == 0) return ".";
    std::size_t end = l.begin;
    while (end > l.root && is_separator(p[end - 1], rule)) --end;
    return std::string(p.substr(0, end));
}

std::string file_name(std::string_view p, PathRule rule) {
    const Last l = last_component(p, rule);
    return std::string(p.substr(l.begin, l.end - l.begin));
}

std::string join(std::string_view dir, std::string_view name, PathRule rule) {
    std::string out(dir);
    if (!dir.empty() && !is_separator(dir.back(), rule) &&
        !(rule == W && dir.size() == 2 && dir[1] == ':'))
        out += preferred_separator(rule);
    out += name;
    return out;
}

}  // namespace varn::path
