// Packing a file or folder into an archive.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "format/archive_writer.hpp"
#include "format/message.hpp"
#include "format/name_check.hpp"
#include "format/name_pattern.hpp"
#include "operations/create.hpp"
#include "operations/walk.hpp"
#include "pipeline/pipeline.hpp"
#include "safe_files/entry_list.hpp"
#include "safe_files/pending_archive.hpp"
#include "system/folder_cursor.hpp"
#include "system/io.hpp"
#include "system/os.hpp"
#include "system/tuning.hpp"
#include "varn/names.hpp"
#include "varn/varn.hpp"

namespace varn {
namespace {

// One of several sources: a file, named by its own name, or a folder, whose
// files are named beneath its name.
struct SourceRoot {
    std::string name;  // its name in the archive
    std::string path;  // as the person gave it
    bool file = false;
    os::Handle folder;  // the folder itself, or the file's folder

    // How much of an entry's name stands for this source's folder.
    [[nodiscard]] std::size_t strip() const { return file ? 0 : name.size() + 1; }
};

// The first component of the entry name `name`.
std::string_view top_of(std::string_view name) {
    return name.substr(0, std::min(name.find('/'), name.size()));
}

// What is to be packed: the files' folder (the source folder, or the folder
// that holds a single source file) and the entries beneath it; with several
// sources, each source's own folder instead (`roots`).
struct Source {
    os::Handle folder;
    std::string folder_path;
    bool single_file = false;
    std::vector<SourceRoot> roots;  // several sources, sorted by name
    EntryList entries;
    KeptFolders kept;  // deep folders the walk left open
    std::vector<LeftOut> left_out;
    std::vector<std::string> changed;  // files whose size was not the walk's when read

    explicit Source(std::size_t budget)
        : entries(2, budget),
          kept(std::min(tuning::deep_folders_kept, pipeline::spare_descriptors() / 8)) {}

    // The source that gave the entry `name`, of several.
    [[nodiscard]] const SourceRoot& root_of(std::string_view name) const {
        const std::string_view top = top_of(name);
        const auto it =
            std::lower_bound(roots.begin(), roots.end(), top,
                             [](const SourceRoot& r, std::string_view t) { return r.name < t; });
        if (it == roots.end() || it->name != top) throw std::logic_error("entry of no source");
        return *it;
    }

    // The path of the file of the entry `name`, for messages, `source` as
    // the person gave it.
    [[nodiscard]] std::string path_of(std::string_view name, const std::string& source) const {
        if (!roots.empty()) {
            const SourceRoot& r = root_of(name);
            return r.file ? r.path : os::join_entry(r.path, name.substr(r.strip()));
        }
        return single_file ? source : os::join_entry(folder_path, name);
    }
};

// Opens a source folder twice, for the walk and for the packing, both the
// folder found at `path` (`found`), not one swapped in at that path since.
// False when it cannot be opened: nothing to pack there.
bool open_twice(const std::string& path, const os::Info& found, os::Handle& walked,
                os::Handle& packed) {
    std::error_code ec;
    walked = os::open_dir(path, ec);
    if (!ec) packed = os::open_dir(path, ec);
    if (ec) return false;
    const os::Info a = os::fstat(walked, ec);
    const os::Info b = ec ? os::Info{} : os::fstat(packed, ec);
    if (ec) io::fail(ec, "Cannot open " + path);
    if (!a.same_file(b) || !a.same_file(found))
        io::fail(std::make_error_code(std::errc::no_such_file_or_directory),
                 "Cannot open " + path + " (it changed while being opened)");
    return true;
}

// What `source` is, following links: a file or a folder, or NotFoundError.
os::Info source_info(const std::string& source, const std::string& root) {
    std::error_code ec;
    const os::Info src = os::stat(root, true, ec);
    // Only a source that is not there is "not found"; any other failure
    // says what it is.
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
        io::fail(ec, "Cannot read " + root);
    if (ec || (src.kind != os::Kind::regular && src.kind != os::Kind::directory))
        throw NotFoundError("Source not found: " + source);
    return src;
}

// Refuses more files than an archive can count, then readies the list for
// reading.
void finish_entries(Source& s) {
    if (s.entries.count() == 0) throw InvalidValueError("No files found to compress.");
    if (s.entries.count() > std::numeric_limits<std::uint32_t>::max())
        throw std::range_error("Too many files for one archive: " +
                               std::to_string(s.entries.count()) + " (at most 4294967295)");
    s.entries.finish();
    std::sort(s.left_out.begin(), s.left_out.end(),
              [](const LeftOut& a, const LeftOut& b) { return a.name < b.name; });
}

// Walks the source, refusing a name that cannot be packed before anything
// is written.
std::unique_ptr<Source> collect(const std::string& source, const os::Info& existing,
                                std::size_t budget, std::stop_token stop, const ScanCallback& scan,
                                const CreateOptions& options) {
    const std::string root = source.empty() ? std::string(".") : source;
    std::error_code ec;
    const os::Info src = source_info(source, root);
    const NamePatterns exclude(options.exclude);

    auto s = std::make_unique<Source>(budget);
    const WalkScope scope{{}, &exclude, options.left_out ? &s->left_out : nullptr};
    if (src.kind == os::Kind::regular) {
        if (src.same_file(existing))
            throw InvalidValueError("The archive would replace its own source: " + source);
        s->single_file = true;
        s->folder_path = os::parent_path(root);
        s->folder = os::open_dir(s->folder_path, ec);
        if (ec) io::fail(ec, "Cannot open " + root);
        const std::string name = os::file_name(root);
        check_entry_name(name, [&] { return source; });
        if (!exclude.excludes(name, false)) s->entries.part(0).add(name, src.size);
        if (scan) scan({s->entries.count(), s->entries.bytes()});
    } else {
        s->folder_path = root;
        // The walk and the packing each hold a handle on the folder.
        os::Handle folder;
        if (open_twice(root, src, folder, s->folder))
            walk(std::move(folder), root, existing, s->entries, stop, scan, &s->kept, scope);
        // A source folder that cannot be opened has nothing to pack.
        else if (scan)
            scan({0, 0});
    }
    finish_entries(*s);
    return s;
}

// The name that several sources give, as this system's files compare it.
std::string same_name_key(const std::string& name) {
    return native_path_rule == PathRule::windows ? windows_upcase(name) : name;
}

// Walks several sources, each named beneath its own name, refusing two that
// would give one name, and a name that cannot be packed, before anything is
// written.
std::unique_ptr<Source> collect_all(const std::vector<std::string>& sources,
                                    const os::Info& existing, std::size_t budget,
                                    std::stop_token stop, const ScanCallback& scan,
                                    const CreateOptions& options) {
    auto s = std::make_unique<Source>(budget);
    const NamePatterns exclude(options.exclude);
    struct Found {
        std::string root;
        os::Info info;
    };
    std::vector<Found> found;
    std::map<std::string, const std::string*> by_name;  // same_name_key: the source
    for (const std::string& source : sources) {
        const std::string root = source.empty() ? std::string(".") : source;
        const os::Info info = source_info(source, root);
        const std::string name = os::file_name(root);
        if (name.empty() || name == "." || name == "..")
            throw InvalidValueError("Cannot pack " + source +
                                    " beside other sources: it has no name of its own; give "
                                    "it by its name from the folder above it");
        check_entry_name(name, [&] { return source; });
        const auto [it, added] = by_name.emplace(same_name_key(name), &source);
        if (!added)
            throw InvalidValueError("Two sources would give one name, " + name + ": " +
                                    *it->second + " and " + source);
        if (info.kind == os::Kind::regular && info.same_file(existing))
            throw InvalidValueError("The archive would replace its own source: " + source);
        found.push_back({root, info});
    }
    // Whatever any walk finds is counted together.
    std::uint64_t files_before = 0, bytes_before = 0;
    ScanCallback each_scan;
    if (scan)
        each_scan = [&](const ScanReport& r) {
            scan({files_before + r.files, bytes_before + r.bytes});
        };
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (stop.stop_requested()) throw CancelledError();
        const std::string& source = sources[i];
        const Found& f = found[i];
        SourceRoot r;
        r.name = os::file_name(f.root);
        r.path = source;
        r.file = f.info.kind == os::Kind::regular;
        const bool left_out = exclude.excludes(r.name, !r.file);
        files_before = s->entries.count();
        bytes_before = s->entries.bytes();
        if (r.file) {
            std::error_code ec;
            r.folder = os::open_dir(os::parent_path(f.root), ec);
            if (ec) io::fail(ec, "Cannot open " + source);
            if (!left_out) s->entries.part(0).add(r.name, f.info.size);
        } else if (!left_out) {
            const WalkScope scope{r.name + "/", &exclude,
                                  options.left_out ? &s->left_out : nullptr};
            os::Handle walked;
            if (open_twice(f.root, f.info, walked, r.folder))
                walk(std::move(walked), f.root, existing, s->entries, stop, each_scan, &s->kept,
                     scope);
        }
        if (r.folder.valid()) s->roots.push_back(std::move(r));
    }
    if (scan) scan({s->entries.count(), s->entries.bytes()});
    std::sort(s->roots.begin(), s->roots.end(),
              [](const SourceRoot& a, const SourceRoot& b) { return a.name < b.name; });
    finish_entries(*s);
    return s;
}

// The sources walked: one as it always was, several each beneath its name.
std::unique_ptr<Source> collect_sources(const std::vector<std::string>& sources,
                                        const os::Info& existing, std::size_t budget,
                                        std::stop_token stop, const ScanCallback& scan,
                                        const CreateOptions& options) {
    if (sources.empty()) throw InvalidValueError("No files found to compress.");
    if (sources.size() == 1) return collect(sources[0], existing, budget, stop, scan, options);
    return collect_all(sources, existing, budget, stop, scan, options);
}

// Opens the entries' files, each relative to its folder, without blocking
// on a file swapped for a pipe since the walk; refuses anything but a
// regular file. The cursor moves only when the folder changes, and a deep
// folder the walk kept open is not opened again on the way down. With
// several sources each has a cursor of its own, picked by the name's first
// component.
class EntryOpener {
public:
    EntryOpener(os::Handle folder, const KeptFolders& kept,
                std::vector<SourceRoot>* roots = nullptr)
        : kept_(kept) {
        if (roots == nullptr || roots->empty()) {
            places_.emplace_back(std::move(folder), 0);
            return;
        }
        for (SourceRoot& r : *roots) {
            places_.emplace_back(std::move(r.folder), r.strip());
            names_.push_back(r.name);
        }
    }

    // `path` names the file in messages (called only for one).
    template <class Path>
    os::Handle open(const std::string& name, const Path& path, os::Info& info) {
        Place& at = place_of(name);
        const std::string_view local = std::string_view(name).substr(at.strip);
        const std::size_t slash = local.rfind('/');
        const std::string_view leaf_view =
            slash == std::string::npos ? local : local.substr(slash + 1);
        const std::string_view folder = local.substr(0, slash == std::string::npos ? 0 : slash);
        std::error_code ec;
        if (!at.at || folder != at.folder) {
            at.at = false;
            // The walk keeps deep folders under their names in the archive.
            at.deep = folder.empty()
                          ? KeptFolders::Folder{}
                          : kept_.find(std::string_view(name).substr(0, at.strip + folder.size()));
            if (!at.deep.handle && !at.cursor.move_to(name_components(folder, PathRule::posix), ec))
                io::fail(ec, "Cannot open " + path());
            // Only its kind and size are asked of a file, so the device is
            // taken from the folder's (past wine's path limit, no volume can
            // be asked).
            at.dev = at.deep.handle ? at.deep.dev : at.cursor.device(ec);
            if (ec) io::fail(ec, "Cannot read " + path());
            at.folder.assign(folder);
            at.at = true;
        }
        leaf_.assign(leaf_view);
        os::Handle in =
            os::open_read_at(at.deep.handle ? *at.deep.handle : at.cursor.handle(), leaf_, ec);
        if (ec) io::fail(ec, "Cannot open " + path());
        info = os::fstat_beneath(in, at.dev, ec);
        if (ec) io::fail(ec, "Cannot read " + path());
        if (info.kind == os::Kind::directory)
            io::fail(std::make_error_code(std::errc::is_a_directory), "Cannot read " + path());
        if (info.kind != os::Kind::regular)
            throw InvalidValueError("Cannot read " + path() + ": not a regular file");
        return in;
    }

private:
    // Where a source's files are opened from.
    struct Place {
        Place(os::Handle handle, std::size_t strip_)
            : cursor(std::move(handle), FolderCursor::Confine::no, FolderCursor::Junctions::walk),
              strip(strip_) {}
        FolderCursor cursor;
        std::size_t strip;   // the bytes of a name that stand for its source's folder
        bool at = false;     // the cursor (or deep) stands in folder
        std::string folder;  // the folder of the last file opened, beneath the source
        KeptFolders::Folder deep;
        std::uint64_t dev = 0;
    };

    Place& place_of(std::string_view name) {
        if (places_.size() == 1) return places_.front();
        const auto it = std::lower_bound(names_.begin(), names_.end(), top_of(name));
        if (it == names_.end() || *it != top_of(name)) throw std::logic_error("entry of no source");
        return places_[static_cast<std::size_t>(it - names_.begin())];
    }

    const KeptFolders& kept_;
    std::deque<Place> places_;
    std::vector<std::string> names_;  // each place's source name, in order, with several
    std::string leaf_;
};

// Reads a file that reports no size to its end: refused past
// MAX_UNSIZED_FILE bytes. Reads go in blocks of powers of two, which the
// files of /proc that hold records of fixed size require.
template <class Path>
std::string read_unsized(const os::Handle& in, const Path& path_of) {
    const std::string path = path_of();
    std::string data;
    std::size_t want = 4096;
    for (;;) {
        const std::size_t used = data.size();
        data.resize(used + want);
        const std::size_t got = io::read_full(in, data.data() + used, want, path);
        data.resize(used + got);
        if (got < want) return data;
        if (data.size() == MAX_UNSIZED_FILE) break;
        want = std::min(data.size(), static_cast<std::size_t>(MAX_UNSIZED_FILE) - data.size());
    }
    char more[4096];
    if (io::read_full(in, more, sizeof more, path) == 0) return data;
    throw std::range_error("Cannot pack " + quoted_path(path) +
                           ": it reports no size and holds more than " +
                           std::to_string(MAX_UNSIZED_FILE >> 20) + " MiB");
}

// A run of small files (by the walk's sizes) read whole into one piece of
// records, their heads and bytes one after another, by one thread: each
// file opened, read and closed by the same thread, which costs the system
// less than a file opened on one thread and read on another.
struct Run {
    std::string names;                 // the names, one after another
    std::vector<std::size_t> ends;     // where each name ends in `names`
    std::vector<std::uint64_t> sizes;  // the bytes stored of each file read
    std::vector<std::uint64_t> found;  // each file's size by the walk
    std::size_t expected = 0;          // the bytes of their records, by the walk
    std::string piece;                 // the records of the files read
    std::size_t read = 0;              // the files read into `piece`, from the first
    bool uncached = false;             // file `read` was not in the system's cache
    std::exception_ptr error;          // why file `read` could not be read

    [[nodiscard]] std::size_t size() const { return ends.size(); }
    [[nodiscard]] std::string_view name(std::size_t k) const {
        const std::size_t from = k == 0 ? 0 : ends[k - 1];
        return std::string_view(names).substr(from, ends[k] - from);
    }
    void clear() {
        names.clear();
        ends.clear();
        sizes.clear();
        found.clear();
        expected = 0;
        piece.clear();
        read = 0;
        uncached = false;
        error = nullptr;
    }
};

// Reads the files of `run` into its piece, stopping before a file that is no
// longer small (or reports no size) or not in the system's cache, which the
// caller packs on its own with those after it, or at the first failure,
// kept in the run.
template <class PathOf>
void read_run(EntryOpener& opener, Run& run, const PathOf& path_of, const std::stop_token& stop) {
    std::string name;
    run.piece.reserve(run.expected);
    try {
        for (; run.read < run.size(); ++run.read) {
            if (stop.stop_requested()) throw CancelledError();
            if (run.piece.size() >= tuning::run_piece_limit) return;
            name.assign(run.name(run.read));
            os::Info info;
            const os::Handle in = opener.open(
                name, [&] { return path_of(name); }, info);
            if (info.size == 0 || info.size > tuning::small_file) return;
            const auto n = static_cast<std::size_t>(info.size);
            const std::size_t at = run.piece.size();
            const auto head = static_cast<std::size_t>(wire::record_head_size(name.size()));
            run.piece.resize(at + head + n);
            char* data = run.piece.data() + at + head;
            std::error_code ec;
            const std::ptrdiff_t r = os::read_cached(in, data, n, ec);
            if (r < 0 && ec != std::errc::operation_would_block)
                io::fail(ec, "Cannot read " + path_of(name));
            if (r < 0) {
                // Not in the system's cache: this file and the rest of the run
                // are packed on their own, read ahead while the writer's
                // helper waits for them.
                run.piece.resize(at);
                run.uncached = true;
                return;
            }
            auto got = static_cast<std::size_t>(r);
            // Partly in the cache, or a file that shrank.
            if (got < n) got += io::read_full(in, data + got, n - got, path_of(name));
            run.piece.resize(at + head + got);
            wire::put_record_head(reinterpret_cast<unsigned char*>(run.piece.data() + at), name,
                                  got);
            run.sizes.push_back(got);
        }
    } catch (...) {
        run.error = std::current_exception();
    }
}

// A second thread that reads runs while the caller reads the run after
// each, so that both share the work on small files: the run handed to it is
// read with an opener of its own.
class RunReader {
public:
    template <class PathOf>
    RunReader(os::Handle folder, const KeptFolders& kept, PathOf path_of,
              const std::stop_token& stop)
        : opener_(std::move(folder), kept),
          second_([this, path_of, stop](Run& run) { read_run(opener_, run, path_of, stop); }) {}

    [[nodiscard]] bool started() const { return second_.started(); }

    // Hands `run` over to be read, leaving it empty; the caller takes it back
    // with take() before giving another.
    void give(Run& run) { second_.give(run); }
    // Waits for the run given, read, and swaps it into `run`.
    void take(Run& run) { second_.take(run); }

private:
    EntryOpener opener_;
    pipeline::Alongside<Run> second_;  // after the opener it reads with
};

// Writes the archive of `src` to `out`, named `dest` in messages; returns
// the archive's size.
std::uint64_t pack(Source& src, const std::string& source, const os::Handle& out,
                   const std::string& dest, ArchiveWriter::Output kind,
                   const ProgressCallback& progress, const ByteProgressCallback& bytes,
                   const std::stop_token& stop) {
    const auto total = static_cast<std::uint32_t>(src.entries.count());
    const std::uint64_t total_bytes = src.entries.bytes();
    const std::string shown = source.empty() ? std::string(".") : source;
    // A file's path is made only for a message about it.
    const auto path_of = [&src, &shown](std::string_view name) { return src.path_of(name, shown); };
    ArchiveWriter writer(out, dest, kind, path_of);
    writer.begin(total);
    // Where the system can tell a read that would wait, a second thread
    // reads every other run of small files.
    std::unique_ptr<RunReader> second;
    if (!src.single_file && src.roots.empty() && os::reads_tell_waiting() &&
        total > tuning::run_files) {
        os::Handle folder = second_handle(src.folder, src.folder_path);
        if (folder.valid()) {
            second = std::make_unique<RunReader>(std::move(folder), src.kept, path_of, stop);
            if (!second->started()) second.reset();
        }
    }
    EntryOpener opener(std::move(src.folder), src.kept, &src.roots);
    Entry e;
    std::string name;         // the name of the file packed on its own
    std::uint64_t found = 0;  // its size by the walk
    const auto path = [&] { return path_of(name); };
    std::uint64_t done_bytes = 0;
    std::uint32_t i = 0;
    bool have = total > 0 && src.entries.next(e);

    // Packs the file `name` on its own.
    const auto pack_one = [&] {
        os::Info info;
        os::Handle in = opener.open(name, path, info);
        // The writer's helper reads small files a few dozen behind
        // their opening: when they are not in the cache, their reads
        // start now, side by side.
        if (info.size > 0 && info.size <= tuning::small_file && writer.wants_read_ahead())
            os::read_ahead(in, info.size);
        if (info.size == 0) {
            // Files of /proc and the like report no size but have bytes:
            // read to the end, and store what was read.
            const std::string data = read_unsized(in, path);
            in.reset();
            if (found != 0 && data.size() != found) src.changed.push_back(name);
            writer.add_record_data(name, data);
            done_bytes += data.size();
            if (bytes && !data.empty()) bytes({data.size(), data.size(), done_bytes, total_bytes});
            return;
        }
        if (info.size != found) src.changed.push_back(name);
        std::uint64_t reported = 0;
        ArchiveWriter::ChunkObserver on_chunk;
        if (bytes) {
            on_chunk = [&, size = info.size](std::uint64_t file_done) {
                reported = file_done;
                bytes({file_done, size, done_bytes + file_done, total_bytes});
            };
        }
        writer.add_record(name, std::move(in), info.size, on_chunk, stop);
        if (on_chunk && reported != info.size) on_chunk(info.size);
        done_bytes += info.size;
    };

    // Takes the next entries into `run` while they are small by the walk,
    // reporting each.
    const auto take_run = [&](Run& run) {
        run.clear();
        std::uint64_t run_size = 0;
        while (have && e.size > 0 && e.size <= tuning::small_file &&
               run.size() < tuning::run_files && run_size < tuning::run_bytes) {
            if (progress) progress(i, total, e.name);
            run.names += e.name;
            run.ends.push_back(run.names.size());
            run.found.push_back(e.size);
            run.expected += static_cast<std::size_t>(wire::record_size(e.name, e.size));
            run_size += e.size;
            ++i;
            have = i < total && src.entries.next(e);
        }
    };

    // Writes what was read of `run`, packs on its own what was not, and
    // throws its failure.
    const auto put_run = [&](Run& run) {
        if (run.uncached) writer.note_uncached();
        writer.add_records(std::move(run.piece));
        run.piece = writer.spare();
        for (std::size_t k = 0; k < run.read; ++k) {
            if (run.sizes[k] != run.found[k]) src.changed.emplace_back(run.name(k));
            done_bytes += run.sizes[k];
            if (bytes) bytes({run.sizes[k], run.sizes[k], done_bytes, total_bytes});
        }
        if (run.error) std::rethrow_exception(run.error);
        for (std::size_t k = run.read; k < run.size(); ++k) {
            if (stop.stop_requested()) throw CancelledError();
            name.assign(run.name(k));
            found = run.found[k];
            pack_one();
        }
    };

    Run first, then;
    while (have) {
        if (stop.stop_requested()) throw CancelledError();
        if (second && !writer.wants_read_ahead() && e.size > 0 && e.size <= tuning::small_file) {
            // The second thread reads one run while this one reads the next.
            take_run(first);
            second->give(first);
            take_run(then);
            read_run(opener, then, path_of, stop);
            second->take(first);
            put_run(first);
            put_run(then);
            continue;
        }
        if (progress) progress(i, total, e.name);
        name.assign(e.name);
        found = e.size;
        pack_one();
        ++i;
        have = i < total && src.entries.next(e);
    }
    if (i != total) throw std::logic_error("entry list ended early");
    const std::uint64_t size = writer.finish();
    for (std::string& n : writer.shortened()) src.changed.push_back(std::move(n));
    return size;
}

// Tells what the walk passed over, before the packing.
void tell_left_out(Source& src, const CreateOptions& options) {
    if (!options.left_out) return;
    for (const LeftOut& l : src.left_out) options.left_out(l);
}

// Tells the files that changed while read, once the archive is written.
void tell_changed(Source& src, const CreateOptions& options) {
    if (!options.left_out) return;
    std::sort(src.changed.begin(), src.changed.end());
    src.changed.erase(std::unique(src.changed.begin(), src.changed.end()), src.changed.end());
    for (const std::string& n : src.changed) options.left_out({LeftOutKind::changed_while_read, n});
}

}  // namespace

void create_varn_within(const std::vector<std::string>& sources, const std::string& dest,
                        const ProgressCallback& progress, const ByteProgressCallback& bytes,
                        std::stop_token stop, const ScanCallback& scan, std::size_t budget,
                        const CreateOptions& options) {
    std::error_code ec;
    os::Info existing = os::stat(dest, true, ec);
    if (ec) existing = {};

    const std::unique_ptr<Source> src =
        collect_sources(sources, existing, budget, stop, scan, options);
    const auto total = static_cast<std::uint32_t>(src->entries.count());
    const std::string source = sources.size() == 1 ? sources[0] : std::string();

    if (existing.kind == os::Kind::directory)
        io::fail(std::make_error_code(std::errc::is_a_directory), "Cannot write " + dest);
    const std::string dest_dir = os::parent_path(dest);
    // The folders made for the archive go again if it is not made.
    std::vector<std::string> made;
    os::create_directories(dest_dir, ec, &made);
    if (ec) {
        os::remove_made_directories(made);
        io::fail(ec, "Cannot create folder " + dest_dir);
    }

    try {
        tell_left_out(*src, options);
        PendingArchive archive(dest, existing);
        const std::uint64_t expected = src->entries.archive_size();
        // Sets aside space for the first part only, so that a huge sparse
        // file does not claim the disk long before it is read.
        os::preallocate(archive.handle(), std::min(expected, tuning::preallocate_limit));
        const std::uint64_t size = pack(*src, source, archive.handle(), dest,
                                        ArchiveWriter::Output::file, progress, bytes, stop);
        // The last moment to cancel: the old archive is still in place.
        if (stop.stop_requested()) throw CancelledError();
        if (size != expected) {
            // Files changed size since the walk: the space set aside differs.
            os::truncate(archive.handle(), size, ec);
            if (ec) io::fail(ec, "Cannot write " + dest);
        }
        archive.commit();
    } catch (...) {
        os::remove_made_directories(made);
        throw;
    }

    tell_changed(*src, options);
    if (progress) progress(total, total, "Complete");
}

void create_varn_within(const std::string& source, const std::string& dest,
                        const ProgressCallback& progress, const ByteProgressCallback& bytes,
                        std::stop_token stop, const ScanCallback& scan, std::size_t budget) {
    create_varn_within(std::vector<std::string>{source}, dest, progress, bytes, std::move(stop),
                       scan, budget, {});
}

void create_varn_to(const std::vector<std::string>& sources, const os::Handle& out,
                    const std::string& name, const ProgressCallback& progress,
                    const ByteProgressCallback& bytes, std::stop_token stop,
                    const ScanCallback& scan, std::size_t budget, const CreateOptions& options) {
    // A file there is passed over by the walk, as an archive at a path is.
    // Where the system cannot tell which file it is (wine, for a host's
    // descriptor), it may be one of the files to pack: only a pipe or a
    // device, which it can still tell, is written to then.
    std::error_code ec;
    os::Info existing = os::fstat(out, ec);
    if (ec) {
        const os::Info what = os::describe_stream(out, ec);
        if (ec || what.kind != os::Kind::other)
            throw InvalidValueError("Cannot write " + name +
                                    ": the system does not tell which file it is, so it could be "
                                    "one of the files to pack; give the archive a name instead");
    }
    if (existing.kind != os::Kind::regular) existing = {};

    const std::unique_ptr<Source> src =
        collect_sources(sources, existing, budget, stop, scan, options);
    const auto total = static_cast<std::uint32_t>(src->entries.count());
    tell_left_out(*src, options);
    pack(*src, sources.size() == 1 ? sources[0] : std::string(), out, name,
         ArchiveWriter::Output::stream, progress, bytes, stop);
    tell_changed(*src, options);
    if (progress) progress(total, total, "Complete");
}

void create_varn_to(const std::string& source, const os::Handle& out, const std::string& name,
                    const ProgressCallback& progress, const ByteProgressCallback& bytes,
                    std::stop_token stop, const ScanCallback& scan, std::size_t budget) {
    create_varn_to(std::vector<std::string>{source}, out, name, progress, bytes, std::move(stop),
                   scan, budget, {});
}

void create_varn(const std::string& source, const std::string& dest, const CreateOptions& options) {
    create_varn(std::vector<std::string>{source}, dest, options);
}

void create_varn(const std::string& source, StandardOutput out, const CreateOptions& options) {
    create_varn(std::vector<std::string>{source}, out, options);
}

void create_varn(const std::string& source, const std::string& dest,
                 const ProgressCallback& progress, const ByteProgressCallback& bytes,
                 std::stop_token stop, const ScanCallback& scan) {
    create_varn(source, dest, CreateOptions{progress, bytes, scan, std::move(stop)});
}

void create_varn(const std::string& source, StandardOutput out, const ProgressCallback& progress,
                 const ByteProgressCallback& bytes, std::stop_token stop,
                 const ScanCallback& scan) {
    create_varn(source, out, CreateOptions{progress, bytes, scan, std::move(stop)});
}

void create_varn(const std::vector<std::string>& sources, const std::string& dest,
                 const CreateOptions& options) {
    create_varn_within(sources, dest, options.progress, options.bytes, options.stop, options.scan,
                       ENTRY_MEMORY_BUDGET, options);
}

void create_varn(const std::vector<std::string>& sources, StandardOutput,
                 const CreateOptions& options) {
    std::error_code ec;
    const os::Handle out = os::standard_output(ec);
    if (ec) io::fail(ec, "Cannot write -");
    create_varn_to(sources, out, "-", options.progress, options.bytes, options.stop, options.scan,
                   ENTRY_MEMORY_BUDGET, options);
}

}  // namespace varn
