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

#include <map>

#include "corpus_cases.h"
#include "postman_run_support.h"
#include "script_forms_rows.h"
#include "support/test_data.h"
#include "window_send.h"

namespace app::runner::bruno_testing {
namespace {

using domain::opencollection::ScriptSyntax;

Rows rows_of(std::vector<domain::response::TestResult> const& results) {
    Rows out;
    for (auto const& t : results) out.push_back(t.passed ? t.name : t.name + " -> " + t.error.value_or(""));
    return out;
}

using Expected = script_forms::PeerRows;

// The files picked one after another in the Import flow, into one shell.
class Imported {
public:
    Imported(std::vector<fs::path> const& paths, ScriptSyntax syntax) {
        shell.with([&](VelmorApp& v) { v.settings.script_syntax = syntax; });
        for (auto const& path : paths) postman_testing::import_through_flow(shell, path);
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
        std::vector<std::pair<std::string, Rows>> out;
        for (auto const& r : postman_testing::run_whole_collection(shell, collection_id)) {
            ids[r.request_name] = r.request_id;
            out.emplace_back(r.request_name, rows_of(r.outcome ? r.outcome->test_results : r.tests));
        }
        return out;
    }

    // The request opened from the sidebar into a tab and sent.
    Rows send(std::string const& name, bool streamed) {
        send_testing::send_from_tab(shell, collection_id, ids[name], streamed);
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

// The Postman collection of data/postman picked after an environment "local"
// that names the peer.
void expect_postman_rows(std::string const& file, std::vector<Expected> const& expected) {
    EchoPeer peer;
    TempDir dir;
    auto const environment = dir.path() / "local.postman_environment.json";
    std::ofstream(environment, std::ios::binary) << postman_testing::environment(peer);
    Imported imported({environment, fs::path(VELMOR_TEST_DATA) / "postman" / file}, ScriptSyntax::rhai);
    expect_peer_rows(imported, expected);
}

// The Bruno folder of data/bruno picked with an environment "local" that
// names the peer.
void expect_bruno_rows(std::string const& folder, std::vector<Expected> const& expected) {
    EchoPeer peer;
    TempDir dir;
    fs::copy(fs::path(VELMOR_TEST_DATA) / "bruno" / folder, dir.path(), fs::copy_options::recursive);
    write_files(dir.path(), {{"environments/local.bru", "vars {\n  host: " + peer.origin() + "\n}\n"}});
    Imported imported({dir.path()}, ScriptSyntax::rhai);
    expect_peer_rows(imported, expected);
}

TEST(ScriptFormsImport, PostmanCollectionGivesNewmansRows) {
    expect_postman_rows("script_forms.postman_collection.json", script_forms::newman_rows());
}

TEST(ScriptFormsImport, BrunoCollectionGivesTheCliRows) {
    std::string const pong = R"({"data":"pong","statusText":"OK","status":200})";
    // The CLI lists the post-response script's tests before the tests
    // script's, and a test that failed while its script ran before those
    // that passed.
    expect_bruno_rows(
        "script_forms",
        {{"ping", {}},
         {"run request", {"post " + pong, "pre " + pong, "tests " + pong}},
         {"own property", {"first", "own true false", "not reached", "in a callback"}},
         {"console value", {R"(types ["object","function","function"])"}},
         {"missing names",
          {"member -> 'jsonData' is not defined", "call -> 'notThere' is not defined", "before", "after"}}});
}

// Forms of public collections (corpus_cases.h): helpers a folder keeps in a
// global, properties a value lacks, pm.variables above the wider scopes for
// the rest of the run, and the script limits.
TEST(ScriptFormsImport, PublicCollectionFormsGiveNewmansRows) {
    using Rows = std::vector<std::string>;
    expect_postman_rows("corpus_forms.postman_collection.json",
                        {{"helpers in the folder", script_cases::kCorpusHelperRows},
                         {"helpers later",
                          {"later hi again 4", "later keys"},
                          Rows{"tests script -> ReferenceError: utils is not defined"}},
                         {"missing properties", script_cases::kCorpusMissingRows},
                         {"local first", {"first local"}},
                         // Sent after "local first", whose value the
                         // window keeps for the session as the runner
                         // keeps it for the run (newman run with this
                         // request alone: "second collection collection
                         // collection").
                         {"collection later", {"second local local collection"}},
                         {"scopes in one send", {"sent /echo?a=env&b=local"}},
                         {"limits", script_cases::kCorpusLimitRows}});
}

TEST(ScriptFormsImport, PublicCollectionFormsGiveTheCliRows) {
    expect_bruno_rows("corpus_forms", {{"missing properties", script_cases::kCorpusBrunoMissingRows},
                                       {"chai module", script_cases::kCorpusBrunoChaiRows},
                                       {"limits", script_cases::kCorpusBrunoLimitRows}});
}

}  // namespace
}  // namespace app::runner::bruno_testing
