// The long-lived tasks under the test dispatcher's virtual clock.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/settings_ops.h"
#include "app/startup/app_tasks.h"
#include "app/startup/reload_tasks.h"
#include "startup_support.h"

namespace app::startup {
namespace {

using namespace testing;
using namespace std::chrono_literals;
using domain::collection::CollectionItem;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;
using platform::ui::Context;

// A linked collection "lc" with one request "r1", open in the active tab.
StartupState linked_state() {
    // Not marked as loading, so a test built on it has its collection from the start and waits for
    // no load.
    StartupState state;
    RequestCollection c;
    c.id = "lc";
    c.name = "Linked";
    c.source_folder = "/somewhere/linked";
    // The saved request and the tab below both hold a default request with an empty URL, so the
    // tab starts without an edit. Setting a URL makes it differ, and clearing the URL again makes
    // it equal.
    auto saved = SavedRequest::make("r1", "Ping", domain::request::RequestState{}, 0);
    c.items.push_back(CollectionItem(saved));
    state.profile.collections = storage::tree_read::share_collections({c});
    model::RequestTab tab;
    tab.id = "request-tab-1";
    // These two ids tie the tab to the saved request: they must match "lc" and "r1" above, or an
    // edit in the tab would have no request to be saved into.
    tab.collection_id = "lc";
    tab.saved_request_id = "r1";
    state.profile.tabs.push_back(tab);
    return state;
}

// The application with a counting writer on a virtual clock. The member order matters: the
// environment keeps a raw pointer to the writer, so the writer is declared before the app handle
// and is destroyed after it. The observer captures `this`, so the fixture has to stay where it was
// built.
struct Fixture {
    TempDir root;
    platform::ui::TestApp ui;
    CountingWriter writer;
    platform::ui::Entity<VelmorApp> app;
    // Goes up by one at each observer call. A test that counts notifications sets it to 0 first,
    // to leave out those of the set-up.
    int notified = 0;
    platform::ui::Subscription seen;

    explicit Fixture(StartupState state) {
        app = make_app(ui, std::move(state), environment(root.path(), *writer.writer));
        seen = ui.app->observe<VelmorApp>(app, [this](auto const&, platform::ui::App&) { ++notified; });
    }
    template <class F>
    void update(F&& f) {
        // Goes through the entity's own update and drops the context, so tests can pass a plain
        // lambda over `VelmorApp&`.
        app.update(*ui.app, [&](VelmorApp& v, Context<VelmorApp>&) { f(v); });
    }
    VelmorApp const& get() { return app.read(*ui.app); }
};

TEST(startup_tasks, AutosaveWritesOnTheSecondTickAfterTheEdit) {
    Fixture f(linked_state());
    f.ui.app->spawn(maintenance_tick(f.app.downgrade(), *f.ui.app)).detach();
    // Puts the edit between two ticks: it happens at 0.3 s and is first seen by the tick at 0.7 s.
    f.ui.advance_clock(300ms);
    f.update([](VelmorApp& v) { v.active_tab_mut().request.url = "https://example.com/edited"; });
    // Reads the request in the collection, not the one in the tab, so it changes when a save has
    // gone through and not when the tab is edited.
    auto saved_url = [&] {
        auto const& item = f.get().profile.collection_list()[0].items[0];
        return item.request()->request.url;
    };
    // The wait runs from the tick that first saw the edit. At 1.4 s it has lasted 0.7 s, which is
    // too short; at 2.1 s it has lasted 1.4 s, which is enough.
    f.ui.advance_clock(1100ms);  // 1.4 s: the ticks at 0.7 and 1.4 s saw it
    EXPECT_EQ(saved_url(), "");
    f.ui.advance_clock(700ms);  // 2.1 s
    EXPECT_EQ(saved_url(), "https://example.com/edited");
    // At this point the save is handed over but not reported as written, hence the wording without
    // "Saved".
    EXPECT_EQ(f.get().status.text, "Saving request to collection");
    EXPECT_FALSE(f.get().dirty_since);
    // The next tick after the writer has it says so.
    (void)f.writer.count();
    // The count above was asked for its flush alone. The virtual clock does not wait for the
    // writer, so without the flush this tick could still find the save on its way.
    f.ui.advance_clock(700ms);
    EXPECT_EQ(f.get().status.text, "Saved request to collection");
}

TEST(startup_tasks, AutosaveForgetsAnEditRevertedInTime) {
    Fixture f(linked_state());
    f.ui.app->spawn(maintenance_tick(f.app.downgrade(), *f.ui.app)).detach();
    f.update([](VelmorApp& v) { v.active_tab_mut().request.url = "https://example.com/edited"; });
    // One tick, at 0.7 s: it marks the edit as pending but is too early to save it.
    f.ui.advance_clock(700ms);
    EXPECT_TRUE(f.get().dirty_since);
    // An empty URL is what the collection holds, so the tab equals the saved request again and the
    // tick at 1.4 s drops the mark.
    f.update([](VelmorApp& v) { v.active_tab_mut().request.url.clear(); });
    f.ui.advance_clock(700ms);
    EXPECT_FALSE(f.get().dirty_since);
    // Covers the ticks from 2.1 s to 4.2 s, long enough for a forgotten timer to fire. The status
    // line still shows its starting text, so no save was announced.
    f.ui.advance_clock(3s);
    EXPECT_EQ(f.get().status.text, "Velmor v1.0");
    // Switched off: nothing is held as pending.
    f.update([](VelmorApp& v) {
        // The setting is changed in the same update as the edit, so no tick can see the edit while
        // autosave is still on.
        v.settings.autosave_requests = false;
        v.active_tab_mut().request.url = "x";
    });
    f.ui.advance_clock(3s);
    EXPECT_FALSE(f.get().dirty_since);
    // The edit stays in the tab: with autosave off, the collection keeps its empty URL even after
    // 3 s.
    EXPECT_EQ(f.get().profile.collection_list()[0].items[0].request()->request.url, "");
}

// Turning autosave off and on again, as its switch does, starts the wait
// for a pending edit afresh.
TEST(startup_tasks, AutosaveTurnedOffAndOnWaitsAfresh) {
    Fixture f(linked_state());
    f.ui.app->spawn(maintenance_tick(f.app.downgrade(), *f.ui.app)).detach();
    auto saved_url = [&] { return f.get().profile.collection_list()[0].items[0].request()->request.url; };
    f.update([](VelmorApp& v) { v.active_tab_mut().request.url = "https://example.com/edited"; });
    f.ui.advance_clock(1000ms);  // the tick at 0.7 s saw it
    ASSERT_TRUE(f.get().dirty_since);
    // Two toggles leave the setting as it was, so what is tested is their side effect: the pending
    // mark is gone at once, before another tick runs.
    f.update([](VelmorApp& v) {
        shell::toggle_autosave_requests(v);
        shell::toggle_autosave_requests(v);
    });
    EXPECT_FALSE(f.get().dirty_since);
    // Had the first wait gone on from 0.7 s, this tick would save, as it does in the first
    // autosave test. Counted from 1.4 s, only 0.7 s have passed.
    f.ui.advance_clock(1100ms);  // 2.1 s: the wait began again at 1.4 s
    EXPECT_EQ(saved_url(), "");
    f.ui.advance_clock(700ms);  // 2.8 s
    EXPECT_EQ(saved_url(), "https://example.com/edited");
}

RequestCollection named(std::string id) {
    RequestCollection c;
    // Copied here and moved on the next line; the other way round the id would be taken from a
    // moved-from string.
    c.id = id;
    c.name = std::move(id);
    return c;
}

// A load that is finished as soon as it runs. The argument is taken by value so that the coroutine
// keeps its own share of the load.
platform::ui::Task<SharedLoad> ready(SharedLoad load) { co_return load; }

// A load that takes one second of virtual time, so a test decides when it arrives by advancing the
// clock. The app is held by reference and has to outlive the task.
platform::ui::Task<SharedLoad> later(SharedLoad load, platform::ui::App& ui) {
    co_await ui.timer(1s);
    co_return load;
}

TEST(startup_tasks, HeadersThenFullCollections) {
    StartupState state;
    // Headers are accepted while this flag is set; without it they would be dropped, as the next
    // test shows.
    state.collections_loading = true;
    Fixture f(std::move(state));
    // Made while the collections loaded: kept, after the loaded ones.
    f.update([](VelmorApp& v) { v.profile.collections_mut().push_back(named("made-meanwhile")); });
    auto headers = std::make_shared<CollectionLoad>();
    headers->collections = {named("a"), named("b")};
    // Its folder holds the file that failed, so that failure says why it went.
    headers->collections[1].source_folder = std::filesystem::path("/p/b");
    auto full = std::make_shared<CollectionLoad>();
    full->collections = {named("a")};
    full->errors.push_back({"/p/b/opencollection.yml", "broken"});
    auto& ui = *f.ui.app;
    // Run to its end before the install task is started, so the headers are ready when that task
    // first asks for them.
    auto h = ui.spawn(ready(headers));
    f.ui.run_until_parked();
    // The full load stays out until the headers are checked.
    auto waiting = ui.spawn(later(full, ui));
    ui.spawn(install_collections_task(std::move(h), std::move(waiting), f.app.downgrade(), ui)).detach();
    f.ui.run_until_parked();
    auto ids = [&] {
        std::vector<std::string> out;
        for (auto const& c : f.get().profile.collection_list()) out.push_back(c.id);
        return out;
    };
    // The headers go in front of the collection made in the meantime, although that one was in the
    // list first.
    EXPECT_EQ(ids(), (std::vector<std::string>{"a", "b", "made-meanwhile"}));
    f.ui.advance_clock(1s);
    // "b" was only a header: the full load did not bring it. The starter
    // collection comes once the collections are in.
    auto const after = ids();
    // From "a", "b", "made-meanwhile" the list becomes "a", "made-meanwhile" and the playground.
    // Both "b" and "made-meanwhile" are absent from the full load; the difference is that "b" came
    // in as a header and the other was made by the user.
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0], "a");
    EXPECT_EQ(after[1], "made-meanwhile");
    EXPECT_EQ(f.get().profile.collection_list()[2].name, "Velmor Playground");
    EXPECT_FALSE(f.get().saves.collections_loading);
    // The failed file lies in the source folder given to "b" above, which links the message to the
    // collection that disappeared.
    EXPECT_EQ(f.get().status.text, "Velmor could not load /p/b/opencollection.yml: broken");
    EXPECT_TRUE(f.get().settings.starter_collection_seeded);
    EXPECT_GT(f.writer.count(), 0);
}

TEST(startup_tasks, HeadersAfterTheLoadAreDropped) {
    // A default state is not loading any collections, so to the app the load is already over and
    // the late header must not bring back an outdated entry.
    Fixture f(StartupState{});
    f.update([](VelmorApp& v) { v.install_collection_headers({named("late")}); });
    EXPECT_TRUE(f.get().profile.collection_list().empty());
}

// Headers the loader's prefetch already holds when the app is built are in
// its list before the UI thread's first turn, so the first frame shows them;
// without them the list waits for the loads. Either way the full load
// replaces them and clears the loading flag.
TEST(startup_tasks, HeadersAlreadyReadAreInBeforeTheFirstTurn) {
    for (bool const read_before : {true, false}) {
        SCOPED_TRACE(read_before ? "headers read before" : "no prefetch");
        TempDir root;
        put_profile(root.path(), true);
        // The order values run against the folder names: "a" has order 1 and "b" has order 0. A
        // list sorted by folder would give First, Second; the expected Second, First shows that
        // the order value decides.
        put_profile_collection(root.path(), "w1", "a", "c1", 1, "info:\n  name: First\n");
        put_profile_collection(root.path(), "w1", "b", "c2", 0, "info:\n  name: Second\n");
        auto state = load_state(root.path());
        ASSERT_TRUE(state.collections_loading);
        std::shared_ptr<CollectionPrefetch> prefetch;
        if (read_before) {
            prefetch = start_collection_prefetch(root.path(), "w1");
            ASSERT_TRUE(prefetch);
            // Taken here so that the headers are known to be read before the app is built;
            // otherwise the first check below would depend on how fast the prefetch is.
            ASSERT_TRUE(prefetch->take_headers());
        }
        platform::ui::TestApp ui;
        CountingWriter writer;
        auto app = ui.app->create<VelmorApp>([&](Context<VelmorApp>& cx) {
            // The tasks are spawned on the value before it is returned and becomes the entity, so
            // headers put in at this point are there before any task has had a turn.
            auto v = build_app(std::move(state), environment(root.path(), *writer.writer), cx, fixed_unix_ms);
            spawn_app_tasks(v, cx, prefetch);
            return v;
        });
        // Drops the test's own share of the prefetch, so that from here on it lives only as long
        // as the app's tasks hold it.
        prefetch.reset();
        auto names = [&] {
            std::vector<std::string> out;
            for (auto const& c : app.read(*ui.app).profile.collection_list()) out.push_back(c.name);
            return out;
        };
        EXPECT_EQ(names(),
                  read_before ? (std::vector<std::string>{"Second", "First"}) : std::vector<std::string>{});
        // Having headers does not count as being loaded: the flag stays set in both cases until
        // the full load is in.
        EXPECT_TRUE(app.read(*ui.app).saves.collections_loading);
        ui.run_until_parked();
        EXPECT_EQ(names(), (std::vector<std::string>{"Second", "First", "Velmor Playground"}));
        EXPECT_FALSE(app.read(*ui.app).saves.collections_loading);
        EXPECT_FALSE(app.read(*ui.app).status.is_error);
    }
}

TEST(startup_tasks, ScheduledPush) {
    // Builds a fresh app in which a push is due once the interval is over, then lets `setup`
    // change one thing. It runs last so that it can override the values set before it. The result
    // is the answer of the check; no push is started.
    auto due = [](auto setup, platform::ui::Duration now) {
        Fixture f(StartupState{});
        f.update([&](VelmorApp& v) {
            v.settings.git_sync_interval_minutes = 5;
            v.sync.remote = domain::sync::SyncRemote{"https://git.example/p.git", {}};
            v.saves.save_revision = 3;
            v.sync.last_auto_push = platform::ui::Duration{0};
            setup(v);
        });
        return scheduled_push_due(f.get(), now);
    };
    auto none = [](VelmorApp&) {};
    // Five minutes are 300 s counted from a last push at 0, and the limit itself counts as due:
    // 299 s is too early, 300 s is enough.
    EXPECT_FALSE(due(none, 299s));
    EXPECT_TRUE(due(none, 300s));
    // From here on the time is 900 s, three intervals after the last push, so a refusal comes from
    // the changed condition and not from the clock. An interval of 0 switches the scheduled push
    // off.
    EXPECT_FALSE(due([](VelmorApp& v) { v.settings.git_sync_interval_minutes = 0; }, 900s));
    EXPECT_FALSE(due([](VelmorApp& v) { v.sync.remote.reset(); }, 900s));
    EXPECT_FALSE(due([](VelmorApp& v) { v.saves.collections_loading = true; }, 900s));
    EXPECT_FALSE(
        due([](VelmorApp& v) { v.sync.op = model::SyncOp::of(model::SyncOp::Tag::Running, "w1"); }, 900s));
    EXPECT_FALSE(due([](VelmorApp& v) { v.sync.changes_refresh_running = true; }, 900s));
    // The save revision is 3 as well, so everything saved has been pushed already.
    EXPECT_FALSE(due([](VelmorApp& v) { v.sync.pushed_save_counter = 3; }, 900s));
    // A last push later than the current time gives a negative wait, which must not turn into a
    // huge one and count as due.
    EXPECT_FALSE(due([](VelmorApp& v) { v.sync.last_auto_push = 1000s; }, 900s));
    // With no push on record there is no interval to wait for, so even 1 s is enough.
    EXPECT_TRUE(due([](VelmorApp& v) { v.sync.last_auto_push.reset(); }, 1s));
}

// A remote whose preview has nothing to compare, so that it comes back at
// once.
void connect_without_scopes(VelmorApp& v) {
    v.sync.remote =
        domain::sync::SyncRemote{"https://git.example/p.git", {false, false, false, false, false}};
}

TEST(startup_tasks, SyncPreviewOnlyWhileTheScopeTabIsShown) {
    // Each case starts from a state in which a preview is wanted and changes one thing; the first
    // changes nothing and proves that starting state. The lambdas capture nothing, so they fit a
    // plain function pointer.
    struct Case {
        char const* name;
        void (*change)(VelmorApp&);
        bool wanted;
    } const cases[] = {
        {"scope tab shown", [](VelmorApp&) {}, true},
        {"panel closed", [](VelmorApp& v) { v.layout.sync_panel_open = false; }, false},
        {"branches tab", [](VelmorApp& v) { v.sync.panel_tab = model::SyncPanelTab::branches; }, false},
        {"settings window open", [](VelmorApp& v) { v.settings_window.open = true; }, false},
        {"about dialog open", [](VelmorApp& v) { v.about_open = true; }, false},
        {"no remote", [](VelmorApp& v) { v.sync.remote.reset(); }, false},
        {"a sync running",
         [](VelmorApp& v) { v.sync.op = model::SyncOp::of(model::SyncOp::Tag::Running, "w1"); }, false},
        {"a preview running", [](VelmorApp& v) { v.sync.preview_running = true; }, false},
        {"collections loading", [](VelmorApp& v) { v.saves.collections_loading = true; }, false},
    };
    for (auto const& c : cases) {
        Fixture f(StartupState{});
        f.update([&](VelmorApp& v) {
            connect_without_scopes(v);
            v.layout.sync_panel_open = true;
            // Applied after the common set-up, so that a case can undo a part of it.
            c.change(v);
        });
        EXPECT_EQ(sync_preview_wanted(f.get()), c.wanted) << c.name;
    }
}

TEST(startup_tasks, NoSyncPreviewStartsUnderAModalOrOnTheBranchesTab) {
    Fixture f(StartupState{});
    f.ui.app->spawn(maintenance_tick(f.app.downgrade(), *f.ui.app)).detach();
    // Checks both signs of a start, because a preview with nothing to compare may already be
    // finished: the running flag is then cleared, but the fingerprint stays.
    auto started = [&] { return f.get().sync.preview_running || f.get().sync.preview_fingerprint; };
    f.update([](VelmorApp& v) {
        connect_without_scopes(v);
        v.layout.sync_panel_open = true;
        v.settings_window.open = true;
    });
    for (int i = 0; i < 3; ++i) {
        // A new revision before each tick gives the preview a reason to run, so its absence is due
        // to the open window and not to an unchanged fingerprint.
        f.update([](VelmorApp& v) { ++v.saves.save_revision; });
        f.ui.advance_clock(700ms);
    }
    EXPECT_FALSE(started()) << "under the settings window";
    f.update([](VelmorApp& v) {
        v.settings_window.open = false;
        v.sync.panel_tab = model::SyncPanelTab::branches;
    });
    // Two ticks with the window closed, which leaves the branches tab as what holds the preview
    // back.
    f.ui.advance_clock(1400ms);
    EXPECT_FALSE(started()) << "on the branches tab";
    // Back on the Scope tab, the next tick brings one.
    f.update([](VelmorApp& v) { v.sync.panel_tab = model::SyncPanelTab::scope; });
    f.ui.advance_clock(700ms);
    f.ui.run_until_parked();
    EXPECT_TRUE(started());
}

// The preview follows the save counter, the counter recorded at the last
// push and the workspace: any one of them changed alone brings a new
// preview at the next tick (a push with no save after it must drop what it
// pushed from the pending list), and none changed brings none.
TEST(startup_tasks, ANewPreviewWhenAnyPartOfItsFingerprintChanges) {
    // `next` is the fingerprint expected after the change, made of save counter, pushed counter
    // and workspace. Starting from 3, 1, "w1", a save gives 4, 1, "w1" and a push gives 3, 3,
    // "w1". An empty `next` means that no new preview may come.
    struct Case {
        char const* name;
        void (*change)(VelmorApp&);
        std::optional<model::SyncFingerprint> next;
    } const cases[] = {
        {"nothing changed", [](VelmorApp&) {}, std::nullopt},
        {"a save", [](VelmorApp& v) { ++v.saves.save_revision; }, model::SyncFingerprint{4, 1, "w1"}},
        {"a push", [](VelmorApp& v) { v.sync.pushed_save_counter = v.saves.save_revision; },
         model::SyncFingerprint{3, 3, "w1"}},
        {"another workspace", [](VelmorApp& v) { v.profile.active_workspace = "w2"; },
         model::SyncFingerprint{3, 1, "w2"}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(StartupState{});
        f.ui.app->spawn(maintenance_tick(f.app.downgrade(), *f.ui.app)).detach();
        f.update([](VelmorApp& v) {
            connect_without_scopes(v);
            v.layout.sync_panel_open = true;
            v.profile.workspaces = {{"w1", "Work"}, {"w2", "Home"}};
            v.profile.active_workspace = "w1";
            v.saves.save_revision = 3;
            v.sync.pushed_save_counter = 1;
        });
        // The first tick makes the preview the cases are compared with; its fingerprint must be in
        // place before anything is changed.
        f.ui.advance_clock(700ms);
        f.ui.run_until_parked();
        model::SyncFingerprint const first{3, 1, "w1"};
        ASSERT_EQ(f.get().sync.preview_fingerprint, first);
        ASSERT_FALSE(f.get().sync.preview_running);
        // A preview that comes back stores its list again.
        f.update([&](VelmorApp& v) {
            // The fingerprint is left alone and the list is emptied, so a list found after the
            // next tick can only come from a new preview.
            v.sync.preview.reset();
            c.change(v);
        });
        f.ui.advance_clock(700ms);
        f.ui.run_until_parked();
        EXPECT_EQ(f.get().sync.preview.has_value(), c.next.has_value());
        // With no new preview the fingerprint must still be the first one.
        EXPECT_EQ(f.get().sync.preview_fingerprint, c.next.value_or(first));
        EXPECT_FALSE(f.get().sync.preview_running);
    }
}

// Stands in for the preview's work: it hands back the given result, a list of changes or a
// failure, as soon as it runs.
platform::ui::Task<std::shared_ptr<PreviewResult>> preview(PreviewResult r) {
    co_return std::make_shared<PreviewResult>(std::move(r));
}

TEST(startup_tasks, PreviewCompletionKeepsTheLastGoodPreview) {
    Fixture f(StartupState{});
    auto& ui = *f.ui.app;
    domain::sync::PendingChange change;
    change.label = "Ping";
    // Set by hand, since no tick starts the preview here; the completion has to clear it.
    f.update([](VelmorApp& v) { v.sync.preview_running = true; });
    ui.spawn(sync_preview_completion(ui.spawn(preview(std::vector{change})), {1, 0, "w1"}, f.app.downgrade(),
                                     ui))
        .detach();
    f.ui.run_until_parked();
    EXPECT_FALSE(f.get().sync.preview_running);
    ASSERT_TRUE(f.get().sync.preview);
    EXPECT_EQ(f.get().sync.preview->size(), 1u);

    // A failure stores its text and its fingerprint but leaves the list of one change, so the
    // panel keeps something to show.
    ui.spawn(sync_preview_completion(ui.spawn(preview(platform::fail("git failed"))), {2, 0, "w1"},
                                     f.app.downgrade(), ui))
        .detach();
    f.ui.run_until_parked();
    EXPECT_EQ(f.get().sync.preview_error, "git failed");
    EXPECT_EQ(f.get().sync.preview->size(), 1u);
    EXPECT_EQ(f.get().sync.preview_fingerprint, (model::SyncFingerprint{2, 0, "w1"}));

    // An empty list is a good result too: it replaces the old one and clears the error, and the
    // preview is then present but empty, not missing.
    ui.spawn(sync_preview_completion(ui.spawn(preview(std::vector<domain::sync::PendingChange>{})),
                                     {3, 0, "w1"}, f.app.downgrade(), ui))
        .detach();
    f.ui.run_until_parked();
    EXPECT_FALSE(f.get().sync.preview_error);
    EXPECT_TRUE(f.get().sync.preview->empty());
}

TEST(startup_tasks, ThreeChangesWithinFiftyMillisecondsReloadOnce) {
    Fixture f(StartupState{});
    auto& ui = *f.ui.app;
    auto channel = platform::ui::make_async_channel<FileChange>();
    // Held in an optional so that the sender can be destroyed in the middle of the test, which
    // closes the channel.
    std::optional<platform::ui::AsyncSender<FileChange>> tx(std::move(channel.first));
    ui.spawn(theme_reload_task(f.app.downgrade(), ui, std::move(channel.second), nullptr, {})).detach();
    f.ui.run_until_parked();
    // Reset once the task is waiting, so that what building the app notified is not counted.
    f.notified = 0;
    // The changes come at 0, 20 and 40 ms. The long advance after the third lets the quiet time
    // run out, and the three end in one notification.
    tx->send({});
    f.ui.advance_clock(20ms);
    tx->send({});
    f.ui.advance_clock(20ms);
    tx->send({});
    f.ui.advance_clock(500ms);
    EXPECT_EQ(f.notified, 1);
    // A change after the quiet time starts a new round, so the earlier reload does not swallow it.
    tx->send({});
    f.ui.advance_clock(500ms);
    EXPECT_EQ(f.notified, 2);
    // The channel's end ends the task.
    tx.reset();
    f.ui.advance_clock(500ms);
    EXPECT_EQ(f.notified, 2);
}

TEST(startup_tasks, ThemeReloadKeepsTheActiveThemeByName) {
    TempDir themes;
    put_file(themes.path() / "mine.json",
             R"({"name": "Mine", "themes": [{"name": "Mine Dark", "appearance": "dark", "style": {}}]})");
    StartupState state;
    state.themes = theme::ThemeRegistry::load(std::vector{themes.path()});
    // Selected before the app is built, so the app starts with a theme that exists only in the
    // temporary folder.
    state.themes.select("Mine Dark");
    Fixture f(std::move(state));
    auto& ui = *f.ui.app;
    auto channel = platform::ui::make_async_channel<FileChange>();
    auto tx = std::move(channel.first);
    ui.spawn(theme_reload_task(f.app.downgrade(), ui, std::move(channel.second), nullptr, {themes.path()}))
        .detach();
    // Taken after the build, so that later counts show what the reloads alone add.
    auto const saves_before = f.writer.count();
    tx.send({});
    f.ui.advance_clock(500ms);
    EXPECT_EQ(f.get().themes.active_name(), "Mine Dark");
    // The reload finds the same name again, so the setting is unchanged and nothing is saved.
    EXPECT_EQ(f.writer.count(), saves_before);

    // With its file gone the active theme no longer exists: the default takes over, and because
    // the name changed, it is saved once.
    fs::remove(themes.path() / "mine.json");
    tx.send({});
    f.ui.advance_clock(500ms);
    EXPECT_EQ(f.get().themes.active_name(), "One Dark");
    EXPECT_EQ(f.writer.count(), saves_before + 1);
}

TEST(startup_tasks, DeletingTheKeymapFileEmptiesTheUserBindings) {
    TempDir root;
    put_file(storage::root::keymap_file(root.path()),
             R"([{"context": "Workspace", "bindings": {"ctrl-alt-k": "velmor::SendRequest"}}])");
    platform::ui::TestApp ui;
    CountingWriter writer;
    auto app = make_app(ui, StartupState{}, environment(root.path(), *writer.writer));
    auto label = [&] { return app.read(*ui.app).shortcut_label(keymap::KeymapCommand::SendRequest); };
    // The file is written before the app is built, so its binding is in force without any reload.
    EXPECT_EQ(label(), "Ctrl+Alt+K");
    auto channel = platform::ui::make_async_channel<FileChange>();
    auto tx = std::move(channel.first);
    ui.app
        ->spawn(keymap_reload_task(app.downgrade(), *ui.app, std::move(channel.second), nullptr,
                                   storage::root::keymap_file(root.path())))
        .detach();
    // The change message carries no content; the task looks at the path itself and finds no file
    // there.
    fs::remove(storage::root::keymap_file(root.path()));
    tx.send({});
    ui.advance_clock(500ms);
    // Compares against the user's shortcut instead of naming the default one, so a change of the
    // default does not break this test.
    EXPECT_NE(label(), "Ctrl+Alt+K");
    EXPECT_TRUE(app.read(*ui.app).keymap.table.overrides.empty());
}

// A platform that notes when the quit reached it.
struct TimedQuitPlatform : platform::ui::FakePlatform {
    std::chrono::steady_clock::time_point quit_at{};
    void quit() override {
        // Noted before the base class acts, so it is the moment the quit arrived.
        quit_at = std::chrono::steady_clock::now();
        FakePlatform::quit();
    }
};

TEST(startup_tasks, QuitWaitsForTheFlush) {
    TempDir root;
    std::promise<void> open_gate;
    // The writer's save blocks on this until the test opens it, which keeps the save unfinished
    // when the quit is asked for.
    std::shared_future<void> gate = open_gate.get_future().share();
    std::chrono::steady_clock::time_point saved_at{};
    storage::coordinator::WriterActions actions;
    actions.save = [&](fs::path const&, storage::ProfileSnapshot const&) -> platform::Result<void> {
        gate.wait();
        // Keeps the save going for a while after the gate opens, so a quit that waited for the
        // gate but not for the end of the save would come before `saved_at`.
        std::this_thread::sleep_for(20ms);
        saved_at = std::chrono::steady_clock::now();
        return {};
    };
    actions.write_file = [](fs::path const&, std::string_view,
                            storage::root::FileAccess) -> platform::Result<void> { return {}; };
    auto writer = std::move(*storage::coordinator::StorageWriter::start(std::move(actions), "velmor-test-q"));

    platform::ui::TestApp t;
    auto platform = std::make_shared<TimedQuitPlatform>();
    // The test app's own `App` is replaced by one on the timed platform. This has to come before
    // the entity is created, since the entity belongs to the `App` that made it.
    t.app = std::make_unique<platform::ui::App>(
        platform::ui::AppServices{t.dispatcher, platform, t.text_system, t.assets});
    auto app = make_app(t, StartupState{}, environment(root.path(), *writer));
    register_app_handlers(app, *t.app);
    // The gate is opened from another thread because the quit may hold this one until the flush is
    // done; opened from here, it could wait forever. The delay is real time, not the virtual
    // clock.
    std::thread opener([&] {
        std::this_thread::sleep_for(200ms);
        open_gate.set_value();
    });
    t.app->quit();
    t.run_until_parked();
    opener.join();
    EXPECT_TRUE(platform->quit_called);
    // Shows that a save took place at all. Without it the next comparison would also hold for a
    // `saved_at` still at its zero value.
    EXPECT_NE(saved_at, std::chrono::steady_clock::time_point{});
    EXPECT_GE(platform->quit_at, saved_at);
}

TEST(startup_tasks, AFreshProfileGetsTheStarterCollectionAtOnce) {
    TempDir root;
    platform::ui::TestApp ui;
    CountingWriter writer;
    auto app = ui.app->create<VelmorApp>([&](Context<VelmorApp>& cx) {
        auto v = build_app(StartupState{}, environment(root.path(), *writer.writer), cx, fixed_unix_ms);
        // The state is not loading, so the starter collection is added during this call; the
        // checks below run without a turn of the dispatcher or a step of the clock.
        spawn_app_tasks(v, cx);
        return v;
    });
    auto const& v = app.read(*ui.app);
    ASSERT_EQ(v.profile.collection_list().size(), 1u);
    auto const& c = v.profile.collection_list()[0];
    EXPECT_EQ(c.name, "Velmor Playground");
    EXPECT_TRUE(v.layout.expanded_collections.contains(c.id));
    EXPECT_EQ(v.layout.sidebar_view, domain::persistence::SidebarView::collections);
    EXPECT_TRUE(v.settings.starter_collection_seeded);
    // The new collection, the layout and the seeded flag together cost one save.
    EXPECT_EQ(writer.count(), 1);
}

TEST(startup_tasks, AnExistingPlaygroundIsNotAddedTwice) {
    TempDir root;
    StartupState state;
    // The id is "p", so the playground is recognised by its name and not by an id of its own.
    auto c = named("p");
    c.name = "Velmor Playground";
    state.profile.collections = storage::tree_read::share_collections({c});
    Fixture f(std::move(state));
    f.update([](VelmorApp& v) { v.ensure_starter_collection(); });
    EXPECT_EQ(f.get().profile.collection_list().size(), 1u);
    EXPECT_TRUE(f.get().settings.starter_collection_seeded);
    // Nothing was added, yet the seeded flag has changed and is saved once.
    EXPECT_EQ(f.writer.count(), 1);
}

}  // namespace
}  // namespace app::startup
