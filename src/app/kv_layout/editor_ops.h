// The request editor's per-frame upkeep and its mode switch: the grid
// layout of the params and headers tables (`layout_kv_tables`), the texts
// rebuilt from the model while their fields are not edited
// (`refresh_bulk_edit_text`), the underline's retarget, the width probe's
// report and entering or leaving the bulk text mode (`toggle_bulk_edit`).
#pragma once

#include "app/velmor_app.h"

namespace app::kv_layout {

inline constexpr float kWidePanel = 720;

// Once per frame, before the editor is drawn.
void layout_kv_tables(VelmorApp& app, Instant now);
// Once per frame after `layout_kv_tables`: path params, the bulk text and
// the two numeric settings texts, each unless its field has the focus.
void refresh_bulk_edit_text(VelmorApp& app);
// The selected tab's underline toward its recorded bounds.
void retarget_tab_underline(VelmorApp& app, Instant now);
// Whether a grid cell or the tab bar's marks still move at `now`.
bool request_editor_animating(VelmorApp const& app, Instant now);
// What the width probe measured; whether it was stored (a redraw is due).
bool note_panel_width(VelmorApp& app, float width);
void toggle_bulk_edit(VelmorApp& app, model::BulkTarget table);
// "parameters", "headers" or "fields".
std::string_view bulk_table_name(model::BulkTarget table);
// The rows of the table in the active request.
std::vector<domain::request::KeyValue> const& bulk_rows(VelmorApp const& app, model::BulkTarget table);

// The tab bar's hover highlight: toward a tab with recorded bounds, or
// fading where it is when the pointer left the row.
void hover_request_tab(VelmorApp& app, std::size_t slot, Instant now);
void leave_request_tabs(VelmorApp& app, Instant now);

}  // namespace app::kv_layout
