// Packing with a chosen memory budget for the list of files.
#pragma once

#include <cstddef>
#include <stop_token>
#include <string>
#include <vector>

#include "system/os.hpp"
#include "varn/varn.hpp"

namespace varn {

// create_varn, with the names of the files to pack held in at most about
// `budget` bytes of memory (ENTRY_MEMORY_BUDGET for create_varn) before
// sorted runs of them go to temporary files.
void create_varn_within(const std::string& source, const std::string& dest,
                        const ProgressCallback& progress, const ByteProgressCallback& bytes,
                        std::stop_token stop, const ScanCallback& scan, std::size_t budget);

// The same for several sources (see create_varn), with `options`.
void create_varn_within(const std::vector<std::string>& sources, const std::string& dest,
                        const ProgressCallback& progress, const ByteProgressCallback& bytes,
                        std::stop_token stop, const ScanCallback& scan, std::size_t budget,
                        const CreateOptions& options);

// The same, writing the archive front to back to the open stream `out`
// (standard output, a pipe), named `name` in messages, as
// create_varn(source, StandardOutput, ...) does.
void create_varn_to(const std::string& source, const os::Handle& out, const std::string& name,
                    const ProgressCallback& progress, const ByteProgressCallback& bytes,
                    std::stop_token stop, const ScanCallback& scan, std::size_t budget);
void create_varn_to(const std::vector<std::string>& sources, const os::Handle& out,
                    const std::string& name, const ProgressCallback& progress,
                    const ByteProgressCallback& bytes, std::stop_token stop,
                    const ScanCallback& scan, std::size_t budget, const CreateOptions& options);

}  // namespace varn
