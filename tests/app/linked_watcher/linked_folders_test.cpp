// Linked folders: the watcher thread over real inotify on temporary folders
// (deepest registered folder wins, re-registration, removed paths, unwatch,
// access events), and the application side under a virtual clock (the
// quiet period, suppression of its own saves, waiting while saves are
// queued, the 2 s and 30 s scans, reloads, conflicts, unreachable folders,
// unlinking and two collections sharing one path id).
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <thread>

#include "app/library/app_state.h"
#include "app/library/library_actions.h"
#include "app/library/library_support.h"
#include "app/linked_watcher/linked_collections.h"
#include "app/linked_watcher/linked_messages.h"
#include "app/linked_watcher/tab_versions.h"
#include "app/linked_watcher/watcher_thread.h"
#include "app/storage/coordinator/loaded_files.h"
#include "app/storage/coordinator/pending_saves.h"
#include "app/storage/coordinator/seen_files.h"
#include "app/storage/coordinator/storage_writer.h"
#include "domain/collection/tree.h"

namespace app::linked_watcher {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using library::linked_state;
using library::testing::AppFixture;
using library::testing::collection;
using library::testing::RequestCollection;

struct TempDir {
    fs::path root;
    TempDir() {
        root = fs::temp_directory_path() /
               ("velmor-linked-" + std::to_string(::getpid()) + "-" +
                std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        fs::create_directories(root);
        root = fs::canonical(root);
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

void write(fs::path const& p, std::string_view text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

constexpr std::string_view kRequest =
    "info:\n  name: Users\nhttp:\n  method: GET\n  url: https://api.test/users\n";

struct Thread {
    std::pair<platform::thread::Sender<LinkedWatchCommand>, platform::thread::Receiver<LinkedWatchCommand>>
        command_channel = platform::thread::make_channel<LinkedWatchCommand>();
    std::pair<ChangeSender, ChangeReceiver> change_channel = platform::thread::make_channel<LinkedReport>();
    platform::thread::Sender<LinkedWatchCommand>& commands = command_channel.first;
    ChangeReceiver& changes = change_channel.second;
    std::thread thread;
    Thread() {
        thread = std::thread(
            [crx = std::move(command_channel.second), tx = std::move(change_channel.first)]() mutable {
                linked_watcher_main(
                    std::move(crx), std::move(tx), std::make_shared<LinkedRoots>(),
                    [](platform::fs::Watcher::Callback cb) { return platform::fs::Watcher::create(cb); });
            });
    }
    ~Thread() {
        commands = {};
        thread.join();
    }
    // Every id within the wait, after the first arrives.
    std::vector<std::string> drain(std::chrono::milliseconds first = 2000ms) {
        std::vector<std::string> out;
        auto got = changes.recv_timeout(first);
        while (got) {
            out.push_back(got->collection_id);
            got = changes.recv_timeout(150ms);
        }
        return out;
    }
    // Lets the thread take its commands before files change.
    void settle() { std::this_thread::sleep_for(100ms); }
};

TEST(LinkedFoldersWatcher, DeepestRegisteredFolderWins) {
    TempDir dir;
    fs::create_directories(dir.root / "outer/inner/sub");
    Thread t;
    (void)t.commands.send(WatchFolder{"outer", dir.root / "outer"});
    (void)t.commands.send(WatchFolder{"inner", dir.root / "outer/inner"});
    t.settle();
    write(dir.root / "outer/inner/sub/a.yml", "x");
    auto ids = t.drain();
    ASSERT_FALSE(ids.empty());
    for (auto const& id : ids) EXPECT_EQ(id, "inner");
    write(dir.root / "outer/b.yml", "x");
    ids = t.drain();
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), "outer");
    // A folder made later is watched too.
    fs::create_directories(dir.root / "outer/later");
    t.drain(300ms);
    write(dir.root / "outer/later/c.yml", "x");
    ids = t.drain();
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), "outer");
}

TEST(LinkedFoldersWatcher, ReRegisteredRemovedAndUnwatched) {
    TempDir dir;
    fs::create_directories(dir.root / "old");
    fs::create_directories(dir.root / "new");
    Thread t;
    (void)t.commands.send(WatchFolder{"c", dir.root / "old"});
    (void)t.commands.send(WatchFolder{"c", dir.root / "new"});
    t.settle();
    write(dir.root / "old/a.yml", "x");
    EXPECT_TRUE(t.drain(400ms).empty());
    write(dir.root / "new/a.yml", "x");
    EXPECT_FALSE(t.drain().empty());
    // A deleted file no longer resolves: nothing is reported for it.
    fs::remove(dir.root / "new/a.yml");
    for (auto const& id : t.drain(400ms)) EXPECT_EQ(id, "c");  // the folder's own change may come
    (void)t.commands.send(UnwatchCollection{"c"});
    t.settle();
    write(dir.root / "new/b.yml", "x");
    EXPECT_TRUE(t.drain(400ms).empty());
}

TEST(LinkedFoldersWatcher, EventHandlerKindsAndPaths) {
    TempDir dir;
    fs::create_directories(dir.root / "c/sub");
    write(dir.root / "c/sub/a.yml", "x");
    LinkedRoots roots;
    roots.folders[(dir.root / "c").native()] = "c";
    auto [tx, rx] = platform::thread::make_channel<LinkedReport>();
    using platform::fs::WatchKind;
    handle_linked_event({dir.root / "c/sub/a.yml", WatchKind::modify, false}, tx, roots);
    handle_linked_event({dir.root / "c/sub/a.yml", WatchKind::access, false}, tx, roots);
    handle_linked_event({dir.root / "c/sub/gone.yml", WatchKind::remove, false}, tx, roots);
    handle_linked_event({dir.root / "elsewhere", WatchKind::create, false}, tx, roots);
    // "cx" is not below "c": whole components only.
    fs::create_directories(dir.root / "cx");
    handle_linked_event({dir.root / "cx", WatchKind::create, false}, tx, roots);
    handle_linked_event({dir.root / "c", WatchKind::any, true}, tx, roots);
    // Each with the path it named.
    EXPECT_EQ(rx.try_recv(), (LinkedReport{"c", dir.root / "c/sub/a.yml"}));
    EXPECT_EQ(rx.try_recv(), (LinkedReport{"c", dir.root / "c"}));
    EXPECT_FALSE(rx.try_recv());
    // The registered folder itself removed (or moved away) tells its
    // collection; a file gone below it still does not.
    fs::remove_all(dir.root / "c");
    handle_linked_event({dir.root / "c/sub/a.yml", WatchKind::remove, false}, tx, roots);
    EXPECT_FALSE(rx.try_recv());
    handle_linked_event({dir.root / "c", WatchKind::remove, false}, tx, roots);
    EXPECT_EQ(rx.try_recv(), (LinkedReport{"c", dir.root / "c"}));
}

// What the thread cannot watch it says, beside standard error: the watcher
// that cannot start, and a folder that cannot be watched.
TEST(LinkedFoldersWatcher, WhatCannotBeWatchedIsReported) {
    auto [failure_tx, failures] = platform::thread::make_channel<WatchFailure>();
    {
        auto [command_tx, command_rx] = platform::thread::make_channel<LinkedWatchCommand>();
        auto [change_tx, change_rx] = platform::thread::make_channel<LinkedReport>();
        linked_watcher_main(
            std::move(command_rx), std::move(change_tx), std::make_shared<LinkedRoots>(),
            [](platform::fs::Watcher::Callback) -> platform::Result<std::unique_ptr<platform::fs::Watcher>> {
                return platform::fail("Too many open files");
            },
            failure_tx);
    }
    auto failed = failures.try_recv();
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->collection_id.empty());
    EXPECT_EQ(failed->message, "Too many open files");

    TempDir dir;
    auto [command_tx, command_rx] = platform::thread::make_channel<LinkedWatchCommand>();
    auto [change_tx, change_rx] = platform::thread::make_channel<LinkedReport>();
    (void)command_tx.send(WatchFolder{"gone", dir.root / "missing"});
    command_tx = {};
    linked_watcher_main(
        std::move(command_rx), std::move(change_tx), std::make_shared<LinkedRoots>(),
        [](platform::fs::Watcher::Callback cb) { return platform::fs::Watcher::create(cb); }, failure_tx);
    failed = failures.try_recv();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->collection_id, "gone");
    EXPECT_EQ(failed->folder, dir.root / "missing");
    EXPECT_FALSE(failed->message.empty());
}

TEST(LinkedFoldersWatcher, CommandsBeforeAnySpawnFail) {
    // The process-wide cell may already be set by another test of this
    // program; either way a command is consumed and answered.
    auto sent = send_linked_watch_command(UnwatchCollection{"none"});
    if (!sent) {
        EXPECT_EQ(sent.error().message, kNotStarted);
    }
}

TEST(LinkedFoldersScan, NewestModificationTimeFollowsLinksOnce) {
    TempDir dir;
    write(dir.root / "c/a.yml", "x");
    fs::create_directory_symlink(dir.root / "c", dir.root / "c/loop");
    auto const t0 = newest_modification_time(dir.root / "c");
    EXPECT_GT(t0, kUnixEpochFileTime);
    std::this_thread::sleep_for(20ms);
    write(dir.root / "c/a.yml", "changed");
    EXPECT_GT(newest_modification_time(dir.root / "c"), t0);
    EXPECT_EQ(newest_modification_time(dir.root / "missing"), kUnixEpochFileTime);
}

// The application side, on a virtual clock with a channel in place of the
// watcher thread.
struct Linked : AppFixture {
    TempDir dir;
    platform::ui::Duration now{};
    platform::thread::Sender<LinkedReport> reports;
    Linked() {
        auto& state = linked_state(app);
        state.clock = [this] { return now; };
        auto [tx, rx] = platform::thread::make_channel<LinkedReport>();
        reports = std::move(tx);
        state.change_rx = std::move(rx);
        write(dir.root / "api/opencollection.yml", "info:\n  name: Api\n");
        write(dir.root / "api/users.yml", kRequest);
        auto c = collection("api", "Api");
        c.source_folder = dir.root / "api";
        app.profile.collections_mut().push_back(std::move(c));
        state.stamps["api"] = newest_modification_time(dir.root / "api");
    }
    void at(std::chrono::milliseconds t) { now = t; }
    // The watcher's report of a change of the file below the folder.
    void report(std::string_view file = "users.yml") {
        (void)reports.send(LinkedReport{"api", dir.root / "api" / file});
    }
    RequestCollection const& api() { return app.profile.collection_list()[0]; }
    // A scan and, once the writer has walked the folders, the turn that
    // takes the walk.
    bool scan() {
        bool const started = scan_linked_folders(app);
        app.env.storage().flush();
        return scan_linked_folders(app) || started;
    }
    // A request file written after the baseline, with a newer time.
    void add_later(std::string_view file) {
        std::this_thread::sleep_for(20ms);
        write(dir.root / "api" / file, kRequest);
    }
};

TEST(LinkedFoldersTiming, BurstBecomesOneReloadAfterTheQuietPeriod) {
    Linked l;
    for (int i = 0; i < 3; ++i) {
        l.at(std::chrono::milliseconds(100 * i));
        l.report();
        EXPECT_FALSE(poll_linked_changes(l.app));
    }
    l.at(449ms);
    EXPECT_FALSE(poll_linked_changes(l.app));
    EXPECT_TRUE(l.api().items.empty());
    l.at(450ms);
    EXPECT_TRUE(poll_linked_changes(l.app));
    ASSERT_EQ(l.api().items.size(), 1u);
    EXPECT_EQ(l.app.status.text, kCollectionUpdated);
    EXPECT_FALSE(poll_linked_changes(l.app));
}

TEST(LinkedFoldersTiming, OwnSavesAreSuppressedAndQueuedSavesWait) {
    Linked l;
    l.at(1000ms);
    l.app.suppress_linked_events("api");
    l.report();
    poll_linked_changes(l.app);
    l.at(1250ms);
    // Due inside the 750 ms: dropped, not postponed.
    EXPECT_FALSE(poll_linked_changes(l.app));
    EXPECT_TRUE(linked_state(l.app).pending.empty());
    l.at(2000ms);
    EXPECT_FALSE(poll_linked_changes(l.app));
    EXPECT_TRUE(l.api().items.empty());
    // A save still queued pushes a due change back by 250 ms.
    l.report();
    poll_linked_changes(l.app);
    l.at(2250ms);
    storage::coordinator::begin_pending_save(l.app.env.data_root);
    EXPECT_FALSE(poll_linked_changes(l.app));
    EXPECT_EQ(linked_state(l.app).pending.at("api"), 2500ms);
    storage::coordinator::finish_pending_save(l.app.env.data_root);
    l.at(2500ms);
    EXPECT_TRUE(poll_linked_changes(l.app));
    EXPECT_EQ(l.api().items.size(), 1u);
    // While the collections load nothing is applied.
    l.app.saves.collections_loading = true;
    l.report();
    poll_linked_changes(l.app);
    l.at(5000ms);
    EXPECT_FALSE(poll_linked_changes(l.app));
    EXPECT_EQ(linked_state(l.app).pending.size(), 1u);
}

// While an import or an opening of collections runs, reported changes wait
// and the scan does not look; once it ends, the change is applied.
TEST(LinkedFoldersTiming, ChangesWaitWhileAnImportOrAnOpenRuns) {
    struct Case {
        char const* name;
        void (*start)(VelmorApp&);
        void (*end)(VelmorApp&);
    };
    Case const cases[] = {
        {"import", [](VelmorApp& a) { library::library_state(a).imports.import_flow.emplace(); },
         [](VelmorApp& a) { library::library_state(a).imports.import_flow.reset(); }},
        {"open collection", [](VelmorApp& a) { library::library_state(a).open_flow.emplace(); },
         [](VelmorApp& a) { library::library_state(a).open_flow.reset(); }},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Linked l;
        c.start(l.app);
        l.add_later("orders.yml");
        l.report();
        EXPECT_FALSE(poll_linked_changes(l.app));
        l.at(1000ms);
        EXPECT_FALSE(poll_linked_changes(l.app));
        EXPECT_FALSE(l.scan());
        EXPECT_TRUE(l.api().items.empty());
        EXPECT_EQ(linked_state(l.app).pending.size(), 1u);
        c.end(l.app);
        EXPECT_TRUE(poll_linked_changes(l.app));
        EXPECT_EQ(l.api().items.size(), 2u);
    }
}

// Another program's write beside the app's own save: its report is hidden
// with the save's, and the scan looks at the folder once that ends, not
// half a minute later.
TEST(LinkedFoldersTiming, AReportHiddenByAnOwnSaveIsLookedAtAgainOnceItEnds) {
    Linked l;
    l.at(0ms);
    EXPECT_FALSE(l.scan());
    l.at(1000ms);
    l.app.suppress_linked_events("api");
    l.add_later("orders.yml");
    l.report();
    (void)poll_linked_changes(l.app);
    l.at(1250ms);
    EXPECT_FALSE(poll_linked_changes(l.app));
    EXPECT_TRUE(l.api().items.empty());
    l.at(1700ms);
    EXPECT_FALSE(l.scan()) << "looked while the save's writes were hidden";
    l.at(1800ms);
    EXPECT_TRUE(l.scan());
    EXPECT_EQ(l.api().items.size(), 2u);
}

// A save the writer held back (a queue of saves, one per typed key) is
// still the application's own: its writes, reported long after the save was
// asked for, do not reload the collection over the edits in memory.
TEST(LinkedFoldersTiming, WritesOfASaveHeldInTheQueueAreItsOwn) {
    Linked l;
    l.at(1000ms);
    std::promise<void> release;
    std::shared_future<void> held = release.get_future().share();
    ASSERT_TRUE(l.app.env.storage().post(storage::coordinator::RunJob{[held] { held.wait(); }}));
    l.app.save();
    l.at(3000ms);
    release.set_value();
    l.app.env.storage().flush();
    l.report();
    poll_linked_changes(l.app);
    l.at(3250ms);
    EXPECT_FALSE(poll_linked_changes(l.app));
    EXPECT_TRUE(l.api().items.empty()) << "the collection was reloaded over its own save";
    // An outside edit after that window still reloads.
    l.at(4000ms);
    l.report();
    poll_linked_changes(l.app);
    l.at(4250ms);
    EXPECT_TRUE(poll_linked_changes(l.app));
    EXPECT_EQ(l.api().items.size(), 1u);
}

TEST(LinkedFoldersTiming, ScansEveryThirtyOrTwoSeconds) {
    Linked l;
    l.at(0ms);
    EXPECT_FALSE(l.scan());
    l.add_later("orders.yml");
    l.at(29s);
    EXPECT_FALSE(l.scan());
    l.at(30s);
    EXPECT_TRUE(l.scan());
    EXPECT_EQ(l.api().items.size(), 2u);
    // An unwatched folder: reports are dropped, the scan runs every 2 s.
    linked_state(l.app).unwatched.insert("api");
    l.report();
    poll_linked_changes(l.app);
    l.at(31s);
    l.add_later("more.yml");
    EXPECT_FALSE(poll_linked_changes(l.app));
    EXPECT_FALSE(l.scan());
    l.at(32s);
    EXPECT_TRUE(l.scan());
    EXPECT_EQ(l.api().items.size(), 3u);
}

// The baseline is read on the storage writer after the save, so what the
// save wrote is not taken for an outside edit, while a later edit is; a
// baseline that comes back after an unlink is dropped.
TEST(LinkedFoldersScan, TheBaselineAfterASaveTakesInItsOwnWrites) {
    Linked l;
    auto const before = linked_state(l.app).stamps.at("api");
    std::this_thread::sleep_for(20ms);
    // Written on the writer in order with the save, as the save's own files are.
    ASSERT_TRUE(l.app.env.storage().post(
        storage::coordinator::RunJob{[f = l.dir.root / "api/saved.yml"] { write(f, kRequest); }}));
    l.app.save();
    EXPECT_EQ(l.saves(), 1);
    EXPECT_EQ(linked_state(l.app).stamps.at("api"), before);
    l.at(0ms);
    EXPECT_FALSE(l.scan());
    EXPECT_GT(linked_state(l.app).stamps.at("api"), before);
    l.at(30s);
    EXPECT_FALSE(l.scan());
    EXPECT_TRUE(l.api().items.empty());
    l.add_later("orders.yml");
    l.at(60s);
    EXPECT_TRUE(l.scan());
    EXPECT_EQ(l.api().items.size(), 3u);

    l.app.save();
    EXPECT_EQ(l.saves(), 2);
    unlink_collection(l.app, "api");
    EXPECT_FALSE(poll_linked_changes(l.app));
    EXPECT_FALSE(linked_state(l.app).stamps.contains("api"));
}

// The folders are walked on the storage writer: the scan that starts the
// walk does not wait for it, and a later turn takes it, though not while
// the collections load nor for a collection unlinked meanwhile.
TEST(LinkedFoldersScan, TheWalkRunsOnTheWriterAndALaterTurnTakesIt) {
    Linked l;
    l.at(0ms);
    EXPECT_FALSE(l.scan());
    l.add_later("orders.yml");
    std::promise<void> release;
    std::shared_future<void> held = release.get_future().share();
    ASSERT_TRUE(l.app.env.storage().post(storage::coordinator::RunJob{[held] { held.wait(); }}));
    l.at(30s);
    EXPECT_FALSE(scan_linked_folders(l.app));
    EXPECT_TRUE(l.api().items.empty());
    release.set_value();
    l.app.env.storage().flush();
    l.app.saves.collections_loading = true;
    EXPECT_FALSE(scan_linked_folders(l.app));
    EXPECT_TRUE(l.api().items.empty());
    l.app.saves.collections_loading = false;
    EXPECT_TRUE(scan_linked_folders(l.app));
    EXPECT_EQ(l.api().items.size(), 2u);

    l.add_later("more.yml");
    l.at(60s);
    EXPECT_FALSE(scan_linked_folders(l.app));
    l.app.env.storage().flush();
    unlink_collection(l.app, "api");
    EXPECT_FALSE(scan_linked_folders(l.app));
    EXPECT_EQ(l.api().items.size(), 2u);
    EXPECT_FALSE(l.api().source_folder);
}

// The first frame's baselines are walked on the storage writer: starting
// the watch does not wait for the walk, a later turn takes the baseline, and
// an edit after it is still found by the scan.
TEST(LinkedFoldersScan, TheFirstBaselinesAreWalkedOnTheWriter) {
    Linked l;
    auto& state = linked_state(l.app);
    state.stamps.clear();
    std::promise<void> release;
    std::shared_future<void> held = release.get_future().share();
    ASSERT_TRUE(l.app.env.storage().post(storage::coordinator::RunJob{[held] { held.wait(); }}));
    start_linked_watch(l.app);
    EXPECT_TRUE(state.watch_started);
    EXPECT_FALSE(poll_linked_changes(l.app));
    EXPECT_FALSE(state.stamps.contains("api"));
    release.set_value();
    l.app.env.storage().flush();
    EXPECT_FALSE(poll_linked_changes(l.app));
    ASSERT_TRUE(state.stamps.contains("api"));
    EXPECT_EQ(state.stamps.at("api"), newest_modification_time(l.dir.root / "api"));
    // A second start walks nothing.
    state.stamps.clear();
    start_linked_watch(l.app);
    l.app.env.storage().flush();
    EXPECT_FALSE(poll_linked_changes(l.app));
    EXPECT_FALSE(state.stamps.contains("api"));

    state.stamps["api"] = newest_modification_time(l.dir.root / "api");
    l.add_later("orders.yml");
    l.at(0ms);
    EXPECT_TRUE(l.scan());
    EXPECT_EQ(l.api().items.size(), 2u);
}

// A start whose collections were in their folders already: the first frame
// comes before they are loaded; once they are in, every folder is watched
// and walked for its baseline, so another program's edit is found.
TEST(LinkedFoldersScan, CollectionsLoadedAfterTheFirstFrameGetTheirBaselines) {
    Linked l;
    auto& state = linked_state(l.app);
    std::vector<RequestCollection> loaded(l.app.profile.collection_list().begin(),
                                          l.app.profile.collection_list().end());
    l.app.profile.collections_mut().clear();
    l.app.settings.starter_collection_seeded = true;
    state.stamps.clear();
    l.app.saves.collections_loading = true;
    start_linked_watch(l.app);
    l.app.env.storage().flush();
    (void)poll_linked_changes(l.app);
    EXPECT_TRUE(state.stamps.empty());

    l.app.apply_collections_loaded(std::move(loaded), {});
    l.app.env.storage().flush();
    (void)poll_linked_changes(l.app);
    ASSERT_TRUE(state.stamps.contains("api")) << "the loaded folder has no baseline";
    l.add_later("orders.yml");
    l.at(31s);
    EXPECT_TRUE(l.scan());
    EXPECT_EQ(l.api().items.size(), 2u);
}

// "Reload from Disk" and opening a folder (which posts every baseline) walk
// on the storage writer too: the UI thread returns before the walk, and the
// next poll takes the new baseline.
TEST(LinkedFoldersScan, ReloadAndOpeningWalkTheirBaselinesOnTheWriter) {
    struct Case {
        char const* what;
        void (*act)(VelmorApp&);
    };
    Case const cases[] = {
        {"reload from disk", [](VelmorApp& app) { reload_collection_from_disk(app, "api"); }},
        {"opening", [](VelmorApp& app) { post_linked_stamps(app); }},
    };
    for (auto const& c : cases) {
        Linked l;
        auto& state = linked_state(l.app);
        l.add_later("orders.yml");
        auto const before = state.stamps.at("api");
        std::promise<void> release;
        std::shared_future<void> held = release.get_future().share();
        ASSERT_TRUE(l.app.env.storage().post(storage::coordinator::RunJob{[held] { held.wait(); }}));
        c.act(l.app);
        EXPECT_EQ(state.stamps.at("api"), before) << c.what;
        release.set_value();
        l.app.env.storage().flush();
        EXPECT_FALSE(poll_linked_changes(l.app)) << c.what;
        EXPECT_EQ(state.stamps.at("api"), newest_modification_time(l.dir.root / "api")) << c.what;
        EXPECT_GT(state.stamps.at("api"), before) << c.what;
    }
}

TEST(LinkedFoldersReload, UnreachableOnceAndReloadKeepsItsError) {
    Linked l;
    fs::remove(l.dir.root / "api/opencollection.yml");
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(reload_linked_collection(l.app, "api"));
    EXPECT_EQ(l.api().name, "Api (unreachable)");
    EXPECT_TRUE(l.api().unreachable);
    EXPECT_TRUE(l.app.status.is_error);
    EXPECT_NE(l.app.status.text.find("missing opencollection.yml"), std::string::npos) << l.app.status.text;
    reload_collection_from_disk(l.app, "api");
    EXPECT_NE(l.app.status.text.find("missing opencollection.yml"), std::string::npos);
    write(l.dir.root / "api/opencollection.yml", "info:\n  name: Api\n");
    reload_collection_from_disk(l.app, "api");
    EXPECT_EQ(l.app.status.text, kReloadedCollection);
    EXPECT_EQ(l.api().name, "Api");
    EXPECT_FALSE(l.api().unreachable);
}

// Another program writes a file too large to read over one request file:
// only that request is left out, with its file named, and the others stay
// and save as before.
TEST(LinkedFoldersReload, AFileTooLargeToReadLeavesOutOnlyItsRequest) {
    Linked l;
    write(l.dir.root / "api/orders.yml",
          "info:\n  name: Orders\nhttp:\n  method: GET\n  url: https://api.test/orders\n");
    ASSERT_TRUE(reload_linked_collection(l.app, "api"));
    ASSERT_EQ(l.api().items.size(), 2u);
    auto const orders = l.dir.root / "api/orders.yml";
    { std::ofstream(orders, std::ios::trunc) << ""; }
    fs::resize_file(orders, std::uintmax_t{70} << 20);
    EXPECT_FALSE(reload_linked_collection(l.app, "api"));
    EXPECT_FALSE(l.api().unreachable);
    EXPECT_EQ(l.api().name, "Api");
    ASSERT_EQ(l.api().items.size(), 1u);
    EXPECT_EQ(l.api().items[0].name(), "Users");
    EXPECT_TRUE(l.app.status.is_error);
    EXPECT_NE(l.app.status.text.find(orders.string()), std::string::npos) << l.app.status.text;
    EXPECT_NE(l.app.status.text.find("64 MiB"), std::string::npos) << l.app.status.text;

    l.app.open_request_tab();
    library::load_request_into_active_tab(l.app, std::string_view("api"), l.api().items[0].id());
    l.app.active_tab_mut().request.url = "https://api.test/users/edited";
    auto const saves = l.saves();
    l.app.save_request_to_collection();
    // Said once the writer has it on disk.
    EXPECT_EQ(l.app.status.text, kSavingRequest);
    EXPECT_EQ(l.saves(), saves + 1);
    poll_linked_changes(l.app);
    EXPECT_EQ(l.app.status.text, app::kSavedRequestToCollection);
    EXPECT_EQ(l.api().items[0].request()->request.url, "https://api.test/users/edited");
    EXPECT_EQ(fs::file_size(orders), std::uintmax_t{70} << 20);
}

// A folder that can no longer be read takes no edit: Ctrl+S says so
// instead of "Saved", and nothing is saved, which would leave its files as
// they are.
TEST(LinkedFoldersReload, AnUnreachableFolderRefusesTheSave) {
    Linked l;
    ASSERT_TRUE(reload_linked_collection(l.app, "api"));
    l.app.open_request_tab();
    library::load_request_into_active_tab(l.app, std::string_view("api"), l.api().items[0].id());
    fs::remove(l.dir.root / "api/opencollection.yml");
    EXPECT_FALSE(reload_linked_collection(l.app, "api"));
    ASSERT_TRUE(l.api().unreachable);
    l.app.active_tab_mut().request.url = "https://api.test/users/edited";
    auto const saves = l.saves();
    l.app.save_request_to_collection();
    EXPECT_TRUE(l.app.status.is_error);
    EXPECT_NE(l.app.status.text, app::kSavedRequestToCollection);
    EXPECT_EQ(l.saves(), saves);
    EXPECT_EQ(l.api().items[0].request()->request.url, "https://api.test/users");
    EXPECT_EQ(l.app.active_tab().request.url, "https://api.test/users/edited");
}

// A reload keeps the rows still being typed (blank keys, which the files
// cannot hold) and the chosen environment, matched by name.
TEST(LinkedFoldersReload, BlankRowsAndTheChosenEnvironmentSurvive) {
    Linked l;
    write(l.dir.root / "api/environments/dev.yml", "name: Dev\nvariables:\n  - name: host\n    value: h\n");
    ASSERT_TRUE(reload_linked_collection(l.app, "api"));
    ASSERT_EQ(l.api().environments.size(), 1u);
    {
        auto& c = l.app.profile.collections_mut()[0];
        c.environments[0].variables.push_back({"  ", "draft"});
        c.active_environment_id = c.environments[0].id;
    }
    ASSERT_TRUE(reload_linked_collection(l.app, "api"));
    ASSERT_EQ(l.api().environments.size(), 1u);
    auto const& vars = l.api().environments[0].variables;
    ASSERT_EQ(vars.size(), 2u);
    EXPECT_EQ(vars[0].key, "host");
    EXPECT_EQ(vars[1].value, "draft");
    EXPECT_EQ(l.api().active_environment_id, l.api().environments[0].id);
    // Renamed on disk: no environment of that name, so none is chosen.
    write(l.dir.root / "api/environments/dev.yml", "name: Staging\n");
    ASSERT_TRUE(reload_linked_collection(l.app, "api"));
    EXPECT_FALSE(l.api().active_environment_id);
}

TEST(LinkedFoldersReload, ActiveTabReloadsOrOpensAConflict) {
    Linked l;
    reload_linked_collection(l.app, "api");
    ASSERT_EQ(l.api().items.size(), 1u);
    auto const id = l.api().items[0].id();
    l.app.open_request_tab();
    library::load_request_into_active_tab(l.app, std::string_view("api"), id);
    write(l.dir.root / "api/users.yml",
          "info:\n  name: Users\nhttp:\n  method: POST\n  url: https://api.test/users\n");
    apply_linked_change(l.app, "api");
    EXPECT_EQ(l.app.status.text, kReloadedRequest);
    EXPECT_EQ(l.app.active_tab().request.method, "POST");
    // With local edits a change elsewhere in the folder leaves the tab as it is.
    l.app.active_tab_mut().request.url = "https://api.test/edited";
    write(l.dir.root / "api/zz-other.yml", kRequest);
    apply_linked_change(l.app, "api");
    EXPECT_EQ(l.app.status.text, kCollectionUpdated);
    EXPECT_FALSE(linked_state(l.app).disk_conflict);
    EXPECT_EQ(l.app.active_tab().request.url, "https://api.test/edited");
    // A change of its own file: the tab keeps its edits and the conflict
    // names the request.
    write(l.dir.root / "api/users.yml",
          "info:\n  name: Users\nhttp:\n  method: PUT\n  url: https://api.test/users\n");
    apply_linked_change(l.app, "api");
    EXPECT_EQ(l.app.status.text, kModifiedExternally);
    ASSERT_TRUE(linked_state(l.app).disk_conflict);
    EXPECT_EQ(linked_state(l.app).disk_conflict->request_name, "Users");
    EXPECT_EQ(l.app.active_tab().request.url, "https://api.test/edited");
    overwrite_disk_version(l.app);
    EXPECT_EQ(l.app.status.text, kSavingLocalEdits);
    (void)l.saves();
    poll_linked_changes(l.app);
    EXPECT_EQ(l.app.status.text, kSavedLocalEdits);
    EXPECT_FALSE(linked_state(l.app).disk_conflict);
    EXPECT_EQ(l.api().items[0].request()->request.url, "https://api.test/edited");
}

TEST(LinkedFoldersReload, SharedPathIdsStayInTheirOwnCollection) {
    Linked l;
    write(l.dir.root / "twin/opencollection.yml", "info:\n  name: Twin\n");
    write(l.dir.root / "twin/users.yml", kRequest);
    auto twin = collection("twin", "Twin");
    twin.source_folder = l.dir.root / "twin";
    l.app.profile.collections_mut().push_back(std::move(twin));
    reload_linked_collection(l.app, "api");
    reload_linked_collection(l.app, "twin");
    auto const id = l.api().items[0].id();
    ASSERT_EQ(l.app.profile.collection_list()[1].items[0].id(), id);
    l.app.open_request_tab();
    library::load_request_into_active_tab(l.app, std::string_view("twin"), id);
    EXPECT_EQ(l.app.active_tab().collection_id, "twin");
    l.app.active_tab_mut().request.url = "https://api.test/twin-only";
    l.app.save_request_to_collection();
    EXPECT_EQ(l.app.profile.collection_list()[1].items[0].request()->request.url,
              "https://api.test/twin-only");
    EXPECT_EQ(l.api().items[0].request()->request.url, "https://api.test/users");
}

TEST(LinkedFoldersUnlink, ForgetsEveryTraceButKeepsTheRequests) {
    Linked l;
    reload_linked_collection(l.app, "api");
    auto& state = linked_state(l.app);
    state.pending["api"] = 1s;
    state.unwatched.insert("api");
    state.disk_conflict = DiskConflict{"api", "r", "Request"};
    unlink_collection(l.app, "api");
    EXPECT_EQ(l.app.status.text, unlinked_message("Api"));
    EXPECT_FALSE(l.api().source_folder);
    EXPECT_EQ(l.api().items.size(), 1u);
    EXPECT_FALSE(state.stamps.contains("api"));
    EXPECT_TRUE(state.pending.empty());
    EXPECT_TRUE(state.unwatched.empty());
    EXPECT_FALSE(state.disk_conflict);
    unlink_collection(l.app, "api");
    EXPECT_EQ(l.app.status.text, kNotLinked);
    EXPECT_TRUE(fs::exists(l.dir.root / "api/users.yml"));
}

// Registering every linked folder: one that cannot be resolved is marked
// unwatched, and a later registration of it once it resolves takes the mark
// away again, so its reports count and the scan slows down.
TEST(LinkedFoldersWatch, ARegistrationThatSucceedsLaterTakesTheMarkAway) {
    Linked l;
    // The process's watcher, which registrations go to.
    (void)spawn_linked_watcher();
    auto c = collection("later", "Later");
    c.source_folder = l.dir.root / "later";
    l.app.profile.collections_mut().push_back(std::move(c));
    struct Step {
        char const* what;
        std::function<void()> change;
        bool unwatched;
    };
    std::vector<Step> const steps = {
        {"a folder that does not exist yet", [] {}, true},
        {"made since", [&] { fs::create_directories(l.dir.root / "later"); }, false},
        {"removed again", [&] { fs::remove_all(l.dir.root / "later"); }, true},
    };
    for (auto const& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        refresh_linked_watch(l.app);
        EXPECT_EQ(linked_state(l.app).unwatched.contains("later"), step.unwatched);
        EXPECT_FALSE(linked_state(l.app).unwatched.contains("api"));
    }
}

// What the watcher thread could not watch reaches the status line once and
// puts the collections it concerns on the 2-second scan.
TEST(LinkedFoldersWatch, AWatchThatCannotStartIsSaidOnce) {
    Linked l;
    auto [tx, rx] = platform::thread::make_channel<WatchFailure>();
    linked_state(l.app).failure_rx = std::move(rx);
    struct Step {
        char const* what;
        WatchFailure failure;
        bool said;
    };
    std::vector<Step> const steps = {
        {"a folder that cannot be watched", {"api", l.dir.root / "api", "No space left on device"}, true},
        {"the same folder again", {"api", l.dir.root / "api", "No space left on device"}, false},
        {"the watcher that cannot start", {"", {}, "Too many open files"}, true},
        {"and again", {"", {}, "Too many open files"}, false},
    };
    for (auto const& step : steps) {
        SCOPED_TRACE(step.what);
        l.app.set_status("before", false);
        (void)tx.send(step.failure);
        EXPECT_EQ(take_watch_failures(l.app), step.said);
        EXPECT_EQ(l.app.status.text != "before", step.said) << l.app.status.text;
        EXPECT_TRUE(linked_state(l.app).unwatched.contains("api"));
    }
    EXPECT_EQ(l.app.status.text, "before");
    l.app.set_status("", false);
    (void)tx.send(WatchFailure{"", {}, "Too many open files"});
    linked_state(l.app).failures_told.clear();
    EXPECT_TRUE(take_watch_failures(l.app));
    EXPECT_TRUE(l.app.status.is_error);
    EXPECT_EQ(l.app.status.text, watch_failed_message("Too many open files"));
    // Every later registration counts the folders as unwatched.
    linked_state(l.app).unwatched.clear();
    refresh_linked_watch(l.app);
    EXPECT_TRUE(linked_state(l.app).unwatched.contains("api"));
}

// The changes of the user's to the files that are not a request's, held
// back because another program changed the file: each stays in the
// collection over the reload, and the conflict asks about it.
struct Kept : Linked {
    fs::path api_dir() { return dir.root / "api"; }
    Kept() {
        write(api_dir() / "users/folder.yml", "info:\n  name: Users\n  type: folder\n");
        write(api_dir() / "users/list.yml", kRequest);
        write(api_dir() / "environments/dev.yml",
              "name: dev\nvariables:\n  - name: host\n    value: a.test\n");
        EXPECT_TRUE(reload_linked_collection(app, "api"));
    }
    RequestCollection& api_mut() { return app.profile.collections_mut()[0]; }
    domain::collection::CollectionFolder const* users() {
        return domain::collection::find_folder(api().items, "oc-folder-users");
    }
    // What the writer says of a save that held the file back: told only
    // the first time, as the writer tells each change once.
    void held(fs::path const& file, bool own_change = true, bool removal = false, bool first = true) {
        storage::coordinator::HeldBackFiles files;
        if (first) files.told = {file};
        if (own_change) files.own_changes = {file};
        if (removal) files.removals = {file};
        files.all = {file};
        storage::coordinator::note_held_back(app.env.data_root, std::move(files));
    }
    // A later save that held nothing back.
    void held_nothing() { storage::coordinator::note_held_back(app.env.data_root, {}); }
    std::optional<DiskConflict> const& conflict() { return linked_state(app).disk_conflict; }
};

TEST(LinkedFoldersKept, AHeldBackWriteOfAnyFileKeepsTheChangeAndAsks) {
    struct Case {
        char const* what;
        fs::path file;
        std::function<void(RequestCollection&)> mine;
        std::function<bool(Kept&)> kept;
        ConflictKind kind;
        std::string name;
    };
    auto env_host = [](Kept& k) {
        auto const& envs = k.api().environments;
        return !envs.empty() && !envs[0].variables.empty() && envs[0].variables.begin()->value == "mine.test";
    };
    auto set_env_host = [](RequestCollection& c) {
        auto rows = c.environments.at(0).variables.to_vector();
        rows.at(0).value = "mine.test";
        c.environments.at(0).variables = rows;
    };
    std::vector<Case> const cases = {
        {"the collection's own file, renamed", "opencollection.yml",
         [](RequestCollection& c) { c.name = "Mine"; }, [](Kept& k) { return k.api().name == "Mine"; },
         ConflictKind::collection, "Mine"},
        {"a folder's file, its variables", "users/folder.yml",
         [](RequestCollection& c) {
             domain::collection::find_folder_mut(c.items, "oc-folder-users")
                 ->variables.push_back({"k", "mine"});
         },
         [](Kept& k) { return k.users() && !k.users()->variables.empty(); }, ConflictKind::folder, "Users"},
        {"an environment's file", "environments/dev.yml", set_env_host, env_host, ConflictKind::environment,
         "dev"},
        {"an environment's file of this machine's values", "environments/dev.local.yml", set_env_host,
         env_host, ConflictKind::environment, "dev"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        Kept k;
        ASSERT_EQ(k.api().environments.size(), 1u);
        c.mine(k.api_mut());
        // The other program's version of the file, which the reload reads.
        if (c.file.filename() == "opencollection.yml")
            write(k.api_dir() / c.file, "info:\n  name: Theirs\n");
        else if (c.file.filename() == "folder.yml")
            write(k.api_dir() / c.file, "info:\n  name: Users\n  type: folder\ndocs: theirs\n");
        else
            write(k.api_dir() / c.file, "name: dev\nvariables:\n  - name: host\n    value: theirs.test\n");
        k.held(k.api_dir() / c.file);
        k.at(1000ms);
        poll_linked_changes(k.app);
        EXPECT_TRUE(c.kept(k)) << "the change went with the reload";
        ASSERT_TRUE(k.conflict());
        EXPECT_EQ(k.conflict()->kind, c.kind);
        EXPECT_EQ(k.conflict()->file, k.api_dir() / c.file);
        EXPECT_EQ(k.conflict()->request_name, c.name);
        EXPECT_FALSE(k.conflict()->about_tab());
        EXPECT_EQ(linked_state(k.app).kept.size(), 1u);
        // Every later save holds the file back again: nothing more is
        // reloaded or asked.
        k.held(k.api_dir() / c.file, true, false, false);
        k.at(2000ms);
        EXPECT_FALSE(poll_linked_changes(k.app) && linked_state(k.app).kept.size() != 1u);
        EXPECT_TRUE(linked_state(k.app).pending.empty());
        // A reload for another reason keeps it too.
        EXPECT_TRUE(reload_linked_collection(k.app, "api"));
        EXPECT_TRUE(c.kept(k));
    }
}

TEST(LinkedFoldersKept, EachAnswerAndAFileThatTakesTheWriteEndTheQuestion) {
    enum class End { ReloadDisk, Overwrite, FileTakesIt, DismissThenChange, Unlink, ReloadFromDisk };
    struct Case {
        char const* what;
        End end;
        std::string name_after;
        bool asked_after;
    };
    std::vector<Case> const cases = {
        {"Reload Disk Version", End::ReloadDisk, "Theirs", false},
        {"Overwrite Disk", End::Overwrite, "Mine", false},
        {"a later save writes it", End::FileTakesIt, "Mine", false},
        {"Dismiss, then another change of it", End::DismissThenChange, "Mine again", true},
        {"unlinked", End::Unlink, "Mine", false},
        {"Reload from Disk", End::ReloadFromDisk, "Theirs", false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        Kept k;
        auto const file = k.api_dir() / "opencollection.yml";
        k.api_mut().name = "Mine";
        write(file, "info:\n  name: Theirs\n");
        k.held(file);
        k.at(1000ms);
        poll_linked_changes(k.app);
        ASSERT_TRUE(k.conflict());
        switch (c.end) {
            case End::ReloadDisk:
                reload_disk_version(k.app);
                EXPECT_EQ(k.app.status.text, kReloadedCollection);
                break;
            case End::Overwrite: {
                auto const saves = k.saves();
                overwrite_disk_version(k.app);
                EXPECT_EQ(k.saves(), saves + 1);
                EXPECT_EQ(k.app.status.text, kSavingLocalEdits);
                // The file as it is now is the one the save may write over.
                auto const loaded = storage::coordinator::take_loaded_files(k.app.env.data_root);
                EXPECT_TRUE(
                    std::ranges::any_of(loaded, [&](auto const& f) { return fs::path(f.path) == file; }));
                break;
            }
            case End::FileTakesIt:
                k.held_nothing();
                k.at(2000ms);
                EXPECT_TRUE(poll_linked_changes(k.app));
                EXPECT_EQ(k.app.status.text, disk_holds_changes_message("Mine"));
                break;
            case End::DismissThenChange:
                dismiss_disk_conflict(k.app);
                k.at(2000ms);
                poll_linked_changes(k.app);
                EXPECT_FALSE(k.conflict()) << "asked again with nothing new";
                k.api_mut().name = "Mine again";
                poll_linked_changes(k.app);
                break;
            case End::Unlink: unlink_collection(k.app, "api"); break;
            case End::ReloadFromDisk: reload_collection_from_disk(k.app, "api"); break;
        }
        k.at(3000ms);
        poll_linked_changes(k.app);
        EXPECT_EQ(k.api().name, c.name_after);
        EXPECT_EQ(k.conflict().has_value(), c.asked_after);
        EXPECT_EQ(linked_state(k.app).kept.empty(), !c.asked_after);
    }
}

// A removal (or move away) of the user's that the file's change held back:
// the item stays out of the collection over the reload until asked about,
// and the question names it as the sidebar did.
TEST(LinkedFoldersKept, AHeldBackRemovalStaysRemovedAndAsks) {
    struct Case {
        char const* what;
        fs::path file;  // under the collection's folder
        std::string id;
        ConflictKind kind;
        std::string theirs;  // the other program's version of the file
        std::string name;
        bool reload_first;  // the reload comes before the question
    };
    std::string const request =
        "info:\n  name: Users\nhttp:\n  method: GET\n  url: https://api.test/theirs\n";
    std::vector<Case> const cases = {
        {"a request", "users.yml", "oc-users.yml", ConflictKind::request, request, "Users", true},
        {"a request, asked before the reload", "users.yml", "oc-users.yml", ConflictKind::request, request,
         "Users", false},
        {"a folder", "users/folder.yml", "oc-folder-users", ConflictKind::folder,
         "info:\n  name: Team Users\n  type: folder\ndocs: theirs\n", "Team Users", true},
        {"a folder, asked before the reload", "users/folder.yml", "oc-folder-users", ConflictKind::folder,
         "info:\n  name: Team Users\n  type: folder\ndocs: theirs\n", "Team Users", false},
        {"a folder whose file has no name", "users/folder.yml", "oc-folder-users", ConflictKind::folder,
         "docs: theirs\n", "users", false},
        {"a folder whose file no longer reads", "users/folder.yml", "oc-folder-users", ConflictKind::folder,
         "info: [\n", "users", false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        Kept k;
        auto const file = k.api_dir() / c.file;
        auto& items = k.api_mut().items;
        if (c.kind == ConflictKind::folder) {
            if (c.name == "Team Users") domain::collection::find_folder_mut(items, c.id)->name = "Team Users";
            ASSERT_TRUE(domain::collection::remove_folder(items, c.id));
            // The folder's request went; its own file stayed, changed.
            fs::remove(k.api_dir() / "users/list.yml");
        } else {
            ASSERT_TRUE(domain::collection::find_request_by_id(items, c.id));
            ASSERT_TRUE(domain::collection::remove_request(items, c.id));
        }
        write(file, c.theirs);
        if (!c.reload_first) {
            // As while the delete's own saves still run: the reload waits.
            ASSERT_EQ(note_kept_change(k.app, k.api(), file, true), KeptNote::kept);
            settle_disk_conflicts(k.app);
            ASSERT_TRUE(k.conflict());
            EXPECT_EQ(k.conflict()->request_name, c.name);
        }
        k.held(file, false, true);
        k.at(1000ms);
        poll_linked_changes(k.app);
        auto const there = [&] {
            return c.kind == ConflictKind::folder
                       ? domain::collection::find_folder(k.api().items, c.id) != nullptr
                       : domain::collection::find_request_by_id(k.api().items, c.id) != nullptr;
        };
        EXPECT_FALSE(there()) << "the removed item came back";
        ASSERT_TRUE(k.conflict());
        EXPECT_TRUE(k.conflict()->removed);
        EXPECT_EQ(k.conflict()->kind, c.kind);
        EXPECT_EQ(k.conflict()->request_name, c.name);
        // A file that no longer reads is said instead, and stays out.
        bool const reads = c.theirs != "info: [\n";
        if (reads) {
            EXPECT_EQ(k.app.status.text,
                      kept_removed_message(c.kind == ConflictKind::folder ? "folder" : "request"));
        }
        reload_disk_version(k.app);
        EXPECT_EQ(there(), reads);
        EXPECT_FALSE(k.conflict());
    }
}

// A save of the tab's edits that another program's change of its file held
// back: where the reload finds nothing to ask about (the change was beside
// the request, a comment), the status line says the save did not write and
// the tab keeps its edits for the next Ctrl+S; a change of the request
// itself asks as before, and a change that held nothing back is an update.
TEST(LinkedFoldersKept, AHeldBackSaveOfATabIsNotSaidToBeAnUpdate) {
    enum class Said { not_saved, asked, updated };
    struct Case {
        char const* what;
        std::string theirs;
        bool held;
        Said said;
    };
    std::string const comment = std::string(kRequest) + "# checked by the linter\n";
    std::vector<Case> const cases = {
        {"a comment added, the save held back", comment, true, Said::not_saved},
        {"the request changed, the save held back",
         "info:\n  name: Users\nhttp:\n  method: PUT\n  url: https://api.test/users\n", true, Said::asked},
        {"a comment added, no save held back", comment, false, Said::updated},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        Kept k;
        auto const file = k.api_dir() / "users.yml";
        std::string const id = "oc-users.yml";
        ASSERT_TRUE(domain::collection::find_request_by_id(k.api().items, id));
        k.app.open_request_tab();
        library::load_request_into_active_tab(k.app, std::string_view("api"), id);
        k.app.active_tab_mut().request.url = "https://api.test/edited";
        write(file, c.theirs);
        if (c.held)
            k.held(file);
        else
            linked_state(k.app).pending.insert_or_assign("api", 0ms);
        k.at(1000ms);
        poll_linked_changes(k.app);
        auto const said = c.said == Said::not_saved
                              ? not_saved_message(file.string() + ": " + std::string(kChangedAsSaved))
                          : c.said == Said::asked ? std::string(kModifiedExternally)
                                                  : std::string(kCollectionUpdated);
        EXPECT_EQ(k.app.status.text, said);
        EXPECT_EQ(bool(k.conflict()), c.said == Said::asked);
        EXPECT_EQ(k.app.active_tab().request.url, "https://api.test/edited");
        // Said once: a later change of another file is an update again.
        if (c.said == Said::asked) continue;
        write(k.api_dir() / "zz-other.yml", kRequest);
        apply_linked_change(k.app, "api");
        EXPECT_EQ(k.app.status.text, kCollectionUpdated);
    }
}

// The status line of a save into the collection: "Saved" once the writer
// went through it without holding the request's file back; a message said
// meanwhile ends it.
TEST(LinkedFoldersKept, SavedIsSaidOnceTheWriterHasIt) {
    enum class Then { Written, HeldBack, SomethingElseSaid };
    for (auto then : {Then::Written, Then::HeldBack, Then::SomethingElseSaid}) {
        SCOPED_TRACE(static_cast<int>(then));
        Kept k;
        k.app.open_request_tab();
        std::string const id = "oc-users.yml";
        ASSERT_TRUE(domain::collection::find_request_by_id(k.api().items, id));
        library::load_request_into_active_tab(k.app, std::string_view("api"), id);
        k.app.active_tab_mut().request.url = "https://api.test/users?saved=1";
        k.app.save_request_to_collection();
        EXPECT_EQ(k.app.status.text, kSavingRequest);
        (void)k.saves();
        if (then == Then::HeldBack) k.held(k.api_dir() / "users.yml", false);
        if (then == Then::SomethingElseSaid) k.app.set_status("Sent", false);
        EXPECT_EQ(tell_finished_save(k.app), then == Then::Written);
        EXPECT_EQ(k.app.status.text == app::kSavedRequestToCollection, then == Then::Written)
            << k.app.status.text;
        EXPECT_FALSE(linked_state(k.app).announcement);
        (void)storage::coordinator::take_held_back(k.app.env.data_root);
        (void)storage::coordinator::take_held_back_changes(k.app.env.data_root);
    }
}

}  // namespace
}  // namespace app::linked_watcher
