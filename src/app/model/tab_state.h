// The open tabs of the main window: request tabs with the active one and the
// counter behind new "request-tab-<n>" ids (`RequestTabs`), and the runner
// tabs as the session stored them (`RunnerTabs`).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/model/request_tab.h"
#include "domain/persistence/session.h"

namespace app::model {

inline constexpr std::string_view kRequestTabPrefix = "request-tab-";

struct RequestTabs {
    std::vector<RequestTab> tabs;
    std::optional<std::string> active_id;
    // The number the next "request-tab-<n>" takes.
    std::uint64_t counter = 1;
};

struct RunnerTabs {
    std::vector<domain::persistence::SessionRunnerTab> tabs;
    std::optional<std::string> active_id;
};

}  // namespace app::model
