/*
 * Exercises the loading of a single workspace from a storage root. Tests put files on disk,
 * through save_profile, as hand-written text or both, then call load_workspace and compare the
 * returned value and its load_errors with what was written. Hand-written files come after the
 * save, so that their text is what the load finds. Later tests read the order of loading phases
 * from a trace file, and hold a storage writer at a gate to show that a workspace switch waits for
 * queued saves.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/root/paths.h"
#include "app/storage/snapshot.h"
#include "app/storage/tree_read/profile_loader.h"
#include "app/storage/tree_read/workspace_collections.h"
#include "app/storage/tree_read/workspace_loader.h"
#include "load_support.h"
#include "write_support.h"

namespace app::storage::tree_read {
namespace {

namespace fs = std::filesystem;
using namespace write_testing;
using domain::collection::RequestCollection;
using load_testing::header;
using load_testing::put_workspace;

// Builds a collection with one request, "r-" plus the id. Environments are named after the
// collection, so two in one collection share a name and differ only by id: managed("a", 0,
// {"a/e1"}) has environment a/e1 named "Env a".
RequestCollection managed(std::string id, std::int64_t order, std::vector<std::string> env_ids = {}) {
    RequestCollection c;
    c.id = id;
    c.name = "Collection " + id;
    c.order = order;
    for (auto& e : env_ids) c.environments.push_back({std::move(e), "Env " + id, {}, 0});
    c.items.emplace_back(saved("r-" + id, "Request", request_with_secrets("T")));
    return c;
}

// The workspace id must stay "w1", since put_session and the load calls use that id.
ProfileSnapshot with_collections(std::vector<RequestCollection> collections) {
    ProfileSnapshot s;
    s.workspaces = {{"w1", "Work"}};
    s.active_workspace = "w1";
    s.collections = std::make_shared<std::vector<RequestCollection> const>(std::move(collections));
    return s;
}

// GoogleTest builds a new fixture for each test, so tests do not share a root. Files do persist
// between rounds of a loop inside one test.
class LoadWorkspace : public ::testing::Test {
protected:
    fs::path root() const { return dir.path(); }
    // The body is spliced in right after the header fields, so it must begin with a comma and must
    // not close the object.
    void put_session(std::string const& body) {
        put(root::session_file_path(root(), "w1"), "{" + header("velmor-session") + body + "}");
    }
    DataRoot dir;
};

// Nothing is written for "nowhere": absent files count as empty content, not as load errors.
TEST_F(LoadWorkspace, AWorkspaceWithNothingOnDiskLoadsEmptyAndQuietly) {
    auto w = load_workspace(root(), "nowhere");
    EXPECT_TRUE(w.load_errors.empty());
    EXPECT_TRUE(w.collections.empty());
    EXPECT_TRUE(w.environments.environments.empty());
    EXPECT_EQ(w.environments.globals, domain::variables::Environment{});
    EXPECT_FALSE(w.environments.active_environment_id);
    EXPECT_TRUE(w.history.empty());
    EXPECT_TRUE(w.favorites.empty());
    EXPECT_TRUE(w.tabs.empty());
    EXPECT_TRUE(w.runner_tabs.empty());
    EXPECT_FALSE(w.active_request_tab_id);
    EXPECT_FALSE(w.project_collection_id);
    EXPECT_FALSE(w.active_runner_id);
    EXPECT_FALSE(w.env_editing_id);
    EXPECT_FALSE(w.sidebar_view);
    EXPECT_FALSE(w.env_panel_tab);
}

TEST_F(LoadWorkspace, ManagedAndLinkedCollectionsAreSortedTogetherByOrderThenId) {
    ASSERT_TRUE(coordinator::save_profile(root(), with_collections({managed("b", 0), managed("a", 0)})));
    // Orders as a user may have left them; the linked one reads as order 0.
    auto const dir_of = [&](std::string const& id) {
        // Must match the folder the save made, here "collection-a--a" for id a. Only then does the
        // new text replace that collection's own file.
        return root::collections_dir(root(), "w1") / ("collection-" + id + "--" + id);
    };
    put(dir_of("a") / "opencollection.yml",
        "info:\n  name: Collection a\nextensions:\n  velmor:\n    id: a\n    order: 5\n");
    put(dir_of("b") / "opencollection.yml",
        "info:\n  name: Collection b\nextensions:\n  velmor:\n    id: b\n    order: -3\n");
    // The linked path does not exist, yet the collection is kept as a placeholder named after its
    // id, and adds one load error. Sorted orders are -3 (b), 0 (a0) and 5 (a); sorting by id alone
    // would put a first.
    put_workspace(root(), "work--w1", "w1", 0, 1, R"({"id": "a0", "path": "/nowhere/a0"})");
    auto w = load_workspace(root(), "w1");
    std::vector<std::string> ids;
    for (auto const& c : w.collections) ids.push_back(c.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"b", "a0", "a"}));
    ASSERT_EQ(w.load_errors.size(), 1u);
    EXPECT_EQ(w.load_errors[0].path, fs::path("/nowhere/a0"));
    EXPECT_EQ(w.collections[1].name, "a0 (unreachable)");
    EXPECT_TRUE(w.collections[1].unreachable);
}

TEST_F(LoadWorkspace, CollectionsSelectOnlyEnvironmentsTheSessionNamesAndTheyStillHave) {
    auto s =
        with_collections({managed("a", 0, {"a/e1"}), managed("b", 1, {"b/e1"}), managed("c", 2, {"c/e1"})});
    ASSERT_TRUE(coordinator::save_profile(root(), s));
    // Collection a names an environment it has, b names one it lacks, and c has no entry. Only a
    // gets a selection, and the stale id of b is not reported as an error.
    put_session(R"(, "collection_environment_ids": {"a": "a/e1", "b": "b/deleted"})");
    auto w = load_workspace(root(), "w1");
    EXPECT_TRUE(w.load_errors.empty());
    ASSERT_EQ(w.collections.size(), 3u);
    EXPECT_EQ(w.collections[0].active_environment_id, "a/e1");
    EXPECT_FALSE(w.collections[1].active_environment_id);
    EXPECT_FALSE(w.collections[2].active_environment_id);
}

TEST_F(LoadWorkspace, TheActiveTabMustBeARestoredTab) {
    std::string const tabs = R"(, "tabs": [{"id": "t1", "request": {"request": {"url": "https://a/"}}},
                                           {"id": "t2", "request": {"request": {"url": "https://b/"}}},
                                           {"id": "t3", "request": {"request": {"url": "https://c/"}}}])";
    struct Case {
        char const* name;
        std::string active;
        std::string overlay;
        std::optional<std::string> expected;
        std::size_t tabs;
    };
    // An active id without a restored tab falls back to the first tab left: t9 gives t1. In the
    // last case the overlay key "auth.tokn" fits no field, so t1 itself is dropped, two tabs
    // remain and t2 becomes active.
    for (auto const& c : {Case{"kept", "t2", "{}", "t2", 3}, Case{"not restored", "t9", "{}", "t1", 3},
                          Case{"dropped by a broken overlay entry", "t1",
                               R"({"session/w1/tab/t1.auth.tokn": "x"})", "t2", 2}}) {
        put_session(tabs + R"(, "active_request_tab_id": ")" + c.active + R"(")");
        // Rewritten every round, even when empty, so that no overlay carries over from the round
        // before.
        put(root::request_secrets_file(root()), R"({"values": )" + c.overlay + "}");
        auto w = load_workspace(root(), "w1");
        EXPECT_EQ(w.tabs.size(), c.tabs) << c.name;
        EXPECT_EQ(w.active_request_tab_id, c.expected) << c.name;
    }
}

TEST_F(LoadWorkspace, TheActiveEnvironmentIsGlobalsOrAWorkspaceEnvironment) {
    // The environment's id is the e1 inside the file, not the file name "dev".
    put(root::environments_dir(root(), "w1") / "dev.yml",
        "name: Dev\nvariables: []\nextensions:\n  velmor:\n    id: e1\n    order: 0\n");
    struct Case {
        char const* active;
        std::optional<std::string> expected;
    };
    // The globals marker is matched with exact case. An unknown id yields no selection, unlike an
    // unknown active tab, which falls back to another.
    for (auto c : {Case{"__globals__", "__globals__"}, Case{"__Globals__", std::nullopt}, Case{"e1", "e1"},
                   Case{"e2", std::nullopt}}) {
        put_session(R"(, "active_environment_id": ")" + std::string(c.active) + R"(")");
        auto w = load_workspace(root(), "w1");
        EXPECT_EQ(w.environments.active_environment_id, c.expected) << c.active;
    }
}

TEST_F(LoadWorkspace, SessionViewValuesComeAlong) {
    // Neither c1 nor e1 exists on disk. These ids are still handed over as written and without an
    // error, whereas the active environment is checked against what was loaded.
    put_session(R"(, "runner_tabs": [{"id": "run1", "collection_id": "c1"}], "active_runner_id": "run1",
                   "expanded_collections": ["c1"], "project_collection_id": "c1", "env_editing_id": "e1",
                   "sidebar_view": "history", "vars_tab": "post")");
    auto w = load_workspace(root(), "w1");
    EXPECT_TRUE(w.load_errors.empty());
    ASSERT_EQ(w.runner_tabs.size(), 1u);
    EXPECT_EQ(w.active_runner_id, "run1");
    EXPECT_EQ(w.expanded_collections, std::vector<std::string>{"c1"});
    EXPECT_EQ(w.project_collection_id, "c1");
    EXPECT_EQ(w.env_editing_id, "e1");
    EXPECT_EQ(w.sidebar_view, domain::persistence::SidebarView::history);
    EXPECT_EQ(w.vars_tab, domain::persistence::VarsTab::post);
}

// The trace goes to the file the variable names while it is set.
class TraceFile {
public:
    // The variable belongs to the whole process and the destructor unsets it rather than restoring
    // an earlier value, so two of these must not overlap.
    explicit TraceFile(fs::path path) : path_(std::move(path)) {
        ::setenv("VELMOR_STARTUP_TRACE", path_.c_str(), 1);
    }
    ~TraceFile() { ::unsetenv("VELMOR_STARTUP_TRACE"); }
    // Expects each line to hold a 10-character prefix, then a label padded to 24 columns. The
    // label is cut at that width and its trailing spaces are trimmed; a line shorter than the
    // prefix would make substr throw.
    std::vector<std::string> labels() const {
        std::vector<std::string> out;
        std::istringstream lines(text_of(path_));
        for (std::string line; std::getline(lines, line);) {
            auto const start = std::string_view("[startup] ").size();
            auto label = line.substr(start, 24);
            label.erase(label.find_last_not_of(' ') + 1);
            out.push_back(label);
        }
        return out;
    }

private:
    fs::path path_;
};

TEST_F(LoadWorkspace, TraceMarksWithAndWithoutCollections) {
    {
        TraceFile trace(root() / "deferred.trace");
        ProfileSnapshot s;
        LoadErrors errors;
        auto const before = s.collections;
        // With true, collections are left out: their label is missing from the trace, and the
        // snapshot still holds the same pointer, which is what the comparison checks.
        load_workspace_collections(root(), "w1", true, s, errors);
        EXPECT_EQ(trace.labels(), (std::vector<std::string>{"overlays read", "snapshots loaded"}));
        EXPECT_EQ(s.collections, before);
    }
    {
        TraceFile trace(root() / "full.trace");
        (void)load_workspace(root(), "w1");
        // Only the two ends and the presence of "collections loaded" are pinned, so other phases
        // may be added between them.
        auto labels = trace.labels();
        ASSERT_FALSE(labels.empty());
        EXPECT_EQ(labels.front(), "overlays read");
        EXPECT_EQ(labels.back(), "snapshots loaded");
        EXPECT_NE(std::find(labels.begin(), labels.end(), "collections loaded"), labels.end());
    }
    {
        TraceFile trace(root() / "profile.trace");
        // Saved while the trace is on, so the exact list below also requires that saving adds no
        // labels.
        ASSERT_TRUE(coordinator::save_profile(root(), with_collections({})));
        (void)load_profile(root());
        EXPECT_EQ(trace.labels(),
                  (std::vector<std::string>{"profile manifest read", "overlays read", "snapshots loaded",
                                            "workspace loaded", "session loaded"}));
    }
}

TEST_F(LoadWorkspace, ASwitchFlushesTheWriterBeforeItReads) {
    // Declared before the promise, so it is destroyed after it. If an assertion returns early, the
    // abandoned promise makes the gate ready and the held job can end.
    auto writer = coordinator::StorageWriter::start(coordinator::profile_writer_actions(), "velmor-test-sw");
    ASSERT_TRUE(writer) << writer.error().message;
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    // Occupies the writer until the gate opens, so the save posted next has to queue behind it.
    ASSERT_TRUE((*writer)->post(coordinator::RunJob{[gate] { gate.wait(); }}));

    auto s = std::make_shared<ProfileSnapshot>(with_collections({managed("c1", 0)}));
    // Filled in before posting, because the job shares this snapshot through the pointer. The
    // environment exists only in the queued save, so finding it later proves that the load read
    // after the flush.
    s->globals.environments = {{"e1", "Posted just before", {}, 0}};
    s->globals.active_environment_id = "e1";
    ASSERT_TRUE((*writer)->post(coordinator::SaveJob{root(), s, coordinator::next_generation()}));

    auto loading =
        std::async(std::launch::async, [&] { return load_workspace_after_flush(**writer, root(), "w1"); });
    // The load waits behind the held writer.
    EXPECT_EQ(loading.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    // Has to run before get(), which would otherwise wait forever. The check above is an EXPECT
    // for the same reason: returning there would destroy the async future, whose destructor waits
    // for a load still stuck behind the gate.
    release.set_value();
    auto w = loading.get();
    EXPECT_TRUE(w.load_errors.empty());
    ASSERT_EQ(w.environments.environments.size(), 1u);
    EXPECT_EQ(w.environments.environments[0].name, "Posted just before");
    EXPECT_EQ(w.environments.active_environment_id, "e1");
    ASSERT_EQ(w.collections.size(), 1u);
    EXPECT_EQ(w.collections[0].id, "c1");
}

}  // namespace
}  // namespace app::storage::tree_read
