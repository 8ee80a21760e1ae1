// The collection runner's model: run order (folders first, as the sidebar
// lists them), plans and selection over the tree A, F(B, G(C)), D; runner tabs restored and pruned; result
// classes, progress and the finish summary; and runs end to end through the ordinary execution against a
// loopback peer with scripted outcomes.
#include <gtest/gtest.h>

#include "app/runner/runner_ops.h"
#include "runner_support.h"

namespace app::runner::testing {
namespace {

using domain::response::NextRequestChoice;
using domain::response::TestResult;

// The tests go from plain functions on a collection tree to whole runs. Those for plans, order
// rows, tab restoring and result classes call the model directly and compare ids or labels. The
// run tests use a RunnerFixture and set its `pre` or `after` hook, which is asked for each request
// and decides whether it is skipped, what comes next and which variables change. The results are
// then read from the RunState of the active tab. A hook has to be set before run_all, which
// returns when the run has nothing left to do.
std::vector<std::string> names_of(std::vector<PlanEntry> const& entries) {
    std::vector<std::string> out;
    for (auto const& e : entries) out.push_back(e.request.id);
    return out;
}

TEST(RunnerOrder, PlansListsAndSelectionOverTheTree) {
    Peer peer;
    auto const c = tree_collection(peer);
    // Nothing is deselected and no set of finished requests is given, so the plan holds the whole
    // tree.
    auto plan = build_run_plan(c, std::nullopt, {}, nullptr);
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->label, "Coll");
    // In the order the sidebar lists them: each folder's folders first.
    EXPECT_EQ(names_of(plan->entries), (std::vector<std::string>{"C", "B", "A", "D"}));
    std::vector<std::vector<std::string>> paths;
    // The path runs from the outermost folder inwards and is empty for requests at the top level.
    for (auto const& e : plan->entries) paths.push_back(e.folder_path);
    EXPECT_EQ(paths, (std::vector<std::vector<std::string>>{{"F", "G"}, {"F"}, {}, {}}));

    auto folder_plan = build_run_plan(c, std::string("F"), {}, nullptr);
    ASSERT_TRUE(folder_plan);
    EXPECT_EQ(folder_plan->label, "Coll / F");
    EXPECT_EQ(names_of(folder_plan->entries), (std::vector<std::string>{"C", "B"}));
    // The path starts below the chosen folder: C lies in F and then G, but in a plan for F just G
    // remains.
    EXPECT_EQ(folder_plan->entries[0].folder_path, std::vector<std::string>{"G"});
    auto missing = build_run_plan(c, std::string("nope"), {}, nullptr);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().message, "Folder not found");
    // Both sets leave requests out: A is done already and C is deselected, so B and D remain in
    // their usual order.
    IdSet const done{"A"}, deselected{"C"};
    EXPECT_EQ(names_of(build_run_plan(c, std::nullopt, deselected, &done)->entries),
              (std::vector<std::string>{"B", "D"}));

    // F is collapsed, so nothing beneath it gets a row. The request ids are still complete,
    // because the selection counts need hidden requests as well.
    auto list = build_run_order_list(c.items, IdSet{"F"});
    std::vector<std::string> rows;
    for (auto const& r : list.rows) rows.push_back(r.id);
    EXPECT_EQ(rows, (std::vector<std::string>{"F", "A", "D"}));
    EXPECT_EQ(list.request_ids, (std::vector<std::string>{"C", "B", "A", "D"}));
    // The range is half open over request_ids: positions 0 and 1 are C and B, so a folder covers
    // the requests of its subfolders too.
    EXPECT_EQ(list.rows[0].range, (std::pair<std::size_t, std::size_t>{0, 2}));
    // The third row is D, whose index counts all requests and not the visible rows: C, B and A
    // come before it.
    EXPECT_EQ(list.rows[2].request_index, 3u);
    EXPECT_TRUE(list.has_folders);
    // G is not in the collapsed set, but it lies hidden in F and so does not count as expanded.
    EXPECT_FALSE(list.any_expanded);
    // The set passed in names the deselected requests. With C deselected, one of F's two requests
    // is left.
    EXPECT_EQ(list.selected_in_range(list.rows[0], IdSet{"C"}), 1u);
    EXPECT_EQ(list.selected_count(IdSet{"A", "C"}), 2u);
    EXPECT_EQ(collect_folder_ids(c.items), (std::vector<std::string>{"F", "G"}));
    RunOrderRow empty;
    // A folder without requests has equal ends. Its count must be 0, whatever position it stands
    // at.
    empty.range = {2, 2};
    EXPECT_EQ(list.selected_in_range(empty, {}), 0u);
}

TEST(RunnerOrder, FolderTicksSelectAndDeselectEveryRequestBelow) {
    RunnerFixture f;
    f.shell.with([](VelmorApp& v) {
        // C lies two folders deep, in G inside F. Deselecting it makes F partly selected, which is
        // the state the next toggle starts from.
        runner::toggle_runner_request_selection(v, "C");
        runner::toggle_runner_folder_selection(v, "F");  // partly deselected: all selected
        EXPECT_TRUE(runner::active_runner_tab(v)->deselected.empty());
        runner::toggle_runner_folder_selection(v, "F");
        // From fully selected, the toggle deselects the whole folder, including C in the nested G.
        EXPECT_EQ(runner::active_runner_tab(v)->deselected, (IdSet{"B", "C"}));
        runner::runner_deselect_all(v);
        // With everything deselected, this toggle selects D again, so the count below is 1.
        runner::toggle_runner_request_selection(v, "D");
        EXPECT_EQ(runner::runner_order_list(v).selected_count(runner::active_runner_tab(v)->deselected), 1u);
        runner::runner_collapse_all(v);
        EXPECT_EQ(runner::active_runner_tab(v)->collapsed_folders, (IdSet{"F", "G"}));
        runner::runner_expand_all(v);
        EXPECT_TRUE(runner::active_runner_tab(v)->collapsed_folders.empty());
        EXPECT_EQ(runner::runner_title(v), "Coll");
    });
}

TEST(RunnerTabs, RestoredIdsStripIndexesAndPruning) {
    using domain::persistence::SessionRunnerTab;
    // Each saved tab names things that do not exist, an opened tab "gone" and a request
    // "deleted-request", so that restoring and pruning have something to drop.
    auto saved = [](std::string id, std::uint64_t strip = 0, std::optional<std::string> folder = {}) {
        SessionRunnerTab s;
        s.id = std::move(id);
        s.collection_id = "c1";
        s.folder_id = std::move(folder);
        s.strip_index = strip;
        s.opened_request_tab_ids = {"request-tab-1", "gone"};
        s.deselected = {"B", "deleted-request"};
        return s;
    };
    // The number after "runner-tab-" is what counts. A plus sign is accepted, while a negative
    // number, a text and an id without the prefix all give 0.
    struct Case {
        char const* id;
        std::uint64_t highest;
    } const cases[] = {{"runner-tab-+4", 4}, {"runner-tab--4", 0}, {"runner-tab-x", 0}, {"other", 0}};
    for (auto const& c : cases)
        EXPECT_EQ(restore_runner_tabs({saved(c.id)}, std::nullopt, {}).highest, c.highest) << c.id;

    // Three request tabs exist, so the saved strip position 7 is brought down to 3, the place
    // after the last one. The opened tab "gone" is not among them and is dropped.
    auto restored =
        restore_runner_tabs({saved("runner-tab-2", 7), saved("runner-tab-9")}, std::string("runner-tab-9"),
                            {"request-tab-1", "request-tab-2", "request-tab-3"});
    EXPECT_EQ(restored.highest, 9u);
    EXPECT_EQ(restored.tabs[0].strip_index, 3u);
    EXPECT_EQ(restored.tabs[0].opened_request_tab_ids, std::vector<std::string>{"request-tab-1"});
    EXPECT_EQ(restored.active_id, "runner-tab-9");

    Peer peer;
    Shell shell;
    shell.with([&](VelmorApp& v) {
        set_collections(v, {tree_collection(peer)});
        // The first tab points to folder G, which exists, and the second to a folder that does
        // not. Neither covers the whole collection.
        runner::install_runner_tabs(v, {saved("runner-tab-2", 0, "G"), saved("runner-tab-9", 0, "gone")},
                                    std::string("runner-tab-9"));
        runner::open_runner_tab(v, "c1", std::nullopt);
        // The highest restored number was 9, so a new tab continues with 10 and cannot clash with
        // a restored id.
        EXPECT_EQ(v.runners.tabs.back().id, "runner-tab-10");
        runner::open_runner_tab(v, "c1", std::string_view("G"));
        // A tab for G is already there, so opening G again activates it and adds no second one.
        EXPECT_EQ(v.runners.active_id, "runner-tab-2");
        // The collection exists but the tab's folder does not, and that alone is enough for this
        // title.
        EXPECT_EQ(runner::runner_tab_title(v, v.runners.tabs[1]), "Missing collection");
        // The tab that is about to be pruned is made the active one, to show that pruning then
        // leaves no active tab at all.
        v.activate_runner_tab("runner-tab-9");
        runner::prune_runner_selection(v);
        // Of the three tabs, only the one with the absent folder goes.
        EXPECT_EQ(v.runners.tabs.size(), 2u);
        EXPECT_FALSE(v.runners.active_id);
        // Only requests the collection still holds stay left out.
        EXPECT_EQ(v.runners.tabs.front().id, "runner-tab-2");
        EXPECT_EQ(v.runners.tabs.front().deselected, (runner::IdSet{"B"}));
        runner::open_runner_tab(v, "nope", std::nullopt);
        EXPECT_EQ(v.status.text, "Collection not found");
    });
}

// The outcome is created even when there is nothing to put in it, because a result without one
// belongs to a different class.
RunResult with_outcome(bool ok, std::vector<TestResult> tests, std::optional<std::string> error = {}) {
    RunResult r;
    r.outcome.emplace();
    r.outcome->ok = ok;
    r.outcome->test_results = std::move(tests);
    r.outcome->error = std::move(error);
    return r;
}

TEST(RunnerResults, ClassificationProgressAndSummary) {
    // The fourth field tells own tests from inherited ones: it is empty for a test of the request
    // itself and names the collection for an inherited one.
    TestResult const own_pass{"own", true, {}, {}, false};
    TestResult const inherited_pass{"inh", true, {}, {"Coll"}, false};
    TestResult const own_fail{"own", false, {}, {}, false};
    RunResult skipped;
    skipped.skip_reason = "No URL";
    // A passing test of the request's own outweighs an outcome that is not ok, but an inherited
    // one does not. A failing own test or a transfer error fails the result even when the outcome
    // is ok.
    struct Case {
        char const* name;
        RunResult result;
        ResultClass expected;
    } const cases[] = {
        {"skipped", skipped, ResultClass::Skipped},
        {"nothing sent", RunResult{}, ResultClass::None},
        {"ok without tests", with_outcome(true, {}), ResultClass::Passed},
        {"not ok without tests", with_outcome(false, {}), ResultClass::Failed},
        {"not ok with a passing own test", with_outcome(false, {own_pass}), ResultClass::Passed},
        {"not ok with only inherited tests", with_outcome(false, {inherited_pass}), ResultClass::Failed},
        {"a failing own test", with_outcome(true, {own_fail}), ResultClass::Failed},
        {"transfer error", with_outcome(true, {}, "refused"), ResultClass::Failed},
    };
    for (auto const& c : cases) EXPECT_EQ(classify(c.result), c.expected) << c.name;

    RunState run;
    run.label = "Coll";
    run.total = 5;
    // Seven results against a total of 5, as happens when scripts send a run back to earlier
    // requests. Only the first result fails.
    for (int i = 0; i < 7; ++i)
        run.results.push_back(i == 0 ? with_outcome(false, {}) : with_outcome(true, {}));
    // With more results than planned, a text like 7/5 would make no sense, so the total is left
    // out.
    EXPECT_EQ(run.progress_label(), "7");
    run.results.resize(3);
    EXPECT_EQ(run.progress_label(), "3/5");
    run.started = std::chrono::milliseconds(10);
    // The duration is 1244 - 10 = 1234 ms. Of the three results kept, the first is the failed one,
    // which leaves 2 passed.
    EXPECT_EQ(run.finish(std::chrono::milliseconds(1244)), "Run finished — Coll: 2/3 passed in 1234ms");
    // Finishing sets the total from the planned 5 to the 3 results that exist.
    EXPECT_EQ(run.total, 3u);
    EXPECT_EQ(filtered_result_indices(run.results, RunFilter::Failed), std::vector<std::size_t>{0});
}

// The neutral answer of a before-request phase: the request goes on unchanged. Tests start from it
// and set just the fields they are about.
PreRequestOutcome pre(domain::request::RequestState request) {
    PreRequestOutcome o;
    o.request = std::move(request);
    return o;
}

// Request B's before-request phase makes `change`.
void b_makes(RunnerFixture& f, domain::variables::VariableChange change) {
    // The change is captured by value, because the hook is called during the run, long after this
    // function's parameter is gone.
    f.phases->pre = [change](domain::request::RequestState r, domain::script::ScriptRunState const& s,
                             auto const&) {
        auto o = pre(std::move(r));
        // B is second in the order C, B, A, D, so the change can reach A and D but comes too late
        // for C.
        if (s.request_id == "B") o.variable_changes.push_back(change);
        return platform::Result<PreRequestOutcome>(std::move(o));
    };
}

TEST(RunnerTask, RunsTheCollectionInOrderThroughTheSendPath) {
    RunnerFixture f;
    f.run_all();
    EXPECT_EQ(f.result_ids(), (std::vector<std::string>{"C", "B", "A", "D"}));
    auto const& run = f.run();
    EXPECT_FALSE(run.in_progress());
    EXPECT_EQ(run.results[0].folder_path, (std::vector<std::string>{"F", "G"}));
    auto const& a = run.results[2];
    EXPECT_EQ(a.url, f.peer.url("/a"));
    EXPECT_EQ(a.outcome->status, 200);
    // The body is held apart from the outcome once a result is recorded: the parked response has
    // the peer's two characters and the outcome's own body is empty. Code that wants the body has
    // to ask for the parked response.
    ASSERT_TRUE(a.parked_response());
    EXPECT_EQ(a.parked_response()->view.body, "xx");
    EXPECT_TRUE(a.outcome->view.body.empty());
    // Only the beginning is compared, since the time taken differs from run to run.
    EXPECT_TRUE(f.shell.get().status.text.starts_with("Run finished — Coll: 4/4 passed in "));
    EXPECT_TRUE(runner::active_runner_tab(f.shell.get())->results_shown);
}

TEST(RunnerTask, ScriptsSkipStopAndChooseTheNextRequest) {
    // `script` gets the id of the current request and the outcome to fill in. `note_of_first` is
    // the note on the first result, which is C in each case.
    struct Case {
        char const* name;
        std::function<void(std::string const&, PreRequestOutcome&)> script;
        std::vector<std::string> ids;
        std::optional<std::string> note_of_first;
    } const cases[] = {
        // The run order is C, B, A, D.
        {"skip B", [](auto const& id, auto& o) { o.skip = id == "B"; }, {"C", "B", "A", "D"}, {}},
        {"next by name",
         [](auto const& id, auto& o) {
             // D is last in the order, so the jump passes over B and A. They get no result at all,
             // unlike a skipped request.
             if (id == "C") o.next_request = NextRequestChoice::named("D");
         },
         {"C", "D"},
         {}},
        {"no next ends the run",
         [](auto const& id, auto& o) {
             // An explicit none ends the run after this request. Leaving next_request unset means
             // going on in order.
             if (id == "B") o.next_request = NextRequestChoice::none();
         },
         {"C", "B"},
         {}},
        {"unknown name",
         [](auto const& id, auto& o) {
             // No request bears this name, so the run goes on to B as usual and leaves a note on
             // C's result.
             if (id == "C") o.next_request = NextRequestChoice::named("zzz");
         },
         {"C", "B", "A", "D"},
         "setNextRequest(\"zzz\") names no request — continued in order"},
        {"stop", [](auto const& id, auto& o) { o.stop = o.skip = id == "B"; }, {"C", "B"}, {}},
    };
    for (auto const& c : cases) {
        RunnerFixture f;
        f.phases->pre = [&](domain::request::RequestState r, domain::script::ScriptRunState const& s,
                            auto const&) {
            auto o = pre(std::move(r));
            c.script(s.request_id, o);
            return platform::Result<PreRequestOutcome>(std::move(o));
        };
        f.run_all();
        EXPECT_EQ(f.result_ids(), c.ids) << c.name;
        EXPECT_EQ(f.run().results[0].note, c.note_of_first) << c.name;
        // A skipped request keeps its place in the results, with the reason.
        if (std::string(c.name) == "skip B") {
            EXPECT_EQ(f.run().results[1].skip_reason, "Skipped by script");
        }
        // Here both skip and stop are set. The reason has to name the stop, and nothing after B is
        // run.
        if (std::string(c.name) == "stop") {
            EXPECT_EQ(f.run().results[1].skip_reason, "Run stopped by script");
        }
    }
}

TEST(RunnerTask, NextRequestByUrlAndOutsideTheFolder) {
    // The run covers folder F alone, so A and D are in the collection but not in the run.
    RunnerFixture f(std::string("F"));
    f.phases->pre = [&](domain::request::RequestState r, domain::script::ScriptRunState const& s,
                        auto const&) {
        auto o = pre(std::move(r));
        // F runs C, then B.
        if (s.request_id == "C") o.next_request = NextRequestChoice::named("A");
        // A URL serves as well as a name: this is C's address, so the run goes back to C.
        if (s.request_id == "B") o.next_request = NextRequestChoice::named(f.peer.url("/c"));
        return platform::Result<PreRequestOutcome>(std::move(o));
    };
    int c_runs = 0;
    f.phases->after = [&](auto const&, domain::script::ScriptRunState const& s, auto const*) {
        app::transport::testing::AfterResponseOutcome o;
        // Without this the run would circle: C names a request outside the run, so B follows, and
        // B leads back to C. On its second pass C answers none after its response, which wins over
        // the choice made before the request.
        if (s.request_id == "C" && ++c_runs > 1) o.next_request = NextRequestChoice::none();
        return o;
    };
    f.run_all();
    // C, then B in order, then C again by its URL. B does not follow a second time.
    EXPECT_EQ(f.result_ids(), (std::vector<std::string>{"C", "B", "C"}));
    EXPECT_EQ(f.run().results[0].note, "setNextRequest(\"A\") is not part of this run — continued in order");
}

TEST(RunnerTask, TheLoopGuardClosesTheRunAfter5000Attempts) {
    RunnerFixture f;
    f.phases->pre = [&](domain::request::RequestState r, domain::script::ScriptRunState const&, auto const&) {
        auto o = pre(std::move(r));
        o.skip = true;  // no exchange: the guard is what is tested
        // A follows every request, itself included, so the run never ends by itself. The choice is
        // obeyed although the request is skipped.
        o.next_request = NextRequestChoice::named("A");
        return platform::Result<PreRequestOutcome>(std::move(o));
    };
    f.run_all();
    // Skipped requests count as attempts too: C once and then A 4999 times.
    EXPECT_EQ(f.run().results.size(), 5000u);
    EXPECT_EQ(f.shell.get().status.text, "Run stopped after 5000 requests — setNextRequest keeps looping");
    EXPECT_TRUE(f.shell.get().status.is_error);
    EXPECT_FALSE(f.run().in_progress());
}

TEST(RunnerTask, StopResumeRerunAndNothingLeft) {
    RunnerFixture f;
    // Stopped after the first result: the exchange in flight is dropped.
    f.phases->pre = [&](domain::request::RequestState r, domain::script::ScriptRunState const& s,
                        auto const&) {
        // The stop comes while B is being prepared, after C's result is in. B then goes no further
        // and gets no result.
        if (s.request_id == "B")
            f.shell.with([](VelmorApp& v, auto& cx) { runner::stop_runner(v, cx.app().dispatcher().now()); });
        return platform::Result<PreRequestOutcome>(pre(std::move(r)));
    };
    f.run_all();
    EXPECT_EQ(f.result_ids(), std::vector<std::string>{"C"});
    EXPECT_TRUE(f.run().stopped);
    EXPECT_TRUE(f.shell.get().status.text.starts_with("Run stopped — Coll: 1/4 completed"));

    f.phases->pre = {};
    // After a stop, running again resumes: C's result is kept and the run continues with B, A and
    // D.
    f.run_all();
    EXPECT_EQ(f.result_ids(), (std::vector<std::string>{"C", "B", "A", "D"}));
    // The total covers the finished and the resumed part together, not just the three requests
    // that were left.
    EXPECT_EQ(f.run().total, 4u);

    f.shell.with([](VelmorApp& v, auto& cx) {
        runner::stop_runner(v, cx.app().dispatcher().now());  // finished: no stop
        // Marks a complete run as stopped by hand. Running then takes the resume path with all
        // four requests done, which is how the message below comes about.
        runner::active_runner_tab_mut(v)->run->stopped = true;
        runner::run_collection(v, cx);
        EXPECT_EQ(v.status.text, "Nothing left to run — Coll has no pending requests");
        // A rerun starts from the beginning regardless of what is done, hence 0/4 and not the
        // message about nothing left.
        runner::rerun_collection(v, cx);
        EXPECT_EQ(v.status.text, "Running Coll: 0/4");
        runner::rerun_collection(v, cx);  // mid-run: stops, drops and starts again
        EXPECT_EQ(runner::active_runner_tab(v)->run->results.size(), 0u);
    });
    f.shell.ui.run_until_parked();
    // Four results and no more: the run that was dropped midway added none of its own to the new
    // one.
    EXPECT_EQ(f.result_ids(), (std::vector<std::string>{"C", "B", "A", "D"}));

    f.shell.with([](VelmorApp& v, auto& cx) {
        runner::runner_deselect_all(v);
        runner::rerun_collection(v, cx);
        EXPECT_EQ(v.status.text, "Nothing to run — Coll has no requests selected");
    });
}

TEST(RunnerTask, ACollectionVariableSetByOneRequestReachesTheNext) {
    RunnerFixture f;
    f.shell.with([&](VelmorApp& v) {
        // The list is a copy, so the edited URLs take effect only once it is handed back through
        // set_collections.
        auto list = v.profile.collection_list();
        list[0].items[0].request()->request.url = "{{base}}/a";
        list[0].items.back().request()->request.url = "{{base}}/d";
        set_collections(v, std::move(list));
    });
    domain::variables::VariableChange change;
    change.name = "base";
    change.value = f.peer.url("");
    change.scope = domain::variables::VarScope::Collection;
    // B sets the value while the run is under way. A and D come later and need it for their URLs,
    // while C and B have full addresses.
    b_makes(f, change);
    f.run_all();
    auto const& results = f.run().results;
    ASSERT_EQ(results.size(), 4u);
    // D is the fourth result. Its recorded URL is the resolved one, so a value that did not arrive
    // would show up here.
    EXPECT_EQ(results[3].url, f.peer.url("/d"));
    EXPECT_EQ(results[3].outcome->status, 200);
}

// What one step sets in the workspace environment or the globals, or
// removes from them, reaches the steps after it.
TEST(RunnerTask, EnvironmentAndGlobalChangesReachTheNextRequests) {
    using domain::variables::VarScope;
    // `with_environment` adds a workspace environment and makes it the active one. `unset` removes
    // the variable instead of setting it, and `resolved` tells whether D's URL is then expected to
    // come out right.
    struct Case {
        char const* name;
        VarScope scope;
        bool with_environment;
        bool unset;
        bool resolved;
    } const cases[] = {
        {"environment value", VarScope::Environment, true, false, true},
        {"global value", VarScope::Global, true, false, true},
        {"environment value with none selected", VarScope::Environment, false, false, true},
        {"environment value removed", VarScope::Environment, true, true, false},
    };
    for (auto const& c : cases) {
        RunnerFixture f;
        f.shell.with([&](VelmorApp& v) {
            auto list = v.profile.collection_list();
            list[0].items.back().request()->request.url = "{{base}}/d";
            set_collections(v, std::move(list));
            // In this case no environment is added or made active, and the value that B sets must
            // still reach D.
            if (!c.with_environment) return;
            domain::variables::Environment env;
            env.id = "we";
            env.name = "W";
            // For the removal the variable exists from the start with the right address. If it
            // were not removed, D would resolve and the case would fail.
            if (c.unset) env.variables.push_back({"base", f.peer.url(""), true, false, false, std::nullopt});
            v.profile.environments.environments.push_back(std::move(env));
            v.profile.environments.active_environment_id = "we";
        });
        domain::variables::VariableChange change;
        change.name = "base";
        change.value = c.unset ? "" : f.peer.url("");
        change.unset = c.unset;
        change.scope = c.scope;
        b_makes(f, change);
        f.run_all();
        auto const& results = f.run().results;
        ASSERT_EQ(results.size(), 4u) << c.name;
        // Two booleans are compared, so one line covers both outcomes: the URL must match where a
        // value is expected and must differ where it was removed.
        EXPECT_EQ(results[3].url == f.peer.url("/d"), c.resolved) << c.name << ": " << results[3].url;
    }
}

TEST(RunnerTask, APlanWithoutUrlsRecordsNoUrlResultsAtOnce) {
    RunnerFixture f;
    f.shell.with([&](VelmorApp& v, auto& cx) {
        auto list = v.profile.collection_list();
        // Takes out folder F at position 1, so that only A and D remain and each item is a
        // request. The loop below relies on that.
        list[0].items.erase(list[0].items.begin() + 1);
        // A URL of blanks counts as no URL.
        for (auto& item : list[0].items) item.request()->request.url = " ";
        set_collections(v, std::move(list));
        runner::run_collection(v, cx);
        // Read inside the same update that started the run: with nothing to send, the results are
        // there at once and the UI loop need not turn.
        EXPECT_EQ(runner::active_runner_tab(v)->run->results.size(), 2u);
        // Both requests stay in the count but neither is passed.
        EXPECT_TRUE(v.status.text.starts_with("Run finished — Coll: 0/2 passed in "));
    });
}

}  // namespace
}  // namespace app::runner::testing

namespace app::runner::testing {
namespace {

TEST(RunnerTabs, ClosingATabStopsItsRunAndPicksTheLastTab) {
    RunnerFixture f;
    f.phases->pre = [&](domain::request::RequestState r, domain::script::ScriptRunState const& s,
                        auto const&) {
        if (s.request_id == "B")
            f.shell.with([](VelmorApp& v, auto& cx) {
                // Closes the tab from inside its own run, while B is being prepared and C is
                // already done. The hook still has to return a result to its caller afterwards.
                runner::close_active_runner_tab(v, cx.app().dispatcher().now());
            });
        return platform::Result<PreRequestOutcome>(pre(std::move(r)));
    };
    f.shell.with([](VelmorApp& v) {
        // The fixture already opened runner-tab-1, so these become 2 and 3. Opening a tab makes it
        // the active one, so the first is activated again before the run.
        runner::open_runner_tab(v, "c1", std::string_view("F"));
        runner::open_runner_tab(v, "c1", std::string_view("G"));
        v.activate_runner_tab("runner-tab-1");
    });
    f.run_all();
    auto const& v = f.shell.get();
    // A closed tab is moved to `closed` along with its run, so the stopped flag and C's result can
    // still be read.
    ASSERT_EQ(v.runners.closed.size(), 1u);
    auto const& closed = *v.runners.closed.back().run;
    EXPECT_TRUE(closed.stopped);
    EXPECT_EQ(closed.results.size(), 1u);
    // Tab 3 is the last in the list. The neighbour of the closed tab would have been 2.
    EXPECT_EQ(v.runners.active_id, "runner-tab-3");
}

}  // namespace
}  // namespace app::runner::testing
