// The request editor under the tab bar (`render_request_panels`): the one
// panel `request_panel` selects, for the active request: Params, Headers,
// Auth, Body, Script, Vars, Settings or Cookies.
#pragma once

#include "ui/request_panels/kit.h"

namespace ui::request_panels {

// `basis` is the height the split gives the panels.
pui::AnyElement render_request_panels(ViewContext const& cx, float basis);

pui::AnyElement render_params_panel(ViewContext const& cx);
pui::AnyElement render_headers_panel(ViewContext const& cx);
pui::AnyElement render_script_panel(ViewContext const& cx);
pui::AnyElement render_vars_panel(ViewContext const& cx);
pui::AnyElement render_settings_panel(ViewContext const& cx);
pui::AnyElement render_cookies_panel(ViewContext const& cx);

}  // namespace ui::request_panels
