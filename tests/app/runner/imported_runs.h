// A collection imported through the Import command, as a user picks its
// files, then run two ways in the same profile: by the collection runner,
// and request by request from the window as the Send button sends it
// (streamed or whole). Both give "request: row" lines in run order.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/import/app_host.h"
#include "app/import/flow.h"
#include "app/library/app_state.h"
#include "app/library/library_actions.h"
#include "app/runner/run_state.h"
#include "app/runner/runner_ops.h"
#include "bruno_run_support.h"
#include "postman_run_support.h"
#include "window_send.h"

namespace app::runner::imported_runs {

using namespace app::shell::testing;
namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

inline std::string row_text(domain::response::TestResult const& t) {
    return t.passed ? t.name : t.name + " -> " + t.error.value_or("");
}

// A profile that imported the given files or folders in order (an
// environment document before its collection) and selected the
// environment named `environment` of the collection.
struct ImportedProfile {
    Shell shell;
    std::string collection_id;

    ImportedProfile(std::vector<fs::path> const& paths, std::string const& environment) {
        for (auto const& path : paths) postman_testing::import_through_flow(shell, path);
        auto const& list = shell.get().profile.collection_list();
        EXPECT_FALSE(list.empty()) << shell.get().status.text;
        if (list.empty()) return;
        collection_id = list.back().id;
        bruno_testing::select_collection_environment(shell, collection_id, environment);
    }

    domain::collection::RequestCollection const* collection() {
        for (auto const& c : shell.get().profile.collection_list())
            if (c.id == collection_id) return &c;
        return nullptr;
    }

    Lines runner_lines() {
        auto const results = postman_testing::run_whole_collection(shell, collection_id);
        if (results.empty()) return {"no run"};
        Lines out;
        for (auto const& r : results) {
            for (auto const& t : r.outcome ? r.outcome->test_results : r.tests)
                out.push_back(r.request_name + ": " + row_text(t));
            if (r.outcome && r.outcome->error) out.push_back(r.request_name + ": error " + *r.outcome->error);
        }
        return out;
    }

    // Each request of the collection in tree order, opened from the sidebar
    // into one tab and sent.
    Lines window_lines(bool streamed) {
        std::vector<std::pair<std::string, std::string>> requests;
        if (auto const* c = collection())
            for (auto const& item : c->items)
                for (auto const& r : item.iter_requests()) requests.emplace_back(r.id, r.name);
        shell.with([&](VelmorApp& v) {
            open_tabs(v, 1);
            v.settings.stream_responses = streamed;
        });
        Lines out;
        for (auto const& [id, name] : requests) {
            shell.with(
                [&](VelmorApp& v) { app::library::load_request_into_active_tab(v, collection_id, id); });
            send_testing::send_active_tab(shell);
            auto const& response = shell.get().active_tab().response;
            if (!response) {
                out.push_back(name + ": no response");
                continue;
            }
            for (auto const& t : response->test_results) out.push_back(name + ": " + row_text(t));
            if (response->error) out.push_back(name + ": error " + *response->error);
        }
        return out;
    }
};

}  // namespace app::runner::imported_runs
