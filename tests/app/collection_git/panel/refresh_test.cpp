/*
 * Checks when the git panel reads its repository again, what a read brings back, and how the
 * result changes the state in v.git. The timing tests set fields through with, step the test clock
 * with advance, and call tick to learn whether a read started; settle then lets it land before
 * anything is compared. Where a result must have an exact shape, a GitRefreshResult is built by
 * hand and passed to apply_git_refresh, which takes the folder it was read from. Two tests leave
 * the panel out and call read_git_refresh on a temporary repository, feeding values from one read
 * into the next request.
 */
#include "app/collection_git/panel/refresh_read.h"

#include <thread>

#include "app/collection_git/git_errors.h"
#include "app/collection_git/panel/panel_ops.h"
#include "app/library/app_state.h"
#include "panel_support.h"

namespace app::collection_git::panel_testing {
namespace {

// One tick of the refresh at the test's current time; whether it started a read.
bool tick(Panel& p) {
    // The value is the in-flight flag after the call, not proof that this call set it. A read left
    // over from an earlier tick would give true as well, so tests settle between ticks that are
    // expected to start something.
    return p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::refresh_git_status(v, cx);
        return v.git.refresh_in_flight;
    });
}

// Expiry is checked before anything that can hold a read back: with a busy label set no read
// starts, yet the notice still goes. At 5999 ms it is shown, and at 5999 + 1 = 6000 ms it is
// cleared.
TEST(GitPanelRefresh, NoticeExpiresAfterSixWholeSecondsEvenWhileBusy) {
    RepoPanel p;
    p.with([&](VelmorApp& v) {
        v.git.notice = GitNotice{"Pushed", false, p.now()};
        v.git.busy_label = "Pushing";
    });
    p.advance(5999ms);
    tick(p);
    EXPECT_EQ(p.notice(), "Pushed");
    p.advance(1ms);
    EXPECT_FALSE(tick(p));
    EXPECT_FALSE(p.state().notice.text);
    EXPECT_FALSE(p.state().notice.shown_at);
}

// The commands that set an author are the way on from a refused commit: that
// notice outlives the six seconds, every other one does not.
TEST(GitPanelRefresh, OnlyTheNoAuthorNoticeOutlivesItsSixSeconds) {
    struct Case {
        std::string_view text;
        bool error;
        bool stays;
    };
    // The second and third rows are both errors and differ only in their text, so the error flag
    // alone cannot be what keeps a notice on screen.
    Case const cases[] = {
        {"Committed 1a2b3c4 Fix", false, false},
        {kAuthFailedMessage, true, false},
        {kNoIdentityMessage, true, true},
    };
    for (auto const& c : cases) {
        RepoPanel p;
        p.with([&](VelmorApp& v) { v.git.notice = GitNotice{std::string(c.text), c.error, p.now()}; });
        // Ten times the limit, so a notice still there was kept on purpose and not by a rounding
        // of the time.
        p.advance(60s);
        tick(p);
        // Text and time are cleared or kept together. A time without a text, or the reverse, would
        // leave half a notice behind.
        EXPECT_EQ(p.state().notice.text.has_value(), c.stays) << c.text;
        EXPECT_EQ(p.state().notice.shown_at.has_value(), c.stays) << c.text;
    }
}

TEST(GitPanelRefresh, GateNeedsAVisiblePanelABadgeOrTheGraph) {
    struct Case {
        char const* name;
        bool open, collapsed, dock_right, badge, graph;
        bool reads;
    };
    // One reason to read is enough. Collapsing the sidebar hides a panel docked left but not one
    // docked right, so the same open and collapsed flags give false in the third row and true in
    // the fourth. The badge and the graph page count even with the panel closed.
    Case const cases[] = {
        {"panel shown", true, false, false, false, false, true},
        {"panel closed", false, false, false, false, false, false},
        {"sidebar collapsed, docked left", true, true, false, false, false, false},
        {"sidebar collapsed, docked right", true, true, true, false, false, true},
        {"count badge", false, false, false, true, false, true},
        {"graph page open", false, false, false, false, true, true},
    };
    for (auto const& c : cases) {
        // A new panel for each row: a read started by one row would still be in flight and make
        // the next tick true.
        RepoPanel p;
        p.with([&](VelmorApp& v) {
            v.git.git_panel_open = c.open;
            v.layout.sidebar_collapsed = c.collapsed;
            v.settings.git_panel.dock = c.dock_right ? domain::persistence::GitPanelDock::right
                                                     : domain::persistence::GitPanelDock::left;
            v.settings.git_panel.show_count_badge = c.badge;
            v.pages.git_graph_open = c.graph;
        });
        EXPECT_EQ(tick(p), c.reads) << c.name;
    }
    // Loading collections, a running operation or no target start nothing.
    RepoPanel p;
    p.with([](VelmorApp& v) { v.saves.collections_loading = true; });
    EXPECT_FALSE(tick(p));
    p.with([](VelmorApp& v) {
        // The loading flag is taken back so that the busy label is the only thing holding the
        // second tick.
        v.saves.collections_loading = false;
        v.git.busy_label = "Committing";
    });
    EXPECT_FALSE(tick(p));
    Panel empty;
    EXPECT_FALSE(tick(empty));
}

// The time of the first change is kept and later ones do not move it. The quiet period thus runs
// from the first change, and a steady stream of changes cannot put the read off for ever.
TEST(GitPanelRefresh, LinkedChangesOfTheSelectedTargetStartTheQuietPeriodOnce) {
    Panel p;
    auto const first = p.now();
    // Nothing selected: any collection's change counts, and only the first.
    p.with([&](VelmorApp& v) { collection_git::panel::note_linked_change(v, "other", first); });
    p.advance(100ms);
    p.with([&](VelmorApp& v) { collection_git::panel::note_linked_change(v, "c1", p.now()); });
    EXPECT_EQ(p.state().outside_change_at, first);

    p.with([](VelmorApp& v) {
        // An existing time would be kept whatever the new change was, so it has to be cleared
        // before the test can tell an ignored change from a counted one.
        v.git.outside_change_at.reset();
        v.git.selected_target_id = "c1";
        collection_git::panel::note_linked_change(v, "other", platform::ui::Duration{});
    });
    EXPECT_FALSE(p.state().outside_change_at);
    p.with([&](VelmorApp& v) { collection_git::panel::note_linked_change(v, "c1", p.now()); });
    EXPECT_EQ(p.state().outside_change_at, p.now());
}

// A pick whose collection has gone (removed, or from an older session) shows
// the first target: that target's changes are the ones read, another's not.
TEST(GitPanelRefresh, ChangesOfTheShownTargetCountWhenThePickIsGone) {
    // The order of these two calls matters: c1 is linked first and so is the first target, the one
    // the rows with a missing pick fall back to.
    Panel p;
    p.link("c1", p.data.path + "/one");
    p.link("c2", p.data.path + "/two");
    struct Case {
        char const* name;
        std::optional<std::string> picked;
        std::string changed;
        bool counts;
        bool shown;  // the changed collection is the target shown
    };
    // The last row is where the two answers part. With nothing picked, a change in c2 counts for
    // note_linked_change, while note_linked_reload asks for a read only for the target shown,
    // which is c1.
    Case const cases[] = {
        {"the pick's own change", "c2", "c2", true, true},
        {"another than the pick", "c2", "c1", false, false},
        {"the shown target, its pick gone", "gone", "c1", true, true},
        {"another than the shown target, its pick gone", "gone", "c2", false, false},
        // Any change counts; the first target is the one shown.
        {"nothing picked", std::nullopt, "c2", true, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        p.with([&](VelmorApp& v) {
            // The rows share one panel, and a time left by an earlier row would make the next one
            // look counted.
            v.git.outside_change_at.reset();
            v.git.selected_target_id = c.picked;
            collection_git::panel::note_linked_change(v, c.changed, p.now());
        });
        EXPECT_EQ(p.state().outside_change_at.has_value(), c.counts);
        // The reload that moves the open tab reads the shown target too.
        p.with([&](VelmorApp& v) {
            v.git.light_refresh_requested = false;
            collection_git::panel::note_linked_reload(v, c.changed);
        });
        EXPECT_EQ(p.state().light_refresh_requested, c.shown);
    }
}

// One panel goes through every timer in turn. The waits of 300 ms and 250 ms are both shorter than
// the one-second poll since the read before, so a read that starts there is due to the save or the
// reported change and not to the poll.
TEST(GitPanelRefresh, QuietPeriodsPollsAndTheFiveSecondRule) {
    RepoPanel p;
    p.read();
    ASSERT_TRUE(p.state().status);
    auto const start = p.now();
    EXPECT_EQ(p.state().last_full_refresh_at, start);

    // Polls: a light read once a whole second has passed.
    p.advance(999ms);
    EXPECT_FALSE(tick(p));
    p.advance(1ms);
    EXPECT_TRUE(tick(p));
    p.settle();
    EXPECT_EQ(p.state().last_refresh_at, p.now());
    // A light read moves last_refresh_at only. If it moved the full time too, a poll every second
    // would keep pushing the five-second limit away and no full read would ever come due.
    EXPECT_EQ(p.state().last_full_refresh_at, start);

    // The application's own save: 300 ms of quiet, then a read.
    p.with([](VelmorApp& v) { v.save(); });
    // This tick does work although it starts nothing: it notices the save and sets local_save_at,
    // from which the 300 ms are counted. Without it the wait would begin at a later tick.
    EXPECT_FALSE(tick(p));
    EXPECT_EQ(p.state().local_save_at, p.now());
    p.advance(299ms);
    EXPECT_FALSE(tick(p));
    p.advance(1ms);
    EXPECT_TRUE(tick(p));
    // Starting the read uses up the save time; if it stayed, the same save would ask for another
    // read.
    EXPECT_FALSE(p.state().local_save_at);
    p.settle();

    // A change the watcher saw: 250 ms.
    p.with([&](VelmorApp& v) { collection_git::panel::note_linked_change(v, "c1", p.now()); });
    p.advance(249ms);
    EXPECT_FALSE(tick(p));
    p.advance(1ms);
    EXPECT_TRUE(tick(p));
    p.settle();

    // Five whole seconds after the last full read, the next read is full.
    p.advance(5s);
    EXPECT_TRUE(tick(p));
    p.settle();
    EXPECT_EQ(p.state().last_full_refresh_at, p.now());
}

// While the linked-folder watcher watches every linked folder, outside
// changes come as its reports, and the panel polls every five seconds; with
// a folder it could not watch, or no watcher, every second.
TEST(GitPanelRefresh, PollsSlowlyWhileTheWatcherWatchesEveryFolder) {
    struct Case {
        char const* name;
        bool watcher;
        bool unwatched;
        std::chrono::milliseconds poll;
    };
    Case const cases[] = {
        {"no watcher", false, false, 1000ms},
        {"watching every folder", true, false, 5000ms},
        {"a folder not watched", true, true, 1000ms},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        RepoPanel p;
        p.with([&](VelmorApp& v) {
            auto& linked = library::linked_state(v);
            // Having a receiver in change_rx is what counts as a running watcher here. Nothing is
            // sent on the channel, so the reads below come from the poll alone.
            if (c.watcher)
                linked.change_rx = platform::thread::make_channel<linked_watcher::LinkedReport>().second;
            // One folder in the unwatched set is enough to bring the poll back from 5000 ms to
            // 1000 ms, as changes in that folder would not be reported.
            if (c.unwatched) linked.unwatched.insert("c1");
        });
        p.read();
        ASSERT_TRUE(p.state().status);
        // Both sides of the limit: for the 5000 ms row the tick at 4999 ms starts nothing and the
        // one at 5000 ms does.
        p.advance(c.poll - 1ms);
        EXPECT_FALSE(tick(p));
        p.advance(1ms);
        EXPECT_TRUE(tick(p));
        p.settle();
    }
}

TEST(GitPanelRefresh, AReadRightAfterASaveWaitsForTheWriter) {
    // A writer that takes a while: the save lands in the repository only
    // after 300 ms, as a large save would.
    RepoPanel p;
    p.read();
    storage::coordinator::WriterActions slow;
    // The save runs in real time, not on the test clock, and changes a.yml only after its sleep. A
    // read that did not wait would find the file as committed and give it no letters.
    slow.save = [&p](std::filesystem::path const&,
                     storage::ProfileSnapshot const&) -> platform::Result<void> {
        std::this_thread::sleep_for(300ms);
        write_file(p.repo / "a.yml", "two\n");
        return {};
    };
    slow.write_file = [](std::filesystem::path const&, std::string_view,
                         storage::root::FileAccess) -> platform::Result<void> { return {}; };
    auto writer = std::move(*storage::coordinator::StorageWriter::start(std::move(slow), "velmor-test-slow"));
    // The panel holds a plain pointer to a writer owned by this test, so the writer must outlive
    // its use there.
    p.with([&](VelmorApp& v) { v.env.writer = writer.get(); });
    // Saved, then a read asked for at once (a press, a changed target): it
    // must not read the files before the save is on disk.
    p.with([](VelmorApp& v) { v.save(); });
    p.read();
    // A blank index letter and M for the working tree: the save changed the file and nothing
    // staged it.
    EXPECT_EQ(p.letters("a.yml"), " M");
    // The local writer is declared after p and so destroyed before it. The panel's own writer is
    // put back first, or p would be torn down with a pointer to a dead object.
    p.with([&](VelmorApp& v) { v.env.writer = &*p.writer.writer; });
}

TEST(GitPanelRefresh, RequestsAndHolds) {
    RepoPanel p;
    p.read();
    // The clock has not moved since the read, so the poll is not due and the request alone starts
    // this one.
    p.with([](VelmorApp& v) { v.git.light_refresh_requested = true; });
    EXPECT_TRUE(tick(p));
    p.settle();
    // A staging job or a queued request holds the refresh.
    p.with([](VelmorApp& v) {
        // An explicit request is set as well, to show that the hold wins over it and not just over
        // the timers.
        v.git.refresh_requested = true;
        v.git.staging_in_flight = true;
    });
    EXPECT_FALSE(tick(p));
    p.with([](VelmorApp& v) {
        v.git.staging_in_flight = false;
        // Swaps one hold for the other: no job is running now, but a queued request still is
        // enough to stop the refresh.
        v.git.pending_stage_requests.push_back({{"a.yml"}, true});
    });
    EXPECT_FALSE(tick(p));
    // A result that arrives during a hold changes nothing and asks again.
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        GitRefreshResult r;
        r.outcome = RefreshOutcome::HistoryNotRead;
        // The queued stage request is still there, so the hold is in force. The flag is cleared
        // first so that finding it set afterwards shows that apply_git_refresh asked for the new
        // read.
        v.git.light_refresh_requested = false;
        auto before = v.git.status;
        collection_git::panel::apply_git_refresh(v, collection_git::panel::current_git_target(v)->folder,
                                                 std::move(r), cx);
        EXPECT_TRUE(v.git.light_refresh_requested);
        EXPECT_EQ(v.git.status->entries, before->entries);
    });
}

// The row list is cached and handed out as a shared pointer, so comparing addresses tells a reuse
// from a rebuild. Rows refer to status entries by index, and a list kept past a change of status
// would point at the wrong files or past the end.
TEST(GitPanelRefresh, ChangesRowsFollowEveryStatusWrite) {
    RepoPanel p;
    TempDir other;
    init_local_repo(other.path);
    write_file(other / "b.yml", "b\n");
    commit_all(other.path, "b");
    write_file(other / "b.yml", "changed\n");
    p.link("c2", other.path);
    write_file(p.repo / "a.yml", "two\n");
    p.read();
    using View = std::shared_ptr<git_changes::ChangesView const>;
    View first, refreshed, staged;
    p.with([&](VelmorApp& v, Context<VelmorApp>& cx) {
        auto const& prefs = v.settings.git_panel;
        first = v.git.changes_view(prefs);
        EXPECT_EQ(v.git.changes_view(prefs).get(), first.get());
        GitRefreshResult r;
        r.status = v.git.status;
        // The result starts as a copy of the current status with one untracked file added, so the
        // rows have to differ in content and not only in address.
        r.status->entries.push_back({.path = "new.yml", .index_status = '?', .worktree_status = '?'});
        collection_git::panel::apply_git_refresh(v, collection_git::panel::current_git_target(v)->folder,
                                                 std::move(r), cx);
        refreshed = v.git.changes_view(prefs);
        EXPECT_NE(*refreshed, *first);
        EXPECT_EQ(v.git.changes_view(prefs).get(), refreshed.get());
        // The letters change in place, the list stays where it is: rebuilt.
        collection_git::panel::stage_paths(v, {"a.yml"}, true, cx);
        staged = v.git.changes_view(prefs);
        EXPECT_NE(staged.get(), refreshed.get());
    });
    p.settle();
    p.with(
        [](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::select_git_target(v, "c2", cx); });
    p.read();
    auto const rows = p.state().changes_view(p.get().settings.git_panel);
    auto const& es = p.state().status->entries;
    ASSERT_EQ(es.size(), 1u);
    EXPECT_EQ(es[0].path, "b.yml");
    std::size_t files = 0;
    for (auto const& row : *rows)
        if (auto const* f = std::get_if<git_changes::FileRow>(&row)) {
            ++files;
            // The second repository has one changed file, so index 0 is the only valid one. An
            // index left from the first repository's longer list would fall outside.
            EXPECT_EQ(es[f->entry].path, "b.yml");
        }
    // Guards the loop above, which would pass without checking anything if there were no file
    // rows.
    EXPECT_EQ(files, 1u);
}

TEST(GitPanelRefresh, LateResultOfAnotherTargetIsDropped) {
    RepoPanel p;
    TempDir other;
    init_local_repo(other.path);
    write_file(other / "b.yml", "b\n");
    commit_all(other.path, "b");
    p.link("c2", other.path);
    // The read starts for the first target and the selection moves to c2 before its result can be
    // applied. The request flag is cleared last, so finding it set after settle means it was set
    // again once the late result came in.
    p.with([](VelmorApp& v, Context<VelmorApp>& cx) {
        v.git.refresh_requested = true;
        collection_git::panel::refresh_git_status(v, cx);
        collection_git::panel::select_git_target(v, "c2", cx);
        v.git.refresh_requested = false;
    });
    p.settle();
    EXPECT_FALSE(p.state().status);
    EXPECT_TRUE(p.state().refresh_requested);
    p.read();
    EXPECT_EQ(p.state().status->folder, other.path);
}

TEST(GitPanelRefresh, LightReadKeepsTheBranchLine) {
    RepoPanel p;
    TempDir bare;
    git(bare.path, {"init", "-q", "--bare"});
    git(p.repo.path, {"remote", "add", "origin", bare.path});
    // The upstream is set while there is one commit. The second commit is made after the push,
    // which leaves the branch exactly one ahead.
    git(p.repo.path, {"push", "-q", "-u", "origin", "main"});
    write_file(p.repo / "a.yml", "two\n");
    commit_all(p.repo.path, "second");
    p.read();
    ASSERT_EQ(p.state().status->branch, "main");
    EXPECT_EQ(p.state().status->ahead, 1u);
    EXPECT_EQ(p.state().remote_names, (std::vector<std::string>{"origin"}));
    write_file(p.repo / "b.yml", "new\n");
    // One second makes the poll due but stays under five, so the read is light. The new b.yml
    // shows that it did run, while branch, upstream and the count of 1 must be carried over from
    // the full read.
    p.advance(1s);
    ASSERT_TRUE(tick(p));
    p.settle();
    EXPECT_EQ(p.letters("b.yml"), "??");
    EXPECT_EQ(p.state().status->branch, "main");
    EXPECT_EQ(p.state().status->upstream, "origin/main");
    EXPECT_EQ(p.state().status->ahead, 1u);
}

TEST(GitPanelRefresh, NoRepositoryTop) {
    struct Case {
        char const* name;
        std::string folder;
    };
    RepoPanel outer;
    std::filesystem::create_directories(outer.repo / "sub");
    write_file(outer.repo / "sub/x.yml", "x\n");
    Case const cases[] = {{"a sub-folder of a repository", outer.repo / "sub"},
                          {"a vanished folder", outer.repo / "gone"},
                          {"a plain folder", outer.data.path}};
    for (auto const& c : cases) {
        Panel p;
        p.link("c", c.folder);
        // Values as if left by an earlier target, so the checks below show that a failed read
        // clears them and does not merely leave them at their defaults.
        p.with([](VelmorApp& v) {
            v.git.remote_names = {"origin"};
            v.git.stash_count = 2;
        });
        p.read();
        EXPECT_FALSE(p.state().status) << c.name;
        EXPECT_TRUE(p.state().not_a_repository) << c.name;
        EXPECT_TRUE(p.state().remote_names.empty()) << c.name;
        EXPECT_EQ(p.state().stash_count, 0u) << c.name;
        // History counts as loaded even though there is none, which keeps a folder without a
        // repository apart from one still waiting for its read.
        EXPECT_TRUE(p.state().history_loaded) << c.name;
    }
    // No git on the search path reads as no repository.
    RepoPanel p;
    {
        ScopedEnv no_git("PATH", "/nonexistent");
        p.read();
    }
    EXPECT_TRUE(p.state().not_a_repository);
}

TEST(GitPanelRefresh, GraphLanesGenerationAndPendingCommit) {
    // Builds one row for each own lane, with a pair that passes through another lane. The width
    // must take in both: own lanes 0 and 1 with a pair at lane 4 need lanes 0 to 4, so the count
    // is 5.
    auto lanes = [](std::vector<std::uint64_t> own, std::uint64_t through) {
        std::vector<GraphLaneRow> rows;
        for (auto l : own) rows.push_back(GraphLaneRow{{{through, 0}}, {}, {}, l, 0});
        return rows;
    };
    struct Case {
        char const* name;
        std::optional<platform::Result<GraphRead>> graph;
        std::size_t lane_count;
        std::optional<std::string> error;
    };
    std::vector<GraphCommit> commits(2);
    commits[0].sha = "a";
    commits[1].sha = "b";
    Case const cases[] = {
        {"widest lane of any pair", GraphRead{commits, lanes({0, 1}, 4)}, 5, std::nullopt},
        {"empty graph", GraphRead{}, 1, std::nullopt},
        {"failed read",
         platform::Result<GraphRead>(platform::unexpected(platform::Error{"git log failed: x"})), 0,
         "git log failed: x"},
    };
    for (auto const& c : cases) {
        RepoPanel p;
        p.read();
        p.with([&](VelmorApp& v, Context<VelmorApp>& cx) {
            v.git.graph_pending_sha = "b";
            GitRefreshResult r;
            r.status = v.git.status;
            r.graph = c.graph;
            // A graph is accepted only for the current generation, so the rows have to carry it to
            // get as far as the lane count.
            r.graph_generation = v.git.graph_generation;
            collection_git::panel::apply_git_refresh(v, collection_git::panel::current_git_target(v)->folder,
                                                     std::move(r), cx);
            EXPECT_EQ(v.git.graph_lane_count, c.lane_count) << c.name;
            EXPECT_EQ(v.git.graph_error, c.error) << c.name;
            // A failed read also counts as loaded, with its error text and no lanes; an empty
            // graph still gets one lane.
            EXPECT_TRUE(v.git.graph_loaded) << c.name;
        });
    }
    RepoPanel p;
    p.read();
    p.with([&](VelmorApp& v, Context<VelmorApp>& cx) {
        v.git.graph_pending_sha = "b";
        GitRefreshResult r;
        r.status = v.git.status;
        r.graph = GraphRead{commits, lanes({0, 0}, 0)};
        r.graph_generation = v.git.graph_generation - 1;
        // The result is passed without a move because it is applied three times, the later two
        // with the current generation.
        collection_git::panel::apply_git_refresh(v, collection_git::panel::current_git_target(v)->folder, r,
                                                 cx);
        EXPECT_FALSE(v.git.graph_loaded);  // an older generation's graph
        r.graph_generation = v.git.graph_generation;
        collection_git::panel::apply_git_refresh(v, collection_git::panel::current_git_target(v)->folder, r,
                                                 cx);
        // The pending commit "b" is at index 1 of the commits, so it becomes the selection and the
        // pending value is used up.
        EXPECT_EQ(v.git.graph_selection, 1u);
        EXPECT_FALSE(v.git.graph_pending_sha);
        // No commit "c" is in this graph. The value must stay pending, so that a later graph which
        // has the commit can still select it.
        v.git.graph_pending_sha = "c";
        collection_git::panel::apply_git_refresh(v, collection_git::panel::current_git_target(v)->folder, r,
                                                 cx);
        EXPECT_EQ(v.git.graph_pending_sha, "c");
    });
}

TEST(GitPanelRefresh, ReadsTheGraphAndHistoryWhenShown) {
    RepoPanel p;
    write_file(p.repo / "a.yml", "two\n");
    commit_all(p.repo.path, "second");
    p.with([](VelmorApp& v) {
        v.pages.git_graph_open = true;
        v.pages.git_graph_page_active = true;
        v.git.history_tab = true;
    });
    p.read();
    EXPECT_TRUE(p.state().graph_loaded);
    // The commit the panel's repository begins with and "second" make two. They form a straight
    // line of history, so one lane is enough.
    EXPECT_EQ(p.state().graph_commits.size(), 2u);
    EXPECT_EQ(p.state().graph_lane_count, 1u);
    EXPECT_EQ(p.state().history.size(), 2u);
    EXPECT_EQ(p.state().history[0].subject, "second");
    EXPECT_TRUE(p.state().last_commit);
}

TEST(GitPanelRefresh, LineCountsOnlyWhenPathsMoved) {
    TempDir repo;
    init_local_repo(repo.path);
    write_file(repo / "a.yml", "one\n");
    commit_all(repo.path, "first");
    write_file(repo / "a.yml", "one\ntwo\n");
    GitRefreshRequest request;
    request.folder = repo.path;
    request.read_line_counts = false;
    auto off = read_git_refresh(request);
    EXPECT_FALSE(off.line_counts);
    request.read_line_counts = true;
    auto first = read_git_refresh(request);
    ASSERT_TRUE(first.line_counts);
    // Lines added, then removed, against the commit: "two" is new and nothing went, hence 1 and 0.
    EXPECT_EQ(first.line_counts->at("a.yml"), (std::pair<std::uint64_t, std::uint64_t>{1, 0}));
    // Sending back the fingerprint of the last read tells the next one that its counts still hold,
    // and it leaves them out.
    request.line_counts_fingerprint = first.paths_fingerprint;
    EXPECT_FALSE(read_git_refresh(request).line_counts);
    // The path and its letters are the same as before; only the content differs. The paths
    // fingerprint must still move, or the old count of 1 would stay on show.
    write_file(repo / "a.yml", "one\ntwo\nthree\n");
    auto moved = read_git_refresh(request);
    EXPECT_NE(moved.paths_fingerprint, first.paths_fingerprint);
    EXPECT_TRUE(moved.line_counts);
    // Staging changes the entries fingerprint only.
    git(repo.path, {"add", "a.yml"});
    auto staged = read_git_refresh(request);
    EXPECT_EQ(staged.paths_fingerprint, moved.paths_fingerprint);
    EXPECT_NE(staged.entries_fingerprint, moved.entries_fingerprint);
}

// A light read asks where HEAD stands: one that finds it moved since the
// last read (a checkout made outside) reads in full, so the branch, its
// lists and the last commit follow at once.
TEST(GitPanelRefresh, ALightReadThatFindsHeadMovedReadsInFull) {
    TempDir repo;
    init_local_repo(repo.path);
    write_file(repo / "a.yml", "one\n");
    commit_all(repo.path, "first");
    auto const first = git(repo.path, {"rev-parse", "--short=8", "HEAD"});
    git(repo.path, {"checkout", "-q", "-b", "feature"});
    write_file(repo / "a.yml", "two\n");
    commit_all(repo.path, "second");
    auto const second = git(repo.path, {"rev-parse", "--short=8", "HEAD"});
    // The output of git ends in a line break, which short_head does not have, so it is cut before
    // the two are compared.
    auto trimmed = [](std::string s) {
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        return s;
    };
    struct Case {
        char const* name;
        std::optional<std::string> known_branch, known_head;  // where the last read saw HEAD
        std::vector<std::string> checkout;
        bool full;
        std::optional<std::string> branch;
    } const cases[] = {
        {"on the branch it was on", "feature", std::nullopt, {"checkout", "-q", "feature"}, false, "feature"},
        {"on another branch", "main", std::nullopt, {"checkout", "-q", "feature"}, true, "feature"},
        {"off a branch",
         "feature",
         std::nullopt,
         {"checkout", "-q", "--detach", "feature"},
         true,
         std::nullopt},
        {"on the commit it was on",
         std::nullopt,
         trimmed(second),
         {"checkout", "-q", "--detach", "feature"},
         false,
         std::nullopt},
        {"on another commit",
         std::nullopt,
         trimmed(second),
         {"checkout", "-q", "--detach", "main"},
         true,
         std::nullopt},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row does its own checkout, as the repository is shared and stays where the row
        // before left it.
        git(repo.path, c.checkout);
        GitRefreshRequest request;
        request.folder = repo.path;
        request.root = repo.path;
        request.head_known = true;
        request.branch = c.known_branch;
        request.short_head = c.known_head;
        auto const result = read_git_refresh(request);
        ASSERT_TRUE(result.status);
        EXPECT_EQ(result.full, c.full);
        // Branch, last commit and short head are compared for full reads only.
        if (!c.full) continue;
        EXPECT_EQ(result.status->branch, c.branch);
        EXPECT_TRUE(result.last_commit);
        if (!c.branch) {
            // With HEAD detached the commit is what identifies it: a checkout of main stands at
            // the first commit, one of feature at the second.
            EXPECT_EQ(result.short_head, c.checkout.back() == "main" ? trimmed(first) : trimmed(second));
        }
    }
}

TEST(GitPanelRefresh, StashPageClosesWhenItsStashIsGone) {
    RepoPanel p;
    write_file(p.repo / "a.yml", "stashed\n");
    git(p.repo.path, {"stash", "push", "-q", "-m", "keep"});
    p.read();
    ASSERT_EQ(p.state().stash_count, 1u);
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::open_stash_diff(v, 0, cx); });
    ASSERT_TRUE(p.state().project_diff);
    EXPECT_EQ(p.state().project_diff->stash_ref, "stash@{0}");
    EXPECT_EQ(p.state().project_diff->subject, "keep");
    ASSERT_TRUE(p.state().project_diff->files);
    EXPECT_EQ(p.state().project_diff->files->size(), 1u);
    ASSERT_TRUE(p.state().project_diff->revision_header);
    // The stash is dropped behind the panel's back, so only the next read can find out and close
    // the page that showed it.
    git(p.repo.path, {"stash", "drop", "-q"});
    p.read();
    EXPECT_FALSE(p.state().project_diff);
}

TEST(GitPanelRefresh, FollowUpsByFingerprint) {
    RepoPanel p;
    write_file(p.repo / "a.yml", "one\nchanged\n");
    write_file(p.repo / "b.yml", "b\n");
    // Only b.yml is added and committed by name. Committing everything would take in the edit to
    // a.yml as well, and the page would have one file in place of two.
    git(p.repo.path, {"add", "b.yml"});
    git(p.repo.path, {"commit", "-q", "-m", "b"});
    write_file(p.repo / "b.yml", "b\nmore\n");
    p.read();
    p.run([](VelmorApp& v, Context<VelmorApp>& cx) {
        collection_git::panel::show_project_diff(v, std::nullopt, cx);
    });
    auto const& page = *p.state().project_diff;
    ASSERT_TRUE(page.files);
    ASSERT_EQ(page.files->size(), 2u);
    // Both counters are copied, since the reads below change the page they come from.
    auto load = page.load_generation, reread = page.hunks_request;

    // Staging changes the letters, not the files: only the staged hunks are read again.
    git(p.repo.path, {"add", "a.yml"});
    p.read();
    EXPECT_EQ(p.state().project_diff->load_generation, load);
    EXPECT_GT(p.state().project_diff->hunks_request, reread);
    // File 0 is a.yml, the one just staged.
    EXPECT_EQ(p.state().project_diff->hunk_stage_state(0, 0), HunkStageState::Staged);
    // Editing a file loads the page again.
    write_file(p.repo / "b.yml", "b\nmore\nlines\n");
    p.read();
    EXPECT_GT(p.state().project_diff->load_generation, load);
}

TEST(GitPanelRefresh, CommitDraftSavedAfterQuietAndRestored) {
    RepoPanel p;
    p.read();
    ASSERT_TRUE(p.state().draft.draft_repo);
    p.with([](VelmorApp& v) { v.git.message = "half a thought"; });
    // The first read after the edit only notes since when the draft is unsaved. Writing waits for
    // a later read, here 600 ms on, so typing does not cause a write at each step.
    p.read();
    EXPECT_TRUE(p.state().draft.draft_dirty_since);
    p.advance(600ms);
    p.read();
    auto draft_file = p.repo / ".git/velmor-commit-draft.json";
    ASSERT_TRUE(exists(draft_file));
    EXPECT_EQ(read_file(draft_file), R"({"message":"half a thought","signoff":false})");

    // A new application over the same repository restores it.
    RepoPanel fresh;
    // Points the new panel's own collection at the first repository, so the draft can reach it
    // only through the file on disk.
    fresh.with([&](VelmorApp& v) { v.profile.collections_mut()[0].source_folder = p.repo.path; });
    fresh.read();
    EXPECT_EQ(fresh.state().message, "half a thought");

    // Switching to another target writes the draft at once.
    TempDir other;
    init_repo_with_commit(other.path);
    p.link("c2", other.path);
    p.with([](VelmorApp& v) { v.git.message = "changed again"; });
    // The clock is not moved after the edit, so the write comes from the switch and not from the
    // quiet period. Without it the text would be lost or carried over to the other repository.
    p.run(
        [](VelmorApp& v, Context<VelmorApp>& cx) { collection_git::panel::select_git_target(v, "c2", cx); });
    EXPECT_EQ(read_file(draft_file), R"({"message":"changed again","signoff":false})");
}

}  // namespace
}  // namespace app::collection_git::panel_testing
