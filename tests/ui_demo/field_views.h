// The field views of the demo (`--view fields-<state>`): template, secret
// and code fields and a form row, each in one state, over a `VelmorApp`
// with a small request and a few variables.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/window.h"

namespace demo {

// The application's icons, which the field views draw.
void add_app_icons(platform::ui::MemoryAssets& assets);
// The view's names, without the "fields-" prefix.
std::vector<std::string> field_view_names();
// None for an unknown name.
std::optional<platform::ui::RootView> field_view(std::string const& name, platform::ui::App& app);

}  // namespace demo
