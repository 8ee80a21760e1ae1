// The library actions: folder renames with path ids, new folders that an
// empty name removes, request renames, removals, deletes with the project,
// expansion, opening a request from the row's own collection and the
// recent projects.
#include <gtest/gtest.h>

#include <functional>

#include "app/library/app_state.h"
#include "app/library/library_actions.h"
#include "app/library/projects.h"
#include "domain/collection/tree.h"
#include "library_support.h"

namespace app::library {
namespace {

using domain::persistence::SidebarView;
using namespace testing;

// The tests run the sidebar's actions on an app from the fixture and check the tree, the tabs, the
// layout, the menus and the status text. Library holds the two kinds of collection that behave
// differently: "c1" has a source folder, so its ids are paths that change with names, while "c2"
// lives in the profile and keeps its ids. Renames take three steps that share state: begin opens
// the rename, the box holds the text, and commit or cancel ends it. The later tests start from a
// bare AppFixture and cover opening requests in tabs, the project picker and the confirmations for
// delete and unlink.
struct Library : AppFixture {
    Library() {
        auto linked =
            collection("c1", "Linked",
                       {folder("oc-folder-old", "Old", {CollectionItem(request("oc-old/list.yml", "List"))}),
                        folder("oc-folder-users", "Users"), folder("oc-folder-other", "Other")});
        linked.source_folder = std::filesystem::path("/tmp/velmor-library-linked");
        app.profile.collections_mut().push_back(std::move(linked));
        app.profile.collections_mut().push_back(collection(
            "c2", "Plain", {folder("f-plain", "Plain folder"), CollectionItem(request("r-plain", "Get"))}));
    }
    // Indexes 0 and 1 are the fixture's collections, and those a test adds follow from 2. The list
    // is read anew on each call.
    RequestCollection const& c(std::size_t i) { return app.profile.collection_list()[i]; }
    // Takes the steps of a rename in the sidebar. The text has to be set after begin, which opens
    // the rename with a text of its own, and before commit, which reads the box.
    void rename_folder(std::string collection_id, std::string folder_id, std::string text) {
        begin_rename_folder(app, collection_id, folder_id);
        app.boxes.folder_rename = std::move(text);
        commit_folder_rename(app);
    }
};

TEST(LibraryFolderRename, PathIdsFollowTheName) {
    Library l;
    l.app.layout.expanded_collections.insert("oc-folder-old");
    // "Users!" gives the path name "users", which a sibling already has, so the id becomes
    // oc-folder-users-1. The shown name keeps its exclamation mark.
    l.rename_folder("c1", "oc-folder-other", "Users!");
    EXPECT_TRUE(domain::collection::find_folder(l.c(0).items, "oc-folder-users-1"));
    EXPECT_EQ(l.app.status.text, "Renamed folder: Users!");
    l.rename_folder("c1", "oc-folder-old", "New");
    auto const* moved = domain::collection::find_folder(l.c(0).items, "oc-folder-new");
    ASSERT_TRUE(moved);
    // The ids of the requests inside begin with the folder's path, so they change with it:
    // oc-old/list.yml becomes oc-new/list.yml.
    EXPECT_EQ(moved->children[0].id(), "oc-new/list.yml");
    // The open state is kept by id, so the old id has to be swapped for the new one. Otherwise the
    // folder would close on a rename and a dead id would stay behind.
    EXPECT_TRUE(l.app.layout.expanded_collections.contains("oc-folder-new"));
    EXPECT_FALSE(l.app.layout.expanded_collections.contains("oc-folder-old"));
    // Its own name again keeps the id; a slug-less name is "folder".
    l.rename_folder("c1", "oc-folder-new", "new");
    EXPECT_TRUE(domain::collection::find_folder(l.c(0).items, "oc-folder-new"));
    l.rename_folder("c1", "oc-folder-new", "!!!");
    EXPECT_TRUE(domain::collection::find_folder(l.c(0).items, "oc-folder-folder"));
    // A profile collection keeps its ids.
    l.rename_folder("c2", "f-plain", "  Renamed  ");
    // The id is the old one although the name changed, and the spaces around the name are gone.
    auto const* plain = domain::collection::find_folder(l.c(1).items, "f-plain");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->name, "Renamed");
}

// A name longer than a file name may be keeps its text, while the folder's
// path is cut to a name the file system holds, still one of its own.
TEST(LibraryFolderRename, ALongNameGetsAPathTheFileSystemHolds) {
    // name is what is typed, and path is the part expected after "oc-folder-" in the id: in lower
    // case and at most 100 characters.
    struct Case {
        char const* what;
        std::string name;
        std::string path;
    };
    // In the second case the path name would read 99 letters, a hyphen, "b" and so on. A cut at
    // 100 leaves the hyphen last, and it is dropped, so 99 letters remain.
    Case const cases[] = {
        {"256 letters", std::string(256, 'M'), std::string(100, 'm')},
        {"words past the cut", std::string(99, 'a') + " b " + std::string(300, 'c'), std::string(99, 'a')},
        {"1000 letters", std::string(1000, 'x'), std::string(100, 'x')},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        Library l;
        l.rename_folder("c1", "oc-folder-old", c.name);
        auto const* moved = domain::collection::find_folder(l.c(0).items, "oc-folder-" + c.path);
        ASSERT_TRUE(moved);
        EXPECT_EQ(moved->name, c.name);
        // The requests inside follow the shortened path, not the full name.
        EXPECT_EQ(moved->children[0].id(), "oc-" + c.path + "/list.yml");
        // A sibling given the same name gets a path of its own.
        l.rename_folder("c1", "oc-folder-users", c.name);
        // The number is added after the cut, so this path can be 102 characters long, still far
        // below the 255 bytes that common file systems allow for a name. Added before the cut, it
        // would be cut off and the two folders would clash.
        EXPECT_TRUE(domain::collection::find_folder(l.c(0).items, "oc-folder-" + c.path + "-1"));
    }
}

TEST(LibraryFolderRename, NewFolderAndEmptyNames) {
    Library l;
    int const before = l.saves();
    // The folder is in the tree at once, with its rename open and marked as new. That mark decides
    // what an empty name or Escape does later.
    new_folder(l.app, "c2", std::nullopt, "New Folder");
    EXPECT_EQ(l.app.status.text, "Created new folder");
    ASSERT_TRUE(sidebar_state(l.app).folder_rename);
    EXPECT_TRUE(sidebar_state(l.app).folder_rename_is_new);
    EXPECT_EQ(l.c(1).items.size(), 3u);
    // A blank name on a folder marked as new takes the folder away again, so the count goes from 3
    // back to 2.
    l.app.boxes.folder_rename = "   ";
    commit_folder_rename(l.app);
    EXPECT_EQ(l.c(1).items.size(), 2u);
    EXPECT_EQ(l.app.status.text, "Deleted folder");
    EXPECT_GT(l.saves(), before);
    // Escape on a new folder removes it too; on an older one nothing changes.
    new_folder(l.app, "c2", std::nullopt, "New Folder");
    cancel_folder_rename(l.app);
    EXPECT_EQ(l.c(1).items.size(), 2u);
    // A marker text: if it is still there afterwards, the empty rename of an existing folder ended
    // without reporting anything.
    l.app.set_status("unchanged", false);
    l.rename_folder("c2", "f-plain", "");
    EXPECT_TRUE(domain::collection::find_folder(l.c(1).items, "f-plain"));
    EXPECT_EQ(l.app.status.text, "unchanged");
    // Blank names make nothing.
    new_folder(l.app, "c2", std::nullopt, "  ");
    EXPECT_EQ(l.c(1).items.size(), 2u);
}

TEST(LibraryRequestRename, RenamesOnlyTheRowsCollection) {
    Library l;
    // The same path id in two linked collections.
    auto twin = collection("c3", "Twin", {CollectionItem(request("oc-users.yml", "Users"))});
    twin.source_folder = std::filesystem::path("/tmp/velmor-library-twin");
    // The copy shares everything but its id with the first, so the request's id alone cannot tell
    // which of the two rows is meant.
    auto other = twin;
    other.id = "c4";
    l.app.profile.collections_mut().push_back(twin);
    l.app.profile.collections_mut().push_back(other);
    begin_rename_request(l.app, "c3", "oc-users.yml");
    EXPECT_EQ(l.app.boxes.request_rename, "Users");
    l.app.boxes.request_rename = " Renamed ";
    commit_request_rename(l.app);
    EXPECT_EQ(l.app.status.text, "Renamed request: Renamed");
    // "c3" is at index 2 and "c4" at 3. Only the first may change, and the spaces around the typed
    // name are gone.
    EXPECT_EQ(l.c(2).items[0].name(), "Renamed");
    EXPECT_EQ(l.c(3).items[0].name(), "Users");
    // An empty name is the URL's.
    EXPECT_TRUE(rename_request(l.app, std::string_view("c3"), "oc-users.yml", ""));
    EXPECT_EQ(l.app.status.text, "Request name cleared");
    // With no name given, one is made from the method and the URL, and the call still counts as a
    // rename and returns true.
    EXPECT_EQ(l.c(2).items[0].name(), "get users");
    // An unknown request id returns false.
    EXPECT_FALSE(rename_request(l.app, std::string_view("c3"), "missing", "x"));
}

// A request whose name is generated shows its endpoint as its title: the
// rename opens with that, and Enter on it as it opened renames nothing.
TEST(LibraryRequestRename, OpensWithTheRowsTitleAndAnUnchangedEnterKeepsTheName) {
    Library l;
    auto c = collection("c3", "Linked", {CollectionItem(request("oc-get-users.yml", "get users"))});
    c.source_folder = std::filesystem::path("/tmp/velmor-library-generated");
    l.app.profile.collections_mut().push_back(c);
    begin_rename_request(l.app, "c3", "oc-get-users.yml");
    // The box holds the endpoint shown in the row, not the stored name "get users".
    EXPECT_EQ(l.app.boxes.request_rename, l.c(2).items[0].request()->endpoint_label);
    l.app.set_status("before");
    // The unchanged text has to be compared with the title the box opened with. Compared with the
    // stored name it would look like an edit, and the endpoint would be saved as the name.
    commit_request_rename(l.app);
    EXPECT_EQ(l.c(2).items[0].name(), "get users");
    EXPECT_EQ(l.app.status.text, "before");
    // The rename is closed even though it changed nothing.
    EXPECT_FALSE(sidebar_state(l.app).request_rename);
}

TEST(LibraryRemove, RequestsHistoryAndFavourites) {
    Library l;
    l.app.open_request_tab();
    // The open tab is empty, so the request is loaded into it and no second tab appears, as the
    // count of one below confirms.
    load_request_into_active_tab(l.app, std::string_view("c2"), "r-plain");
    EXPECT_EQ(l.app.active_tab().saved_request_id, "r-plain");
    EXPECT_EQ(l.app.active_tab().collection_id, "c2");
    EXPECT_EQ(l.app.sidebar_highlight, "r-plain");
    remove_request_from_collection(l.app, "c2", "r-plain");
    EXPECT_EQ(l.app.status.text, "Removed request from collection: Plain");
    // The tab stays open with its request but loses the link to the removed entry, and the
    // highlight goes with it.
    EXPECT_FALSE(l.app.active_tab().saved_request_id);
    EXPECT_FALSE(l.app.sidebar_highlight);
    EXPECT_EQ(l.app.tabs.tabs.size(), 1u);
    // Removing the marked entry clears the mark; removing another keeps it.
    l.app.profile.history.push_back(request("h1", "Hist"));
    l.app.profile.history.push_back(request("h2", "Other"));
    l.app.profile.favorites.push_back(request("h1", "Fav"));
    l.app.profile.favorites.push_back(request("f2", "Other"));
    l.app.sidebar_highlight = "h1";
    remove_history_entry(l.app, "h2");
    EXPECT_EQ(l.app.sidebar_highlight, "h1");
    int const saves = l.saves();
    remove_history_entry(l.app, "h1");
    EXPECT_TRUE(l.app.profile.history.empty());
    EXPECT_FALSE(l.app.sidebar_highlight);
    EXPECT_GT(l.saves(), saves);
    // Both favourites are still there after the two removals from the history.
    EXPECT_EQ(l.app.profile.favorites.size(), 2u);
    l.app.sidebar_highlight = "h1";
    remove_favorite(l.app, "f2");
    EXPECT_EQ(l.app.sidebar_highlight, "h1");
    remove_favorite(l.app, "h1");
    EXPECT_TRUE(l.app.profile.favorites.empty());
    EXPECT_FALSE(l.app.sidebar_highlight);
}

TEST(LibraryDelete, CollectionAndProject) {
    Library l;
    open_as_project(l.app, "c2");
    EXPECT_EQ(l.app.layout.sidebar_view, SidebarView::project);
    EXPECT_EQ(l.app.layout.project_collection_id, "c2");
    l.app.layout.expanded_collections.insert("c2");
    // The deleted collection is also the open project and an expanded row, so the delete has to
    // clear the project, leave its view and drop the id from the open rows.
    delete_collection(l.app, "c2");
    EXPECT_EQ(l.app.status.text, "Deleted collection");
    EXPECT_EQ(l.app.layout.sidebar_view, SidebarView::collections);
    EXPECT_FALSE(l.app.layout.project_collection_id);
    EXPECT_FALSE(l.app.layout.expanded_collections.contains("c2"));
    ASSERT_EQ(l.app.profile.collection_list().size(), 1u);
    EXPECT_EQ(l.app.profile.collection_list().front().id, "c1");
    // The delete has already closed the project, so there is nothing left to close and the status
    // says so.
    close_project(l.app);
    EXPECT_EQ(l.app.status.text, "No project open");
}

TEST(LibraryTreeState, ToggleMenusAndRecentProjects) {
    Library l;
    auto const before = l.app.saves.save_revision;
    toggle_expanded(l.app, "c1");
    toggle_expanded(l.app, "c1");
    EXPECT_FALSE(l.app.layout.expanded_collections.contains("c1"));
    // The two toggles cancel each other out in the layout, but each of them asks for a save.
    EXPECT_EQ(l.app.saves.save_revision, before + 2);
    // The request menu survives a folder menu; the folder menu does not survive it.
    open_request_menu(l.app, std::string_view("c2"), "r-plain", {1, 2});
    open_folder_menu(l.app, "c2", "f-plain", {3, 4});
    EXPECT_TRUE(l.app.transient.request_menu);
    EXPECT_TRUE(l.app.transient.folder_menu);
    open_request_menu(l.app, std::string_view("c2"), "r-plain", {1, 2});
    EXPECT_FALSE(l.app.transient.folder_menu);
    // The request menu remembers which collection its row belongs to, since a request's id may
    // occur in more than one.
    EXPECT_EQ(sidebar_state(l.app).request_menu_collection, "c2");
    // It survives the collection menu too, which closes the other popups
    // and the folder menu; opening the request menu closes the collection menu.
    l.app.transient.app_menu = true;
    open_collection_context_menu(l.app, "c2", {5, 6});
    EXPECT_TRUE(l.app.transient.request_menu);
    ASSERT_TRUE(l.app.transient.collection_menu);
    EXPECT_EQ(l.app.transient.collection_menu->collection_id, "c2");
    EXPECT_FALSE(l.app.transient.app_menu);
    open_folder_menu(l.app, "c2", "f-plain", {3, 4});
    EXPECT_FALSE(l.app.transient.collection_menu);
    open_collection_context_menu(l.app, "c2", {5, 6});
    EXPECT_FALSE(l.app.transient.folder_menu);
    open_request_menu(l.app, std::string_view("c2"), "r-plain", {1, 2});
    EXPECT_FALSE(l.app.transient.collection_menu);
    // Thirteen projects go into a list that holds twelve, so "p0", the oldest, drops out.
    for (int i = 0; i < 13; ++i) push_recent_project(l.app, "p" + std::to_string(i));
    // "p5" is already in the list, so it moves to the front instead of being added twice, and the
    // size stays at twelve.
    push_recent_project(l.app, "p5");
    auto const& recent = sidebar_state(l.app).recent_projects;
    ASSERT_EQ(recent.size(), 12u);
    EXPECT_EQ(recent.front(), "p5");
    EXPECT_EQ(std::count(recent.begin(), recent.end(), "p5"), 1);
    EXPECT_EQ(std::find(recent.begin(), recent.end(), "p0"), recent.end());
}

}  // namespace
}  // namespace app::library

namespace app::library {
namespace {

using testing::AppFixture;

TEST(LibraryOpenInTab, InsertsAtTheIndexOrAppends) {
    AppFixture f;
    auto& m = f.app;
    m.profile.collections_mut().push_back(
        testing::collection("c1", "Shop", {testing::request("r1", "List"), testing::request("r2", "Get")}));
    m.open_request_tab();
    m.open_request_tab();
    // A copy of the id, not a reference, so it remains valid when tabs are inserted later.
    auto const first = m.tabs.tabs[0].id;
    // Past the end appends; a middle index inserts there.
    auto a = open_request_in_tab(m, std::nullopt, "r1", 99);
    ASSERT_TRUE(a);
    EXPECT_EQ(m.tabs.tabs.back().id, *a);
    EXPECT_EQ(m.tabs.active_id, *a);
    EXPECT_EQ(m.tabs.tabs.back().collection_id, "c1");
    EXPECT_EQ(m.tabs.tabs.back().saved_request_id, "r1");
    domain::response::ParkedResponse given;
    given.status = 201;
    given.body = R"({"id":7})";
    // Index 1 puts the tab between the two empty ones. The response handed over is shown in it at
    // once, without a send.
    auto b = open_request_in_tab(m, "c1", "r2", 1, given);
    ASSERT_TRUE(b);
    EXPECT_EQ(m.tabs.tabs[0].id, first);
    EXPECT_EQ(m.tabs.tabs[1].id, *b);
    ASSERT_TRUE(m.tabs.tabs[1].response);
    // A small JSON body is shown pretty-printed.
    EXPECT_EQ(m.tabs.tabs[1].response->body, "{\n  \"id\": 7\n}");
    EXPECT_EQ(m.sidebar_highlight, "r2");
    EXPECT_FALSE(open_request_in_tab(m, std::nullopt, "nope", 0));
    // The two empty tabs and the two opened requests; the unknown id added none.
    EXPECT_EQ(m.tabs.tabs.size(), 4u);
}

// Loading into the active tab replaces it only when nothing would be lost;
// a tab holding work saved nowhere else keeps it, and the request opens in a
// new tab at the end.
TEST(LibraryLoadIntoActiveTab, KeepsWorkThatIsSavedNowhereElse) {
    // make brings the active tab into the state to test, and new_tab says whether the load must
    // open another tab to keep it.
    struct Case {
        char const* name;
        std::function<void(VelmorApp&)> make;
        bool new_tab;
    } const cases[] = {
        {"a new empty tab", [](VelmorApp& m) { m.open_request_tab(); }, false},
        {"the sample a new profile starts with",
         [](VelmorApp& m) {
             m.open_request_tab();
             // The sample has content but nothing the user typed, so it may be replaced like an
             // empty tab.
             m.active_tab_mut().request = model::sample_request();
         },
         false},
        {"a new request with a URL typed",
         [](VelmorApp& m) {
             m.open_request_tab();
             m.active_tab_mut().request.url = "https://typed.test/";
         },
         true},
        {"a saved request as saved",
         [](VelmorApp& m) { load_request_into_active_tab(m, std::string_view("c1"), "r2"); }, false},
        {"a saved request with edits not written",
         [](VelmorApp& m) {
             load_request_into_active_tab(m, std::string_view("c1"), "r2");
             // The request now differs from the state it was loaded in, so the edit exists in this
             // tab only.
             m.active_tab_mut().request.url = "https://api.test/edited";
         },
         true},
        {"a saved request another tab wrote since, unedited here",
         [](VelmorApp& m) {
             load_request_into_active_tab(m, std::string_view("c1"), "r2");
             m.active_tab_mut().request.url = "https://api.test/older";
             // The tab differs from the collection's copy but equals its own saved_base. That
             // comparison decides, so the tab holds no edits and may be replaced.
             m.active_tab_mut().saved_base = m.active_tab().request;
         },
         false},
        {"a request deleted from its collection, its copy edited",
         [](VelmorApp& m) {
             m.open_request_tab();
             // The link names a request that is not in the collection. A link alone therefore does
             // not prove that the content is stored somewhere.
             m.active_tab_mut().saved_request_id = "gone";
             m.active_tab_mut().collection_id = "c1";
             m.active_tab_mut().request.url = "https://api.test/gone";
         },
         true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        AppFixture f;
        auto& m = f.app;
        m.profile.collections_mut().push_back(testing::collection(
            "c1", "Shop",
            {testing::request("r1", "List"), testing::request("r2", "Get", "https://api.test/r2")}));
        c.make(m);
        // before and held are copies taken ahead of the load, so the checks can compare the tabs
        // with what they were.
        auto const before = m.tabs.tabs;
        auto const held = m.active_tab();
        load_request_into_active_tab(m, std::string_view("c1"), "r1");
        EXPECT_EQ(m.active_tab().saved_request_id, "r1");
        EXPECT_EQ(m.sidebar_highlight, "r1");
        if (c.new_tab) {
            ASSERT_EQ(m.tabs.tabs.size(), before.size() + 1);
            EXPECT_EQ(m.tabs.tabs.back().id, m.active_tab().id);
            // The new tab is at the end, so the held one is second from the end and must be equal
            // as a whole, not just in its id.
            EXPECT_EQ(m.tabs.tabs[m.tabs.tabs.size() - 2], held) << "the held tab changed";
        } else {
            EXPECT_EQ(m.tabs.tabs.size(), before.size());
            // The same tab is used again: its id stays while its request is replaced.
            EXPECT_EQ(m.active_tab().id, held.id);
        }
    }
}

TEST(LibraryProjectPicker, EntriesFilterWrapAndConfirm) {
    AppFixture f;
    auto& m = f.app;
    auto shop = testing::collection("c1", "Shop");
    // The folder's last part, "store-front", shares no word with the name "Shop", so a match on
    // "store" can only come from the folder.
    shop.source_folder = "/work/apis/store-front";
    m.profile.collections_mut().push_back(shop);
    m.profile.collections_mut().push_back(testing::collection("c2", "Billing"));
    m.profile.collections_mut().push_back(testing::collection("c3", "Search"));
    // No project: the picker does not open.
    open_project_picker(m);
    EXPECT_FALSE(m.root_host->project_picker_open);

    open_as_project(m, "c3");
    open_as_project(m, "c2");
    open_as_project(m, "c1");
    // An id with no collection behind it. The picker has to leave it out, or a row would lead
    // nowhere.
    sidebar_state(m).recent_projects.push_back("gone");
    open_project_picker(m);
    EXPECT_TRUE(m.root_host->project_picker_open);
    // The project opened last comes first, so the order is the reverse of the three calls above.
    EXPECT_EQ(project_picker_entries(m), (std::vector<std::string>{"c1", "c2", "c3"}));
    // From the first of three entries, one step up wraps to index 2, and one step down from there
    // wraps to 0.
    move_project_picker_selection(m, -1);
    EXPECT_EQ(m.root_host->project_picker_highlight, 2u);
    move_project_picker_selection(m, 1);
    EXPECT_EQ(m.root_host->project_picker_highlight, 0u);

    // The folder's name counts, in any case.
    m.boxes.project_picker_search = "  STORE ";
    EXPECT_EQ(project_picker_entries(m), (std::vector<std::string>{"c1"}));
    m.boxes.project_picker_search = "bill";
    EXPECT_EQ(project_picker_entries(m), (std::vector<std::string>{"c2"}));
    // Confirm opens the highlighted entry of the filtered list, here the only one, then closes the
    // picker and empties the search.
    confirm_project_picker(m);
    EXPECT_FALSE(m.root_host->project_picker_open);
    EXPECT_EQ(m.layout.project_collection_id, "c2");
    EXPECT_TRUE(m.boxes.project_picker_search.empty());

    // A search nothing matches: the arrows have nothing to move over.
    open_project_picker(m);
    m.boxes.project_picker_search = "zzz";
    // With no entries there is nothing to wrap around, and a remainder by a count of zero would be
    // undefined. The highlight has to stay at 0 in both directions.
    move_project_picker_selection(m, 1);
    move_project_picker_selection(m, -1);
    EXPECT_EQ(m.root_host->project_picker_highlight, 0u);
}

// The project a start restores, once the picker has shown it, stays in the
// picker's list after another is opened; closing the project is saved.
TEST(LibraryProjectPicker, TheProjectOfTheLastSessionStaysAtHand) {
    AppFixture f;
    auto& m = f.app;
    m.profile.collections_mut().push_back(testing::collection("c1", "Shop"));
    m.profile.collections_mut().push_back(testing::collection("c2", "Billing"));
    // As the saved layout brings it back: no recent projects yet.
    m.layout.project_collection_id = "c1";
    m.layout.sidebar_view = SidebarView::project;
    // Opening the picker records the current project as a recent one. Without that, "c1" would be
    // missing from the list once "c2" is open.
    open_project_picker(m);
    EXPECT_EQ(project_picker_entries(m), std::vector<std::string>{"c1"});
    confirm_project_picker(m);
    open_as_project(m, "c2");
    open_project_picker(m);
    EXPECT_EQ(project_picker_entries(m), (std::vector<std::string>{"c2", "c1"}));

    auto const before = m.saves.save_revision;
    close_project(m);
    EXPECT_FALSE(m.layout.project_collection_id);
    EXPECT_EQ(m.layout.sidebar_view, SidebarView::collections);
    // Closing asks for exactly one save, so the next start does not bring the project back.
    EXPECT_EQ(m.saves.save_revision, before + 1);
}

// Delete and Unlink in a collection's menu close it and arm their own
// confirmation only.
TEST(LibraryCollectionMenu, DeleteAndUnlinkCloseTheMenuAndArmTheirConfirmation) {
    // arm is the action under test, and unlink says which of the two confirmations it must leave
    // armed.
    struct Case {
        char const* name;
        void (*arm)(VelmorApp&, std::string_view);
        bool unlink;
    } const cases[] = {{"delete", arm_collection_delete, false}, {"unlink", arm_collection_unlink, true}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        AppFixture f;
        auto& m = f.app;
        m.profile.collections_mut().push_back(testing::collection("c1", "Shop"));
        // The other confirmation was armed a moment ago.
        if (c.unlink)
            arm_collection_delete(m, "c1");
        else
            arm_collection_unlink(m, "c1");
        open_collection_context_menu(m, "c1", {5, 6});
        c.arm(m, "c1");
        EXPECT_FALSE(m.transient.collection_menu);
        // Exactly one of the two may hold a collection: arming one has to clear the other, or a
        // confirmation for the earlier choice would still be waiting.
        EXPECT_EQ(m.root_host->pending_unlink.collection_id.has_value(), c.unlink);
        EXPECT_EQ(m.root_host->pending_collection_delete.collection_id.has_value(), !c.unlink);
    }
}

}  // namespace
}  // namespace app::library
