/*
 * Moves the user's settings between the profile snapshot, where a value may be absent, and the
 * settings document, which starts out filled with defaults. Loading lays the present snapshot
 * values over those defaults; saving copies the document back field by field, so a new setting has
 * to be named in both functions to make the round trip. The theme is the exception: it is loaded
 * but not copied back. The stored script memory limit is turned into bytes here too.
 */
#include "app/model/settings.h"

#include "domain/script/run_state.h"

// The persistence default and the fallback that script_memory_bytes uses for a zero limit have to
// be the same number; changing one constant alone stops the build.
static_assert(domain::persistence::kDefaultScriptMemoryLimitMb == domain::script::kDefaultScriptMemoryMb);

namespace app::model {

// Each test asks whether the snapshot holds a value, not what that value is: a stored false or 0
// still replaces its default.
Settings settings_from_snapshot(storage::ProfileSnapshot const& s) {
    auto out = Settings::defaults();
    if (s.theme) out.theme = *s.theme;
    if (s.animations) out.animations = *s.animations;
    if (s.stream_responses) out.stream_responses = *s.stream_responses;
    if (s.show_full_url_params) out.show_full_url_params = *s.show_full_url_params;
    if (s.compact_sidebar) out.compact_sidebar = *s.compact_sidebar;
    if (s.show_sidebar_age) out.show_sidebar_age = *s.show_sidebar_age;
    if (s.label_requests_by_endpoint) out.label_requests_by_endpoint = *s.label_requests_by_endpoint;
    if (s.kv_grid_layout) out.kv_grid_layout = *s.kv_grid_layout;
    if (s.always_show_full_kv) out.always_show_full_kv = *s.always_show_full_kv;
    if (s.show_kv_notes) out.show_kv_notes = *s.show_kv_notes;
    if (s.auto_date_parsing) out.auto_date_parsing = *s.auto_date_parsing;
    if (s.cookies_enabled) out.cookies_enabled = *s.cookies_enabled;
    if (s.script_syntax) out.script_syntax = *s.script_syntax;
    if (s.onboarding_done) out.onboarding_done = *s.onboarding_done;
    if (s.starter_collection_seeded) out.starter_collection_seeded = *s.starter_collection_seeded;
    if (s.git_sync_interval_minutes) out.git_sync_interval_minutes = *s.git_sync_interval_minutes;
    if (s.script_memory_limit_mb) out.script_memory_limit_mb = *s.script_memory_limit_mb;
    if (s.git_sync_on_close) out.git_sync_on_close = *s.git_sync_on_close;
    if (s.show_advanced_sync_panel) out.show_advanced_sync_panel = *s.show_advanced_sync_panel;
    if (s.autosave_requests) out.autosave_requests = *s.autosave_requests;
    if (s.telemetry_diagnostics) out.telemetry_diagnostics = *s.telemetry_diagnostics;
    if (s.git_group_by_status) out.git_group_by_status = *s.git_group_by_status;
    if (s.git_confirm_discard) out.git_confirm_discard = *s.git_confirm_discard;
    if (s.git_collapse_untracked) out.git_collapse_untracked = *s.git_collapse_untracked;
    if (s.git_panel) out.git_panel = *s.git_panel;
    if (s.keymap_preset) out.keymap_preset = *s.keymap_preset;
    return out;
}

// Leaves s.theme as the caller had it, because settings.theme is only the name read at load and
// may no longer be the theme in use. The other settings are assigned even when they equal their
// defaults, so the snapshot then holds explicit values and a later change of a default does not
// reach it.
void settings_into_snapshot(Settings const& settings, storage::ProfileSnapshot& s) {
    s.animations = settings.animations;
    s.stream_responses = settings.stream_responses;
    s.show_full_url_params = settings.show_full_url_params;
    s.compact_sidebar = settings.compact_sidebar;
    s.show_sidebar_age = settings.show_sidebar_age;
    s.label_requests_by_endpoint = settings.label_requests_by_endpoint;
    s.kv_grid_layout = settings.kv_grid_layout;
    s.always_show_full_kv = settings.always_show_full_kv;
    s.show_kv_notes = settings.show_kv_notes;
    s.auto_date_parsing = settings.auto_date_parsing;
    s.cookies_enabled = settings.cookies_enabled;
    s.script_syntax = settings.script_syntax;
    s.onboarding_done = settings.onboarding_done;
    s.starter_collection_seeded = settings.starter_collection_seeded;
    s.git_sync_interval_minutes = settings.git_sync_interval_minutes;
    s.script_memory_limit_mb = settings.script_memory_limit_mb;
    s.git_sync_on_close = settings.git_sync_on_close;
    s.show_advanced_sync_panel = settings.show_advanced_sync_panel;
    s.autosave_requests = settings.autosave_requests;
    s.telemetry_diagnostics = settings.telemetry_diagnostics;
    s.git_group_by_status = settings.git_group_by_status;
    s.git_confirm_discard = settings.git_confirm_discard;
    s.git_collapse_untracked = settings.git_collapse_untracked;
    s.git_panel = settings.git_panel;
    s.keymap_preset = settings.keymap_preset;
}

// A limit of zero selects the default size; it means neither no memory nor unlimited memory.
std::size_t script_memory_bytes(Settings const& settings) {
    std::uint32_t const mb = settings.script_memory_limit_mb ? settings.script_memory_limit_mb
                                                             : domain::script::kDefaultScriptMemoryMb;
    // Widened before the shift, since 4096 MB shifted in 32 bits would wrap to 0. A limit of 64
    // gives 67108864 bytes.
    return std::size_t{mb} << 20;
}

}  // namespace app::model
