/*
 * Builds demo views of the application's chrome, picked by name, from a model filled with made-up
 * data. A known name gets a shared state holding the app entity and the slots; the model is set up
 * once, before the entity exists, and the returned root view then builds its elements from that
 * state on every draw. Two names show sheets of single widgets, and the others show the page tabs
 * above the body layout. In that layout labelled boxes take the place of the real panels.
 */
#include "chrome_views.h"

#include <filesystem>
#include <memory>

#include "app/velmor_app.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/body_layout.h"
#include "ui/chrome/dropdown.h"
#include "ui/chrome/dropdown_menu.h"
#include "ui/chrome/page_tabs.h"
#include "ui/chrome/titlebar.h"
#include "ui/chrome/view_context.h"
#include "ui/chrome/widgets.h"

namespace demo {

namespace pui = platform::ui;
using namespace ui::chrome;

// Data goes to a fixed folder under the system's temporary directory, so runs share it and the
// user's own data is not used.
app::AppEnvironment demo_environment() {
    app::AppEnvironment env;
    env.data_root = std::filesystem::temp_directory_path() / "velmor-ui-demo";
    env.watch_files = false;
    return env;
}

// Relies on the newly opened tab becoming the active one, as the request is then filled in through
// the active tab. Without that an earlier tab would be overwritten.
void add_tab(app::VelmorApp& v, std::string method, std::string url) {
    v.open_request_tab();
    auto& r = v.active_tab_mut().request;
    r.method = std::move(method);
    r.url = std::move(url);
}

namespace {

// Every slot a labelled box, so the shapes show in a picture.
struct LabelledSlots : EmptySlots {
    // Zero means that the size is not fixed. A width alone gives a column of full height, a height
    // alone gives a row of full width, and neither gives a box that grows into the space left. So
    // (0, 36) is a 36 px strip. No caller passes both; the later full width would then compete
    // with the fixed one.
    static AnyElement labelled(std::string id, Roles const& r, float width = 0, float height = 0) {
        auto d = pui::div().id(id).flex_col().items_center().justify_center().text_size(12).text_color(
            r.text_muted);
        if (width > 0) d.w(width).flex_none().h_full();
        if (height > 0) d.h(height).w_full().flex_none();
        // The zero minimums let the box shrink below the size of its label, so a small window
        // squeezes it instead of overflowing.
        if (width == 0 && height == 0) d.flex_grow().min_w_0().min_h(0.f);
        d.border(1).border_color(r.border_variant).child(pui::text(id));
        return std::move(d).into_any();
    }
    // The width is read from the model at each draw, so a value given in set_up, such as 240,
    // shows here.
    AnyElement sidebar(ViewContext const& cx) const override {
        return labelled("sidebar", cx.roles, cx.app.layout.sidebar_width);
    }
    AnyElement sync_panel(ViewContext const& cx) const override {
        return labelled("sync-panel", cx.roles, cx.app.layout.sync_panel_width);
    }
    // Shares its width with the environment panel's setting; it has none of its own here.
    AnyElement scripts_panel(ViewContext const& cx) const override {
        return labelled("scripts-panel", cx.roles, cx.app.layout.env_panel_width);
    }
    AnyElement git_panel(ViewContext const& cx) const override {
        return labelled("git-panel", cx.roles, 200);
    }
    // No size is passed, so this box fills whatever its parent gives it.
    AnyElement env_panel(ViewContext const& cx) const override { return labelled("env-panel", cx.roles); }
    AnyElement request_tabs(ViewContext const& cx) const override {
        return labelled("request-tabs", cx.roles, 0, 36);
    }
    // The height comes from the layout. A height of 0 counts as not fixed, and the box then grows.
    AnyElement request_panels(ViewContext const& cx, float h) const override {
        return labelled("request-panels", cx.roles, 0, h);
    }
    AnyElement response_panel(ViewContext const& cx, float h) const override {
        return labelled("response-panel", cx.roles, 0, h);
    }
    // The answer comes from the slots' own flag, not from the model, which is why set_up has to
    // change the slots as well as the app.
    bool git_panel_open(app::VelmorApp const&) const override { return git; }
    bool git_panel_docked_right(app::VelmorApp const&) const override { return true; }
    // The same text is returned for any runner id, so the label needs no runner data behind it.
    std::string runner_tab_label(app::VelmorApp const&, std::string const&) const override {
        return "Payments API / Refunds";
    }
    GitPageTexts git_page_texts(app::VelmorApp const&) const override {
        return {std::nullopt, "collections/payments/refund.yml", "velmor-demo"};
    }
    bool git = false;
};

// Everything the root view needs between draws. The name is a copy, because the view outlives the
// string_view passed to chrome_view.
struct State {
    pui::Entity<app::VelmorApp> app;
    LabelledSlots slots;
    std::string name;
};

// Runs once per view, on the app value before it becomes an entity. Names without a branch of
// their own, such as chrome-editor, get just the one GET tab.
void set_up(app::VelmorApp& v, std::string_view name, LabelledSlots& slots) {
    // With animations off, a picture does not catch a widget halfway through a change.
    v.settings.animations = false;
    // Has to come before the first add_tab, as this view is the one that opens no request tab
    // here.
    if (name == "chrome-canvas") return;
    add_tab(v, "GET", "https://api.example.com/v1/users/42");
    if (name == "chrome-panels") {
        // The git panel docked right beside the environment panel: the
        // other right-hand panels each close these when they open.
        slots.git = true;
        v.layout.env_panel_open = true;
        v.layout.sidebar_width = 240;
        v.layout.env_panel_width = 300;
    }
    if (name == "chrome-code") {
        // Turns the GET tab added above into a POST with a body instead of opening a second tab.
        v.active_tab_mut().request.method = "POST";
        v.active_tab_mut().request.body = R"({"name": "Ada", "role": "admin"})";
        v.layout.code_panel_open = true;
        v.layout.code_panel_width = 420;
        v.transient.code_language_menu = true;
        v.code_copied = true;
    }
    if (name == "chrome-extensions") {
        // The page is both open and active here. The tabs views below set only tab_open, so there
        // it adds a tab without being made the active page.
        v.extensions.tab_open = v.extensions.page_active = true;
        v.extensions.listing_state.phase = app::theme_gallery::ListingPhase::Failed;
    }
    if (name == "chrome-tabs" || name == "chrome-titlebar") {
        add_tab(v, "POST", "https://api.example.com/v1/orders/with/a/very/long/path/that/will/not/fit");
        add_tab(v, "DELETE", "https://api.example.com/v1/sessions/9");
        v.runners.tabs.emplace_back();
        v.runners.tabs.back().id = "runner-tab-1";
        // Three request tabs are open by now, the first one above and two here, and both this 3
        // and tab_request_tabs below match that count. Adding or removing a request tab means
        // changing both.
        v.runners.tabs.back().strip_index = 3;
        v.extensions.tab_open = true;
        v.extensions.tab_request_tabs = 3;
        v.pages.project_diff_open = v.pages.git_graph_open = true;
        // Comes after the tabs are added, because every add_tab moves the selection to the new
        // tab.
        v.select_request_tab("request-tab-2");
    }
}

// Shows the toggle in both states side by side, the open one in the same box as its list of
// languages.
AnyElement widget_sheet(ViewContext const& cx) {
    auto const& r = cx.roles;
    // Filled by position, so the order of colours and sizes must follow the struct's fields.
    DropdownToggleStyle style{
        r.text, r.border_variant, r.text_accent, r.text_accent, r.border, r.element_hover, 140, 30, 12.5f};
    // The surface stays a named variable so that the loop can add rows to it; it is moved into the
    // sheet only afterwards.
    auto surface = render_dropdown_surface(36, r);
    for (auto label : {"JavaScript", "Python", "curl"})
        surface.child(pui::div()
                          .h(28)
                          .px(9)
                          .rounded(5)
                          .flex_row()
                          .items_center()
                          .text_size(12.5f)
                          .text_color(r.text_muted)
                          .child(pui::text(label)));
    return pui::div()
        .size_full()
        .flex_row()
        .gap(24)
        .p(24)
        .bg(r.editor_background)
        .child(pui::div()
                   .relative_position()
                   .w(160)
                   .h(140)
                   .child(render_chevron_toggle("toggle-open", true, style, "JavaScript", cx, {}))
                   .child(std::move(surface)))
        .child(render_chevron_toggle("toggle-closed", false, style, "Python", cx, {}))
        .into_any();
}

// The title bar's pieces: brand, workspace and project buttons, tabs and
// caption buttons; under it the app menu, and a dropdown menu with an open
// sub-menu.
AnyElement titlebar_sheet(ViewContext const& cx) {
    auto const& r = cx.roles;
    // The bar is 36 px high and does not shrink. Both menus below start at 44, which leaves 8 px
    // between them and the bar.
    auto bar = pui::div()
                   .flex_row()
                   .items_center()
                   .w_full()
                   .h(36)
                   .flex_none()
                   .gap(4)
                   .pl(8)
                   .bg(r.panel_background)
                   .border_b(1)
                   .border_color(r.border_variant)
                   .child(pui::div()
                              .px(6)
                              .text_size(13)
                              .font_weight(pui::FontWeight::Semibold)
                              .child(pui::text("Velmor")))
                   .child(render_titlebar_button("titlebar-workspace",
                                                 "Payments team workspace with a long name", cx, {}))
                   .child(render_titlebar_button("titlebar-project", "Refunds", cx, {}));
    // Tabs take the room between the buttons and are clipped when too many. Without the zero
    // minimum width a long row of tabs would push the caption buttons out of the bar.
    auto tabs = pui::div().flex_row().flex_grow().min_w_0().h_full().items_end().overflow_hidden();
    for (auto& tab : render_page_tabs(cx)) tabs.child(std::move(tab));
    // The middle caption button is chosen from the window at each draw, so it can follow the
    // window's state.
    bar.child(std::move(tabs))
        .child(render_caption_button(CaptionButton::Minimize, cx))
        .child(render_caption_button(zoom_caption_button(cx.window), cx))
        .child(render_caption_button(CaptionButton::Close, cx));
    // Starting at 8 with a width of 240, this menu ends at 248, clear of the dropdown that begins
    // at 300.
    auto menu = render_menu_surface(r).top(44).left(8).w(240);
    menu.child(render_app_menu_item("Open Settings", "Ctrl-,", cx, {}))
        .child(render_app_menu_item("Check for Updates", std::nullopt, cx, {}))
        .child(render_app_menu_item("Import Collection…", "Ctrl-Shift-I", cx, {}))
        .child(render_app_menu_item("Quit", "Ctrl-Q", cx, {}));
    using namespace ui::menus;
    // One handler that does nothing is shared by all the items, so choosing an entry leaves the
    // model alone.
    auto handler = std::make_shared<MenuHandler const>([](app::VelmorApp&, pui::Window&, auto&) {});
    auto noop = std::make_shared<SetOpen const>([](app::VelmorApp&, bool) {});
    DropdownMenu dm;
    dm.entries.push_back({MenuHeader{"Remote"}});
    dm.entries.push_back({MenuItem{"git-fetch", "Fetch", {"ctrl-shift-f"}, handler, false}});
    dm.entries.push_back({MenuItem{"git-pull", "Pull", {}, handler, false}});
    dm.entries.push_back({MenuItem{"git-force-push", "Force Push", {"alt-enter"}, handler, true}});
    dm.entries.push_back({MenuSeparator{}});
    // The open flag is fixed at true and the setter does nothing. As the menu is built anew on
    // each draw, the sub-menu stays open.
    MenuSubmenu sub{"git-remotes", "Remotes", {}, 180, true, noop};
    sub.entries.push_back({MenuItem{"remote-origin", "origin", {}, handler, false}});
    sub.entries.push_back({MenuItem{"remote-upstream", "upstream", {}, handler, false}});
    // Moved in only after its entries are complete; sub must not be used past this point.
    dm.entries.push_back({std::move(sub)});
    auto dropdown =
        pui::div().absolute().top(44).left(300).child(render_dropdown_menu(dm, "git-remote-menu", cx));
    return pui::div()
        .size_full()
        .relative_position()
        .flex_col()
        .bg(r.editor_background)
        .text_color(r.text)
        .child(std::move(bar))
        .child(std::move(menu))
        .child(std::move(dropdown))
        .into_any();
}

}  // namespace

// Tests the prefix only. A name such as chrome-other passes here and still gets no view from
// chrome_view, so callers have to handle the empty result.
bool is_chrome_view(std::string_view name) { return name.starts_with("chrome-"); }

std::optional<pui::RootView> chrome_view(std::string_view name, pui::App& ui) {
    // A name must be listed here to be reachable. A branch in set_up or in the root view for an
    // unlisted name would never run.
    static constexpr std::string_view kNames[] = {"chrome-editor", "chrome-panels",  "chrome-extensions",
                                                  "chrome-canvas", "chrome-tabs",    "chrome-widgets",
                                                  "chrome-code",   "chrome-titlebar"};
    // Unknown names leave before any state or entity is created.
    if (std::ranges::find(kNames, name) == std::end(kNames)) return std::nullopt;
    auto state = std::make_shared<State>();
    state->name = name;
    // The slots must already exist at this point, since set_up may change them while it fills the
    // app.
    state->app = ui.create<app::VelmorApp>([&](pui::Context<app::VelmorApp>&) {
        app::VelmorApp v(demo_environment());
        set_up(v, name, state->slots);
        return v;
    });
    // The root view holds a share of the state, and this keeps the app entity and the slots alive
    // after chrome_view has returned.
    return [state](pui::Window& w, pui::App& a) -> AnyElement {
        // The context is made afresh for each draw and carries only a weak handle to the app, the
        // form that event handlers use to reach it later.
        return with_view_context(a.read(state->app), state->app.downgrade(), w, a, state->slots,
                                 [&](ViewContext const& cx) {
                                     if (state->name == "chrome-widgets") return widget_sheet(cx);
                                     if (state->name == "chrome-titlebar") return titlebar_sheet(cx);
                                     // A fixed strip of 32 px that does not shrink, so the body
                                     // layout under it gets the rest of the window.
                                     auto strip = pui::div()
                                                      .id("page-strip")
                                                      .flex_row()
                                                      .w_full()
                                                      .h(32)
                                                      .flex_none()
                                                      .bg(cx.roles.panel_background);
                                     for (auto& tab : render_page_tabs(cx)) strip.child(std::move(tab));
                                     return pui::div()
                                         .size_full()
                                         .flex_col()
                                         .bg(cx.roles.panel_background)
                                         .text_color(cx.roles.text)
                                         .child(std::move(strip))
                                         .child(render_body_layout(cx))
                                         .into_any();
                                 });
    };
}

}  // namespace demo
