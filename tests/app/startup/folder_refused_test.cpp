// Starts whose "linked-collections" takes no folder (no right, a read-only
// mount): the profile's collection stays where it is, the window says why,
// and every change is saved there; the first start that can make the
// folder moves it, changes and all, and the profile copy goes. What the git
// panel showed stays when such a move makes new targets.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "app/collection_git/panel/panel_ops.h"
#include "app/library/library_actions.h"
#include "app/startup/collection_load.h"
#include "app/storage/fault_support.h"
#include "restart_support.h"

namespace app::startup {
namespace {

using namespace testing;
using storage::fault_testing::InjectedFault;

bool profile_copy_on_disk(fs::path const& root, std::string const& workspace) {
    std::error_code ec;
    for (auto const& entry : fs::directory_iterator(storage::root::collections_dir(root, workspace), ec))
        if (fs::exists(entry.path() / "opencollection.yml")) return true;
    return false;
}

TEST(startup_folder_refused, TheCollectionStaysInTheProfileWithEveryChangeUntilAStartCanMoveIt) {
    TempDir root;
    std::string workspace;
    {
        // A new profile's first start keeps its playground in the profile,
        // and a request saved there stays saved.
        Start fresh(root.path());
        ASSERT_FALSE(fresh.playground().source_folder);
        fresh.edit_first_url("https://edited.test/first");
        workspace = load_state(root.path()).local_active_workspace.value_or("");
        ASSERT_FALSE(workspace.empty());
    }
    ASSERT_TRUE(profile_copy_on_disk(root.path(), workspace));
    auto const linked = root.path() / "linked-collections";
    {
        InjectedFault fault(1, EACCES, true, "/linked-collections");
        {
            Start refused(root.path());
            EXPECT_FALSE(refused.playground().source_folder);
            EXPECT_EQ(refused.first_url(), "https://edited.test/first");
            EXPECT_TRUE(refused.get().status.is_error);
            EXPECT_EQ(refused.get().status.text,
                      "Could not make a folder for \"Velmor Playground\": " + linked.string() +
                          ": Permission denied — it stays in Velmor's profile, "
                          "where its changes are saved");
            refused.edit_first_url("https://edited.test/kept");
        }
        Start again(root.path());
        EXPECT_FALSE(again.playground().source_folder);
        EXPECT_EQ(again.first_url(), "https://edited.test/kept");
        EXPECT_TRUE(profile_copy_on_disk(root.path(), workspace));
    }
    EXPECT_FALSE(fs::exists(linked));
    {
        Start moving(root.path());
        ASSERT_TRUE(moving.playground().source_folder);
        EXPECT_EQ(*moving.playground().source_folder, linked / "Velmor Playground");
        EXPECT_EQ(moving.first_url(), "https://edited.test/kept");
    }
    EXPECT_TRUE(fs::exists(linked / "Velmor Playground" / "opencollection.yml"));
    EXPECT_FALSE(profile_copy_on_disk(root.path(), workspace));
    Start moved(root.path());
    ASSERT_TRUE(moved.playground().source_folder);
    EXPECT_EQ(moved.first_url(), "https://edited.test/kept");
}

// In a profile's first start the playground has no folder yet, so a
// collection made there is the git panel's one target, shown whether or
// not it was picked; the next start gives the playground a folder, and the
// panel stays on the collection it showed, that start and later ones.
TEST(startup_folder_refused, TheGitPanelKeepsItsCollectionWhenTheNextStartMovesThePlayground) {
    for (bool const picked : {false, true}) {
        SCOPED_TRACE(picked ? "picked" : "shown alone");
        TempDir root;
        std::string id;
        {
            Start fresh(root.path());
            ASSERT_FALSE(fresh.playground().source_folder);
            fresh.app.update(*fresh.ui.app, [&](VelmorApp& v, platform::ui::Context<VelmorApp>& cx) {
                v.new_collection();
                v.rename.text = "Team API";
                library::commit_collection_rename(v);
                auto const shown = collection_git::panel::current_git_target(v);
                ASSERT_TRUE(shown);
                EXPECT_EQ(shown->name, "Team API");
                id = shown->id;
                if (picked) collection_git::panel::select_git_target(v, id, cx);
            });
            fresh.writer->flush();
        }
        for (int start = 2; start <= 3; ++start) {
            SCOPED_TRACE("start " + std::to_string(start));
            Start again(root.path());
            ASSERT_TRUE(again.playground().source_folder);
            auto const shown = collection_git::panel::current_git_target(again.get());
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->id, id);
        }
    }
}

// A collection made while no folder can be made for it stays in the
// profile; once named, the window says so under its name, in the words the
// next start uses, not only that it was renamed.
TEST(startup_folder_refused, ACollectionMadeThenSaysWhatTheNextStartSays) {
    TempDir root;
    { Start fresh(root.path()); }
    InjectedFault fault(1, EACCES, true, "/linked-collections");
    std::string said;
    {
        Start refused(root.path());
        refused.update([](VelmorApp& v) {
            v.new_collection();
            v.rename.text = "Team API";
            library::commit_collection_rename(v);
        });
        refused.writer->flush();
        EXPECT_TRUE(refused.get().status.is_error);
        said = refused.get().status.text;
        EXPECT_EQ(
            said,
            "Could not make a folder for \"Team API\": " + (root.path() / "linked-collections").string() +
                ": Permission denied — it stays in Velmor's profile, where its changes are saved");
    }
    Start next(root.path());
    EXPECT_EQ(next.get().status.text, said);
}

}  // namespace
}  // namespace app::startup
