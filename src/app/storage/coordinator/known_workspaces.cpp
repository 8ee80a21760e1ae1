/*
 * Keeps two process-wide tables under one mutex, keyed by the data root's `path_key`: workspace
 * ids, which only accumulate, and unreadable paths, which are replaced area by area. Readers get
 * copies, so they hold no lock while using them.
 */
#include "app/storage/coordinator/known_workspaces.h"

#include <map>
#include <mutex>

#include "app/storage/coordinator/pending_saves.h"

namespace app::storage::coordinator {

namespace {

struct KnownWorkspaces {
    std::mutex known_workspaces_mutex;  // guards by_root and unloaded_by_root
    std::map<std::filesystem::path, std::set<std::string>> by_root;
    std::map<std::filesystem::path, std::set<std::filesystem::path>> unloaded_by_root;
};

// Never deleted, so a thread still running at process exit can't meet a destroyed mutex or map.
KnownWorkspaces& known() {
    static auto* state = new KnownWorkspaces();
    return *state;
}

}  // namespace

void note_known_workspaces(std::filesystem::path const& root, std::span<std::string const> ids) {
    auto& state = known();
    std::lock_guard lock(state.known_workspaces_mutex);
    auto& set = state.by_root[path_key(root)];
    set.insert(ids.begin(), ids.end());
}

std::set<std::string> known_workspaces(std::filesystem::path const& root) {
    auto& state = known();
    std::lock_guard lock(state.known_workspaces_mutex);
    auto it = state.by_root.find(path_key(root));
    return it == state.by_root.end() ? std::set<std::string>{} : it->second;
}

void replace_unloaded_paths(std::filesystem::path const& root, std::span<std::filesystem::path const> areas,
                            std::span<std::filesystem::path const> paths) {
    auto& state = known();
    std::lock_guard lock(state.known_workspaces_mutex);
    auto& set = state.unloaded_by_root[path_key(root)];
    std::erase_if(set, [&](std::filesystem::path const& p) {
        for (auto const& area : areas) {
            // Compares text only, without touching the disk. For area /d/ws, /d/ws/a gives "a" and
            // /d/ws itself gives ".", so both go; /d/x gives "../x" and stays.
            auto rel = p.lexically_relative(area.lexically_normal());
            if (!rel.empty() && *rel.begin() != "..") return true;
        }
        return false;
    });
    // Inserted after the erase, or new paths inside the areas would be dropped at once.
    for (auto const& p : paths) set.insert(p.lexically_normal());
}

std::set<std::filesystem::path> unloaded_paths(std::filesystem::path const& root) {
    auto& state = known();
    std::lock_guard lock(state.known_workspaces_mutex);
    auto it = state.unloaded_by_root.find(path_key(root));
    return it == state.unloaded_by_root.end() ? std::set<std::filesystem::path>{} : it->second;
}

}  // namespace app::storage::coordinator
