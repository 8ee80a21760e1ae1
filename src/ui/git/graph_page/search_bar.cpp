// The graph page's search bar: the field with its case toggle, the
// previous and next buttons, the position/total counter and the spinner of
// a running search.
#include "app/collection_git/panel/panel_ops.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/chrome/widgets.h"
#include "ui/git/graph_page/graph_page.h"
#include "ui/widgets/tooltips.h"

namespace ui::git {

namespace pui = platform::ui;
using Tag = app::model::InputFieldTag;

namespace {

// Replaces the alpha outright instead of scaling it, so the result is the same whatever alpha `c`
// came with.
pui::Hsla with_alpha_hsla(pui::Hsla c, float a) { return {c.h, c.s, c.l, a}; }

// The box shared by both arrows and the case toggle. `flex_none` keeps it 22 px wide when the bar
// gets narrow. It is returned as an unfinished div so that each caller can still add its icon,
// colours and handlers.
pui::Div square_button(std::string id) {
    return pui::div()
        .id(std::move(id))
        .size(22)
        .flex_none()
        .flex()
        .items_center()
        .justify_center()
        .rounded(4);
}

// A button that is not `live` keeps its id, size and tooltip, so the bar does not shift when
// matches come or go. It loses the pointer cursor, the hover colour and the press handler, and its
// icon is drawn at half opacity.
pui::AnyElement step_button(std::string id, char const* icon, char const* tip, bool forward, bool live,
                            chrome::ViewContext const& cx) {
    auto const& r = cx.roles;
    auto b = square_button(std::move(id)).tooltip(widgets::simple_tooltip_builder(tip, r));
    b.child(chrome::icon(icon, 14, live ? r.text_placeholder : with_alpha_hsla(r.text_placeholder, 0.5f)));
    if (live)
        b.cursor_pointer()
            .hover([bg = r.element_hover](pui::StyleRefinement& s) { s.bg(bg); })
            .on_mouse_down(pui::MouseButton::Left, [weak = cx.entity, forward](pui::MouseDownEvent const&,
                                                                               pui::Window& w, pui::App& ui) {
                // Ends the press at the button, so the elements around it do not handle it as
                // well.
                w.stop_propagation();
                // The handler runs after this function has returned, so it holds its own weak
                // handle and a copy of `forward` instead of a reference to `cx`.
                chrome::update_app(weak, ui, [forward](app::VelmorApp& v, auto& c) {
                    app::collection_git::panel::step_graph_search(v, forward, c);
                });
            });
    return std::move(b).into_any();
}

}  // namespace

chrome::AnyElement render_graph_search_bar(chrome::ViewContext const& cx, GraphSearchView const& search) {
    auto const& r = cx.roles;
    auto const& g = cx.app.git;
    auto const& focused = cx.app.focus.focused_field;
    // `focused` can be empty, so it is tested before its tag is read.
    bool const has_focus = focused && focused->tag() == Tag::GitGraphSearch;
    bool const case_on = g.graph_search_case_sensitive;
    // This one count drives both arrows and the counter, so they cannot disagree within a frame.
    std::size_t const total = search.matches.size();

    // The zero basis and zero minimum width let the field take what the toggle leaves and shrink
    // below the length of its text. The text turns to the error colour when the search found
    // nothing.
    auto field = pui::div()
                     .flex_1()
                     .flex_basis(pui::px(0))
                     .min_w_0()
                     .h_full()
                     .text_size(14)
                     .text_color(search.nothing_found ? r.error : r.text)
                     .child(cx.slots.template_field(cx, app::model::InputField(Tag::GitGraphSearch),
                                                    cx.app.boxes.git_graph_search, "Search commits…"));
    auto toggle =
        square_button("git-graph-search-case")
            .cursor_pointer()
            .hover([bg = r.element_hover](pui::StyleRefinement& s) { s.bg(bg); })
            .tooltip(widgets::simple_tooltip_builder("Match Case Sensitivity", r))
            .child(chrome::icon("icons/zed/case_sensitive.svg", 14, case_on ? r.text : r.text_placeholder))
            .on_mouse_down(pui::MouseButton::Left,
                           [weak = cx.entity](pui::MouseDownEvent const&, pui::Window& w, pui::App& ui) {
                               w.stop_propagation();
                               chrome::update_app(weak, ui, [](app::VelmorApp& v, auto&) {
                                   // The press flips just this flag. The icon and background of
                                   // the toggle follow from it on the next draw.
                                   v.git.graph_search_case_sensitive = !v.git.graph_search_case_sensitive;
                               });
                           });
    if (case_on) toggle.bg(r.element_selected);
    auto box = pui::div()
                   .flex_row()
                   .flex_1()
                   .flex_basis(pui::px(0))
                   .min_w_0()
                   .h(32)
                   .px(6)
                   .gap(4)
                   .items_center()
                   .border(1)
                   .rounded(6)
                   .border_color(has_focus ? r.border_focused : r.border_variant)
                   .bg(r.panel_background)
                   .child(std::move(field))
                   .child(std::move(toggle));

    // The minimum of 256 px keeps the search box from changing width while the counter grows from
    // "0/0" to "12/340" or the spinner appears, as long as the contents fit. The counter can read
    // "0/5": there are five matches, but the selected row is none of them.
    auto nav =
        pui::div()
            .flex_row()
            .flex_none()
            .min_w(256)
            .gap(4)
            .items_center()
            .child(step_button("git-graph-search-prev", "icons/zed/chevron_left.svg", "Select Previous Match",
                               false, total > 0, cx))
            .child(step_button("git-graph-search-next", "icons/zed/chevron_right.svg", "Select Next Match",
                               true, total > 0, cx))
            .child(pui::div()
                       .id("git-graph-search-count")
                       .flex_none()
                       .text_size(12)
                       .text_color(total > 0 ? r.text : with_alpha_hsla(r.text_placeholder, 0.6f))
                       .child(pui::text(std::to_string(search.position) + "/" + std::to_string(total))));
    // Added as the last child, so the arrows and the counter keep their places when a search
    // starts or ends.
    if (search.pending)
        nav.child(pui::div()
                      .id("git-graph-search-pending")
                      .child(chrome::render_accent_spinner(pui::ElementId("git-graph-search-spin"),
                                                           cx.app.settings.animations, r)));

    return pui::div()
        .id("git-graph-search")
        .flex_row()
        .w_full()
        .flex_none()
        .items_center()
        .gap(6)
        .p(6)
        .border_b(1)
        .border_color(r.border_variant)
        .child(std::move(box))
        .child(std::move(nav))
        .into_any();
}

}  // namespace ui::git
