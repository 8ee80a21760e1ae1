// The response side's demo views (`--view response-<state>`): the panel
// before a send, a JSON body folded with a search match, a raw text body,
// the headers, tests and examples tabs, a failed send, an image, the status
// bar and the environment panel, drawn from a `VelmorApp` set up for each.
#pragma once

#include <optional>
#include <string_view>

#include "platform/ui/app.h"
#include "platform/ui/window.h"

namespace demo {

bool is_response_view(std::string_view name);
std::optional<platform::ui::RootView> response_view(std::string_view name, platform::ui::App& app);

}  // namespace demo
