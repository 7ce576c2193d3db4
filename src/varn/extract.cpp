// Unpacking an archive into a folder. Every entry is resolved component by
// component from a handle on the destination, never following a link, so no
// name and no link already in the destination can lead a write outside it.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "file_writer.hpp"
#include "folder_cursor.hpp"
#include "io.hpp"
#include "message.hpp"
#include "os.hpp"
#include "reader_access.hpp"
#include "varn/names.hpp"
#include "varn/reader.hpp"
#include "varn/varn.hpp"

namespace varn {
namespace {

// The destination's path joined with the first `n` of `parts`.
std::string path_of(const std::string& root, const std::vector<std::string_view>& parts,
                    std::size_t n) {
    std::string p = root;
    for (std::size_t i = 0; i < n; ++i) p = os::join(p, std::string(parts[i]));
    return p;
}

Folder folder_of(const FolderCursor& cursor) {
    return {cursor.shared(), cursor.id()};
}

// Moves `cursor` to the folders `parts` beneath the destination, creating
// those that are missing. A link where a folder is needed is refused. A
// folder is made only once the files queued beside it are written, so that
// the order of records holds (a file "docs" before a folder "docs").
void enter_folders(FolderCursor& cursor, const std::vector<std::string_view>& parts,
                   const std::string& root, const std::string& entry, FileWriter& files) {
    std::error_code ec;
    std::size_t i = cursor.common_prefix(parts, ec);
    if (ec) io::fail(ec, "Cannot open folder " + path_of(root, parts, cursor.depth()));
    for (; i < parts.size(); ++i) {
        const std::string name(parts[i]);
        if (cursor.down(name, ec)) continue;
        if (ec == std::errc::no_such_file_or_directory) {
            files.settle(folder_of(cursor));
            if (cursor.down(name, ec)) continue;
        }
        if (ec == std::errc::no_such_file_or_directory) {
            if (cursor.make(name, ec)) continue;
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
                entry, quoted_name(path_of(root, parts, i + 1)) + " in the destination is a link");
        io::fail(ec, "Cannot create folder " + path_of(root, parts, i + 1));
    }
}

}  // namespace

void extract_varn(const std::string& source, const std::string& dest,
                  const ProgressCallback& progress, const ByteProgressCallback& bytes,
                  std::stop_token stop) {
    const std::string root = dest.empty() ? std::string(".") : dest;
    std::error_code ec;
    os::create_directories(root, ec);
    if (ec) io::fail(ec, "Cannot create folder " + root);

    std::uint32_t count = 0;
    {
        ArchiveReader reader(source);
        count = reader.count();
        os::Handle root_handle = os::open_dir(root, ec);
        if (ec) io::fail(ec, "Cannot open folder " + root);
        const os::Info archive = os::fstat(ReaderAccess::handle(reader), ec);
        if (ec) io::fail(ec, "Cannot read " + source);
        FolderCursor cursor(std::move(root_handle), FolderCursor::Confine::yes);
        std::uint64_t done_bytes = 0;
        // The data of all records is at most what the archive holds beyond
        // its header; a pipe's size is not known.
        const std::uint64_t total_bytes = archive.kind == os::Kind::regular ? archive.size : 0;
        FileWriter files(archive, total_bytes);

        try {
            for (std::uint32_t i = 0; i < count; ++i) {
                if (stop.stop_requested()) throw CancelledError();
                RecordHeader rec = reader.next();
                if (progress) progress(i, count, rec.name);
                std::string_view why = unsafe_name_reason(rec.name);
                if (!why.empty()) refuse_entry(rec.name, why);
                std::vector<std::string_view> parts = name_components(rec.name);
                if (parts.empty())
                    io::fail(std::make_error_code(std::errc::is_a_directory),
                             "Cannot write " + root);
                const std::string leaf(parts.back());
                parts.pop_back();
                enter_folders(cursor, parts, root, rec.name, files);
                std::string target_path = os::join(path_of(root, parts, parts.size()), leaf);
                if (rec.size <= FileWriter::small_record) {
                    std::string data;
                    reader.read_data(data);
                    files.add(folder_of(cursor), leaf, std::move(target_path), rec.name,
                              std::move(data));
                    if (bytes) bytes({rec.size, rec.size, done_bytes += rec.size, total_bytes});
                    continue;
                }
                // A large record: the caller reads its blocks while the helper
                // writes them. (copy_file_range into the preallocated file,
                // on one thread, measured about a tenth slower than reading
                // through a buffer: bench/probe.cpp.)
                files.open_large(folder_of(cursor), leaf, std::move(target_path), rec.name,
                                 rec.size);
                std::uint64_t file_done = 0;
                while (file_done < rec.size) {
                    auto block = files.take_block();
                    const auto n = static_cast<std::size_t>(
                        std::min<std::uint64_t>(rec.size - file_done, FileWriter::block_size));
                    reader.read_chunk(block.get(), n);
                    file_done += n;
                    files.add_block(std::move(block), n);
                    if (bytes) bytes({file_done, rec.size, done_bytes + file_done, total_bytes});
                }
                files.commit_large();
                done_bytes += rec.size;
            }
        } catch (...) {
            // The files before the failed record are written first, and a
            // failure of one of them is the earlier failure.
            files.drain();
            throw;
        }
        files.drain();
    }

    if (progress) progress(count, count, "Complete");
}

}  // namespace varn
