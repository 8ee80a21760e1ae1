/*
 * Tests the folder watcher against real changes on disk. The watcher's callback stores each
 * reported path in a Seen, and the test thread blocks on that object's condition variable until
 * the path it expects turns up or the limit passes. Seen is declared before the watcher in each
 * test, so it is destroyed later and the callback's pointer to it stays valid.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>

#include "domain/opencollection/temp_folder.h"
#include "platform/fs/watcher.h"

namespace platform::fs {
namespace {

namespace stdfs = std::filesystem;
using namespace std::chrono_literals;

// Collects the paths the watcher reports.
struct Seen {
    std::mutex seen_mutex;
    std::condition_variable changed;
    std::set<stdfs::path> paths;

    Watcher::Callback callback() {
        return [this](WatchEvent const& e) {
            std::lock_guard lock(seen_mutex);
            paths.insert(e.path);
            changed.notify_all();
        };
    }
    // The predicate is checked before sleeping, so a path reported before this call counts at
    // once. Returns false if the path is still absent at the limit.
    bool wait_for(stdfs::path const& p, std::chrono::milliseconds limit = 3000ms) {
        std::unique_lock lock(seen_mutex);
        return changed.wait_for(lock, limit, [&] { return paths.contains(p); });
    }
};

TEST(FsWatcher, RecursiveWatchFollowsNewFolders) {
    collection_test::TempFolder dir;
    stdfs::create_directories(dir.path() / "a" / "b");
    Seen seen;
    auto w = Watcher::create(seen.callback());
    ASSERT_TRUE(w);
    ASSERT_TRUE((*w)->watch(dir.path(), true));
    collection_test::write_file(dir.path() / "a" / "b" / "deep.json", "{}");
    EXPECT_TRUE(seen.wait_for(dir.path() / "a" / "b" / "deep.json"));
    // A folder made after the watch began is watched too.
    stdfs::create_directories(dir.path() / "late");
    // Waiting for the folder's own event first means the watcher has noticed it before the file
    // inside is written.
    EXPECT_TRUE(seen.wait_for(dir.path() / "late"));
    collection_test::write_file(dir.path() / "late" / "x.json", "{}");
    EXPECT_TRUE(seen.wait_for(dir.path() / "late" / "x.json"));
}

TEST(FsWatcher, FlatWatchSeesOnlyItsOwnEntries) {
    collection_test::TempFolder dir;
    stdfs::create_directories(dir.path() / "sub");
    Seen seen;
    auto w = Watcher::create(seen.callback());
    ASSERT_TRUE(w);
    ASSERT_TRUE((*w)->watch(dir.path(), false));
    // Written before keymap.json, so by the time that file is reported, a wrongly watched
    // inner.json should already have shown up.
    collection_test::write_file(dir.path() / "sub" / "inner.json", "{}");
    collection_test::write_file(dir.path() / "keymap.json", "[]");
    EXPECT_TRUE(seen.wait_for(dir.path() / "keymap.json"));
    std::lock_guard lock(seen.seen_mutex);
    EXPECT_FALSE(seen.paths.contains(dir.path() / "sub" / "inner.json"));
}

TEST(FsWatcher, OnlyRealFoldersAreWatched) {
    collection_test::TempFolder dir;
    collection_test::write_file(dir.path() / "file", "x");
    // The link sits beside the temporary folder, not inside it, so the test removes it itself at
    // the end.
    stdfs::create_directory_symlink(dir.path(),
                                    dir.path().parent_path() / (dir.path().filename().string() + "-link"));
    Seen seen;
    auto w = Watcher::create(seen.callback());
    ASSERT_TRUE(w);
    EXPECT_FALSE((*w)->watch(dir.path() / "missing", true));
    EXPECT_FALSE((*w)->watch(dir.path() / "file", true));
    auto const link = dir.path().parent_path() / (dir.path().filename().string() + "-link");
    EXPECT_FALSE((*w)->watch(link, true));
    stdfs::remove(link);
}

}  // namespace
}  // namespace platform::fs
