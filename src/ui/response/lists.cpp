/*
 * Builds the rows for saved examples, test results and response headers, and handles the two
 * presses on an example card. The render functions read state and return a fresh vector; the
 * handlers change app.response_ui, which the next render reads back. There, expanded_example says
 * which card is open and copied_example which one was copied and when, both by position in the
 * list of examples. A press on a card's header runs toggle_response_example, and one on its copy
 * button runs copy_response_example.
 */
#include "ui/response/lists.h"

#include <limits>

#include "app/response/search_copy.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/response/labels.h"
#include "ui/widgets/tooltips.h"

namespace ui::response {

namespace pui = platform::ui;
using chrome::Roles;

namespace {

constexpr std::string_view kCopiedExample = "Copied example response";

pui::Hsla with_alpha(pui::Hsla c, float a) { return {c.h, c.s, c.l, a}; }

// The text colour comes first, the background second. The coloured kinds use a faint tint of their
// own text colour; Neutral leaves the switch and takes the muted pair below it.
std::pair<pui::Hsla, pui::Hsla> pill_colours(Roles const& r, PillKind kind) {
    switch (kind) {
        case PillKind::Success: return {r.success, with_alpha(r.success, 0.10f)};
        case PillKind::Warning: return {r.warning, with_alpha(r.warning, 0.12f)};
        case PillKind::Error: return {r.error, with_alpha(r.error, 0.10f)};
        case PillKind::Neutral: break;
    }
    return {r.text_muted, r.elevated_surface};
}

// Callers build the id from a fixed name and the row number, which keeps the cards of one list
// apart, and add the contents to the returned Div before turning it into an element.
pui::Div card(pui::ElementId id, Roles const& r, float gap) {
    return pui::div()
        .id(std::move(id))
        .flex_col()
        .flex_none()
        .gap(gap)
        .py(10)
        .px(12)
        .border(1)
        .border_color(r.border_variant)
        .rounded(6)
        .bg(r.element_background);
}

pui::AnyElement code_line(std::string text, float size, pui::Hsla colour) {
    return pui::div()
        .font_family("JetBrains Mono")
        .text_size(size)
        .text_color(colour)
        .child(pui::text(std::move(text)))
        .into_any();
}

}  // namespace

bool example_expanded(std::optional<std::size_t> expanded, std::size_t index, bool only_one) {
    // A stored choice wins, even one that matches no card. Without a choice a lone example starts
    // open and several start closed.
    if (expanded) return *expanded == index;
    return only_one;
}

void toggle_response_example(app::VelmorApp& app, std::size_t index, bool was_expanded) {
    // Closing stores the largest size_t, which no card's index reaches, instead of clearing the
    // value. With it cleared, example_expanded would fall back on only_one and a lone card would
    // spring open again.
    app.response_ui.expanded_example = was_expanded ? std::numeric_limits<std::size_t>::max() : index;
}

bool copy_response_example(app::VelmorApp& app, pui::Context<app::VelmorApp>& cx, std::size_t index,
                           std::string body) {
    auto& ui = cx.app();
    // A refused write returns before copied_example is set, so a failed copy starts no tick.
    if (!ui.platform().write_to_clipboard(std::move(body))) {
        app.set_tab_status(std::string(app::response::kCopyFailed), true);
        return false;
    }
    app.set_tab_status(std::string(kCopiedExample));
    // The time is kept with the index because the tick is temporary: recently_copied compares it
    // with the time of the render.
    app.response_ui.copied_example = std::pair{index, ui.dispatcher().now()};
    // Nothing else need cause a render when the tick runs out, so one is asked for here to bring
    // the copy icon back.
    app::response::redraw_after(cx.weak_entity(), ui, app::response::kCopiedRedraw);
    return true;
}

std::vector<pui::AnyElement> render_response_example_rows(
    chrome::ViewContext const& cx, std::vector<domain::response::ResponseExample> const& examples) {
    auto const& r = cx.roles;
    auto const& ui_state = cx.app.response_ui;
    auto const now = cx.ui.dispatcher().now();
    bool const only_one = examples.size() == 1;
    std::vector<pui::AnyElement> out;
    for (std::size_t i = 0; i < examples.size(); ++i) {
        auto const& ex = examples[i];
        // The header's listener captures this value, so a press reverses what this render showed,
        // also for a lone card that is open only by default.
        bool const open = example_expanded(ui_state.expanded_example, i, only_one);
        bool const copied = ui_state.copied_example && ui_state.copied_example->first == i &&
                            app::response::recently_copied(ui_state.copied_example->second, now);
        auto header = pui::div()
                          .id(pui::ElementId("response-example-header", static_cast<std::int64_t>(i)))
                          .flex_row()
                          .items_center()
                          .gap(8)
                          .cursor_pointer()
                          .on_mouse_down(pui::MouseButton::Left,
                                         chrome::press_action_listener(cx.entity, [i, open](auto& v, auto&) {
                                             toggle_response_example(v, i, open);
                                         }));
        auto const label = example_status_label(ex.status, ex.status_text);
        // Status 0 without a text gives an empty label, and the card then has no pill.
        if (!label.empty()) {
            auto [fg, bg] = pill_colours(r, example_status_kind(ex.status));
            header.child(pui::div()
                             .flex_none()
                             .py(1)
                             .px(6)
                             .rounded(6)
                             .bg(bg)
                             .text_color(fg)
                             .font_family("JetBrains Mono")
                             .text_size(10.5f)
                             .font_weight(pui::FontWeight::Semibold)
                             .child(pui::text(label)));
        }
        header.child(
            pui::div().flex_grow().min_w_0().text_size(13).text_color(r.text).child(pui::text(ex.name)));
        header.child(
            pui::div()
                .id(pui::ElementId("response-example-copy", static_cast<std::int64_t>(i)))
                .w(24)
                .h(24)
                .flex_none()
                .flex_row()
                .items_center()
                .justify_center()
                .rounded(6)
                .cursor_pointer()
                .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
                .tooltip(widgets::simple_tooltip_builder("Copy Response Body", r))
                .on_mouse_down(pui::MouseButton::Left,
                               chrome::press_action_listener(
                                   cx.entity,
                                   [i, body = ex.body](app::VelmorApp& v, pui::Context<app::VelmorApp>& c) {
                                       // body is a copy owned by the listener, since the examples
                                       // may be gone by the time of the press. The lambda is not
                                       // mutable, so the call copies it once more and a second
                                       // press still has the text.
                                       copy_response_example(v, c, i, body);
                                   }))
                .child(chrome::icon(copied ? "icons/check.svg" : "icons/copy.svg", 14,
                                    copied ? r.text_accent : r.text_muted)));
        auto c = card(pui::ElementId("response-example-row", static_cast<std::int64_t>(i)), r, 8)
                     .child(std::move(header));
        // A closed card is its header alone; the request line, headers and body are not built for
        // it.
        if (open) {
            if (!ex.request_url.empty())
                c.child(code_line(ex.request_method + " " + ex.request_url, 12, r.text_placeholder));
            for (auto const& [name, value] : ex.headers)
                c.child(code_line(name + ": " + value, 12, r.text_muted));
            // The placeholder is for display: the copy button still copies the empty body.
            c.child(code_line(ex.body.empty() ? "(empty body)" : ex.body, 12, r.text));
        }
        out.push_back(std::move(c).into_any());
    }
    return out;
}

std::vector<pui::AnyElement> render_test_result_rows(Roles const& r,
                                                     std::span<domain::response::TestResult const> results) {
    std::vector<pui::AnyElement> out;
    for (std::size_t i = 0; i < results.size(); ++i) {
        auto const& t = results[i];
        // One colour drives both the PASS or FAIL text and its tinted background.
        auto const fg = t.passed ? r.success : r.error;
        auto header = pui::div().flex_row().items_center().gap(8).child(
            pui::div()
                .flex_none()
                .py(1)
                .px(6)
                .rounded(6)
                .bg(with_alpha(fg, 0.10f))
                .text_color(fg)
                .font_family("JetBrains Mono")
                .text_size(10.5f)
                .font_weight(pui::FontWeight::Semibold)
                .child(pui::text(t.passed ? "PASS" : "FAIL")));
        // The breadcrumb goes in before the name and ends in an arrow, so the two read as one
        // path.
        if (!t.via.empty())
            header.child(pui::div()
                             .flex_none()
                             .text_size(13)
                             .text_color(r.text_placeholder)
                             .child(pui::text(via_breadcrumb(t.via))));
        header.child(
            pui::div().flex_grow().min_w_0().text_size(13).text_color(r.text).child(pui::text(t.name)));
        auto c = card(pui::ElementId("response-test-row", static_cast<std::int64_t>(i)), r, 4)
                     .child(std::move(header));
        // Tested on the message itself, not on t.passed, so the line appears whenever there is a
        // message.
        if (t.error)
            c.child(pui::div()
                        .pl(44)
                        .font_family("JetBrains Mono")
                        .text_size(12)
                        .text_color(r.text_placeholder)
                        .child(pui::text(*t.error)));
        out.push_back(std::move(c).into_any());
    }
    return out;
}

std::vector<pui::AnyElement> render_response_header_rows(
    Roles const& r, std::span<domain::response::HeaderPair const> headers) {
    std::vector<pui::AnyElement> out;
    // The name column is 180 wide and does not shrink, so the values line up down the list; a
    // longer name ends in an ellipsis.
    for (auto const& [name, value] : headers)
        out.push_back(pui::div()
                          .flex_row()
                          .gap(10)
                          .min_w_0()
                          .py(5)
                          .border_b(1)
                          .border_color(r.border_variant)
                          .text_size(13)
                          .child(pui::div().w(180).flex_shrink_0().overflow_hidden().text_color(r.info).child(
                              pui::text(name).nowrap().ellipsis()))
                          .child(pui::div().text_color(r.text_muted).child(pui::text(value)))
                          .into_any());
    return out;
}

}  // namespace ui::response
