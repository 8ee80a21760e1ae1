#include "sidebar_views.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "app/library/app_state.h"
#include "app/library/library_actions.h"
#include "app/velmor_app.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/view_context.h"
#include "ui/sidebar/sidebar.h"

namespace demo {

namespace pui = platform::ui;
using domain::collection::CollectionFolder;
using domain::collection::CollectionItem;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;
using domain::persistence::SidebarView;

namespace {

constexpr std::string_view kNames[] = {"sidebar-collections", "sidebar-history", "sidebar-project",
                                       "sidebar-rename",      "sidebar-menu",    "sidebar-collection-menu"};

SavedRequest request(std::string id, std::string name, std::string method, std::string url, int status = 0) {
    domain::request::RequestState state;
    state.method = std::move(method);
    state.url = std::move(url);
    auto r = SavedRequest::make(std::move(id), std::move(name), std::move(state), 0);
    if (status) {
        r.response.emplace();
        r.response->status = static_cast<std::uint16_t>(status);
    }
    return r;
}

CollectionItem folder(std::string id, std::string name, std::vector<CollectionItem> children) {
    CollectionFolder f;
    f.id = std::move(id);
    f.name = std::move(name);
    f.children = std::move(children);
    return CollectionItem(std::move(f));
}

void set_up(app::VelmorApp& v, std::string_view name) {
    v.settings.animations = false;
    v.layout.sidebar_width = 300;
    RequestCollection api;
    api.id = "payments";
    api.name = "Payments API";
    api.items = {
        folder("refunds", "Refunds",
               {CollectionItem(
                    request("r-list", "List refunds", "GET", "https://api.example.com/v1/refunds", 200)),
                CollectionItem(
                    request("r-create", "Create refund", "POST", "https://api.example.com/v1/refunds", 201)),
                folder("archive", "Archive", {})}),
        folder("customers", "Customers", {}),
        CollectionItem(request("r-health", "Health", "GET", "https://api.example.com/health")),
        CollectionItem(request("r-charge", "Delete charge", "DELETE",
                               "https://api.example.com/v1/charges/ch_1234567890/with/a/long/path", 404))};
    RequestCollection users;
    users.id = "users";
    users.name = "Users service";
    users.items = {
        CollectionItem(request("u-patch", "Patch user", "PATCH", "https://users.example.com/v2/users/7"))};
    v.profile.collections_mut() = {api, users};
    v.profile.favorites = {
        request("fav-1", "List refunds", "GET", "https://api.example.com/v1/refunds", 200)};
    v.profile.history = {request("h1", "Get order", "GET", "https://shop.example.com/orders/1", 200),
                         request("h2", "Place order", "POST", "https://shop.example.com/orders", 500),
                         request("h3", "Update cart", "PUT", "https://shop.example.com/cart/9", 200),
                         request("h4", "", "GET", "https://shop.example.com/catalog/items?page=2&size=50")};
    v.layout.expanded_collections = {"__favorites__", "payments", "refunds", "archive"};
    v.layout.sidebar_view = SidebarView::collections;
    v.sidebar_highlight = "r-create";
    if (name == "sidebar-history") v.layout.sidebar_view = SidebarView::history;
    if (name == "sidebar-collections") v.profile.favorites.push_back(v.profile.history[1]);
    if (name == "sidebar-project") {
        v.layout.project_collection_id = "payments";
        v.layout.sidebar_view = SidebarView::project;
    }
    if (name == "sidebar-rename") app::library::begin_rename_folder(v, "payments", "customers");
    if (name == "sidebar-menu")
        v.transient.folder_menu = app::model::FolderMenu{"payments", "refunds", {230, 170}};
    if (name == "sidebar-collection-menu")
        v.transient.collection_menu = app::model::CollectionMenu{"payments", {200, 150}};
}

struct State {
    pui::Entity<app::VelmorApp> app;
    ui::chrome::EmptySlots slots;
};

}  // namespace

bool is_sidebar_view(std::string_view name) { return name.starts_with("sidebar-"); }

std::optional<pui::RootView> sidebar_view(std::string_view name, pui::App& ui) {
    if (std::ranges::find(kNames, name) == std::end(kNames)) return std::nullopt;
    auto state = std::make_shared<State>();
    state->app = ui.create<app::VelmorApp>([&](pui::Context<app::VelmorApp>&) {
        app::AppEnvironment env;
        env.data_root = std::filesystem::temp_directory_path() / "velmor-ui-demo";
        env.watch_files = false;
        app::VelmorApp v(std::move(env));
        return v;
    });
    (void)state->app.update(ui, [&](app::VelmorApp& v, pui::Context<app::VelmorApp>&) { set_up(v, name); });
    return [state](pui::Window& w, pui::App& a) -> pui::AnyElement {
        return ui::chrome::with_view_context(
            a.read(state->app), state->app.downgrade(), w, a, state->slots,
            [&](ui::chrome::ViewContext const& cx) {
                return pui::div()
                    .size_full()
                    .flex_row()
                    .bg(cx.roles.editor_background)
                    .child(ui::sidebar::render_sidebar(cx))
                    .child(pui::div().flex_grow().h_full().border_l(1).border_color(cx.roles.border))
                    .child(ui::sidebar::render_folder_context_menu(cx))
                    .child(ui::sidebar::render_collection_context_menu(cx))
                    .into_any();
            });
    };
}

}  // namespace demo
