// Collections whose scripts use JavaScript forms as Postman and Bruno run
// them (globals a script makes without declaring them, console and
// Object.prototype as values, names defined nowhere inside test callbacks,
// runRequest read through optional chaining, an object as a raw body),
// picked in the Import flow, run in the runner and sent one by one as the
// Send button sends them, streamed and whole. Every row is the one newman
// 6.2.2 or the Bruno CLI 4.3.0 gives for the same collection against the
// same routes: the whole run for the runner, a run of that request alone
// for a send.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "app/library/library_actions.h"
#include "app/send/send_flow.h"
#include "postman_run_support.h"
#include "support/test_data.h"

namespace app::runner::bruno_testing {
namespace {

using domain::opencollection::ScriptSyntax;

Rows rows_of(std::vector<domain::response::TestResult> const& results) {
    Rows out;
    for (auto const& t : results) out.push_back(t.passed ? t.name : t.name + " -> " + t.error.value_or(""));
    return out;
}

struct Expected {
    std::string request;
    Rows whole_run;
    // Sent alone, when that differs from its rows in the whole run.
    std::optional<Rows> alone = std::nullopt;
};

// The files picked one after another in the Import flow, into one shell.
class Imported {
public:
    Imported(std::vector<fs::path> const& paths, ScriptSyntax syntax) {
        for (auto const& path : paths) {
            shell.with([&](VelmorApp& v, platform::ui::Context<VelmorApp>& cx) {
                v.settings.script_syntax = syntax;
                app::import::AppImportHost host(v);
                app::import::begin_import(
                    host, app::import::app_import_context(v, cx.app(), cx.weak_entity()), path);
            });
            for (int i = 0; i < 2000 && app::library::library_state(shell.get()).imports.import_flow; ++i) {
                shell.ui.run_until_parked();
                shell.ui.advance_clock(std::chrono::milliseconds(20));
            }
            EXPECT_FALSE(app::library::library_state(shell.get()).imports.import_flow) << path;
        }
        auto const& list = shell.get().profile.collection_list();
        EXPECT_EQ(list.size(), 1u);
        if (list.empty()) return;
        collection_id = list.back().id;
        shell.with([&](VelmorApp& v) {
            auto collections = v.profile.collection_list();
            for (auto& c : collections)
                for (auto const& e : c.environments)
                    if (e.name == "local") c.active_environment_id = e.id;
            set_collections(v, {collections.begin(), collections.end()});
        });
    }

    // The whole collection in the runner: each request's name and rows, in
    // run order.
    std::vector<std::pair<std::string, Rows>> run() {
        shell.with([&](VelmorApp& v) {
            v.tabs.tabs.clear();
            v.tabs.active_id.reset();
            runner::open_runner_tab(v, collection_id, std::nullopt);
        });
        shell.with([](VelmorApp& v, platform::ui::Context<VelmorApp>& cx) { runner::run_collection(v, cx); });
        shell.ui.run_until_parked();
        std::vector<std::pair<std::string, Rows>> out;
        if (auto const* tab = runner::active_runner_tab(shell.get()); tab && tab->run)
            for (auto const& r : tab->run->results) {
                ids[r.request_name] = r.request_id;
                out.emplace_back(r.request_name, rows_of(r.outcome ? r.outcome->test_results : r.tests));
            }
        return out;
    }

    // The request opened from the sidebar into a tab and sent.
    Rows send(std::string const& name, bool streamed) {
        shell.with([&](VelmorApp& v) {
            open_tabs(v, 1);
            v.settings.stream_responses = streamed;
            app::library::load_request_into_active_tab(v, std::string_view(collection_id), ids[name]);
        });
        shell.with(
            [](VelmorApp& v, platform::ui::Context<VelmorApp>& cx) { v.send_active_request(cx, false); });
        auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (shell.get().active_tab_sending() && std::chrono::steady_clock::now() < deadline) {
            shell.ui.run_until_parked();
            shell.ui.advance_clock(app::send::kStreamTick);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        shell.ui.run_until_parked();
        auto const& response = shell.get().active_tab().response;
        if (!response) return {"no response"};
        return rows_of(response->test_results);
    }

    Shell shell;
    std::string collection_id;
    std::map<std::string, std::string> ids;
};

void expect_peer_rows(Imported& imported, std::vector<Expected> const& expected) {
    auto const run = imported.run();
    ASSERT_EQ(run.size(), expected.size());
    for (std::size_t i = 0; i < run.size(); ++i) {
        EXPECT_EQ(run[i].first, expected[i].request);
        EXPECT_EQ(run[i].second, expected[i].whole_run) << "runner: " << run[i].first;
    }
    for (auto const& e : expected) {
        if (e.whole_run.empty() && !e.alone) continue;
        auto const& alone = e.alone ? *e.alone : e.whole_run;
        EXPECT_EQ(imported.send(e.request, true), alone) << "sent streamed: " << e.request;
        EXPECT_EQ(imported.send(e.request, false), alone) << "sent whole: " << e.request;
    }
}

TEST(ScriptFormsImport, PostmanCollectionGivesNewmansRows) {
    EchoPeer peer;
    TempDir dir;
    auto const environment = dir.path() / "local.postman_environment.json";
    std::ofstream(environment, std::ios::binary) << postman_testing::environment(peer);
    Imported imported(
        {environment, fs::path(VELMOR_TEST_DATA) / "postman" / "script_forms.postman_collection.json"},
        ScriptSyntax::rhai);
    // What a folder's script made global lasts for the rest of the run; a
    // request sent alone runs without it.
    expect_peer_rows(
        imported,
        {{"global from the folder", {"ok true", "n 2"}},
         {"global in a later request",
          {"later true 2", "seen 1"},
          Rows{"tests script -> ReferenceError: utils is not defined"}},
         {"global seen again", {"seen 1"}, Rows{"tests script -> ReferenceError: seen is not defined"}},
         {"raw object body", {R"(sent {"a":1,"b":[1,"x"]})"}},
         {"console as a value", {R"(types ["object","function","function"])"}},
         {"own property", {"first", "own true false", "not reached", "in a callback"}},
         {"missing names",
          {"before", "member -> ReferenceError: jsonData is not defined",
           "call -> ReferenceError: notThere is not defined", "after"}}});
}

TEST(ScriptFormsImport, BrunoCollectionGivesTheCliRows) {
    EchoPeer peer;
    TempDir dir;
    fs::copy(fs::path(VELMOR_TEST_DATA) / "bruno" / "script_forms", dir.path(), fs::copy_options::recursive);
    write_files(dir.path(), {{"environments/local.bru", "vars {\n  host: " + peer.origin() + "\n}\n"}});
    Imported imported({dir.path()}, ScriptSyntax::rhai);
    std::string const pong = R"({"data":"pong","statusText":"OK","status":200})";
    // The CLI lists the post-response script's tests before the tests
    // script's, and a test that failed while its script ran before those
    // that passed.
    expect_peer_rows(
        imported,
        {{"ping", {}},
         {"run request", {"post " + pong, "pre " + pong, "tests " + pong}},
         {"own property", {"first", "own true false", "not reached", "in a callback"}},
         {"console value", {R"(types ["object","function","function"])"}},
         {"missing names",
          {"member -> 'jsonData' is not defined", "call -> 'notThere' is not defined", "before", "after"}}});
}

}  // namespace
}  // namespace app::runner::bruno_testing
