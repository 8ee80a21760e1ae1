#include <gtest/gtest.h>

#include "domain/sync/reconcile.h"
#include "merge_support.h"

namespace domain::sync {
namespace {

using namespace testing;

EnvVar var(std::string key, std::string value, bool secret = false) {
    return EnvVar{std::move(key), std::move(value), true, secret, false, std::nullopt};
}

TEST(SyncMergeReconcile, HistoryAndFavoritesKeepWhatChangedHereDuringThePull) {
    auto kept = with_token(req("same", "u"), "local-secret");
    kept.response_id = "stored";
    std::vector<SavedRequest> const exported = {req("same", "u"), req("gone-here", "u"),
                                                req("changed", "old")};
    std::vector<SavedRequest> const local = {req("added-here", "u"), kept,
                                             with_token(req("changed", "old"), "tok")};
    std::vector<SavedRequest> const merged = {req("same", "u"), req("gone-here", "u"), req("changed", "new"),
                                              req("from-remote", "u")};
    auto out = restore_local_entries(merged, exported, local);
    EXPECT_EQ(ids(out), (std::vector<std::string>{"same", "changed", "from-remote", "added-here"}));
    EXPECT_EQ(out[0], kept);  // untouched by the merge: this machine's copy, response and all
    EXPECT_EQ(out[1].request.url, "new");
    EXPECT_EQ(out[1].request.auth.token, "tok");
}

// The form that takes both lists: when the result is this machine's list
// with some entries replaced, it is that list (same storage); otherwise a
// new one, an entry used twice copied before it is moved.
TEST(SyncMergeReconcile, HistoryTakenOutOfTheListsGivesTheSameEntries) {
    auto mine = [](std::string id, std::string url) { return with_token(req(id, url), "local-" + id); };
    {
        std::vector<SavedRequest> local = {mine("a", "u"), mine("b", "old"), mine("c", "u"), mine("d", "u")};
        std::vector<SavedRequest> const exported = {req("a", "u"), req("b", "old"), req("c", "u"),
                                                    req("d", "u")};
        std::vector<SavedRequest> merged = {req("a", "u"), req("b", "new"), req("x", "u"), req("d", "u")};
        auto const expected = restore_local_entries(merged, exported, local);
        auto const index = index_exported_entries(merged, exported);
        EXPECT_EQ(index.unchanged, (std::vector<bool>{true, false, false, true}));
        auto const* storage = local.data();
        auto out = restore_local_entries(std::move(merged), index, std::move(local));
        EXPECT_EQ(out.data(), storage);
        EXPECT_EQ(out, expected);
        EXPECT_EQ(ids(out), (std::vector<std::string>{"a", "b", "x", "d"}));
        EXPECT_EQ(out[0].request.auth.token, "local-a");
        EXPECT_EQ(out[1].request.url, "new");
        EXPECT_EQ(out[1].request.auth.token, "local-b");
    }
    {
        std::vector<SavedRequest> local = {mine("new-here", "u"), mine("a", "u")};
        std::vector<SavedRequest> const exported = {req("a", "u"), req("gone", "u")};
        std::vector<SavedRequest> merged = {req("a", "u"), req("a", "u"), req("gone", "u"), req("r", "u")};
        auto const index = index_exported_entries(merged, exported);
        auto out = restore_local_entries(std::move(merged), index, std::move(local));
        EXPECT_EQ(ids(out), (std::vector<std::string>{"a", "a", "r", "new-here"}));
        EXPECT_EQ(out[0], mine("a", "u"));
        EXPECT_EQ(out[1], mine("a", "u"));
        EXPECT_EQ(out[3], mine("new-here", "u"));
    }
}

TEST(SyncMergeReconcile, CollectionsAgainstTheLiveList) {
    auto linked = coll("linked", {req("l1", "u")});
    linked.source_folder = "/home/me/api";
    auto profile = coll("c1",
                        {req("r1", "u"), folder("f1", {req("r2", "u"), req("r-new-in-f1", "u")}),
                         req("r-top-new", "u"), folder("f-new", {req("r-deep", "u")})},
                        "Local name");
    profile.environments = {{"c1/dev", "dev", {var("k", "local")}, 0}};
    profile.active_environment_id = "c1/dev";
    auto made_here = coll("c-new", {req("r1", "u"), folder("f9", {req("r9", "u"), req("r2", "u")})});

    std::vector<RequestCollection> const exported = {
        coll("c1", {req("r1", "u"), folder("f1", {req("r2", "u")}), req("r-deleted-here", "u")}),
        coll("c-deleted-here", {req("x", "u")}),
    };
    std::vector<RequestCollection> const local = {linked, profile, made_here};
    auto merged_c1 =
        coll("c1", {req("r1", "u"), folder("f1", {req("r2", "changed")}), req("r-deleted-here", "u")},
             "Remote name");
    merged_c1.environments = {{"c1/dev", "dev", {var("k", "remote")}, 0}};
    std::vector<RequestCollection> const merged = {coll("linked", {}), merged_c1, coll("c-deleted-here"),
                                                   coll("c-remote", {req("rr", "u")})};

    auto out = reconcile_collections(merged, exported, local);
    EXPECT_EQ(outline(out),
              "linked[l1] c1[r1 f1[r2 r-new-in-f1] r-top-new f-new[r-deep]] c-remote[rr] c-new[f9[r9]]");
    EXPECT_EQ(out[0], linked);
    EXPECT_EQ(out[1].name, "Remote name");
    EXPECT_EQ(out[1].environments, profile.environments);
    EXPECT_EQ(out[1].active_environment_id, "c1/dev");
    EXPECT_EQ(find(out[1].items, "r2")->request.url, "changed");

    // A request made here inside a folder that the merge removed lands at
    // the top of its collection; a linked collection the branch lacks stays.
    auto gone_folder =
        reconcile_collections({coll("c1", {req("r1", "u")})}, {coll("c1", {req("r1", "u"), folder("f1")})},
                              {coll("c1", {req("r1", "u"), folder("f1", {req("r-new", "u")})}), linked});
    EXPECT_EQ(outline(gone_folder), "c1[r1 r-new] linked[l1]");
}

TEST(SyncMergeReconcile, ItemsVariablesAndTheTreeHelpers) {
    std::vector<CollectionItem> const exported_tree = {folder("f1", {req("r1", "u"), req("r-del", "u")}),
                                                       req("r2", "old")};
    std::vector<CollectionItem> live_tree = {folder("f1", {with_token(req("r1", "u"), "live-secret")}),
                                             with_token(req("r2", "old"), "t2")};
    live_tree[0].folder()->variables = {var("fv", "live-value", true)};
    ItemIndex exported, live;
    index_items_by_id(exported_tree, exported);
    index_items_by_id(live_tree, live);
    auto merged_folder = folder("f1", {req("r1", "u"), req("r-del", "u"), req("r-remote", "u")});
    merged_folder.folder()->variables = {var("fv", "", true), var("new", "n")};
    auto out = reconcile_items({merged_folder, req("r2", "new")}, exported, live);
    std::string shape;
    outline_items(out, shape);
    EXPECT_EQ(shape, "f1[r1 r-remote] r2");
    EXPECT_EQ(out[0].folder()->children[0].request()->request.auth.token, "live-secret");
    EXPECT_EQ(out[1].request()->request.url, "new");
    EXPECT_EQ(out[1].request()->request.auth.token, "t2");
    EXPECT_EQ(out[0].folder()->variables,
              (std::vector<EnvVar>{var("fv", "live-value", true), var("new", "n")}));

    std::vector<EnvVar> const local = {var("a", "mine", true), var("b", "x")};
    std::vector<EnvVar> const exported_vars = {var("a", "", true)};
    EXPECT_EQ(reconcile_variables(exported_vars, &exported_vars, local), local);
    EXPECT_EQ(reconcile_variables({var("a", "", true), var("c", "", true)}, &exported_vars, local),
              (std::vector<EnvVar>{var("a", "mine", true), var("c", "", true)}));
    EXPECT_EQ(reconcile_variables(exported_vars, nullptr, local),
              (std::vector<EnvVar>{var("a", "mine", true)}));

    // The first item of an id wins the index; pruning works at any depth.
    ItemIndex index;
    std::vector<CollectionItem> dup = {req("x", "first"),
                                       folder("f", {req("x", "second"), folder("g", {req("y", "u")})})};
    index_items_by_id(dup, index);
    EXPECT_EQ(index.at("x")->request()->request.url, "first");
    EXPECT_EQ(index.size(), 4u);
    ItemIndex only_y;
    std::vector<CollectionItem> ys = {req("y", "u")};
    index_items_by_id(ys, only_y);
    std::string pruned;
    outline_items({prune_items(dup[1], only_y)}, pruned);
    EXPECT_EQ(pruned, "f[x g[]]");
    EXPECT_TRUE(insert_into_folder(dup, "g", req("z", "u")));
    EXPECT_FALSE(insert_into_folder(dup, "nope", req("z", "u")));
    std::string inserted;
    outline_items(dup, inserted);
    EXPECT_EQ(inserted, "x f[x g[y z]]");
}

TEST(SyncMergeEnvironments, PulledEnvironmentsReplaceByIdWithLocalSecrets) {
    std::vector<Environment> local = {{"e1", "Dev", {var("token", "local-token", true), var("host", "h")}, 0},
                                      {"e2", "Prod", {var("host", "p")}, 1},
                                      {"e3", "Mine", {}, 2}};
    std::vector<Environment> pulled = {{"e2", "Prod", {var("host", "p")}, 1},
                                       {"e1", "Dev", {var("token", "", true), var("host", "h2")}, 0},
                                       {"e4", "New", {var("token", "", true)}, 0}};
    auto changed = merge_pulled_environments(local, pulled);
    EXPECT_EQ(changed, (std::vector<std::string>{"Dev", "New"}));
    ASSERT_EQ(local.size(), 4u);
    EXPECT_EQ(local[0].variables[0].value, "local-token");
    EXPECT_EQ(local[0].variables[1].value, "h2");
    EXPECT_EQ(local[2].name, "Mine");
    EXPECT_EQ(local[3].id, "e4");
    EXPECT_EQ(local[3].variables[0].value, "");

    // A secret the pull left empty stays empty when no local value exists.
    std::vector<EnvVar> pulled_vars = {var("a", "", true), var("b", "", false), var("c", "kept", true)};
    restore_secret_values({var("a", ""), var("a", "second"), var("b", "x"), var("c", "local")}, pulled_vars);
    EXPECT_EQ(pulled_vars,
              (std::vector<EnvVar>{var("a", "second", true), var("b", "", false), var("c", "kept", true)}));

    // Only a rename counts as a change when the variables are equal.
    std::vector<Environment> again = local;
    EXPECT_TRUE(merge_pulled_environments(again, {local[1]}).empty());
    auto renamed = local[1];
    renamed.name = "Production";
    EXPECT_EQ(merge_pulled_environments(again, {renamed}), std::vector<std::string>{"Production"});
}

}  // namespace
}  // namespace domain::sync
