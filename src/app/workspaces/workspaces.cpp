// Workspaces: the switcher's rows and keys, creating, switching (the
// asynchronous switch that saves, drains the writer and reads the other
// workspace off the UI thread, and the synchronous one of deletion and
// sync), applying a loaded workspace, deleting, the delete confirmation, and
// which workspace the sync views work on.
#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "app/storage/coordinator/jobs.h"
#include "app/storage/root/segments.h"
#include "app/velmor_app.h"
#include "domain/collection/tree.h"
#include "platform/ascii.h"
#include "platform/rhai/std_string_text.h"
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
constexpr std::string_view kFavoritesMarker = "__favorites__";

bool same_name(std::string_view a, std::string_view b) { return platform::ascii::equals_ignoring_case(a, b); }

bool any_named(std::vector<storage::WorkspaceSummary> const& list, std::string_view name) {
    return std::any_of(list.begin(), list.end(), [&](auto const& w) { return same_name(w.name, name); });
}

storage::WorkspaceSummary const* find_workspace(VelmorApp const& app, std::string_view id) {
    for (auto const& w : app.profile.workspaces)
        if (w.id == id) return &w;
    return nullptr;
}

// The indices of the workspaces whose lower-cased name holds the trimmed,
// lower-cased query; every index for an empty one.
std::vector<std::size_t> filter_workspaces(std::vector<storage::WorkspaceSummary> const& list,
                                           std::string_view query) {
    using platform::rhai::string_text::to_lower;
    auto const q = to_lower(platform::text::trim(query));
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (q.empty() || to_lower(list[i].name).find(q) != std::string::npos) out.push_back(i);
    return out;
}

platform::ui::Task<void> switch_workspace_job(platform::ui::WeakEntity<VelmorApp> weak, platform::ui::App& ui,
                                              std::function<LoadedWorkspace()> job, std::string id,
                                              std::uint64_t generation) {
    LoadedWorkspace loaded = co_await ui.background(std::move(job));
    (void)weak.update(ui, [&](VelmorApp& app, Context<VelmorApp>& cx) {
        auto& sw = app.workspace_switch;
        if (sw.generation != generation || !sw.loading) return;
        sw.loading = false;
        sw.switching_name.reset();
        app.profile.active_workspace = id;
        auto errors = loaded.load_errors;
        app.apply_workspace_state(std::move(loaded));
        app.save();
        app.report_workspace_switch(errors);
        cx.notify();
    });
}

domain::persistence::SidebarView sidebar_view_for(LoadedWorkspace const& loaded) {
    using View = domain::persistence::SidebarView;
    bool const has_project = loaded.project_collection_id.has_value();
    if (loaded.sidebar_view && !(*loaded.sidebar_view == View::project && !has_project))
        return *loaded.sidebar_view;
    if (has_project) return View::project;
    return loaded.collections.empty() ? View::history : View::collections;
}

}  // namespace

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

std::vector<model::WorkspacePickerEntry> VelmorApp::workspace_picker_entries() const {
    if (workspace_switcher.naming) return {};
    std::vector<Entry> rows;
    for (auto i : filter_workspaces(profile.workspaces, boxes.workspace_search))
        rows.push_back(Entry::existing(i));
    auto const q = platform::text::trim(boxes.workspace_search);
    if (q.empty() || !any_named(profile.workspaces, q)) rows.push_back(Entry::create());
    return rows;
}

void VelmorApp::move_workspace_selection(int offset) {
    auto const n = static_cast<long long>(workspace_picker_entries().size());
    if (n == 0) return;
    auto const h = static_cast<long long>(workspace_switcher.highlight);
    workspace_switcher.highlight = static_cast<std::size_t>(((h + offset) % n + n) % n);
    workspace_switcher.scroll.scroll_to_item(workspace_switcher.highlight);
}

void VelmorApp::open_workspace_switcher() {
    reset_transient_ui();
    workspace_switcher.open = true;
    workspace_switcher.naming = false;
    boxes.workspace_search.clear();
    workspace_switcher.highlight = 0;
    workspace_switcher.scroll = platform::ui::UniformListScrollHandle();
    focus_field(Tag::WorkspaceSearch);
}

void VelmorApp::close_workspace_switcher() {
    workspace_switcher.open = false;
    workspace_switcher.naming = false;
    boxes.workspace_search.clear();
    clear_focus_in({Tag::WorkspaceSearch});
}

void VelmorApp::confirm_workspace_selection(Context<VelmorApp>& cx) {
    std::string const q(platform::text::trim(boxes.workspace_search));
    if (workspace_switcher.naming) {
        if (q.empty()) return;
        close_workspace_switcher();
        create_workspace(q, cx);
        return;
    }
    auto rows = workspace_picker_entries();
    if (workspace_switcher.highlight >= rows.size()) return;
    auto const row = rows[workspace_switcher.highlight];
    if (row.kind == Entry::Kind::Existing) {
        if (row.index >= profile.workspaces.size()) return;
        auto id = profile.workspaces[row.index].id;
        close_workspace_switcher();
        switch_workspace_task(id, cx);
        return;
    }
    if (!q.empty()) {
        close_workspace_switcher();
        create_workspace(q, cx);
        return;
    }
    workspace_switcher.naming = true;
    workspace_switcher.highlight = 0;
    focus_field(Tag::WorkspaceSearch);
    set_status(std::string(kTypeAName));
}

void VelmorApp::create_workspace(std::string_view text, Context<VelmorApp>& cx) {
    if (saves.collections_loading || workspace_switch.loading) {
        set_status(std::string(kCollectionsLoading));
        return;
    }
    auto name = unique_workspace_name(profile.workspaces, text);
    auto uuid = platform::uuid::uuid_v7();
    std::string id = uuid ? platform::uuid::to_string(*uuid) : new_uuid_text();
    profile.workspaces.push_back({id, std::move(name)});
    switch_workspace_task(id, cx);
}

void VelmorApp::switch_workspace_task(std::string const& id, Context<VelmorApp>& cx) {
    auto const* target = find_workspace(*this, id);
    if (!target || profile.active_workspace == id) return;
    if (saves.collections_loading || workspace_switch.loading) {
        set_status(std::string(kWorkspaceLoading));
        return;
    }
    if (git_host->sync_in_progress()) git_host->cancel_sync_operation(*this);
    save();
    auto const generation = ++workspace_switch.generation;
    workspace_switch.loading = true;
    workspace_switch.switching_name = target->name;
    set_status(fmt::format("Switching to workspace \"{}\"\u2026", target->name));
    cx.notify();
    auto* writer = &env.storage();
    std::function<LoadedWorkspace()> job = [writer, root = env.data_root, id] {
        return storage::tree_read::load_workspace_after_flush(*writer, root, id);
    };
    cx.app().spawn(switch_workspace_job(cx.weak_entity(), cx.app(), std::move(job), id, generation)).detach();
}

void VelmorApp::switch_workspace(std::string const& id) {
    if (!find_workspace(*this, id) || profile.active_workspace == id) return;
    if (workspace_switch.loading) {
        set_status(std::string(kWorkspaceLoading));
        return;
    }
    if (saves.collections_loading) {
        set_status(std::string(kCollectionsLoading));
        return;
    }
    if (git_host->sync_in_progress()) git_host->cancel_sync_operation(*this);
    save();
    auto loaded = storage::tree_read::load_workspace_after_flush(env.storage(), env.data_root, id);
    profile.active_workspace = id;
    auto errors = loaded.load_errors;
    apply_workspace_state(std::move(loaded));
    save();
    report_workspace_switch(errors);
}

void VelmorApp::report_workspace_switch(storage::tree_read::LoadErrors const& errors) {
    if (auto message = storage::tree_read::load_errors_message(errors)) {
        set_error_status(std::move(*message));
        return;
    }
    auto const* active =
        profile.active_workspace ? find_workspace(*this, *profile.active_workspace) : nullptr;
    set_status("Workspace: " + (active ? active->name : std::string("Default")));
}

void VelmorApp::apply_workspace_state(LoadedWorkspace loaded) {
    profile.history = std::move(loaded.history);
    profile.favorites = std::move(loaded.favorites);
    layout.sidebar_view = sidebar_view_for(loaded);
    // The outgoing tree is freed on the storage writer: tens of thousands
    // of requests take the UI thread a while to destroy.
    auto outgoing = std::exchange(
        profile.collections, std::make_shared<model::CollectionList const>(std::move(loaded.collections)));
    (void)env.storage().post(
        storage::coordinator::RunJob{[tree = std::move(outgoing)]() mutable { tree.reset(); }});

    auto const& collections = profile.collection_list();
    layout.expanded_collections.clear();
    for (auto& id : loaded.expanded_collections) {
        bool const known =
            id == kFavoritesMarker || std::any_of(collections.begin(), collections.end(), [&](auto const& c) {
                return c.id == id || domain::collection::find_folder(c.items, id) != nullptr;
            });
        if (known) layout.expanded_collections.insert(std::move(id));
    }
    layout.project_collection_id = std::move(loaded.project_collection_id);
    profile.environments = std::move(loaded.environments);

    layout.request_panel = loaded.request_panel.value_or(domain::persistence::RequestPanel::params);
    layout.response_panel = loaded.response_panel.value_or(domain::persistence::ResponsePanel::body);
    layout.script_tab = loaded.script_tab.value_or(domain::persistence::ScriptTab{});
    layout.vars_tab = loaded.vars_tab.value_or(domain::persistence::VarsTab{});
    layout.env_panel_tab = loaded.env_panel_tab.value_or(domain::persistence::EnvPanelTab::collection);

    tabs.tabs = std::move(loaded.tabs);
    // New tabs continue after every restored number, as at start-up, so
    // that no id is handed out twice.
    for (auto const& t : tabs.tabs)
        if (auto n = model::tab_number(t.id, model::kRequestTabPrefix))
            tabs.counter = std::max(tabs.counter, *n + 1);
    tabs.active_id.reset();
    if (loaded.active_request_tab_id)
        for (auto const& t : tabs.tabs)
            if (t.id == *loaded.active_request_tab_id) tabs.active_id = t.id;
    if (!tabs.active_id && !tabs.tabs.empty()) tabs.active_id = tabs.tabs.front().id;
    if (tabs.tabs.empty()) {
        model::RequestTab tab;
        tab.id = std::string(model::kRequestTabPrefix) + std::to_string(tabs.counter++);
        tabs.active_id = tab.id;
        tabs.tabs.push_back(std::move(tab));
    }

    if (loaded.env_editing_id && scope_exists(*loaded.env_editing_id))
        layout.env_editing_id = std::move(loaded.env_editing_id);
    else
        layout.env_editing_id = active_environment_id();

    install_runner_tabs(loaded.runner_tabs, loaded.active_runner_id);
    prune_runner_selection();

    // Nothing that names an item of the previous workspace stays.
    sidebar_highlight.reset();
    transient.collection_menu.reset();
    transient.folder_menu.reset();
    transient.request_menu.reset();
    transient.sidebar_menu.reset();
    rename.collection_id.reset();
    rename.text.clear();
    boxes.folder_rename.clear();
    boxes.request_rename.clear();
    layout.scripts_panel_open = false;
    transient.scripts_scope_picker = false;
    boxes.scripts_scope.reset();
    response_viewer.collapsed_blocks.clear();
    ++response_viewer.generation;

    if (!runners.active_id)
        focus_active_page();
    else if (focus.focused_field)
        clear_focus();
    on_active_tab_shown();
}

void VelmorApp::delete_workspace(std::string const& id) {
    if (profile.workspaces.size() <= 1) {
        set_error_status(std::string(kOnlyWorkspace));
        return;
    }
    if (workspace_switch.loading) {
        set_status(std::string(kWorkspaceLoading));
        return;
    }
    if (git_host->sync_in_progress() && active_workspace_id() == id) git_host->cancel_sync_operation(*this);
    auto const* entry = find_workspace(*this, id);
    if (!entry) return;
    if (saves.collections_loading) {
        set_status(std::string(kCollectionsLoading));
        return;
    }
    std::string const name = entry->name;
    if (profile.active_workspace == id) {
        for (auto const& w : profile.workspaces)
            if (w.id != id) {
                auto other = w.id;
                switch_workspace(other);
                break;
            }
    }
    auto const& branches = git_host->sync_branches;
    bool const on_remote =
        std::find(branches.begin(), branches.end(), storage::root::safe_path_segment(id)) != branches.end();
    std::erase_if(profile.workspaces, [&](auto const& w) { return w.id == id; });
    save();
    if (on_remote)
        set_status(
            fmt::format("Deleted workspace \"{}\" \u2014 its branch is still on the sync remote", name));
    else
        set_status(fmt::format("Deleted workspace \"{}\"", name));
}

void VelmorApp::cancel_pending_delete() {
    pending_delete.pending = std::monostate{};
    pending_delete.armed_at.reset();
}

void VelmorApp::confirm_pending_delete() {
    if (!pending_delete.present()) return;
    auto pending = std::exchange(pending_delete.pending, std::monostate{});
    pending_delete.armed_at.reset();
    if (auto const* w = std::get_if<model::PendingWorkspaceDelete>(&pending))
        delete_workspace(w->id);
    else if (auto const* e = std::get_if<model::PendingEnvironmentDelete>(&pending))
        delete_environments_named(e->name);
}

std::optional<std::string> VelmorApp::active_workspace_id() const {
    if (auto const& chosen = workspace_switch.sync_workspace; chosen && find_workspace(*this, *chosen))
        return chosen;
    if (profile.active_workspace) return profile.active_workspace;
    if (!profile.workspaces.empty()) return profile.workspaces.front().id;
    return std::nullopt;
}

std::string VelmorApp::active_workspace_name() const {
    if (auto id = active_workspace_id())
        if (auto const* w = find_workspace(*this, *id)) return w->name;
    if (profile.active_workspace)
        if (auto const* w = find_workspace(*this, *profile.active_workspace)) return w->name;
    return "Default";
}

}  // namespace app
