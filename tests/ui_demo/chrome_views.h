// The window chrome's demo views (`--view chrome-<state>`): the request
// editor with its slot boxes, every side panel open, the Extensions page,
// the empty canvas, a strip of all five tab kinds and a widget sheet, drawn
// from a `VelmorApp` set up for each state.
#pragma once

#include <optional>
#include <string_view>

#include "app/velmor_app.h"
#include "platform/ui/app.h"
#include "platform/ui/window.h"

namespace demo {

// A model that keeps its files in a scratch folder and watches none.
app::AppEnvironment demo_environment();
// A new active request tab.
void add_tab(app::VelmorApp& v, std::string method, std::string url);

bool is_chrome_view(std::string_view name);
// None for an unknown state.
std::optional<platform::ui::RootView> chrome_view(std::string_view name, platform::ui::App& app);

}  // namespace demo
