// The history and favourite entries a save carries (`copy_entries_for_save`):
// each entry without its kept response. A large list is copied on a few
// worker threads while the caller waits: every save copies the whole list
// on the UI thread, and a history of ten thousand entries takes tens of
// milliseconds to copy on one thread.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "domain/collection/model.h"

namespace app::storage::coordinator {

// Lists shorter than this are copied on the calling thread.
inline constexpr std::size_t kParallelEntryCopyFrom = 2048;

// Each entry as it is but without `response`, in order.
std::vector<domain::collection::SavedRequest> copy_entries_for_save(
    std::span<domain::collection::SavedRequest const> entries);

// The same with the worker count given (1 copies on the calling thread).
std::vector<domain::collection::SavedRequest> copy_entries_for_save(
    std::span<domain::collection::SavedRequest const> entries, std::size_t workers);

}  // namespace app::storage::coordinator
