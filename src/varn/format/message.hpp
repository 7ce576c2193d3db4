// Entry names as they appear in messages.
#pragma once

#include <string>
#include <string_view>

#include "varn/names.hpp"
#include "varn/varn.hpp"

namespace varn {

// `name` escaped (see escape_name), in quotes, and cut in the middle when it
// is long, so that a hostile name cannot flood a message.
inline std::string quoted_name(std::string_view name) {
    constexpr std::size_t keep = 120;  // characters kept at each end
    // Built by appending: GCC 12 warns falsely (-Wrestrict) about
    // "literal" + std::string&& at -O3.
    std::string out = "\"";
    if (name.size() > 4 * keep) {
        // Cut the raw bytes first so that escaping a huge name costs little;
        // the cuts are moved off UTF-8 continuation bytes.
        std::size_t head = keep, tail = name.size() - keep;
        while (head > 0 && (static_cast<unsigned char>(name[head]) & 0xC0) == 0x80) --head;
        while (tail < name.size() && (static_cast<unsigned char>(name[tail]) & 0xC0) == 0x80)
            ++tail;
        out += escape_name(name.substr(0, head));
        out += "…";
        out += escape_name(name.substr(tail));
        out += "\" (";
        out += std::to_string(name.size());
        out += " bytes)";
        return out;
    }
    out += escape_name(name);
    out += '"';
    return out;
}

// A path of this system in quotes, for a message: escaped as quoted_name
// does, except that under the Windows rule its backslashes, the system's
// separators, stay as they are.
inline std::string quoted_path(std::string_view path) {
    if (native_path_rule != PathRule::windows) return quoted_name(path);
    std::string out = "\"";
    out += escape_text(path);
    out += '"';
    return out;
}

// Refuses to unpack the entry `name`, saying why.
[[noreturn]] inline void refuse_entry(std::string_view name, std::string_view why) {
    throw InvalidValueError("Refusing entry " + quoted_name(name) + ": " + std::string(why));
}

}  // namespace varn
