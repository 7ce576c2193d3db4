// The archive file while it is being written: unnamed (or under a hidden
// temporary name) until commit() puts it in place of its destination in one
// step, so that a failure or a kill never leaves a partial archive at the
// destination nor destroys the file that was there.
#pragma once

#include <memory>
#include <string>

#include "safe_files/run_lock.hpp"
#include "system/os.hpp"

namespace varn {

class PendingArchive {
public:
    // `existing` describes what stands at `dest` now (kind none for nothing).
    PendingArchive(std::string dest, const os::Info& existing);
    ~PendingArchive();
    PendingArchive(const PendingArchive&) = delete;
    PendingArchive& operator=(const PendingArchive&) = delete;

    [[nodiscard]] const os::Handle& handle() const { return handle_; }

    // Makes the written bytes durable and puts them in place of `dest`.
    void commit();

private:
    // Calls `attempt(name)` with fresh hidden names beside `dest`, which the
    // run's lock holds, until it does not fail with "file exists"; returns
    // the name of the last try.
    template <class Attempt>
    std::string try_temp_names(Attempt attempt, std::error_code& ec);
    void sync_dir();
    // Whether the archive replaced is one that none may write.
    [[nodiscard]] bool read_only() const {
        return existing_.kind == os::Kind::regular && (existing_.mode & 0222) == 0;
    }

    std::string dest_;
    std::string dir_;
    os::Info existing_;
    os::Handle handle_;
    std::string temp_;  // the named temporary file, while there is one
    // Holds the temporary name against other runs' clean-up; made with the
    // first temporary name, let go after its file is gone.
    std::unique_ptr<RunLock> lock_;
};

}  // namespace varn
