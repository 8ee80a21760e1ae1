// Failing one file operation of a save on purpose, as SQLite's tests do: the
// n-th operation (counted over every folder made, file created, written,
// flushed, renamed and removed) fails with a chosen error, and a save run
// without a failure counts how many operations there are to try.
#pragma once

#include <atomic>
#include <cerrno>
#include <string>
#include <utility>

#include "app/storage/root/file_faults.h"

namespace app::storage::fault_testing {

struct FaultKind {
    char const* name;
    int error;
};

// A user without the right, a read-only mount, a full disk.
inline constexpr FaultKind kFaultKinds[] = {
    {"permission", EACCES}, {"read-only", EROFS}, {"no space", ENOSPC}};

inline char const* step_name(root::FileStep step) {
    switch (step) {
        case root::FileStep::make_folder: return "make folder";
        case root::FileStep::create: return "create";
        case root::FileStep::write: return "write";
        case root::FileStep::flush: return "flush";
        case root::FileStep::rename: return "rename";
        case root::FileStep::remove: return "remove";
    }
    return "?";
}

// Installed for its lifetime: fails the n-th operation (from 1; 0 fails
// none) and every later one when `sticky` (a disk that stays full), and
// tells which it failed. With `within`, only operations on paths that hold
// that text count (a folder on another disk).
class InjectedFault {
public:
    InjectedFault(int n, int error, bool sticky = false, std::string within = "")
        : n_(n), error_(error), sticky_(sticky), within_(std::move(within)) {
        root::set_file_fault([this](root::FileStep step, std::filesystem::path const& path) {
            if (!within_.empty() && path.native().find(within_) == std::string::npos) return 0;
            int const at = ++count_;
            if (n_ == 0 || at < n_ || (at > n_ && !sticky_)) return 0;
            if (at == n_) failed_ = std::string(step_name(step)) + " " + path.string();
            return error_;
        });
    }
    ~InjectedFault() { root::set_file_fault({}); }
    InjectedFault(InjectedFault const&) = delete;
    InjectedFault& operator=(InjectedFault const&) = delete;

    int operations() const { return count_; }
    std::string const& failed() const { return failed_; }

private:
    int n_;
    int error_;
    bool sticky_;
    std::string within_;
    std::atomic<int> count_{0};
    std::string failed_;
};

}  // namespace app::storage::fault_testing
