// The bar above the request panels (`render_request_tabs`): eight tabs with
// count badges over a gliding hover highlight and the selected underline,
// the selected panel's action (add button, bulk toggle, "Reset to
// defaults", "Clear all cookies") and the collection button with its menu.
#pragma once

#include <array>
#include <cstddef>

#include "ui/request_panels/kit.h"

namespace ui::request_panels {

inline constexpr std::array<char const*, 8> kTabLabels = {"Params", "Headers", "Auth",     "Body",
                                                          "Script", "Vars",    "Settings", "Cookies"};

// Whether the tab bar has room for the selected panel's add button (with
// the bulk-edit toggle) beside all eight tabs; the panel shows the button
// itself when not.
bool tab_bar_has_room_for_add(ViewContext const& cx);

// The badge count of each tab for the active request.
std::array<std::size_t, 8> request_tab_counts(VelmorApp const& app);
// Settings of the request that differ from a new request's.
std::size_t changed_settings_count(domain::request::RequestSettings const& s);
// "request-tab-<label lowered>"; "request-tab-body" for any other label.
std::string request_tab_id(std::string_view label);

pui::AnyElement render_request_tabs(ViewContext const& cx);
pui::AnyElement render_request_tab(std::string label, std::size_t count, std::size_t slot,
                                   std::size_t selected, ViewContext const& cx);
pui::AnyElement render_panel_action_button(std::string id, std::string label, ViewContext const& cx,
                                           Action action);
// table: 0 params, 1 headers, 2 form.
pui::AnyElement render_bulk_edit_toggle(int table, bool on, ViewContext const& cx);
pui::AnyElement render_kv_panel_actions(std::string group_id, std::string add_id, std::string label,
                                        Action action, int table, ViewContext const& cx);

}  // namespace ui::request_panels
