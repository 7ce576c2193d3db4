// Unpacking an archive into a folder. Every entry is resolved component by
// component from a handle on the destination, never following a link, so no
// name and no link already in the destination can lead a write outside it.
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "folder_cursor.hpp"
#include "io.hpp"
#include "message.hpp"
#include "os.hpp"
#include "varn/names.hpp"
#include "varn/reader.hpp"
#include "varn/varn.hpp"

namespace varn {
namespace {

[[noreturn]] void refuse(const std::string& name, std::string_view why) {
    throw InvalidValueError("Refusing entry " + quoted_name(name) + ": " + std::string(why));
}

// The destination's path joined with the first `n` of `parts`.
std::string path_of(const std::string& root, const std::vector<std::string_view>& parts, std::size_t n) {
    std::string p = root;
    for (std::size_t i = 0; i < n; ++i) p = os::join(p, std::string(parts[i]));
    return p;
}

// Moves `cursor` to the folders `parts` beneath the destination, creating
// those that are missing. A link where a folder is needed is refused.
void enter_folders(FolderCursor& cursor, const std::vector<std::string_view>& parts,
                   const std::string& root, const std::string& entry) {
    std::error_code ec;
    std::size_t i = cursor.common_prefix(parts, ec);
    if (ec) io::fail(ec, "Cannot open folder " + path_of(root, parts, cursor.depth()));
    for (; i < parts.size(); ++i) {
        const std::string name(parts[i]);
        if (cursor.down(name, ec)) continue;
        if (ec == std::errc::no_such_file_or_directory) {
            os::mkdir_at(cursor.handle(), name, ec);
            if (ec && ec != std::errc::file_exists)
                io::fail(ec, "Cannot create folder " + path_of(root, parts, i + 1));
            if (cursor.down(name, ec)) continue;
        }
        std::error_code sec;
        os::Info what = os::stat_at(cursor.handle(), name, sec);
        if (!sec && what.kind == os::Kind::symlink)
            refuse(entry, quoted_name(path_of(root, parts, i + 1)) + " in the destination is a link");
        io::fail(ec, "Cannot create folder " + path_of(root, parts, i + 1));
    }
}

// The file one record is written to. A new file is created under its own
// name; an existing one stays as it was until its replacement is complete,
// which is written beside it under a hidden temporary name and then renamed
// over it (replacing a link there, never following it). Unless committed,
// whatever was created is removed again.
class TargetFile {
public:
    TargetFile(const os::Handle& dir, std::string name, std::string path, const std::string& entry,
               const os::Info& archive)
        : dir_(dir), name_(std::move(name)), path_(std::move(path)) {
        std::error_code ec;
        handle_ = os::create_at(dir_, name_, ec);
        if (ec == std::errc::file_exists) {
            std::error_code sec;
            const os::Info there = os::stat_at(dir_, name_, sec);
            if (!sec && there.same_file(archive)) refuse(entry, "it would overwrite the archive being read");
            if (!sec && there.kind == os::Kind::directory)
                io::fail(std::make_error_code(std::errc::is_a_directory), "Cannot write " + path_);
            for (int attempt = 0; attempt < 16; ++attempt) {
                temp_ = temp_name();
                handle_ = os::create_at(dir_, temp_, ec);
                if (ec != std::errc::file_exists) break;
            }
            if (ec) temp_.clear();
        }
        if (ec) io::fail(ec, "Cannot write " + path_);
        created_ = true;
    }
    TargetFile(const TargetFile&) = delete;
    TargetFile& operator=(const TargetFile&) = delete;

    ~TargetFile() {
        handle_.reset();
        if (!created_) return;
        std::error_code ec;
        os::unlink_at(dir_, temp_.empty() ? name_ : temp_, ec);
    }

    [[nodiscard]] const os::Handle& handle() const { return handle_; }
    [[nodiscard]] const std::string& path() const { return path_; }

    void commit() {
        handle_.reset();
        if (!temp_.empty()) {
            std::error_code ec;
            os::rename_at(dir_, temp_, name_, ec);
            if (ec) io::fail(ec, "Cannot write " + path_);
        }
        created_ = false;
    }

private:
    std::string temp_name() const {
        static thread_local std::mt19937_64 rng{std::random_device{}()};
        static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
        std::string suffix;
        for (int i = 0; i < 10; ++i) suffix += digits[rng() % 36];
        // Kept short so that a long name still has a temporary one that fits.
        return ".varn-" + suffix + ".tmp";
    }

    const os::Handle& dir_;
    std::string name_;
    std::string path_;
    std::string temp_;  // set when an existing file is being replaced
    os::Handle handle_;
    bool created_ = false;
};

}  // namespace

void extract_varn(const std::string& source, const std::string& dest, const ProgressCallback& progress,
                  const ByteProgressCallback& bytes) {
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
        const os::Info archive = os::fstat(reader.handle(), ec);
        if (ec) io::fail(ec, "Cannot read " + source);
        FolderCursor cursor(std::move(root_handle));
        std::uint64_t done_bytes = 0;
        // The data of all records is at most what the archive holds beyond
        // its header; a pipe's size is not known.
        const std::uint64_t total_bytes = archive.kind == os::Kind::regular ? archive.size : 0;

        for (std::uint32_t i = 0; i < count; ++i) {
            RecordHeader rec = reader.next();
            if (progress) progress(i, count, rec.name);
            std::string_view why = unsafe_name_reason(rec.name);
            if (!why.empty()) refuse(rec.name, why);
            std::vector<std::string_view> parts = name_components(rec.name);
            if (parts.empty()) io::fail(std::make_error_code(std::errc::is_a_directory), "Cannot write " + root);
            const std::string leaf(parts.back());
            parts.pop_back();
            enter_folders(cursor, parts, root, rec.name);
            TargetFile target(cursor.handle(), leaf, os::join(path_of(root, parts, parts.size()), leaf), rec.name,
                              archive);
            std::uint64_t reported = 0;
            std::function<void(std::uint64_t)> on_chunk;
            if (bytes) {
                on_chunk = [&](std::uint64_t file_done) {
                    reported = file_done;
                    bytes({file_done, rec.size, done_bytes + file_done, total_bytes});
                };
            }
            reader.copy_data(target.handle(), target.path(), on_chunk);
            target.commit();
            if (on_chunk && reported != rec.size) on_chunk(rec.size);
            done_bytes += rec.size;
        }
    }

    if (progress) progress(count, count, "Complete");
}

}  // namespace varn
