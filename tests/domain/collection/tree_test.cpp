/*
 * Checks the functions that walk, search and change the tree of folders and requests in a
 * collection. The cases build small trees from the helpers at the top, call one operation, and
 * read the result back by id, either through a lookup or through the flattened request list.
 * Several operations hand out pointers to folders or requests inside the tree, so the tree must
 * not change while those are in use. Much of the checking is about limits: which list an operation
 * touches, what an unknown id does, and which entry wins when an id is there twice.
 */
#include "domain/collection/tree.h"

#include <gtest/gtest.h>

// Expected rows name only the fields a case sets.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace domain::collection {
namespace {

// The id doubles as the second argument of make, and requests share one url unless a test passes
// its own, which matters where equal signatures are compared.
SavedRequest req(std::string id, std::string url = "https://example.com/") {
    request::RequestState state;
    state.url = std::move(url);
    return SavedRequest::make(id, id, std::move(state), 0);
}

// The name is built from the id but differs from it, so a result that mixes up names and ids
// fails.
CollectionFolder folder(std::string id, std::vector<CollectionItem> children = {},
                        std::vector<EnvVar> variables = {}) {
    CollectionFolder f;
    f.id = id;
    f.name = "name of " + id;
    f.children = std::move(children);
    f.variables = std::move(variables);
    return f;
}

std::vector<std::string> ids(std::vector<SavedRequest const*> const& list) {
    std::vector<std::string> out;
    for (auto const* r : list) out.push_back(r->id);
    return out;
}

// top: r1, A(r2, B(r3), r4), r5
std::vector<CollectionItem> sample_tree() {
    return {req("r1"), folder("A", {req("r2"), folder("B", {req("r3")}), req("r4")}), req("r5")};
}

TEST(ItemTree, WalksDepthFirstWithFoldersBeforeTheirChildren) {
    auto items = sample_tree();
    // A walk level by level would give r1, r5, r2, r4, r3 instead; r4 after r3 shows that the walk
    // returns to A once B is done.
    EXPECT_EQ(ids(collect_requests(items)), (std::vector<std::string>{"r1", "r2", "r3", "r4", "r5"}));

    std::vector<std::string> seen;
    for (auto const& r : items[1].iter_requests()) seen.push_back(r.id);
    EXPECT_EQ(seen, (std::vector<std::string>{"r2", "r3", "r4"}));

    CollectionItem empty(folder("E"));
    EXPECT_EQ(empty.iter_requests().begin(), empty.iter_requests().end());
    // The iterator has to pass over F, G and H without finding a request, so begin must already
    // have run to the end.
    CollectionItem nested_empty(folder("E", {folder("F"), folder("G", {folder("H")})}));
    EXPECT_EQ(nested_empty.iter_requests().begin(), nested_empty.iter_requests().end());

    // An item that is itself a request yields just that request.
    seen.clear();
    for (auto const& r : items[0].iter_requests()) seen.push_back(r.id);
    EXPECT_EQ(seen, (std::vector<std::string>{"r1"}));

    auto paths = collect_request_paths(items);
    ASSERT_EQ(paths.size(), 5u);
    EXPECT_EQ(paths[2].request->id, "r3");
    // Folder names run from the outermost inwards, and the request's own name is not among them.
    EXPECT_EQ(paths[2].folder_names, (std::vector<std::string>{"name of A", "name of B"}));
    EXPECT_TRUE(paths[4].folder_names.empty());
}

TEST(ItemTree, AddFolderFallsBackToTheTopLevel) {
    RequestCollection c;
    c.items = sample_tree();
    EXPECT_EQ(add_folder(c, std::string_view("B"), "New", "n1"), "n1");
    auto const* b = find_folder(c.items, "B");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->children.size(), 2u);
    EXPECT_EQ(b->children[1].id(), "n1");
    EXPECT_EQ(b->children[1].name(), "New");
    // The helper would name it "name of n1", so the name is set before the whole folder is
    // compared.
    auto want = folder("n1");
    want.name = "New";
    EXPECT_EQ(*b->children[1].folder(), want) << "empty lists, seq 0";

    // A parent id that names a request or nothing at all.
    for (std::string_view parent : {"r2", "nowhere"}) {
        // r2 lies inside A, yet the new folder goes to the end of the top level and not next to
        // r2.
        add_folder(c, parent, "Top", std::string(parent) + "-child");
        EXPECT_EQ(c.items.back().id(), std::string(parent) + "-child");
    }
    add_folder(c, std::nullopt, "Top", "last");
    EXPECT_EQ(c.items.back().id(), "last");
}

TEST(ItemTree, UpsertFrontReplacesEqualSignaturesInTheTargetListOnly) {
    RequestCollection c;
    auto copy = req("old-1", "https://example.com/same");
    auto copy2 = req("old-2", "https://example.com/same");
    copy2.name = "another name, same signature";
    c.items = {copy, req("other"), folder("F", {req("deep", "https://example.com/same")}), copy2};

    auto fresh = req("fresh", "https://example.com/same");
    // Both old-1 and old-2 go, although their names differ: four items less two plus the new one
    // makes three. The result is true because something was replaced.
    EXPECT_TRUE(upsert_request_front(c, std::nullopt, fresh));
    ASSERT_EQ(c.items.size(), 3u);
    EXPECT_EQ(c.items[0].id(), "fresh");
    EXPECT_EQ(c.items[1].id(), "other");
    // The request in F has the same url but sits in another list, so it stays.
    EXPECT_EQ(find_folder(c.items, "F")->children[0].id(), "deep");

    // Nothing in F has this url, so the result is false, and the request is still put in front.
    EXPECT_FALSE(upsert_request_front(c, std::string_view("F"), req("new", "https://example.com/else")));
    EXPECT_EQ(find_folder(c.items, "F")->children[0].id(), "new");
}

TEST(ItemTree, FindRequestPathFillsOnlyOnSuccess) {
    auto items = sample_tree();
    std::vector<CollectionFolder const*> path;
    ASSERT_TRUE(find_request_path(items, "r3", path));
    ASSERT_EQ(path.size(), 2u);
    EXPECT_EQ(path[0]->id, "A");
    EXPECT_EQ(path[1]->id, "B");

    CollectionFolder outer = folder("given");
    // The list starts with an entry of its own, to show that a failed search leaves the caller's
    // path as it was.
    std::vector<CollectionFolder const*> kept{&outer};
    EXPECT_FALSE(find_request_path(items, "missing", kept));
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0], &outer);

    std::vector<CollectionFolder const*> top;
    EXPECT_TRUE(find_request_path(items, "r5", top));
    // A request at the top level is found with an empty path, so the return value, not the path,
    // tells success from failure.
    EXPECT_TRUE(top.empty());
}

// The runner looks folders up in the index in place of a walk per request:
// for every id, including one used twice, it holds what the walk finds.
TEST(ItemTree, RequestFolderIndexAgreesWithFindRequestPath) {
    // r2 again inside C, after its first place in A: the first one counts.
    auto items = sample_tree();
    items.push_back(folder("C", {req("r2"), folder("D", {req("r6")})}));
    // The index holds pointers to folders inside items, so items must not change while it is used.
    auto const index = request_folder_index(items);
    for (auto const* r : collect_requests(items)) {
        std::vector<CollectionFolder const*> walked;
        ASSERT_TRUE(find_request_path(items, r->id, walked));
        ASSERT_TRUE(index.contains(r->id)) << r->id;
        EXPECT_EQ(index.at(r->id), walked) << r->id;
    }
    // The tree lists seven requests, but r2 is there twice, so six ids remain.
    EXPECT_EQ(index.size(), 6u);
    EXPECT_EQ(index.at("r2").front()->id, "A");
    EXPECT_TRUE(request_folder_index({}).empty());
}

TEST(ItemTree, FindParentFolderIdTellsTheThreeOutcomes) {
    auto items = sample_tree();
    using O = FolderParent::Outcome;
    // The id is empty both for a folder at the top level and for one that is not found; only the
    // outcome tells them apart.
    EXPECT_EQ(find_parent_folder_id(items, "A"), (FolderParent{O::top_level, ""}));
    EXPECT_EQ(find_parent_folder_id(items, "B"), (FolderParent{O::in_folder, "A"}));
    EXPECT_EQ(find_parent_folder_id(items, "nope"), (FolderParent{O::not_found, ""}));
    EXPECT_EQ(find_parent_folder_id(items, "r1").outcome, O::not_found) << "requests are not folders";
}

TEST(ItemTree, RemovalStopsAtTheFirstListThatHoldsTheId) {
    std::vector<CollectionItem> items = {folder("X", {folder("dup")}), folder("dup"), req("r"),
                                         folder("dup")};
    // Both top-level folders named dup go in one call, which leaves X and r. The one inside X is
    // reached by the next call, when the top level no longer holds that id.
    EXPECT_TRUE(remove_folder(items, "dup"));
    ASSERT_EQ(items.size(), 2u);
    EXPECT_NE(find_folder(items, "dup"), nullptr) << "the nested one stays";
    EXPECT_FALSE(remove_folder(items, "r")) << "a request is not a folder";
    EXPECT_TRUE(remove_folder(items, "dup"));
    EXPECT_EQ(find_folder(items, "dup"), nullptr);

    auto tree = sample_tree();
    EXPECT_TRUE(remove_request(tree, "r3"));
    EXPECT_EQ(ids(collect_requests(tree)), (std::vector<std::string>{"r1", "r2", "r4", "r5"}));
    // A is a folder, so removing it as a request does nothing, and r3 is already gone.
    EXPECT_FALSE(remove_request(tree, "A"));
    EXPECT_FALSE(remove_request(tree, "r3"));
}

TEST(ItemTree, RemapFollowsWholeSegmentPrefixes) {
    struct Case {
        std::string_view path, from, to, want;
    } cases[] = {
        {"users", "users", "people", "people"},        {"users/admin", "users", "people", "people/admin"},
        {"usersx/a", "users", "people", "usersx/a"},   {"users", "users/admin", "x", "users"},
        {"a/users/b", "users", "people", "a/users/b"}, {"users/", "users", "p", "p/"},
    };
    // The prefix must end where the path ends or at a slash: users/admin becomes people/admin,
    // while usersx/a stays. What follows the prefix is kept, so users/ becomes p/.
    for (auto const& c : cases) EXPECT_EQ(remap_id_prefix(c.path, c.from, c.to), c.want) << c.path;

    std::vector<CollectionItem> items = {
        folder("oc-folder-users",
               {folder("oc-folder-users/admin", {req("oc-users/admin/x.yml")}), req("oc-users/list.yml")}),
        folder("oc-folder-usersx"),
        req("oc-usersx.yml"),
        folder("custom", {req("oc-users/in-custom.yml")}),
        req("plain-users"),
    };
    // The path compared is what follows oc-folder- in a folder id and oc- in a request id. Ids
    // without such a start, like custom and plain-users, stay as they are, but the walk still
    // enters custom and renames the request in it.
    remap_item_ids(items, "users", "people");
    EXPECT_NE(find_folder(items, "oc-folder-people"), nullptr);
    EXPECT_NE(find_folder(items, "oc-folder-people/admin"), nullptr);
    EXPECT_NE(find_folder(items, "oc-folder-usersx"), nullptr);
    EXPECT_NE(find_folder(items, "custom"), nullptr);
    EXPECT_EQ(ids(collect_requests(items)),
              (std::vector<std::string>{"oc-people/admin/x.yml", "oc-people/list.yml", "oc-usersx.yml",
                                        "oc-people/in-custom.yml", "plain-users"}));
}

TEST(ItemTree, VariableScopeTakesFolderRowsInnermostFirst) {
    RequestCollection c;
    c.variables = {{.key = "c", .value = "1"}};
    c.environments = {{.id = "e", .name = "dev"}};
    c.active_environment_id = "e";
    c.items = {folder("A", {folder("B", {req("r")}, {{.key = "b1"}, {.key = "b2"}})}, {{.key = "a1"}})};

    auto scope = c.variable_scope(std::string_view("r"));
    EXPECT_EQ(scope.collection_variables, c.variables);
    EXPECT_EQ(scope.environments, c.environments);
    EXPECT_EQ(scope.active_environment_id, "e");
    // B encloses r directly, so its rows b1 and b2 come first in their own order, and then a1 from
    // A.
    ASSERT_EQ(scope.folder_variables.size(), 3u);
    EXPECT_EQ(scope.folder_variables[0].key, "b1");
    EXPECT_EQ(scope.folder_variables[1].key, "b2");
    EXPECT_EQ(scope.folder_variables[2].key, "a1");

    // An unknown request id and no id at all both give a scope without folder rows.
    EXPECT_TRUE(c.variable_scope(std::string_view("missing")).folder_variables.empty());
    EXPECT_TRUE(c.variable_scope(std::nullopt).folder_variables.empty());
}

}  // namespace
}  // namespace domain::collection
