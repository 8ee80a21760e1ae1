// The user's settings document (`SettingsDocument`, "settings.json") with
// its JSON field table and defaults, and its readers and writers over text
// and over a parsed JSON value; used by the profile loader and writer and by
// profile sync.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "domain/opencollection/runtime.h"
#include "domain/persistence/git_panel_prefs.h"
#include "keymap/preset.h"
#include "platform/json/value.h"
#include "platform/records/record.h"
#include "platform/result.h"

namespace domain::persistence {

inline constexpr std::string_view kSettingsKind = "velmor-settings";
inline constexpr std::uint32_t kSchemaVersion = 1;
inline constexpr std::uint32_t kDefaultScriptMemoryLimitMb = 512;

// A default-constructed value holds the defaults of every key but the two
// header keys, which a read always sets; `defaults()` sets those too.
struct SettingsDocument {
    std::string kind;
    std::uint32_t schema_version = 0;
    std::string theme = "One Dark";
    bool animations = true;
    bool stream_responses = true;
    bool show_full_url_params = true;
    bool compact_sidebar = false;
    bool show_sidebar_age = true;
    bool label_requests_by_endpoint = true;
    bool kv_grid_layout = true;
    bool always_show_full_kv = false;
    bool show_kv_notes = true;
    bool auto_date_parsing = true;
    bool cookies_enabled = true;
    opencollection::ScriptSyntax script_syntax = opencollection::ScriptSyntax::rhai;
    bool onboarding_done = false;
    bool starter_collection_seeded = false;
    std::uint32_t git_sync_interval_minutes = 0;
    bool git_sync_on_close = false;
    bool show_advanced_sync_panel = false;
    bool autosave_requests = true;
    bool telemetry_diagnostics = true;
    bool git_group_by_status = true;
    bool git_confirm_discard = true;
    bool git_collapse_untracked = false;
    GitPanelPrefs git_panel;
    keymap::KeymapPreset keymap_preset = keymap::KeymapPreset::Velmor;
    // What the values of one script engine may hold at once, in MB (2^20
    // bytes); 0 keeps the default. Stays on this machine.
    std::uint32_t script_memory_limit_mb = kDefaultScriptMemoryLimitMb;

    bool operator==(SettingsDocument const&) const = default;
    // The field a key names, or none for a key to skip.
    static std::optional<std::size_t> field_from_name(std::string_view key);

    static SettingsDocument defaults();
};

// Strict JSON bytes, as the profile loader passes the file's content.
platform::Result<SettingsDocument> read_settings(std::string_view bytes);
platform::Result<SettingsDocument> settings_from_value(platform::json::Value const& value);
// Every key, with the kind and version of `defaults()` whatever was read.
std::string settings_pretty_json(SettingsDocument const& settings);
platform::json::Value settings_to_value(SettingsDocument const& settings);

// The header keys are written as this version writes them.
struct WrittenKind {
    static void json_write(platform::records::Sink& s, std::string const&) { s.string(kSettingsKind); }
};
struct WrittenVersion {
    static void json_write(platform::records::Sink& s, std::uint32_t) { s.uint(kSchemaVersion); }
};

}  // namespace domain::persistence

template <>
struct platform::records::Record<domain::persistence::SettingsDocument> {
    using T = domain::persistence::SettingsDocument;
    using WrittenKind = domain::persistence::WrittenKind;
    using WrittenVersion = domain::persistence::WrittenVersion;
    static constexpr std::string_view name = "SettingsDocument";
    static constexpr FieldInfo fields[] = {
        field<&T::kind, WrittenKind>("kind").required(),
        field<&T::schema_version, WrittenVersion>("schema_version").required(),
        field<&T::theme>("theme"),
        field<&T::animations>("animations"),
        field<&T::stream_responses>("stream_responses"),
        field<&T::show_full_url_params>("show_full_url_params"),
        field<&T::compact_sidebar>("compact_sidebar"),
        field<&T::show_sidebar_age>("show_sidebar_age"),
        field<&T::label_requests_by_endpoint>("label_requests_by_endpoint"),
        field<&T::kv_grid_layout>("kv_grid_layout"),
        field<&T::always_show_full_kv>("always_show_full_kv"),
        field<&T::show_kv_notes>("show_kv_notes"),
        field<&T::auto_date_parsing>("auto_date_parsing"),
        field<&T::cookies_enabled>("cookies_enabled"),
        field<&T::script_syntax>("script_syntax"),
        field<&T::onboarding_done>("onboarding_done"),
        field<&T::starter_collection_seeded>("starter_collection_seeded"),
        field<&T::git_sync_interval_minutes>("git_sync_interval_minutes"),
        field<&T::git_sync_on_close>("git_sync_on_close"),
        field<&T::show_advanced_sync_panel>("show_advanced_sync_panel"),
        field<&T::autosave_requests>("autosave_requests"),
        field<&T::telemetry_diagnostics>("telemetry_diagnostics"),
        field<&T::git_group_by_status>("git_group_by_status"),
        field<&T::git_confirm_discard>("git_confirm_discard"),
        field<&T::git_collapse_untracked>("git_collapse_untracked"),
        field<&T::git_panel>("git_panel"),
        field<&T::keymap_preset>("keymap_preset"),
        field<&T::script_memory_limit_mb>("script_memory_limit_mb"),
    };
};

inline std::optional<std::size_t> domain::persistence::SettingsDocument::field_from_name(
    std::string_view key) {
    return platform::records::field_from_name<domain::persistence::SettingsDocument>(key);
}
