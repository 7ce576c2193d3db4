// Comparing an archive with a folder: each record against the file of its
// name, found from a handle on the folder component by component, then the
// folder's files that no record names.
#include "varn/compare.hpp"

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "format/message.hpp"
#include "format/record_reader.hpp"
#include "operations/walk.hpp"
#include "system/folder_cursor.hpp"
#include "system/io.hpp"
#include "system/os.hpp"
#include "varn/archive_index.hpp"
#include "varn/names.hpp"
#include "varn/reader.hpp"

namespace varn {
namespace {

// The name a file is known by in a folder of this system: under the Windows
// rule, letter case does not tell two names apart (the folded name is made
// in `scratch`); otherwise the name itself.
std::string_view folder_key(std::string_view name, std::string& scratch) {
    if constexpr (native_path_rule != PathRule::windows) return name;
    scratch = fold_case(name);
    return scratch;
}

struct Comparer {
    RecordReader& reader;
    const std::string& folder;
    const std::function<void(const CompareEntry&)>& each;
    const ByteProgressCallback& bytes;
    const std::stop_token& stop;
    const LeftOutCallback& left_out;
    CompareSummary summary;
    std::uint64_t done = 0;
    std::uint64_t total = 0;
    bool consumed = false;                // whether the current record's data has been read
    std::string scratch = std::string();  // a folded name

    void tell(Comparison kind, std::string entry) {
        switch (kind) {
            case Comparison::same:
                ++summary.same;
                break;
            case Comparison::differs:
                ++summary.differ;
                break;
            case Comparison::missing:
                ++summary.missing;
                break;
            case Comparison::only_in_folder:
                ++summary.only_in_folder;
                break;
        }
        if (each) each({kind, std::move(entry)});
    }

    void passed(std::uint64_t n, std::uint64_t file_done, std::uint64_t file_size) {
        done += n;
        if (bytes) bytes({file_done, file_size, done, total});
    }

    // Passes over the current record's data, `size` bytes.
    void skip(std::uint64_t size) {
        reader.skip_data();
        passed(size, size, size);
    }

    // Whether `file` holds exactly the current record's `size` bytes; reads
    // the record's data to its end either way.
    bool same_bytes(const os::Handle& file, std::uint64_t size, const std::string& path) {
        consumed = true;
        std::uint64_t compared = 0;
        const bool equal = reader.data_equals(file, path, [&](std::uint64_t n) {
            compared += n;
            passed(n, compared, size);
            if (stop.stop_requested()) throw CancelledError();
        });
        if (!equal) {
            passed(size - compared, size, size);  // the rest, passed over
            return false;
        }
        // A file that has grown since it was looked at holds more.
        char extra;
        return io::read_full(file, &extra, 1, path) == 0;
    }

    // The record just read, against the file of its name.
    Comparison against_folder(FolderCursor& cursor, const RecordHeader& rec) {
        std::vector<std::string_view> parts = name_components(rec.name);
        if (parts.empty()) return Comparison::missing;
        const std::string leaf(parts.back());
        parts.pop_back();
        std::error_code ec;
        std::size_t at = cursor.common_prefix(parts, ec);
        if (ec) io::fail(ec, "Cannot open folder " + folder);
        for (; at < parts.size(); ++at) {
            if (cursor.down(std::string(parts[at]), ec)) continue;
            if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory ||
                ec == std::errc::too_many_symbolic_link_levels)
                return Comparison::missing;
            io::fail(ec, "Cannot open folder " + os::join_entry(folder, rec.name));
        }
        const std::string path = os::join_entry(folder, rec.name);
        os::Handle file = os::open_read_at(cursor.handle(), leaf, ec);
        if (ec == std::errc::no_such_file_or_directory) return Comparison::missing;
        if (ec == std::errc::is_a_directory) return Comparison::differs;
        if (ec) io::fail(ec, "Cannot read " + path);
        const os::Info info = os::fstat(file, ec);
        if (ec) io::fail(ec, "Cannot read " + path);
        if (info.kind != os::Kind::regular || info.size != rec.size) return Comparison::differs;
        return same_bytes(file, rec.size, path) ? Comparison::same : Comparison::differs;
    }

    // The names in the cursor's folder, `prefix` its name in the archive's
    // terms, in byte order.
    std::vector<os::DirEntry> listing(FolderCursor& cursor, const std::string& prefix) {
        std::vector<os::DirEntry> entries;
        std::error_code ec;
        if (!os::list_dir_at(cursor.handle(), entries, ec))
            io::fail(ec, "Cannot list folder " + os::join_entry(folder, prefix));
        std::erase_if(entries,
                      [](const os::DirEntry& e) { return e.name == "." || e.name == ".."; });
        std::sort(entries.begin(), entries.end(),
                  [](const os::DirEntry& a, const os::DirEntry& b) { return a.name > b.name; });
        return entries;  // the last is the first in order
    }

    // Reports the files beneath the cursor's folder that `named` lacks.
    // Folders are entered without following links, one level of the walk
    // kept per folder entered (no recursion, however deep the tree).
    void extras(FolderCursor& cursor, const std::unordered_set<std::string_view>& named) {
        std::string prefix;
        std::vector<std::vector<os::DirEntry>> levels;
        std::vector<std::size_t> marks;  // prefix's length above each level
        levels.push_back(listing(cursor, prefix));
        std::error_code ec;
        std::vector<LeftOut> passed;  // told in name order once the walk is over
        while (!levels.empty()) {
            if (stop.stop_requested()) throw CancelledError();
            if (levels.back().empty()) {
                levels.pop_back();
                if (levels.empty()) break;
                if (!cursor.up(ec)) io::fail(ec, "Cannot open folder " + folder);
                prefix.resize(marks.back());
                marks.pop_back();
                continue;
            }
            const os::DirEntry e = std::move(levels.back().back());
            levels.back().pop_back();
            const std::string name = prefix.empty() ? e.name : prefix + '/' + e.name;
            os::Kind kind = e.kind;
            os::Info seen;
            if (kind == os::Kind::none || kind == os::Kind::symlink ||
                (kind == os::Kind::other && left_out)) {
                // A link counts as what it leads to, but only a file's link.
                seen = os::stat_at(cursor.handle(), e.name, ec, true);
                kind = ec ? os::Kind::none : seen.kind;
                if (ec && e.kind == os::Kind::symlink && left_out)
                    passed.push_back({LeftOutKind::broken_link, name});
                if (kind == os::Kind::directory && e.kind == os::Kind::symlink) {
                    kind = os::Kind::symlink;
                    if (left_out) passed.push_back({LeftOutKind::folder_link, name});
                }
            }
            if (LeftOutKind why{}; left_out && kind == os::Kind::other && left_out_kind(seen, why))
                passed.push_back({why, name});
            if (kind == os::Kind::directory && cursor.down(e.name, ec)) {
                marks.push_back(prefix.size());
                prefix = name;
                levels.push_back(listing(cursor, prefix));
                if (left_out && levels.back().empty())
                    passed.push_back({LeftOutKind::empty_folder, name});
            } else if (kind == os::Kind::regular && !named.contains(folder_key(name, scratch))) {
                tell(Comparison::only_in_folder, name);
            }
        }
        std::sort(passed.begin(), passed.end(),
                  [](const LeftOut& a, const LeftOut& b) { return a.name < b.name; });
        for (const LeftOut& l : passed) left_out(l);
    }
};

}  // namespace

CompareSummary compare_varn(const std::string& archive, const std::string& folder,
                            const CompareOptions& options) {
    const std::stop_token& stop = options.stop;
    RecordReader reader(archive);
    std::error_code ec;
    os::Handle root = os::open_dir(folder, ec);
    if (ec) io::fail(ec, "Cannot open folder " + folder);
    const os::Info info = os::fstat(reader.handle(), ec);
    Comparer c{reader, folder, options.each, options.bytes, stop, options.left_out, {}};
    c.total = !ec && info.kind == os::Kind::regular ? info.size : 0;
    FolderCursor cursor(std::move(root), FolderCursor::Confine::yes);
    // The records' names as the folder knows them (letter case aside under
    // the Windows rule), for the files that no record names.
    ArchiveIndex names;
    for (std::uint32_t i = 0; i < reader.count(); ++i) {
        if (stop.stop_requested()) throw CancelledError();
        const RecordHeader rec = reader.next();
        const std::string_view why = unsafe_name_reason(rec.name);
        if (!why.empty()) refuse_entry(rec.name, why);
        names.add(folder_key(rec.name, c.scratch), rec.size);
        c.consumed = false;
        const Comparison kind = c.against_folder(cursor, rec);
        if (!c.consumed) c.skip(rec.size);
        c.tell(kind, rec.name);
    }
    std::unordered_set<std::string_view> named;
    named.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) named.insert(names.name(i));
    cursor.move_to({}, ec);
    if (ec) io::fail(ec, "Cannot open folder " + folder);
    c.extras(cursor, named);
    return c.summary;
}

CompareSummary compare_varn(const std::string& archive, const std::string& folder,
                            const std::function<void(const CompareEntry&)>& each,
                            const ByteProgressCallback& bytes, std::stop_token stop) {
    return compare_varn(archive, folder, CompareOptions{each, bytes, std::move(stop)});
}

}  // namespace varn
