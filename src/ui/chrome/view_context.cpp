/*
 * Gives every slot of the chrome something to draw or answer, with no data of its own: what varies
 * comes from the context, app, roles or text passed in. Most views become a bare box from one of
 * three helpers, for a fixed width, a fixed height or the leftover space. The git panel, the
 * history row menu and the commit card are passed on to the `collection_git` renderers, and the
 * fields, badge and tooltip are drawn here as static text. `product_slots` hands out the one
 * shared instance.
 */
#include "ui/chrome/view_context.h"

#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/sync/collection_git/commit_card.h"
#include "ui/sync/collection_git/history_menu.h"
#include "ui/sync/collection_git/panel_root.h"

namespace ui::chrome {

namespace pui = platform::ui;

namespace {

// A column of the given width and the full height, with a known id.
AnyElement column_box(std::string id, float width) {
    // `flex_none` holds the width when the row runs short of space, so a sidebar keeps the width
    // stored in the layout.
    return pui::div().id(std::move(id)).flex_none().w(width).h_full().min_h(0.f).into_any();
}

// Takes the space its siblings leave. Both minimums are 0 so the box can also shrink with a small
// window instead of pushing its neighbours out.
AnyElement filling_box(std::string id) {
    return pui::div().id(std::move(id)).flex_col().flex_grow().min_w_0().min_h(0.f).into_any();
}

// A height of 0 is valid: `request_tabs` passes it, which leaves an element with an id that takes
// up no room.
AnyElement height_box(std::string id, float height) {
    return pui::div().id(std::move(id)).flex_none().w_full().h(height).into_any();
}

}  // namespace

AnyElement EmptySlots::sidebar(ViewContext const& cx) const {
    return column_box("sidebar", cx.app.layout.sidebar_width);
}
AnyElement EmptySlots::git_panel(ViewContext const& cx) const {
    // No width is set here, unlike the other side columns, so it follows from the panel inside.
    return pui::div()
        .id("git-panel")
        .flex_none()
        .h_full()
        .flex_col()
        .child(sync::collection_git::render_git_panel(cx))
        .into_any();
}
AnyElement EmptySlots::sync_panel(ViewContext const& cx) const {
    return column_box("sync-panel", cx.app.layout.sync_panel_width);
}
AnyElement EmptySlots::scripts_panel(ViewContext const& cx) const {
    // Reads the environment panel's width, so a change to that layout value resizes this column
    // too.
    return column_box("scripts-panel", cx.app.layout.env_panel_width);
}
AnyElement EmptySlots::env_panel(ViewContext const&) const { return filling_box("env-panel-content"); }
AnyElement EmptySlots::request_tabs(ViewContext const&) const { return height_box("request-tabs", 0); }
AnyElement EmptySlots::request_panels(ViewContext const&, float height) const {
    return height_box("request-panels", height);
}
AnyElement EmptySlots::response_panel(ViewContext const&, float height) const {
    return height_box("response-panel", height);
}
AnyElement EmptySlots::runner(ViewContext const&) const { return filling_box("runner-page"); }
AnyElement EmptySlots::onboarding(ViewContext const&) const { return filling_box("onboarding"); }
AnyElement EmptySlots::project_diff(ViewContext const&) const { return filling_box("project-diff"); }
AnyElement EmptySlots::git_graph(ViewContext const&) const { return filling_box("git-graph"); }
std::optional<AnyElement> EmptySlots::history_row_menu(ViewContext const& cx) const {
    // The graph page's: a menu opened from the history list shows in the panel.
    if (!cx.app.git.history_menu_from_graph) return std::nullopt;
    return sync::collection_git::render_history_row_menu(cx);
}
std::optional<AnyElement> EmptySlots::commit_card(ViewContext const& cx,
                                                  git::CommitCardRequest const& request) const {
    return sync::collection_git::render_commit_card(cx, request);
}
std::optional<AnyElement> EmptySlots::completion_popup(ViewContext const&, app::model::InputField) const {
    return std::nullopt;
}

// The field's identity is ignored, so only `text` and `placeholder` decide what shows. With text
// "" and placeholder "Name" the box shows "Name" in the placeholder colour; with text "a" it shows
// "a" in the normal one. Long text stays on one line and is cut at the box edge. Neither font nor
// size is set, so both come from the parent.
AnyElement EmptySlots::template_field(ViewContext const& cx, app::model::InputField, std::string const& text,
                                      std::string const& placeholder) const {
    bool const empty = text.empty();
    return pui::div()
        .flex_row()
        .items_center()
        .size_full()
        .px(10)
        .rounded(6)
        .border(1)
        .border_color(cx.roles.border)
        .bg(cx.roles.element_background)
        .overflow_hidden()
        .child(pui::text(empty ? placeholder : text)
                   .color(empty ? cx.roles.text_placeholder : cx.roles.text)
                   .nowrap())
        .into_any();
}

// Text that does not fit is clipped, as nothing here scrolls. Empty text leaves the area blank,
// with no placeholder.
AnyElement EmptySlots::code_field(ViewContext const& cx, app::model::InputField,
                                  std::string const& text) const {
    return pui::div()
        .size_full()
        .overflow_hidden()
        .font_family("JetBrains Mono")
        .text_size(12)
        .text_color(cx.roles.text)
        .child(pui::text(text))
        .into_any();
}

AnyElement EmptySlots::method_badge(Roles const& roles, std::string const& method) const {
    pui::TextStyle t;
    t.font_family = "JetBrains Mono";
    t.font_weight = pui::FontWeight::Bold;
    auto label = pui::text(method);
    label.style(t).color(method_colour(roles, method));
    return pui::into_any(std::move(label));
}

AnyElement EmptySlots::text_tooltip(Roles const& roles, std::string const& title,
                                    std::vector<std::string> const& lines) const {
    auto box = pui::div()
                   .flex_col()
                   .gap(2)
                   .px(8)
                   .py(6)
                   .rounded(6)
                   .border(1)
                   .border_color(roles.border_variant)
                   .bg(roles.elevated_surface)
                   .shadows(overlay_shadow(roles))
                   .text_size(12)
                   .text_color(roles.text)
                   .child(pui::text(title));
    // With no lines the tooltip is just the title. `box` is a named variable so the loop can add
    // to it; it is moved from below and must not be used after that.
    for (auto const& line : lines) box.child(pui::text(line).color(roles.text_muted));
    return std::move(box).into_any();
}

bool EmptySlots::git_panel_open(app::VelmorApp const& app) const { return app.git_panel_visible(); }
bool EmptySlots::git_panel_docked_right(app::VelmorApp const& app) const {
    return app.settings.git_panel.dock == domain::persistence::GitPanelDock::right;
}
bool EmptySlots::git_menu_open(app::VelmorApp const&) const { return false; }
// True whatever the app holds, so the first-run pages count as finished.
bool EmptySlots::onboarding_complete(app::VelmorApp const&) const { return true; }

void EmptySlots::send_active_request(app::VelmorApp&, platform::ui::Context<app::VelmorApp>&) const {}
void EmptySlots::cancel_request(app::VelmorApp& app, platform::ui::Context<app::VelmorApp>&) const {
    // Does not notify by itself. A caller that goes through `update_app` gets the redraw from
    // there.
    app.cancel_request();
}
void EmptySlots::import_collection(app::VelmorApp&, platform::ui::Context<app::VelmorApp>&) const {}

settings::ExtensionCardActions EmptySlots::extension_actions(ViewContext const&) const {
    // Both callbacks can be called and do nothing, so a card can wire them up like real ones.
    return {[](std::string const&, platform::ui::App&) {}, [](std::string const&, platform::ui::App&) {}};
}

std::string EmptySlots::runner_tab_label(app::VelmorApp const&, std::string const&) const {
    return "Missing collection";
}
// The three optionals are empty; an empty `diff_commit` reads as the working tree.
GitPageTexts EmptySlots::git_page_texts(app::VelmorApp const&) const { return {}; }
void EmptySlots::close_page(app::VelmorApp&, platform::ui::Context<app::VelmorApp>&,
                            app::model::ActivePage const&) const {}

ViewSlots const& product_slots() {
    // Built on the first call and kept until the process exits, so the `slots` reference in a
    // `ViewContext` cannot outlive it during normal drawing.
    static EmptySlots const slots;
    return slots;
}

}  // namespace ui::chrome
