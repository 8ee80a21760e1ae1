/*
 * Checks that loading a workspace beside a running writer gives the same collections and load
 * errors as a plain load of the same root. The fixture saves w2 with two linked folders and then
 * makes w1 active, so the tests load the workspace being switched to. One test varies the list of
 * linked folders expected beforehand; the other holds the writer on a gate, so that a save into
 * one of those folders is still queued when the load starts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "app/storage/coordinator/pending_saves.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/documents/profile_plan.h"
#include "app/storage/tree_read/workspace_read_ahead.h"
#include "domain/collection/tree.h"
#include "write_support.h"

namespace app::storage::tree_read {
namespace {

namespace fs = std::filesystem;
using namespace write_testing;
using documents::LinkedCollection;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;

// Every request of the collections.
std::vector<SavedRequest const*> requests_of(std::vector<RequestCollection> const& collections) {
    // These are pointers, not copies, so the collections must outlive the result.
    std::vector<SavedRequest const*> out;
    for (auto const& c : collections)
        for (auto const* r : domain::collection::collect_requests(c.items)) out.push_back(r);
    return out;
}

std::vector<std::string> names_in(RequestCollection const& c) {
    std::vector<std::string> out;
    for (auto const* r : domain::collection::collect_requests(c.items)) out.push_back(r->name);
    return out;
}

// Two workspaces; the one switched to ("w2") keeps its collections in two
// linked folders, with a secret in every request but one.
class LoadBesideSaves : public ::testing::Test {
protected:
    void SetUp() override {
        target = {linked_to("a", "a", {"One", "Two"}), linked_to("b", "b", {"Three"})};
        target[0].items.emplace_back(plain("Plain"));
        // A snapshot carries the collections of its active workspace, so w2 is saved while active;
        // the second save makes w1 active with no collections and must leave those of w2 in place.
        ASSERT_TRUE(coordinator::save_profile(root(), workspace("w2", target)));
        ASSERT_TRUE(coordinator::save_profile(root(), workspace("w1", {})));
    }

    fs::path root() const { return dir.path() / "profile"; }
    fs::path folder(std::string const& name) const { return dir.path() / "folders" / name; }

    // The id is apart from the folder name so that two workspaces can link one folder, as "b" and
    // "b-of-w1" do. Request "One" gets the token "T-One", which the tests rebuild from the name.
    RequestCollection linked_to(std::string const& name, std::string id, std::vector<std::string> requests) {
        put(folder(name) / "opencollection.yml", "info:\n  name: Linked " + name + "\n");
        RequestCollection c;
        c.id = std::move(id);
        c.name = "Linked " + name;
        c.source_folder = folder(name);
        for (auto const& r : requests)
            c.items.emplace_back(saved("r-" + r, r, request_with_secrets("T-" + r)));
        return c;
    }

    // A request without a secret or device path: nothing of it is local.
    static SavedRequest plain(std::string const& name) {
        domain::request::RequestState r;
        r.url = "https://api.example.com/plain";
        return saved("r-" + name, name, r);
    }

    static ProfileSnapshot workspace(std::string active, std::vector<RequestCollection> collections) {
        ProfileSnapshot s;
        s.workspaces = {{"w1", "Work"}, {"w2", "Other"}};
        s.active_workspace = std::move(active);
        s.collections = std::make_shared<std::vector<RequestCollection> const>(std::move(collections));
        return s;
    }

    // Returns null after a recorded failure, because ASSERT needs a void function; callers assert
    // on the pointer before using it.
    static std::unique_ptr<coordinator::StorageWriter> writer() {
        auto w = coordinator::StorageWriter::start(coordinator::profile_writer_actions(), "velmor-test-bs");
        EXPECT_TRUE(w) << w.error().message;
        return w ? std::move(*w) : nullptr;
    }

    DataRoot dir;
    std::vector<RequestCollection> target;
};

TEST_F(LoadBesideSaves, WhatIsReadAheadLoadsAsAPlainLoadDoes) {
    auto const exact = documents::linked_collections_of(target);
    auto moved = exact;
    moved[0].order += 1;
    auto extra = exact;
    // This folder is never created, so the entry must add neither a collection nor a load error.
    extra.push_back({"gone", folder("gone").string(), 3000});
    struct Case {
        char const* what;
        std::vector<LinkedCollection> expected;
    } const cases[] = {
        {"as saved", exact},
        {"one moved since", moved},
        {"one the document no longer names", extra},
        {"none known", {}},
    };
    auto w = writer();
    ASSERT_TRUE(w);
    auto const fresh_load = load_workspace(root(), "w2");
    // Keeps the comparisons below from passing on empty results: One, Two and Plain from "a" and
    // Three from "b" make four.
    ASSERT_EQ(fresh_load.collections.size(), 2u);
    ASSERT_EQ(requests_of(fresh_load.collections).size(), 4u);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        auto const loaded = load_workspace_beside_saves(*w, root(), "w2", c.expected);
        EXPECT_EQ(loaded.collections, fresh_load.collections);
        EXPECT_EQ(loaded.load_errors, fresh_load.load_errors);
        for (auto const* r : requests_of(loaded.collections)) {
            // The secret is back, and the derived texts are those of the request with it.
            EXPECT_EQ(r->request.auth.token, r->name == "Plain" ? "" : "T-" + r->name);
            auto fresh = *r;
            fresh.refresh_derived();
            EXPECT_EQ(fresh, *r);
        }
    }
}

TEST_F(LoadBesideSaves, AFolderAQueuedSaveMayWriteIsReadOnlyOnceTheSaveIsDone) {
    auto w = writer();
    ASSERT_TRUE(w);
    // Declared after the writer and so destroyed before it: if an assertion returns early, the
    // broken promise ends the job's wait.
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    ASSERT_TRUE(w->post(coordinator::RunJob{[gate] { gate.wait(); }}));
    // The workspace being left links folder "b" too, and its save adds a
    // request there.
    auto leaving = std::make_shared<ProfileSnapshot const>(
        workspace("w1", {linked_to("b", "b-of-w1", {"Three", "Four"})}));
    // The folder is announced before its save is posted, so the save is never queued unannounced.
    coordinator::begin_pending_save(root(), std::vector{folder("b")});
    ASSERT_TRUE(w->post(coordinator::SaveJob{root(), leaving, coordinator::next_generation()}));

    auto const expected = documents::linked_collections_of(target);
    // Run with launch::async because a deferred call would make wait_for report deferred, not
    // timeout. Put no ASSERT between here and set_value: returning early would block in this
    // future's destructor, on a load that waits for the gate.
    auto loading = std::async(std::launch::async,
                              [&] { return load_workspace_beside_saves(*w, root(), "w2", expected); });
    // The load waits behind the held writer.
    EXPECT_EQ(loading.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    release.set_value();
    auto const loaded = loading.get();

    EXPECT_FALSE(coordinator::save_may_write(root(), folder("b")));
    ASSERT_EQ(loaded.collections.size(), 2u);
    EXPECT_EQ(names_in(loaded.collections[0]), (std::vector<std::string>{"One", "Two", "Plain"}));
    // "Four" comes only from the queued save of w1, so finding it under w2 proves that the folder
    // was read after that save; an earlier read would give "Three" alone.
    EXPECT_EQ(names_in(loaded.collections[1]), (std::vector<std::string>{"Three", "Four"}));
    auto const fresh_load = load_workspace(root(), "w2");
    EXPECT_EQ(loaded.collections, fresh_load.collections);
    EXPECT_EQ(loaded.load_errors, fresh_load.load_errors);
}

}  // namespace
}  // namespace app::storage::tree_read
