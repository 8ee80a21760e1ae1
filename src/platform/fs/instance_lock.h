// One running copy per data folder: a lock file naming the holder's process
// id and start time, held with an advisory lock for the holder's lifetime.
// A lock whose holder is gone (no such process, or a newer process that
// took its id) is taken over; a live holder's is refused.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "platform/result.h"

namespace platform::fs {

inline constexpr std::string_view kInstanceLockName = "velmor.lock";

// The process that holds a lock, as its file says.
struct LockHolder {
    long pid = 0;
    std::uint64_t started_ns = 0;
};

// Held until destroyed; the file goes with it.
class InstanceLock {
public:
    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&& other) noexcept;
    InstanceLock(InstanceLock const&) = delete;
    InstanceLock& operator=(InstanceLock const&) = delete;
    ~InstanceLock();

    std::filesystem::path const& path() const { return path_; }

private:
    friend struct InstanceLockAccess;
    InstanceLock(std::filesystem::path path, int fd) : path_(std::move(path)), fd_(fd) {}
    void release();

    std::filesystem::path path_;
    int fd_ = -1;
};

// Either the lock, or the live process that holds it.
using LockAttempt = std::variant<InstanceLock, LockHolder>;

// Takes "<folder>/velmor.lock", making the folder (0700) when missing.
// Fails only when the file cannot be made or written.
Result<LockAttempt> take_instance_lock(std::filesystem::path const& folder);

// The holder a lock file names; none for a missing or malformed file.
std::optional<LockHolder> read_lock_holder(std::filesystem::path const& file);

// "<pid> <start in nanoseconds since 1970>\n".
std::string lock_file_text(LockHolder const& holder);

// Whether the named process still runs: its id is in use by a process
// that started when the file says.
bool lock_holder_runs(LockHolder const& holder);

}  // namespace platform::fs
