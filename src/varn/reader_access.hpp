// The engine's own view of an ArchiveReader: the open archive, so that
// extraction can tell whether a file it would replace is the archive itself.
#pragma once

#include "os.hpp"
#include "varn/reader.hpp"

namespace varn {

struct ReaderAccess {
    static const os::Handle& handle(const ArchiveReader& r);
};

}  // namespace varn
