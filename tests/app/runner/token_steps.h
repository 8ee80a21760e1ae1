// Steps of the OAuth 2.0 token tests over a started application: the
// provider's collection linked into a profile, its requests found and given a
// token, Send in the window and a run of the runner, each waited for to its
// end.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "../startup/restart_support.h"
#include "app/runner/run_state.h"
#include "app/runner/runner_ops.h"
#include "app/send/send_flow.h"
#include "oauth2_refresh_peer.h"

namespace app::runner::token_steps {

using namespace oauth2_refresh_peer;
using startup::testing::Start;

// The folder linked as the collection of a profile's one workspace.
inline void put_linked_secured(fs::path const& root, OneUseRefreshProvider const& provider, AuthLives lives,
                               std::string const& flow = "authorization_code") {
    auto const folder = put_secured(root, provider, lives, flow);
    startup::testing::put_profile(root, true, R"({"id": "secured", "path": ")" + folder.string() + R"("})");
}

inline domain::collection::RequestCollection const* secured(VelmorApp const& app,
                                                            std::string_view name = "Secured") {
    for (auto const& c : app.profile.collection_list())
        if (c.name == name) return &c;
    return nullptr;
}

inline std::vector<domain::collection::SavedRequest const*> secured_requests(
    VelmorApp const& app, std::string_view name = "Secured") {
    auto const* c = secured(app, name);
    return c ? domain::collection::collect_requests(c->items)
             : std::vector<domain::collection::SavedRequest const*>{};
}

template <class F>
void with_cx(Start& start, F&& f) {
    start.app.update(*start.ui.app, [&](VelmorApp& v, platform::ui::Context<VelmorApp>& cx) { f(v, cx); });
}

// Send in the active tab, waited for until it ends; its status.
inline std::optional<std::uint16_t> send_in_window(Start& start) {
    with_cx(start, [](VelmorApp& v, auto& cx) { v.send_active_request(cx, false); });
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // A send that refreshes first waits for the token before it is in flight.
    auto const busy = [&] {
        auto const& v = start.get();
        return v.active_tab_sending() || v.send_flow.waiting_for_token.contains(v.active_tab().id);
    };
    while (busy() && std::chrono::steady_clock::now() < deadline) {
        start.ui.run_until_parked();
        start.ui.advance_clock(send::kStreamTick);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    start.ui.run_until_parked();
    auto const& response = start.get().active_tab().response;
    return response ? response->status : std::nullopt;
}

// The active runner tab's run of its collection, to its end; its results.
inline std::vector<RunResult> run_to_end(Start& start) {
    with_cx(start, [](VelmorApp& v, auto& cx) { runner::run_collection(v, cx); });
    start.ui.run_until_parked();
    auto const* tab = runner::active_runner_tab(start.get());
    EXPECT_TRUE(tab && tab->run && !tab->run->in_progress());
    return tab && tab->run ? tab->run->results : std::vector<RunResult>{};
}

}  // namespace app::runner::token_steps
