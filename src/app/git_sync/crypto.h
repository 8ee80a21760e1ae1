// Making and unlocking the key file of a workspace's sealed environments:
// `create_env_key` wraps a data key under a password with Argon2id and adds
// a fresh challenge; `unlock_env_key` takes a password or a recovery key
// back to the data key. Both derive a key from a password, which costs
// about 19 MiB and a noticeable time, so they run on background threads.
#pragma once

#include <cstdint>
#include <string_view>

#include "domain/sync/env_key.h"
#include "platform/result.h"

namespace app::git_sync {

// The cost every new key file carries.
inline constexpr std::uint32_t kArgonMemoryKiB = 19456;
inline constexpr std::uint32_t kArgonPasses = 2;
inline constexpr std::uint32_t kArgonLanes = 1;

// The most a key file may ask for before the unlock refuses it unread, so a
// hostile file cannot cost minutes or gigabytes.
inline constexpr std::uint32_t kMaxArgonMemoryKiB = 262144;
inline constexpr std::uint32_t kMaxArgonPasses = 8;
inline constexpr std::uint32_t kMaxArgonLanes = 16;

inline constexpr std::string_view kUnlockFailed =
    "That password or recovery key doesn't unlock these environments";
inline constexpr std::string_view kDeriveFailed = "Could not derive a key from the password: ";

// A key file for `key` under `password`, stamped `now_unix_seconds` (0 for a
// clock before 1970). Pass a fresh key for a new key file, the current one to
// change only the password.
platform::Result<domain::sync::KeyFile> create_env_key(domain::sync::DataKey const& key,
                                                       std::string_view password,
                                                       std::int64_t now_unix_seconds);
platform::Result<domain::sync::KeyFile> create_env_key(domain::sync::DataKey const& key,
                                                       std::string_view password);

// The data key the key file wraps, from its recovery key or its password;
// every failure is kUnlockFailed.
platform::Result<domain::sync::DataKey> unlock_env_key(domain::sync::KeyFile const& key_file,
                                                       std::string_view entered);

}  // namespace app::git_sync
