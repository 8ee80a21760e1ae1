// Postman collections run end to end: a collection document written as
// JSON text, imported as a user would import it (scripts kept in their own
// dialect), and run by the collection runner against the loopback echo
// peer of the Bruno runs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/import/app_host.h"
#include "app/import/flow.h"
#include "app/library/app_state.h"
#include "app/runner/runner_ops.h"
#include "bruno_run_support.h"
#include "domain/import/postman/collection.h"
#include "platform/json/parse.h"
#include "support/test_data.h"

namespace app::runner::postman_testing {

using bruno_testing::BruRun;
using bruno_testing::EchoPeer;
using bruno_testing::Rows;
using namespace app::shell::testing;

// A script function that names each value as a passing test:
// "label=<JSON of the value>".
constexpr char kShow[] =
    "function show(label, v) { pm.test(label + \"=\" + JSON.stringify(v), function () {}); }\n";

inline std::string with_show(std::string_view code) { return kShow + std::string(code); }

// A JSON string literal of the text.
inline std::string json_text(std::string_view text) {
    return platform::json::write_compact(platform::json::Value(std::string(text)));
}

// An "event" array with the given test and pre-request code (blank code
// is left out).
inline std::string events(std::string_view tests, std::string_view prerequest = "") {
    std::string out = "[";
    auto add = [&](std::string_view listen, std::string_view code) {
        if (code.empty()) return;
        if (out.size() > 1) out += ",";
        out += R"({"listen": ")" + std::string(listen) +
               R"(", "script": {"type": "text/javascript", "exec": )" + json_text(code) + "}}";
    };
    add("prerequest", prerequest);
    add("test", tests);
    return out + "]";
}

// One request item; `request` is the JSON of its "request" member.
inline std::string item_with(std::string_view name, std::string_view request, std::string_view tests,
                             std::string_view prerequest = "") {
    return R"({"name": )" + json_text(name) + R"(, "request": )" + std::string(request) + R"(, "event": )" +
           events(tests, prerequest) + "}";
}

// A GET item to the URL text as written.
inline std::string item(std::string_view name, std::string_view url, std::string_view tests,
                        std::string_view prerequest = "") {
    return item_with(name, R"({"method": "GET", "url": )" + json_text(url) + "}", tests, prerequest);
}

inline std::string folder_item(std::string_view name, std::vector<std::string> const& items,
                               std::string_view tests = "", std::string_view prerequest = "") {
    std::string list;
    for (auto const& i : items) list += (list.empty() ? "" : ",") + i;
    return R"({"name": )" + json_text(name) + R"(, "item": [)" + list + R"(], "event": )" +
           events(tests, prerequest) + "}";
}

// A v2.1 collection of the items, with its own events and variables JSON.
inline std::string collection(std::vector<std::string> const& items, std::string_view tests = "",
                              std::string_view prerequest = "", std::string_view variables = "[]") {
    std::string list;
    for (auto const& i : items) list += (list.empty() ? "" : ",") + i;
    return R"({"info": {"name": "pm", "schema": "https://schema.getpostman.com/json/collection/v2.1.0/collection.json"},)"
           R"( "item": [)" +
           list + R"(], "event": )" + events(tests, prerequest) + R"(, "variable": )" +
           std::string(variables) + "}";
}

// Imports the collection document and the environment document (none for
// ""), selects that environment, and runs the whole collection.
inline BruRun run_postman(std::string const& collection_json, std::string const& environment_json = "") {
    Shell shell;
    auto doc = platform::json::parse(collection_json);
    EXPECT_TRUE(doc) << (doc ? "" : doc.error().message);
    if (!doc) return {};
    auto imported = domain::import::postman::import_collection(*doc);
    EXPECT_TRUE(imported) << (imported ? "" : imported.error().message);
    if (!imported || imported->collections.empty()) return {};
    auto coll = imported->collections.front();
    if (!environment_json.empty()) {
        auto env_doc = platform::json::parse(environment_json);
        EXPECT_TRUE(env_doc);
        if (!env_doc) return {};
        auto env = domain::import::postman::import_environment(*env_doc);
        EXPECT_FALSE(env.environments.empty());
        if (env.environments.empty()) return {};
        auto e = env.environments.front();
        e.id = "pm-env";
        coll.environments.push_back(e);
        coll.active_environment_id = e.id;
    }
    std::string const id = coll.id;
    BruRun out;
    shell.with([&](VelmorApp& v) {
        set_collections(v, {coll});
        v.tabs.tabs.clear();
        v.tabs.active_id.reset();
        runner::open_runner_tab(v, id, std::nullopt);
    });
    shell.with([](VelmorApp& v, platform::ui::Context<VelmorApp>& cx) { runner::run_collection(v, cx); });
    shell.ui.run_until_parked();
    if (auto const* tab = runner::active_runner_tab(shell.get()); tab && tab->run)
        out.results = tab->run->results;
    return out;
}

// Picks the file in the Import flow, as a user does, and waits for the
// flow to end.
inline void import_through_flow(Shell& shell, fs::path const& path) {
    shell.with([&](VelmorApp& v, platform::ui::Context<VelmorApp>& cx) {
        import::AppImportHost host(v);
        import::begin_import(host, import::app_import_context(v, cx.app(), cx.weak_entity()), path);
    });
    // The flow reads in the background and applies after a short delay.
    for (int i = 0; i < 2000 && app::library::library_state(shell.get()).imports.import_flow; ++i) {
        shell.ui.run_until_parked();
        shell.ui.advance_clock(std::chrono::milliseconds(16));
    }
    EXPECT_FALSE(app::library::library_state(shell.get()).imports.import_flow) << path;
}

// A runner tab on the collection, with no request tab open, run to its end;
// its results.
inline std::vector<runner::RunResult> run_whole_collection(Shell& shell, std::string const& collection_id) {
    shell.with([&](VelmorApp& v) {
        v.tabs.tabs.clear();
        v.tabs.active_id.reset();
        runner::open_runner_tab(v, collection_id, std::nullopt);
    });
    shell.with([](VelmorApp& v, platform::ui::Context<VelmorApp>& cx) { runner::run_collection(v, cx); });
    shell.ui.run_until_parked();
    if (auto const* tab = runner::active_runner_tab(shell.get()); tab && tab->run) return tab->run->results;
    return {};
}

// Imports the environment document and then the collection file through
// the Import flow, as a user picks them, and runs the whole collection in
// the runner.
inline BruRun run_postman_import_file(fs::path const& collection_file, std::string const& environment_json) {
    Shell shell;
    auto const environment_file = shell.root.path() / "local.postman_environment.json";
    std::ofstream(environment_file, std::ios::binary) << environment_json;
    for (auto const& path : {environment_file, collection_file}) import_through_flow(shell, path);
    auto const& collections = *shell.get().profile.collections;
    EXPECT_EQ(collections.size(), 1u) << collection_file;
    if (collections.empty()) return {};
    return {run_whole_collection(shell, collections.front().id), std::nullopt};
}

// The same with a collection fixture, a file of this program's data folder.
inline BruRun run_postman_import(std::string const& fixture, std::string const& environment_json) {
    return run_postman_import_file(
        fs::path(VELMOR_TEST_DATA) / "postman" / (fixture + ".postman_collection.json"), environment_json);
}

// An environment document with a "host" value of the peer's origin and the
// given extra rows (JSON objects).
inline std::string environment(EchoPeer const& peer, std::vector<std::string> const& rows = {}) {
    std::string values = R"({"key": "host", "value": )" + json_text(peer.origin()) + R"(, "enabled": true})";
    for (auto const& r : rows) values += "," + r;
    return R"({"name": "local", "values": [)" + values + "]}";
}

}  // namespace app::runner::postman_testing
