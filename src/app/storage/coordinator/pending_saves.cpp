#include "app/storage/coordinator/pending_saves.h"

#include <map>
#include <mutex>

namespace app::storage::coordinator {

namespace {

struct PendingSaves {
    std::mutex pending_saves_mutex;  // guards counts
    std::map<std::filesystem::path, std::size_t> counts;
};

// Never destroyed: the writer thread may still finish a save while the
// process exits.
PendingSaves& pending_saves() {
    static auto* state = new PendingSaves();
    return *state;
}

}  // namespace

std::filesystem::path path_key(std::filesystem::path const& path) {
    auto key = path.lexically_normal();
    if (!key.has_filename() && key.has_relative_path()) key = key.parent_path();
    return key;
}

void begin_pending_save(std::filesystem::path const& root) {
    auto& state = pending_saves();
    std::lock_guard lock(state.pending_saves_mutex);
    ++state.counts[path_key(root)];
}

void finish_pending_save(std::filesystem::path const& root) {
    auto& state = pending_saves();
    std::lock_guard lock(state.pending_saves_mutex);
    auto it = state.counts.find(path_key(root));
    if (it == state.counts.end()) return;
    if (--it->second == 0) state.counts.erase(it);
}

bool save_pending(std::filesystem::path const& root) { return pending_save_count(root) > 0; }

std::size_t pending_save_count(std::filesystem::path const& root) {
    auto& state = pending_saves();
    std::lock_guard lock(state.pending_saves_mutex);
    auto it = state.counts.find(path_key(root));
    return it == state.counts.end() ? 0 : it->second;
}

}  // namespace app::storage::coordinator
