// The params and headers tables (`render_kv_table`): one row per line, or
// the packed grid of the tables' layout with cells sliding to new places;
// the row frame and value cell other row kinds share; the request-variable,
// path-parameter and capture rows; the section header and the bulk editor.
#pragma once

#include <vector>

#include "ui/request_panels/kit.h"

namespace ui::request_panels {

using app::model::InputField;

// Long tables build only the rows in view of their panel, which scrolls
// with this handle.
pui::ScrollHandle kv_panel_scroll(ViewContext const& cx, bool is_params);
std::vector<pui::AnyElement> render_kv_table(std::vector<domain::request::KeyValue> const& rows,
                                             bool is_params, ViewContext const& cx);
pui::AnyElement render_kv_row(std::size_t i, domain::request::KeyValue const& row, bool is_params,
                              ViewContext const& cx);
pui::Div render_kv_row_frame(VelmorApp const& app, InputField a, std::string_view a_text, InputField b,
                             std::string_view b_text, chrome::Roles const& r);
pui::Div render_kv_value_cell(ViewContext const& cx, InputField field, std::string_view text,
                              std::string_view placeholder, bool masked = false, bool margin = true);
// The key pill of a row: sized to its text, in the accent colour.
pui::Div render_kv_key_pill(ViewContext const& cx, InputField field, std::string_view text, float radius);

pui::AnyElement render_request_var_row(std::size_t i, domain::request::EnvVar const& var,
                                       ViewContext const& cx);
pui::AnyElement render_path_param_row(std::size_t i, domain::request::KeyValue const& param,
                                      ViewContext const& cx);
pui::AnyElement render_capture_row(std::size_t i, domain::request::PostResponseVar const& capture,
                                   ViewContext const& cx);

// table 3: no bulk toggle.
pui::AnyElement render_kv_section_header(std::optional<std::string> caption, int table, bool on,
                                         ViewContext const& cx);
pui::AnyElement render_bulk_editor(ViewContext const& cx);

}  // namespace ui::request_panels
