// Workspaces: the switcher's rows and keys, creating, switching (the
// asynchronous switch that saves, drains the writer and reads the other
// workspace off the UI thread, and the synchronous one of deletion and
// sync), applying a loaded workspace, deleting, the delete confirmation, and
// which workspace the sync views work on.
#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "app/library/app_state.h"
#include "app/library/moved_items.h"
#include "app/library/refused_changes.h"
#include "app/linked_watcher/linked_collections.h"
#include "app/linked_watcher/tab_versions.h"
#include "app/runner/runner_ops.h"
#include "app/storage/coordinator/jobs.h"
#include "app/storage/coordinator/save_notices.h"
#include "app/storage/coordinator/saved_links.h"
#include "app/storage/coordinator/unwritten_changes.h"
#include "app/storage/root/segments.h"
#include "app/storage/tree_read/workspace_read_ahead.h"
#include "app/velmor_app.h"
#include "app/workspaces/workspace_ops.h"
#include "domain/collection/names.h"
#include "domain/collection/tree.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"
#include "platform/uuid/uuid.h"

namespace app {

namespace {

using Tag = model::InputFieldTag;
using Entry = model::WorkspacePickerEntry;
using platform::ui::Context;
using storage::tree_read::LoadedWorkspace;

constexpr std::string_view kWorkspaceLoading = "A workspace is still loading \u2014 try again in a moment";
constexpr std::string_view kCollectionsLoading = "Collections are still loading \u2014 try again in a moment";
constexpr std::string_view kOnlyWorkspace = "Can't delete the only workspace";
constexpr std::string_view kTypeAName = "Type a name for the new workspace";
// Stands among the expanded ids without being a collection or folder id, so apply_workspace_state
// has to let it through by name.
constexpr std::string_view kFavoritesMarker = "__favorites__";

// Names that differ in ASCII case alone count as the same, so "Work" and "WORK" collide, both when
// a name is made unique and when the picker decides on its create row.
bool same_name(std::string_view a, std::string_view b) { return platform::ascii::equals_ignoring_case(a, b); }

bool any_named(std::vector<storage::WorkspaceSummary> const& list, std::string_view name) {
    return std::any_of(list.begin(), list.end(), [&](auto const& w) { return same_name(w.name, name); });
}

// The result points into profile.workspaces and is void once an entry is added or removed; copy
// what is needed before changing the list. Null when no entry has the id.
storage::WorkspaceSummary const* find_workspace(VelmorApp const& app, std::string_view id) {
    for (auto const& w : app.profile.workspaces)
        if (w.id == id) return &w;
    return nullptr;
}

// Second half of switch_workspace_task. The load runs in the background while the app is held by a
// weak handle alone; the update then applies the result in one go. The active workspace id changes
// here and not at the start, so until the load is done the profile still names the workspace being
// left.
platform::ui::Task<void> switch_workspace_job(platform::ui::WeakEntity<VelmorApp> weak, platform::ui::App& ui,
                                              std::function<LoadedWorkspace()> job, std::string id,
                                              std::uint64_t generation) {
    LoadedWorkspace loaded = co_await ui.background(std::move(job));
    (void)weak.update(ui, [&](VelmorApp& app, Context<VelmorApp>& cx) {
        auto& sw = app.workspace_switch;
        // A result counts if it belongs to the newest switch and that switch is still marked as
        // loading; anything else is dropped without touching the state.
        if (sw.generation != generation || !sw.loading) return;
        sw.loading = false;
        sw.switching_name.reset();
        // Set before the state is applied and saved, so that the save below goes under the new
        // workspace's id.
        app.profile.active_workspace = id;
        // Copied out first, because loaded is moved away on the next line and the report needs the
        // errors afterwards.
        auto errors = loaded.load_errors;
        workspaces::apply_workspace_state(app, std::move(loaded));
        app.save();
        workspaces::report_workspace_switch(app, errors);
        cx.notify();
    });
}

// The saved view wins, except a project view for a workspace that has no project collection.
// Without a usable saved view the choice is project if there is one, then history for a workspace
// without collections, else collections.
domain::persistence::SidebarView sidebar_view_for(LoadedWorkspace const& loaded) {
    using View = domain::persistence::SidebarView;
    bool const has_project = loaded.project_collection_id.has_value();
    if (loaded.sidebar_view && !(*loaded.sidebar_view == View::project && !has_project))
        return *loaded.sidebar_view;
    if (has_project) return View::project;
    return loaded.collections.empty() ? View::history : View::collections;
}

}  // namespace

// Trims the text, takes "Workspace" for a blank one and adds the first free number from 2 up. With
// "Work" and "work 2" in the list, "Work" becomes "Work 3", since the comparison ignores case.
std::string unique_workspace_name(std::vector<storage::WorkspaceSummary> const& workspaces,
                                  std::string_view text) {
    std::string base(platform::text::trim(text));
    if (base.empty()) base = "Workspace";
    if (!any_named(workspaces, base)) return base;
    for (std::uint64_t n = 2;; ++n) {
        auto candidate = fmt::format("{} {}", base, n);
        if (!any_named(workspaces, candidate)) return candidate;
    }
}

// The rows the highlight counts through, rebuilt from the search text on each call. An existing
// row carries an index into profile.workspaces, not an id, so it holds just as long as that list
// is unchanged.
std::vector<model::WorkspacePickerEntry> workspaces::workspace_picker_entries(VelmorApp const& app) {
    // While a name is being typed there are no rows, which also makes move_workspace_selection do
    // nothing.
    if (app.workspace_switcher.naming) return {};
    std::vector<Entry> rows;
    for (auto i :
         domain::collection::filter_workspaces_by_name(app.profile.workspaces, app.boxes.workspace_search))
        rows.push_back(Entry::existing(i));
    auto const q = platform::text::trim(app.boxes.workspace_search);
    // The create row comes last and is left out when the text already names a workspace, so that
    // confirming does not make a numbered twin.
    if (q.empty() || !any_named(app.profile.workspaces, q)) rows.push_back(Entry::create());
    return rows;
}

// Wraps at both ends. The sum is signed, and n is added before the second remainder because C++
// keeps the sign of a negative one: with 3 rows, highlight 0 and offset -1, -1 % 3 is -1, plus 3
// is 2, the last row.
void workspaces::move_workspace_selection(VelmorApp& app, int offset) {
    auto const n = static_cast<long long>(workspace_picker_entries(app).size());
    if (n == 0) return;
    auto const h = static_cast<long long>(app.workspace_switcher.highlight);
    app.workspace_switcher.highlight = static_cast<std::size_t>(((h + offset) % n + n) % n);
    app.workspace_switcher.scroll.scroll_to_item(app.workspace_switcher.highlight);
}

void workspaces::open_workspace_switcher(VelmorApp& app) {
    // Comes before the switcher's own fields are set, so nothing it resets can undo the lines
    // below.
    app.reset_transient_ui();
    app.workspace_switcher.open = true;
    app.workspace_switcher.naming = false;
    app.boxes.workspace_search.clear();
    app.workspace_switcher.highlight = 0;
    // A fresh handle, so the list does not keep the scroll position of the last time it was open.
    app.workspace_switcher.scroll = platform::ui::UniformListScrollHandle();
    app.focus_field(Tag::WorkspaceSearch);
}

void workspaces::close_workspace_switcher(VelmorApp& app) {
    app.workspace_switcher.open = false;
    app.workspace_switcher.naming = false;
    app.boxes.workspace_search.clear();
    app.clear_focus_in({Tag::WorkspaceSearch});
}

// Has three outcomes: switch to the highlighted workspace, create one from the typed text, or, on
// the create row with no text, enter naming mode and wait for a second confirmation. In naming
// mode a blank name is ignored and the switcher stays open.
void workspaces::confirm_workspace_selection(VelmorApp& app, Context<VelmorApp>& cx) {
    // An own copy of the text, because close_workspace_switcher clears the search box before the
    // name is used.
    std::string const q(platform::text::trim(app.boxes.workspace_search));
    if (app.workspace_switcher.naming) {
        if (q.empty()) return;
        close_workspace_switcher(app);
        create_workspace(app, q, cx);
        return;
    }
    auto rows = workspace_picker_entries(app);
    // The list may have shrunk since the highlight was set, for instance after more search text; a
    // highlight past the end does nothing.
    if (app.workspace_switcher.highlight >= rows.size()) return;
    auto const row = rows[app.workspace_switcher.highlight];
    if (row.kind == Entry::Kind::Existing) {
        if (row.index >= app.profile.workspaces.size()) return;
        // The id is copied before closing, and the switch goes by id from here on rather than by
        // row.
        auto id = app.profile.workspaces[row.index].id;
        close_workspace_switcher(app);
        switch_workspace_task(app, id, cx);
        return;
    }
    if (!q.empty()) {
        close_workspace_switcher(app);
        create_workspace(app, q, cx);
        return;
    }
    app.workspace_switcher.naming = true;
    app.workspace_switcher.highlight = 0;
    app.focus_field(Tag::WorkspaceSearch);
    app.set_status(std::string(kTypeAName));
}

void workspaces::create_workspace(VelmorApp& app, std::string_view text, Context<VelmorApp>& cx) {
    // Checked before the entry is added. switch_workspace_task refuses under the same two
    // conditions, and a refusal after the push would leave a new workspace in the list that was
    // never switched to.
    if (app.saves.collections_loading || app.workspace_switch.loading) {
        app.set_status(std::string(kCollectionsLoading));
        return;
    }
    auto name = unique_workspace_name(app.profile.workspaces, text);
    auto uuid = platform::uuid::uuid_v7();
    // If no version 7 UUID could be made, the id comes from new_uuid_text instead.
    std::string id = uuid ? platform::uuid::to_string(*uuid) : new_uuid_text();
    // The entry must be in the list before the switch, which looks its target up by id and returns
    // silently when it finds none.
    app.profile.workspaces.push_back({id, std::move(name)});
    switch_workspace_task(app, id, cx);
}

// Saves the workspace being left, then starts the background load; switch_workspace_job does the
// rest. An unknown id or the workspace that is already active is ignored without a status, while a
// load in progress is reported.
void workspaces::switch_workspace_task(VelmorApp& app, std::string const& id, Context<VelmorApp>& cx) {
    auto const* target = find_workspace(app, id);
    if (!target || app.profile.active_workspace == id) return;
    if (app.saves.collections_loading || app.workspace_switch.loading) {
        app.set_status(std::string(kWorkspaceLoading));
        return;
    }
    if (app.git_host->sync_in_progress()) app.git_host->cancel_sync_operation(app);
    // The outgoing state is saved and kept while active_workspace still names it, and before the
    // load is queued.
    app.save();
    library::keep_left_workspace(app);
    // The target's links as this process knows them name the folders that
    // can be read while the writer is busy.
    auto expected = storage::coordinator::saved_links(app.env.data_root, id);
    // The number travels with the job, which compares it on return to tell whether a later switch
    // has replaced it.
    auto const generation = ++app.workspace_switch.generation;
    // Stays set until the job's update clears it; meanwhile creating, switching and deleting are
    // turned away.
    app.workspace_switch.loading = true;
    app.workspace_switch.switching_name = target->name;
    app.set_status(fmt::format("Switching to workspace \"{}\"\u2026", target->name));
    cx.notify();
    auto* writer = &app.env.storage();
    // The job owns copies of the root, the id and the expected links, since it runs after this
    // function has returned. The writer is captured as a bare pointer and must outlive the job.
    std::function<LoadedWorkspace()> job = [writer, root = app.env.data_root, id,
                                            expected = std::move(expected)] {
        return storage::tree_read::load_workspace_beside_saves(*writer, root, id, expected);
    };
    cx.app().spawn(switch_workspace_job(cx.weak_entity(), cx.app(), std::move(job), id, generation)).detach();
}

// The same steps as the asynchronous switch, but in one call: the caller waits for the flush and
// the read, and on return the new workspace is in place. No generation or loading mark is needed,
// as nothing can come in between. delete_workspace relies on this.
void workspaces::switch_workspace(VelmorApp& app, std::string const& id) {
    if (!find_workspace(app, id) || app.profile.active_workspace == id) return;
    if (app.workspace_switch.loading) {
        app.set_status(std::string(kWorkspaceLoading));
        return;
    }
    if (app.saves.collections_loading) {
        app.set_status(std::string(kCollectionsLoading));
        return;
    }
    if (app.git_host->sync_in_progress()) app.git_host->cancel_sync_operation(app);
    // Has to precede the change of active_workspace below, or the old workspace's state would be
    // saved under the new id.
    app.save();
    library::keep_left_workspace(app);
    auto loaded = storage::tree_read::load_workspace_after_flush(app.env.storage(), app.env.data_root, id);
    app.profile.active_workspace = id;
    auto errors = loaded.load_errors;
    apply_workspace_state(app, std::move(loaded));
    app.save();
    report_workspace_switch(app, errors);
}

// Load errors take the place of the name, so a switch that read part of the files still shows what
// failed. With no active entry in the list the name shown is "Default".
void workspaces::report_workspace_switch(VelmorApp& app, storage::tree_read::LoadErrors const& errors) {
    if (auto message = storage::tree_read::load_errors_message(errors)) {
        app.set_error_status(std::move(*message));
        return;
    }
    auto const* active =
        app.profile.active_workspace ? find_workspace(app, *app.profile.active_workspace) : nullptr;
    app.set_status("Workspace: " + (active ? active->name : std::string("Default")));
}

// Replaces everything that belongs to one workspace, for both kinds of switch. The caller must
// have set active_workspace to the new id already and saves afterwards. The argument is emptied
// piece by piece, so the order of the steps below matters.
void workspaces::apply_workspace_state(VelmorApp& app, LoadedWorkspace loaded) {
    // What the disk still refuses of the workspace is newer than its files.
    library::restore_left_workspace(app, library::saved_workspace(app), loaded.collections);
    library::drop_written_workspaces(app);
    app.profile.history = std::move(loaded.history);
    app.profile.favorites = std::move(loaded.favorites);
    // Looks at the loaded collections and the project id, so it has to run before either is moved
    // out of loaded.
    app.layout.sidebar_view = sidebar_view_for(loaded);
    // The outgoing tree is freed on the storage writer: tens of thousands
    // of requests take the UI thread a while to destroy.
    auto outgoing =
        std::exchange(app.profile.collections,
                      std::make_shared<model::CollectionList const>(std::move(loaded.collections)));
    (void)app.env.storage().post(
        storage::coordinator::RunJob{[tree = std::move(outgoing)]() mutable { tree.reset(); }});

    // Read after the exchange, so this is the new tree. Saved ids that match no collection or
    // folder in it are dropped, which keeps stale ids from being saved again.
    auto const& collections = app.profile.collection_list();
    app.layout.expanded_collections.clear();
    for (auto& id : loaded.expanded_collections) {
        bool const known =
            id == kFavoritesMarker || std::any_of(collections.begin(), collections.end(), [&](auto const& c) {
                return c.id == id || domain::collection::find_folder(c.items, id) != nullptr;
            });
        if (known) app.layout.expanded_collections.insert(std::move(id));
    }
    app.layout.project_collection_id = std::move(loaded.project_collection_id);
    app.git.selected_target_id = std::move(loaded.git_target_id);
    app.profile.environments = std::move(loaded.environments);

    // Panels with no saved choice go back to fixed defaults instead of keeping those of the
    // previous workspace.
    app.layout.request_panel = loaded.request_panel.value_or(domain::persistence::RequestPanel::params);
    app.layout.response_panel = loaded.response_panel.value_or(domain::persistence::ResponsePanel::body);
    app.layout.script_tab = loaded.script_tab.value_or(domain::persistence::ScriptTab{});
    app.layout.vars_tab = loaded.vars_tab.value_or(domain::persistence::VarsTab{});
    app.layout.env_panel_tab = loaded.env_panel_tab.value_or(domain::persistence::EnvPanelTab::collection);

    // The counter is raised but never lowered: at 5, with restored numbers 3 and 7, it ends at 8.
    app.tabs.tabs = std::move(loaded.tabs);
    // New tabs continue after every restored number, as at start-up, so
    // that no id is handed out twice.
    for (auto const& t : app.tabs.tabs)
        if (auto n = model::tab_number(t.id, model::kRequestTabPrefix))
            app.tabs.counter = std::max(app.tabs.counter, *n + 1);
    // The saved active id counts only if a restored tab has it; otherwise the first tab is taken,
    // and with no tabs at all a blank one is made. After this block there is at least one tab and
    // active_id names one of them.
    app.tabs.active_id.reset();
    if (loaded.active_request_tab_id)
        for (auto const& t : app.tabs.tabs)
            if (t.id == *loaded.active_request_tab_id) app.tabs.active_id = t.id;
    if (!app.tabs.active_id && !app.tabs.tabs.empty()) app.tabs.active_id = app.tabs.tabs.front().id;
    if (app.tabs.tabs.empty()) {
        model::RequestTab tab;
        tab.id = std::string(model::kRequestTabPrefix) + std::to_string(app.tabs.counter++);
        app.tabs.active_id = tab.id;
        app.tabs.tabs.push_back(std::move(tab));
    }

    // Runs once the new collections and environments are in place, so the saved scope is checked
    // against them. A scope that is gone gives way to the active environment.
    if (loaded.env_editing_id && app.scope_exists(*loaded.env_editing_id))
        app.layout.env_editing_id = std::move(loaded.env_editing_id);
    else
        app.layout.env_editing_id = app.active_environment_id();

    runner::install_runner_tabs(app, loaded.runner_tabs, loaded.active_runner_id);
    library::find_moved_requests(app);
    runner::prune_runner_selection(app);

    // Nothing that names an item of the previous workspace stays.
    app.sidebar_highlight.reset();
    app.transient.collection_menu.reset();
    app.transient.folder_menu.reset();
    app.transient.request_menu.reset();
    app.transient.sidebar_menu.reset();
    app.rename.collection_id.reset();
    app.rename.text.clear();
    app.boxes.folder_rename.clear();
    app.boxes.request_rename.clear();
    auto& sidebar = library::sidebar_state(app);
    sidebar.request_rename.reset();
    sidebar.folder_rename.reset();
    sidebar.folder_rename_is_new = false;
    // Pending work queued for the old workspace's collections is dropped, so it is not carried out
    // on the new one.
    app.root_host->pending_collection_delete.clear();
    app.root_host->pending_unlink.clear();
    auto& imports = library::library_state(app).imports;
    imports.import_report.reset();
    imports.import_report_open = false;
    app.layout.scripts_panel_open = false;
    app.transient.scripts_scope_picker = false;
    app.boxes.scripts_scope.reset();
    app.response_viewer.collapsed_blocks.clear();
    ++app.response_viewer.generation;

    // Depends on install_runner_tabs above having set the active runner. With a runner in front, a
    // focus left over from the old workspace is cleared rather than moved to a request page.
    if (!app.runners.active_id)
        app.focus_active_page();
    else if (app.focus.focused_field)
        app.clear_focus();
    linked_watcher::note_saved_bases(app);
    // The new workspace's folders are watched and given their baselines.
    linked_watcher::watch_loaded_collections(app);
    // Comes last, when the tabs, layout and runners it may look at all belong to the new
    // workspace.
    app.on_active_tab_shown();
}

// Refuses for the last workspace and during a load. Deleting the active one first switches to
// another, so the profile does not go on naming a workspace that has left the list.
void workspaces::delete_workspace(VelmorApp& app, std::string const& id) {
    if (app.profile.workspaces.size() <= 1) {
        app.set_error_status(std::string(kOnlyWorkspace));
        return;
    }
    if (app.workspace_switch.loading) {
        app.set_status(std::string(kWorkspaceLoading));
        return;
    }
    // Compares with active_workspace_id, the one the sync views work on, which can differ from the
    // workspace that is open.
    if (app.git_host->sync_in_progress() && app.active_workspace_id() == id)
        app.git_host->cancel_sync_operation(app);
    auto const* entry = find_workspace(app, id);
    if (!entry) return;
    if (app.saves.collections_loading) {
        app.set_status(std::string(kCollectionsLoading));
        return;
    }
    // Copied because entry points into the list, and the entry is erased before the status needs
    // its name.
    std::string const name = entry->name;
    if (app.profile.active_workspace == id) {
        for (auto const& w : app.profile.workspaces)
            if (w.id != id) {
                auto other = w.id;
                // Synchronous on purpose of order: the new workspace must be loaded before the old
                // entry is erased below. The first other workspace in the list is taken.
                switch_workspace(app, other);
                break;
            }
    }
    auto const& branches = app.git_host->sync_branches;
    // The branch list holds ids in their path segment form, so the id is converted the same way
    // before comparing. The result only affects the wording of the status; the branch is left
    // alone.
    bool const on_remote =
        std::find(branches.begin(), branches.end(), storage::root::safe_path_segment(id)) != branches.end();
    std::erase_if(app.profile.workspaces, [&](auto const& w) { return w.id == id; });
    // Nothing of it waits for the disk any longer.
    storage::coordinator::forget_workspace_saves(app.env.data_root, id);
    (void)app.env.storage().post(storage::coordinator::RunJob{
        [root = app.env.data_root, id] { storage::coordinator::forget_unwritten(root, id); }});
    // Done after the switch above, which calls keep_left_workspace for the workspace being deleted
    // if it was active.
    if (auto left = app.profile.left_workspaces.find(id); left != app.profile.left_workspaces.end())
        app.profile.left_workspaces.erase(left);
    // Saves the list without the entry, so this has to follow the erase.
    app.save();
    if (on_remote)
        app.set_status(
            fmt::format("Deleted workspace \"{}\" \u2014 its branch is still on the sync remote", name));
    else
        app.set_status(fmt::format("Deleted workspace \"{}\"", name));
}

void workspaces::cancel_pending_delete(VelmorApp& app) {
    app.pending_delete.pending = std::monostate{};
    app.pending_delete.armed_at.reset();
}

void workspaces::confirm_pending_delete(VelmorApp& app) {
    if (!app.pending_delete.present()) return;
    // The request is taken out before it is carried out, so the confirmation is already closed
    // while the deletion runs and a second confirmation finds nothing.
    auto pending = std::exchange(app.pending_delete.pending, std::monostate{});
    app.pending_delete.armed_at.reset();
    if (auto const* w = std::get_if<model::PendingWorkspaceDelete>(&pending))
        delete_workspace(app, w->id);
    else if (auto const* e = std::get_if<model::PendingEnvironmentDelete>(&pending))
        app.delete_environments_named(e->name);
}

// The sync panel's choice counts only while it is still in the list, so one left over from a
// deleted workspace falls through to the active workspace, then to the first entry. No value means
// there is neither an active id nor any workspace.
std::optional<std::string> VelmorApp::active_workspace_id() const {
    if (auto const& chosen = workspace_switch.sync_workspace; chosen && find_workspace(*this, *chosen))
        return chosen;
    if (profile.active_workspace) return profile.active_workspace;
    if (!profile.workspaces.empty()) return profile.workspaces.front().id;
    return std::nullopt;
}

std::string workspaces::active_workspace_name(VelmorApp const& app) {
    if (auto id = app.active_workspace_id())
        if (auto const* w = find_workspace(app, *id)) return w->name;
    if (app.profile.active_workspace)
        if (auto const* w = find_workspace(app, *app.profile.active_workspace)) return w->name;
    return "Default";
}

}  // namespace app
