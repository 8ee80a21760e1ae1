// Starting, resuming, restarting and stopping the active runner tab's run,
// and taking in the results its task records.
#include <algorithm>

#include "app/cookies/app_cookies.h"
#include "app/runner/runner_ops.h"
#include "app/velmor_app.h"

namespace app {

namespace {

// The pointer is borrowed from the profile's list, so use it before that list changes. An unknown
// id gives null, which both callers report as a failed start.
domain::collection::RequestCollection const* collection_by_id(VelmorApp const& app, std::string_view id) {
    for (auto const& c : app.profile.collection_list())
        if (c.id == id) return &c;
    return nullptr;
}

std::string nothing_to_run(std::string_view label) {
    return "Nothing to run — " + std::string(label) + " has no requests selected";
}
std::string nothing_left(std::string_view label) {
    return "Nothing left to run — " + std::string(label) + " has no pending requests";
}

}  // namespace

// Does nothing while the tab's run is in progress. A stopped run is resumed in place with its
// results kept; otherwise, with no run or a finished one, `start_new_run` builds a fresh run.
void runner::run_collection(VelmorApp& app, platform::ui::Context<VelmorApp>& cx) {
    auto* tab = active_runner_tab_mut(app);
    if (!tab) return;
    // Every start raises the counter, so comparing it at the end tells a real start from an early
    // exit, which must leave the tab's view as it was.
    auto const counter_before = app.runners.run_counter;
    auto const now = cx.app().dispatcher().now();
    if (tab->run && tab->run->in_progress()) return;
    if (tab->run && tab->run->stopped) {
        // A request with a recorded result counts as done, skipped ones included. With a, b and c
        // selected and results for a and b, the plan holds c alone.
        runner::IdSet done;
        for (auto const& r : tab->run->results) done.insert(r.request_id);
        auto const* collection = collection_by_id(app, tab->collection_id);
        if (!collection) {
            show_run_status(app, tab->id, std::string(runner::kCollectionNotFound), true);
            return;
        }
        auto plan = runner::build_run_plan(*collection, tab->folder_id, tab->deselected, &done);
        if (!plan) {
            show_run_status(app, tab->id, plan.error().message, true);
            return;
        }
        if (plan->entries.empty()) {
            show_run_status(app, tab->id, nothing_left(plan->label), true);
            return;
        }
        auto& run = *tab->run;
        // The resumed run gets an id of its own before its task starts, since results are matched
        // by id. Clearing `elapsed` makes `in_progress()` true again, and `started` moves to now,
        // so the closing time covers the resumed part.
        run.run_id = ++app.runners.run_counter;
        run.elapsed.reset();
        run.stopped = false;
        run.started = now;
        show_run_status(app, tab->id, runner::running_message(run));
        app.reset_transient_ui();
        start_runner(app, cx, run.run_id, tab->collection_id, app.profile.environments,
                     std::move(plan->entries), 1);
    } else {
        // Copied because `start_new_run` takes references and changes the tab these would point
        // into.
        runner::IdSet const deselected = tab->deselected;
        std::string const collection_id = tab->collection_id;
        auto const folder_id = tab->folder_id;
        start_new_run(app, cx, collection_id, folder_id, deselected);
    }
    if (app.runners.run_counter != counter_before)
        if (auto* shown = active_runner_tab_mut(app)) {
            shown->results_shown = true;
            shown->result_filter = runner::RunFilter::All;
        }
}

// Stopping comes first, so that the old task loses its run id. The run is then dropped: left in
// its stopped state, it would make `run_collection` resume it instead of starting over.
void runner::rerun_collection(VelmorApp& app, platform::ui::Context<VelmorApp>& cx) {
    auto* tab = active_runner_tab_mut(app);
    if (!tab) return;
    if (tab->run && tab->run->in_progress()) stop_runner(app, cx.app().dispatcher().now());
    if (auto* again = active_runner_tab_mut(app)) again->run.reset();
    run_collection(app, cx);
}

// All checks come before the tab's run is replaced, so a missing collection or an empty plan
// leaves the earlier results standing.
void runner::start_new_run(VelmorApp& app, platform::ui::Context<VelmorApp>& cx,
                           std::string const& collection_id, std::optional<std::string> const& folder_id,
                           runner::IdSet const& deselected) {
    auto* tab = active_runner_tab_mut(app);
    if (!tab) return;
    auto const* collection = collection_by_id(app, collection_id);
    if (!collection) {
        show_run_status(app, tab->id, std::string(runner::kCollectionNotFound), true);
        return;
    }
    auto plan = runner::build_run_plan(*collection, folder_id, deselected, nullptr);
    if (!plan) {
        show_run_status(app, tab->id, plan.error().message, true);
        return;
    }
    if (plan->entries.empty()) {
        show_run_status(app, tab->id, nothing_to_run(plan->label), true);
        return;
    }
    // Data rows override the iteration setting, and a setting of 0 counts as 1. Three rows and
    // four planned requests give a total of 12.
    std::uint64_t const passes = tab->iteration_data.empty() ? std::max<std::uint64_t>(tab->iterations, 1)
                                                             : tab->iteration_data.size();
    runner::RunState run;
    run.label = plan->label;
    run.total = passes * plan->entries.size();
    run.results.reserve(run.total);
    run.started = cx.app().dispatcher().now();
    run.run_id = ++app.runners.run_counter;
    auto const run_id = run.run_id;
    tab->run = std::move(run);
    show_run_status(app, tab->id, "Running " + tab->run->label + ": 0/" + std::to_string(tab->run->total));
    app.reset_transient_ui();
    tab->results_list.reset(0);
    start_runner(app, cx, run_id, collection_id, app.profile.environments, std::move(plan->entries), passes);
}

// The new id detaches the task: what it records under the old one finds no tab. Setting `elapsed`
// closes the run, and `stopped` is what lets `run_collection` resume it.
void runner::stop_runner(VelmorApp& app, platform::ui::Duration now) {
    auto* tab = active_runner_tab_mut(app);
    if (!tab || !tab->run || !tab->run->in_progress()) return;
    auto& run = *tab->run;
    run.run_id = ++app.runners.run_counter;
    run.elapsed = runner::elapsed_since(run.started, now);
    run.stopped = true;
    show_run_status(app, tab->id, runner::stopped_message(run));
}

// Matches on the id alone, in whichever tab holds the run, and drops the result when no tab has
// it.
void runner::record_run_result(VelmorApp& app, std::uint64_t run_id, runner::RunResult result) {
    auto it = std::ranges::find_if(app.runners.tabs,
                                   [&](auto const& t) { return t.run && t.run->run_id == run_id; });
    if (it == app.runners.tabs.end()) return;
    // Decided before the result is moved into the run.
    bool const shows = runner::shows_under(result, it->result_filter);
    it->run->results.push_back(std::move(result));
    show_run_status(app, it->id, runner::running_message(*it->run));
    if (shows) {
        // The list holds only rows the filter shows, so the new one goes at its own end, not at
        // the result's index.
        auto const n = it->results_list.item_count();
        it->results_list.splice(n, n, 1);
    }
}

void runner::store_response_cookies(VelmorApp& app, std::string_view url,
                                    domain::response::ResponseRecord const& record,
                                    std::vector<domain::cookies::Cookie> const& handed_over) {
    if (!app.cookies_enabled()) return;
    cookies::absorb_response_cookies(app, url, record.headers, handed_over, record.cookie_lines_after);
}

}  // namespace app
