// The list of files to pack, held compactly, sorted, and spilled to a
// temporary file in sorted runs once it outgrows its memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "format/message.hpp"
#include "system/os.hpp"
#include "varn/names.hpp"
#include "varn/path_rule.hpp"
#include "varn/varn.hpp"

namespace varn {

// What the names of the files to pack may take in memory, all parts
// together, before sorted runs of them go to a temporary file.
inline constexpr std::size_t ENTRY_MEMORY_BUDGET = std::size_t{24} << 20;

struct Entry {
    std::string name;    // entry name: relative, "/"-separated
    std::uint64_t size;  // as found by the walk
};

// The entries, added by one or more threads side by side (each through a
// part of its own), then read back once in the order of sort_entries under
// `rule`. Each part may hold its share of `budget` bytes: past it the part
// sorts what it holds and writes it, a run, to a temporary file of its own;
// reading merges the runs with what the parts still hold. A name takes its
// bytes and 20 more (twice its bytes under the Windows rule, which keeps
// the folded name beside it).
// Under the Windows rule two names that the file system there takes for one
// (windows_upcase) are refused as they are read, naming both. Such names
// fold alike, so they come out side by side, but for a capital sigma that
// the fold makes final: the few names holding one are kept aside in memory
// and looked for as every name is read.
class EntryList {
public:
    class Part;

    explicit EntryList(std::size_t parts, std::size_t budget = ENTRY_MEMORY_BUDGET,
                       PathRule rule = native_path_rule);
    ~EntryList();
    EntryList(const EntryList&) = delete;
    EntryList& operator=(const EntryList&) = delete;

    [[nodiscard]] Part& part(std::size_t i);

    // Ends the adding: what follows reads.
    void finish();
    // The next entry in order into `e`; false after the last.
    bool next(Entry& e);

    // Counted over every part as the entries were added.
    [[nodiscard]] std::uint64_t count() const;
    [[nodiscard]] std::uint64_t bytes() const;
    // The bytes of an archive of these entries at their sizes.
    [[nodiscard]] std::uint64_t archive_size() const;
    // Runs written to temporary files so far.
    [[nodiscard]] std::size_t runs() const;

private:
    friend class Part;
    class Source;
    class PartSource;
    class Run;
    void add_run(std::unique_ptr<Run> run);

    std::vector<std::unique_ptr<Part>> parts_;
    std::size_t part_budget_;
    PathRule rule_;
    mutable std::mutex mutex_;  // guards runs_
    std::vector<std::unique_ptr<Run>> runs_;
    std::vector<std::unique_ptr<Source>> part_sources_;  // once finished: the parts, sorted
    std::vector<Source*> sources_;                       // once finished: what is still merged
    // Under the Windows rule: the names read last that fold alike, by their
    // upper-cased form, and the names whose fold made a capital sigma final.
    std::string last_key_;
    std::vector<std::pair<std::string, std::string>> same_fold_;
    std::mutex sigma_mutex_;
    std::unordered_map<std::string, std::string> final_sigma_;
    std::string upcased_;  // scratch
};

class EntryList::Part {
public:
    Part(EntryList& list, std::size_t budget) : list_(list), budget_(budget) {}
    void add(std::string_view name, std::uint64_t size);

private:
    friend class EntryList;
    void sort();
    void spill();

    EntryList& list_;
    std::size_t budget_;
    std::vector<char> arena_;             // the records: see entry_list.cpp
    std::vector<std::uint32_t> offsets_;  // where each record starts
    std::uint64_t count_ = 0, bytes_ = 0, names_ = 0;
    std::string key_;  // scratch for the folded name
};

}  // namespace varn
