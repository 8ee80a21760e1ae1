#include "update_helper/update/steps.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <map>

#include "update_helper/temp_tree.h"

namespace update_helper::update {
namespace {

namespace fs = std::filesystem;

struct Recorder {
    std::vector<std::string> lines;
    int steps = 0;
    std::function<void()> progress() {
        return [this] { ++steps; };
    }
    std::function<void(std::string const&)> log() {
        return [this](std::string const& l) { lines.push_back(l); };
    }
};

void write(fs::path const& p, std::string const& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

std::string read(fs::path const& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An install folder as the installer leaves it: the running version, the
// staged one and the downloaded installer.
struct InstallTree {
    TempTree dir;
    fs::path root = dir.path;
    InstallTree() {
        write(root / "velmor", "old");
        write(root / "install" / "velmor", "new");
        write(root / "updates" / "versions.txt", "1");
    }
};

TEST(update_steps, SwapsTheStagedExecutableIn) {
    InstallTree t;
    Recorder r;
    auto result = apply_update_steps(t.root, kUpdateSteps, r.progress(), r.log());
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(read(t.root / "velmor"), "new");
    for (auto const* gone : {"old", "install", "updates"}) EXPECT_FALSE(fs::exists(t.root / gone)) << gone;
    EXPECT_EQ(r.steps, 6);
    std::vector<std::string> expected = {"Moving velmor -> old/velmor",
                                         "Moving install/velmor -> velmor",
                                         "Removing updates",
                                         "Removing install",
                                         "Removing old",
                                         "Update completed successfully"};
    EXPECT_EQ(r.lines, expected);
}

TEST(update_steps, FolderCases) {
    {
        // "old" left by an earlier run, and no "updates".
        InstallTree t;
        write(t.root / "old" / "stale", "x");
        fs::remove_all(t.root / "updates");
        Recorder r;
        ASSERT_TRUE(apply_update_steps(t.root, kUpdateSteps, r.progress(), r.log()));
        EXPECT_EQ(r.steps, 6);
        EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), "Removing updates"), 1);
        EXPECT_EQ(r.lines.back(), "Update completed successfully");
    }
    {
        // No staged executable: the previous one comes back and "old" goes.
        InstallTree t;
        fs::remove(t.root / "install" / "velmor");
        Recorder r;
        auto result = apply_update_steps(t.root, kUpdateSteps, r.progress(), r.log());
        ASSERT_FALSE(result);
        EXPECT_TRUE(
            result.error().message.starts_with("Update failed, rolled back: No such file or directory (os "
                                               "error 2)"))
            << result.error().message;
        EXPECT_EQ(read(t.root / "velmor"), "old");
        EXPECT_FALSE(fs::exists(t.root / "old"));
        EXPECT_TRUE(fs::exists(t.root / "updates"));
        ASSERT_EQ(r.lines.size(), 4u);
        EXPECT_EQ(r.lines[2], "File not found, aborting: No such file or directory (os error 2)");
        EXPECT_EQ(r.lines[3], "Rolling back velmor -> old/velmor");
        EXPECT_EQ(r.steps, 2);
    }
    {
        // Nothing installed yet: the first move finds nothing and only "old" is undone.
        InstallTree t;
        fs::remove(t.root / "velmor");
        Recorder r;
        auto result = apply_update_steps(t.root, kUpdateSteps, r.progress(), r.log());
        ASSERT_FALSE(result);
        EXPECT_TRUE(result.error().message.starts_with("Update failed, rolled back: "))
            << result.error().message;
        EXPECT_FALSE(fs::exists(t.root / "old"));
    }
}

// File operations that fail as a locked or vanished file would, on a clock
// that the engine's waits advance.
class FakeOps : public FileOps {
public:
    std::chrono::steady_clock::time_point now{};
    std::chrono::milliseconds busy_for{0};  // "velmor" cannot be moved until then
    bool busy_forever = false;
    std::map<std::string, FileError> remove_errors;  // by folder name
    bool old_vanishes = false;
    int move_attempts = 0;

    StepClock clock() {
        StepClock c;
        c.now = [this] { return now; };
        c.sleep = [this](std::chrono::milliseconds d) { now += d; };
        return c;
    }

    FileResult create_dirs(fs::path const&) override { return {}; }
    FileResult move_replacing(fs::path const& from, fs::path const&) override {
        ++move_attempts;
        bool busy = busy_forever || now.time_since_epoch() < busy_for;
        if (from == "/opt/app/velmor" && busy) return std::unexpected(os_error(EBUSY));
        return {};
    }
    FileResult remove_all(fs::path const& dir) override {
        if (old_vanishes && dir.filename() == "old") return std::unexpected(os_error(ENOENT));
        if (auto it = remove_errors.find(dir.filename().string()); it != remove_errors.end())
            return std::unexpected(it->second);
        return {};
    }
};

TEST(update_steps, RetriesWhileTheFileIsBusy) {
    FakeOps ops;
    ops.busy_for = std::chrono::seconds(1);
    Recorder r;
    ASSERT_TRUE(apply_update_steps("/opt/app", kUpdateSteps, r.progress(), r.log(), ops, ops.clock()));
    // 20 failed attempts of 50 ms, each logged as a move and a retry, then the move.
    EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), "Retrying: Device or resource busy (os error 16)"),
              20);
    EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), "Moving velmor -> old/velmor"), 21);
    EXPECT_EQ(r.lines[0], "Moving velmor -> old/velmor");
    EXPECT_EQ(r.lines[1], "Retrying: Device or resource busy (os error 16)");
    EXPECT_EQ(r.lines.back(), "Update completed successfully");
    EXPECT_EQ(r.steps, 6);
}

TEST(update_steps, GivesUpAfterThreeSecondsAndRollsBack) {
    FakeOps ops;
    ops.busy_forever = true;
    Recorder r;
    auto result = apply_update_steps("/opt/app", kUpdateSteps, r.progress(), r.log(), ops, ops.clock());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, "Update failed, rolled back: Device or resource busy (os error 16)");
    EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(), "Retrying: Device or resource busy (os error 16)"),
              60);
    EXPECT_EQ(r.lines.back(), "Timed out, rolling back");
    EXPECT_EQ(r.steps, 1);

    // The folder made by the first step is gone already: the rollback fails.
    ops = FakeOps{};
    ops.busy_forever = true;
    ops.old_vanishes = true;
    result = apply_update_steps("/opt/app", kUpdateSteps, r.progress(), r.log(), ops, ops.clock());
    ASSERT_FALSE(result);
    EXPECT_EQ(
        result.error().message,
        "Update failed (Device or resource busy (os error 16)) and rolling back also failed, Velmor may need "
        "to be reinstalled: No such file or directory (os error 2)");
}

TEST(update_steps, RemovalsNeverFailTheUpdate) {
    FakeOps ops;
    ops.remove_errors["install"] = os_error(EACCES);
    ops.remove_errors["updates"] = os_error(ENOENT);
    Recorder r;
    ASSERT_TRUE(apply_update_steps("/opt/app", kUpdateSteps, r.progress(), r.log(), ops, ops.clock()));
    EXPECT_EQ(std::count(r.lines.begin(), r.lines.end(),
                         "Could not remove install: Permission denied (os error 13)"),
              1);
    EXPECT_EQ(std::count_if(r.lines.begin(), r.lines.end(),
                            [](std::string const& l) { return l.starts_with("Could not remove updates"); }),
              0);
    EXPECT_EQ(r.steps, 6);
}

TEST(update_steps, RollbackMessages) {
    FakeOps ops;
    ops.busy_forever = true;
    Recorder r;
    UpdateStep const first_fails[] = {{StepKind::Move, "velmor", "old/velmor"}};
    EXPECT_EQ(
        apply_update_steps("/opt/app", first_fails, r.progress(), r.log(), ops, ops.clock()).error().message,
        "Update failed, nothing to roll back: Device or resource busy (os error 16)");
    UpdateStep const after_removal[] = {{StepKind::RemoveDir, "cache", {}}, {StepKind::Move, "velmor", "x"}};
    EXPECT_EQ(
        apply_update_steps("/opt/app", after_removal, r.progress(), r.log(), ops, ops.clock())
            .error()
            .message,
        "Update failed (Device or resource busy (os error 16)) and rolling back also failed, Velmor may need "
        "to be reinstalled: removing cache cannot be rolled back");
}

}  // namespace
}  // namespace update_helper::update
