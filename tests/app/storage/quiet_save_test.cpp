// Saves of a state the disk already holds: they write nothing but the active
// workspace's name, and any change made outside since the last save sends
// them through the whole save again.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>

#include "app/storage/coordinator/quiet_saves.h"
#include "app/storage/coordinator/storage_writer.h"
#include "write_support.h"

namespace app::storage {
namespace {

using namespace write_testing;
using domain::collection::RequestCollection;

// Two workspaces; the active one holds a profile collection and a linked one.
ProfileSnapshot two_workspaces(fs::path const& linked_folder) {
    auto s = workspaces_snapshot({{"w1", "Work"}, {"w2", "Other"}});
    auto c = my_api();
    c.items.emplace_back(saved("r1", "Get user", request_with_secrets("SECRET-R1")));
    c.items.emplace_back(saved("r2", "List users", request_with_secrets("SECRET-R2")));
    auto l = linked(linked_folder);
    l.items.emplace_back(saved("r3", "Linked one", request_with_secrets("SECRET-R3")));
    s.collections = shared_collections({std::move(c), std::move(l)});
    s.globals.globals = {"__globals__", "Globals", {var("g", "1")}, 0};
    return s;
}

// The one request file of the linked folder.
fs::path linked_request(fs::path const& folder) {
    for (auto const& [name, bytes] : tree_of(folder))
        if (name.ends_with(".yml") && name != "opencollection.yml") return folder / name;
    return {};
}

TEST(QuietSave, ARepeatedSaveRepairsWhatChangedOutside) {
    struct Case {
        char const* what;
        std::function<void(fs::path const& root, fs::path const& folder)> change;
    };
    std::vector<Case> const cases = {
        {"profile request edited",
         [](auto const& root, auto const&) { put(my_api_request_file(root), "name: edited outside\n"); }},
        {"profile request removed",
         [](auto const& root, auto const&) { fs::remove(my_api_request_file(root)); }},
        {"settings removed",
         [](auto const& root, auto const&) { fs::remove(root / "profile/settings.json"); }},
        {"other workspace's document removed",
         [](auto const& root, auto const&) {
             fs::remove(root / "profile/workspaces/work--w2/workspace.json");
         }},
        {"stray request added",
         [](auto const& root, auto const&) {
             auto const file = my_api_request_file(root);
             fs::copy_file(file, file.parent_path() / "stray--r9.yml");
         }},
        {"globals edited",
         [](auto const& root, auto const&) {
             put(root / "profile/workspaces/work--w1/globals.yml", "x: 1\n");
         }},
        {"session removed",
         [](auto const& root, auto const&) { fs::remove(root / "local/sessions/w1.json"); }},
        {"ui edited", [](auto const& root, auto const&) { put(root / "local/ui.json", "{}"); }},
        {"linked request removed",
         [](auto const&, auto const& folder) { fs::remove(linked_request(folder)); }},
    };
    for (auto const& c : cases) {
        DataRoot root(true);
        auto const folder = root.path() / "folders/linked";
        fs::create_directories(folder);
        auto const s = two_workspaces(folder);
        ASSERT_TRUE(coordinator::save_profile(root.path(), s)) << c.what;
        ASSERT_FALSE(linked_request(folder).empty());
        auto const saved_tree = tree_of(root.path());
        // Saved again as it is, then changed outside, then saved once more.
        ASSERT_TRUE(coordinator::save_profile(root.path(), s)) << c.what;
        EXPECT_EQ(tree_of(root.path()), saved_tree) << c.what;
        c.change(root.path(), folder);
        ASSERT_TRUE(coordinator::save_profile(root.path(), s)) << c.what;
        EXPECT_EQ(tree_of(root.path()), saved_tree) << c.what;
    }
}

TEST(QuietSave, AnOverlayEditedOutsideIsMergedAgain) {
    DataRoot root(true);
    auto const folder = root.path() / "folders/linked";
    fs::create_directories(folder);
    auto const s = two_workspaces(folder);
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));
    auto const overlay = put_hand_edited_secret(root.path());
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));
    auto const text = text_of(overlay);
    EXPECT_NE(text.find(kHandEditedSecret), std::string::npos);
    EXPECT_NE(text.find("SECRET-R1"), std::string::npos);
    EXPECT_NE(text.find("SECRET-R3"), std::string::npos);
}

// Switching back and forth: each save names its workspace as the active one
// and, once both are saved, leaves every other file as it is.
TEST(QuietSave, SwitchingSavesNameTheActiveWorkspaceAndTouchNothingElse) {
    DataRoot root(true);
    auto const folder = root.path() / "folders/linked";
    fs::create_directories(folder);
    auto const first = two_workspaces(folder);
    auto second = first;
    second.active_workspace = "w2";
    RequestCollection c;
    c.id = "c2";
    c.name = "Other API";
    c.items.emplace_back(saved("r7", "Other", request_with_secrets("SECRET-R7")));
    second.collections = shared_collections({std::move(c)});
    auto const session = root.path() / "local/session.json";
    for (int round = 0; round < 3; ++round) {
        for (auto const* s : std::array<ProfileSnapshot const*, 2>{&first, &second}) {
            auto const before = mtimes_of(root.path());
            ASSERT_TRUE(coordinator::save_profile(root.path(), *s));
            EXPECT_NE(text_of(session).find("\"" + *s->active_workspace + "\""), std::string::npos)
                << text_of(session);
            if (round == 0) continue;
            auto after = mtimes_of(root.path());
            after.erase("local/session.json");
            auto unchanged = before;
            unchanged.erase("local/session.json");
            EXPECT_EQ(after, unchanged) << "round " << round << ", " << *s->active_workspace;
        }
    }
    // Both workspaces' files are all there.
    EXPECT_NE(text_of(root.path() / "local/secrets/requests.json").find("SECRET-R7"), std::string::npos);
    EXPECT_NE(text_of(root.path() / "local/secrets/requests.json").find("SECRET-R1"), std::string::npos);
}

TEST(QuietSave, EqualStatesCompareTheirCollectionsByValue) {
    auto const a = two_workspaces("/tmp/somewhere");
    auto b = a;
    b.collections = shared_collections(*a.collections);
    EXPECT_TRUE(coordinator::same_saved_state(a, b));

    auto renamed = *a.collections;
    renamed[0].items[0].request()->name = "Renamed";
    b.collections = shared_collections(std::move(renamed));
    EXPECT_FALSE(coordinator::same_saved_state(a, b));

    auto tabbed = a;
    tabbed.tabs.emplace_back().id = "tab-1";
    EXPECT_FALSE(coordinator::same_saved_state(a, tabbed));
    auto wider = a;
    wider.sidebar_width = 300.0f;
    EXPECT_FALSE(coordinator::same_saved_state(a, wider));
}

// A stamp taken before a plan is applied and brought up to date by it is
// the stamp taken afresh, unless something beside the plan changed.
TEST(QuietSave, ARestampedStampIsTheFreshOneUnlessSomethingElseChanged) {
    struct Case {
        char const* what;
        std::function<void(root::TreeWritePlan&, fs::path const& folder)> plan;
        std::function<void(fs::path const& folder)> beside;
        bool fresh;
    };
    auto const nothing = [](fs::path const&) {};
    std::vector<Case> const cases = {
        {"a file rewritten", [](auto& plan, auto const& folder) { plan.write(folder / "a.yml", "new a\n"); },
         nothing, true},
        {"a file added", [](auto& plan, auto const& folder) { plan.write(folder / "c.yml", "c\n"); }, nothing,
         true},
        {"a file removed", [](auto& plan, auto const& folder) { plan.remove(folder / "b.yml"); }, nothing,
         true},
        {"folders made",
         [](auto& plan, auto const& folder) {
             plan.write(folder / "sub/deeper/d.yml", "d\n");
             plan.write(folder / "sub/e.yml", "e\n");
         },
         nothing, true},
        {"another file edited beside the plan",
         [](auto& plan, auto const& folder) { plan.write(folder / "a.yml", "new a\n"); },
         [](fs::path const& folder) { put(folder / "b.yml", "edited b, longer\n"); }, false},
        {"a file added beside the plan", [](auto&, auto const&) {},
         [](fs::path const& folder) { put(folder / "e.yml", "e\n"); }, false},
    };
    for (auto const& c : cases) {
        DataRoot root(true);
        auto const folder = root.path() / "folders/linked";
        put(folder / "a.yml", "a\n");
        put(folder / "b.yml", "b\n");
        ProfileSnapshot s;
        s.collections = shared_collections({linked(folder)});
        auto stamps = coordinator::stamp_save_inputs(root.path(), s);
        root::TreeWritePlan plan;
        c.plan(plan, folder);
        apply(plan);
        c.beside(folder);
        coordinator::restamp_planned_files(stamps, plan);
        auto const fresh = coordinator::stamp_save_inputs(root.path(), s);
        EXPECT_EQ(coordinator::stamp_digest(stamps) == coordinator::stamp_digest(fresh), c.fresh) << c.what;
    }
}

TEST(QuietSave, TheStampShowsEveryChangeToWhatTheSaveReads) {
    DataRoot root;
    auto const folder = root.path() / "folders/linked";
    fs::create_directories(folder);
    put(folder / ".git/HEAD", "ref: refs/heads/main\n");
    auto const s = two_workspaces(folder);
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));
    auto const digest = [&] {
        return coordinator::stamp_digest(coordinator::stamp_save_inputs(root.path(), s));
    };
    auto const saved = digest();
    EXPECT_EQ(digest(), saved);
    // Neither what another tool keeps in a linked folder nor a response
    // record counts.
    put(folder / ".git/index", "x");
    put(root.path() / "local/responses/ab/abc.json", "{}");
    EXPECT_EQ(digest(), saved);
    put(folder / "notes.txt", "a note");
    auto const noted = digest();
    EXPECT_NE(noted, saved);
    set_modified_ns(folder / "notes.txt", seconds_ago_ns(60));
    EXPECT_NE(digest(), noted);
}

// Linked folders, and the sub-folders of a folder of many, are stamped side
// by side: one inside another, and one linked twice, still give each path
// once, and a change in any shows.
TEST(QuietSave, LinkedFoldersInOneAnotherAreStampedOnce) {
    DataRoot root;
    auto const outer = root.path() / "folders/outer";
    auto const inner = outer / "inner";
    auto const apart = root.path() / "folders/apart";
    put(inner / "a.yml", "a");
    put(apart / "b.yml", "b");
    auto s = workspaces_snapshot({{"w1", "Work"}});
    std::vector<RequestCollection> list;
    for (auto const& [id, folder] : {std::pair{"l1", outer}, {"l2", inner}, {"l3", apart}, {"l4", outer}}) {
        auto c = linked(folder);
        c.id = id;
        list.push_back(std::move(c));
    }
    s.collections = shared_collections(std::move(list));
    auto const stamps = coordinator::stamp_save_inputs(root.path(), s);
    std::set<std::string> paths;
    for (auto const& stamp : stamps) EXPECT_TRUE(paths.insert(stamp.path).second) << stamp.path;
    EXPECT_TRUE(paths.contains((inner / "a.yml").native()));
    EXPECT_TRUE(paths.contains((apart / "b.yml").native()));
    EXPECT_TRUE(std::is_sorted(stamps.begin(), stamps.end(),
                               [](auto const& a, auto const& b) { return a.path < b.path; }));
    auto const before = coordinator::stamp_digest(stamps);
    EXPECT_EQ(coordinator::stamp_digest(coordinator::stamp_save_inputs(root.path(), s)), before);
    put(inner / "a.yml", "changed");
    EXPECT_NE(coordinator::stamp_digest(coordinator::stamp_save_inputs(root.path(), s)), before);

    // One linked folder of many sub-folders, walked side by side below it.
    auto const many = root.path() / "folders/many";
    for (int i = 0; i < 6; ++i) put(many / ("f" + std::to_string(i)) / "deep" / "r.yml", "r");
    auto one = workspaces_snapshot({{"w1", "Work"}});
    one.collections = shared_collections(std::vector{linked(many)});
    auto const spread = coordinator::stamp_save_inputs(root.path(), one);
    std::size_t files = 0;
    for (auto const& stamp : spread)
        files += stamp.path.starts_with(many.native() + "/f") && stamp.path.ends_with("/r.yml");
    EXPECT_EQ(files, 6u);
    EXPECT_TRUE(std::is_sorted(spread.begin(), spread.end(),
                               [](auto const& a, auto const& b) { return a.path < b.path; }));
    put(many / "f4/deep/r.yml", "changed");
    EXPECT_NE(coordinator::stamp_digest(coordinator::stamp_save_inputs(root.path(), one)),
              coordinator::stamp_digest(spread));
}

}  // namespace
}  // namespace app::storage
