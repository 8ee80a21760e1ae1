// The count of whole-profile saves queued per data root and not yet finished
// by the storage writer. The linked-folder watcher asks `save_pending` to
// tell the application's own writes from outside edits.
#pragma once

#include <cstddef>
#include <filesystem>

namespace app::storage::coordinator {

// Raises the count of the root by one.
void begin_pending_save(std::filesystem::path const& root);

// Lowers the count by one and forgets the root at 0; a root without an
// entry is left alone.
void finish_pending_save(std::filesystem::path const& root);

// Whether saves of the root are queued.
bool save_pending(std::filesystem::path const& root);

// The current count of the root; 0 when it has no entry.
std::size_t pending_save_count(std::filesystem::path const& root);

// The form under which a path is compared: lexically normal, without a
// trailing separator, so "a/b" and "a/b/" are one root.
std::filesystem::path path_key(std::filesystem::path const& path);

}  // namespace app::storage::coordinator
