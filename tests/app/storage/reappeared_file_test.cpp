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
