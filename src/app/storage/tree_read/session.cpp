/*
 * Fills the session members of a snapshot from one workspace's session document. Both public
 * overloads end in one internal function, which takes the secret and device path maps from the
 * overlays it is given or, without them, reads the two overlay files itself. Each tab's request is
 * merged with the entries stored under that tab's own key. The snapshot is written only after the
 * loop over the tabs, so the early return leaves it as it was.
 */
#include "app/storage/tree_read/session.h"

#include <algorithm>

#include "app/storage/root/paths.h"
#include "app/storage/tree_read/json_document.h"
#include "app/storage/tree_read/overlay_files.h"
#include "domain/persistence/session.h"
#include "domain/persistence/set_aside.h"

namespace app::storage::tree_read {

namespace persistence = domain::persistence;
namespace overlay_keys = domain::persistence::overlay_keys;

namespace {

void read_session(std::filesystem::path const& root, std::string_view workspace_id, ProfileSnapshot& snapshot,
                  LoadErrors& errors, OverlayFiles const* overlays) {
    auto const path = root::session_file_path(root, workspace_id);
    // The session holds the only copy of its tabs' drafts.
    auto doc =
        read_kept_json_document<persistence::SessionDocument>(root, path, persistence::kSessionKind, errors);
    if (!doc) return;

    // Shared ownership keeps the maps alive for the references taken below, whichever branch
    // filled them.
    std::shared_ptr<OverlayMap const> held_secrets, held_paths;
    if (overlays) {
        held_secrets = overlays->request_secrets.again(errors);
        held_paths = overlays->device_paths.again(errors);
    } else {
        // A read that gives no map falls back to an empty one, so the tabs still go on to the
        // merge.
        held_secrets = std::make_shared<OverlayMap const>(
            read_secret_overlay(root::request_secrets_file(root), errors).value_or(OverlayMap{}));
        held_paths = std::make_shared<OverlayMap const>(
            read_device_path_overlay(root::device_paths_file(root), errors).value_or(OverlayMap{}));
    }
    auto const& secrets = *held_secrets;
    auto const& device_paths = *held_paths;

    std::vector<model::RequestTab> tabs;
    for (auto& tab : doc->tabs) {
        auto const owner = overlay_keys::session_tab_owner(workspace_id, tab.id);
        auto merged = persistence::secret_overlay::merge_request(
            tab.request.request, overlay_keys::overlay_entries_under(secrets, owner),
            overlay_keys::overlay_entries_under(device_paths, owner));
        if (!merged) {
            // The tabs share one file, so the path alone would not tell which tab failed; the id
            // goes into the message. The other tabs are still restored.
            record_io_error(errors, path, "tab " + tab.id + ": " + merged.error().message);
            continue;
        }
        model::RequestTab restored;
        restored.id = tab.id;
        restored.request = std::move(*merged);
        restored.collection_id = tab.collection_id;
        restored.saved_request_id = tab.saved_request_id ? tab.saved_request_id : tab.project_request_id;
        if (tab.saved_base) {
            // The base has an owner key of its own, which keeps its values apart from those of the
            // edited request. When its merge fails the tab stays without a base, and the flag set
            // below marks that if the tab has a saved request id.
            auto const base_owner = overlay_keys::session_tab_base_owner(workspace_id, tab.id);
            if (auto base = persistence::secret_overlay::merge_request(
                    tab.saved_base->request, overlay_keys::overlay_entries_under(secrets, base_owner),
                    overlay_keys::overlay_entries_under(device_paths, base_owner)))
                restored.saved_base = std::move(*base);
        }
        // Without it the tab's differences could be its own edits or an
        // older copy: neither is written until the user chooses.
        restored.saved_base_unknown = !restored.saved_base && restored.saved_request_id;
        tabs.push_back(std::move(restored));
    }

    snapshot.tabs = std::move(tabs);
    snapshot.runner_tabs = std::move(doc->runner_tabs);
    snapshot.expanded_collections = std::move(doc->expanded_collections);
    snapshot.collection_environment_ids = std::move(doc->collection_environment_ids);
    snapshot.active_request_tab_id = std::move(doc->active_request_tab_id);
    snapshot.globals.active_environment_id = std::move(doc->active_environment_id);
    snapshot.project_collection_id = std::move(doc->project_collection_id);
    snapshot.env_editing_id = std::move(doc->env_editing_id);
    snapshot.git_target_id = std::move(doc->git_target_id);
    snapshot.sidebar_view = doc->sidebar_view;
    snapshot.request_panel = doc->request_panel;
    snapshot.response_panel = doc->response_panel;
    snapshot.script_tab = doc->script_tab;
    snapshot.vars_tab = doc->vars_tab;
    snapshot.env_panel_tab = doc->env_panel_tab;
    // Looked up in the snapshot's list, since the document's own was moved out above. With runner
    // tabs r1 and r3, an active id of r2 is dropped and no runner is active.
    bool const runner_known =
        doc->active_runner_id && std::any_of(snapshot.runner_tabs.begin(), snapshot.runner_tabs.end(),
                                             [&](auto const& r) { return r.id == *doc->active_runner_id; });
    snapshot.active_runner_id = runner_known ? std::move(doc->active_runner_id) : std::nullopt;
}

}  // namespace

void read_session(std::filesystem::path const& root, std::string_view workspace_id, ProfileSnapshot& snapshot,
                  LoadErrors& errors) {
    read_session(root, workspace_id, snapshot, errors, nullptr);
}

void read_session(std::filesystem::path const& root, std::string_view workspace_id, ProfileSnapshot& snapshot,
                  LoadErrors& errors, OverlayFiles const& overlays) {
    // The address selects the internal overload; passing the reference on would call this same
    // function again without end.
    read_session(root, workspace_id, snapshot, errors, &overlays);
}

}  // namespace app::storage::tree_read
