#include "progress.hpp"

#include <cstdio>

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
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

namespace {

// The last `keep` characters of the UTF-8 text `s`, after "…" when cut.
std::string tail_of(const std::string& s, std::size_t keep) {
    std::size_t chars = 0, at = s.size();
    while (at > 0 && chars < keep) {
        --at;
        if ((static_cast<unsigned char>(s[at]) & 0xC0) != 0x80) ++chars;
    }
    if (at == 0) return s;
    return "\u2026" + s.substr(at);
}

}  // namespace

std::string progress_text(const ProgressView& v) {
    unsigned percent = 100;
    if (v.bytes_total > 0) {
        percent = v.bytes_done >= v.bytes_total
                      ? 100u
                      : static_cast<unsigned>(v.bytes_done * 100 / v.bytes_total);
    } else if (v.files_total > 0) {
        percent = static_cast<unsigned>(v.files_done * 100 / v.files_total);
    }
    if (v.files_total > 0 && v.files_done == v.files_total) percent = 100;
    char head[64];
    std::snprintf(head, sizeof head, "%llu/%llu %3u%%",
                  static_cast<unsigned long long>(v.files_done),
                  static_cast<unsigned long long>(v.files_total), percent);
    std::string text = head;
    text += ' ';
    text += human_bytes(static_cast<double>(v.bytes_done));
    if (v.bytes_total > 0) text += "/" + human_bytes(static_cast<double>(v.bytes_total));
    if (v.seconds > 0.2)
        text += " " + human_bytes(static_cast<double>(v.bytes_done) / v.seconds) + "/s";
    if (v.seconds >= STEADY_SECONDS && v.bytes_total > v.bytes_done && v.bytes_done > 0 &&
        static_cast<double>(v.bytes_done) >= STEADY_SHARE * static_cast<double>(v.bytes_total)) {
        const double left = static_cast<double>(v.bytes_total - v.bytes_done) * v.seconds /
                            static_cast<double>(v.bytes_done);
        text += " " + human_duration(left) + " left";
    }
    text += "  ";
    text += tail_of(escape_name(v.name), 40);
    return text;
}

std::string scan_text(std::uint64_t files) {
    return "Scanning \u2026  " + grouped(files) + (files == 1 ? " file" : " files");
}

}  // namespace varn::cli
