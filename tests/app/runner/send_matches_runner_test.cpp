// One request's scripts give the same rows from the collection runner and
// from a send of the window, streamed or whole: each case of the shared
// table (script_cases.h) runs through all three.
#include <gtest/gtest.h>

#include <algorithm>

#include "script_cases.h"
#include "window_send.h"

namespace app::runner::script_cases {
namespace {

using namespace app::shell::testing;
using bruno_testing::EchoPeer;

CaseOutcome run_in_runner(ScriptCase const& c, EchoPeer const& peer) {
    Shell shell;
    shell.with([&](VelmorApp& v) {
        set_collections(v, {case_collection(c, peer)});
        v.tabs.tabs.clear();
        v.tabs.active_id.reset();
        runner::open_runner_tab(v, "cases", std::nullopt);
    });
    shell.with([](VelmorApp& v, platform::ui::Context<VelmorApp>& cx) { runner::run_collection(v, cx); });
    shell.ui.run_until_parked();
    CaseOutcome out;
    auto const* tab = runner::active_runner_tab(shell.get());
    if (!tab || !tab->run || tab->run->results.empty()) {
        out.error = "no run result";
        return out;
    }
    auto found = std::find_if(tab->run->results.begin(), tab->run->results.end(),
                              [](RunResult const& r) { return r.request_name == "R"; });
    if (found == tab->run->results.end()) {
        out.error = "no run result for R";
        return out;
    }
    auto const& result = *found;
    if (result.outcome) {
        out.rows = rows_of(result.outcome->test_results);
        out.error = result.outcome->error;
    } else {
        out.rows = rows_of(result.tests);
    }
    return out;
}

// The request opened from the sidebar into the tab, then sent as the Send
// button sends it.
CaseOutcome run_in_window(ScriptCase const& c, EchoPeer const& peer, bool streamed) {
    Shell shell;
    shell.with([&](VelmorApp& v) { set_collections(v, {case_collection(c, peer)}); });
    send_testing::send_from_tab(shell, "cases", "R", streamed);
    CaseOutcome out;
    auto const& response = shell.get().active_tab().response;
    if (!response) {
        out.error = "no response";
        return out;
    }
    out.rows = rows_of(response->test_results);
    out.error = response->error;
    return out;
}

void expect_case(ScriptCase const& c, CaseOutcome const& got, char const* path) {
    EXPECT_EQ(got.rows, c.rows) << path;
    if (c.error_starts) {
        ASSERT_TRUE(got.error) << path;
        EXPECT_TRUE(got.error->starts_with(*c.error_starts)) << path << ": " << *got.error;
    } else {
        EXPECT_FALSE(got.error) << path << ": " << got.error.value_or("");
    }
}

TEST(SendMatchesRunner, EveryScriptCaseGivesTheSameRowsOnEachPath) {
    EchoPeer peer;
    for (auto const& c : script_cases()) {
        SCOPED_TRACE(c.name);
        expect_case(c, run_in_runner(c, peer), "runner");
        expect_case(c, run_in_window(c, peer, true), "window, streamed");
        expect_case(c, run_in_window(c, peer, false), "window, whole");
    }
}

}  // namespace
}  // namespace app::runner::script_cases
