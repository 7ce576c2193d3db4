// Comparing an archive with a folder, byte for byte, without unpacking it.
#pragma once

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>

#include "varn/varn.hpp"

namespace varn {

enum class Comparison {
    same,            // the folder's file holds exactly the record's bytes
    differs,         // it holds other bytes, or is no file (a folder, a device)
    missing,         // the folder has no file of the record's name
    only_in_folder,  // a file of the folder that no record names
};

struct CompareEntry {
    Comparison kind;
    std::string entry;  // the record's name, or the file's beneath the folder, "/"-separated
};

struct CompareSummary {
    std::uint64_t same = 0;
    std::uint64_t differ = 0;
    std::uint64_t missing = 0;
    std::uint64_t only_in_folder = 0;
    [[nodiscard]] bool identical() const {
        return differ == 0 && missing == 0 && only_in_folder == 0;
    }
};

// What compare_varn hands on, and how it reports and is stopped; every
// field may stay empty.
struct CompareOptions {
    std::function<void(const CompareEntry&)> each;  // each result
    ByteProgressCallback bytes;
    std::stop_token stop;
    // What the folder holds that packing would pass over (see LeftOut).
    LeftOutCallback left_out{};
};

// Compares each record of the archive `archive`, in archive order, with the
// file of its name beneath `folder`: sizes first, then the bytes, streamed;
// then lists the folder's files that no record names, folder by folder in
// byte order of their names. Each result is handed to `options.each` on the
// caller's thread; `bytes` reports the archive's bytes compared or passed
// over. Links to files count as the files they lead to, as packing takes
// them; a link where a folder is needed is not followed (the records
// beneath it are missing). A name that extraction would refuse is refused
// here too (InvalidValueError). A stop requested on `stop` ends it with
// CancelledError, between records and between blocks. Throws what the
// reader throws for a damaged archive, and std::system_error naming the
// path for what the system refuses (a folder that is not there among them).
// What the folder holds that packing passes over (empty folders, links to
// folders, broken links, pipes, sockets, devices) is handed to `left_out`,
// in name order, once the folder's files are listed.
CompareSummary compare_varn(const std::string& archive, const std::string& folder,
                            const CompareOptions& options = {});

// The call before the options: the call above with the options made of its
// arguments.
VARN_DEPRECATED("pass CompareOptions")
CompareSummary compare_varn(const std::string& archive, const std::string& folder,
                            const std::function<void(const CompareEntry&)>& each,
                            const ByteProgressCallback& bytes = {}, std::stop_token stop = {});

}  // namespace varn
