// The temporary folders of profile sync: all of them live in one private
// per-user folder, "<system temporary folder>/velmor-sync-<uid>" (0700,
// owned by the user, checked before use), so no other user can plant a tree
// there or read an export. Each folder is created exclusively and removed
// when its step ends.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/result.h"

namespace app::git_sync {

inline constexpr std::string_view kSyncTempPrefix = "velmor-sync";
inline constexpr std::string_view kUnsafeTempDir =
    "The temporary folder for sync is not private to this user";

// The per-user folder, made when missing; an error when it is not private.
platform::Result<std::filesystem::path> sync_temp_root();

// "<sync_temp_root>/<name>", created exclusively (mode 0700); an existing
// entry of that name is an error.
platform::Result<std::filesystem::path> make_sync_temp_dir(std::string_view name);

// Removes the tree, never following links; failures are ignored.
void remove_quietly(std::filesystem::path const& path);

// Milliseconds since the Unix epoch, 0 before it.
std::uint64_t unix_millis_now();

}  // namespace app::git_sync
