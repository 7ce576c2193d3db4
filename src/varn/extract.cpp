// Unpacking an archive into a folder. Every entry is resolved component by
// component from a handle on the destination, never following a link, so no
// name and no link already in the destination can lead a write outside it.
#include <string>
#include <string_view>
#include <vector>

#include "io.hpp"
#include "os.hpp"
#include "varn/names.hpp"
#include "varn/reader.hpp"
#include "varn/varn.hpp"

namespace varn {
namespace {

[[noreturn]] void refuse(const std::string& name, std::string_view why) {
    throw InvalidValueError("Refusing entry \"" + escape_name(name) + "\": " + std::string(why));
}

// The chain of folders opened for the last entry. Entries are usually
// sorted, so the next one mostly shares its folders.
class FolderChain {
public:
    FolderChain(os::Handle root, std::string root_path)
        : root_(std::move(root)), root_path_(std::move(root_path)) {}

    // Opens (creating where missing) the folders `parts` beneath the root.
    const os::Handle& open(const std::vector<std::string_view>& parts, const std::string& entry) {
        std::size_t keep = 0;
        while (keep < names_.size() && keep < parts.size() && names_[keep] == parts[keep]) ++keep;
        names_.resize(keep);
        handles_.resize(keep);
        for (std::size_t i = keep; i < parts.size(); ++i) {
            const os::Handle& parent = i == 0 ? root_ : handles_[i - 1];
            const std::string name(parts[i]);
            std::error_code ec;
            os::Handle h = os::open_dir_at(parent, name, ec);
            if (ec == std::errc::no_such_file_or_directory) {
                os::mkdir_at(parent, name, ec);
                if (ec && ec != std::errc::file_exists)
                    io::fail(ec, "Cannot create folder " + path_of(parts, i + 1));
                h = os::open_dir_at(parent, name, ec);
            }
            if (ec) {
                std::error_code sec;
                os::Info what = os::stat_at(parent, name, sec);
                if (!sec && what.kind == os::Kind::symlink)
                    refuse(entry, "\"" + escape_name(path_of(parts, i + 1)) +
                                      "\" in the destination is a link");
                io::fail(ec, "Cannot create folder " + path_of(parts, i + 1));
            }
            names_.emplace_back(parts[i]);
            handles_.push_back(std::move(h));
        }
        return parts.empty() ? root_ : handles_.back();
    }

    // The destination's path joined with the first `n` of `parts`.
    [[nodiscard]] std::string path_of(const std::vector<std::string_view>& parts, std::size_t n) const {
        std::string p = root_path_;
        for (std::size_t i = 0; i < n; ++i) p = os::join(p, std::string(parts[i]));
        return p;
    }

private:
    os::Handle root_;
    std::string root_path_;
    std::vector<std::string> names_;
    std::vector<os::Handle> handles_;
};

// Creates the file `name` in `dir` afresh. Whatever stood there (a file, a
// link, a hard link to a file elsewhere) is removed first rather than
// written through, so nothing it pointed to changes.
os::Handle create_fresh(const os::Handle& dir, const std::string& name, const std::string& path,
                        const std::string& entry, const os::Info& archive) {
    std::error_code ec;
    os::Handle h = os::create_at(dir, name, ec);
    if (ec == std::errc::file_exists) {
        std::error_code sec;
        os::Info there = os::stat_at(dir, name, sec);
        if (!sec && there.same_file(archive)) refuse(entry, "it would overwrite the archive being read");
        if (!sec && there.kind == os::Kind::directory)
            io::fail(std::make_error_code(std::errc::is_a_directory), "Cannot write " + path);
        os::unlink_at(dir, name, ec);
        if (ec && ec != std::errc::no_such_file_or_directory) io::fail(ec, "Cannot write " + path);
        h = os::create_at(dir, name, ec);
    }
    if (ec) io::fail(ec, "Cannot write " + path);
    return h;
}

}  // namespace

void extract_varn(const std::string& source, const std::string& dest,
                  const ProgressCallback& progress,
                 const ByteProgressCallback& bytes) {
    (void)bytes;  // reported once the copy loops report chunks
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
        FolderChain folders(std::move(root_handle), root);

        for (std::uint32_t i = 0; i < count; ++i) {
            RecordHeader rec = reader.next();
            if (progress) progress(i, count, rec.name);
            std::string_view why = unsafe_name_reason(rec.name);
            if (!why.empty()) refuse(rec.name, why);
            std::vector<std::string_view> parts = name_components(rec.name);
            if (parts.empty())
                io::fail(std::make_error_code(std::errc::is_a_directory), "Cannot write " + root);
            const std::string leaf(parts.back());
            parts.pop_back();
            const os::Handle& dir = folders.open(parts, rec.name);
            const std::string target = os::join(folders.path_of(parts, parts.size()), leaf);
            os::Handle out = create_fresh(dir, leaf, target, rec.name, archive);
            // A data block cut short by the end of the file is written as far
            // as it goes; a following record then fails on its header.
            reader.copy_data(out, target);
        }
    }

    if (progress) progress(count, count, "Complete");
}

}  // namespace varn
