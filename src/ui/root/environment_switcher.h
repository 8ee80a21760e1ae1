// The environment switcher (`render_environment_switcher`): "No
// Environment", the environments of the collection and Global tiers by
// name with the tiers that hold each, a create entry and a create mode; a
// delete button per name that asks for confirmation.
#pragma once

#include "ui/chrome/view_context.h"

namespace ui::root {

// "Collection · Global", "Collection" or "Global" for the tiers holding the
// name (ASCII case ignored); empty when neither does.
std::string environment_tiers(app::VelmorApp const& app, std::string_view name);

chrome::AnyElement render_environment_switcher(chrome::ViewContext const& cx);

}  // namespace ui::root
