// Changing an archive: its records and the files added merged, in the
// format's order, into a new archive put in place of the old.
#include "varn/change.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "format/archive_writer.hpp"
#include "format/name_check.hpp"
#include "format/name_pattern.hpp"
#include "format/wire.hpp"
#include "operations/walk.hpp"
#include "safe_files/entry_list.hpp"
#include "safe_files/extraction_writer.hpp"
#include "safe_files/pending_archive.hpp"
#include "system/io.hpp"
#include "system/os.hpp"
#include "varn/archive_index.hpp"
#include "varn/names.hpp"

namespace varn {
namespace {

// The names added, and those of the archive, held in the memory of an index
// beside it: the added names may take this much before they spill.
constexpr std::size_t added_budget = ENTRY_MEMORY_BUDGET / 4;

// `a` against `b` in the archive's order under `rule` (as sort_entries
// orders): component by component by code point, folded first under the
// Windows rule.
int order_compare(std::string_view a, std::string_view b, PathRule rule) {
    const auto plain = [](std::string_view x, std::string_view y) {
        const std::size_t n = std::min(x.size(), y.size());
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned cx = x[i] == '/' ? 0u : static_cast<unsigned char>(x[i]);
            const unsigned cy = y[i] == '/' ? 0u : static_cast<unsigned char>(y[i]);
            if (cx != cy) return cx < cy ? -1 : 1;
        }
        return x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0;
    };
    if (rule == PathRule::windows)
        if (const int c = plain(fold_case(a), fold_case(b)); c != 0) return c;
    return plain(a, b);
}

// A file or folder added, and the name it is given in the archive.
struct Root {
    std::string name;  // the file's name, or the folder's, beneath its `into`
    std::string path;
    bool file = false;
};

// A file added under a numbered name beside the record of its own.
struct Renamed {
    std::string placed;
    std::string name;
    std::uint64_t size;
};

// The archive's records in the format's order: their own when they stand
// so, as an archive made by create_varn does; sorted otherwise.
class OldRecords {
public:
    OldRecords(const ArchiveIndex& index, PathRule rule) : index_(index), rule_(rule) {
        for (std::size_t i = 1; i < index.size(); ++i) {
            if (order_compare(index.name(i - 1), index.name(i), rule) <= 0) continue;
            order_.resize(index.size());
            for (std::size_t k = 0; k < order_.size(); ++k)
                order_[k] = static_cast<std::uint32_t>(k);
            std::stable_sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
                return order_compare(index.name(a), index.name(b), rule) < 0;
            });
            break;
        }
    }

    [[nodiscard]] std::size_t size() const { return index_.size(); }
    // The record that is `k`th in order.
    [[nodiscard]] std::size_t at(std::size_t k) const { return order_.empty() ? k : order_[k]; }
    [[nodiscard]] std::string_view name_at(std::size_t k) const { return index_.name(at(k)); }

    // The places in order of the records that are one name with `name`:
    // that name under the POSIX rule; under the Windows rule, the names that
    // file system takes for one (windows_upcase), which fold alike and so
    // stand beside it.
    [[nodiscard]] std::vector<std::size_t> find(std::string_view name) const {
        std::size_t lo = 0, hi = size();
        while (lo < hi) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (order_compare(name_at(mid), name, rule_) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        std::vector<std::size_t> found;
        if (rule_ != PathRule::windows) {
            for (std::size_t k = lo; k < size() && name_at(k) == name; ++k) found.push_back(k);
            return found;
        }
        const std::string folded = fold_case(name), upper = windows_upcase(name);
        std::size_t first = lo;
        while (first > 0 && fold_case(name_at(first - 1)) == folded) --first;
        for (std::size_t k = first; k < size() && fold_case(name_at(k)) == folded; ++k)
            if (windows_upcase(name_at(k)) == upper) found.push_back(k);
        return found;
    }

private:
    const ArchiveIndex& index_;
    PathRule rule_;
    std::vector<std::uint32_t> order_;  // empty when the records stand in order
};

// The folder `into` as a prefix of names: "" or "docs/".
std::string folder_prefix(std::string into) {
    if (native_path_rule == PathRule::windows) std::replace(into.begin(), into.end(), '\\', '/');
    std::string out;
    for (const std::string_view c : name_components(into, PathRule::posix)) {
        out += c;
        out += '/';
    }
    return out;
}

// One change worked out, before any of it is written.
struct Plan {
    ArchiveIndex index;
    std::unique_ptr<OldRecords> old;
    std::vector<bool> dropped;  // by record: removed or replaced
    std::vector<Root> roots;    // sorted by name
    std::unique_ptr<EntryList> added;
    std::vector<Renamed> renamed;  // in order
    std::vector<LeftOut> left_out;
    ChangeSummary summary;
    os::Info archive_info;

    // The path of the file added as `name`, for messages and to open it.
    [[nodiscard]] std::string path_of(std::string_view name) const {
        // A file added by its own name, or the deepest folder that holds it
        // (one added into another's folder: "docs/new.txt" beside "docs").
        const Root* within = nullptr;
        for (const Root& r : roots) {
            if (r.file && name == r.name) return r.path;
            if (!r.file && name.size() > r.name.size() && name.starts_with(r.name) &&
                name[r.name.size()] == '/' &&
                (within == nullptr || r.name.size() > within->name.size()))
                within = &r;
        }
        if (within != nullptr)
            return os::join_entry(within->path, name.substr(within->name.size() + 1));
        // A file added under a numbered name.
        for (const Renamed& r : renamed)
            if (r.placed == name) return path_of(r.name);
        throw std::logic_error("added entry of no source");
    }
};

std::unique_ptr<Plan> plan_change(const std::string& archive, const ChangeOptions& options,
                                  const std::function<void(const ChangeEntry&)>& each,
                                  const std::stop_token& stop) {
    auto plan = std::make_unique<Plan>();
    const PathRule rule = native_path_rule;
    std::error_code ec;
    plan->archive_info = os::stat(archive, true, ec);
    if (ec) io::fail(ec, "Cannot open " + archive);
    const IndexOutcome read = index_varn(
        archive, [&](std::unique_ptr<ArchiveIndex> b) { plan->index.append(std::move(*b)); }, stop);
    if (!read.complete()) throw InvalidValueError(archive + ": " + read.error);
    if (options.add.empty() && options.remove.empty())
        throw InvalidValueError("Nothing to add or remove");

    // The records removed; each name given must pick one.
    plan->dropped.assign(plan->index.size(), false);
    Selection picked;
    if (!options.remove.empty()) {
        std::vector<std::string> unmatched;
        picked = select_entries(plan->index, options.remove, &unmatched, rule);
        if (!unmatched.empty())
            throw InvalidValueError(unmatched.front() + ": no such record in " + archive);
        for (const std::uint32_t r : picked.records) plan->dropped[r] = true;
    }
    plan->old = std::make_unique<OldRecords>(plan->index, rule);

    // The files added, walked as packing walks its sources.
    const NamePatterns exclude(options.exclude);
    plan->added = std::make_unique<EntryList>(2, added_budget, rule);
    std::map<std::string, const std::string*> given;  // an added name: its path
    for (const Addition& a : options.add) {
        if (stop.stop_requested()) throw CancelledError();
        const std::string path = a.path.empty() ? std::string(".") : a.path;
        const os::Info info = os::stat(path, true, ec);
        if (ec || (info.kind != os::Kind::regular && info.kind != os::Kind::directory))
            throw NotFoundError("Source not found: " + a.path);
        const std::string leaf = os::file_name(path);
        if (leaf.empty() || leaf == "." || leaf == "..")
            throw InvalidValueError("Cannot add " + a.path +
                                    ": it has no name of its own; give it by its name from the "
                                    "folder above it");
        Root r{folder_prefix(a.into) + leaf, a.path, info.kind == os::Kind::regular};
        check_entry_name(r.name, [&] { return a.path; });
        const std::string key =
            rule == PathRule::windows ? windows_upcase(r.name) : std::string(r.name);
        if (const auto [it, fresh] = given.emplace(key, &a.path); !fresh)
            throw InvalidValueError("Two sources would give one name, " + r.name + ": " +
                                    *it->second + " and " + a.path);
        if (info.same_file(plan->archive_info))
            throw InvalidValueError("The archive would hold itself: " + a.path);
        if (exclude.excludes(r.name, !r.file)) continue;
        if (r.file) {
            plan->added->part(0).add(r.name, info.size);
        } else {
            os::Handle folder = os::open_dir(path, ec);
            if (ec) io::fail(ec, "Cannot open " + a.path);
            const WalkScope scope{r.name + "/", &exclude,
                                  options.left_out ? &plan->left_out : nullptr};
            walk(std::move(folder), path, plan->archive_info, *plan->added, stop, {}, nullptr,
                 scope);
        }
        plan->roots.push_back(std::move(r));
    }
    plan->added->finish();
    std::sort(plan->left_out.begin(), plan->left_out.end(),
              [](const LeftOut& x, const LeftOut& y) { return x.name < y.name; });
    if (options.left_out)
        for (const LeftOut& l : plan->left_out) options.left_out(l);

    // Each added name against the records: the decisions, before anything
    // is written. What is added under its own name goes to a second list,
    // read back in order while the archive is written; a numbered name
    // sorts elsewhere, so those few are held apart.
    auto kept = std::make_unique<EntryList>(1, added_budget, rule);
    ChangeSummary& sum = plan->summary;
    Entry e;
    std::string previous;
    while (plan->added->next(e)) {
        if (stop.stop_requested()) throw CancelledError();
        // Names the walk gives twice: additions that overlap.
        if (e.name == previous)
            throw InvalidValueError("Two sources would give one name: " + e.name);
        previous = e.name;
        const std::vector<std::size_t> same = plan->old->find(e.name);
        bool held = false;
        for (const std::size_t k : same) held |= !plan->dropped[plan->old->at(k)];
        if (!held) {
            kept->part(0).add(e.name, e.size);
            ++sum.added;
            if (each) each({Change::added, e.name, {}});
            continue;
        }
        switch (options.existing) {
            case OnExisting::replace:
                for (const std::size_t k : same) plan->dropped[plan->old->at(k)] = true;
                kept->part(0).add(e.name, e.size);
                ++sum.replaced;
                if (each) each({Change::replaced, e.name, {}});
                break;
            case OnExisting::skip:
                ++sum.skipped;
                if (each) each({Change::skipped, e.name, {}});
                break;
            case OnExisting::stop:
                throw ConflictError(archive + " holds " + e.name + " already");
            case OnExisting::keep_both: {
                const std::size_t slash = e.name.rfind('/');
                const std::string folder =
                    slash == std::string::npos ? std::string() : e.name.substr(0, slash + 1);
                const std::string_view leaf =
                    std::string_view(e.name).substr(slash == std::string::npos ? 0 : slash + 1);
                std::string placed;
                for (std::uint64_t n = 2;; ++n) {
                    placed = folder + numbered_name(leaf, n);
                    bool taken = false;
                    for (const std::size_t k : plan->old->find(placed))
                        taken |= !plan->dropped[plan->old->at(k)];
                    for (const Renamed& r : plan->renamed) taken |= r.placed == placed;
                    if (!taken) break;
                }
                ++sum.kept_both;
                if (each) each({Change::kept_both, e.name, placed});
                plan->renamed.push_back({std::move(placed), e.name, e.size});
                break;
            }
        }
    }
    plan->added = std::move(kept);
    plan->added->finish();
    std::sort(plan->renamed.begin(), plan->renamed.end(), [&](const Renamed& a, const Renamed& b) {
        return order_compare(a.placed, b.placed, rule) < 0;
    });
    for (std::size_t i = 0; i < plan->index.size(); ++i)
        if (!plan->dropped[i]) ++sum.kept;
    for (const std::uint32_t r : picked.records) {
        ++sum.removed;
        if (each) each({Change::removed, std::string(plan->index.name(r)), {}});
    }
    sum.records = sum.kept + plan->added->count() + plan->renamed.size();
    if (sum.records > UINT32_MAX)
        throw std::range_error("Too many files for one archive: " + std::to_string(sum.records) +
                               " (at most 4294967295)");
    return plan;
}

// Writes the changed archive of `plan` beside `archive` and puts it in place.
void write_change(const std::string& archive, Plan& plan, const ByteProgressCallback& bytes,
                  const std::stop_token& stop) {
    const PathRule rule = native_path_rule;
    std::error_code ec;
    os::Handle from = os::open_read(archive, ec);
    if (ec) io::fail(ec, "Cannot open " + archive);
    // The archive read is the one indexed, not one put in its place since.
    const os::Info now = os::fstat(from, ec);
    if (ec) io::fail(ec, "Cannot read " + archive);
    if (!now.same_file(plan.archive_info))
        throw InvalidValueError(archive + " was replaced while it was read");

    std::uint64_t total = plan.added->bytes();
    for (const Renamed& r : plan.renamed) total += r.size;
    for (std::size_t i = 0; i < plan.index.size(); ++i)
        if (!plan.dropped[i]) total += plan.index.data_size(i);
    std::uint64_t done = 0;

    PendingArchive pending(archive, plan.archive_info);
    ArchiveWriter writer(pending.handle(), archive, ArchiveWriter::Output::file,
                         [&plan](std::string_view name) { return plan.path_of(name); });
    writer.begin(static_cast<std::uint32_t>(plan.summary.records));

    // Records kept side by side in the old archive go in one copy.
    std::uint64_t copy_from = 0, copy_length = 0, copy_data = 0;
    const auto copy_out = [&] {
        if (copy_length == 0) return;
        writer.add_copy(from, copy_from, copy_length, archive);
        done += copy_data;
        if (bytes) bytes({copy_data, copy_data, done, total});
        copy_length = copy_data = 0;
    };
    const auto add_file = [&](const std::string& name, const std::string& source) {
        copy_out();
        const std::string path = plan.path_of(source);
        os::Handle in = os::open_read(path, ec);
        if (ec) io::fail(ec, "Cannot open " + path);
        const os::Info info = os::fstat(in, ec);
        if (ec) io::fail(ec, "Cannot read " + path);
        if (info.kind != os::Kind::regular)
            throw InvalidValueError("Cannot read " + path + ": not a regular file");
        ArchiveWriter::ChunkObserver on_chunk;
        if (bytes)
            on_chunk = [&, size = info.size](std::uint64_t file_done) {
                bytes({file_done, size, done + file_done, total});
            };
        writer.add_record(name, std::move(in), info.size, on_chunk, stop);
        done += info.size;
        if (bytes) bytes({info.size, info.size, done, total});
    };

    std::size_t k = 0;  // the next record in order
    const auto next_old = [&] {
        while (k < plan.old->size() && plan.dropped[plan.old->at(k)]) ++k;
        return k < plan.old->size();
    };
    Entry e;
    bool have_added = plan.added->next(e);
    std::size_t r = 0;  // the next renamed file
    for (;;) {
        if (stop.stop_requested()) throw CancelledError();
        const bool have_old = next_old();
        const bool have_renamed = r < plan.renamed.size();
        if (!have_old && !have_added && !have_renamed) break;
        // The least of the three heads goes next.
        int pick = -1;  // 0 old, 1 added, 2 renamed
        std::string_view least;
        const auto offer = [&](int which, std::string_view name) {
            if (pick < 0 || order_compare(name, least, rule) < 0) {
                pick = which;
                least = name;
            }
        };
        if (have_old) offer(0, plan.old->name_at(k));
        if (have_added) offer(1, e.name);
        if (have_renamed) offer(2, plan.renamed[r].placed);
        if (pick == 0) {
            const std::size_t i = plan.old->at(k);
            const std::uint64_t at = plan.index.head_offset(i);
            const std::uint64_t length =
                wire::record_size(plan.index.name(i), plan.index.data_size(i));
            if (copy_length > 0 && copy_from + copy_length != at) copy_out();
            if (copy_length == 0) copy_from = at;
            copy_length += length;
            copy_data += plan.index.data_size(i);
            ++k;
        } else if (pick == 1) {
            add_file(e.name, e.name);
            have_added = plan.added->next(e);
        } else {
            add_file(plan.renamed[r].placed, plan.renamed[r].name);
            ++r;
        }
    }
    copy_out();
    writer.finish();
    // Every copy is made: the old archive is let go before the new takes
    // its name (Windows renames over no file open without sharing).
    from.reset();
    // The last moment to cancel: the old archive is still in place.
    if (stop.stop_requested()) throw CancelledError();
    pending.commit();
}

}  // namespace

ChangeSummary change_preview(const std::string& archive, const ChangeOptions& options,
                             const std::function<void(const ChangeEntry&)>& each,
                             std::stop_token stop) {
    return plan_change(archive, options, each, stop)->summary;
}

ChangeSummary change_varn(const std::string& archive, const ChangeOptions& options,
                          const std::function<void(const ChangeEntry&)>& each,
                          const ByteProgressCallback& bytes, std::stop_token stop) {
    const std::unique_ptr<Plan> plan = plan_change(archive, options, each, stop);
    write_change(archive, *plan, bytes, stop);
    return plan->summary;
}

}  // namespace varn
