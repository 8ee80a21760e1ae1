/*
 * Drives save_app_state with a fake application and a StorageWriter whose disk actions are
 * replaced by a recorder, so the tests see which snapshots reach the writer. A call raises the
 * save revision, then either notes a deferred save while collections load or posts the snapshot;
 * the write runs later as a job of the writer, so the tests flush before they read what was
 * recorded. Pending saves are counted by root path, which is why the root names differ from test
 * to test. The session test at the end uses save_profile on a temporary folder instead, with disk
 * faults injected.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "app/storage/coordinator/pending_saves.h"
#include "app/storage/coordinator/save_app_state.h"
#include "app/storage/coordinator/storage_writer.h"
#include "fault_support.h"
#include "write_support.h"

namespace app::storage::coordinator {
namespace {

using namespace write_testing;
using domain::collection::RequestCollection;

// Hands save_app_state its counters and its snapshot, and keeps the traces of what was done to it
// in counters, suppressed and after_saves for the test to read back.
class FakeApp : public AppSaveSource {
public:
    SaveCounters counters;
    ProfileSnapshot state;
    std::vector<std::string> suppressed;

    SaveCounters& save_counters() override { return counters; }
    std::vector<std::string> linked_collection_ids() const override {
        std::vector<std::string> out;
        // The list pointer must not be null here. A collection counts as linked when its
        // source_folder is set, and the ids come out in list order.
        for (auto const& c : *state.collections)
            if (c.source_folder) out.push_back(c.id);
        return out;
    }
    void suppress_linked_events(std::string_view id) override { suppressed.emplace_back(id); }
    // Shared: a task may outlive the fake when a test ends before a flush.
    std::shared_ptr<std::atomic<int>> after_saves = std::make_shared<std::atomic<int>>(0);
    std::move_only_function<void()> after_save_task() override {
        // Captures the pointer and not this, so running the task touches nothing of the fake.
        return [n = after_saves] { ++*n; };
    }
    // Copies the snapshot but not the collections behind its shared pointer, so a test can later
    // tell by pointer whether a save shared the list or made a new one.
    ProfileSnapshot snapshot_for_save() const override { return state; }
};

// A writer whose saves record their snapshots and can be held on a gate.
struct Harness {
    // Guards seen while the save action appends to it. The tests read seen without the lock, so
    // they do it only after flush() or stop() has returned.
    std::mutex seen_mutex;
    std::vector<ProfileSnapshot> seen;
    // After hold() this must be set before flush(), which would otherwise wait behind a job that
    // cannot end.
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    // Declared last and so destroyed first, before the mutex and the list that its save action
    // reaches through this.
    std::unique_ptr<StorageWriter> writer;

    Harness() {
        WriterActions a;
        // Reports success whatever the path, and holds this, so the harness must stay where it was
        // built.
        a.save = [this](fs::path const&, ProfileSnapshot const& s) -> platform::Result<void> {
            std::lock_guard lock(seen_mutex);
            seen.push_back(s);
            return {};
        };
        a.write_file = [](fs::path const&, std::string_view, root::FileAccess) -> platform::Result<void> {
            return {};
        };
        writer = std::move(*StorageWriter::start(std::move(a), "velmor-test-a"));
    }
    // Blocks the writer on the gate, so saves posted after it stay queued together until release
    // is set. A failed ASSERT_TRUE returns from this function only; the calling test goes on.
    void hold() {
        ASSERT_TRUE(writer->post(RunJob{[g = gate] { g.wait(); }}));
    }
};

TEST(SaveAppState, WhileCollectionsLoadNothingIsPostedAndTheSaveIsDeferred) {
    Harness h;
    FakeApp app;
    app.counters.collections_loading = true;
    save_app_state(app, *h.writer, "/root-loading");
    save_app_state(app, *h.writer, "/root-loading");
    // The revision counts requests to save, not writes: two deferred calls make it 2.
    EXPECT_EQ(app.counters.save_revision, 2u);
    EXPECT_TRUE(app.counters.save_deferred);
    EXPECT_FALSE(save_pending("/root-loading"));
    // A save that had been posted would be recorded by the time this returns, so an empty list
    // shows that none was.
    h.writer->flush();
    EXPECT_TRUE(h.seen.empty());
}

// The end of loading owes the one save put off meanwhile, once; the
// application makes it (LibraryApplyLoaded.MergePruneAndOneSave).
TEST(SaveAppState, TheEndOfLoadingOwesTheDeferredSaveOnce) {
    Harness h;
    FakeApp app;
    app.counters.collections_loading = true;
    // Three calls set one flag, not a count, so a single save is owed for all of them.
    for (int i = 0; i < 3; ++i) save_app_state(app, *h.writer, "/root-deferred");
    // True tells the caller to make one save now. The call clears both flags, which is why the
    // second call below answers false.
    EXPECT_TRUE(end_collections_loading(app.counters));
    EXPECT_FALSE(app.counters.collections_loading);
    EXPECT_FALSE(app.counters.save_deferred);
    EXPECT_EQ(app.counters.save_revision, 3u);
    EXPECT_FALSE(end_collections_loading(app.counters));
    // Ending the load only reports the debt and posts nothing itself, so seen is still empty.
    h.writer->flush();
    EXPECT_TRUE(h.seen.empty());

    // Nothing put off: nothing owed.
    FakeApp quiet;
    quiet.counters.collections_loading = true;
    EXPECT_FALSE(end_collections_loading(quiet.counters));
    EXPECT_FALSE(quiet.counters.collections_loading);
}

TEST(SaveAppState, AStoppedWriterRefusesTheSaveAndLeavesNoPendingCount) {
    Harness h;
    FakeApp app;
    h.writer->stop();
    ::testing::internal::CaptureStderr();
    save_app_state(app, *h.writer, "/root-refused");
    auto const printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "Velmor storage writer stopped before accepting a save\n");
    // A refused save must give its count back, or save_pending would go on reporting a save that
    // will never finish.
    EXPECT_EQ(pending_save_count("/root-refused"), 0u);
    EXPECT_EQ(app.counters.save_revision, 1u);
    EXPECT_TRUE(h.seen.empty());
}

TEST(SaveAppState, PendingStaysTrueUntilTheLastQueuedSaveIsDone) {
    Harness h;
    FakeApp app;
    // Without the gate the writer could finish the first save before the second is posted, and
    // both the count of 2 and the merge would depend on timing.
    h.hold();
    save_app_state(app, *h.writer, "/root-pending");
    save_app_state(app, *h.writer, "/root-pending");
    EXPECT_TRUE(save_pending("/root-pending"));
    // Both calls count although they end in one write, so the merged write has to settle two
    // counts before pending turns false.
    EXPECT_EQ(pending_save_count("/root-pending"), 2u);
    h.release.set_value();
    h.writer->flush();
    EXPECT_FALSE(save_pending("/root-pending"));
    // Merged: only the second was written, and only its task ran.
    EXPECT_EQ(h.seen.size(), 1u);
    EXPECT_EQ(*app.after_saves, 1);
    EXPECT_EQ(app.counters.save_revision, 2u);
}

TEST(SaveAppState, LinkedCollectionsAreSuppressedBeforeTheSave) {
    Harness h;
    FakeApp app;
    RequestCollection a, b, c;
    a.id = "a";
    a.source_folder = "/x";
    b.id = "b";
    c.id = "c";
    c.source_folder = "/y";
    app.state.collections = std::make_shared<std::vector<RequestCollection> const>(std::vector{a, b, c});
    save_app_state(app, *h.writer, "/root-linked");
    // Checked before the flush: the ids are suppressed within the call itself, not by the writer's
    // job. The collection "b" has no source folder and is left out.
    EXPECT_EQ(app.suppressed, (std::vector<std::string>{"a", "c"}));
    h.writer->flush();
}

TEST(SaveAppState, TheSnapshotDropsResponsesSharesEntriesAndSortsExpandedIds) {
    Harness h;
    FakeApp app;
    domain::response::ParkedResponse parked;
    parked.body = "big body";
    auto request = saved("r1", "R", request_with_secrets("T"));
    request.response = parked;
    request.response_id = std::string(64, 'a');
    RequestCollection c;
    c.id = "c1";
    domain::collection::CollectionFolder f;
    f.id = "f1";
    f.children.emplace_back(request);
    // The same request sits at the top level and inside a folder, so dropping the response is
    // checked at both depths.
    c.items.emplace_back(request);
    c.items.emplace_back(f);
    app.state.collections = std::make_shared<std::vector<RequestCollection> const>(std::vector{c});
    app.state.history = {request};
    app.state.favorites = {request};
    model::RequestTab tab;
    tab.id = "t1";
    tab.response = parked;
    tab.project_request_id = "p1";
    app.state.tabs = {tab};
    app.state.expanded_collections = {"z", "a", "m"};
    app.state.collection_environment_ids = {{"c1", "e1"}};
    save_app_state(app, *h.writer, "/root-snapshot");
    h.writer->flush();
    ASSERT_EQ(h.seen.size(), 1u);
    auto const& s = h.seen[0];
    auto const& items = (*s.collections)[0].items;
    EXPECT_FALSE(items[0].request()->response);
    EXPECT_EQ(items[0].request()->response_id, std::string(64, 'a'));
    EXPECT_FALSE(items[1].folder()->children[0].request()->response);
    // History and favourites are the application's own records, shared and
    // not copied; the writer leaves their responses out.
    EXPECT_EQ(s.history.entries()[0], app.state.history.entries()[0]);
    EXPECT_EQ(s.favorites.entries()[0], app.state.favorites.entries()[0]);
    EXPECT_FALSE(s.tabs[0].response);
    // The link to a project request and the chosen environments, set above to "p1" and "e1", are
    // left out of the snapshot as well.
    EXPECT_FALSE(s.tabs[0].project_request_id);
    EXPECT_EQ(s.expanded_collections, (std::vector<std::string>{"a", "m", "z"}));
    EXPECT_TRUE(s.collection_environment_ids.empty());
    // The application's own state is left as it was.
    EXPECT_TRUE((*app.state.collections)[0].items[0].request()->response);
}

TEST(SaveAppState, TheListIsCopiedOnlyWhenARequestInItKeepsAResponse) {
    Harness h;
    FakeApp app;
    auto request = saved("r1", "R", request_with_secrets("T"));
    RequestCollection plain;
    plain.id = "c1";
    plain.items.emplace_back(request);
    // A response only deep in a folder still makes the save drop it.
    domain::collection::CollectionFolder outer, inner;
    outer.id = "f1";
    inner.id = "f2";
    // Set after plain took its copy, so only the nested request has a response. Set any earlier,
    // it would make the first save copy its list too.
    request.response = domain::response::ParkedResponse{};
    inner.children.emplace_back(request);
    outer.children.emplace_back(inner);
    RequestCollection nested;
    nested.id = "c2";
    nested.items.emplace_back(outer);

    auto const first = std::make_shared<std::vector<RequestCollection> const>(std::vector{plain});
    app.state.collections = first;
    save_app_state(app, *h.writer, "/root-shared");
    app.state.collections =
        std::make_shared<std::vector<RequestCollection> const>(std::vector{plain, nested});
    // Uses a second root because two queued saves of one root can merge into one, and both
    // snapshots are needed below.
    save_app_state(app, *h.writer, "/root-copied");
    h.writer->flush();
    ASSERT_EQ(h.seen.size(), 2u);
    // Nothing to drop: the save shares the application's list.
    EXPECT_EQ(h.seen[0].collections, first);
    EXPECT_NE(h.seen[1].collections, app.state.collections);
    // The way down is c2, f1, f2, then the request.
    auto const& deep = (*h.seen[1].collections)[1].items[0].folder()->children[0].folder()->children[0];
    EXPECT_FALSE(deep.request()->response);
    EXPECT_TRUE(
        (*app.state.collections)[1].items[0].folder()->children[0].folder()->children[0].request()->response);
}

TEST(SaveAppState, ThemeAndGitGrouping) {
    std::vector<std::string> const themes = {"Light", "Dark"};
    // Indexes start at 0, so 1 picks "Dark". 2 is one past the end of the two names and falls back
    // to "One Dark", which need not be in the list.
    EXPECT_EQ(theme_for_save(themes, 1), "Dark");
    EXPECT_EQ(theme_for_save(themes, 2), "One Dark");
    EXPECT_EQ(theme_for_save({}, 0), "One Dark");
    struct Case {
        domain::persistence::GitGroupBy mode;
        bool grouped;
    };
    for (auto c : {Case{domain::persistence::GitGroupBy::status, true},
                   Case{domain::persistence::GitGroupBy::staging, true},
                   Case{domain::persistence::GitGroupBy::none, false}}) {
        domain::persistence::GitPanelPrefs prefs;
        prefs.group_by = c.mode;
        // The saved form is a plain yes or no, so status and staging both become true.
        EXPECT_EQ(git_group_by_status_for_save(prefs), c.grouped);
    }
    domain::collection::SavedRequest entry;
    entry.response = domain::response::ParkedResponse{};
    entry.response_id = "kept";
    auto copy = copy_saved_request_for_save(entry);
    EXPECT_FALSE(copy.response);
    EXPECT_EQ(copy.response_id, "kept");
}

// What a quit asks before it goes: whether the session on disk holds the
// tabs as they are, after a save the disk refused in part.
TEST(SaveAppState, TheSessionIsWrittenUnlessTheDiskRefusedItsFile) {
    // Two profiles built here differ only in the tab's url, so equal urls stand for the same
    // session.
    auto const state = [](std::string const& url) {
        ProfileSnapshot s;
        s.workspaces = {{"w1", "Work"}};
        s.active_workspace = "w1";
        RequestCollection c;
        c.id = "c1";
        c.name = "Api";
        domain::request::RequestState r;
        r.url = "https://api.test/saved";
        c.items.emplace_back(saved("r1", "Get", r));
        s.collections = shared_collections(std::vector{std::move(c)});
        model::RequestTab tab;
        tab.id = "t1";
        tab.request.url = url;
        s.tabs = {tab};
        return s;
    };
    struct Case {
        char const* name;
        // The disk refuses every file whose path holds this; empty for none.
        char const* refused;
        bool written;
    } const cases[] = {
        {"the disk takes every file", "", true},
        {"the disk refuses the session file", "/local/sessions/", false},
        {"the disk refuses only the collection's files", "/collections/", true},
        {"the disk is full", "/velmor-write-", false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        DataRoot root;
        // Saved with no fault, so the disk has an earlier session to keep when the next write is
        // refused.
        ASSERT_TRUE(save_profile(root.path(), state("https://api.test/before")));
        auto const edited = state("https://api.test/edited");
        EXPECT_FALSE(session_written(root.path(), edited)) << "the edit is in no file yet";
        {
            // Lives only in this block, so the checks below read the disk without faults. An empty
            // text gives a count of 0 and nothing is refused.
            fault_testing::InjectedFault refusing(*c.refused ? 1 : 0, ENOSPC, true, c.refused);
            (void)save_profile(root.path(), edited);
        }
        EXPECT_EQ(session_written(root.path(), edited), c.written);
        // Looks from the other side: after a refusal the earlier session must still be there
        // whole, not lost or half replaced.
        EXPECT_TRUE(session_written(
            root.path(), state(c.written ? "https://api.test/edited" : "https://api.test/before")));
    }
}

}  // namespace
}  // namespace app::storage::coordinator
