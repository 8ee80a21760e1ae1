// The sidebar's row building: keys, the favourites section, loading and
// empty states, the tree with folders first, search, label truncation and
// the key splice of the virtual lists.
#include <gtest/gtest.h>

#include "app/collection_menu/stable_hash.h"
#include "app/library/collection_rows_memo.h"
#include "app/library/sidebar_rows.h"
#include "app/model/profile_state.h"
#include "library_support.h"

namespace app::library {
namespace {

using app::collection_menu::stable_hash;
using domain::persistence::SidebarView;
using namespace testing;

// Hands small hand-made collections to the row builders and checks the kinds, depths, keys and
// paths that come back. Rows owns the lists and the set of open ids, and its inputs only point at
// them, so a test changes a list and builds again to see the effect. The memo tests use a
// profile's shared list and version instead, and hold the memo's answer against a fresh build from
// the same inputs. The splice tests need no collections: plain integers stand for the row keys
// that tell a list which measured heights to keep.
struct Rows {
    domain::collection::EntryList favorites;
    std::vector<RequestCollection> collections;
    std::set<std::string> expanded;
    // The result holds pointers into this object and views of the query and project id, so all of
    // them must outlive the build. Later changes to the lists are seen through the pointers.
    RowInputs in(SidebarView view = SidebarView::collections, std::string_view query = "",
                 bool loading = false, std::optional<std::string_view> project = std::nullopt) {
        RowInputs r;
        r.view = view;
        r.query = query;
        r.favorites = &favorites;
        r.collections = &collections;
        r.expanded = &expanded;
        r.loading = loading;
        r.project_id = project;
        return r;
    }
};

std::vector<RowKind> kinds(SidebarRows const& rows) {
    std::vector<RowKind> out;
    for (auto const& r : rows.rows) out.push_back(r.kind);
    return out;
}

TEST(SidebarRowKeys, StableHashTable) {
    // One value is pinned, so any change to the hash shows up here; the other checks would still
    // pass with a different function.
    EXPECT_EQ(stable_hash("favorites-header", ""), 0x66f8c9aa38ab9f0fULL);
    // Both pairs join to "abc", so the hash has to take in where the kind ends and the id begins.
    EXPECT_NE(stable_hash("a", "bc"), stable_hash("ab", "c"));
    EXPECT_EQ(stable_hash("request", "x"), stable_hash("request", "x"));
    EXPECT_NE(stable_hash("request", "x"), stable_hash("folder", "x"));
}

TEST(SidebarRowKeys, TruncationTable) {
    struct Case {
        std::string text;
        TruncateInputs in;
        std::string want;
    };
    std::string const forty(40, 'a');
    // Forty letters at 7.8 need 312, but 240 - 88 + 1 = 153 leaves room for 19 characters. The
    // ellipsis takes one of these places, so 18 letters stay. At width 120 the room is 33, four
    // characters, so three letters and the ellipsis; at 90 it is 3, less than one character, and
    // the ellipsis stands alone.
    Case const cases[] = {
        {"short", {240, false, 0, false}, "short"},
        {forty, {240, false, 0, false}, std::string(18, 'a') + "\u2026"},
        // 24 * 7.2 = 172.8 <= 240 - 66 + 1 = 175: fits, compact with the scrollbar.
        {std::string(24, 'b'), {240, true, 0, true}, std::string(24, 'b')},
        {std::string(25, 'b'), {240, true, 0, true}, std::string(23, 'b') + "\u2026"},
        // 20 * 7.8 = 156 > 242.5 - 88 + 1 = 155.5: half a pixel short.
        {std::string(20, 'c'), {242.5f, false, 0, false}, std::string(18, 'c') + "\u2026"},
        // Characters, not bytes: eight two-byte letters fit where sixteen would not.
        {"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9",
         {120, false, 0, false},
         "\u00e9\u00e9\u00e9\u2026"},
        {"abcdef", {90, false, 0, false}, "\u2026"},
    };
    for (auto const& c : cases) EXPECT_EQ(truncate_sidebar_label(c.text, c.in), c.want) << c.text;
    // Takes a count of characters in place of the text. Twenty need 156 at 7.8, more than the 153
    // there is, but 144 at the compact 7.2, which fits.
    EXPECT_TRUE(label_cut_off(20, 240, false, false));
    EXPECT_FALSE(label_cut_off(20, 240, true, false));
}

TEST(SidebarRowKeys, QueryIsTrimmedAndAsciiLowered) {
    EXPECT_EQ(normalise_query("  UsErS \t"), "users");
    // Only the ASCII letter changes: the T is lowered and both É stay as they are.
    EXPECT_EQ(normalise_query("\u00c9T\u00c9"), "\u00c9t\u00c9");
    // An empty query is found in any text, which is how a list without a search shows everything.
    EXPECT_TRUE(query_in("anything", ""));
}

TEST(SidebarCollectionRows, LoadingAndEmptyStates) {
    Rows r;
    auto empty = build_collection_rows(r.in());
    EXPECT_EQ(kinds(empty), (std::vector{RowKind::FavoritesHeader, RowKind::CollectionsEmpty}));
    auto loading = build_collection_rows(r.in(SidebarView::collections, "", true));
    // The favourites header comes first and three placeholder rows follow, which is why the keys
    // below are read from index 1.
    ASSERT_EQ(loading.rows.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(loading.keys[i + 1], stable_hash("collections-skeleton", std::to_string(i)));
    auto project = build_collection_rows(r.in(SidebarView::project, "", true));
    // Also four rows, but all of them placeholders, as the project view has no favourites header.
    // They have keys of their own, so they are never taken for those of the collections view.
    ASSERT_EQ(project.rows.size(), 4u);
    EXPECT_EQ(project.keys[0], stable_hash("collections-skeleton", "project-0"));
    EXPECT_EQ(project.keys[3], stable_hash("collections-skeleton", "project-req-2"));
    // A project id that names no collection.
    r.collections.push_back(collection("c1", "One"));
    auto gone = build_collection_rows(r.in(SidebarView::project, "", false, "nope"));
    EXPECT_EQ(kinds(gone), (std::vector{RowKind::CollectionsEmpty}));
}

TEST(SidebarCollectionRows, FavouritesSection) {
    Rows r;
    // The favourites section is folded through the same set as collections and folders, under this
    // reserved id.
    r.expanded = {"__favorites__"};
    auto rows = build_collection_rows(r.in());
    ASSERT_GE(rows.rows.size(), 2u);
    EXPECT_EQ(rows.rows[1].kind, RowKind::Message);
    EXPECT_EQ(rows.rows[1].text, kNoFavorites);
    r.favorites.push_back(request("f1", "Users"));
    r.favorites.push_back(request("f2", "Orders", "https://api.test/orders"));
    // "fav" keeps the section although no favourite matches it.
    auto fav = build_collection_rows(r.in(SidebarView::collections, "fav"));
    EXPECT_EQ(kinds(fav), (std::vector{RowKind::FavoritesHeader, RowKind::CollectionsEmpty}));
    auto orders = build_collection_rows(r.in(SidebarView::collections, "orders"));
    // The header, the one match and the empty state, as there are no collections here.
    ASSERT_EQ(orders.rows.size(), 3u);
    EXPECT_EQ(orders.rows[1].kind, RowKind::Favorite);
    // The index counts in the whole favourites list, not among the rows shown: "Orders" is second
    // there although it is the only favourite drawn.
    EXPECT_EQ(orders.rows[1].index, 1u);
    EXPECT_EQ(orders.keys[1], stable_hash("favorite", "f2"));
}

TEST(SidebarCollectionRows, PushFolderRowsTable) {
    Rows r;
    // Requests and folders are mixed on purpose: stored as r1, f1, r3, f2, they are drawn as f1,
    // f2, r1, r3. The folders f2 and f3 are empty, so each gives a message row one level deeper
    // when it is open.
    r.collections.push_back(collection(
        "c1", "Api",
        {CollectionItem(request("r1", "List", "https://api.test/list")),
         folder("f1", "Users",
                {CollectionItem(request("r2", "Get user", "https://api.test/users/1")),
                 folder("f3", "Deep", {})}),
         CollectionItem(request("r3", "Health", "https://api.test/health")), folder("f2", "Empty")}));
    struct Case {
        std::set<std::string> expanded;
        std::string query;
        std::vector<std::pair<RowKind, std::size_t>> want;  // kind, depth
    };
    // An open folder puts its rows directly after itself, before its next sibling. A search does
    // not open anything; it only hides rows, and one without a match leaves no collection rows at
    // all.
    Case const cases[] = {
        {{}, "", {{RowKind::CollectionHeader, 0}}},
        {{"c1"},
         "",
         {{RowKind::CollectionHeader, 0},
          {RowKind::Folder, 1},
          {RowKind::Folder, 1},
          {RowKind::Request, 1},
          {RowKind::Request, 1}}},
        {{"c1", "f1", "f2", "f3"},
         "",
         {{RowKind::CollectionHeader, 0},
          {RowKind::Folder, 1},
          {RowKind::Folder, 2},
          {RowKind::Message, 3},
          {RowKind::Request, 2},
          {RowKind::Folder, 1},
          {RowKind::Message, 2},
          {RowKind::Request, 1},
          {RowKind::Request, 1}}},
        // The folder's name does not match but a request below it does;
        // it stays collapsed; an expanded folder without matches shows nothing.
        {{"c1", "f2"}, "users/1", {{RowKind::CollectionHeader, 0}, {RowKind::Folder, 1}}},
        {{"c1", "f1"},
         "users/1",
         {{RowKind::CollectionHeader, 0}, {RowKind::Folder, 1}, {RowKind::Request, 2}}},
        // A match deep in a collapsed collection shows its header only.
        {{}, "health", {{RowKind::CollectionHeader, 0}}},
        {{"c1"}, "nothing-matches", {}},
    };
    for (auto const& c : cases) {
        r.expanded = c.expanded;
        auto rows = build_collection_rows(r.in(SidebarView::collections, c.query));
        std::vector<std::pair<RowKind, std::size_t>> got;
        // The favourites header is left out because it depends on the query and not on the
        // collections this table is about.
        for (auto const& row : rows.rows)
            if (row.kind != RowKind::FavoritesHeader) got.push_back({row.kind, row.depth});
        EXPECT_EQ(got, c.want) << c.query << " with " << c.expanded.size() << " expanded";
    }
    // Paths resolve to the items, and the project view draws no header at depth 0.
    r.expanded = {"c1", "f1"};
    auto project = build_collection_rows(r.in(SidebarView::project, "", false, "c1"));
    ASSERT_EQ(project.rows[0].kind, RowKind::Folder);
    // Without a collection header the tree starts one level further left, at depth 0 and not 1.
    EXPECT_EQ(project.rows[0].depth, 0u);
    // Row 0 is f1, and its open contents follow with folders first: f3, then r2. A row finds its
    // item through the paths of the build it came from, so the two must be kept together.
    auto const* deep = resolve_row_item(r.collections[0], project.rows[1], project.paths);
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->id(), "f3");
    auto const* get_user = resolve_row_item(r.collections[0], project.rows[2], project.paths);
    ASSERT_NE(get_user, nullptr);
    EXPECT_EQ(get_user->id(), "r2");
    // A stale path draws nothing.
    r.collections[0].items.erase(r.collections[0].items.begin() + 1, r.collections[0].items.end());
    EXPECT_EQ(resolve_row_item(r.collections[0], project.rows[2], project.paths), nullptr);
}

TEST(SidebarCollectionRows, EmptyCollectionNotes) {
    Rows r;
    r.collections.push_back(collection("c1", "Empty"));
    r.expanded = {"c1"};
    auto rows = build_collection_rows(r.in());
    // The favourites header, the collection's header and the note below it, at depth 1.
    ASSERT_EQ(rows.rows.size(), 3u);
    EXPECT_EQ(rows.rows[2].text, kEmptyCollection);
    EXPECT_EQ(rows.rows[2].depth, 1u);
    auto project = build_collection_rows(r.in(SidebarView::project, "", false, "c1"));
    ASSERT_EQ(project.rows.size(), 1u);
    // In the project view the note is the only row, has its own text and starts at depth 0.
    EXPECT_EQ(project.rows[0].text, kNoProjectRequests);
    EXPECT_EQ(project.rows[0].depth, 0u);
}

// The rows are built again exactly when something they show changed.
TEST(SidebarCollectionRows, TheMemoRebuildsOnlyForChangedInputs) {
    model::ProfileState profile;
    profile.collections_mut().push_back(
        collection("c1", "Api", {CollectionItem(request("r1", "List", "https://api.test/list"))}));
    Rows r;
    r.expanded = {"c1"};
    CollectionRowsMemo memo;
    // Points the inputs at the profile's list and passes the shared list and its version along, as
    // these tell the memo whether the collections changed.
    auto build = [&](std::string_view query = "") {
        auto in = r.in(SidebarView::collections, query);
        in.collections = &profile.collection_list();
        return memo_collection_rows(memo, in, profile.collections, profile.collections_version);
    };
    auto const first = build();
    EXPECT_EQ(first->rows.size(), 3u) << "favourites, the collection and its request";
    // Results are compared as pointers: equal means that the memo handed back the rows it had, not
    // merely rows that look the same.
    EXPECT_EQ(build(), first) << "nothing changed";
    // The cases build on each other, each starting from what the last one left. The first gives 4
    // rows: the favourites header, the collection and two requests. Folding the collection leaves
    // 2, and the later cases stay at 2.
    struct Case {
        char const* what;
        std::function<void()> change;
        std::size_t rows;
    } const cases[] = {
        {"an edit through collections_mut",
         [&] {
             profile.collections_mut()[0].items.push_back(
                 CollectionItem(request("r2", "Get", "https://api.test/get")));
         },
         4},
        {"a folded collection", [&] { r.expanded.clear(); }, 2},
        {"a new favourite", [&] { r.favorites.push_back(request("f1", "Fav", "https://api.test/fav")); }, 2},
        {"the first favourite's address changed",
         [&] { r.favorites.set(0, request("f1", "Fav", "https://api.test/moved")); }, 2},
        {"a list replaced by another",
         [&] {
             // The new list has the same contents and differs only in being another object, and
             // that alone must cause a rebuild.
             profile.collections = std::make_shared<model::CollectionList const>(profile.collection_list());
         },
         2},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // Brings the memo up to date first, so the difference seen below can only come from this
        // case's change.
        auto const before = build();
        c.change();
        auto const after = build();
        EXPECT_NE(after, before);
        // Needed beside the pointer check: two changed favourites and the replaced list give no
        // new rows, as the favourites section is folded.
        EXPECT_EQ(after->rows.size(), c.rows);
        EXPECT_EQ(build(), after);
    }
    auto const unfiltered = build();
    // The query is an input like the others, so another one may not get the unfiltered rows.
    EXPECT_NE(build("get"), unfiltered);
}

// Compares the three parts separately so that a failure shows which one differs. The paths count
// too, since equal rows with other paths would lead to the wrong items.
void expect_same_rows(SidebarRows const& got, SidebarRows const& want, std::string_view what) {
    EXPECT_EQ(got.rows, want.rows) << what;
    EXPECT_EQ(got.keys, want.keys) << what;
    EXPECT_EQ(got.paths, want.paths) << what;
}

// Searches typed, cleared and retyped through the memo give the rows a
// fresh build gives, in every view and folding, and after edits.
TEST(SidebarCollectionRows, TheMemoFiltersAsAFreshBuild) {
    model::ProfileState profile;
    // The names overlap on purpose: "Orders" is a collection in one place and a folder in another,
    // "Orders archive" is an empty folder that only its name can match, and "Deep" is both a
    // folder and part of the request inside it.
    profile.collections_mut().push_back(collection(
        "c1", "Api",
        {CollectionItem(request("r1", "List", "https://api.test/list")),
         folder("f1", "Users",
                {CollectionItem(request("r2", "Get user", "https://api.test/users/1")),
                 folder("f3", "Deep", {CollectionItem(request("r5", "Deep one", "https://api.test/deep"))}),
                 folder("f4", "Orders archive")}),
         CollectionItem(request("r3", "Health", "https://api.test/health")), folder("f2", "Empty")}));
    profile.collections_mut().push_back(collection("c2", "Orders", {}));
    profile.collections_mut().push_back(collection(
        "c3", "Shop",
        {folder("f5", "Orders", {CollectionItem(request("r4", "Cart", "https://shop.test/cart"))})}));
    Rows r;
    r.favorites.push_back(request("fa", "Fav users", "https://api.test/users"));
    struct Case {
        char const* what;
        std::set<std::string> expanded;
        SidebarView view;
        std::optional<std::string_view> project;
        bool loading = false;
    };
    Case const cases[] = {
        {"all expanded",
         {"c1", "c2", "c3", "f1", "f2", "f3", "f4", "f5", "__favorites__"},
         SidebarView::collections,
         std::nullopt},
        // Matches below folded folders and collections still show them.
        {"folded", {"c1", "c3"}, SidebarView::collections, std::nullopt},
        {"nothing expanded", {}, SidebarView::collections, std::nullopt},
        {"project", {"f1", "f3"}, SidebarView::project, "c1"},
        {"empty project", {}, SidebarView::project, "c2"},
        {"loading", {"c1"}, SidebarView::collections, std::nullopt, true},
    };
    // Typed one key at a time and cleared; then queries no earlier one
    // is part of, and one a folder's name alone matches.
    std::vector<std::string> queries;
    std::string const typed = "users/1";
    // Gives "u", "us" and so on up to "users/1", where each query narrows the one before.
    for (std::size_t i = 1; i <= typed.size(); ++i) queries.push_back(typed.substr(0, i));
    // The test reads i before it is lowered, so the lengths run from 6 down to 0 and the unsigned
    // counter does not wrap inside the loop. The last query of this part is empty.
    for (std::size_t i = typed.size(); i-- > 0;) queries.push_back(typed.substr(0, i));
    for (auto const* q : {"deep", "order", "orders archive", "cart", "health", "e", "ee", "fav", "zzz", ""})
        queries.emplace_back(q);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        r.expanded = c.expanded;
        // A new memo for each case but one for all its queries, so that whatever it keeps from an
        // earlier search is put to the test by the next.
        CollectionRowsMemo memo;
        for (auto const& q : queries) {
            auto in = r.in(c.view, q, c.loading, c.project);
            in.collections = &profile.collection_list();
            auto const got = memo_collection_rows(memo, in, profile.collections, profile.collections_version);
            // The fresh build uses the very same inputs, so any difference comes from the memo.
            expect_same_rows(*got, build_collection_rows(in), q);
        }
    }
    // Edits after a search: the same search again shows them.
    r.expanded = {"c1", "f1", "f3"};
    CollectionRowsMemo memo;
    // Compares the memo with a fresh build and returns the number of rows, which the loop below
    // uses to see that an edit had an effect.
    auto check = [&](std::string_view q, std::string_view what) {
        auto in = r.in(SidebarView::collections, q);
        in.collections = &profile.collection_list();
        auto const got = memo_collection_rows(memo, in, profile.collections, profile.collections_version);
        auto const want = build_collection_rows(in);
        expect_same_rows(*got, want, what);
        return got->rows.size();
    };
    check("deep", "before the edits");
    // Each edit changes what "deep" shows.
    struct Edit {
        char const* what;
        std::function<void()> change;
    } const edits[] = {
        {"a request added",
         [&] {
             // Added at the end of the items, which is where the last edit's pop_back finds it
             // again. It matches "deep", so it adds one row.
             profile.collections_mut()[0].items.push_back(
                 CollectionItem(request("r6", "Deeper", "https://api.test/deeper")));
         }},
        {"a folder unfolded", [&] { r.expanded.erase("f3"); }},
        {"a favourite added",
         [&] {
             // Opened together with the addition, so that the new favourite gets a row of its own
             // below the header.
             r.expanded.insert("__favorites__");
             r.favorites.push_back(request("fb", "Deep fav", "https://api.test/d"));
         }},
        {"a collection renamed", [&] { profile.collections_mut()[1].name = "Deep orders"; }},
        {"a folder emptied", [&] { profile.collections_mut()[0].items[1] = folder("f1", "Users"); }},
        {"a request removed", [&] { profile.collections_mut()[0].items.pop_back(); }},
    };
    // The edits add up, so their order matters: later ones rely on positions and matches that
    // earlier ones left.
    for (auto const& e : edits) {
        auto const before = check("deep", e.what);
        e.change();
        // Without a different row count the comparison would prove little, as rows kept from
        // before the edit could match the fresh build by chance.
        EXPECT_NE(check("deep", e.what), before) << e.what;
        // A shorter query has to bring back rows that "deep" left out, and the empty one all of
        // them.
        check("dee", e.what);
        check("", e.what);
    }
}

TEST(SidebarHistoryRows, KeysFollowTheLabelling) {
    auto const r = request("h1", "Users");
    EXPECT_NE(history_row_key(r, true), history_row_key(r, false));
    // The parts are separated by zero bytes, so the lengths are given: 2 + 1 + 5 + 1 = 9 for the
    // first piece and 1 + 5 = 6 for the last. Without them each string would end at its first zero
    // byte.
    EXPECT_EQ(history_row_key(r, false),
              std::string("h1\0Users\0", 9) + r.endpoint_label + std::string("\0false", 6));
    // Read in place, a key is only its own entry's with the same labelling.
    auto const other = request("h1", "Users", "https://api.test/other");
    auto const renamed = request("h1", "Users 2");
    struct Case {
        SavedRequest const* entry;
        bool by_endpoint;
        bool same;
    } const cases[] = {
        {&r, false, true}, {&r, true, false}, {&other, false, false}, {&renamed, false, false}};
    for (auto const& c : cases)
        EXPECT_EQ(is_history_row_key(history_row_key(r, false), *c.entry, c.by_endpoint), c.same)
            << c.entry->name << " " << c.entry->endpoint_label << " " << c.by_endpoint;
    // The key has to match to its very end: one character too many is refused, and so is the id
    // alone.
    EXPECT_FALSE(is_history_row_key(history_row_key(r, false) + "x", r, false));
    EXPECT_FALSE(is_history_row_key("h1", r, false));
    domain::collection::EntryList history{request("h1", "Users"),
                                          request("h2", "Orders", "https://api.test/orders")};
    EXPECT_EQ(filtered_history(history, "").size(), 2u);
    ASSERT_EQ(filtered_history(history, "orders").size(), 1u);
    EXPECT_EQ(filtered_history(history, "orders")[0]->id, "h2");
}

TEST(SidebarListSplice, KeepsMeasuredRowsOutsideTheChange) {
    platform::ui::ListState state(0);
    std::vector<int> stored;
    // The stored keys are what the list showed last. Each splice compares them with the new keys
    // and leaves the new ones there for the next call.
    splice_rows(state, stored, std::vector<int>{1, 2, 3, 4, 5});
    ASSERT_EQ(state.item_count(), 5u);
    // A different height for each row, 10 to 14, shows later which old row a height came from.
    for (std::size_t i = 0; i < 5; ++i) state.state().heights[i] = 10.0f + static_cast<float>(i);
    // Two rows in the middle replaced by three.
    splice_rows(state, stored, std::vector<int>{1, 2, 7, 8, 9, 5});
    ASSERT_EQ(state.item_count(), 6u);
    EXPECT_EQ(state.measured_height(0), 10.0f);
    EXPECT_EQ(state.measured_height(1), 11.0f);
    EXPECT_FALSE(state.measured_height(2));
    EXPECT_FALSE(state.measured_height(4));
    EXPECT_EQ(state.measured_height(5), 14.0f);
    // The same keys again change nothing.
    splice_rows(state, stored, std::vector<int>{1, 2, 7, 8, 9, 5});
    EXPECT_EQ(state.measured_height(5), 14.0f);
    // Repeated keys: prefix and suffix never overlap.
    splice_rows(state, stored, std::vector<int>{1, 2, 5});
    EXPECT_EQ(state.item_count(), 3u);
    EXPECT_EQ(state.measured_height(2), 14.0f);
}

// Rows that arrive above the first row shown: a list shown from its start
// shows them (a send's new history entry comes in on top); a list scrolled
// down keeps its row at the top.
TEST(SidebarListSplice, RowsAboveTheTopShowOnlyAtTheStart) {
    struct Case {
        char const* name;
        // A position is the index of the first row shown and how far into that row the view
        // starts.
        platform::ui::ListOffset top;
        platform::ui::ListOffset after;
    };
    Case const cases[] = {
        {"at the start", {0, 0}, {0, 0}},
        {"scrolled into the first row", {0, 4}, {1, 4}},
        {"scrolled down", {2, 0}, {3, 0}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ui::ListState state(0);
        std::vector<int> stored;
        splice_rows(state, stored, std::vector<int>{1, 2, 3, 4});
        for (std::size_t i = 0; i < 4; ++i) state.state().heights[i] = 20.0f;
        state.scroll_to(c.top);
        // One new key on top moves each old row down by one. At {0, 4} the view starts inside key
        // 1, now at index 1, so it becomes {1, 4}; {2, 0} becomes {3, 0} for key 3. Only {0, 0}
        // stays and so shows the new row.
        splice_rows(state, stored, std::vector<int>{9, 1, 2, 3, 4});
        EXPECT_EQ(state.logical_scroll_top(), c.after);
        // Key 1 keeps its measured height at its new index, wherever the list was scrolled to.
        EXPECT_EQ(state.measured_height(1), 20.0f);
    }
}

}  // namespace
}  // namespace app::library
