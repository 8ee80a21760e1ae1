// The collection menu's tree: request counts, the name filter over folder
// subtrees, the rows with their index paths and keys, taken names, and the
// row keys themselves.
#include <gtest/gtest.h>

#include "app/collection_menu/menu_tree.h"
#include "app/collection_menu/stable_hash.h"
#include "app/velmor_app.h"

namespace app::collection_menu {
namespace {

using domain::collection::CollectionFolder;
using domain::collection::CollectionItem;
using domain::collection::SavedRequest;

// The same string goes in twice, so a filter such as "r7" would find the request if request names
// were searched.
CollectionItem tree_request(std::string id) { return CollectionItem(SavedRequest::make(id, id, {}, 0)); }

CollectionItem tree_folder(std::string id, std::string name, std::vector<CollectionItem> children) {
    CollectionFolder f;
    f.id = std::move(id);
    f.name = std::move(name);
    f.children = std::move(children);
    return CollectionItem(std::move(f));
}

// top:   Alpha (2 requests, Beta (3 requests)), Empty, one request, Deep/Middle/Target
std::vector<CollectionItem> tree() {
    return {
        tree_folder(
            "f-alpha", "Alpha",
            {tree_request("r1"),
             tree_folder("f-beta", "Beta", {tree_request("r2"), tree_request("r3"), tree_request("r4")}),
             tree_request("r5")}),
        tree_folder("f-empty", "Empty", {}),
        tree_request("r6"),
        tree_folder(
            "f-deep", "Deep",
            {tree_folder("f-middle", "Middle", {tree_folder("f-target", "Target", {tree_request("r7")})}),
             tree_folder("f-side", "Side", {})}),
    };
}

// A folder's count includes its sub-folders: Alpha has r1 and r5 plus Beta's 3, which makes 5.
// Folders without requests still get an entry of 0. The returned total also covers r6, which lies
// outside all folders: 5 + 0 + 1 + 1 = 7.
TEST(CollectionMenuTree, CountsRequestsPerFolder) {
    RequestCounts counts;
    EXPECT_EQ(count_folder_requests(tree(), counts), 7u);
    RequestCounts const expected{{"f-alpha", 5},  {"f-beta", 3},   {"f-empty", 0}, {"f-deep", 1},
                                 {"f-middle", 1}, {"f-target", 1}, {"f-side", 0}};
    EXPECT_EQ(counts, expected);
}

// A flat copy of one folder row with its path and folder id resolved, so expected rows can be
// written as literals and compared whole. Exact comparison of the spacing works because 0 and 2
// have exact float values.
struct RowView {
    std::string folder_id;
    std::size_t depth;
    std::size_t count;
    std::vector<std::size_t> path;
    float top_spacing;
    bool operator==(RowView const&) const = default;
};

// Builds the rows for the sample tree and checks what holds for any filter before returning them.
// The counts are filled first because the row builder takes them as input.
std::vector<RowView> rows_for(std::optional<std::string_view> filter, bool first_row = true) {
    // Kept in a local because the walk below holds pointers into it.
    auto const items = tree();
    RequestCounts counts;
    count_folder_requests(items, counts);
    MenuRows out;
    std::vector<std::size_t> path;
    // The collection index 3 and the starting depth 1 are arbitrary inputs that must come back in
    // the rows.
    build_folder_rows(items, 3, path, 1, counts, first_row, out, filter);
    // The builder uses path as a working stack, so each position it pushes must be popped again by
    // the time it returns.
    EXPECT_TRUE(path.empty());
    EXPECT_EQ(out.ids.size(), out.rows.size());
    std::vector<RowView> views;
    for (std::size_t i = 0; i < out.rows.size(); ++i) {
        auto const& row = out.rows[i];
        EXPECT_EQ(row.kind, MenuRowKind::Folder);
        EXPECT_EQ(row.collection_index, 3u);
        // Rows do not own their paths: all positions lie in one shared array, and path_range gives
        // the row's half-open slice of it.
        std::vector<std::size_t> p(out.paths.begin() + row.path_range.first,
                                   out.paths.begin() + row.path_range.second);
        // Walk the path back to the folder to find its id.
        std::vector<CollectionItem> const* list = &items;
        CollectionFolder const* f = nullptr;
        for (auto position : p) {
            f = (*list)[position].folder();
            list = &f->children;
        }
        // Keys run parallel to the rows and derive from the folder's id, not from its position or
        // name.
        EXPECT_EQ(out.ids[i], stable_hash("folder", f->id));
        views.push_back({f->id, row.depth, row.request_count, p, row.top_spacing});
    }
    return views;
}

// A folder is listed when its own name or that of a folder below it matches. Being inside a match
// is not enough: "alpha" does not bring Beta, and "mid" brings Deep as an ancestor but not Target.
TEST(CollectionMenuTree, BuildsFolderRows) {
    struct Case {
        char const* name;
        std::optional<std::string_view> filter;
        std::vector<std::string> folders;
    } const cases[] = {
        {"no filter lists every folder, expanded",
         std::nullopt,
         {"f-alpha", "f-beta", "f-empty", "f-deep", "f-middle", "f-target", "f-side"}},
        {"an empty filter lists every folder",
         "",
         {"f-alpha", "f-beta", "f-empty", "f-deep", "f-middle", "f-target", "f-side"}},
        {"a match three levels down brings its ancestors, not their siblings",
         "targ",
         {"f-deep", "f-middle", "f-target"}},
        {"a matching folder's sub-folders are tested one by one", "alpha", {"f-alpha"}},
        {"request names take no part", "r7", {}},
        {"matching is on the lowered name", "mid", {"f-deep", "f-middle"}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> ids;
        for (auto const& r : rows_for(c.filter)) ids.push_back(r.folder_id);
        EXPECT_EQ(ids, c.folders);
    }
}

// Positions count requests as well as folders: Deep is at 3 because r6 takes place 2. Target's
// path {3, 0, 0} leads through Middle, the first child of Deep. Only the very first row of a list
// has no space above it.
TEST(CollectionMenuTree, RowsCarryPathDepthCountAndSpacing) {
    auto const rows = rows_for("targ");
    std::vector<RowView> const expected{
        {"f-deep", 1, 1, {3}, 0},
        {"f-middle", 2, 1, {3, 0}, 2},
        {"f-target", 3, 1, {3, 0, 0}, 2},
    };
    EXPECT_EQ(rows, expected);
    // A list that already holds rows spaces its first folder too.
    EXPECT_EQ(rows_for("targ", false)[0].top_spacing, 2);
}

TEST(CollectionMenuTree, FilterAndSubtreeMatches) {
    EXPECT_TRUE(filter_matches("", "Anything"));
    EXPECT_TRUE(filter_matches("pay", "Payments API"));
    EXPECT_FALSE(filter_matches("PAY", "Payments API"));  // the filter comes lowered
    // A request never matches, even when the filter equals its name, because only folder names are
    // looked at.
    EXPECT_FALSE(folder_subtree_matches("r1", tree_request("r1")));
    EXPECT_TRUE(folder_subtree_matches("target", tree()[3]));
    // Index 3 is Deep, and Beta lies under Alpha, outside that subtree.
    EXPECT_FALSE(folder_subtree_matches("beta", tree()[3]));
}

TEST(CollectionMenuTree, StableHashIsFixedAndSeparated) {
    // A literal value pins the hash itself, so a change to the algorithm fails here even if it
    // stays consistent within one run.
    EXPECT_EQ(stable_hash("favorites-header", ""), 0x66f8c9aa38ab9f0fULL);
    // Both pairs join to "abc", so the border between the two parts has to enter the hash.
    EXPECT_NE(stable_hash("a", "bc"), stable_hash("ab", "c"));
    EXPECT_EQ(stable_hash("folder", "f-1"), stable_hash("folder", "f-1"));
}

// Typed names are compared without outer spaces and without regard to case. In project mode only
// the project's collection, "c-b", is considered, so "Payments" is free there although the list
// holds it.
TEST(CollectionMenuTree, CollectionNameTaken) {
    VelmorApp app(AppEnvironment{});
    domain::collection::RequestCollection a, b;
    a.id = "c-a";
    a.name = "Payments";
    b.id = "c-b";
    b.name = "Project One";
    app.profile.collections = std::make_shared<model::CollectionList const>(model::CollectionList{a, b});
    struct Case {
        char const* name;
        bool project_mode;
        std::string_view typed;
        bool taken;
    } const cases[] = {
        {"same name", false, "Payments", true},
        {"spaces and case do not free a name", false, "  pAYMENTS ", true},
        {"another name", false, "Orders", false},
        {"project mode compares the project only", true, "Payments", false},
        {"the project's own name", true, "project one", true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one app, so the view and the project id are both set on each pass;
        // otherwise a project id from an earlier case would remain.
        app.layout.sidebar_view = c.project_mode ? domain::persistence::SidebarView::project
                                                 : domain::persistence::SidebarView::history;
        app.layout.project_collection_id = c.project_mode ? std::optional<std::string>("c-b") : std::nullopt;
        EXPECT_EQ(app.collection_name_taken(c.typed), c.taken);
    }
}

}  // namespace
}  // namespace app::collection_menu
