// Changing an archive: files added, records removed, in one new archive put
// in place of the old.
#pragma once

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "varn/varn.hpp"

namespace varn {

// A file or a folder to add to an archive.
struct Addition {
    std::string path;  // on disk
    // The folder of the archive it goes into ("" for the top; "docs" or
    // "docs/"): a file keeps its own name there, a folder's files go beneath
    // the folder's own name, as packing several sources names them.
    std::string into;
};

struct ChangeOptions {
    std::vector<Addition> add;
    // Records to remove: a name, or a folder's name for every record beneath
    // it ("docs" removes "docs/a.txt", not "docs.txt"). A name that picks no
    // record is refused before anything is written.
    std::vector<std::string> remove;
    // What becomes of an added file whose name the archive holds already
    // (and does not lose to `remove`): its record is replaced, the file is
    // passed over, the file is added as "name (2).ext" beside it, or the
    // change stops with ConflictError naming it, before anything is written.
    OnExisting existing = OnExisting::replace;
    std::vector<std::string> exclude;  // as CreateOptions::exclude
    LeftOutCallback left_out;          // as CreateOptions::left_out
};

enum class Change {
    added,      // a new name
    replaced,   // an added file in place of the record of its name
    skipped,    // an added file passed over: the archive holds its name
    kept_both,  // an added file under a numbered name (`placed`)
    removed,    // a record removed
};

struct ChangeEntry {
    Change kind;
    std::string name;    // the record's name, or the added file's
    std::string placed;  // for kept_both, the name the file is added under
};

struct ChangeSummary {
    std::uint64_t added = 0, replaced = 0, skipped = 0, kept_both = 0, removed = 0;
    std::uint64_t kept = 0;     // records copied as they were
    std::uint64_t records = 0;  // in the archive changed
};

// Adds `options.add` to the archive `archive` and removes `options.remove`
// from it, as one operation: a new archive is written beside it, in the
// format's order (its records and the new files merged, never all sorted
// in memory; the records kept copied by the system where it can), and put
// in its place once complete. On failure, cancel or kill the archive stays
// as it was, and a reader never sees a half-written one. Each change is
// handed to `each`, in name order, before the writing starts; `bytes`
// reports the bytes of the new archive's records written; a stop requested
// on `stop` ends it with CancelledError. Memory stays within the archive's
// table (ArchiveIndex) and the budget of the added names.
ChangeSummary change_varn(const std::string& archive, const ChangeOptions& options,
                          const std::function<void(const ChangeEntry&)>& each = {},
                          const ByteProgressCallback& bytes = {}, std::stop_token stop = {});

// What change_varn would do, each change handed to `each`, writing nothing.
ChangeSummary change_preview(const std::string& archive, const ChangeOptions& options,
                             const std::function<void(const ChangeEntry&)>& each = {},
                             std::stop_token stop = {});

}  // namespace varn
