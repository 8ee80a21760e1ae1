/*
 * Checks the rules for ticking rows on the import screen: what select all, group and single
 * toggles do to the index sets in the state, and how those sets become work items. Selections hold
 * row indices, not the rows themselves, so many cases feed in indices past the end of a list.
 * Bruno rows have a further rule, as a folder already linked to a library collection, or of a kind
 * that cannot be imported, must not be ticked.
 */
#include "app/import/selection.h"

#include <gtest/gtest.h>

#include "builders.h"
#include "fake_host.h"

namespace app::import {
namespace {

using namespace testing;
using K = BrunoFolderKind;

// The path doubles as the display name, as these tests tell rows apart by index and kind.
BrunoFolderEntry bruno(K kind, std::string path) { return {kind, path, path, "in Bruno workspace"}; }

// Puts a collection with this source folder in the library, which makes a Bruno row with the same
// path unselectable.
void linked_to(FakeHost& h, std::string folder) {
    auto c = collection("Linked");
    c.source_folder = std::move(folder);
    h.library.push_back(std::move(c));
}

TEST(ImportSelection, SelectAllAndClear) {
    HostFixture fx;
    fx.edit([](FakeHost& h) {
        h.state.postman_items.resize(5);
        // Indices 5 and 6 lie past the five items. Select all builds the set anew, so they are
        // gone afterwards.
        h.state.postman_selection = {0, 1, 2, 3, 4, 5, 6};
        h.state.bruno_folders = {bruno(K::OpenCollection, "/a"), bruno(K::NativeBruno, "/b"),
                                 bruno(K::Missing, "/c"), bruno(K::OpenCollection, "/d"),
                                 bruno(K::Unrecognized, "/e")};
        // None of these may be ticked: 2 is missing, 4 is unrecognized and 9 does not exist.
        // Select all leaves 1 and 3.
        h.state.bruno_selection = {2, 4, 9};
        // The trailing slash is deliberate: row 0 has the path "/a" and must still count as
        // linked.
        linked_to(h, "/a/");
        h.state.yaak_workspaces.resize(2);
        h.state.insomnia_workspaces.resize(3);
        set_all_postman_items_selected(h, true);
        set_all_bruno_items_selected(h, true);
        set_all_yaak_workspaces_selected(h, true);
        set_all_insomnia_workspaces_selected(h, true);
    });
    auto const& s = fx.host().state;
    EXPECT_EQ(s.postman_selection, (Selection{0, 1, 2, 3, 4}));
    EXPECT_EQ(s.bruno_selection, (Selection{1, 3}));
    EXPECT_EQ(s.yaak_selection, (Selection{0, 1}));
    EXPECT_EQ(s.insomnia_selection, (Selection{0, 1, 2}));
    fx.edit([](FakeHost& h) {
        set_all_postman_items_selected(h, false);
        set_all_bruno_items_selected(h, false);
    });
    EXPECT_TRUE(fx.host().state.postman_selection.empty());
    EXPECT_TRUE(fx.host().state.bruno_selection.empty());
}

TEST(ImportSelection, BrunoRowsAndGroups) {
    HostFixture fx;
    fx.edit([](FakeHost& h) {
        h.state.bruno_folders = {bruno(K::OpenCollection, "/linked"), bruno(K::NativeBruno, "/one"),
                                 bruno(K::Missing, "/m"), bruno(K::Unrecognized, "/u"),
                                 bruno(K::NativeBruno, "/four")};
        linked_to(h, "/linked");
        // Without a kind, rows of all groups are considered; with one, only that group's.
        EXPECT_EQ(selectable_bruno_items(h, std::nullopt), (std::vector<std::size_t>{1, 4}));
        EXPECT_EQ(selectable_bruno_items(h, K::Missing), (std::vector<std::size_t>{}));
        // Each of these toggles must do nothing: 0 is linked, 2 and 3 are of kinds that cannot be
        // imported, and 5 and 99 are past the end.
        for (std::size_t i : {0, 2, 3, 5, 99}) toggle_bruno_item(h, i);
        EXPECT_TRUE(h.state.bruno_selection.empty());
        toggle_bruno_item(h, 1);
        EXPECT_EQ(h.state.bruno_selection, (Selection{1}));
        // A partly ticked group is filled first, from {1} to {1, 4}; only a fully ticked group is
        // cleared by the toggle.
        toggle_bruno_group(h, K::NativeBruno);
        EXPECT_EQ(h.state.bruno_selection, (Selection{1, 4}));
        toggle_bruno_group(h, K::NativeBruno);
        EXPECT_TRUE(h.state.bruno_selection.empty());
        // The group's single row is linked, so there is nothing to tick.
        toggle_bruno_group(h, K::OpenCollection);
        EXPECT_TRUE(h.state.bruno_selection.empty());
        toggle_bruno_group_collapsed(h, K::Missing);
        toggle_bruno_group_collapsed(h, K::NativeBruno);
        toggle_bruno_group_collapsed(h, K::Missing);
        EXPECT_EQ(h.state.collapsed_bruno_groups, (std::set<K>{K::NativeBruno}));
    });
}

TEST(ImportSelection, PostmanRowsAndGroups) {
    using P = PostmanItemKind;
    HostFixture fx;
    fx.edit([](FakeHost& h) {
        h.state.postman_items = {{P::Collection}, {P::Environment}, {P::Collection}, {P::Collection}};
        toggle_postman_group(h, P::Collection);
        EXPECT_EQ(h.state.postman_selection, (Selection{0, 2, 3}));
        toggle_postman_group(h, P::Collection);
        EXPECT_TRUE(h.state.postman_selection.empty());
        toggle_postman_item(h, 2);
        toggle_postman_group(h, P::Collection);
        EXPECT_EQ(h.state.postman_selection, (Selection{0, 2, 3}));
        // No history rows exist, so toggling that group must leave the other ticks alone.
        toggle_postman_group(h, P::History);
        EXPECT_EQ(h.state.postman_selection, (Selection{0, 2, 3}));
        // Unlike the Bruno toggle, this one takes an index past the end, so 9 stays in the set
        // although there are four items.
        toggle_postman_item(h, 9);
        toggle_postman_item(h, 0);
        EXPECT_EQ(h.state.postman_selection, (Selection{2, 3, 9}));
        toggle_postman_group_collapsed(h, P::BackupSnapshot);
        EXPECT_EQ(h.state.collapsed_postman_groups, (std::set<P>{P::BackupSnapshot}));
        h.state.yaak_workspaces.resize(1);
        toggle_yaak_workspace(h, 0);
        // Only one workspace exists, so index 1 is ignored, as is index 0 for the empty Insomnia
        // list below.
        toggle_yaak_workspace(h, 1);
        toggle_insomnia_workspace(h, 0);
        EXPECT_EQ(h.state.yaak_selection, (Selection{0}));
        EXPECT_TRUE(h.state.insomnia_selection.empty());
    });
}

// Repeated slashes, "." parts and a trailing slash make no difference, but ".." is not resolved,
// letter case counts, a relative path never equals an absolute one, and a backslash does not stand
// for a slash.
TEST(ImportSelection, LinkedPathsCompareByComponents) {
    struct Case {
        char const* source;
        char const* found;
        bool linked;
    } const cases[] = {
        {"/api/shop", "/api/shop/", true},
        {"/api//shop", "/api/shop", true},
        {"/api/./shop/.", "/api/shop", true},
        {"/api/shop", "/Api/Shop", false},
        {"api/shop", "/api/shop", false},
        {"/api\\shop", "/api/shop", false},
        {"/api/shop/..", "/api", false},
        // A verbatim prefix before a drive path means the path without it.
        {"\\\\?\\C:\\api", "C:\\api", true},
        {"\\\\?\\UNC\\host\\api", "UNC\\host\\api", false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " ~ " + c.found);
        auto col = collection("C");
        col.source_folder = c.source;
        // The collection without a folder comes first, so the search has to pass over it to reach
        // the one that may match.
        std::vector<RequestCollection> library = {collection("No folder"), col};
        EXPECT_EQ(is_linked_path(library, c.found), c.linked);
    }
}

TEST(ImportSelection, SelectedYaakWorkspacesAndIndexLists) {
    ImportState s;
    s.yaak_workspaces = {{"w0", "Zero"}, {"w1", "One"}, {"w2", "Two"}};
    // Two keys for three workspaces: the first is trimmed to "YK-1", the blank one counts as no
    // key, and the third workspace has no entry, which also means no key.
    s.yaak_workspace_keys = {"  YK-1  ", "   "};
    // Index 5 matches no workspace and is skipped; the others come out in list order, not in the
    // order written here.
    s.yaak_selection = {5, 2, 1, 0};
    EXPECT_EQ(selected_yaak_workspaces(s),
              (std::vector<YaakWorkItem>{
                  {"w0", "Zero", "YK-1"}, {"w1", "One", std::nullopt}, {"w2", "Two", std::nullopt}}));
    EXPECT_EQ(selection_indices({7, 3, 5}), (std::vector<std::size_t>{3, 5, 7}));
}

}  // namespace
}  // namespace app::import
