// The per-process spill folder for parked and runner bodies:
// "<temporary folder>/velmor-runner-<uid>/<pid>", private to the user, made
// once per process, with folders of dead processes older than a day swept
// away first. Read by whoever stores body blobs.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>

namespace app::spill {

// Folders of other processes older than this are removed.
inline constexpr std::chrono::hours kSweepAge{24};

// The process's folder, made on first use; none when it cannot be made
// safely, and callers keep their data in memory.
std::optional<std::filesystem::path> const& runner_spill_dir();

// "<temp_dir>/<prefix>-<uid>", made 0700 when missing (with the temporary
// folder itself); none unless it is a real folder, not a link, owned by
// `uid` with mode 0700, so nobody else can plant or read what goes in it.
// Profile sync keeps its temporary folders in one of these too.
std::optional<std::filesystem::path> open_private_user_dir(std::filesystem::path const& temp_dir,
                                                           std::string_view prefix, uid_t uid);

// The steps of runner_spill_dir with its inputs explicit: the per-user folder
// under `temp_dir` must be a real folder owned by `uid` with mode 0700.
std::optional<std::filesystem::path> open_runner_spill_dir(std::filesystem::path const& temp_dir, uid_t uid,
                                                           pid_t pid,
                                                           std::chrono::system_clock::time_point now);

// Removes the process folders (all-digit names) in `user_dir` other than
// `own_pid`'s whose last write lies more than a day before `now` and whose
// process is gone. Links are never followed; failures are ignored.
void sweep_runner_folders(std::filesystem::path const& user_dir, pid_t own_pid,
                          std::chrono::system_clock::time_point now);

}  // namespace app::spill
