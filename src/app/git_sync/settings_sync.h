// The settings branch: its background pull (`run_settings_pull`), this
// machine's settings document as the branch carries it
// (`sync_settings_document`), the comparison over the settings that travel
// (`synced_settings_equal`), the merge of two documents and the copy of a
// pulled document's travelling settings (`take_synced_settings`).
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "app/git_sync/sync_job.h"
#include "domain/persistence/settings.h"
#include "platform/json/value.h"
#include "platform/result.h"

namespace app::git_sync {

inline constexpr std::string_view kCorruptSyncedSettings = "Corrupt synced settings: ";
inline constexpr std::string_view kDefaultThemeName = "One Dark";

// The thirteen settings a pull applies, then the keymap preset, which is
// compared but not applied.
inline constexpr std::array<std::string_view, 14> kComparedSettingKeys = {"theme",
                                                                          "animations",
                                                                          "stream_responses",
                                                                          "show_full_url_params",
                                                                          "compact_sidebar",
                                                                          "show_sidebar_age",
                                                                          "label_requests_by_endpoint",
                                                                          "kv_grid_layout",
                                                                          "always_show_full_kv",
                                                                          "show_kv_notes",
                                                                          "auto_date_parsing",
                                                                          "cookies_enabled",
                                                                          "script_syntax",
                                                                          "keymap_preset"};

struct NoSettings {};
using SettingsPullResult = std::variant<platform::json::Value, NoSettings, FailedText>;

// "settings.json" of the working copy.
SettingsPullResult read_synced_settings(std::filesystem::path const& work);

SettingsPullResult run_settings_pull(SyncJob const& job, JobPlace const& place, PromptBridge bridge);

// The defaults with this machine's travelling settings, keymap preset and
// theme name.
platform::json::Value sync_settings_document(domain::persistence::SettingsDocument const& settings,
                                             std::string_view theme_name);

// Equal over the compared keys; a key a document lacks counts as its
// default. Keys that stay on each machine never make two documents differ:
// the branch holds the pushing machine's own profile file, whose values for
// them are that machine's, so comparing them would report a difference on
// every pull once onboarding is done.
bool synced_settings_equal(platform::json::Value const& remote, platform::json::Value const& local);

// The local object with every remote member written over it in the remote's
// order; the remote document when either is not an object.
platform::json::Value merge_settings_documents(platform::json::Value const& local,
                                               platform::json::Value const& remote);

// The document's travelling settings copied into `into` (the theme is
// returned for the caller to pick); an error when it does not read.
platform::Result<std::string> take_synced_settings(domain::persistence::SettingsDocument& into,
                                                   platform::json::Value const& document);

}  // namespace app::git_sync
