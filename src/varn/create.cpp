// Packing a file or folder into an archive.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "folder_cursor.hpp"
#include "io.hpp"
#include "message.hpp"
#include "os.hpp"
#include "pending_archive.hpp"
#include "varn/names.hpp"
#include "varn/varn.hpp"
#include "walk.hpp"
#include "writer.hpp"

namespace varn {
namespace {

constexpr std::uint64_t preallocate_limit = std::uint64_t{256} << 20;

// What is to be packed: the files' folder (the source folder, or the folder
// that holds a single source file) and the entries beneath it.
struct Source {
    os::Handle folder;
    std::string folder_path;
    bool single_file = false;
    std::vector<Entry> entries;

    // The path of an entry's file, for messages.
    [[nodiscard]] std::string path_of(const Entry& e, const std::string& source) const {
        return single_file ? source : os::join(folder_path, e.name);
    }
};

Source collect(const std::string& source, const os::Info& existing, std::stop_token stop,
               const ScanCallback& scan) {
    const std::string root = source.empty() ? std::string(".") : source;
    std::error_code ec;
    const os::Info src = os::stat(root, true, ec);
    if (ec || (src.kind != os::Kind::regular && src.kind != os::Kind::directory))
        throw NotFoundError("Source not found: " + source);

    Source s;
    if (src.kind == os::Kind::regular) {
        if (src.same_file(existing))
            throw InvalidValueError("The archive would replace its own source: " + source);
        s.single_file = true;
        s.folder_path = os::parent_path(root);
        s.folder = os::open_dir(s.folder_path, ec);
        if (ec) io::fail(ec, "Cannot open " + root);
        s.entries.push_back({os::file_name(root), src.size});
        if (scan) scan({1, src.size});
        return s;
    }
    s.folder_path = root;
    os::Handle folder = os::open_dir(root, ec);
    if (!ec) {
        s.folder = os::open_dir(root, ec);
        if (!ec) s.entries = walk(std::move(folder), root, existing, stop, scan);
    }
    if (ec && scan) scan({0, 0});
    // A source folder that cannot be opened has nothing to pack.
    sort_entries(
        s.entries, [](const Entry& e) -> const std::string& { return e.name; }, native_path_rule);
    return s;
}

// Refuses, before anything is written, an entry list that cannot be stored,
// or an entry that extraction would refuse or unpack to another path.
void check_entries(const Source& s, const std::string& source) {
    if (s.entries.empty()) throw InvalidValueError("No files found to compress.");
    if (s.entries.size() > std::numeric_limits<std::uint32_t>::max())
        throw std::range_error("Too many files for one archive: " +
                               std::to_string(s.entries.size()) + " (at most 4294967295)");
    for (const Entry& e : s.entries) {
        if (!is_valid_utf8(e.name))
            throw EncodingError("File name is not valid UTF-8: " +
                                escape_name(s.path_of(e, source)));
        if (e.name.size() > MAX_NAME_LENGTH)
            throw std::range_error("Cannot pack " + quoted_name(e.name) +
                                   ": its name is longer than " + std::to_string(MAX_NAME_LENGTH) +
                                   " bytes");
        const std::string_view why = unrepresentable_name_reason(e.name, native_path_rule);
        if (!why.empty())
            throw InvalidValueError("Cannot pack " + quoted_name(s.path_of(e, source)) +
                                    ": its name would not unpack to the same path (" +
                                    std::string(why) + ")");
    }
}

// Opens an entry's file, relative to its folder, without blocking on a file
// swapped for a pipe since the walk; refuses anything but a regular file.
os::Handle open_entry(FolderCursor& cursor, const Entry& e, const std::string& path,
                      os::Info& info) {
    const std::string_view name(e.name);
    const std::size_t slash = name.rfind('/');
    const std::string leaf(slash == std::string_view::npos ? name : name.substr(slash + 1));
    std::error_code ec;
    const auto parts =
        entry_components(name.substr(0, slash == std::string_view::npos ? 0 : slash));
    if (!cursor.move_to(parts, ec)) io::fail(ec, "Cannot open " + path);
    os::Handle in = os::open_read_at(cursor.handle(), leaf, ec);
    if (ec) io::fail(ec, "Cannot open " + path);
    info = os::fstat(in, ec);
    if (ec) io::fail(ec, "Cannot read " + path);
    if (info.kind == os::Kind::directory)
        io::fail(std::make_error_code(std::errc::is_a_directory), "Cannot read " + path);
    if (info.kind != os::Kind::regular)
        throw InvalidValueError("Cannot read " + path + ": not a regular file");
    return in;
}

// Reads a file that reports no size to its end: refused past
// MAX_UNSIZED_FILE bytes. Reads go in blocks of powers of two, which the
// files of /proc that hold records of fixed size require.
std::string read_unsized(const os::Handle& in, const std::string& path) {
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
    throw std::range_error("Cannot pack " + quoted_name(path) +
                           ": it reports no size and holds more than " +
                           std::to_string(MAX_UNSIZED_FILE >> 20) + " MiB");
}

}  // namespace

void create_varn(const std::string& source, const std::string& dest,
                 const ProgressCallback& progress, const ByteProgressCallback& bytes,
                 std::stop_token stop, const ScanCallback& scan) {
    std::error_code ec;
    os::Info existing = os::stat(dest, true, ec);
    if (ec) existing = {};

    Source src = collect(source, existing, stop, scan);
    check_entries(src, source);
    const auto total = static_cast<std::uint32_t>(src.entries.size());
    std::uint64_t total_bytes = 0;
    for (const Entry& e : src.entries) total_bytes += e.size;

    const std::string dest_dir = os::parent_path(dest);
    os::create_directories(dest_dir, ec);
    if (ec) io::fail(ec, "Cannot create folder " + dest_dir);
    if (existing.kind == os::Kind::directory)
        io::fail(std::make_error_code(std::errc::is_a_directory), "Cannot write " + dest);

    {
        PendingArchive archive(dest, existing);
        std::uint64_t expected = 8;
        for (const Entry& e : src.entries) expected += record_size(e.name, e.size);
        // Sets aside space for the first part only, so that a huge sparse
        // file does not claim the disk long before it is read.
        os::preallocate(archive.handle(), std::min(expected, preallocate_limit));
        ArchiveWriter out(archive.handle(), dest);
        out.begin(total);
        FolderCursor cursor(std::move(src.folder));
        std::uint64_t done_bytes = 0;
        for (std::uint32_t i = 0; i < total; ++i) {
            const Entry& e = src.entries[i];
            if (stop.stop_requested()) throw CancelledError();
            if (progress) progress(i, total, e.name);
            const std::string path = src.path_of(e, source.empty() ? "." : source);
            os::Info info;
            os::Handle in = open_entry(cursor, e, path, info);
            if (info.size == 0) {
                // Files of /proc and the like report no size but have bytes:
                // read to the end, and store what was read.
                const std::string data = read_unsized(in, path);
                in.reset();
                out.add_record_data(e.name, data);
                done_bytes += data.size();
                if (bytes && !data.empty())
                    bytes({data.size(), data.size(), done_bytes, total_bytes});
                continue;
            }
            std::uint64_t reported = 0;
            ArchiveWriter::ChunkObserver on_chunk;
            if (bytes) {
                on_chunk = [&, size = info.size](std::uint64_t file_done) {
                    reported = file_done;
                    bytes({file_done, size, done_bytes + file_done, total_bytes});
                };
            }
            out.add_record(e.name, std::move(in), path, info.size, on_chunk);
            if (on_chunk && reported != info.size) on_chunk(info.size);
            done_bytes += info.size;
        }
        const std::uint64_t size = out.finish();
        if (size != expected) {
            // Files changed size since the walk: the space set aside differs.
            os::truncate(archive.handle(), size, ec);
            if (ec) io::fail(ec, "Cannot write " + dest);
        }
        archive.commit();
    }

    if (progress) progress(total, total, "Complete");
}

}  // namespace varn
