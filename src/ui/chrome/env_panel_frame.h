// The environment side panel's frame (`render_env_panel_frame`): the
// environment switcher button, the Folder / Collection / Global scope tabs
// with a dot where the scope holds something in effect, the variable editor
// slot and the resize strip.
#pragma once

#include "ui/chrome/view_context.h"

namespace ui::chrome {

// Whether the scope tab of `kind` shows its dot for the active request.
bool scope_tab_has_dot(app::VelmorApp const& app, app::ScopeKind kind);

// Picks the tab: its kind, a scope of that kind when the selected one is
// not, the focus off the environment fields then, and a save.
void select_scope_tab(app::VelmorApp& app, app::ScopeKind kind);

AnyElement render_env_panel_frame(ViewContext const& cx);

}  // namespace ui::chrome
