/*
 * Sets a workspace's collections and folder renames aside when the window leaves it, and merges
 * the refused ones back on return. keep_left_workspace takes its key from the active workspace, so
 * it has to run before that changes. An entry ends when restore_left_workspace consumes it or
 * drop_written_workspaces finds its save finished without failure. Trees no longer needed go
 * through release.
 */
#include "app/library/refused_changes.h"

#include <algorithm>
#include <utility>

#include "app/library/app_state.h"
#include "app/storage/coordinator/jobs.h"
#include "app/storage/coordinator/save_notices.h"
#include "app/storage/tree_write/profile_tree.h"

namespace app::library {

namespace coordinator = storage::coordinator;

namespace {

// A large tree takes the UI thread a while to destroy: the storage writer
// lets go of it.
void release(VelmorApp& app, model::LeftWorkspace kept) {
    (void)app.env.storage().post(
        coordinator::RunJob{[tree = std::move(kept.collections)]() mutable { tree.reset(); }});
}

}  // namespace

std::string saved_workspace(VelmorApp const& app) {
    return storage::tree_write::saved_workspace_id(app.profile.workspaces, app.profile.active_workspace);
}

bool change_refused(VelmorApp const& app, std::string_view collection_id) {
    return coordinator::refused_collections(app.env.data_root, saved_workspace(app))
        .contains(std::string(collection_id));
}

void keep_left_workspace(VelmorApp& app) {
    model::LeftWorkspace kept{app.profile.collections, app.profile.folder_moves,
                              coordinator::last_posted_save(app.env.data_root)};
    auto& left = app.profile.left_workspaces;
    // Leaving the same workspace again replaces the older entry; the exchange hands the old tree
    // to release instead of destroying it here.
    if (auto it = left.find(saved_workspace(app)); it != left.end()) {
        release(app, std::exchange(it->second, std::move(kept)));
        return;
    }
    left.emplace(saved_workspace(app), std::move(kept));
}

void restore_left_workspace(VelmorApp& app, std::string const& workspace_id, model::CollectionList& loaded) {
    // Reads put off in the workspace left are its own.
    auto& linked = linked_state(app);
    // Cleared ahead of the early return, so this happens even when nothing was kept for the
    // workspace.
    linked.reads_put_off.clear();
    linked.reads_after_refusal.clear();
    auto& left = app.profile.left_workspaces;
    auto it = left.find(workspace_id);
    if (it == left.end()) return;
    auto kept = std::move(it->second);
    // The entry is used up here whether or not anything of it is merged below.
    left.erase(it);
    auto const& root = app.env.data_root;
    if (coordinator::workspace_save_failed(root, workspace_id) && kept.collections) {
        auto const refused = coordinator::refused_collections(root, workspace_id);
        // The renames are on disk once a save posted from now on is.
        auto const posted = coordinator::last_posted_save(root);
        for (auto const& c : *kept.collections) {
            // Collections that were not refused stay as loaded from disk.
            if (!refused.contains(c.id)) continue;
            // A match is overwritten in its place, which keeps the loaded order; one missing from
            // the loaded list goes to the end.
            auto at = std::ranges::find(loaded, c.id, &domain::collection::RequestCollection::id);
            if (at != loaded.end())
                *at = c;
            else
                loaded.push_back(c);
            // What another program changed there meanwhile is read once
            // the change is written.
            if (c.source_folder) linked.reads_put_off.insert(c.id);
            auto& moves = app.profile.folder_moves;
            for (auto move : kept.folder_moves) {
                if (move.collection_id != c.id) continue;
                // Removes an equal rename first, so it is listed once, with the new stamp.
                std::erase_if(moves, [&](storage::FolderMove const& m) {
                    return m.collection_id == move.collection_id && m.from == move.from && m.to == move.to;
                });
                move.posted_before = posted;
                moves.push_back(std::move(move));
            }
        }
    }
    release(app, std::move(kept));
}

void drop_written_workspaces(VelmorApp& app) {
    auto const& root = app.env.data_root;
    auto& left = app.profile.left_workspaces;
    auto const finished = coordinator::last_finished_save(root);
    for (auto it = left.begin(); it != left.end();) {
        // An entry left with save 7 stays while 6 is the last finished; at 7 it goes, unless the
        // workspace's save failed.
        if (finished < it->second.left_with || coordinator::workspace_save_failed(root, it->first)) {
            ++it;
            continue;
        }
        release(app, std::move(it->second));
        it = left.erase(it);
    }
}

}  // namespace app::library
