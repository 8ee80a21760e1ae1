#include "domain/sync/entry_plan.h"

#include <gtest/gtest.h>

#include "domain/sync/fingerprint.h"
#include "merge_support.h"

namespace domain::sync {
namespace {

using namespace testing;

SavedRequest mine(std::string id, std::string url, std::uint64_t at) {
    return with_token(req(std::move(id), std::move(url), at), "local-secret");
}

// As the other machine's export carries it: the token kind, not its value.
SavedRequest theirs(std::string id, std::string url, std::uint64_t at) {
    return with_token(req(std::move(id), std::move(url), at), "");
}

// What the entries look like once their derived texts are current, so that
// results made by different roads compare.
std::vector<SavedRequest> refreshed(std::vector<SavedRequest> list) {
    for (auto& e : list) e.refresh_derived();
    return list;
}

// A plan made from the ids and stamps alone gives what laying the entries
// over directly gives, sorted newest first when asked, and keeps this
// machine's copies (secrets and all) where the merge left them alone.
TEST(SyncEntryPlan, PlannedRestoreGivesTheDirectResult) {
    struct Case {
        char const* name;
        std::vector<SavedRequest> merged, exported, local;
        bool sort;
        std::vector<std::string> expected;
    };
    std::vector<Case> const cases = {
        {"unchanged, changed, deleted and added here, new from the remote",
         {req("same", "u", 5), req("gone-here", "u", 4), req("changed", "new", 3), req("remote", "u", 2)},
         {req("same", "u", 5), req("gone-here", "u", 4), req("changed", "old", 3)},
         {mine("added", "u", 9), mine("same", "u", 5), mine("changed", "old", 3)},
         false,
         {"same", "changed", "remote", "added"}},
        {"sorted newest first, equal stamps keep their order",
         {req("a", "u", 1), req("b", "new", 7), req("c", "u", 7)},
         {req("a", "u", 1), req("b", "old", 2)},
         {mine("a", "u", 1), mine("b", "old", 2), mine("late", "u", 7)},
         true,
         {"b", "c", "late", "a"}},
        {"an id twice in the merge",
         {req("a", "u", 1), req("a", "u", 1), req("r", "u", 1)},
         {req("a", "u", 1)},
         {mine("a", "u", 1)},
         false,
         {"a", "a", "r"}},
        {"nothing here yet", {req("a", "u", 1), req("b", "u", 2)}, {}, {}, true, {"b", "a"}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto direct = restore_local_entries(c.merged, c.exported, c.local);
        if (c.sort) newest_first(direct);
        auto const index = index_exported_entries(c.merged, c.exported);
        auto const plan = plan_restore_local_entries(c.merged, index, entry_keys(c.local), c.sort);
        ASSERT_TRUE(keys_match(plan.local_keys, c.local));
        auto planned = apply_entry_plan(plan, std::vector(c.merged), std::vector(c.local));
        EXPECT_EQ(ids(planned), c.expected);
        EXPECT_EQ(planned, direct);
        auto shared = apply_entry_plan(plan, std::vector(c.merged), collection::EntryList(c.local));
        EXPECT_EQ(shared.to_vector(), direct);
    }
    // The unchanged entry is this machine's copy; the changed one is the
    // merged version with this machine's secret.
    std::vector<SavedRequest> const local = {mine("same", "u", 5), mine("changed", "old", 3)};
    std::vector<SavedRequest> merged = {req("same", "u", 5), req("changed", "new", 3)};
    auto const index = index_exported_entries(merged, {req("same", "u", 5), req("changed", "old", 3)});
    auto const plan = plan_restore_local_entries(merged, index, entry_keys(local), true);
    auto kept = std::vector(local);
    auto const* storage = kept.data();
    auto out = apply_entry_plan(plan, std::move(merged), std::move(kept));
    EXPECT_EQ(out.data(), storage);  // laid over in place
    EXPECT_EQ(out[0], local[0]);
    EXPECT_EQ(out[1].request.url, "new");
    EXPECT_EQ(out[1].request.auth.token, "local-secret");

    // Over shared entries this machine's are the very records, and a save
    // that holds the list meanwhile keeps it as it was.
    auto live = collection::EntryList(local);
    collection::EntryList const saving = live;
    auto shared = apply_entry_plan(plan, {req("same", "u", 5), req("changed", "new", 3)}, std::move(live));
    EXPECT_EQ(shared.entries()[0], saving.entries()[0]);
    EXPECT_EQ(shared[1].request.url, "new");
    EXPECT_EQ(shared[1].request.auth.token, "local-secret");
    EXPECT_EQ(saving[1].request.url, "old");
}

TEST(SyncEntryPlan, KeysMatchOnlyTheSameIdsAndStampsInOrder) {
    std::vector<SavedRequest> const list = {req("a", "u", 1), req("b", "u", 2)};
    auto const keys = entry_keys(list);
    EXPECT_TRUE(keys_match(keys, list));
    struct Case {
        char const* name;
        std::vector<SavedRequest> now;
    };
    for (auto const& c : std::vector<Case>{{"added", {req("n", "u", 3), req("a", "u", 1), req("b", "u", 2)}},
                                           {"removed", {req("a", "u", 1)}},
                                           {"reordered", {req("b", "u", 2), req("a", "u", 1)}},
                                           {"stamped again", {req("a", "u", 1), req("b", "u", 5)}},
                                           {"replaced", {req("a", "u", 1), req("c", "u", 2)}}}) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(keys_match(keys, c.now));
    }
    // Content is not part of the keys: the plan takes each entry as it is
    // when applied.
    EXPECT_TRUE(keys_match(keys, std::vector{req("a", "other", 1), req("b", "u", 2)}));
    EXPECT_TRUE(keys_match(keys, collection::EntryList{req("a", "other", 1), req("b", "u", 2)}));
    EXPECT_FALSE(keys_match(keys, collection::EntryList{req("b", "u", 2), req("a", "u", 1)}));
}

// The two-way plan, made from fingerprints of stored copies that lack the
// secrets, gives what the two-way merge of the live lists gives.
TEST(SyncEntryPlan, TwoWayPlanGivesTheTwoWayMerge) {
    struct Case {
        char const* name;
        std::vector<SavedRequest> local, remote;
        FingerprintForm form;
        bool sort;
    };
    std::vector<Case> const cases = {
        {"same request under another id, newer on the remote",
         {mine("l1", "https://x/a", 5), mine("l2", "https://x/b", 3)},
         {theirs("r1", "https://x/a", 8), theirs("r2", "https://x/new", 1)},
         FingerprintForm::signature,
         true},
        {"older or equal remote versions are dropped",
         {mine("l1", "https://x/a", 5)},
         {theirs("r1", "https://x/a", 5), theirs("r2", "https://x/a", 2)},
         FingerprintForm::header,
         false},
        {"two local entries with one fingerprint: the later stands for both",
         {mine("l1", "https://x/a", 1), mine("l2", "https://x/a", 2)},
         {theirs("r1", "https://x/a", 9)},
         FingerprintForm::signature,
         false},
        {"no remote entries: this machine's list, sorted",
         {mine("old", "https://x/a", 1), mine("new", "https://x/b", 2)},
         {},
         FingerprintForm::signature,
         true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto const expected = refreshed(merge_list_two_way(c.local, c.remote, c.form, c.sort));
        // The stored copies carry no secrets.
        std::vector<SavedRequest> copies;
        for (auto e : c.local) {
            e.request.auth.token.clear();
            copies.push_back(std::move(e));
        }
        auto const keys = entry_keys(c.local);
        auto fingerprints = fingerprints_of_copies(keys, copies, c.form);
        ASSERT_TRUE(fingerprints);
        auto plan = plan_two_way_entries(keys, *fingerprints, c.remote, c.form, c.sort);
        ASSERT_TRUE(plan);
        auto planned = refreshed(apply_entry_plan(*plan, std::vector(c.remote), std::vector(c.local)));
        EXPECT_EQ(planned, expected);
    }
    // A remote entry that would go over another remote one is left to the
    // merge itself.
    EXPECT_FALSE(plan_two_way_entries({{"l1", 1}}, {history_fingerprint(req("l1", "https://x/a").request)},
                                      {req("r1", "https://x/a", 5), req("r2", "https://x/a", 9)},
                                      FingerprintForm::signature, true));
    EXPECT_FALSE(plan_two_way_entries({}, {}, {req("r1", "https://x/a", 5), req("r2", "https://x/a", 9)},
                                      FingerprintForm::signature, true));
}

TEST(SyncEntryPlan, CopiesStandForEntriesOnlyWhenTheyMatchOneToOne) {
    std::vector<SavedRequest> const copies = {req("a", "u", 1), req("b", "u", 2)};
    EXPECT_TRUE(fingerprints_of_copies({{"b", 2}, {"a", 1}}, copies, FingerprintForm::signature));
    auto with_secret_var = req("a", "u", 1);
    with_secret_var.request.vars.pre_request.push_back({"token", "", true, true, false, std::nullopt});
    struct Case {
        char const* name;
        std::vector<EntryKey> keys;
        std::vector<SavedRequest> copies;
    };
    for (auto const& c : std::vector<Case>{
             {"no copy", {{"a", 1}, {"c", 3}}, copies},
             {"another stamp", {{"a", 1}, {"b", 7}}, copies},
             {"an id twice in the list", {{"a", 1}, {"a", 1}}, copies},
             {"an id twice among the copies", {{"a", 1}}, {req("a", "u", 1), req("a", "v", 1)}},
             {"a secret variable, stored without its value", {{"a", 1}}, {with_secret_var}},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(fingerprints_of_copies(c.keys, c.copies, FingerprintForm::signature));
    }
}

}  // namespace
}  // namespace domain::sync
