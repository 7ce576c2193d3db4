// Unpacking an archive into a folder. Every entry is resolved component by
// component from a handle on the destination, never following a link, so no
// name and no link already in the destination can lead a write outside it.
#include <algorithm>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "format/message.hpp"
#include "format/record_reader.hpp"
#include "safe_files/extraction_writer.hpp"
#include "safe_files/run_lock.hpp"
#include "system/folder_cursor.hpp"
#include "system/io.hpp"
#include "system/os.hpp"
#include "varn/archive_index.hpp"
#include "varn/names.hpp"
#include "varn/reader.hpp"
#include "varn/varn.hpp"

namespace varn {
namespace {

// The destination's path joined with the first `n` of `parts`.
std::string path_of(const std::string& root, const std::vector<std::string_view>& parts,
                    std::size_t n) {
    std::string entry;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0) entry += '/';
        entry += parts[i];
    }
    return n == 0 ? root : os::join_entry(root, entry);
}

// The folders an extraction makes where nothing of their name was: each is
// made under a hidden name in its parent (held by the run's lock there, so
// that no other run's clean-up takes it), filled with its records under
// their own names, and renamed to its own name once the records beneath it
// have ended and all their files are in place. A new folder thus appears
// whole, with all its records; after a failure or a cancel, with the records
// before it. Folders made inside one are made plainly: nobody else sees
// them. The destination itself is one when it is new.
class StagedFolders {
public:
    struct Staged {
        std::shared_ptr<const os::Handle> parent;
        FolderId parent_id;
        std::shared_ptr<RunLock> lock;
        std::string hidden, name;
        std::string path;        // for messages
        std::size_t depth;       // the cursor's depth inside it (0: the destination)
        std::uint64_t first;     // the record it was made for
        std::uint64_t end = no;  // past its records, once they have ended
    };
    static constexpr std::uint64_t no = UINT64_MAX;

    // Whether the cursor stands in a staged folder still being filled.
    [[nodiscard]] bool inside(const FolderCursor& cursor) const {
        return !pending_.empty() && pending_.back().end == no &&
               cursor.depth() >= pending_.back().depth;
    }

    // Makes the folder `name` in the cursor's folder under a hidden name and
    // enters it, for record `record`; false (with `ec`) when it cannot.
    bool make(FolderCursor& cursor, const std::string& name, const std::string& path,
              RunLocks& locks, std::uint64_t record, std::error_code& ec) {
        const std::shared_ptr<const os::Handle> parent = cursor.shared();
        const FolderId parent_id = cursor.id();
        std::shared_ptr<RunLock> lock = locks.hold(parent, "Cannot create folder " + path);
        std::string hidden;
        for (int tries = 0; tries < 16; ++tries) {
            hidden = lock->temp_name(hidden_head);
            if (cursor.make_as(name, hidden, ec)) break;
            if (ec != std::errc::file_exists) {
                // Made, perhaps, but not opened.
                std::error_code ignored;
                os::remove_dir_at(*parent, hidden, ignored);
                return false;
            }
        }
        if (ec) return false;
        pending_.push_back(
            {parent, parent_id, std::move(lock), hidden, name, path, cursor.depth(), record});
        return true;
    }

    // The destination `root`, new, made under a hidden name beside it where
    // its file system can rename it in whole; otherwise (an invalid handle,
    // `ec` clear) made as it is by the caller.
    os::Handle make_root(const std::string& root, RunLocks& locks, std::error_code& ec) {
        const std::string parent_path = os::parent_path(root);
        os::create_directories(parent_path, ec);
        if (ec) return {};
        auto parent = std::make_shared<const os::Handle>(os::open_dir(parent_path, ec));
        if (ec || !os::renames_folders_whole(*parent)) return {};
        remove_leftovers(*parent);
        std::shared_ptr<RunLock> lock = locks.hold(parent, "Cannot create folder " + root);
        os::Handle h;
        std::string hidden;
        for (int tries = 0; tries < 16; ++tries) {
            hidden = lock->temp_name(hidden_head);
            h = os::make_dir_at(*parent, hidden, ec);
            if (ec != std::errc::file_exists) break;
        }
        if (ec) {
            std::error_code ignored;
            os::remove_dir_at(*parent, hidden, ignored);
            return {};
        }
        pending_.push_back({parent, {}, std::move(lock), hidden, os::file_name(root), root, 0, 0});
        return h;
    }

    // The cursor has moved on to the folders of record `record`: a staged
    // folder it has left has no more records coming.
    void moved(const FolderCursor& cursor, std::uint64_t record) {
        if (!pending_.empty() && pending_.back().end == no && pending_.back().depth > 0 &&
            cursor.depth() < pending_.back().depth)
            pending_.back().end = record;
    }

    // Whether the folder `name` in the cursor's folder is a staged one not
    // yet renamed, or one the file system may take for it.
    [[nodiscard]] bool awaited(const FolderCursor& cursor, const std::string& name) const {
        const std::string folded = fold_case(name);
        for (const Staged& s : pending_)
            if (s.end != no && s.depth > 0 && s.parent_id == cursor.id() &&
                fold_case(s.name) == folded)
                return true;
        return false;
    }
    [[nodiscard]] bool any_awaited() const {
        return !pending_.empty() && pending_.front().end != no;
    }

    // Renames in the staged folders whose records have ended and are all in
    // place (every record below `committed`).
    void commit_ready(std::uint64_t committed) {
        while (!pending_.empty() && pending_.front().end != no &&
               pending_.front().end <= committed) {
            const Staged s = std::move(pending_.front());
            pending_.pop_front();
            rename_in(s);
        }
    }

    // At the end of the extraction, whole or not, with no file in flight:
    // the staged folders made for records up to `last` are renamed in with
    // what they hold; those made for later records go with whatever they
    // hold. With `throwing`, a folder that cannot be renamed is an error.
    void finish(std::uint64_t last, FolderCursor& cursor, bool throwing) {
        bool removed = false;
        std::exception_ptr first_failure;
        while (!pending_.empty()) {
            Staged s = std::move(pending_.front());
            pending_.pop_front();
            const bool inside = s.end == no && s.depth > 0 && cursor.depth() >= s.depth;
            if (s.first > last) {
                remove_tree_at(*s.parent, s.hidden);
                removed = removed || inside;
                continue;
            }
            try {
                rename_in(s);
                if (inside) cursor.renamed(s.depth - 1);
            } catch (...) {
                if (!first_failure) first_failure = std::current_exception();
            }
        }
        if (removed) {
            std::error_code ignored;
            cursor.move_to({}, ignored);
        }
        if (throwing && first_failure) std::rethrow_exception(first_failure);
    }

private:
    static constexpr std::string_view hidden_head = ".varn-";

    // A name taken meanwhile (another program, or another run, made
    // something of that name) is a failure, and the folder is put beside it
    // under the next free numbered name ("docs (2)"), so that nothing
    // unpacked is lost; a folder that cannot be renamed at all goes with
    // what it holds.
    static void rename_in(const Staged& s) {
        std::error_code ec;
        os::rename_at(*s.parent, s.hidden, s.name, ec, false);
        if (!ec) return;
        if (ec == std::errc::file_exists) {
            std::error_code nec;
            for (std::uint64_t n = 2; n <= 9999; ++n) {
                const std::string beside = numbered_name(s.name, n);
                os::rename_at(*s.parent, s.hidden, beside, nec, false);
                if (!nec)
                    throw std::system_error(
                        ec, "Cannot create folder " + s.path + " (its records are in " +
                                os::join(os::parent_path(s.path), beside) + ")");
                if (nec != std::errc::file_exists) break;
            }
        }
        remove_tree_at(*s.parent, s.hidden);
        io::fail(ec, "Cannot create folder " + s.path);
    }

    std::deque<Staged> pending_;
};

Folder folder_of(const FolderCursor& cursor, const StagedFolders& staged) {
    return {cursor.shared(), cursor.id(), staged.inside(cursor)};
}

// The folders an extraction made, each with the number of the record it
// was made for, so that those of records undone can be removed again.
class MadeFolders {
public:
    void add(std::uint64_t record, const std::vector<std::string_view>& parts, std::size_t n) {
        std::vector<std::string> path;
        for (std::size_t i = 0; i < n; ++i) path.emplace_back(parts[i]);
        made_.push_back({record, std::move(path)});
    }

    // Forgets the folders of records below `record`, which are in place.
    void keep_before(std::uint64_t record) {
        while (!made_.empty() && made_.front().record < record) made_.pop_front();
    }

    // Removes the folders made for records after `record`, the last first;
    // a folder that is not empty stays.
    void undo_after(std::uint64_t record, FolderCursor& cursor) {
        while (!made_.empty() && made_.back().record > record) {
            std::vector<std::string>& path = made_.back().path;
            const std::string leaf = std::move(path.back());
            path.pop_back();
            std::vector<std::string_view> parent(path.begin(), path.end());
            std::error_code ec;
            if (cursor.move_to(parent, ec)) os::remove_dir_at(cursor.handle(), leaf, ec);
            made_.pop_back();
        }
    }

private:
    struct Made {
        std::uint64_t record;
        std::vector<std::string> path;
    };
    std::deque<Made> made_;
};

// The folders that already existed where an extraction writes, each looked
// through once for the temporary files a killed extraction left.
class Leftovers {
public:
    void visit(const FolderCursor& cursor) {
        if (seen_.insert(cursor.id()).second) remove_leftovers(cursor.handle());
    }

private:
    struct IdHash {
        std::size_t operator()(const FolderId& id) const noexcept {
            return std::hash<std::uint64_t>()(id.first * 0x9E3779B97F4A7C15ull ^ id.second);
        }
    };
    std::unordered_set<FolderId, IdHash> seen_;
};

// The records an extraction unpacks, in archive order: all of them, or a
// selection, reached by seeking where the selection has the archive's table.
class Picker {
public:
    Picker(RecordReader& reader, const Selection* selection)
        : reader_(&reader), selection_(selection) {
        if (selection_ == nullptr) return;
        const std::vector<std::uint32_t>& records = selection_->records;
        for (std::size_t k = 0; k < records.size(); ++k)
            if (records[k] >= reader.count() || (k > 0 && records[k] <= records[k - 1]))
                throw InvalidValueError("The selection from " + reader.path() +
                                        " is not a list of its records in order");
    }

    void use(RecordReader& reader) { reader_ = &reader; }

    // How many records are unpacked.
    [[nodiscard]] std::uint32_t count() const {
        return selection_ != nullptr ? static_cast<std::uint32_t>(selection_->records.size())
                                     : reader_->count();
    }
    // The place in the archive of the `pos`-th record unpacked.
    [[nodiscard]] std::uint32_t record(std::uint32_t pos) const {
        return selection_ != nullptr ? selection_->records[pos] : pos;
    }
    // The data lengths of the records unpacked, where known without reading
    // the archive; `archive_size` (or 0, unknown) otherwise.
    [[nodiscard]] std::uint64_t total_bytes(std::uint64_t archive_size) const {
        if (selection_ == nullptr) return archive_size;
        if (selection_->index == nullptr) return 0;
        std::uint64_t total = 0;
        for (std::uint32_t r : selection_->records) total += selection_->index->data_size(r);
        return total;
    }

    // The head of the `pos`-th record unpacked, the reader at its data.
    RecordHeader next(std::uint32_t pos) {
        const std::uint32_t want = record(pos);
        if (selection_ != nullptr && selection_->index != nullptr)
            return reader_->next_in(*selection_->index, want);
        while (reader_->position() < want) {
            reader_->next();
            reader_->skip_data();
        }
        return reader_->next();
    }

private:
    RecordReader* reader_;
    const Selection* selection_;
};

// The folders made numbered because a file stood at their name (keeping
// both), by the path of the folder they stand for, so that every later
// record beneath that name goes to the same numbered folder.
class NumberedFolders {
public:
    [[nodiscard]] bool empty() const { return map_.empty(); }

    // `names`, the components of a record's folders, with the numbered
    // folders put in, into `parts` (whose views may point here).
    void apply(const std::vector<std::string_view>& names,
               std::vector<std::string_view>& parts) const {
        parts.assign(names.begin(), names.end());
        if (map_.empty()) return;
        std::string at;
        for (std::string_view& p : parts) {
            const auto it = map_.find(at + '/' + std::string(p));
            if (it != map_.end()) p = it->second;
            at += '/';
            at += p;
        }
    }

    // Makes the first free numbered name of folder `parts[i]` in the
    // cursor's folder with `make_dir` (which enters it); returns the name,
    // or an empty view when it could not be made.
    template <class Make>
    std::string_view make(FolderCursor& cursor, const std::vector<std::string_view>& parts,
                          std::size_t i, Make make_dir) {
        std::string at;
        for (std::size_t k = 0; k < i; ++k) {
            at += '/';
            at += parts[k];
        }
        at += '/';
        at += parts[i];
        for (std::uint64_t n = 2; n <= 9999; ++n) {
            std::string name = std::string(parts[i]) + " (" + std::to_string(n) + ")";
            std::error_code ec;
            os::stat_at(cursor.handle(), name, ec);
            if (ec != std::errc::no_such_file_or_directory) continue;
            if (!make_dir(name)) return {};
            return map_.insert_or_assign(std::move(at), std::move(name)).first->second;
        }
        return {};
    }

    // The record's name `entry`, of folders `names` and file `leaf`, as it is
    // written: with its numbered folders.
    [[nodiscard]] std::string as_written(const std::vector<std::string_view>& names,
                                         std::string_view leaf, const std::string& entry) const {
        if (map_.empty()) return entry;
        std::vector<std::string_view> parts;
        apply(names, parts);
        if (parts == names) return entry;
        std::string out;
        for (std::string_view p : parts) {
            out += p;
            out += '/';
        }
        out += leaf;
        return out;
    }

private:
    std::map<std::string, std::string> map_;
};

// Moves `cursor` to the folders `parts` beneath the destination, creating
// those that are missing (a new folder outside any made by this run is
// staged, see StagedFolders). A link where a folder is needed is refused. A
// folder is made only once the files queued beside it are written, so that
// the order of records holds (a file "docs" before a folder "docs"); and
// only once a staged folder of that name (or one the file system may take
// for it) is renamed in, so that its later records join it.
//
// A file (anything but a folder) at a folder's name is in the way: keeping
// both, the folder is made numbered ("docs (2)") and the later records of
// that name go there too; skipping, the record is passed over (false);
// stopping, ConflictError; replacing, it fails, as nothing is removed to
// make room for a folder.
template <class Settle>
bool enter_folders(FolderCursor& cursor, const std::vector<std::string_view>& names,
                   const std::string& root, const std::string& entry, ExtractionWriter& files,
                   MadeFolders& made, Leftovers& leftovers, StagedFolders& staged,
                   NumberedFolders& numbered, OnExisting existing, std::uint64_t record,
                   Settle settle_staged) {
    std::vector<std::string_view> parts;
    numbered.apply(names, parts);
    std::error_code ec;
    std::size_t i = cursor.common_prefix(parts, ec);
    if (ec) io::fail(ec, "Cannot open folder " + path_of(root, parts, cursor.depth()));
    staged.moved(cursor, record);
    for (; i < parts.size(); ++i) {
        const std::string name(parts[i]);
        const bool fresh = staged.inside(cursor);
        bool there = false;
        if (fresh) {
            // Everything in a staged folder is this run's: the folder is
            // made at once (once the files queued beside it are written),
            // and entered only when it was made before.
            files.settle(folder_of(cursor, staged));
            ec = std::make_error_code(std::errc::no_such_file_or_directory);
        } else {
            there = cursor.down(name, ec);
            if (!there && ec == std::errc::no_such_file_or_directory) {
                // Looked for again only when something may have made it
                // meanwhile: a file of that name queued, or a staged folder
                // renamed in.
                bool again = files.settle(folder_of(cursor, staged));
                if (staged.awaited(cursor, name)) {
                    settle_staged();
                    again = true;
                }
                if (again) there = cursor.down(name, ec);
            }
        }
        if (there) {
            if (!fresh) leftovers.visit(cursor);
            continue;
        }
        if (ec == std::errc::no_such_file_or_directory) {
            const bool ok =
                !fresh && os::staged_folders() && os::renames_folders_whole(cursor.handle())
                    ? staged.make(cursor, name, path_of(root, parts, i + 1), *files.locks(), record,
                                  ec)
                    : cursor.make(name, ec);
            if (ok) {
                made.add(record, parts, i + 1);
                continue;
            }
            if (ec != std::errc::file_exists)
                io::fail(ec, "Cannot create folder " + path_of(root, parts, i + 1));
            if (cursor.down(name, ec)) continue;
        }
        std::error_code sec;
        os::Info what = os::stat_at(cursor.handle(), name, sec);
        // A folder that leads out of the destination is a link, whatever
        // the system calls it.
        if ((!sec && what.kind == os::Kind::symlink) ||
            ec == std::errc::too_many_symbolic_link_levels)
            refuse_entry(
                entry, quoted_path(path_of(root, parts, i + 1)) + " in the destination is a link");
        if (!sec && what.kind != os::Kind::none && what.kind != os::Kind::directory) {
            if (existing == OnExisting::skip) return false;
            if (existing == OnExisting::stop)
                throw ConflictError(path_of(root, parts, i + 1) + " already exists");
            if (existing == OnExisting::keep_both) {
                const std::string_view as = numbered.make(
                    cursor, parts, i, [&](const std::string& n) { return cursor.make(n, ec); });
                if (as.empty()) io::fail(ec, "Cannot create folder " + path_of(root, parts, i + 1));
                parts[i] = as;
                made.add(record, parts, i + 1);
                continue;
            }
        }
        io::fail(ec, "Cannot create folder " + path_of(root, parts, i + 1));
    }
    return true;
}

bool no_space(const std::error_code& ec) {
    if (ec == std::errc::no_space_on_device) return true;
#ifdef EDQUOT
    if (ec == std::error_code(EDQUOT, std::generic_category()) ||
        ec == std::error_code(EDQUOT, std::system_category()))
        return true;
#endif
    return false;
}

// What a file's failure asks of the extraction, told once.
struct Failure {
    enum Kind { other, same_file, no_space } kind = other;
    std::string collision;  // the message naming both records
};

Failure classify(const std::exception_ptr& e, const std::string& root) {
    try {
        std::rethrow_exception(e);
    } catch (const Collision& c) {
        return {Failure::same_file, escape_name(c.earlier_name) + " and " + escape_name(c.later) +
                                        " are the same file in " + root};
    } catch (const std::system_error& se) {
        return {no_space(se.code()) ? Failure::no_space : Failure::other, {}};
    } catch (...) {
        return {};
    }
}

// One extraction: the archive read, the destination's cursor, the reports.
struct Extraction {
    const std::string& source;
    const std::string& root;
    const ProgressCallback& progress;
    const ByteProgressCallback& bytes;
    const std::stop_token& stop;
    const ExtractOptions& options;
    os::Info archive{};
    std::uint64_t total_bytes = 0;
    std::unique_ptr<RecordReader> reader{};
    std::optional<Picker> picker{};
    std::uint32_t count = 0;     // records to unpack
    std::uint32_t reported = 0;  // records whose progress has been reported
    std::uint64_t done_bytes = 0;
    MadeFolders made{};
    Leftovers leftovers{};
    StagedFolders staged{};
    NumberedFolders numbered{};
    std::uint32_t current = 0;  // the record being unpacked

    // Unpacks the records from `first` on, each handed to `files`.
    void unpack(FolderCursor& cursor, std::uint32_t first, ExtractionWriter& files) {
        // Waits until the staged folders whose records have ended are in
        // place.
        auto settle_staged = [&] {
            files.drain(stop);
            staged.commit_ready(files.committed());
        };
        for (std::uint32_t i = first; i < count; ++i) {
            current = i;
            if (stop.stop_requested()) throw CancelledError();
            if (staged.any_awaited()) staged.commit_ready(files.committed());
            RecordHeader rec = picker->next(i);
            const bool report = i >= reported;
            if (report) reported = i + 1;
            if (progress && report) progress(i, count, rec.name);
            std::string_view why = unsafe_name_reason(rec.name);
            if (!why.empty()) refuse_entry(rec.name, why);
            std::vector<std::string_view> parts = name_components(rec.name);
            if (parts.empty())
                io::fail(std::make_error_code(std::errc::is_a_directory), "Cannot write " + root);
            std::string leaf(parts.back());
            parts.pop_back();
            if ((i & 1023) == 0) made.keep_before(files.committed());
            if (!enter_folders(cursor, parts, root, rec.name, files, made, leftovers, staged,
                               numbered, options.existing, i, settle_staged)) {
                // A file stands at a folder of its name, and the record is
                // passed over.
                reader->skip_data();
                if (options.tally != nullptr) note_blocked(*options.tally, rec.name);
                if (report) done_bytes += rec.size;
                if (bytes && report) bytes({rec.size, rec.size, done_bytes, total_bytes});
                continue;
            }
            // Beneath a folder numbered for a file in its way, the record is
            // named as written, in messages and in what is reported placed.
            if (!numbered.empty()) rec.name = numbered.as_written(parts, leaf, rec.name);
            if (rec.size <= ExtractionWriter::small_record) {
                std::string data;
                reader->read_data(data);
                files.add(folder_of(cursor, staged), std::move(leaf), std::move(rec.name),
                          std::move(data));
                if (report) done_bytes += rec.size;
                if (bytes && report) bytes({rec.size, rec.size, done_bytes, total_bytes});
                continue;
            }
            // A large record: the caller reads its blocks while the helper
            // writes them.
            files.open_large(folder_of(cursor, staged), std::move(leaf), std::move(rec.name),
                             rec.size);
            std::uint64_t file_done = 0;
            while (file_done < rec.size) {
                if (stop.stop_requested()) throw CancelledError();
                auto block = files.take_block();
                const auto n = static_cast<std::size_t>(
                    std::min<std::uint64_t>(rec.size - file_done, ExtractionWriter::block_size));
                reader->read_chunk(block.get(), n);
                file_done += n;
                files.add_block(std::move(block), n);
                if (bytes && report)
                    bytes({file_done, rec.size, done_bytes + file_done, total_bytes});
            }
            files.commit_large();
            if (report) done_bytes += rec.size;
        }
    }

    // Reads the archive afresh up to record `record`.
    void reopen_at(std::uint64_t record) {
        auto again = std::make_unique<RecordReader>(source);
        std::error_code ec;
        const os::Info info = os::fstat(again->handle(), ec);
        if (ec) io::fail(ec, "Cannot read " + source);
        if (!info.same_file(archive))
            io::fail(std::make_error_code(std::errc::no_such_file_or_directory),
                     "Cannot read " + source);
        for (std::uint64_t i = 0; i < record; ++i) {
            again->next();
            again->skip_data();
        }
        reader = std::move(again);
        picker->use(*reader);
    }
};

// Unpacks the archive that `open` opens, named `source` in messages, into
// `dest`. With `reopenable`, a record that finds the disk full is tried once
// more alone, with the archive opened afresh by its name.
template <class Open>
void extract_from(const std::string& source, Open open, bool reopenable, const std::string& dest,
                  const ProgressCallback& progress, const ByteProgressCallback& bytes,
                  const std::stop_token& stop, const ExtractOptions& options) {
    const std::string root = dest.empty() ? std::string(".") : dest;
    std::error_code ec;
    Extraction x{.source = source,
                 .root = root,
                 .progress = progress,
                 .bytes = bytes,
                 .stop = stop,
                 .options = options};
    // A new destination is staged as the folders in it are; it appears
    // (renamed in) whatever happens next, as one made at once would.
    auto locks = std::make_shared<RunLocks>();
    os::Handle root_handle = os::open_dir(root, ec);
    if (ec == std::errc::no_such_file_or_directory && os::staged_folders()) {
        root_handle = x.staged.make_root(root, *locks, ec);
        if (ec) io::fail(ec, "Cannot create folder " + root);
    }
    if (!root_handle.valid()) {
        os::create_directories(root, ec);
        if (ec) io::fail(ec, "Cannot create folder " + root);
        root_handle = os::open_dir(root, ec);
        if (ec) io::fail(ec, "Cannot open folder " + root);
    }
    FolderCursor cursor(std::move(root_handle), FolderCursor::Confine::yes);
    // However the extraction ends, with no file in flight then, the staged
    // folders are renamed in with the records up to the one it ended at.
    struct Finish {
        Extraction& x;
        FolderCursor& cursor;
        bool done = false;
        ~Finish() {
            if (!done) x.staged.finish(x.current, cursor, false);
        }
    } finish{x, cursor};
    {
        x.reader = open();
        x.picker.emplace(*x.reader, options.selection);
        x.count = x.picker->count();
        x.archive = x.reader->describe(ec);
        if (ec) io::fail(ec, "Cannot read " + source);
        x.leftovers.visit(cursor);
        if (options.tally != nullptr) options.tally->records = x.count;
        // The data of all records is at most what the archive holds beyond
        // its header; a pipe's size is not known.
        x.total_bytes =
            x.picker->total_bytes(x.archive.kind == os::Kind::regular ? x.archive.size : 0);

        std::uint32_t first = 0;
        std::size_t lanes = ExtractionWriter::default_lanes();
        std::shared_ptr<PlacedFiles> placed;
        // A pass unpacks the records from `first` on. A full disk met with
        // records written side by side ends it at the failed record, which
        // a second pass tries once more alone, the rest following one at a
        // time: later records may have taken the space it needed, and a
        // full disk then ends where writing one record at a time ends.
        for (;;) {
            ExtractionWriter files(root, x.archive, x.total_bytes, lanes, first, options,
                                   options.tally, placed, locks);
            placed = files.placed();
            std::exception_ptr failure;
            try {
                try {
                    x.unpack(cursor, first, files);
                } catch (...) {
                    // The files before the failed record are written first,
                    // and a failure of one of them is the earlier failure.
                    files.abandon(std::current_exception());
                }
                files.drain(stop);
            } catch (...) {
                failure = std::current_exception();
            }
            if (!failure) break;
            // Nothing is in flight now: the records after the failed one are
            // undone. The staged folders go in place with the records before
            // it, then the folders of the records undone are removed.
            const std::uint64_t at = files.failed_file();
            finish.done = true;
            x.staged.finish(at == ExtractionWriter::none ? x.current : at, cursor, false);
            if (at == ExtractionWriter::none) std::rethrow_exception(failure);
            x.made.undo_after(at, cursor);
            const Failure failed = classify(failure, root);
            if (failed.kind == Failure::same_file) throw ConflictError(failed.collision);
            if (failed.kind != Failure::no_space || !reopenable || lanes == 0 ||
                x.archive.kind != os::Kind::regular)
                std::rethrow_exception(failure);
            finish.done = false;
            first = static_cast<std::uint32_t>(at);
            x.reopen_at(x.picker->record(first));
            lanes = 0;
        }
    }
    finish.done = true;
    x.staged.finish(StagedFolders::no, cursor, true);

    if (progress) progress(x.count, x.count, "Complete");
}

// What a record's name reaches beneath `cursor`'s root (moving the cursor
// to its folder): the file there, of kind none when missing; or, where a
// folder on the way is no folder, the components up to it in `blocked`.
struct Reached {
    os::Info there;
    std::size_t blocked = 0;  // components up to what is in the way, or 0
};

Reached existing_file(FolderCursor& cursor, const std::string& root, const std::string& name,
                      std::vector<std::string_view> parts) {
    std::error_code ec;
    const std::string leaf(parts.back());
    parts.pop_back();
    std::size_t at = cursor.common_prefix(parts, ec);
    if (ec) io::fail(ec, "Cannot open folder " + path_of(root, parts, cursor.depth()));
    for (; at < parts.size(); ++at) {
        if (cursor.down(std::string(parts[at]), ec)) continue;
        std::error_code sec;
        const os::Info what = os::stat_at(cursor.handle(), std::string(parts[at]), sec);
        if ((!sec && what.kind == os::Kind::symlink) ||
            ec == std::errc::too_many_symbolic_link_levels)
            refuse_entry(
                name, quoted_path(path_of(root, parts, at + 1)) + " in the destination is a link");
        if (!sec && what.kind != os::Kind::none && what.kind != os::Kind::directory)
            return {what, at + 1};
        return {};
    }
    const os::Info there = os::stat_at(cursor.handle(), leaf, ec);
    return {ec ? os::Info{} : there, 0};
}

// The records seen so far by what would make two of them one file.
class SameFileFinder {
public:
    SameFileFinder(PathRule rule, const std::function<void(const SameFile&)>& same,
                   PreviewSummary& summary)
        : fold_(rule == PathRule::windows), same_(same), summary_(summary) {}

    // The destination's file system compares names without letter case.
    void destination_folds() { fold_ = true; }

    // Record `record`, of name `entry` split into `parts` under the rule;
    // `there` the file it reaches in the destination, if any. False when it
    // would be one file with an earlier record (which is reported).
    bool add(std::uint64_t record, const std::string& entry,
             const std::vector<std::string_view>& parts, const os::Info& there) {
        std::string key;
        for (std::string_view c : parts) {
            if (!key.empty()) key += '/';
            key += c;
        }
        if (fold_) key = windows_upcase(key);
        const auto [at, fresh] = names_.try_emplace(std::move(key), record, entry);
        if (!fresh) return report(at->second, record, entry);
        // Where the file system folds names in a way of its own (Unicode
        // normalisation, full case folding), two names that reach one
        // existing file are one name there. (Elsewhere they are two links,
        // which extraction puts apart.)
        if (fold_ && there.kind != os::Kind::none) {
            const auto [file, new_file] = files_.try_emplace(
                std::to_string(there.dev) + ":" + std::to_string(there.ino), record, entry);
            if (!new_file) return report(file->second, record, entry);
        }
        return true;
    }

private:
    using Seen = std::pair<std::uint64_t, std::string>;

    bool report(const Seen& earlier, std::uint64_t record, const std::string& entry) {
        ++summary_.same_file;
        if (same_) same_({earlier.first, earlier.second, record, entry});
        return false;
    }

    bool fold_;
    const std::function<void(const SameFile&)>& same_;
    PreviewSummary& summary_;
    std::unordered_map<std::string, Seen> names_;  // by the name as the destination compares it
    std::unordered_map<std::string, Seen> files_;  // by the existing file they reach
};

}  // namespace

PreviewSummary extract_preview(const std::string& source, const std::string& dest,
                               const PreviewOptions& options) {
    const auto& each = options.each;
    const auto& progress = options.progress;
    const std::stop_token& stop = options.stop;
    const PathRule rule = options.rule;
    PreviewSummary summary;
    RecordReader reader(source);
    Picker picker(reader, options.selection);
    summary.records = picker.count();
    SameFileFinder finder(rule, options.same, summary);
    const std::string root = dest.empty() ? std::string(".") : dest;
    std::error_code ec;
    os::Handle root_handle = os::open_dir(root, ec);
    // A destination not there yet holds no file, but two records may still
    // be one file once it is made.
    const bool exists = ec != std::errc::no_such_file_or_directory;
    if (exists && ec) io::fail(ec, "Cannot open folder " + root);
    if (exists && os::folds_names(root_handle)) finder.destination_folds();
    std::optional<FolderCursor> cursor;
    if (exists) cursor.emplace(std::move(root_handle), FolderCursor::Confine::yes);
    for (std::uint32_t i = 0; i < summary.records; ++i) {
        if (stop.stop_requested()) throw CancelledError();
        RecordHeader rec = picker.next(i);
        if (progress) progress(i, static_cast<std::uint64_t>(summary.records), rec.name);
        std::string_view why = unsafe_name_reason(rec.name, rule);
        if (!why.empty()) refuse_entry(rec.name, why);
        std::vector<std::string_view> parts = name_components(rec.name, rule);
        if (parts.empty()) continue;
        const Reached reached = cursor ? existing_file(*cursor, root, rec.name, parts) : Reached{};
        const os::Info& there = reached.blocked > 0 ? os::Info{} : reached.there;
        if (!finder.add(picker.record(i), rec.name, parts, there)) continue;
        if (reached.blocked > 0 || there.kind == os::Kind::directory) {
            // Something in the way, which is no file to replace.
            ++summary.blocked;
            if (!each) continue;
            std::string blocker;
            const std::size_t upto = reached.blocked > 0 ? reached.blocked : parts.size();
            for (std::size_t k = 0; k < upto; ++k) {
                if (k > 0) blocker += '/';
                blocker += parts[k];
            }
            each({picker.record(i), rec.name, false,
                  reached.blocked > 0 ? InTheWay::file : InTheWay::folder, std::move(blocker)});
            continue;
        }
        if (there.kind == os::Kind::none) continue;
        bool identical = false;
        if (there.kind == os::Kind::regular && there.size == rec.size) {
            const std::string path = os::join_entry(root, rec.name);
            os::Handle file = os::open_read_at(cursor->handle(), std::string(parts.back()), ec);
            const os::Info opened = ec ? os::Info{} : os::fstat(file, ec);
            if (!ec && opened.same_file(there)) identical = reader.data_equals(file, path);
        }
        ++summary.existing;
        if (!identical) ++summary.differ;
        if (each) each({picker.record(i), rec.name, identical, InTheWay::nothing, {}});
    }
    if (progress) progress(summary.records, summary.records, "Complete");
    return summary;
}

void extract_varn(const std::string& source, const std::string& dest,
                  const ExtractOptions& options) {
    extract_from(
        source, [&] { return std::make_unique<RecordReader>(source); }, true, dest,
        options.progress, options.bytes, options.stop, options);
}

void extract_varn(StandardInput in, const std::string& dest, const ExtractOptions& options) {
    extract_from(
        "-", [&] { return std::make_unique<RecordReader>(in); }, false, dest, options.progress,
        options.bytes, options.stop, options);
}

namespace {

ExtractOptions with_reports(ExtractOptions options, const ProgressCallback& progress,
                            const ByteProgressCallback& bytes, std::stop_token stop) {
    options.progress = progress;
    options.bytes = bytes;
    options.stop = std::move(stop);
    return options;
}

}  // namespace

void extract_varn(const std::string& source, const std::string& dest,
                  const ProgressCallback& progress, const ByteProgressCallback& bytes,
                  std::stop_token stop, const ExtractOptions& options) {
    extract_varn(source, dest, with_reports(options, progress, bytes, std::move(stop)));
}

void extract_varn(StandardInput in, const std::string& dest, const ProgressCallback& progress,
                  const ByteProgressCallback& bytes, std::stop_token stop,
                  const ExtractOptions& options) {
    extract_varn(std::move(in), dest, with_reports(options, progress, bytes, std::move(stop)));
}

PreviewSummary extract_preview(const std::string& source, const std::string& dest,
                               const std::function<void(const ExistingFile&)>& each,
                               const ProgressCallback& progress, std::stop_token stop,
                               const Selection* selection,
                               const std::function<void(const SameFile&)>& same, PathRule rule) {
    return extract_preview(source, dest,
                           PreviewOptions{each, same, progress, std::move(stop), selection, rule});
}

}  // namespace varn
