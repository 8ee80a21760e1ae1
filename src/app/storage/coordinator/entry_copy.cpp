/*
 * Copies saved entries field by field into a list sized beforehand, splitting a long one into
 * contiguous chunks for worker threads. Chunks don't overlap and the list never grows meanwhile,
 * so the workers need no lock.
 */
#include "app/storage/coordinator/entry_copy.h"

#include <algorithm>
#include <functional>
#include <thread>

#include "platform/thread/scoped_workers.h"

namespace app::storage::coordinator {

namespace {

using domain::collection::SavedRequest;

constexpr char kCopyThreadName[] = "velmor-savecopy";
// More threads than this cost more to start than they save.
constexpr std::size_t kMaxCopyWorkers = 8;

// `to` must be at least as long as `from`. Fields are assigned one by one so that `response` stays
// default-made; a field added to the entry is lost from saves unless it is listed here too.
void copy_range(std::span<SavedRequest const> from, std::span<SavedRequest> to) {
    for (std::size_t i = 0; i < from.size(); ++i) {
        auto const& e = from[i];
        auto& out = to[i];
        out.request = e.request;
        out.id = e.id;
        out.name = e.name;
        out.signature = e.signature;
        out.endpoint_label = e.endpoint_label;
        out.search_text = e.search_text;
        out.loose_signature = e.loose_signature;
        out.response_id = e.response_id;
        out.timestamp = e.timestamp;
        out.seq = e.seq;
        out.tags = e.tags;
    }
}

}  // namespace

std::vector<SavedRequest> copy_entries_for_save(std::span<SavedRequest const> entries, std::size_t workers) {
    std::vector<SavedRequest> out(entries.size());
    workers = std::clamp<std::size_t>(workers, 1, kMaxCopyWorkers);
    // Also catches the empty list, which would otherwise give a chunk of 0 and a division by it.
    if (workers == 1 || entries.size() < 2 * workers) {
        copy_range(entries, out);
        return out;
    }
    std::size_t const chunk = (entries.size() + workers - 1) / workers;
    // Counted again because rounding the chunk up can leave fewer chunks than workers: 16 entries
    // for 7 workers give chunks of 3, hence 6 of them, the last with 1 entry. A seventh would
    // begin at 18, past the end.
    std::size_t const chunks = (entries.size() + chunk - 1) / chunk;
    auto range = [&](std::size_t c) {
        std::size_t const begin = c * chunk;
        std::size_t const size = std::min(chunk, entries.size() - begin);
        return std::pair{entries.subspan(begin, size), std::span<SavedRequest>(out).subspan(begin, size)};
    };
    std::function<bool(std::size_t)> task = [&](std::size_t c) {
        auto [from, to] = range(c);
        copy_range(from, to);
        return true;
    };
    auto done = platform::thread::run_scoped_tasks<bool>(chunks, chunks, kCopyThreadName,
                                                         platform::thread::start_worker_thread, task);
    // A chunk whose worker threw is copied again here.
    for (std::size_t c = 0; c < done.size(); ++c)
        if (!done[c]) {
            auto [from, to] = range(c);
            copy_range(from, to);
        }
    return out;
}

std::vector<SavedRequest> copy_entries_for_save(std::span<SavedRequest const> entries) {
    if (entries.size() < kParallelEntryCopyFrom) return copy_entries_for_save(entries, 1);
    // hardware_concurrency may return 0 when the count is unknown.
    return copy_entries_for_save(entries, std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace app::storage::coordinator
