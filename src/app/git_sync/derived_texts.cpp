/*
 * Refreshes the entries in chunks on worker threads, or in one loop on the calling thread when the
 * plan has no chunks. Chunks cover separate ranges, so no two workers refresh the same entry, and
 * a chunk left without a result is done on the calling thread before the function returns.
 */
#include "app/git_sync/derived_texts.h"

#include <algorithm>
#include <functional>
#include <thread>

#include "app/storage/tree_read/scan.h"
#include "platform/thread/scoped_workers.h"

namespace app::git_sync {

namespace {

constexpr char kDerivedThreadName[] = "velmor-derive";

}  // namespace

void refresh_derived_texts(std::span<domain::collection::SavedRequest> entries,
                           std::vector<bool> const& skip) {
    auto refresh = [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            if (skip.empty() || !skip[i]) entries[i].refresh_derived();
    };
    auto const plan = storage::tree_read::parse_chunks(entries.size(), std::thread::hardware_concurrency());
    if (plan.chunks == 0) return refresh(0, entries.size());
    std::function<bool(std::size_t)> task = [&](std::size_t c) {
        // min cuts the last chunk short: 10 entries in chunks of 4 give 0 to 4, 4 to 8 and 8 to
        // 10.
        refresh(c * plan.chunk_size, std::min(entries.size(), (c + 1) * plan.chunk_size));
        return true;
    };
    auto done = platform::thread::run_scoped_tasks<bool>(plan.chunks, plan.chunks, kDerivedThreadName,
                                                         platform::thread::start_worker_thread, task);
    // A chunk whose worker threw is done again here.
    for (std::size_t c = 0; c < done.size(); ++c)
        if (!done[c]) refresh(c * plan.chunk_size, std::min(entries.size(), (c + 1) * plan.chunk_size));
}

}  // namespace app::git_sync
