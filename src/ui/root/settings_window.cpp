/*
 * Lays out the settings overlay: a navigation column on the left and the page content on the
 * right. The search text in `app.boxes` drives both sides, the column through `settings_nav_hits`
 * and the content through the full matches, so the two stay in step as long as both use the same
 * query. Picking an entry stores the page through a root handler; which entry is lit is worked out
 * again at each render. A press on the dimmed area closes the window, while one inside the card is
 * kept from getting that far.
 */
#include "ui/root/settings_window.h"

#include <algorithm>

#include "app/root_handlers/root_handlers.h"
#include "app/settings/catalogue.h"
#include "platform/ascii.h"
#include "platform/text/white_space.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/settings/settings_page.h"

namespace ui::root {

namespace pui = platform::ui;

namespace {

// One row of the column. `page` is an index into `kSettingsPages` and must be below its size of
// 11: 0 is "Appearance", 10 is "Data". It is also part of the element id, so a row keeps its
// identity when the search hides its neighbours.
pui::AnyElement nav_entry(std::size_t page, bool highlighted, chrome::ViewContext const& cx) {
    auto const& r = cx.roles;
    auto d = pui::div()
                 .id(pui::ElementId("settings-nav-page", static_cast<std::int64_t>(page)))
                 .flex_none()
                 .h(28)
                 .px(8)
                 .rounded(5)
                 .flex_row()
                 .items_center()
                 .cursor_pointer()
                 .text_size(13)
                 .text_color(highlighted ? r.text : r.text_muted)
                 .on_mouse_down(pui::MouseButton::Left,
                                chrome::press_action_listener(cx.entity,
                                                              [page](app::VelmorApp& v, auto& c) {
                                                                  app::root_handlers::select_settings_page(
                                                                      v, page, c);
                                                              }))
                 .child(pui::text(std::string(kSettingsPages[page])).nowrap());
    // The lit row gets a fixed background and no hover style, so pointing at it does not replace
    // its selected colour.
    if (highlighted)
        d.bg(r.element_selected);
    else
        d.hover([h = r.element_hover](pui::StyleRefinement& s) { s.background = h; });
    return std::move(d).into_any();
}

// Stacks the search box, the page list and the Escape hint. The box and the hint keep to the ends
// because the list between them takes the spare height.
pui::AnyElement navigation(chrome::ViewContext const& cx) {
    auto const& app = cx.app;
    auto const& r = cx.roles;
    // The outer box draws the focus border, so it has to ask the app which field has focus.
    bool const focused =
        app.focus.focused_field == app::model::InputField(app::model::InputFieldTag::SettingsSearch);
    auto search =
        pui::div()
            .mb(12)
            .h(28)
            .pl(8)
            .flex_row()
            .items_center()
            .gap(6)
            .rounded(6)
            .border(1)
            .border_color(focused ? r.border_focused : r.border)
            .bg(r.editor_background)
            .child(chrome::icon("icons/search.svg", 13, r.text_placeholder))
            .child(pui::div()
                       .flex_grow()
                       .flex_shrink()
                       .flex_basis(pui::px(0))
                       .h_full()
                       .text_size(12.5f)
                       .child(cx.slots.template_field(cx, app::model::InputFieldTag::SettingsSearch,
                                                      app.boxes.settings_search, "Search settings")));
    // The same hits feed the highlight and the rows, so a lit page is always among the rows drawn.
    auto const hits = settings_nav_hits(app.boxes.settings_search);
    auto const highlighted = highlighted_settings_page(app.settings_window.category, hits);
    // Basis 0 with grow and a least height of 0 lets the list take what the search box and footer
    // leave, and shrink below its content's height in a short window.
    auto list = pui::div()
                    .id("settings-nav-list")
                    .flex_col()
                    .flex_grow()
                    .flex_shrink()
                    .flex_basis(pui::px(0))
                    .min_h(0.f);
    // `highlighted` is an optional; when it is empty the comparison is false for each page.
    for (auto page : hits) list.child(nav_entry(page, highlighted == page, cx));
    // A hint only: neither the key cap nor its label has a press handler.
    auto footer =
        pui::div()
            .mt(8)
            .pt(8)
            .border_t(1)
            .border_color(r.border_variant)
            .flex_row()
            .items_center()
            .gap(6)
            .child(pui::div()
                       .px(5)
                       .rounded(4)
                       .border(1)
                       .border_color(r.border_variant)
                       .bg(r.elevated_surface)
                       .font_family("JetBrains Mono")
                       .text_size(10)
                       .line_height(1.6f)
                       .text_color(r.text_muted)
                       .child(pui::text("esc")))
            .child(
                pui::div().text_size(11).text_color(r.text_placeholder).child(pui::text("Close Settings")));
    // The left corners use radius 9, the card's 10 less its 1 px border, so the panel's background
    // follows the inner edge of the frame.
    return pui::div()
        .id("settings-nav")
        .w(216)
        .flex_none()
        .h_full()
        .p(10)
        .border_r(1)
        .border_color(r.border)
        .rounded_corners({9, 0, 0, 9})
        .bg(r.panel_background)
        .flex_col()
        .child(std::move(search))
        .child(std::move(list))
        .child(std::move(footer))
        .into_any();
}

}  // namespace

// Keeps just the page index of each match, in the order the catalogue returns them.
std::vector<std::size_t> settings_nav_hits(std::string_view search) {
    std::vector<std::size_t> out;
    for (auto const& m : app::settings::settings_pages_matching(app::settings::settings_query(search)))
        out.push_back(m.page);
    return out;
}

// With page 4 stored, hits {1, 4} give 4, hits {1, 2} give 1, and no hits give nullopt. The stored
// page is left as it is, so clearing the search brings its highlight back.
std::optional<std::size_t> highlighted_settings_page(std::size_t stored,
                                                     std::vector<std::size_t> const& hits) {
    if (hits.empty()) return std::nullopt;
    // Has to follow the empty check, because `front()` below needs at least one hit.
    if (std::ranges::find(hits, stored) != hits.end()) return stored;
    return hits.front();
}

chrome::AnyElement render_settings_window(chrome::ViewContext const& cx) {
    auto const& r = cx.roles;
    // The page content needs the whole matches, not just their page numbers, so the query runs
    // here apart from the navigation's own.
    auto const matches =
        app::settings::settings_pages_matching(app::settings::settings_query(cx.app.boxes.settings_search));
    // Takes the width left beside the 216 px column; the least width of 0 stops wide content from
    // pushing the card's layout outward.
    auto content = pui::div()
                       .id("settings-content")
                       .flex_grow()
                       .flex_shrink()
                       .flex_basis(pui::px(0))
                       .min_w_0()
                       .h_full()
                       .child(settings::render_settings_page(cx, matches));
    // The size is capped at 92% of the overlay: in one 900 px wide the card is 828 px, not 860.
    // The press handler stops propagation because the overlay behind dismisses the window on a
    // left press; without it, a press on empty space in the card would close the settings.
    auto window = pui::div()
                      .id("settings-window")
                      .w(860)
                      .h(540)
                      .max_w(pui::relative(0.92f))
                      .max_h(pui::relative(0.92f))
                      .rounded(10)
                      .border(1)
                      .border_color(r.border)
                      .bg(r.editor_background)
                      .shadows(chrome::overlay_shadow(r))
                      .overflow_hidden()
                      .flex_row()
                      .occlude()
                      .on_mouse_down(pui::MouseButton::Left, [](pui::MouseDownEvent const&, pui::Window& w,
                                                                pui::App&) { w.stop_propagation(); })
                      .child(navigation(cx))
                      .child(std::move(content));
    // Copied so that the press handler can hold its own handle to the app after this render has
    // returned.
    auto weak = cx.entity;
    return app::root_handlers::take_file_drops(pui::div(), weak)
        .id("settings-overlay")
        .absolute()
        .top(0)
        .left(0)
        .size_full()
        .bg(pui::Hsla{0, 0, 0, 0.42f})
        .flex_col()
        .items_center()
        .justify_center()
        .occlude()
        .on_mouse_down(pui::MouseButton::Left,
                       [weak](pui::MouseDownEvent const&, pui::Window&, pui::App& ui) {
                           // Reached by presses outside the card. The app is updated through the
                           // handle, since no app reference is at hand in an element callback.
                           chrome::update_app(weak, ui, app::root_handlers::dismiss_settings_overlay);
                       })
        .child(std::move(window))
        .into_any();
}

}  // namespace ui::root
