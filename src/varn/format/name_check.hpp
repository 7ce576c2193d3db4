// What a writer refuses to store: the check every name to pack goes through.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "format/message.hpp"
#include "varn/names.hpp"
#include "varn/path_rule.hpp"
#include "varn/varn.hpp"

namespace varn {

// Refuses an entry name that cannot be stored, or that extraction would
// refuse or unpack to another path; `path_of()` gives the file's path for
// the message.
template <class PathOf>
void check_entry_name(std::string_view name, PathOf path_of) {
    if (!is_valid_utf8(name))
        throw EncodingError("File name is not valid UTF-8: " + escape_name(path_of()));
    if (name.size() > MAX_NAME_LENGTH)
        throw std::range_error("Cannot pack " + quoted_name(name) + ": its name is longer than " +
                               std::to_string(MAX_NAME_LENGTH) + " bytes");
    const std::string_view why = unrepresentable_name_reason(name, native_path_rule);
    if (!why.empty())
        throw InvalidValueError("Cannot pack " + quoted_path(path_of()) +
                                ": its name would not unpack to the same path (" +
                                std::string(why) + ")");
}

}  // namespace varn
