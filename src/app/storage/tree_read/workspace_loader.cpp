/*
 * Loads a workspace for a switch to it. Collections are read before the session, and both fill a
 * temporary `ProfileSnapshot` whose parts are then moved into a `LoadedWorkspace`. The entries
 * that take a writer flush it before the workspace's own files are read. To shorten the wait,
 * linked folders that no queued save may write can be read before that flush and handed in as
 * `read_ahead`. Half-done folder moves are settled before any linked folder is read.
 */
#include "app/storage/tree_read/workspace_loader.h"

#include <algorithm>

#include "app/storage/coordinator/pending_saves.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/tree_read/session.h"
#include "app/storage/tree_read/workspace_collections.h"
#include "app/storage/tree_read/workspace_read_ahead.h"

namespace app::storage::tree_read {

void settle_active_choices(ProfileSnapshot& s) {
    auto const& tabs = s.tabs;
    // An unset id and one that names no tab are treated alike: with tabs "a" and "b", an active
    // "x" becomes "a".
    if (!s.active_request_tab_id || std::none_of(tabs.begin(), tabs.end(), [&](auto const& t) {
            return t.id == *s.active_request_tab_id;
        }))
        s.active_request_tab_id = tabs.empty() ? std::nullopt : std::optional<std::string>(tabs.front().id);

    auto& active = s.globals.active_environment_id;
    auto const& envs = s.globals.environments;
    // The globals id is let through without a search of `envs`; otherwise choosing the globals
    // would be undone whenever no environment had that id.
    if (active && *active != kGlobalsEnvironmentId &&
        std::none_of(envs.begin(), envs.end(), [&](auto const& e) { return e.id == *active; }))
        active.reset();
}

LoadedWorkspace load_workspace(std::filesystem::path const& root, std::string_view workspace_id) {
    return load_workspace(root, workspace_id, nullptr);
}

LoadedWorkspace load_workspace(std::filesystem::path const& root, std::string_view workspace_id,
                               std::vector<ReadLinkedFolder>* read_ahead) {
    // A caller with `read_ahead` has to settle the moves before its own read, since a folder
    // renamed afterwards would no longer be where it was read. The pointer decides, so an empty
    // list skips this too.
    if (!read_ahead) settle_folder_moves_left(root);
    LoadErrors errors;
    ProfileSnapshot snapshot;
    // Read once for both steps below, so that collections and session are completed from the same
    // overlays.
    auto const overlays = read_overlay_files(root);
    load_workspace_collections(root, workspace_id, false, snapshot, errors, overlays, read_ahead);
    read_session(root, workspace_id, snapshot, errors, overlays);
    // Needs the environments from the collection load as well as the tabs and active ids from the
    // session, so it follows both.
    settle_active_choices(snapshot);

    // Moving the snapshot's handle in leaves no second one here, which lets the list be taken
    // without a copy.
    auto collections = take_shared_collections(std::move(snapshot.collections));
    apply_collection_environments(collections, snapshot.collection_environment_ids);

    LoadedWorkspace out;
    out.collections = std::move(collections);
    out.environments = std::move(snapshot.globals);
    out.history = std::move(snapshot.history);
    out.favorites = std::move(snapshot.favorites);
    out.tabs = std::move(snapshot.tabs);
    out.runner_tabs = std::move(snapshot.runner_tabs);
    out.expanded_collections = std::move(snapshot.expanded_collections);
    out.active_request_tab_id = std::move(snapshot.active_request_tab_id);
    out.project_collection_id = std::move(snapshot.project_collection_id);
    out.git_target_id = std::move(snapshot.git_target_id);
    out.active_runner_id = std::move(snapshot.active_runner_id);
    out.env_editing_id = std::move(snapshot.env_editing_id);
    out.sidebar_view = snapshot.sidebar_view;
    out.request_panel = snapshot.request_panel;
    out.response_panel = snapshot.response_panel;
    out.script_tab = snapshot.script_tab;
    out.vars_tab = snapshot.vars_tab;
    out.env_panel_tab = snapshot.env_panel_tab;
    out.load_errors = std::move(errors);
    return out;
}

LoadedWorkspace load_workspace_after_flush(coordinator::StorageWriter& writer,
                                           std::filesystem::path const& root, std::string_view workspace_id) {
    writer.flush();
    return load_workspace(root, workspace_id);
}

LoadedWorkspace load_workspace_beside_saves(coordinator::StorageWriter& writer,
                                            std::filesystem::path const& root, std::string_view workspace_id,
                                            std::span<documents::LinkedCollection const> expected_links) {
    settle_folder_moves_left(root);
    std::vector<documents::LinkedCollection> readable;
    // A folder that a queued save may still write could change during the read, so it is left for
    // the load after the flush.
    for (auto const& link : expected_links)
        if (!coordinator::save_may_write(root, std::filesystem::path(link.path))) readable.push_back(link);
    // Secrets and derived texts wait for the flush: the overlays are the
    // saves' to write.
    auto ahead = read_linked_folders(readable, nullptr, true);
    writer.flush();
    // The flush may have rewritten the workspace document, so the load goes by the links it names
    // now, not by `expected_links`.
    return load_workspace(root, workspace_id, &ahead);
}

LoadedWorkspace load_workspace_after_flush(std::filesystem::path const& root, std::string_view workspace_id) {
    return load_workspace_after_flush(coordinator::storage_jobs(), root, workspace_id);
}

}  // namespace app::storage::tree_read
