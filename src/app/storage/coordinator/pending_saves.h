// The whole-profile saves queued per data root and not yet finished by the
// storage writer, each with the linked folders it writes. The linked-folder
// watcher asks `save_pending` to tell the application's own writes from
// outside edits; a workspace switch asks `save_may_write` which folders it
// can read while the saves run.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace app::storage::coordinator {

// Queues one save of the root. `linked_folders`: the folders outside the
// root it writes; none known means it may write anywhere.
void begin_pending_save(std::filesystem::path const& root,
                        std::optional<std::vector<std::filesystem::path>> linked_folders = std::nullopt);

// Ends the oldest queued save of the root (the writer finishes them in
// order) and forgets the root at 0; a root without an entry is left alone.
void finish_pending_save(std::filesystem::path const& root);

// Takes back the newest, which the writer refused.
void withdraw_pending_save(std::filesystem::path const& root);

// Whether a save of the root queued now may write at, above or below the
// folder.
bool save_may_write(std::filesystem::path const& root, std::filesystem::path const& folder);

// Whether saves of the root are queued.
bool save_pending(std::filesystem::path const& root);

// The current count of the root; 0 when it has no entry.
std::size_t pending_save_count(std::filesystem::path const& root);

// The form under which a path is compared: lexically normal, without a
// trailing separator, so "a/b" and "a/b/" are one root.
std::filesystem::path path_key(std::filesystem::path const& path);

// Whether the path lies below one of the folders, compared as text.
bool below_any_folder(std::string_view path, std::span<std::filesystem::path const> folders);

}  // namespace app::storage::coordinator
