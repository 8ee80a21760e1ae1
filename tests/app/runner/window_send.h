// A request opened from the sidebar into the active tab and sent as the
// Send button sends it, streamed or whole, waited for until the send ends;
// the tab's response then holds what it gave.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <thread>

#include "../shell/shell_support.h"
#include "app/library/library_actions.h"
#include "app/send/send_flow.h"

namespace app::runner::send_testing {

// The active tab sent as the Send button sends it, waited for until the
// send ends.
inline void send_active_tab(app::shell::testing::Shell& shell) {
    shell.with([](VelmorApp& v, platform::ui::Context<VelmorApp>& cx) { v.send_active_request(cx, false); });
    // The scripts and the exchange run on threads of their own; a streamed
    // send looks at them every 40 ms.
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (shell.get().active_tab_sending() && std::chrono::steady_clock::now() < deadline) {
        shell.ui.run_until_parked();
        shell.ui.advance_clock(app::send::kStreamTick);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    shell.ui.run_until_parked();
}

inline void send_from_tab(app::shell::testing::Shell& shell, std::string_view collection_id,
                          std::string const& request_id, bool streamed) {
    shell.with([&](VelmorApp& v) {
        app::shell::testing::open_tabs(v, 1);
        v.settings.stream_responses = streamed;
        app::library::load_request_into_active_tab(v, collection_id, request_id);
    });
    send_active_tab(shell);
}

}  // namespace app::runner::send_testing
