// Shared by both sides of the system layer: asking the fault injector.
#pragma once

#include <cstddef>
#include <system_error>

#include "system/os.hpp"

namespace varn::os::detail {

// Returns false (with `ec` set) when the injector makes this call fail;
// otherwise it may lower `n`, the bytes the call may move.
bool admit(Call c, std::error_code& ec, std::size_t* n = nullptr);

// Whether unnamed files may be used (see set_unnamed_files).
bool unnamed_files();

// What the system says of the folder's file system (see keeps_file_numbers).
bool keeps_file_numbers(const Handle& dir);

// Whether every folder is to be told to fold names (see set_folding_names).
bool folding_names();

}  // namespace varn::os::detail
