// The environment keys this machine holds, kept across restarts in
// "local/sync-env-keys.json": one member per workspace with its recovery key
// (protected per user, never in the clear) and its key file. Start-up
// restores them (`restore_env_keys`); every change of the map saves the
// whole map through the storage writer (`save_env_keys`).
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include "domain/sync/env_key.h"
#include "platform/protect/user_data_protector.h"
#include "platform/result.h"

namespace app::git_sync {

inline constexpr std::string_view kEnvKeysFileName = "sync-env-keys.json";

// Workspace id to its key.
using EnvKeys = std::map<std::string, domain::sync::EnvKey>;

// "local/sync-env-keys.json" under the data root.
std::filesystem::path env_keys_path(std::filesystem::path const& data_root);

// The file's text: pretty JSON, each member's `recovery_key` protected and
// its `keyfile` as "encryption.json" writes it, one line break at the end;
// "{}" and a line break for no keys. Fails when a recovery key cannot be
// protected, so nothing is ever written in the clear.
platform::Result<std::string> env_keys_text(EnvKeys const& keys,
                                            platform::protect::UserDataProtector const& protector);

// Posts the write of the whole map (0600) to the storage writer; a failure
// to build the text prints "failed to serialize <path>: <error>" on
// standard error and posts nothing.
void save_env_keys(std::filesystem::path const& data_root, EnvKeys const& keys,
                   platform::protect::UserDataProtector const& protector);
void save_env_keys(std::filesystem::path const& data_root, EnvKeys const& keys);

// The keys of the file's text whose recovery key (unprotected, else taken as
// plain text) parses and opens its own key file's challenge; no key at all
// for a text that is not one JSON object of stored keys.
EnvKeys restore_env_keys(std::string_view text, platform::protect::UserDataProtector const& protector);

}  // namespace app::git_sync
