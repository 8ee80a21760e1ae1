#include "sync_views.h"

#include <algorithm>
#include <memory>

#include "app/git_sync/ops/sync_ops.h"
#include "app/velmor_app.h"
#include "chrome_views.h"
#include "ui/root/frame_upkeep.h"
#include "ui/root_view.h"

namespace demo {

namespace pui = platform::ui;

namespace {

using Tag = app::model::SyncOp::Tag;
using domain::sync::PendingChange;
using domain::sync::PendingChangeKind;

PendingChange row(std::string_view category, PendingChangeKind kind, std::string label,
                  std::optional<std::string> id = std::nullopt) {
    PendingChange c;
    c.category = category;
    c.kind = kind;
    c.label = std::move(label);
    c.id = std::move(id);
    return c;
}

void set_up(app::VelmorApp& v, std::string_view name) {
    v.settings.animations = false;
    v.themes = app::theme::ThemeRegistry::load({});
    v.profile.workspaces = {{"ws-1", "Work"}, {"ws-2", "Personal"}};
    v.profile.active_workspace = "ws-1";
    domain::collection::RequestCollection c;
    c.id = "col-1";
    c.name = "Payments API";
    auto request = domain::collection::SavedRequest::make("r1", "List users", {}, 0);
    request.request.method = "GET";
    request.request.url = "https://api.example.com/v1/users";
    c.items.emplace_back(request);
    v.profile.collections_mut().push_back(c);
    v.layout.sync_panel_open = true;
    v.set_status("Ready");
    if (name == "sync-empty") return;
    if (name == "sync-create-mode") {
        v.sync.setup_create_tab = true;
        return;
    }
    v.sync.remote = domain::sync::SyncRemote{"https://me:hunter2@git.example.com/me/velmor-sync.git", {}};
    v.sync.branches = {"settings", "ws-1", "ws-9"};
    v.sync.branch_names = {{"ws-9", "Laptop"}};
    PendingChange settings = row("Settings", PendingChangeKind::modified, "settings.json");
    settings.settings = {{"compact_sidebar", "false", "true"}, {"theme", "One Dark", "One Light"}};
    v.sync.preview = std::vector<PendingChange>{
        row("Requests", PendingChangeKind::modified, "List users", "r1"),
        row("Requests", PendingChangeKind::added, "Create order"),
        row("History", PendingChangeKind::added, "Sent"),
        row("History", PendingChangeKind::deleted, "Old"),
        settings,
    };
    if (name == "sync-counting") v.sync.preview.reset();
    if (name == "sync-branches") {
        v.sync.panel_tab = app::model::SyncPanelTab::branches;
        v.sync.branch_pending_delete = "ws-9";
        v.git_host->sync_message =
            "Press again to delete ws-9 from the remote \u2014 other machines lose it too";
    }
    if (name == "sync-connecting")
        app::git_sync::ops::set_sync_op(v, app::model::SyncOp::of(Tag::Connecting));
    if (name == "sync-first-sync")
        app::git_sync::ops::set_sync_op(v, app::model::SyncOp::of(Tag::BranchHasData, "ws-1"));
    if (name == "sync-settings-differ")
        app::git_sync::ops::set_sync_op(v, app::model::SyncOp::of(Tag::SettingsDiffer));
    if (name == "sync-repo-missing") {
        app::git_sync::ops::set_sync_op(v, app::model::SyncOp::of(Tag::RepoMissing));
        v.git_host->sync_message =
            "fatal: repository 'https://git.example.com/me/velmor-sync.git/' not found";
    }
    if (name == "sync-connected") v.git_host->sync_message = "Pushed ws-1; settings is already up to date";
    if (name == "sync-push-menu") v.transient.sync_push_menu = true;
    if (name == "sync-options-menu") v.transient.sync_first_picker = true;
    if (name == "sync-workspace-menu") v.transient.sync_second_picker = true;
    if (name == "sync-pushing")
        app::git_sync::ops::set_sync_op(v, app::model::SyncOp::of(Tag::Running, "ws-1"));
}

}  // namespace

bool is_sync_view(std::string_view name) { return name.starts_with("sync-"); }

std::optional<pui::RootView> sync_view(std::string_view name, pui::App& ui) {
    static constexpr std::string_view kNames[] = {
        "sync-empty",      "sync-connected",    "sync-counting",        "sync-branches",
        "sync-connecting", "sync-first-sync",   "sync-settings-differ", "sync-repo-missing",
        "sync-push-menu",  "sync-options-menu", "sync-workspace-menu",  "sync-pushing",
        "sync-create-mode"};
    if (std::ranges::find(kNames, name) == std::end(kNames)) return std::nullopt;
    auto entity = std::make_shared<pui::Entity<app::VelmorApp>>();
    *entity = ui.create<app::VelmorApp>([&](pui::Context<app::VelmorApp>& cx) {
        app::VelmorApp v(demo_environment());
        v.ui_app = &ui;
        v.self = cx.weak_entity();
        ::ui::root::install_view_services(v);
        set_up(v, name);
        return v;
    });
    return [entity](pui::Window& w, pui::App& a) -> pui::AnyElement {
        entity->update(a, [&](app::VelmorApp& v, pui::Context<app::VelmorApp>& cx) {
            ::ui::root::run_frame_upkeep(v, w, cx);
        });
        return ::ui::render_root(a.read(*entity), w, a);
    };
}

}  // namespace demo
