// The walk that collects the files to pack beneath a folder.
#pragma once

#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "os.hpp"
#include "varn/varn.hpp"

namespace varn {

struct Entry {
    std::string name;    // entry name: relative, "/"-separated
    std::uint64_t size;  // as found by the walk
};

// The components of a relative "/"-separated name (none for "").
std::vector<std::string_view> entry_components(std::string_view name);

// Collects every regular file beneath the folder `root` (whose path, for
// messages, is `root_path`); links to files count, under their own names.
// Links to folders are not descended and broken links are dropped, as is
// `excluded` (the archive about to be replaced). Two threads list folders
// side by side, each descending relative to each folder's handle with a
// cursor of its own, so depth is bounded only by the file system, holding
// two descriptors a thread. The files come in no particular order. A folder
// or file that vanishes during the walk is passed
// over; any other failure to list a folder beneath the root throws
// std::system_error naming it. When the root itself cannot be listed, the
// result is empty.
// The thread that calls walk reports the files and bytes found so far to
// `scan` every quarter of a second or so, and once at the end; a stop asked
// on `stop` ends the walk with CancelledError.
std::vector<Entry> walk(os::Handle root, const std::string& root_path, const os::Info& excluded,
                        std::stop_token stop = {}, const ScanCallback& scan = {});

}  // namespace varn
