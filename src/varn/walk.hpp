// The walk that collects the files to pack beneath a folder.
#pragma once

#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "entry_list.hpp"
#include "os.hpp"
#include "varn/varn.hpp"

namespace varn {

// The components of a relative "/"-separated name (none for "").
std::vector<std::string_view> entry_components(std::string_view name);

// Adds to `list` every regular file beneath the folder `root` (whose path,
// for messages, is `root_path`), refusing a name that cannot be packed (see
// check_entry_name); links to files count, under their own names. Links to
// folders are not descended and broken links are dropped, as is `excluded`
// (the archive about to be replaced). Two threads list folders side by
// side, each adding to its own part of `list` (which has two) and
// descending relative to each folder's handle with a cursor of its own, so
// depth is bounded only by the file system, holding two descriptors a
// thread. A folder or file that vanishes during the walk is passed over; any
// other failure to list a folder beneath the root throws std::system_error
// naming it. When the root itself cannot be listed, nothing is added.
// The thread that calls walk reports the files and bytes found so far to
// `scan` every quarter of a second or so, and once at the end; a stop asked
// on `stop` ends the walk with CancelledError.
void walk(os::Handle root, const std::string& root_path, const os::Info& excluded, EntryList& list,
          std::stop_token stop = {}, const ScanCallback& scan = {});

}  // namespace varn
