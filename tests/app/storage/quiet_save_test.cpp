// Saves of a state the disk already holds: they write nothing but the active
// workspace's name, and any change made outside since the last save sends
// them through the whole save again.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "app/model/profile_state.h"
#include "app/storage/coordinator/quiet_saves.h"
#include "app/storage/coordinator/seen_files.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/tree_read/profile_loader.h"
#include "app/storage/tree_write/profile_tree.h"
#include "write_support.h"

namespace app::storage {
namespace {

using namespace write_testing;
using domain::collection::RequestCollection;

// Two workspaces; the active one holds a profile collection and a linked one.
ProfileSnapshot two_workspaces(fs::path const& linked_folder) {
    // Other tests rely on the positions: list entry 0 is the profile collection, whose first
    // request is "Get user", and entry 1 is the linked one. Every request has a secret of its own,
    // so a test can tell from the secrets file whose entry survived.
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
    // Takes the first YAML file that is not the collection's own, which is the right one as long
    // as the linked collection holds a single request.
    for (auto const& [name, bytes] : tree_of(folder))
        if (name.ends_with(".yml") && name != "opencollection.yml") return folder / name;
    // An empty path tells the caller that no request was written; the test that uses this asserts
    // against it before it changes anything.
    return {};
}

// The tree after the first save is the reference. A second save of the same state must not alter
// it, and a third one, after a change made outside, must bring it back byte for byte, except for
// what was done in the linked folder.
TEST(QuietSave, ARepeatedSaveRepairsWhatChangedOutside) {
    struct Case {
        char const* what;
        std::function<void(fs::path const& root, fs::path const& folder)> change;
        // A linked folder is the user's: what another program did there
        // stands, and the save names the file it left alone.
        bool outside_stands = false;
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
             // The folder of the workspace that is not active: a save of the active one still has
             // to notice the loss and write the document again.
             fs::remove(root / "profile/workspaces/work--w2/workspace.json");
         }},
        {"stray request added",
         [](auto const& root, auto const&) {
             // The stray is a copy of a real request, so it parses and counts as a file the app
             // could have written. The save has to remove it rather than leave it as a file it
             // cannot read.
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
         [](auto const&, auto const& folder) { fs::remove(linked_request(folder)); }, true},
    };
    for (auto const& c : cases) {
        DataRoot root(true);
        auto const folder = root.path() / "folders/linked";
        fs::create_directories(folder);
        auto const s = two_workspaces(folder);
        ASSERT_TRUE(coordinator::save_profile(root.path(), s)) << c.what;
        ASSERT_FALSE(linked_request(folder).empty());
        auto const saved_tree = tree_of(root.path());
        // The name is worked out before the change, because the file is gone afterwards and could
        // no longer be looked up. It is relative to the root with forward slashes, like the keys
        // of the tree it is erased from.
        auto const linked_file = linked_request(folder).lexically_relative(root.path()).generic_string();
        // Saved again as it is, then changed outside, then saved once more.
        ASSERT_TRUE(coordinator::save_profile(root.path(), s)) << c.what;
        // Equal bytes do not show that nothing was written, just that nothing differs; the tests
        // on modification times check the former.
        EXPECT_EQ(tree_of(root.path()), saved_tree) << c.what;
        c.change(root.path(), folder);
        ASSERT_TRUE(coordinator::save_profile(root.path(), s)) << c.what;
        auto expected = saved_tree;
        // The request removed from the linked folder is not written back, so it is missing from
        // the expected tree as well.
        if (c.outside_stands) expected.erase(linked_file);
        EXPECT_EQ(tree_of(root.path()), expected) << c.what;
        // The list of files left alone is empty in all cases but the linked one, where the save
        // has to name what it did not restore.
        EXPECT_EQ(coordinator::take_held_back(root.path()).empty(), !c.outside_stands) << c.what;
    }
}

// `two_workspaces` with its linked folder below a new data root, saved once.
struct SavedOnce {
    // The members initialise in this order and build on one another: the folder needs the root,
    // the snapshot needs the folder, and the save needs both. Moving one up would read a member
    // that is not set up yet.
    DataRoot root{true};
    fs::path folder = root.path() / "folders/linked";
    // The comma creates the folder on disk before the snapshot that links it is built.
    ProfileSnapshot s = (fs::create_directories(folder), two_workspaces(folder));
    bool first = bool(coordinator::save_profile(root.path(), s));
};

// Part of the profile may lie behind a link (a workspace kept in a synced
// folder): what another program changes there, however small, sends a save
// of the same state through in full, which repairs it as anywhere else.
TEST(QuietSave, WhatChangesBehindALinkInTheProfileIsRepaired) {
    // Each case moves a folder of the profile away, leaves a link in its place, lets the saves
    // settle, and then changes a request that is reached through the link.
    struct Case {
        char const* what;
        // Below the data root: the folder moved elsewhere, a link left in its place.
        char const* behind_link;
        std::function<void(fs::path const& request)> change;
    };
    // The link stands either at the workspace or deeper, at one collection in it, so the request
    // lies a different number of levels behind it.
    char const* const workspace = "profile/workspaces/work--w1";
    char const* const collection = "profile/workspaces/work--w1/collections/my-api--c1";
    // An edit of the same size with an older time, as a copy that keeps times makes.
    auto const same_size = [](fs::path const& request) {
        // "Get user" becomes "Set user", eight letters either way, so the size gives nothing away.
        // The time is moved 60 seconds back, so a check for newer files would miss the edit too.
        auto text = text_of(request);
        auto const at = text.find("Get user");
        // A failure here leaves the lambda and not the test; the caller then stops because the
        // tree has not changed.
        ASSERT_NE(at, std::string::npos);
        text[at] = 'S';
        put(request, text);
        // The time is set after the text is written, since the write itself would renew it.
        set_modified_ns(request, seconds_ago_ns(60));
    };
    std::vector<Case> const cases = {
        {"workspace, a request rewritten in place, same size", workspace, same_size},
        {"collection, a request rewritten in place, same size", collection, same_size},
        {"workspace, a request rewritten longer", workspace,
         [](fs::path const& request) { put(request, "name: edited outside, at some length\n"); }},
        {"collection, a request removed", collection, [](fs::path const& request) { fs::remove(request); }},
    };
    for (auto const& c : cases) {
        SavedOnce const saved;
        auto const& root = saved.root;
        auto const& s = saved.s;
        ASSERT_TRUE(saved.first) << c.what;
        auto const linked_at = root.path() / c.behind_link;
        // The target keeps the folder's name and lies below the same root, but outside "profile",
        // so the files can be reached there without the link.
        auto const away = root.path() / "synced" / linked_at.filename();
        fs::create_directories(away.parent_path());
        fs::rename(linked_at, away);
        fs::create_directory_symlink(away, linked_at);
        // The first save after the move takes the link in; the next has
        // nothing to do.
        ASSERT_TRUE(coordinator::save_profile(root.path(), s)) << c.what;
        // Taken after the save that follows the move, so that anything this save rewrites is part
        // of the reference. The files are read at their real place, not through the link.
        auto const saved_tree = tree_of(away);
        ASSERT_TRUE(coordinator::save_profile(root.path(), s)) << c.what;
        ASSERT_EQ(tree_of(away), saved_tree) << c.what;
        c.change(my_api_request_file(root.path()));
        // Makes sure that the change arrived; otherwise the comparison after the next save would
        // hold without any repair.
        ASSERT_NE(tree_of(away), saved_tree) << c.what;
        ASSERT_TRUE(coordinator::save_profile(root.path(), s)) << c.what;
        EXPECT_EQ(tree_of(away), saved_tree) << c.what;
        // The repair has to write through the link. Putting a real folder in its place would cut
        // the profile off from the moved one.
        EXPECT_TRUE(fs::is_symlink(linked_at)) << c.what;
    }
}

// A save whose state differs in the layout alone writes the layout file and
// looks at nothing else: what changed outside meanwhile stays until the next
// save, which finds it. A layout changed with anything else goes through
// the whole save.
TEST(QuietSave, ALayoutSaveWritesTheLayoutFileAlone) {
    // An edit made outside to a request serves as the probe. A save that looks at the layout alone
    // leaves it standing, and a whole save repairs it, so the request's text tells which way a
    // save went.
    struct Case {
        char const* what;
        std::function<void(ProfileSnapshot&)> change;
        bool layout_only = true;
        // The layout file is edited outside before the save.
        bool layout_edited = false;
    };
    std::vector<Case> const cases = {
        {"sidebar collapsed", [](auto& s) { s.sidebar_collapsed = true; }},
        {"sidebar dragged wider", [](auto& s) { s.sidebar_width = 320.0f; }},
        {"window moved and maximised",
         [](auto& s) {
             // Two layout values changed at once still count as a change of the layout alone.
             s.window_x = 40.0f;
             s.window_maximized = true;
         }},
        {"response hidden", [](auto& s) { s.response_hidden = true; }},
        {"sidebar collapsed over a layout file edited outside", [](auto& s) { s.sidebar_collapsed = true; },
         true, true},
        {"sidebar collapsed and animations turned off",
         [](auto& s) {
             // The animations setting is not part of the layout, so the collapsed sidebar beside
             // it does not keep this save on the short way.
             s.sidebar_collapsed = true;
             s.animations = false;
         },
         false},
        {"sidebar collapsed and the history shown",
         [](auto& s) {
             // Which view the sidebar shows is not counted as layout either, although its width
             // and whether it is collapsed are.
             s.sidebar_collapsed = true;
             s.sidebar_view = domain::persistence::SidebarView::history;
         },
         false},
    };
    for (auto const& c : cases) {
        DataRoot root(true);
        auto const folder = root.path() / "folders/linked";
        fs::create_directories(folder);
        auto const s = two_workspaces(folder);
        ASSERT_TRUE(coordinator::save_profile(root.path(), s)) << c.what;
        auto const request = my_api_request_file(root.path());
        auto const saved_request = text_of(request);
        put(request, "name: edited outside\n");
        // With "{}" on disk the save still has to write the full document and not just the value
        // that changed, which the comparison of the loaded layout below shows.
        if (c.layout_edited) put(root.path() / "local/ui.json", "{}");
        // Taken after the outside edits, so these are part of the state the save starts from and
        // do not show up as its work.
        auto const before = tree_of(root.path());
        auto relaid = s;
        c.change(relaid);
        ASSERT_TRUE(coordinator::save_profile(root.path(), relaid)) << c.what;
        auto after = tree_of(root.path());
        EXPECT_NE(after.at("local/ui.json"), before.at("local/ui.json")) << c.what;
        // Read back through the loader, so the file must hold the new layout in a form that the
        // next start understands, not merely differ from the old one.
        EXPECT_EQ(tree_write::ui_document(tree_read::load_profile(root.path()).snapshot),
                  tree_write::ui_document(relaid))
            << c.what;
        if (c.layout_only) {
            // The layout file is left out on both sides; what remains must be equal, the edited
            // request included.
            auto unchanged = before;
            unchanged.erase("local/ui.json");
            after.erase("local/ui.json");
            EXPECT_EQ(after, unchanged) << c.what;
        } else {
            EXPECT_EQ(text_of(request), saved_request) << c.what;
        }
        // The state is now the one just saved, yet the outside edit must still be found. A layout
        // save that took the disk as seen in its present form would lose the edit from view and
        // fail here in the layout cases.
        ASSERT_TRUE(coordinator::save_profile(root.path(), relaid)) << c.what;
        EXPECT_EQ(text_of(request), saved_request) << c.what;
    }
}

TEST(QuietSave, AnOverlayEditedOutsideIsMergedAgain) {
    DataRoot root(true);
    auto const folder = root.path() / "folders/linked";
    fs::create_directories(folder);
    auto const s = two_workspaces(folder);
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));
    // With nothing changed since the first save, this one has nothing to do, so the hand edit
    // below comes after a quiet save and not just after a full one.
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));
    auto const overlay = put_hand_edited_secret(root.path());
    ASSERT_TRUE(coordinator::save_profile(root.path(), s));
    auto const text = text_of(overlay);
    // The merge keeps both sides: the secret added by hand, and the app's own for a request of the
    // profile collection and one of the linked collection.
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
    // The second state lists a collection of "w2" and none of "w1". Saving it must not take the
    // files or secrets of the workspace left behind for deleted ones.
    auto second = first;
    second.active_workspace = "w2";
    RequestCollection c;
    c.id = "c2";
    c.name = "Other API";
    c.items.emplace_back(saved("r7", "Other", request_with_secrets("SECRET-R7")));
    second.collections = shared_collections({std::move(c)});
    auto const session = root.path() / "local/session.json";
    for (int round = 0; round < 3; ++round) {
        // The two states alternate, so from the second round on a save has to recognise a state
        // that is not the one saved just before it.
        for (auto const* s : std::array<ProfileSnapshot const*, 2>{&first, &second}) {
            // Modification times rather than contents: a file rewritten with the same bytes would
            // show here too.
            auto const before = mtimes_of(root.path());
            ASSERT_TRUE(coordinator::save_profile(root.path(), *s));
            EXPECT_NE(text_of(session).find("\"" + *s->active_workspace + "\""), std::string::npos)
                << text_of(session);
            // In the first round the states reach the disk for the first time and files do change,
            // so the comparison starts with round 1.
            if (round == 0) continue;
            auto after = mtimes_of(root.path());
            // The session file names the active workspace and changes with every switch, so it is
            // taken out of both sides.
            after.erase("local/session.json");
            auto unchanged = before;
            unchanged.erase("local/session.json");
            EXPECT_EQ(after, unchanged) << "round " << round << ", " << *s->active_workspace;
        }
    }
    // Both workspaces' files are all there.
    EXPECT_NE(text_of(root.path() / "local/secrets/requests.json").find("SECRET-R7"), std::string::npos);
    // The last save was of "w2", so the secret of a request in "w1" shows that the shared file
    // keeps entries of the workspace not being saved.
    EXPECT_NE(text_of(root.path() / "local/secrets/requests.json").find("SECRET-R1"), std::string::npos);
}

TEST(QuietSave, EqualStatesCompareTheirCollectionsByValue) {
    // The path need not exist: these states are compared in memory and not saved.
    auto const a = two_workspaces("/tmp/somewhere");
    auto b = a;
    // A new list with equal contents, so a comparison of handles alone would wrongly call the
    // states different.
    b.collections = shared_collections(*a.collections);
    EXPECT_TRUE(coordinator::same_saved_state(a, b));

    // The rename is made in a copy, since `a` must keep the old name for the comparison to mean
    // anything.
    auto renamed = *a.collections;
    renamed[0].items[0].request()->name = "Renamed";
    b.collections = shared_collections(std::move(renamed));
    EXPECT_FALSE(coordinator::same_saved_state(a, b));

    auto tabbed = a;
    tabbed.tabs.emplace_back().id = "tab-1";
    EXPECT_FALSE(coordinator::same_saved_state(a, tabbed));
    auto wider = a;
    // The width counts as a difference here even though a change of the layout alone is saved in a
    // shorter way.
    wider.sidebar_width = 300.0f;
    EXPECT_FALSE(coordinator::same_saved_state(a, wider));
}

// A stamp taken before a plan is applied and brought up to date by it is
// the stamp taken afresh, unless something beside the plan changed.
TEST(QuietSave, ARestampedStampIsTheFreshOneUnlessSomethingElseChanged) {
    // The plan is what the save itself does; `beside` is what another program does in the same
    // moment. `fresh` tells whether the updated stamp must equal one newly read from the disk.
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
             // Two new levels in one plan: the folders that come into being have to appear in the
             // updated stamp along with the files.
             plan.write(folder / "sub/deeper/d.yml", "d\n");
             plan.write(folder / "sub/e.yml", "e\n");
         },
         nothing, true},
        {"many files added to one new folder, one folder after another",
         [](auto& plan, auto const& folder) {
             // The order goes into new/g and comes back to new for f4.yml, so whatever is worked
             // out for one parent folder has to hold when the plan returns to it.
             for (auto const* name :
                  {"new/f1.yml", "new/f2.yml", "new/f3.yml", "new/g/h1.yml", "new/g/h2.yml", "new/f4.yml"})
                 plan.write(folder / name, "x\n");
         },
         nothing, true},
        {"files added outside the folder and below it",
         [](auto& plan, auto const& folder) {
             // The folder "beside" lies next to the linked folder and is not linked itself, so its
             // files must not enter the stamp just because the plan wrote them.
             plan.write(folder.parent_path() / "beside/o1.yml", "o\n");
             plan.write(folder.parent_path() / "beside/o2.yml", "o\n");
             plan.write(folder / "in/i1.yml", "i\n");
             plan.write(folder / "in/i2.yml", "i\n");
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
        // The order matters: stamp, apply, change beside the plan, restamp. The first stamp must
        // describe the disk before the plan, or the foreign change would already be in it.
        auto stamps = coordinator::stamp_save_inputs(root.path(), s);
        root::TreeWritePlan plan;
        c.plan(plan, folder);
        apply(plan);
        c.beside(folder);
        coordinator::restamp_planned_files(stamps, plan);
        auto const fresh = coordinator::stamp_save_inputs(root.path(), s);
        // In the last two cases the digests must differ. If restamping took in the foreign change,
        // the next save would believe it had seen it and pass it over.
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
    // Reads the disk anew at each call, so two digests differ when something that counts has
    // changed in between.
    auto const digest = [&] {
        return coordinator::stamp_digest(coordinator::stamp_save_inputs(root.path(), s));
    };
    auto const saved = digest();
    // Two readings of an untouched disk agree; without this the inequalities below would prove
    // nothing.
    EXPECT_EQ(digest(), saved);
    // Neither what another tool keeps in a linked folder nor a response
    // record counts.
    put(folder / ".git/index", "x");
    put(root.path() / "local/responses/ab/abc.json", "{}");
    EXPECT_EQ(digest(), saved);
    put(folder / "notes.txt", "a note");
    auto const noted = digest();
    // A plain text file that belongs to no request still counts, unlike the files below .git.
    EXPECT_NE(noted, saved);
    // The contents stay the same and the time goes backwards, so any different time has to show,
    // not just a newer one.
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
    // "l1" and "l4" link the same folder and "l2" one inside it, so inner/a.yml can be reached in
    // three ways and must still be listed once.
    for (auto const& [id, folder] : {std::pair{"l1", outer}, {"l2", inner}, {"l3", apart}, {"l4", outer}}) {
        auto c = linked(folder);
        // Every entry gets its own id, so the collections differ even where their folders do not.
        c.id = id;
        list.push_back(std::move(c));
    }
    s.collections = shared_collections(std::move(list));
    auto const stamps = coordinator::stamp_save_inputs(root.path(), s);
    std::set<std::string> paths;
    // The insertion fails for a path seen before, and the message then names the duplicate.
    for (auto const& stamp : stamps) EXPECT_TRUE(paths.insert(stamp.path).second) << stamp.path;
    EXPECT_TRUE(paths.contains((inner / "a.yml").native()));
    EXPECT_TRUE(paths.contains((apart / "b.yml").native()));
    // Sorted by path, the result does not depend on which folder was walked first or finished
    // first.
    EXPECT_TRUE(std::is_sorted(stamps.begin(), stamps.end(),
                               [](auto const& a, auto const& b) { return a.path < b.path; }));
    auto const before = coordinator::stamp_digest(stamps);
    EXPECT_EQ(coordinator::stamp_digest(coordinator::stamp_save_inputs(root.path(), s)), before);
    // The text grows from one byte to seven, so the change shows by size even if the clock did not
    // move on.
    put(inner / "a.yml", "changed");
    EXPECT_NE(coordinator::stamp_digest(coordinator::stamp_save_inputs(root.path(), s)), before);

    // One linked folder of many sub-folders, walked side by side below it.
    auto const many = root.path() / "folders/many";
    // Six sub-folders, f0 to f5, with the file one level further down, so every walk has to
    // descend and not just list its folder.
    for (int i = 0; i < 6; ++i) put(many / ("f" + std::to_string(i)) / "deep" / "r.yml", "r");
    auto one = workspaces_snapshot({{"w1", "Work"}});
    one.collections = shared_collections(std::vector{linked(many)});
    auto const spread = coordinator::stamp_save_inputs(root.path(), one);
    std::size_t files = 0;
    // Each match adds one. A sub-folder left out gives fewer than 6 and one walked twice gives
    // more.
    for (auto const& stamp : spread)
        files += stamp.path.starts_with(many.native() + "/f") && stamp.path.ends_with("/r.yml");
    EXPECT_EQ(files, 6u);
    EXPECT_TRUE(std::is_sorted(spread.begin(), spread.end(),
                               [](auto const& a, auto const& b) { return a.path < b.path; }));
    put(many / "f4/deep/r.yml", "changed");
    EXPECT_NE(coordinator::stamp_digest(coordinator::stamp_save_inputs(root.path(), one)),
              coordinator::stamp_digest(spread));
}

// The application's list is only watched by the writer: edits made in place
// after a save (and after a quiet one) reach the disk, and an unchanged
// state still saves quietly.
TEST(QuietSave, EditsInPlaceAfterASaveAreWritten) {
    // `in_place` tells whether the application must still hold the same list object after the
    // edit: true for edits made through the list, false where the list itself is replaced.
    struct Case {
        char const* what;
        std::function<void(model::ProfileState&)> edit;
        bool in_place;
        // Text the saved tree then holds; none: the tree stays as it was.
        std::optional<std::string> shows;
    };
    auto const rename_request = [](model::ProfileState& p, std::size_t c, char const* name) {
        p.collections_mut()[c].items[0].request()->name = name;
    };
    std::vector<Case> const cases = {
        {"nothing edited", [](auto&) {}, true, std::nullopt},
        {"profile request renamed", [&](auto& p) { rename_request(p, 0, "Renamed one"); }, true,
         "Renamed one"},
        {"linked request renamed", [&](auto& p) { rename_request(p, 1, "Renamed linked"); }, true,
         "Renamed linked"},
        {"collection renamed", [](auto& p) { p.collections_mut()[0].name = "Shop API"; }, true, "Shop API"},
        {"request added",
         [](auto& p) {
             p.collections_mut()[0].items.emplace_back(saved("r8", "Added one", request_with_secrets("S8")));
         },
         true, "Added one"},
        {"renamed and renamed back",
         [&](auto& p) {
             // The list has been edited but its contents are again what the disk holds, so
             // whichever way the save goes, the tree must come out the same.
             rename_request(p, 0, "Renamed one");
             rename_request(p, 0, "Get user");
         },
         true, std::nullopt},
        {"list replaced by an equal copy",
         [](auto& p) { p.collections = shared_collections(p.collection_list()); }, false, std::nullopt},
        {"list replaced by another",
         [](auto& p) {
             // The whole list is exchanged without going through `collections_mut`, so the writer
             // has to notice the new list itself.
             auto list = p.collection_list();
             list[0].items[0].request()->name = "Replaced one";
             p.collections = shared_collections(std::move(list));
         },
         false, "Replaced one"},
    };
    auto const all_text = [](fs::path const& root) {
        std::string out;
        for (auto const& [name, bytes] : tree_of(root)) out += name + "\n" + bytes + "\n";
        return out;
    };
    for (auto const& c : cases) {
        DataRoot root(true);
        auto const folder = root.path() / "folders/linked";
        fs::create_directories(folder);
        auto const base = two_workspaces(folder);
        model::ProfileState state;
        state.collections = shared_collections(*base.collections);
        // Shares the application's list and its version instead of copying the list. The snapshot
        // lives as long as the call it is passed to, so no handle of the test's is left when the
        // edit comes.
        auto const snapshot = [&] {
            auto s = base;
            s.collections = state.collections;
            s.collections_version = state.collections_version;
            return s;
        };
        ASSERT_TRUE(coordinator::save_profile(root.path(), snapshot())) << c.what;
        // The second save is the quiet one; the edit has to be noticed after it as well.
        ASSERT_TRUE(coordinator::save_profile(root.path(), snapshot())) << c.what;
        auto const saved_tree = tree_of(root.path());
        auto before = mtimes_of(root.path());
        before.erase("local/session.json");
        // A plain pointer, because a second handle held here would itself count as a user of the
        // list and could change what the edit does.
        auto const* list = state.collections.get();
        c.edit(state);
        // The writer's memory never makes an edit copy the whole list.
        EXPECT_EQ(state.collections.get() == list, c.in_place) << c.what;
        // Must find the edit although the list object is the same one as at the last save.
        ASSERT_TRUE(coordinator::save_profile(root.path(), snapshot())) << c.what;
        if (!c.shows) {
            EXPECT_EQ(tree_of(root.path()), saved_tree) << c.what;
        } else {
            EXPECT_NE(all_text(root.path()).find(*c.shows), std::string::npos) << c.what;
            EXPECT_NE(tree_of(root.path()), saved_tree) << c.what;
        }
        // The times are compared for the unedited state alone. Where an edit was undone or the
        // list replaced by an equal copy, the check is on contents, so a rewrite with the same
        // bytes would pass.
        if (std::string_view(c.what) == "nothing edited") {
            auto after = mtimes_of(root.path());
            after.erase("local/session.json");
            EXPECT_EQ(after, before);
        }
    }
}

TEST(QuietSave, AWatchedListMatchesOnlyItselfAtTheSameMark) {
    auto shown = two_workspaces("/tmp/somewhere");
    shown.collections_version = 7;
    // The application's own handle.
    auto const app_list = shown.collections;
    auto const kept = coordinator::keep_saved_state(shown);
    ASSERT_TRUE(kept.watching);
    // Still two: what the writer keeps does not own the list, so it cannot force a copy at the
    // next edit.
    EXPECT_EQ(app_list.use_count(), 2);

    struct Case {
        char const* what;
        std::function<void(ProfileSnapshot&)> change;
        bool holds;
    };
    std::vector<Case> const cases = {
        {"the same list at the same mark", [](auto&) {}, true},
        {"the same list at a new mark", [](auto& s) { s.collections_version = 8; }, false},
        {"the same list without a mark", [](auto& s) { s.collections_version.reset(); }, false},
        {"an equal copy of the list", [](auto& s) { s.collections = shared_collections(*s.collections); },
         false},
        {"a wider sidebar", [](auto& s) { s.sidebar_width = 300.0f; }, false},
    };
    for (auto const& c : cases) {
        // Each case starts from a new copy of the state, which shares the list and has the mark 7.
        auto s = shown;
        c.change(s);
        EXPECT_EQ(coordinator::holds_saved_state(kept, s), c.holds) << c.what;
    }

    // A list of the save's own, or one without a mark, is held and compared
    // by value.
    auto own = shown;
    // Nobody but this snapshot holds the new list, so it could vanish with the snapshot; it has
    // the mark 7 and is held all the same.
    own.collections = shared_collections(*app_list);
    auto unmarked = shown;
    unmarked.collections_version.reset();
    for (auto const* s : {&own, &unmarked}) {
        auto const held = coordinator::keep_saved_state(*s);
        EXPECT_FALSE(held.watching);
        auto equal = *s;
        // Another list object with equal contents matches now, which a watched list would refuse.
        equal.collections = shared_collections(*app_list);
        EXPECT_TRUE(coordinator::holds_saved_state(held, equal));
        // Renamed in a copy, so the held list keeps its old name and the comparison by value finds
        // the difference.
        auto renamed = *app_list;
        renamed[0].items[0].request()->name = "Renamed";
        equal.collections = shared_collections(std::move(renamed));
        EXPECT_FALSE(coordinator::holds_saved_state(held, equal));
    }
}

}  // namespace
}  // namespace app::storage
