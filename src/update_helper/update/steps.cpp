/*
 * Applies a table of file steps in order and undoes the completed ones when a create or move step
 * fails for good. Each operation goes through a FileOps object and reports a FileError, whose
 * not_found flag decides between giving up at once and trying again. Folder removals are best
 * effort: they are tried once and cannot start a rollback. The progress and log callbacks are
 * called without a check, so both must be set.
 */
#include "update_helper/update/steps.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>

#include <fmt/format.h>

namespace update_helper::update {

namespace {

namespace fs = std::filesystem;

FileError from_error_code(std::error_code const& ec) { return os_error(ec.value()); }

class SystemFileOps final : public FileOps {
public:
    FileResult create_dirs(fs::path const& dir) override {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) return std::unexpected(from_error_code(ec));
        return {};
    }

    FileResult move_replacing(fs::path const& from, fs::path const& to) override {
        // rename(2) replaces an existing target file in one step.
        if (std::rename(from.c_str(), to.c_str()) != 0) return std::unexpected(os_error(errno));
        return {};
    }

    FileResult remove_all(fs::path const& dir) override {
        std::error_code ec;
        // The standard remove_all treats a missing path as success, so existence is checked first
        // to report "not found". The link itself is examined, so a dangling symlink counts as
        // present.
        auto status = fs::symlink_status(dir, ec);
        if (ec || !fs::exists(status)) return std::unexpected(os_error(ec ? ec.value() : ENOENT));
        fs::remove_all(dir, ec);
        if (ec) return std::unexpected(from_error_code(ec));
        return {};
    }
};

// Joins component by component: "old/velmor" adds "old", then "velmor". Empty parts are skipped,
// so a leading slash cannot make the path absolute and replace the install folder.
fs::path under(fs::path const& install, std::string_view relative) {
    fs::path out = install;
    std::size_t start = 0;
    while (start <= relative.size()) {
        auto slash = relative.find('/', start);
        auto part =
            relative.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!part.empty()) out /= std::string(part);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return out;
}

// Makes one try at a create or move step. Removals are handled by apply_update_steps before it
// gets here. The move is logged on each try, so retries repeat that line.
FileResult attempt(UpdateStep const& step, fs::path const& install, FileOps& ops,
                   std::function<void(std::string const&)> const& log) {
    if (step.kind == StepKind::CreateDir) return ops.create_dirs(under(install, step.path));
    log(fmt::format("Moving {} -> {}", step.path, step.to));
    return ops.move_replacing(under(install, step.path), under(install, step.to));
}

// Undoes a completed step; the error text when it cannot.
std::optional<std::string> undo(UpdateStep const& step, fs::path const& install, FileOps& ops,
                                std::function<void(std::string const&)> const& log) {
    switch (step.kind) {
        case StepKind::CreateDir: {
            auto r = ops.remove_all(under(install, step.path));
            if (!r) return r.error().text;
            return std::nullopt;
        }
        case StepKind::Move: {
            log(fmt::format("Rolling back {} -> {}", step.path, step.to));
            auto r = ops.move_replacing(under(install, step.to), under(install, step.path));
            if (!r) return r.error().text;
            return std::nullopt;
        }
        // With kUpdateSteps this is not reached, since the removals come after every step that can
        // fail.
        case StepKind::RemoveDir: return fmt::format("removing {} cannot be rolled back", step.path);
    }
    return std::nullopt;
}

// `failed` is the index of the step that did not complete, so only the steps before it are undone.
// The first undo that fails ends the rollback.
platform::Result<void> roll_back(std::size_t failed, std::string const& cause, fs::path const& install,
                                 std::span<UpdateStep const> steps, FileOps& ops,
                                 std::function<void(std::string const&)> const& log) {
    if (failed == 0) return platform::fail("Update failed, nothing to roll back: " + cause);
    // The reverse order matters because undoing a created folder deletes its content. If step 2 of
    // kUpdateSteps fails, "old/velmor" is first moved back to "velmor", and only then is "old"
    // removed.
    for (std::size_t i = failed; i-- > 0;) {
        if (auto error = undo(steps[i], install, ops, log))
            return platform::fail(fmt::format(
                "Update failed ({}) and rolling back also failed, Velmor may need to be reinstalled: {}",
                cause, *error));
    }
    return platform::fail("Update failed, rolled back: " + cause);
}

}  // namespace

FileOps& system_file_ops() {
    static SystemFileOps ops;
    return ops;
}

FileError os_error(int code) {
    // ENOTDIR counts as not found too: a parent in the path is not a folder, so the path cannot
    // exist.
    return FileError{fmt::format("{} (os error {})", std::strerror(code), code),
                     code == ENOENT || code == ENOTDIR};
}

platform::Result<void> apply_update_steps(fs::path const& install, std::span<UpdateStep const> steps,
                                          std::function<void()> const& progress,
                                          std::function<void(std::string const&)> const& log, FileOps& ops,
                                          StepClock const& clock) {
    auto sleep = [&](std::chrono::milliseconds d) {
        if (clock.sleep)
            clock.sleep(d);
        else
            std::this_thread::sleep_for(d);
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        auto const& step = steps[i];
        if (step.kind == StepKind::RemoveDir) {
            // A leftover folder never fails the update.
            log(fmt::format("Removing {}", step.path));
            auto r = ops.remove_all(under(install, step.path));
            // A folder that was not there is no news and is not logged. Progress advances in
            // either case, so the count still reaches the number of steps.
            if (!r && !r.error().not_found)
                log(fmt::format("Could not remove {}: {}", step.path, r.error().text));
            progress();
            continue;
        }
        // The time limit starts anew for each step.
        auto const start = clock.now();
        while (true) {
            auto r = attempt(step, install, ops, log);
            if (r) {
                progress();
                break;
            }
            // A missing file will not appear by waiting, so this skips the retries.
            if (r.error().not_found) {
                log("File not found, aborting: " + r.error().text);
                return roll_back(i, r.error().text, install, steps, ops, log);
            }
            log("Retrying: " + r.error().text);
            sleep(kRetryInterval);
            // Checked after the sleep, so a step gets at least one try. With 50 ms pauses and a 3
            // s limit there are at most about 60.
            if (clock.now() - start >= kStepTimeLimit) {
                log("Timed out, rolling back");
                return roll_back(i, r.error().text, install, steps, ops, log);
            }
        }
    }
    log("Update completed successfully");
    return {};
}

}  // namespace update_helper::update
