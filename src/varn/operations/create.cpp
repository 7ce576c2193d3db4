// Packing a file or folder into an archive.
#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "format/archive_writer.hpp"
#include "format/message.hpp"
#include "format/name_check.hpp"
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

// What is to be packed: the files' folder (the source folder, or the folder
// that holds a single source file) and the entries beneath it.
struct Source {
    os::Handle folder;
    std::string folder_path;
    bool single_file = false;
    EntryList entries;
    KeptFolders kept;  // deep folders the walk left open

    explicit Source(std::size_t budget)
        : entries(2, budget),
          kept(std::min(tuning::deep_folders_kept, pipeline::spare_descriptors() / 8)) {}

    // The path of the file of the entry `name`, for messages, `source` as
    // the person gave it.
    [[nodiscard]] std::string path_of(std::string_view name, const std::string& source) const {
        return single_file ? source : os::join_entry(folder_path, name);
    }
};

// Walks the source, refusing a name that cannot be packed before anything
// is written.
std::unique_ptr<Source> collect(const std::string& source, const os::Info& existing,
                                std::size_t budget, std::stop_token stop,
                                const ScanCallback& scan) {
    const std::string root = source.empty() ? std::string(".") : source;
    std::error_code ec;
    const os::Info src = os::stat(root, true, ec);
    // Only a source that is not there is "not found"; any other failure
    // says what it is.
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory)
        io::fail(ec, "Cannot read " + root);
    if (ec || (src.kind != os::Kind::regular && src.kind != os::Kind::directory))
        throw NotFoundError("Source not found: " + source);

    auto s = std::make_unique<Source>(budget);
    if (src.kind == os::Kind::regular) {
        if (src.same_file(existing))
            throw InvalidValueError("The archive would replace its own source: " + source);
        s->single_file = true;
        s->folder_path = os::parent_path(root);
        s->folder = os::open_dir(s->folder_path, ec);
        if (ec) io::fail(ec, "Cannot open " + root);
        const std::string name = os::file_name(root);
        check_entry_name(name, [&] { return source; });
        s->entries.part(0).add(name, src.size);
        if (scan) scan({1, src.size});
    } else {
        s->folder_path = root;
        os::Handle folder = os::open_dir(root, ec);
        if (!ec) {
            // The walk and the packing each hold a handle on the folder: both
            // must be the folder found, not one swapped in at that path since.
            s->folder = os::open_dir(root, ec);
            if (!ec) {
                const os::Info a = os::fstat(folder, ec);
                const os::Info b = ec ? os::Info{} : os::fstat(s->folder, ec);
                if (ec) io::fail(ec, "Cannot open " + root);
                if (!a.same_file(b) || !a.same_file(src))
                    io::fail(std::make_error_code(std::errc::no_such_file_or_directory),
                             "Cannot open " + root + " (it changed while being opened)");
                walk(std::move(folder), root, existing, s->entries, stop, scan, &s->kept);
            }
        }
        // A source folder that cannot be opened has nothing to pack.
        if (ec && scan) scan({0, 0});
    }
    if (s->entries.count() == 0) throw InvalidValueError("No files found to compress.");
    if (s->entries.count() > std::numeric_limits<std::uint32_t>::max())
        throw std::range_error("Too many files for one archive: " +
                               std::to_string(s->entries.count()) + " (at most 4294967295)");
    s->entries.finish();
    return s;
}

// Opens the entries' files, each relative to its folder, without blocking
// on a file swapped for a pipe since the walk; refuses anything but a
// regular file. The cursor moves only when the folder changes, and a deep
// folder the walk kept open is not opened again on the way down.
class EntryOpener {
public:
    EntryOpener(os::Handle folder, const KeptFolders& kept)
        : cursor_(std::move(folder), FolderCursor::Confine::no, FolderCursor::Junctions::walk),
          kept_(kept) {}

    // `path` names the file in messages (called only for one).
    template <class Path>
    os::Handle open(const std::string& name, const Path& path, os::Info& info) {
        const std::size_t slash = name.rfind('/');
        const std::string_view leaf_view = slash == std::string::npos
                                               ? std::string_view(name)
                                               : std::string_view(name).substr(slash + 1);
        const std::string_view folder =
            std::string_view(name).substr(0, slash == std::string::npos ? 0 : slash);
        std::error_code ec;
        if (!at_ || folder != folder_) {
            at_ = false;
            deep_ = folder.empty() ? KeptFolders::Folder{} : kept_.find(folder);
            if (!deep_.handle && !cursor_.move_to(name_components(folder, PathRule::posix), ec))
                io::fail(ec, "Cannot open " + path());
            // Only its kind and size are asked of a file, so the device is
            // taken from the folder's (past wine's path limit, no volume can
            // be asked).
            dev_ = deep_.handle ? deep_.dev : cursor_.device(ec);
            if (ec) io::fail(ec, "Cannot read " + path());
            folder_.assign(folder);
            at_ = true;
        }
        leaf_.assign(leaf_view);
        os::Handle in =
            os::open_read_at(deep_.handle ? *deep_.handle : cursor_.handle(), leaf_, ec);
        if (ec) io::fail(ec, "Cannot open " + path());
        info = os::fstat_beneath(in, dev_, ec);
        if (ec) io::fail(ec, "Cannot read " + path());
        if (info.kind == os::Kind::directory)
            io::fail(std::make_error_code(std::errc::is_a_directory), "Cannot read " + path());
        if (info.kind != os::Kind::regular)
            throw InvalidValueError("Cannot read " + path() + ": not a regular file");
        return in;
    }

private:
    FolderCursor cursor_;
    const KeptFolders& kept_;
    bool at_ = false;     // the cursor (or deep_) stands in folder_
    std::string folder_;  // the folder of the last file opened
    KeptFolders::Folder deep_;
    std::uint64_t dev_ = 0;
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
    if (!src.single_file && os::reads_tell_waiting() && total > tuning::run_files) {
        os::Handle folder = second_handle(src.folder, src.folder_path);
        if (folder.valid()) {
            second = std::make_unique<RunReader>(std::move(folder), src.kept, path_of, stop);
            if (!second->started()) second.reset();
        }
    }
    EntryOpener opener(std::move(src.folder), src.kept);
    Entry e;
    std::string name;  // the name of the file packed on its own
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
            writer.add_record_data(name, data);
            done_bytes += data.size();
            if (bytes && !data.empty()) bytes({data.size(), data.size(), done_bytes, total_bytes});
            return;
        }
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
            done_bytes += run.sizes[k];
            if (bytes) bytes({run.sizes[k], run.sizes[k], done_bytes, total_bytes});
        }
        if (run.error) std::rethrow_exception(run.error);
        for (std::size_t k = run.read; k < run.size(); ++k) {
            if (stop.stop_requested()) throw CancelledError();
            name.assign(run.name(k));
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
        pack_one();
        ++i;
        have = i < total && src.entries.next(e);
    }
    if (i != total) throw std::logic_error("entry list ended early");
    return writer.finish();
}

}  // namespace

void create_varn_within(const std::string& source, const std::string& dest,
                        const ProgressCallback& progress, const ByteProgressCallback& bytes,
                        std::stop_token stop, const ScanCallback& scan, std::size_t budget) {
    std::error_code ec;
    os::Info existing = os::stat(dest, true, ec);
    if (ec) existing = {};

    const std::unique_ptr<Source> src = collect(source, existing, budget, stop, scan);
    const auto total = static_cast<std::uint32_t>(src->entries.count());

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

    if (progress) progress(total, total, "Complete");
}

void create_varn_to(const std::string& source, const os::Handle& out, const std::string& name,
                    const ProgressCallback& progress, const ByteProgressCallback& bytes,
                    std::stop_token stop, const ScanCallback& scan, std::size_t budget) {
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

    const std::unique_ptr<Source> src = collect(source, existing, budget, stop, scan);
    const auto total = static_cast<std::uint32_t>(src->entries.count());
    pack(*src, source, out, name, ArchiveWriter::Output::stream, progress, bytes, stop);
    if (progress) progress(total, total, "Complete");
}

void create_varn(const std::string& source, const std::string& dest, const CreateOptions& options) {
    create_varn_within(source, dest, options.progress, options.bytes, options.stop, options.scan,
                       ENTRY_MEMORY_BUDGET);
}

void create_varn(const std::string& source, StandardOutput, const CreateOptions& options) {
    std::error_code ec;
    const os::Handle out = os::standard_output(ec);
    if (ec) io::fail(ec, "Cannot write -");
    create_varn_to(source, out, "-", options.progress, options.bytes, options.stop, options.scan,
                   ENTRY_MEMORY_BUDGET);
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

}  // namespace varn
