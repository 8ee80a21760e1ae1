#include <gtest/gtest.h>

#include <algorithm>

#include "app/storage/root/paths.h"
#include "app/storage/snapshot.h"
#include "app/storage/tree_write/profile_tree.h"
#include "app/storage/tree_write/render_memo.h"
#include "write_support.h"

namespace app::storage {
namespace {

using namespace write_testing;
using domain::collection::RequestCollection;

RequestCollection collection(std::string id, std::vector<std::string> const& tokens) {
    RequestCollection c;
    c.id = id;
    c.name = "API " + id;
    c.variables = {var("key", "V-" + id, true)};
    for (std::size_t i = 0; i < tokens.size(); ++i)
        c.items.emplace_back(saved(id + "-r" + std::to_string(i), "Get " + std::to_string(i),
                                   request_with_secrets(tokens[i])));
    return c;
}

ProfileSnapshot snapshot_of(std::vector<RequestCollection> list) {
    ProfileSnapshot s;
    s.workspaces = {{"w1", "Work"}};
    s.collections = std::make_shared<std::vector<RequestCollection> const>(std::move(list));
    return s;
}

void expect_same_plan(root::TreeWritePlan const& got, root::TreeWritePlan const& want, int step) {
    ASSERT_EQ(got.writes.size(), want.writes.size()) << "step " << step;
    for (auto const& [path, file] : want.writes) {
        // A new profile gets a new id every time.
        if (path.filename() == "velmor.json" && step == 0) continue;
        auto it = got.writes.find(path);
        ASSERT_NE(it, got.writes.end()) << "step " << step << ": " << path;
        EXPECT_EQ(it->second.bytes, file.bytes) << "step " << step << ": " << path;
        EXPECT_EQ(it->second.access, file.access) << "step " << step << ": " << path;
    }
    EXPECT_EQ(got.removals, want.removals) << "step " << step;
}

// Whatever the writer remembers from earlier saves, each save plans exactly
// what a save without that memory plans.
TEST(WriteMemo, RememberedSavesPlanWhatAFreshRenderPlans) {
    auto const a = collection("c1", {"T1", "T2", "T3"});
    auto const b = collection("c2", {"U1"});
    auto a_changed = collection("c1", {"T1", "CHANGED", "T3"});
    auto b_moved = b;
    b_moved.order = -5;
    std::vector<ProfileSnapshot> const steps = {
        snapshot_of({a, b}),         snapshot_of({a, b}),       snapshot_of({a_changed, b}),
        snapshot_of({a_changed, b}), snapshot_of({a, b_moved}), snapshot_of({a}),
        snapshot_of({b, a}),         snapshot_of({a, a}),       snapshot_of({a, b}),
    };
    DataRoot root;
    tree_write::RenderMemo memo;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        auto const want = tree_write::write_profile_tree(root.path(), steps[i], {"w1"});
        auto const got = tree_write::write_profile_tree(root.path(), steps[i], {"w1"}, &memo);
        expect_same_plan(got, want, static_cast<int>(i));
        apply(got);
    }
}

struct MemoEverythingUnchanged : tree_write::DiskState {
    bool holds(std::filesystem::path const&, std::string_view) const override { return true; }
    bool holds_digest(std::filesystem::path const&, std::size_t,
                      platform::crypto::Sha256Digest const&) const override {
        return true;
    }
};

// Files left as they are on disk count as written: pruning keeps them.
TEST(WriteMemo, KeptFilesAreNeitherWrittenNorPruned) {
    DataRoot root;
    tree_write::RenderMemo memo;
    MemoEverythingUnchanged disk;
    auto const s = snapshot_of({collection("c1", {"T1", "T2"})});
    auto const first = tree_write::write_profile_tree(root.path(), s, {"w1"}, &memo, &disk);
    apply(first);
    auto const second = tree_write::write_profile_tree(root.path(), s, {"w1"}, &memo, &disk);
    EXPECT_TRUE(second.removals.empty());
    for (auto const& [path, file] : first.writes) {
        bool const kept = path.native().find("/collections/") != std::string::npos ||
                          path.native().find("/secrets/") != std::string::npos;
        EXPECT_EQ(second.writes.contains(path), !kept) << path;
    }
    for (auto const& [path, bytes] : tree_of(root.path() / "profile"))
        EXPECT_EQ(bytes.find("T1"), std::string::npos) << path;
}

// A save that leaves a collection out (another workspace's) does not make
// the memo forget it: switching back renders and writes none of its files.
TEST(WriteMemo, CollectionsLeftOutOfASaveAreStillRemembered) {
    DataRoot root;
    tree_write::RenderMemo memo;
    MemoEverythingUnchanged disk;
    auto const first = snapshot_of({collection("c1", {"T1", "T2"})});
    auto const other = snapshot_of({collection("c2", {"U1"})});
    apply(tree_write::write_profile_tree(root.path(), first, {"w1"}, &memo, &disk));
    apply(tree_write::write_profile_tree(root.path(), other, {"w1"}, &memo, &disk));
    auto const back = tree_write::write_profile_tree(root.path(), first, {"w1"}, &memo, &disk);
    for (auto const& [path, file] : back.writes)
        EXPECT_EQ(path.native().find("/collections/"), std::string::npos) << path;
}

// Enough history for its texts to render on several threads: each file
// holds its own entry, of two entries of one file the later one's text
// lands, and with the memo a save plans what a fresh render plans.
TEST(WriteMemo, ManyHistoryEntriesEachLandInTheirOwnFile) {
    auto snapshot = [](std::string const& changed) {
        auto s = snapshot_of({});
        for (int i = 0; i < 300; ++i) {
            auto r = request_with_secrets("T" + std::to_string(i));
            r.url = "https://api.example.com/entry/" + std::to_string(i) + (i % 7 ? "" : changed);
            auto entry = saved("h" + std::to_string(i), "Sent", std::move(r));
            entry.timestamp += static_cast<std::uint64_t>(i);
            s.history.push_back(std::move(entry));
        }
        // The same id and time as the first: the same file.
        auto r = request_with_secrets("T0");
        r.url = "https://api.example.com/entry/again";
        s.history.push_back(saved("h0", "Sent", std::move(r)));
        return s;
    };
    DataRoot root;
    tree_write::RenderMemo memo;
    std::string const changes[] = {"", "", "/v2"};
    for (int step = 0; step < 3; ++step) {
        auto const s = snapshot(changes[step]);
        auto const want = tree_write::write_profile_tree(root.path(), s, {"w1"});
        auto const got = tree_write::write_profile_tree(root.path(), s, {"w1"}, &memo);
        expect_same_plan(got, want, step);
        for (std::size_t i = 0; i + 1 < s.history.size(); ++i) {
            auto const& e = s.history[i];
            auto const file = got.writes.find(root::history_entry_file(root.path(), "w1", e.id, e.timestamp));
            ASSERT_NE(file, got.writes.end()) << step << ": " << i;
            auto const url = i == 0 ? std::string("https://api.example.com/entry/again") : e.request.url;
            EXPECT_NE(file->second.bytes.find(url + "\n"), std::string::npos) << step << ": " << i;
        }
        apply(got);
    }
}

// Past what it may hold, the memo forgets the collections left out of saves
// longest ago: the one left out last is still skipped whole when it comes
// back, the older one is rendered and written again.
TEST(WriteMemo, PastItsBoundTheMemoForgetsTheCollectionLeftOutLongestAgo) {
    auto big = [](std::string id) {
        auto c = collection(id, {});
        for (std::size_t i = 0; i < 10'000; ++i)
            c.items.emplace_back(saved(id + "-r" + std::to_string(i), "Get " + std::to_string(i),
                                       domain::request::RequestState{}));
        return c;
    };
    auto const a = snapshot_of({big("c1")});
    auto const b = snapshot_of({big("c2")});
    auto const small = snapshot_of({collection("c3", {"T"})});
    auto writes_collection_files = [](root::TreeWritePlan const& plan) {
        return std::ranges::any_of(plan.writes, [](auto const& w) {
            return w.first.native().find("/collections/") != std::string::npos;
        });
    };
    DataRoot root;
    tree_write::RenderMemo memo;
    MemoEverythingUnchanged disk;
    for (auto const* s : {&a, &b, &small})
        (void)tree_write::write_profile_tree(root.path(), *s, {"w1"}, &memo, &disk);
    EXPECT_FALSE(
        writes_collection_files(tree_write::write_profile_tree(root.path(), b, {"w1"}, &memo, &disk)));
    EXPECT_TRUE(
        writes_collection_files(tree_write::write_profile_tree(root.path(), a, {"w1"}, &memo, &disk)));
}

}  // namespace
}  // namespace app::storage
