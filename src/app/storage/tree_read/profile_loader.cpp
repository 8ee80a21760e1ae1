/*
 * Fills one snapshot from the profile folder in a fixed order: manifest, settings, layout,
 * workspace list, active workspace, then that workspace's own data and session. Each step appends
 * its failures to one shared error list and the load goes on, so one bad document does not stop
 * the rest. The load ends early without a manifest file or without a workspace to open. Overlay
 * files are read once, after a workspace is chosen, and both later readers take that result.
 */
#include "app/storage/tree_read/profile_loader.h"

#include <algorithm>
#include <system_error>

#include "app/startup/trace.h"
#include "app/storage/coordinator/known_workspaces.h"
#include "app/storage/coordinator/saved_links.h"
#include "app/storage/documents/manifest_guard.h"
#include "app/storage/documents/profile_documents.h"
#include "app/storage/root/paths.h"
#include "app/storage/tree_read/json_document.h"
#include "app/storage/tree_read/linked_collections.h"
#include "app/storage/tree_read/listing.h"
#include "app/storage/tree_read/session.h"
#include "app/storage/tree_read/workspace_collections.h"
#include "app/storage/tree_read/workspace_loader.h"
#include "domain/persistence/session.h"
#include "domain/persistence/settings.h"

namespace app::storage::tree_read {

namespace {

namespace fs = std::filesystem;
namespace persistence = domain::persistence;

void apply_settings(persistence::SettingsDocument const& d, ProfileSnapshot& s) {
    s.theme = d.theme;
    s.animations = d.animations;
    s.stream_responses = d.stream_responses;
    s.show_full_url_params = d.show_full_url_params;
    s.compact_sidebar = d.compact_sidebar;
    s.show_sidebar_age = d.show_sidebar_age;
    s.label_requests_by_endpoint = d.label_requests_by_endpoint;
    s.kv_grid_layout = d.kv_grid_layout;
    s.always_show_full_kv = d.always_show_full_kv;
    s.show_kv_notes = d.show_kv_notes;
    s.auto_date_parsing = d.auto_date_parsing;
    s.cookies_enabled = d.cookies_enabled;
    s.script_syntax = d.script_syntax;
    s.onboarding_done = d.onboarding_done;
    s.starter_collection_seeded = d.starter_collection_seeded;
    s.git_sync_interval_minutes = d.git_sync_interval_minutes;
    s.script_memory_limit_mb = d.script_memory_limit_mb;
    s.git_sync_on_close = d.git_sync_on_close;
    s.show_advanced_sync_panel = d.show_advanced_sync_panel;
    s.autosave_requests = d.autosave_requests;
    s.telemetry_diagnostics = d.telemetry_diagnostics;
    s.git_group_by_status = d.git_group_by_status;
    s.git_confirm_discard = d.git_confirm_discard;
    s.git_collapse_untracked = d.git_collapse_untracked;
    s.git_panel = d.git_panel;
    s.keymap_preset = d.keymap_preset;
}

// The order is needed only for sorting, so it is kept beside the summary and dropped when the list
// is returned.
struct ListedWorkspace {
    WorkspaceSummary summary;
    std::int64_t order = 0;
};

std::vector<WorkspaceSummary> list_workspaces(fs::path const& root, LoadErrors& errors) {
    std::vector<ListedWorkspace> listed;
    for (auto const& folder : list_subfolders(root::workspaces_dir(root), errors)) {
        auto doc = read_accepted_workspace_document(folder / kWorkspaceDocumentName, errors);
        // A folder without an accepted document does not become a workspace, and its id is not
        // among those noted as known.
        if (!doc) continue;
        // This must come before the next line, which moves the id out of the document.
        coordinator::note_saved_links(root, doc->id, doc->linked_collections);
        listed.push_back({{std::move(doc->id), std::move(doc->name)}, doc->order});
    }
    // Lower order comes first and the id settles ties: (2, a), (1, c), (1, b) become b, c, a.
    // Entries alike in both keep the path order of the folder listing.
    std::stable_sort(listed.begin(), listed.end(), [](auto const& a, auto const& b) {
        if (a.order != b.order) return a.order < b.order;
        return a.summary.id < b.summary.id;
    });
    std::vector<WorkspaceSummary> out;
    out.reserve(listed.size());
    for (auto& w : listed) out.push_back(std::move(w.summary));
    return out;
}

}  // namespace

void apply_layout(persistence::UiDocument const& d, ProfileSnapshot& s) {
    s.sidebar_width = d.sidebar_width;
    s.sidebar_collapsed = d.sidebar_collapsed;
    s.code_panel_width = d.code_panel_width;
    s.code_panel_open = d.code_panel_open;
    s.env_panel_width = d.env_panel_width;
    s.sync_panel_width = d.sync_panel_width;
    s.response_split_fraction = d.response_split_fraction;
    s.env_panel_open = d.env_panel_open;
    s.response_hidden = d.response_hidden;
    s.window_width = d.window_width;
    s.window_height = d.window_height;
    s.window_x = d.window_x;
    s.window_y = d.window_y;
    s.window_maximized = d.window_maximized;
}

LoadedProfile load_profile(fs::path const& root) {
    LoadedProfile loaded;
    auto& snapshot = loaded.snapshot;
    auto& errors = loaded.errors;

    auto const manifest = root::manifest_file(root);
    std::error_code ec;
    // The non-throwing form also answers false when the path cannot be examined, so that case
    // returns the empty profile too, with no error recorded.
    if (!fs::is_regular_file(manifest, ec)) return loaded;
    auto const check = documents::check_manifest(root);
    if (check.verdict == documents::ManifestVerdict::sound)
        startup::startup_trace("profile manifest read");
    else if (check.verdict != documents::ManifestVerdict::absent)
        record_io_error(errors, manifest, documents::manifest_problem_text(check));

    // When no document comes back, the snapshot keeps the values it was built with; the same holds
    // for the layout below.
    if (auto settings = read_kept_json_document<persistence::SettingsDocument>(
            root, root::settings_file(root), persistence::kSettingsKind, errors))
        apply_settings(*settings, snapshot);
    if (auto ui = read_kept_json_document<persistence::UiDocument>(root, root::ui_file(root),
                                                                   persistence::kUiKind, errors))
        apply_layout(*ui, snapshot);

    snapshot.workspaces = list_workspaces(root, errors);
    // Pruning after a save may remove the folder of a workspace only once
    // this process has seen it listed.
    std::vector<std::string> ids;
    for (auto const& w : snapshot.workspaces) ids.push_back(w.id);
    // This uses the full list, before any choice of workspace, so that ids are noted even when
    // another workspace is opened.
    coordinator::note_known_workspaces(root, ids);

    std::optional<std::string> chosen;
    if (auto local = read_kept_json_document<persistence::LocalSessionDocument>(
            root, root::local_session_file(root), persistence::kLocalSessionKind, errors)) {
        // Stored before the check against the list, so the caller sees the written name even when
        // it is not the one opened.
        loaded.local_active_workspace = local->active_workspace;
        if (local->active_workspace &&
            std::any_of(snapshot.workspaces.begin(), snapshot.workspaces.end(),
                        [&](auto const& w) { return w.id == *local->active_workspace; }))
            chosen = local->active_workspace;
    }
    // A missing, empty or outdated choice falls back to the first workspace in sorted order.
    if (!chosen && !snapshot.workspaces.empty()) chosen = snapshot.workspaces.front().id;
    // With no workspace the overlays pointer stays null, so callers must test it before use.
    if (!chosen) return loaded;

    snapshot.active_workspace = chosen;
    // Held through a shared pointer to const, so the collection loads that follow can keep the
    // same overlays after this function returns.
    loaded.overlays = std::make_shared<OverlayFiles const>(read_overlay_files(root));
    load_workspace_collections(root, *chosen, true, snapshot, errors, *loaded.overlays);
    startup::startup_trace("workspace loaded");
    read_session(root, *chosen, snapshot, errors, *loaded.overlays);
    startup::startup_trace("session loaded");
    // Runs last because it works on the snapshot that the workspace and session readers have both
    // filled.
    settle_active_choices(snapshot);
    return loaded;
}

}  // namespace app::storage::tree_read
