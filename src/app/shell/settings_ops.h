// The settings window's pages and the preference toggles, as operations on
// the application.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/velmor_app.h"

namespace app::shell {

void toggle_settings(VelmorApp& app);
void close_settings_page(VelmorApp& app);
void settings_page_back(VelmorApp& app);
// The sync sub-page shown: the selected one, or 4 when the window is
// closed, no sync remote is known or the search hides the page.
std::uint8_t settings_page_shown(VelmorApp const& app);
// Whether the sync step belongs to the encryption sub-page shown.
bool settings_sync_step_active(VelmorApp const& app);
void select_import_source(VelmorApp& app, model::ImportSource source);
void toggle_stream_responses(VelmorApp& app);
void toggle_animations(VelmorApp& app);
void toggle_show_full_url_params(VelmorApp& app);
void toggle_compact_sidebar(VelmorApp& app);
void toggle_show_sidebar_age(VelmorApp& app);
void toggle_label_requests_by_endpoint(VelmorApp& app);
void toggle_kv_grid_layout(VelmorApp& app);
void toggle_always_show_full_kv(VelmorApp& app);
void toggle_show_kv_notes(VelmorApp& app);
void toggle_auto_date_parsing(VelmorApp& app);
void toggle_git_sync_on_close(VelmorApp& app);
void toggle_show_advanced_sync_panel(VelmorApp& app);
void toggle_autosave_requests(VelmorApp& app);
void toggle_telemetry_diagnostics(VelmorApp& app);
void toggle_git_sync_schedule(VelmorApp& app);
// After a git preference changed: the open diff follows, the status is
// read again, and the state is saved.
void apply_git_panel_prefs(VelmorApp& app);

}  // namespace app::shell
