// A file of a linked folder that another program removes and writes back a
// moment later (rm then `git checkout -- file`, a branch switched away and
// back, an editor that writes by delete and create): a reload while it was
// gone leaves it out of the app's collection (and tells the saves it found
// it gone), and a save of another change then must not remove it, with its
// old bytes or any others: only what the user removed in the app is
// removed. The save keeps it, says so, and has the window read the folder
// again.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/storage/coordinator/loaded_files.h"
#include "app/storage/coordinator/save_notices.h"
#include "app/storage/coordinator/seen_files.h"
#include "linked_moves.h"

namespace app::storage {
namespace {

using namespace write_testing;

TEST(ReappearedFiles, AFileBackAfterAReloadSawItGoneIsKeptAndTold) {
    struct Case {
        char const* what;
        // Below the linked folder: what the other program removes, and what
        // it writes back there after the reload (empty: the same bytes).
        std::map<std::string, std::string> back;
    };
    Case const cases[] = {
        {"one file removed and put back with its bytes", {{"b.yml", ""}}},
        {"one file removed and put back changed", {{"b.yml", request_text("B", "https://x.test/b2", 2)}}},
        {"a branch switched away and back", {{"b.yml", ""}, {"items/r2.yml", ""}, {"items/r3.yml", ""}}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        MovesProfile p;
        auto const start = p.load();
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), start));
        auto const before = p.files();
        for (auto const& [path, text] : c.back) fs::remove(p.folder() / path);
        // The watcher's reload reads the folder while they are gone, and
        // tells the saves which files of the collection it did not find.
        auto reloaded = p.load();
        // The reload tells what it found gone, and nothing else.
        (void)coordinator::take_loaded_files(p.root.path());
        std::vector<fs::path> gone;
        for (auto const& [path, text] : c.back) gone.push_back(p.folder() / path);
        coordinator::note_loaded_files(p.root.path(), {}, gone);
        for (auto const& [path, text] : c.back) EXPECT_EQ(requests_of(reloaded).count(path), 0u);
        for (auto const& [path, text] : c.back) put(p.folder() / path, text.empty() ? before.at(path) : text);
        // The user saves another request.
        set_url(reloaded, "a.yml", "https://x.test/a-edited");
        (void)coordinator::take_held_back(p.root.path());
        (void)coordinator::take_save_notice(p.root.path());
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), reloaded));
        auto const files = p.files();
        std::vector<std::string> told;
        for (auto const& [path, text] : c.back) {
            ASSERT_TRUE(files.contains(path)) << path << " was removed";
            EXPECT_EQ(files.at(path), text.empty() ? before.at(path) : text);
            told.push_back(path);
        }
        EXPECT_NE(files.at("a.yml").find("a-edited"), std::string::npos);
        std::vector<std::string> held;
        for (auto const& path : coordinator::take_held_back(p.root.path()))
            held.push_back(path.lexically_relative(p.folder()).generic_string());
        std::ranges::sort(held);
        std::ranges::sort(told);
        EXPECT_EQ(held, told);
        auto const notice = coordinator::take_save_notice(p.root.path());
        ASSERT_TRUE(notice);
        EXPECT_FALSE(notice->failed);
        EXPECT_TRUE(notice->text.starts_with("Kept " + std::to_string(told.size()) + " file"))
            << notice->text;
        EXPECT_NE(notice->text.find(told.front()), std::string::npos) << notice->text;
        // Saved again before the window has read them: still kept, told once.
        ASSERT_TRUE(coordinator::save_profile(p.root.path(), reloaded));
        for (auto const& [path, text] : c.back) EXPECT_TRUE(p.files().contains(path)) << path;
        EXPECT_TRUE(coordinator::take_held_back(p.root.path()).empty());
    }
}

// A load of the workspace (a switch to it, a start) reads the folder while
// the files are gone and names no file: a save that saw them before keeps
// them once they are back, and the user's own removal of a file the load
// found still goes.
TEST(ReappearedFiles, AFileBackAfterALoadReadTheFolderWithoutItIsKept) {
    MovesProfile p;
    ASSERT_TRUE(coordinator::save_profile(p.root.path(), p.load()));
    auto const before = p.files();
    // A load that found them, which no save has taken yet.
    (void)p.load();
    fs::remove(p.folder() / "b.yml");
    fs::remove(p.folder() / "items/r2.yml");
    auto loaded = p.load();
    EXPECT_EQ(requests_of(loaded).count("B"), 0u);
    put(p.folder() / "b.yml", before.at("b.yml"));
    put(p.folder() / "items/r2.yml", request_text("R2", "https://x.test/r2-theirs", 2));
    set_url(loaded, "a.yml", "https://x.test/a-edited");
    delete_request(loaded, "items/r1.yml");
    (void)coordinator::take_held_back(p.root.path());
    (void)coordinator::take_save_notice(p.root.path());
    ASSERT_TRUE(coordinator::save_profile(p.root.path(), loaded));
    auto const files = p.files();
    EXPECT_EQ(files.at("b.yml"), before.at("b.yml"));
    EXPECT_NE(files.at("items/r2.yml").find("r2-theirs"), std::string::npos);
    EXPECT_NE(files.at("a.yml").find("a-edited"), std::string::npos);
    EXPECT_FALSE(files.contains("items/r1.yml"));
    auto const notice = coordinator::take_save_notice(p.root.path());
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->text.starts_with("Kept 2 files")) << notice->text;
}

// The user's own removal in the app still goes, after a reload too.
TEST(ReappearedFiles, ARequestTheUserDeletesAfterAReloadGoes) {
    MovesProfile p;
    auto const start = p.load();
    ASSERT_TRUE(coordinator::save_profile(p.root.path(), start));
    put(p.folder() / "items/r4.yml", request_text("R4", "https://x.test/r4", 4));
    auto reloaded = p.load();
    delete_request(reloaded, "b.yml");
    delete_request(reloaded, "items/r4.yml");
    ASSERT_TRUE(coordinator::save_profile(p.root.path(), reloaded));
    EXPECT_FALSE(p.files().contains("b.yml"));
    EXPECT_FALSE(p.files().contains("items/r4.yml"));
}

}  // namespace
}  // namespace app::storage
