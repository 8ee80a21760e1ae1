// The update's file steps: the fixed table that swaps the staged executable
// into the install folder, and the engine that applies a table with retries
// and rolls back what it did when a step cannot be completed. Used by the
// update helper's worker; knows nothing of windows or processes.
#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace update_helper::update {

enum class StepKind { CreateDir, Move, RemoveDir };

// Paths are relative to the install folder, "/" between components.
struct UpdateStep {
    StepKind kind;
    std::string_view path;
    std::string_view to;  // Move only
};

inline constexpr UpdateStep kUpdateSteps[] = {
    {StepKind::CreateDir, "old", {}},
    {StepKind::Move, "velmor", "old/velmor"},
    {StepKind::Move, "install/velmor", "velmor"},
    {StepKind::RemoveDir, "updates", {}},
    {StepKind::RemoveDir, "install", {}},
    {StepKind::RemoveDir, "old", {}},
};

// What a file operation reports when it fails: the system's text with its
// number, and whether the thing it acts on does not exist.
struct FileError {
    std::string text;  // "<system message> (os error <n>)"
    bool not_found = false;
};

using FileResult = std::expected<void, FileError>;

// The file-system operations the steps need, so tests can make them busy or
// missing.
class FileOps {
public:
    virtual ~FileOps() = default;
    // Creates the folder and any missing parents; an existing one is fine.
    virtual FileResult create_dirs(std::filesystem::path const& dir) = 0;
    // Renames, replacing an existing target.
    virtual FileResult move_replacing(std::filesystem::path const& from, std::filesystem::path const& to) = 0;
    // Removes the folder with everything in it; a missing folder is "not found".
    virtual FileResult remove_all(std::filesystem::path const& dir) = 0;
};

// The real file system (rename(2) and friends).
FileOps& system_file_ops();

FileError os_error(int code);

struct StepClock {
    std::function<std::chrono::steady_clock::time_point()> now = [] {
        return std::chrono::steady_clock::now();
    };
    std::function<void(std::chrono::milliseconds)> sleep;  // the thread's own sleep when empty
};

inline constexpr auto kRetryInterval = std::chrono::milliseconds(50);
inline constexpr auto kStepTimeLimit = std::chrono::seconds(3);

// Applies the steps in order, calling `progress` after each completed one and
// `log` with each line. A failed step undoes the completed ones in reverse;
// the error is one of the three failure texts.
platform::Result<void> apply_update_steps(std::filesystem::path const& install,
                                          std::span<UpdateStep const> steps,
                                          std::function<void()> const& progress,
                                          std::function<void(std::string const&)> const& log,
                                          FileOps& ops = system_file_ops(), StepClock const& clock = {});

}  // namespace update_helper::update
