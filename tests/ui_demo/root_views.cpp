#include "root_views.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "app/library/app_state.h"
#include "app/library/projects.h"
#include "app/velmor_app.h"
#include "chrome_views.h"
#include "ui/root/frame_upkeep.h"
#include "ui/root_view.h"

namespace demo {

namespace pui = platform::ui;

namespace {

void set_up(app::VelmorApp& v, std::string_view name) {
    v.settings.animations = false;
    v.themes = app::theme::ThemeRegistry::load({});
    v.profile.workspaces = {{"ws-1", "Work"}, {"ws-2", "Personal"}};
    v.profile.active_workspace = "ws-1";
    domain::collection::RequestCollection c;
    c.id = "col-1";
    c.name = "Payments API";
    v.profile.collections_mut().push_back(c);
    v.layout.project_collection_id = "col-1";
    v.set_status("Ready");
    if (name == "root-plain") return;
    add_tab(v, "GET", "https://api.example.com/v1/users/42");
    add_tab(v, "POST", "https://api.example.com/v1/orders");
    auto& r = v.active_tab_mut().request;
    r.body = "{\n  \"item\": \"book\",\n  \"quantity\": 2,\n  \"token\": \"{{api_token}}\"\n}";
    v.layout.request_panel = domain::persistence::RequestPanel::body;
    if (name == "root-app-menu") v.transient.app_menu = true;
    if (name == "root-about") v.about_open = true;
    if (name.starts_with("root-feedback")) {
        v.open_feedback();
        v.boxes.feedback_title = "Send hangs on large uploads";
        v.feedback.screenshots = {"/home/ana/Pictures/upload-spinner.png", "/home/ana/Pictures/console.png"};
        if (name == "root-feedback-hints") {
            v.feedback.show_errors = true;
            v.boxes.feedback_email = "ana at example";
            v.feedback.error = "the feedback server answered 503";
        }
        if (name == "root-feedback-sent") v.feedback.reference = "https://feedback.velmor.dev/r/FB-1042";
    }
    if (name == "root-theme-selector") v.open_theme_selector(std::optional<std::vector<std::string>>{});
    if (name == "root-workspace-switcher") v.open_workspace_switcher();
    if (name == "root-settings") v.toggle_settings();
    if (name == "root-progress") {
        v.workspace_switch.loading = true;
        v.workspace_switch.switching_name = "Personal";
    }
    if (name == "root-env-switcher") {
        domain::variables::Environment staging;
        staging.id = "env-1";
        staging.name = "Staging";
        v.profile.environments.environments.push_back(staging);
        v.open_environment_switcher();
    }
    if (name == "root-confirm") {
        v.open_workspace_switcher();
        v.pending_delete.pending = app::model::PendingWorkspaceDelete{"ws-2", "Personal"};
    }
    if (name == "root-delete-collection") v.root_host->pending_collection_delete = {"col-1", std::nullopt};
    if (name == "root-unlink-collection") v.root_host->pending_unlink = {"col-1", std::nullopt};
    if (name == "root-response-menu") {
        auto& resp = v.active_tab_mut().response.emplace();
        resp.status = 200;
        resp.status_text = "OK";
        resp.ok = true;
        resp.headers = {{"Content-Type", "application/json"}};
        resp.body = R"({"id": 42, "name": "Ada", "roles": ["admin", "dev"]})";
        resp.size = resp.body.size();
        resp.time_ms = 38;
        v.on_active_tab_shown();
        v.transient.response_body_menu = pui::Point{520, 560};
    }
    if (name == "root-project-picker") {
        domain::collection::RequestCollection billing;
        billing.id = "col-2";
        billing.name = "Billing";
        billing.source_folder = "/home/ana/api/billing";
        v.profile.collections_mut().push_back(billing);
        app::library::open_as_project(v, "col-2");
        app::library::open_as_project(v, "col-1");
        app::library::open_project_picker(v);
    }
    if (name == "root-import-progress") {
        app::import::ImportFlow flow;
        flow.label = "petstore.postman_collection.json";
        flow.phase = app::import::ImportPhase::ReadingFile;
        app::library::library_state(v).imports.import_flow = flow;
    }
}

}  // namespace

bool is_root_view(std::string_view name) { return name.starts_with("root-"); }

std::optional<pui::RootView> root_view(std::string_view name, pui::App& ui) {
    static constexpr std::string_view kNames[] = {
        "root-plain",          "root-request",           "root-app-menu",           "root-about",
        "root-theme-selector", "root-confirm",           "root-workspace-switcher", "root-env-switcher",
        "root-settings",       "root-progress",          "root-feedback",           "root-feedback-hints",
        "root-feedback-sent",  "root-delete-collection", "root-unlink-collection",  "root-response-menu",
        "root-project-picker", "root-import-progress"};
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
