// Collections made from the typed name, the active request saved into a
// collection or folder, "Enable Git", the loaded collection set and the
// history and favourites records.
#include <gtest/gtest.h>

#include <chrono>

#include "app/history/favorites.h"
#include "app/library/add_request.h"
#include "app/library/sidebar_rows.h"
#include "app/linked_watcher/own_folder.h"
#include "app/runner/runner_ops.h"
#include "app/storage/fault_support.h"
#include "app/storage/load_support.h"
#include "domain/collection/tree.h"
#include "library_support.h"

namespace app::library {
namespace {

using domain::persistence::SidebarView;
using namespace testing;

// The tests run the library's actions on an app from the fixture and then read back the collection
// list, the active tab, the status text and the saves. Saving opens one request tab and adds two
// collections: "Linked" at index 0 has a source folder, so its items carry path ids, and "Plain"
// at index 1 lives in the profile alone. A test types into a box or sets the tab's request first
// and then calls the action, which takes its input from there. The load and history tests start
// from a bare AppFixture instead. Two counters matter: save_revision moves with each save that is
// asked for, while saves() shows what reached the writer.
struct Saving : AppFixture {
    Saving() {
        app.open_request_tab();
        auto linked = collection("c1", "Linked", {folder("oc-folder-users", "Users")});
        linked.source_folder = std::filesystem::path("/tmp/velmor-library-linked");
        app.profile.collections_mut().push_back(std::move(linked));
        app.profile.collections_mut().push_back(
            collection("c2", "Plain", {folder("f-plain", "Plain folder")}));
    }
    // Looks the collection up on each call, so a check sees the list as the last action left it.
    // Collections made by a test follow the fixture's two, from index 2 on. The index is not
    // checked.
    RequestCollection const& c(std::size_t i) { return app.profile.collection_list()[i]; }
    // Changes the active tab's request in place, so a tab must be open. A call with the URL alone
    // also sets the method back to GET.
    void url(std::string text, std::string method = "GET") {
        app.active_tab_mut().request.url = std::move(text);
        app.active_tab_mut().request.method = std::move(method);
    }
};

TEST(LibraryCreateCollection, FromTheTypedName) {
    Saving s;
    auto const before = s.app.profile.collection_list().size();
    // Blank: nothing at all.
    s.app.boxes.new_collection = "   ";
    // Both ways in get the blank name before the list and the saves are looked at, so neither may
    // leave a trace.
    EXPECT_FALSE(create_collection(s.app));
    create_collection_from_input(s.app);
    EXPECT_EQ(s.app.profile.collection_list().size(), before);
    EXPECT_EQ(s.saves(), 0);

    // The spaces around the name are trimmed before it is used, both for the collection and for
    // its folder.
    s.app.boxes.new_collection = "  Billing API ";
    create_collection_from_input(s.app);
    ASSERT_EQ(s.app.profile.collection_list().size(), before + 1);
    auto const& made = s.app.profile.collection_list().back();
    EXPECT_EQ(made.name, "Billing API");
    EXPECT_EQ(made.id.size(), 36u);
    // A UUID as text is 36 characters: groups of 8, 4, 4, 4 and 12 digits with four hyphens. The
    // version digit opens the third group, at index 8 + 1 + 4 + 1 = 14, and '7' there means a
    // version 7 id, which sorts by time.
    EXPECT_EQ(made.id[14], '7');
    // It lives in a folder of its own at once.
    ASSERT_TRUE(made.source_folder);
    EXPECT_EQ(made.source_folder->parent_path().filename(), "linked-collections");
    EXPECT_EQ(made.source_folder->filename(), "Billing API");
    EXPECT_TRUE(s.app.boxes.new_collection.empty());
    EXPECT_EQ(s.app.status.text, "Created new collection");
    // The count runs from the start of the test, so this one save also shows that the blank
    // attempts added none.
    EXPECT_EQ(s.saves(), 1);
}

// The name field starts over once the collection is made; a field focused
// elsewhere keeps its caret and selection.
TEST(LibraryCreateCollection, OnlyTheNameFieldStartsOver) {
    // caret and selection are what the case expects after the collection is made. Before that,
    // both cases have the caret at 4 and the selection from 1 to 4.
    struct Case {
        char const* name;
        model::InputFieldTag focused;
        std::uint64_t caret;
        std::optional<std::pair<std::uint64_t, std::uint64_t>> selection;
    } const cases[] = {
        {"the name field", model::InputFieldTag::NewCollection, 0, std::nullopt},
        {"the URL", model::InputFieldTag::Url, 4, std::pair<std::uint64_t, std::uint64_t>{1, 4}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Saving s;
        s.url("https://api.test/users");
        s.app.boxes.new_collection = "Billing";
        s.app.focus_field(model::InputField(c.focused));
        // Set after the focus call, so these values are what the creation finds. The name field
        // must go back to caret 0 with no selection, since its text is cleared and position 4
        // would lie past its end.
        s.app.focus.field_caret = 4;
        s.app.focus.field_selection = std::pair<std::uint64_t, std::uint64_t>{1, 4};
        create_collection_from_input(s.app);
        EXPECT_EQ(s.app.profile.collection_list().back().name, "Billing");
        EXPECT_EQ(s.app.focus.field_caret, c.caret);
        EXPECT_EQ(s.app.focus.field_selection, c.selection);
    }
}

// "linked-collections" that takes no folder (no right, a read-only mount):
// a new collection, one made with the active request and Enable Git keep
// the collection in the profile, where its changes are saved, and the
// status says why in place of the success message.
TEST(LibraryCreateCollection, AFolderThatCannotBeMadeKeepsItInTheProfile) {
    Saving s;
    // A root of its own: other tests share the fixture's.
    storage::load_testing::TempDir root;
    // The data root has to change before any action runs, because the folders of new collections
    // are made below it.
    s.app.env.data_root = root.path();
    auto const linked = s.app.env.data_root / "linked-collections";
    // The parent is made before the fault is set up, so what fails later is the collection's own
    // folder inside it and the message names that path.
    std::filesystem::create_directories(linked);
    // Builds the whole status text for one collection. For "Users" the path in it is the data root
    // followed by linked-collections/Users; this holds for names that can be folder names
    // unchanged.
    auto const refused = [&](std::string const& name) {
        return "Could not make a folder for \"" + name + "\": " + (linked / name).string() +
               ": Permission denied — it stays in Velmor's profile, where its changes are saved";
    };
    // EACCES is the error whose text is "Permission denied". The fault is declared once, ahead of
    // all three actions, so each of them meets the same refusal.
    storage::fault_testing::InjectedFault fault(1, EACCES, true, "/linked-collections");
    s.app.boxes.new_collection = "Billing API";
    create_collection_from_input(s.app);
    // The fixture's collections hold indexes 0 and 1, so this one is at 2 and the next one at 3.
    // The refusal costs the folder, not the collection.
    EXPECT_EQ(s.c(2).name, "Billing API");
    EXPECT_FALSE(s.c(2).source_folder);
    EXPECT_TRUE(s.app.status.is_error);
    EXPECT_EQ(s.app.status.text, refused("Billing API"));

    s.url("https://api.test/v1/get-user");
    s.app.boxes.new_collection = "Users";
    create_collection_with_request(s.app);
    // The missing folder must not stop the rest of the action: the request is still stored in the
    // collection and the tab still points to it.
    EXPECT_FALSE(s.c(3).source_folder);
    EXPECT_EQ(s.c(3).items.size(), 1u);
    EXPECT_EQ(s.app.active_tab().collection_id, s.c(3).id);
    EXPECT_EQ(s.app.status.text, refused("Users"));

    // An empty status first, so the text checked below can only come from Enable Git.
    s.app.set_status("", false);
    linked_watcher::enable_collection_git(s.app, "c2");
    EXPECT_FALSE(s.c(1).source_folder);
    EXPECT_EQ(s.app.status.text, refused("Plain"));
    // The writer may fold saves that come close together into one.
    EXPECT_GE(s.saves(), 1);
}

TEST(LibraryCreateCollection, WithTheActiveRequest) {
    Saving s;
    // A blank URL: only the collection.
    s.app.boxes.new_collection = "Empty";
    create_collection_with_request(s.app);
    EXPECT_TRUE(s.app.profile.collection_list().back().items.empty());
    EXPECT_EQ(s.app.status.text, "Created new collection");

    // The tab now has a URL, so the same call stores a request as well and the status speaks of
    // the request instead of the new collection.
    s.url("https://api.test/v1/get-user");
    s.app.boxes.new_collection = "Users";
    create_collection_with_request(s.app);
    auto const& made = s.app.profile.collection_list().back();
    ASSERT_EQ(made.items.size(), 1u);
    // The file name is built from the method and the URL's path, without the host: GET and
    // /v1/get-user become get-v1-get-user, between "oc-" and ".yml".
    EXPECT_EQ(made.items[0].id(), "oc-get-v1-get-user.yml");
    EXPECT_EQ(s.app.status.text, "Added request to collection: Users");
    EXPECT_EQ(s.app.active_tab().collection_id, made.id);
}

TEST(LibraryAddRequest, FileBackedIdsAndReplacement) {
    Saving s;
    s.app.status.text.clear();
    // Read before the blank attempt, so the difference at the end of the test counts the adds that
    // changed something.
    auto const revision = s.app.saves.save_revision;
    s.url("   ");
    add_request_to_collection(s.app, "c1", std::nullopt);
    EXPECT_TRUE(domain::collection::find_folder(s.c(0).items, "oc-folder-users")->children.empty());
    EXPECT_EQ(s.app.saves.save_revision, revision);
    EXPECT_TRUE(s.app.status.text.empty());

    s.url("https://api.test/users/list");
    // Milliseconds since the epoch on the system clock, the same unit as a request's timestamp, so
    // the two can be compared directly.
    auto const since_epoch_ms = [] {
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                              std::chrono::system_clock::now().time_since_epoch())
                                              .count());
    };
    // The clock is read before and after the add. The timestamp has to lie between the two
    // readings, which holds however slowly the test runs.
    auto const before = since_epoch_ms();
    add_request_to_collection(s.app, "c1", "oc-folder-users");
    auto const* users = domain::collection::find_folder(s.c(0).items, "oc-folder-users");
    ASSERT_EQ(users->children.size(), 1u);
    auto const* saved = users->children[0].request();
    // The folder oc-folder-users gives the part "users", and GET with /users/list gives
    // "get-users-list". The name is made of the same words with spaces between them.
    EXPECT_EQ(saved->id, "oc-users/get-users-list.yml");
    EXPECT_EQ(saved->name, "get users list");
    // Its age in the sidebar counts from now.
    EXPECT_GE(saved->timestamp, before);
    EXPECT_LE(saved->timestamp, since_epoch_ms());
    EXPECT_EQ(s.app.status.text, "Added request to collection: Linked");
    // Both the collection and the folder are opened, as the new row would stay hidden if either
    // were closed.
    EXPECT_TRUE(s.app.layout.expanded_collections.contains("c1"));
    EXPECT_TRUE(s.app.layout.expanded_collections.contains("oc-folder-users"));
    EXPECT_EQ(s.app.active_tab().collection_id, "c1");
    EXPECT_EQ(s.app.active_tab().saved_request_id, saved->id);

    // The same request again replaces the copy; the file name stays free.
    add_request_to_collection(s.app, "c1", "oc-folder-users");
    // The folder is looked up again after each add, because an add changes the tree and may leave
    // the earlier pointer dangling.
    users = domain::collection::find_folder(s.c(0).items, "oc-folder-users");
    ASSERT_EQ(users->children.size(), 1u);
    // The new file name is chosen while the old copy still holds get-users-list.yml, so it gets
    // "-1". Only then does the old copy go, which is why there is still one child and the plain
    // name is free.
    EXPECT_EQ(users->children[0].id(), "oc-users/get-users-list-1.yml");
    EXPECT_EQ(s.app.status.text, "Updated request in collection: Linked");

    // Another request with the same slug is numbered beside it.
    s.app.active_tab_mut().request.headers.push_back({});
    add_request_to_collection(s.app, "c1", "oc-folder-users");
    users = domain::collection::find_folder(s.c(0).items, "oc-folder-users");
    ASSERT_EQ(users->children.size(), 2u);
    // The plain file name was freed by the replacement, so the third add takes it. A new request
    // goes in front of the older ones, hence index 0.
    EXPECT_EQ(users->children[0].id(), "oc-users/get-users-list.yml");
    // Three adds changed the collection and asked for one save each; the blank URL asked for none.
    EXPECT_EQ(s.app.saves.save_revision, revision + 3);
}

TEST(LibraryAddRequest, ProfileCollectionsAndUnknownTargets) {
    Saving s;
    s.url("https://api.test/users");
    // An unknown folder is no reason to lose the request: it goes to the top level of the
    // collection, in front of the folder already there.
    add_request_to_collection(s.app, "c2", "missing-folder");
    ASSERT_EQ(s.c(1).items.size(), 2u);
    auto const* saved = s.c(1).items[0].request();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->name, "Collection Request");
    // Without a source folder there is no file to name, so the id is a UUID of 36 characters
    // instead of a path.
    EXPECT_EQ(saved->id.size(), 36u);
    EXPECT_FALSE(saved->response);
    EXPECT_EQ(s.app.status.text, "Added request to collection: Plain");

    auto const revision = s.app.saves.save_revision;
    // An unknown collection, unlike an unknown folder, stops the add: no save is asked for, and
    // the tab keeps its link to "c2".
    add_request_to_collection(s.app, "gone", std::nullopt);
    EXPECT_EQ(s.app.saves.save_revision, revision);
    EXPECT_EQ(s.app.active_tab().collection_id, "c2");
}

TEST(LibraryEnableGit, GivesAFolderAndKeepsTabsAndEnvironment) {
    Saving s;
    auto& list = s.app.profile.collections_mut();
    auto plain = collection("c3", "Shop: v2?",
                            {folder("f1", "Orders", {CollectionItem(request("r1", "List orders"))}),
                             CollectionItem(request("r2", "Ping"))});
    plain.environments.resize(2);
    plain.environments[0].id = "e-dev";
    plain.environments[0].name = "dev";
    plain.environments[1].id = "e-prod";
    plain.environments[1].name = "prod";
    // The second environment is the active one, so that falling back to the first would show.
    plain.active_environment_id = "e-prod";
    list.push_back(std::move(plain));
    // The tab points to "r1", a request inside a folder. The move gives that request a new id, and
    // the tab has to follow it.
    s.app.active_tab_mut().collection_id = "c3";
    s.app.active_tab_mut().saved_request_id = "r1";
    s.app.transient.collection_menu = model::CollectionMenu{"c3", {}};

    linked_watcher::enable_collection_git(s.app, "c3");
    auto const& moved = s.app.profile.collection_list().back();
    ASSERT_TRUE(moved.source_folder);
    EXPECT_EQ(moved.source_folder->parent_path().filename(), "linked-collections");
    // The colon and the question mark each become a hyphen in the folder's name, while the space
    // stays: "Shop: v2?" gives "Shop- v2-".
    EXPECT_EQ(moved.source_folder->filename(), "Shop- v2-");
    // The collection keeps its own id, so links to "c3" still hold. Its folders and requests
    // change to path ids.
    EXPECT_EQ(moved.id, "c3");
    EXPECT_EQ(moved.items[0].id(), "oc-folder-Orders");
    auto const* orders = domain::collection::find_folder(moved.items, "oc-folder-Orders");
    ASSERT_TRUE(orders);
    auto const new_request = orders->children[0].id();
    EXPECT_TRUE(new_request.starts_with("oc-Orders/"));
    EXPECT_EQ(s.app.active_tab().saved_request_id, new_request);
    ASSERT_TRUE(moved.active_environment_id);
    // Compared by position and not with "e-prod", so the test holds whether or not the move gives
    // the environments new ids.
    EXPECT_EQ(*moved.active_environment_id, moved.environments[1].id);
    EXPECT_FALSE(s.app.transient.collection_menu);
    EXPECT_EQ(s.app.status.text, "Git enabled — collection stored in its own folder");
    EXPECT_EQ(s.saves(), 1);

    // Already linked, unknown or unreachable: nothing.
    s.app.status.text.clear();
    // A second call on a collection that has its folder must not move it again. The status was
    // cleared just above, so any message would show.
    linked_watcher::enable_collection_git(s.app, "c3");
    linked_watcher::enable_collection_git(s.app, "gone");
    s.app.profile.collections_mut()[1].unreachable = true;
    EXPECT_FALSE(linked_watcher::rebuild_linked_items(s.app, "c2"));
    EXPECT_TRUE(s.app.status.text.empty());
    EXPECT_EQ(s.saves(), 1);
}

TEST(LibraryEnableGit, TwoCollectionsOfOneNameGetTwoFolders) {
    Saving s;
    s.app.profile.collections_mut().push_back(collection("a", "Same"));
    s.app.profile.collections_mut().push_back(collection("b", "Same"));
    EXPECT_TRUE(linked_watcher::rebuild_linked_items(s.app, "a"));
    EXPECT_TRUE(linked_watcher::rebuild_linked_items(s.app, "b"));
    auto const& list = s.app.profile.collection_list();
    // The fixture's collections come first, so "a" and "b" are at 2 and 3. Only the difference is
    // checked, not how the second folder is named.
    EXPECT_NE(*list[2].source_folder, *list[3].source_folder);
}

TEST(LibraryApplyLoaded, MergePruneAndOneSave) {
    AppFixture f;
    auto& m = f.app;
    // While this flag is set, a save is held back. Writing now would store headers without their
    // items.
    m.saves.collections_loading = true;
    m.settings.starter_collection_seeded = true;
    auto linked = [](std::string id, std::string name, std::vector<CollectionItem> items = {}) {
        auto c = collection(std::move(id), std::move(name), std::move(items));
        // The path uses c.id because the parameter id has already been moved from.
        c.source_folder = std::filesystem::path("/tmp/velmor-apply-loaded") / c.id;
        return c;
    };
    // Headers first: "h1" comes back in full; "h2" does not, and is dropped
    // rather than kept (and later saved) without its items.
    m.install_collection_headers({linked("h1", "Header one"), linked("h2", "Header two")});
    m.profile.collections_mut().push_back(collection("p1", "Made meanwhile"));
    // Five ids, of which three survive: the favourites' section, "h1", and "oc-folder-a", which
    // arrives only with the full load. Pruning against the headers alone would lose that folder's
    // open state.
    m.layout.expanded_collections = {"__favorites__", "h1", "oc-folder-a", "gone", "oc-a/req.yml"};
    // The project refers to a collection that no longer exists, so the load has to clear it and
    // also leave the project view.
    m.layout.project_collection_id = "gone";
    m.layout.sidebar_view = SidebarView::project;
    // A runner tab on each header: the one whose collection the load left out goes.
    runner::open_runner_tab(m, "h1", std::nullopt);
    runner::open_runner_tab(m, "h2", std::nullopt);
    ASSERT_EQ(m.runners.tabs.size(), 2u);
    m.save();
    m.save();
    EXPECT_EQ(f.saves(), 0);

    std::vector<RequestCollection> loaded;
    loaded.push_back(linked("x", "Loaded first"));
    loaded.push_back(linked("h1", "Header one", {folder("oc-folder-a", "A")}));
    storage::tree_read::LoadErrors errors;
    errors.push_back({"/broken/opencollection.yml", "bad YAML"});
    m.apply_collections_loaded(std::move(loaded), errors);

    auto const& list = m.profile.collection_list();
    std::vector<std::string> ids;
    for (auto const& c : list) ids.push_back(c.id);
    // The loaded collections come first, in the order of the load, with "h1" replacing its header.
    // What was made in the meantime follows at the end.
    EXPECT_EQ(ids, (std::vector<std::string>{"x", "h1", "p1"}));
    EXPECT_EQ(m.layout.expanded_collections, (std::set<std::string>{"__favorites__", "h1", "oc-folder-a"}));
    EXPECT_FALSE(m.layout.project_collection_id);
    EXPECT_EQ(m.layout.sidebar_view, SidebarView::collections);
    EXPECT_TRUE(m.status.is_error);
    EXPECT_EQ(
        m.status.text,
        "Velmor could not load /broken/opencollection.yml: bad YAML; the collection \"Header two\": its "
        "requests could not be read, so it is not shown");
    // The profile collection now has a folder of its own; one save for all.
    ASSERT_TRUE(list[2].source_folder);
    EXPECT_EQ(list[2].source_folder->parent_path().filename(), "linked-collections");
    ASSERT_EQ(m.runners.tabs.size(), 1u);
    EXPECT_EQ(m.runners.tabs[0].collection_id, "h1");
    EXPECT_FALSE(m.saves.collections_loading);
    // The two saves held back during the load and the new folder of "p1" all end in this single
    // write.
    EXPECT_EQ(f.saves(), 1);
}

// A header the full load did not bring back leaves the list with a message
// that names it, unless a failure inside its folder says why already.
TEST(LibraryApplyLoaded, AHeaderLeftOutIsNamed) {
    struct Case {
        char const* name;
        storage::tree_read::LoadErrors errors;
        char const* status;
    } const cases[] = {
        {"nothing else failed",
         {},
         "Velmor could not load the collection \"Header\": its requests could not be read, so it is not "
         "shown"},
        {"its own file failed",
         {{"/tmp/velmor-apply-loaded/h1/opencollection.yml", "bad YAML"}},
         "Velmor could not load /tmp/velmor-apply-loaded/h1/opencollection.yml: bad YAML"},
        {"a file beside its folder failed",
         {{"/tmp/velmor-apply-loaded/h10/opencollection.yml", "bad YAML"}},
         "Velmor could not load /tmp/velmor-apply-loaded/h10/opencollection.yml: bad YAML; the collection "
         "\"Header\": its requests could not be read, so it is not shown"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        AppFixture f;
        f.app.saves.collections_loading = true;
        f.app.settings.starter_collection_seeded = true;
        auto header = collection("h1", "Header");
        // The trailing slash gives the path an empty last element, and the folder must still count
        // as holding h1/opencollection.yml. A plain text prefix would not do either: "h1" also
        // begins "h10", which is another collection's folder.
        header.source_folder = std::filesystem::path("/tmp/velmor-apply-loaded/h1/");
        f.app.install_collection_headers({header});
        // The load brings back nothing, so the header is dropped in all three cases and only the
        // message differs.
        f.app.apply_collections_loaded({}, c.errors);
        EXPECT_TRUE(f.app.profile.collection_list().empty());
        EXPECT_EQ(f.app.status.text, c.status);
        EXPECT_TRUE(f.app.status.is_error);
    }
}

TEST(LibraryApplyLoaded, NothingToSaveSavesNothing) {
    AppFixture f;
    f.app.saves.collections_loading = true;
    f.app.settings.starter_collection_seeded = true;
    auto c = collection("x", "Linked");
    c.source_folder = std::filesystem::path("/tmp/velmor-apply-loaded/x");
    std::vector<RequestCollection> loaded;
    loaded.push_back(std::move(c));
    f.app.apply_collections_loaded(std::move(loaded), {});
    // The collection already has its folder and no save was held back, so the load leaves nothing
    // to write.
    EXPECT_EQ(f.saves(), 0);
}

TEST(LibraryHistory, EntriesAndFavourites) {
    AppFixture f;
    auto& m = f.app;
    m.open_request_tab();
    m.active_tab_mut().request.url = "https://api.test/users";
    m.active_tab_mut().request.headers.push_back({});
    m.active_tab_mut().request.headers[0].key = "Accept";
    m.active_tab_mut().request.headers[0].value = "json";
    // This only builds an entry. It does not store it, as the count of one further down shows.
    auto const entry = history::build_active_request_entry(m, "Sent", std::nullopt);
    EXPECT_EQ(entry.id.size(), 36u);
    EXPECT_EQ(entry.name, "Sent");
    EXPECT_GT(entry.timestamp, 0u);
    EXPECT_FALSE(entry.response_id);

    // The same request twice: one entry, the second one, first.
    m.push_history_entry("Sent", std::nullopt);
    auto const second = m.push_history_entry("Failed", std::nullopt);
    ASSERT_EQ(m.profile.history.size(), 1u);
    // The name given to an entry does not count in the comparison, so "Failed" replaces "Sent" for
    // the same request, and the id that remains is the newer one.
    EXPECT_EQ(m.profile.history[0].id, second);
    // A header's description makes another history entry but the same
    // favourite.
    history::toggle_favorite(m);
    EXPECT_EQ(m.status.text, "Added to favorites: /users");
    m.active_tab_mut().request.headers[0].description = "note";
    m.push_history_entry("Sent", std::nullopt);
    EXPECT_EQ(m.profile.history.size(), 2u);
    EXPECT_TRUE(history::active_request_is_favorite(m));
    // The request still counts as a favourite despite the new description, so this toggle removes
    // it instead of adding a second one.
    history::toggle_favorite(m);
    EXPECT_TRUE(m.profile.favorites.empty());
    EXPECT_EQ(m.status.text, "Removed from favorites: /users");
    // A blank URL stars nothing.
    m.active_tab_mut().request.url = "  ";
    history::toggle_favorite(m);
    EXPECT_TRUE(m.profile.favorites.empty());
    EXPECT_FALSE(history::active_request_is_favorite(m));
}

}  // namespace
}  // namespace app::library
