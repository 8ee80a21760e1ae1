// One request's scripts give the same rows from the collection runner and
// from a send of the window, streamed or whole: each case of the shared
// tables (script_cases.h, send_cases.h for how requests go out, and
// corpus_cases.h for forms of public collections) runs through all three.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "corpus_cases.h"
#include "script_cases.h"
#include "send_cases.h"
#include "window_send.h"

namespace app::runner::script_cases {
namespace {

using namespace app::shell::testing;
using bruno_testing::EchoPeer;

// `memory_mb`, when set, is the settings' script memory limit.
CaseOutcome run_in_runner(ScriptCase const& c, EchoPeer const& peer, std::uint32_t memory_mb = 0) {
    Shell shell;
    shell.with([&](VelmorApp& v) {
        if (memory_mb) v.settings.script_memory_limit_mb = memory_mb;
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
CaseOutcome run_in_window(ScriptCase const& c, EchoPeer const& peer, bool streamed,
                          std::uint32_t memory_mb = 0) {
    Shell shell;
    shell.with([&](VelmorApp& v) {
        if (memory_mb) v.settings.script_memory_limit_mb = memory_mb;
        set_collections(v, {case_collection(c, peer)});
    });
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

void expect_on_each_path(ScriptCase const& c, EchoPeer const& peer) {
    expect_case(c, run_in_runner(c, peer), "runner");
    expect_case(c, run_in_window(c, peer, true), "window, streamed");
    expect_case(c, run_in_window(c, peer, false), "window, whole");
}

TEST(SendMatchesRunner, EveryScriptCaseGivesTheSameRowsOnEachPath) {
    EchoPeer peer;
    auto cases = script_cases();
    for (auto& c : send_cases()) cases.push_back(std::move(c));
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        expect_on_each_path(c, peer);
    }
}

TEST(SendMatchesRunner, FormsOfPublicCollectionsGiveTheClientsRows) {
    EchoPeer peer;
    for (auto const& c : corpus_cases()) {
        SCOPED_TRACE(c.name);
        expect_on_each_path(c, peer);
    }
}

// The Postman form of a script that would hold gigabytes ends at the memory
// limit too; as Postman's errors do, its error is a row and the request
// still goes.
TEST(SendMatchesRunner, APostmanScriptPastTheMemoryLimitIsARow) {
    EchoPeer peer;
    ScriptCase const c{"Postman past the memory limit",
                       {},
                       {},
                       {pm(kPre, R"(let s = "x"; for (let i = 0; i < 28; i++) { s += s; } let a = [];)"
                                 R"( for (let i = 0; i < 40; i++) { a.push(s + i); })"),
                        pm(kTests, R"(pm.test("sent", () => pm.response.to.have.status(200));)")},
                       {},
                       {},
                       std::nullopt};
    for (auto const& [path, got] : {std::pair{"runner", run_in_runner(c, peer)},
                                    std::pair{"window, streamed", run_in_window(c, peer, true)},
                                    std::pair{"window, whole", run_in_window(c, peer, false)}}) {
        EXPECT_FALSE(got.error) << path << ": " << got.error.value_or("");
        ASSERT_EQ(got.rows.size(), 2u) << path;
        EXPECT_TRUE(
            got.rows[0].starts_with("before-request script -> Script used more than 512 MB of memory"))
            << path << ": " << got.rows[0];
        EXPECT_EQ(got.rows[1], "sent") << path;
    }
}

// The settings' script memory limit holds on every path: a script that holds
// about 170 MB ends under 100 MB and runs under 300 MB.
TEST(SendMatchesRunner, TheSettingsSetTheScriptMemoryLimit) {
    EchoPeer peer;
    auto holding = [](char const* name, std::optional<std::string> error, Rows rows) {
        return ScriptCase{name,
                          {},
                          {},
                          {rhai(kPre, R"(let s = "x"; for i in 0..23 { s += s; } let a = [];)"
                                      R"( for i in 0..20 { a.push(s + i); })"),
                           rhai(kTests, R"(test("sent", res.status == 200);)")},
                          {},
                          std::move(rows),
                          std::move(error)};
    };
    struct Limit {
        std::uint32_t mb;
        ScriptCase expected;
    } const limits[] = {
        {100, holding("under 100 MB", "before-request script: Script used more than 100 MB of memory", {})},
        {300, holding("under 300 MB", std::nullopt, {"sent"})},
    };
    for (auto const& l : limits) {
        SCOPED_TRACE(l.expected.name);
        expect_case(l.expected, run_in_runner(l.expected, peer, l.mb), "runner");
        expect_case(l.expected, run_in_window(l.expected, peer, true, l.mb), "window, streamed");
        expect_case(l.expected, run_in_window(l.expected, peer, false, l.mb), "window, whole");
    }
}

}  // namespace
}  // namespace app::runner::script_cases
