#include "safe_files/pending_archive.hpp"

#include "safe_files/run_lock.hpp"
#include "system/io.hpp"
#include "system/text.hpp"

namespace varn {
namespace {

// ".NAME." for the archive NAME: its temporaries' names start so.
std::string temp_head(const std::string& dest) {
    // Built by appending: GCC 12 warns falsely (-Wrestrict) about
    // "literal" + std::string&& at -O3.
    std::string head = ".";
    head += os::file_name(dest);
    head += '.';
    return head;
}

// Removes the temporaries of `dest` that runs which no longer run (killed)
// left beside it: where the system has no unnamed files, and where a kill
// fell between naming an unnamed archive and its rename over the old one.
void remove_leftovers(const std::string& dir, const std::string& dest) {
    std::error_code ec;
    const os::Handle d = os::open_dir(dir, ec);
    if (!ec) remove_dead_temporaries(d, temp_head(dest));
}

}  // namespace

template <class Attempt>
std::string PendingArchive::try_temp_names(Attempt attempt, std::error_code& ec) {
    if (!lock_) {
        os::Handle d = os::open_dir(dir_, ec);
        if (ec) return {};
        lock_ = std::make_unique<RunLock>(std::make_shared<const os::Handle>(std::move(d)),
                                          "Cannot write " + dest_);
    }
    return try_fresh_names([this] { return os::join(dir_, lock_->temp_name(temp_head(dest_))); },
                           [&](const std::string& name) {
                               attempt(name);
                               return ec;
                           },
                           ec);
}

PendingArchive::PendingArchive(std::string dest, const os::Info& existing)
    : dest_(std::move(dest)), dir_(os::parent_path(dest_)), existing_(existing) {
    remove_leftovers(dir_, dest_);
    std::error_code ec;
    handle_ = os::open_unnamed(dir_, ec);
    if (ec == std::errc::not_supported) {
        std::string temp = try_temp_names(
            [&](const std::string& name) { handle_ = os::create_exclusive(name, ec); }, ec);
        if (!ec) temp_ = std::move(temp);
    }
    if (ec) io::fail(ec, "Cannot write " + dest_);
    if (existing_.kind == os::Kind::regular) {
        // A replaced archive keeps its permissions; a new one gets the
        // ordinary ones the process's umask allows. One that none may write
        // (read-only, on Windows) becomes so only once in place: until then
        // its owner may write it, and Windows may delete it.
        os::set_mode(handle_, (existing_.mode & 07777) | (read_only() ? 0200 : 0), ec);
        // A file system that keeps no permissions (FAT, FUSE) refuses to set
        // them, each in its own words; any other failure is the archive's.
        if (ec && ec != std::errc::operation_not_permitted &&
            ec != std::errc::operation_not_supported && ec != std::errc::invalid_argument &&
            ec != std::errc::function_not_supported)
            io::fail(ec, "Cannot write " + dest_);
    }
}

PendingArchive::~PendingArchive() {
    handle_.reset();
    if (!temp_.empty()) {
        std::error_code ec;
        os::remove_file(temp_, ec);
    }
}

void PendingArchive::commit() {
    std::error_code ec;
    os::fsync(handle_, ec);
    if (ec) io::fail(ec, "Cannot write " + dest_);
    if (temp_.empty()) {
        // An unnamed file: link it straight to `dest` when nothing is there,
        // otherwise under a temporary name that then replaces it.
        if (existing_.kind == os::Kind::none) {
            os::link_unnamed(handle_, dest_, ec);
            if (!ec) {
                sync_dir();
                return;
            }
            if (ec != std::errc::file_exists) io::fail(ec, "Cannot write " + dest_);
        }
        // Where the system can, it replaces `dest` in one step (Windows).
        os::replace_unnamed(handle_, dest_, ec);
        if (!ec) {
            sync_dir();
            return;
        }
        if (ec != std::errc::not_supported) io::fail(ec, "Cannot write " + dest_);
        std::string temp = try_temp_names(
            [&](const std::string& name) { os::link_unnamed(handle_, name, ec); }, ec);
        if (ec) io::fail(ec, "Cannot write " + dest_);
        temp_ = std::move(temp);
    }
    os::rename(temp_, dest_, ec);
    if (ec) io::fail(ec, "Cannot write " + dest_);
    temp_.clear();
    sync_dir();
}

// Makes the new name durable. A failure here leaves a complete archive in
// place, so it is not reported; nor is one to make it read-only again.
void PendingArchive::sync_dir() {
    std::error_code ec;
    if (read_only()) os::set_mode(handle_, existing_.mode & 07777, ec);
    os::Handle d = os::open_dir(dir_, ec);
    if (!ec) os::fsync(d, ec);
}

}  // namespace varn
