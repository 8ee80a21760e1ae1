// The settings comparison of the pending-changes preview: both
// "settings.json" documents flattened one level ("git_panel.show_stash"),
// compared key by key, each difference shown with both values unless the
// key names a secret or the value is long or not a plain value.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/sync/pending_change.h"
#include "platform/json/value.h"

namespace app::git_sync {

inline constexpr std::size_t kMaxSettingTextChars = 40;

using FlatSettings = std::vector<std::pair<std::string, platform::json::Value>>;

// Strict JSON; none when it does not parse.
std::optional<platform::json::Value> read_settings_document(std::string_view text);

// Members of the top-level object in order; a non-empty object member gives
// one item per inner member, keyed "<outer>.<inner>". Not an object: none.
FlatSettings flatten_settings(platform::json::Value const& document);

// The difference for `key`, or none when it is absent on both sides or
// equal; reads the first item of each list with that key.
std::optional<domain::sync::SettingChange> next_setting_change(std::string const& key,
                                                               FlatSettings const& remote,
                                                               FlatSettings const& local);

// Every difference in byte order of the keys.
std::vector<domain::sync::SettingChange> compare_settings(platform::json::Value const& remote,
                                                          platform::json::Value const& local);

// Booleans and numbers as JSON, strings as they are; none for null, arrays,
// objects, texts over 40 characters and keys that name a token, secret,
// password, key or auth value.
std::optional<std::string> setting_value_text(std::string_view key, platform::json::Value const& value);

}  // namespace app::git_sync
