/*
 * Draws the response panel: a header with the tab strip and the status figures, then the contents
 * of the selected tab. render_response_panel puts it together from the app state in ViewContext,
 * and layout.response_panel decides which contents are drawn. Measuring boxes write positions and
 * widths into the app, and later renders read them to place the underline, fold tabs and drop
 * figures, so a first render has to do without them. The panel's own measuring box also runs the
 * upkeep for large bodies and the Visualizer preview.
 */
#include "ui/response/panel.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "app/response/body_index.h"
#include "app/response/body_rows.h"
#include "app/response/format_task.h"
#include "app/response/search_copy.h"
#include "components/indicator.h"
#include "domain/response/body_view.h"
#include "domain/response/line_index.h"
#include "domain/script/pre_request.h"
#include "platform/text/white_space.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/fold_row.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/response/body_view.h"
#include "ui/response/labels.h"
#include "ui/response/lists.h"
#include "ui/response/visualizer.h"
#include "ui/widgets/small_widgets.h"
#include "ui/widgets/tooltips.h"

namespace ui::response {

namespace pui = platform::ui;
namespace ar = app::response;
using chrome::Roles;
using chrome::ViewContext;
using domain::persistence::ResponsePanel;

namespace {

// label is the text on the tab. id names its element and, behind a fixed prefix, its measuring
// box, so the ids must stay distinct.
struct TabInfo {
    char const* label;
    char const* id;
};
// A tab's position here is its ResponsePanel value: the index is cast to the enum when a tab is
// picked, and the enum back to an index when the strip is drawn. Reordering this table alone would
// open the wrong panel.
constexpr std::array<TabInfo, 5> kTabs = {{{"Body", "response-tab-body"},
                                           {"Headers", "response-tab-headers"},
                                           {"Tests", "response-tab-tests"},
                                           {"Visualizer", "response-tab-visualizer"},
                                           {"Examples", "response-tab-examples"}}};

pui::Hsla pill_alpha(pui::Hsla c, float a) { return {c.h, c.s, c.l, a}; }

// Eases from 0 to 1 with an overshoot. c runs from -1 to 0, so t = 0 gives 1 - 3.2 + 2.2 = 0, t =
// 0.5 gives 1 - 0.4 + 0.55 = 1.15, and t = 1 gives 1.
float back_ease(float t) {
    float const c = t - 1;
    return 1 + 3.2f * c * c * c + 2.2f * c * c;
}

// Uses the same tints as pill_colours in lists.cpp, so the status pill and an example's pill match
// for the same kind; a change to one needs the other.
std::pair<pui::Hsla, pui::Hsla> status_pill_colours(Roles const& r, PillKind kind) {
    switch (kind) {
        case PillKind::Success: return {r.success, pill_alpha(r.success, 0.10f)};
        case PillKind::Warning: return {r.warning, pill_alpha(r.warning, 0.12f)};
        case PillKind::Error: return {r.error, pill_alpha(r.error, 0.10f)};
        case PillKind::Neutral: break;
    }
    return {r.text_muted, r.elevated_surface};
}

// Without results, the note says whether the request has tests at all: one
// that has them but was not sent since (a restart keeps no results) is not
// said to have none.
std::string_view tests_note(app::VelmorApp const& app, domain::response::ParkedResponse const* response) {
    auto const& runtime = app.active_tab().request.runtime;
    // Counts what can give a result after a send: an assertion that is not disabled, or a script
    // of a kind other than before_request that holds more than white space.
    bool const has_tests =
        std::ranges::any_of(runtime.assertions, [](auto const& a) { return !a.disabled; }) ||
        std::ranges::any_of(runtime.scripts, [](auto const& s) {
            return s.kind != domain::opencollection::ScriptKind::before_request &&
                   !platform::text::is_blank(s.code);
        });
    if (!has_tests) return "No assertions or tests on this request.";
    // response may be null, so this check has to come before its error is read below.
    if (!response) return "This request has tests. Send it to see their results.";
    // Sending again runs into the same script until it is mended.
    if (response->error && response->error->starts_with(domain::script::kBeforeRequestFailure))
        return "The pre-request script failed, so the request was not sent and its tests did not run. The "
               "Body tab says why.";
    return "No test results in this response. Send the request again to run its tests.";
}

pui::AnyElement tab(ViewContext const& cx, std::size_t index) {
    auto const& r = cx.roles;
    bool const selected = static_cast<std::size_t>(cx.app.layout.response_panel) == index;
    // The handlers run after this call has returned, so they capture this handle and the index by
    // value rather than cx.
    auto weak = cx.entity;
    return pui::div()
        .id(kTabs[index].id)
        .relative_position()
        .flex_row()
        .items_center()
        .gap(6)
        .min_h(40)
        .py(8)
        .px(12)
        .flex_none()
        .whitespace_nowrap()
        .text_size(12.5f)
        .font_weight(pui::FontWeight::Medium)
        .cursor_pointer()
        .text_color(selected ? r.text_accent : r.text_muted)
        .when(!selected,
              [&](pui::Div& d) { d.hover([t = r.text](pui::StyleRefinement& s) { s.text_color(t); }); })
        .on_mouse_down(
            pui::MouseButton::Left,
            chrome::press_action_listener(weak, [index](auto& v, auto&) { select_response_tab(v, index); }))
        .on_hover([weak, index](bool inside, pui::Window&, pui::App& ui) {
            // Leaving a tab is ignored here. The strip's own hover handler fades the highlight, so
            // going from one tab to the next moves it across instead of hiding it in between.
            if (!inside) return;
            (void)weak.update(ui, [&](app::VelmorApp& v, auto& c) {
                v.move_response_tab_indicator(index, c.app().dispatcher().now());
                c.notify();
            });
        })
        .child(pui::text(kTabs[index].label))
        .child(chrome::measuring_box(std::string("response-tab-bounds-") + kTabs[index].id,
                                     [weak, index](pui::Bounds b, pui::App& ui) {
                                         // Records x relative to the strip, because the underline
                                         // and the highlight are placed inside it: a tab at 140 in
                                         // a strip that starts at 20 is recorded at 120. A redraw
                                         // is asked for only when the bounds changed; asking after
                                         // every measurement would keep the panel redrawing.
                                         bool changed = false;
                                         (void)weak.update(ui, [&](app::VelmorApp& v, auto& c) {
                                             changed = app::model::record_strip_bounds(
                                                 v.animations.response_tab_bounds, index,
                                                 b.origin.x - v.response_ui.tab_strip_origin, b.size.width);
                                             if (changed) c.notify();
                                         });
                                     }))
        .into_any();
}

// These repeat the px(12) and text_size(12.5f) set in tab. tab_width is right only while they and
// the Medium weight match.
constexpr float kTabPadding = 12, kTabText = 12.5f;

float tab_width(ViewContext const& cx, std::size_t index) {
    // Measures the label rather than the drawn tab, so a folded tab, which is not in the strip,
    // has a width too. A label 40 wide gives 2 * 12 + 40 = 64.
    return 2 * kTabPadding + chrome::text_width(cx, kTabs[index].label, kTabText, pui::FontWeight::Medium);
}

pui::AnyElement tab_strip(ViewContext const& cx) {
    auto const& r = cx.roles;
    auto const& bounds = cx.app.animations.response_tab_bounds;
    // Held to the last index of kTabs, because bounds is indexed with it. The underline uses the
    // bounds recorded by an earlier layout and has width 0 until that tab has been measured.
    auto const sel = std::min<std::size_t>(static_cast<std::size_t>(cx.app.layout.response_panel), 4);
    auto weak = cx.entity;
    // Children are added in painting order: the underline and the highlight come before the tabs,
    // so the labels lie over them. The relative position makes the strip the frame for their
    // absolute offsets.
    auto strip =
        pui::div()
            .id("response-tabs-scroll")
            .relative_position()
            .flex_row()
            .items_center()
            .flex_grow()
            .flex_basis(pui::px(0))
            .min_w_0()
            .overflow_x_scroll()
            .track_scroll(cx.app.response_ui.tab_strip_scroll)
            .on_hover([weak](bool inside, pui::Window&, pui::App& ui) {
                if (inside) return;
                (void)weak.update(ui, [&](app::VelmorApp& v, auto& c) {
                    leave_response_tab_strip(v, c.app().dispatcher().now());
                    c.notify();
                });
            })
            .child(chrome::measuring_box("response-tabs-origin", [weak](pui::Bounds b, pui::App& ui) {
                (void)weak.update(
                    ui, [&](app::VelmorApp& v, auto&) { v.response_ui.tab_strip_origin = b.origin.x; });
            }));
    // Always three children before the tabs: selecting a tab scrolls to
    // its position plus three.
    strip.child(pui::div()
                    .id("response-tab-underline")
                    .absolute()
                    .bottom(0)
                    .left(bounds[sel].x)
                    .w(bounds[sel].recorded ? bounds[sel].width : 0)
                    .h(2)
                    .rounded(999)
                    .bg(r.text_accent));
    auto const hover = cx.app.animations.response_tab_indicator.value_at(cx.ui.dispatcher().now());
    strip.child(pui::div()
                    .id("response-tabs-hover")
                    .absolute()
                    .top(4)
                    .bottom(4)
                    .left(hover.x)
                    .w(hover.width)
                    .rounded(5)
                    .bg(r.element_hover)
                    .opacity(hover.opacity));
    std::array<float, kTabs.size()> widths{};
    for (std::size_t i = 0; i < kTabs.size(); ++i) widths[i] = tab_width(cx, i);
    // The room is looked up by the name "response-tabs-scroll", the same one the probe at the end
    // of this function is given; the two must stay equal.
    auto const plan = components::plan_fold(widths, 0, chrome::fold_room(cx.app, "response-tabs-scroll"),
                                            chrome::kFoldButtonWidth, sel);
    for (std::size_t i : plan.shown) strip.child(tab(cx, i));
    std::vector<chrome::FoldEntry> folded;
    // Each entry carries its kTabs index, not its place in the menu, so the pick handler can hand
    // it straight to select_response_tab.
    for (std::size_t i : plan.folded) folded.push_back({i, kTabs[i].label, "", ""});
    strip.child(chrome::render_fold_button(
        "response-tabs", std::move(folded), 28, cx,
        [](app::VelmorApp& v, auto&, std::size_t i) { select_response_tab(v, i); }));
    strip.child(chrome::fold_room_probe("response-tabs-scroll", cx));
    return std::move(strip).into_any();
}

pui::AnyElement meta_item(std::string text, char const* id, bool animate) {
    auto item = [text](float t) {
        // Opacity rises fast and settles slowly: t = 0.5 already gives 1 - 0.25 = 0.75.
        float const o = 1 - (1 - t) * (1 - t);
        return pui::div().opacity(o).child(pui::text(text).nowrap()).into_any();
    };
    // item(1) is the animation's last frame, so the text looks the same with animations off.
    if (!animate) return pui::div().id(id).child(item(1)).into_any();
    return pui::div()
        .id(id)
        .child(pui::animate(pui::ElementId(id), pui::Animation{std::chrono::milliseconds(180)}, item))
        .into_any();
}

pui::AnyElement leg_icon(bool down, pui::Hsla colour, bool animate) {
    char const* path = down ? "icons/arrow-down.svg" : "icons/arrow-up.svg";
    if (!animate) return pui::into_any(chrome::icon(path, 12, colour));
    // The number in the id differs between up and down, so the two directions do not share one
    // animation.
    return pui::into_any(pui::animate(
        pui::ElementId("response-leg-icon", down ? 1 : 0),
        pui::Animation{std::chrono::milliseconds(900), true}, [path, colour](float t) {
            // One cosine wave between 1 and 0.35: t = 0 gives 0.35 + 0.65 = 1, t = 0.5 gives 0.35,
            // and t = 1 gives 1 again, so one 900 ms cycle joins the next without a jump.
            float const o = 0.35f + 0.65f * (0.5f + 0.5f * std::cos(2 * std::numbers::pi_v<float> * t));
            return pui::div().opacity(o).child(chrome::icon(path, 12, colour)).into_any();
        }));
}

pui::Div pill_box(pui::Hsla fg, pui::Hsla bg) {
    return pui::div()
        .flex_row()
        .items_center()
        .gap(5)
        .py(3)
        .px(8)
        .rounded(12)
        .font_weight(pui::FontWeight::Semibold)
        .bg(bg)
        .text_color(fg);
}

pui::AnyElement pill_text(std::string text, char const* key, bool animate) {
    if (!animate) return pui::into_any(std::move(pui::text(std::move(text)).nowrap()));
    return pui::into_any(
        pui::animate(pui::ElementId(key), pui::Animation{std::chrono::milliseconds(450)}, [text](float t) {
            // The text is uncovered by a growing width limit with the overflow hidden. back_ease
            // takes the limit past 240, to about 277, before it settles there, while the opacity
            // is full from t = 1/3, or 150 ms. max keeps the limit from going below zero.
            return pui::div()
                .relative_position()
                .overflow_hidden()
                .max_w(std::max(back_ease(t), 0.f) * 240)
                .opacity(std::min(3 * t, 1.f))
                .child(pui::text(text).nowrap())
                .into_any();
        }));
}

// The figures beside the tabs, least needed first: the time, the size and
// the test summary give way, in that order, when the header has no room for
// them beside the selected tab; the status pill stays and names them all.
struct Figures {
    bool time = true, size = true, tests = true;
};

Figures fitting_figures(ViewContext const& cx, domain::response::ParkedResponse const& resp) {
    Figures f;
    float const header = chrome::fold_room(cx.app, "response-header");
    // Before the header has been measured there is no room to compare with, so no figure is
    // dropped.
    if (header <= 0) return f;
    // These repeat sizes from the drawing code: the text size and gap of status_cluster, twice the
    // px(8) of a pill, and the header's two paddings of 20 plus its gap of 12, 52 together. They
    // have to change with that code, or figures are dropped too early or too late.
    constexpr float kCode = 12.5f, kGap = 8, kPill = 16, kHeaderGaps = 2 * 20 + 12;
    auto mono = [&](std::string const& t, pui::FontWeight w = pui::FontWeight::Normal) {
        return chrome::text_width(cx, t, kCode, w, std::string(ar::kCodeFont));
    };
    float const time = mono(std::to_string(resp.time_ms) + "ms") + kGap;
    // A failed response shows no size, so it takes no room.
    float const size = resp.error ? 0 : mono(response_size_text(resp)) + kGap;
    auto const summary = test_summary(resp.test_results);
    float const tests =
        summary ? kPill + chrome::text_width(cx, summary->text, 11.5f, pui::FontWeight::Semibold) + kGap : 0;
    float const status = kPill + mono(status_pill_text(resp), pui::FontWeight::Semibold);
    auto const sel = std::min<std::size_t>(static_cast<std::size_t>(cx.app.layout.response_panel), 4);
    // The least the strip needs: the selected tab and the button that holds the folded ones.
    float const tabs = tab_width(cx, sel) + chrome::kFoldButtonWidth;
    float room = header - kHeaderGaps - tabs - status;
    // Goes from the figure kept longest to the one given up first. With room 150 and widths of 70,
    // 90 and 50 for tests, size and time, the tests leave 80, the size does not fit, and the time
    // is dropped as well although 50 would fit.
    for (auto [shown, width] : {std::pair{&f.tests, tests}, {&f.size, size}, {&f.time, time}}) {
        if (room >= width) {
            room -= width;
        } else {
            *shown = false;
            // Below any width, even the 0 of a figure that is absent, so once one figure is
            // dropped those after it go too.
            room = -1;
        }
    }
    return f;
}

std::string figures_text(domain::response::ParkedResponse const& resp) {
    std::string out = std::to_string(resp.time_ms) + " ms";
    // Names the figures whether or not the header shows them, as in "120 ms · 1.5 KB · 2 failed";
    // a failed response has no size here either.
    if (!resp.error) out += " \u00b7 " + response_size_text(resp);
    if (auto s = test_summary(resp.test_results)) out += " \u00b7 " + s->text;
    return out;
}

pui::AnyElement status_cluster(ViewContext const& cx) {
    auto const& r = cx.roles;
    auto const& app = cx.app;
    bool const animate = app.settings.animations;
    auto const& tab = app.active_tab();
    auto cluster = pui::div()
                       .id("response-status")
                       .flex_row()
                       .items_center()
                       .gap(8)
                       .flex_none()
                       .font_family("JetBrains Mono")
                       .text_size(12.5f)
                       .text_color(r.text_muted);
    auto const now = cx.ui.dispatcher().now();
    auto pills = pui::div().flex_row().items_center().gap(4);
    // A send under way wins over a response the tab already holds, so that response's time, tests
    // and status are not drawn meanwhile.
    if (app.active_tab_sending()) {
        // A start time switches the pill from the up arrow alone to the down arrow with a byte
        // count, which reads "0 B" while the tab has no response.
        bool const down = app.active_send_started_at().has_value();
        auto pill = pill_box(r.text_muted, r.elevated_surface).id("response-pill-size");
        if (down)
            pill.child(
                pill_text(size_text(tab.response ? tab.response->size : 0), "response-pill-size", animate));
        pill.child(leg_icon(down, r.text_muted, animate));
        pills.child(std::move(pill));
    } else if (!tab.response) {
        pills.child(
            pill_box(r.text_muted, r.elevated_surface).id("response-pill-status").child(pui::text("-")));
    } else {
        auto const& resp = *tab.response;
        auto const fits = fitting_figures(cx, resp);
        if (fits.time)
            cluster.child(meta_item(std::to_string(resp.time_ms) + "ms", "response-meta-time", animate));
        if (!resp.error && fits.size)
            cluster.child(meta_item(response_size_text(resp), "response-meta-size", animate));
        if (auto s = test_summary(resp.test_results); s && fits.tests) {
            auto const fg = s->failed ? r.error : r.success;
            cluster.child(pui::div()
                              .id("response-test-summary")
                              .py(3)
                              .px(8)
                              .rounded(12)
                              .text_size(11.5f)
                              .font_weight(pui::FontWeight::Semibold)
                              .bg(pill_alpha(fg, 0.10f))
                              .text_color(fg)
                              .child(pui::text(s->text).nowrap()));
        }
        auto [fg, bg] = status_pill_colours(r, status_pill_kind(resp));
        auto pill = pill_box(fg, bg).id("response-pill-status");
        if (!fits.time || !fits.size || !fits.tests)
            pill.tooltip(widgets::simple_tooltip_builder(figures_text(resp), r));
        pill.child(pill_text(status_pill_text(resp), "response-pill-status", animate));
        auto const& mark = app.send_flow.completed_send;
        // Plays only in the tab the completed send belongs to, and only within 220 ms of
        // completion, which is also the animation's length. A later redraw or another tab gets the
        // plain pill.
        if (animate && mark && mark->tab_id == tab.id && now - mark->at < std::chrono::milliseconds(220)) {
            // Copied out of the mark because the animation's lambda runs after this function has
            // returned, when send_flow may have moved on.
            bool const body_started = mark->body_started;
            auto const size = mark->size;
            pill.child(pui::animate(
                "response-pill-exit", pui::Animation{std::chrono::milliseconds(220)},
                [body_started, size, fg](float t) {
                    // A smooth step from 0 to 1 that is level at both ends. The arrow and size
                    // drift down and left as they shrink: at t = 0.5, x is 0.5, the width limit is
                    // 50 and the opacity is 1 - 0.9 = 0.1.
                    float const x = (3 - 2 * t) * t * t;
                    auto e = pui::div()
                                 .relative_position()
                                 .flex_row()
                                 .items_center()
                                 .gap(4)
                                 .top(5 * x)
                                 .ml(-5 * x)
                                 .max_w((1 - x) * 100)
                                 .overflow_hidden()
                                 .opacity(1 - std::min(1.8f * x, 1.f))
                                 .child(chrome::icon(
                                     body_started ? "icons/arrow-down.svg" : "icons/arrow-up.svg", 12, fg));
                    // Matches the sending pill, which shows a count only with the down arrow.
                    if (body_started) e.child(pui::text(size_text(size)).nowrap());
                    return std::move(e).into_any();
                }));
        }
        pills.child(std::move(pill));
    }
    cluster.child(std::move(pills));
    return std::move(cluster).into_any();
}

pui::AnyElement centred_note(char const* id, std::string text, app::theme::Theme const& palette) {
    return widgets::render_centered_notice(pui::div().id(id).flex_col().flex_grow().text_size(13), palette,
                                           std::move(text));
}

pui::Div list_panel(char const* id) {
    // The zero minimum height lets the list become smaller than its rows in the column, which is
    // what makes it scroll instead of running past the panel.
    return pui::div()
        .id(id)
        .flex_col()
        .flex_grow()
        .min_h(0.f)
        .w_full()
        .overflow_y_scroll()
        .pt(12)
        .pr(20)
        .pb(20)
        .pl(20)
        .gap(6);
}

// Only the rows in view are built; a long row is cut where the panel ends.
pui::AnyElement table_rows(ViewContext const& cx, app::model::VisualizerPreview const& preview) {
    // The limit is in bytes, as it is compared with text.size(). floor_boundary chooses the cut so
    // that a multi-byte character is not split in two.
    constexpr std::size_t kMaxRowChars = 400;
    constexpr float kVisualizerRowHeight = 20;
    // The list asks for rows after this function has returned, and preview may be a local of
    // visualizer, so the callback itself holds what the rows are made from.
    auto held = std::make_shared<HeldPreviewRows>();
    held->rows.parsed = preview.parsed;
    held->rows.shown = preview.shown;
    auto const count = preview.shown ? preview.shown->size() : 0;
    return pui::div()
        .mt(8)
        .w_full()
        .flex_grow()
        .min_h(0.f)
        .font_family(std::string(ar::kCodeFont))
        .text_color(cx.roles.text)
        .child(pui::uniform_list(
                   "response-visualizer-rows", count,
                   [held = std::move(held)](std::size_t begin, std::size_t end, pui::Window&, pui::App&) {
                       std::vector<pui::AnyElement> out;
                       for (auto i = begin; i < end; ++i) {
                           auto text = visualizer_row_text(held->rows, i);
                           if (text.size() > kMaxRowChars)
                               text.resize(ar::floor_boundary(text, kMaxRowChars));
                           out.push_back(pui::div()
                                             .id({"response-visualizer-row", static_cast<std::int64_t>(i)})
                                             .h(kVisualizerRowHeight)
                                             .flex_row()
                                             .items_center()
                                             .child(pui::text(std::move(text)).nowrap())
                                             .into_any());
                       }
                       return out;
                   })
                   .track_scroll(cx.app.response_ui.visualizer_scroll))
        .into_any();
}

// A large body's HTML text, one row a line as the body viewer cuts them:
// only the rows in view are built, each shaped only as far as the panel
// shows it, in the preview's own font and colours.
pui::AnyElement html_rows(ViewContext const& cx, app::model::VisualizerPreview const& preview) {
    // Narrower than any glyph of the interface font.
    constexpr float kNarrowestAdvance = 3.f;
    auto const& ui_state = cx.app.response_ui;
    // Takes the wider of the list's own bounds and the panel's, since either may not have been
    // measured yet when the list is drawn.
    float const width = std::max(ui_state.visualizer_scroll.state().bounds.size.width,
                                 ui_state.panel_bounds ? ui_state.panel_bounds->size.width : 0.f);
    // Dividing by an advance smaller than the real glyphs overestimates how many characters fit,
    // so the cut falls beyond the panel's edge: a width of 900 gives 300 + 2 = 302. While no width
    // is known the limit on a row's bytes serves instead.
    std::size_t const max_chars =
        width > 0 ? static_cast<std::size_t>(width / kNarrowestAdvance) + 2 : domain::response::kMaxRowBytes;
    auto held = std::make_shared<HeldPreviewRows>();
    held->rows.lines_text = preview.lines_text;
    held->rows.line_starts = preview.line_starts;
    auto const count = visualizer_html_rows(preview);
    auto list =
        pui::uniform_list(
            "response-visualizer-lines", count,
            [held = std::move(held), max_chars](std::size_t begin, std::size_t end, pui::Window&, pui::App&) {
                std::vector<pui::AnyElement> out;
                out.reserve(end - begin);
                for (auto i = begin; i < end; ++i) {
                    // The row is a view into the held text. prefix_of_chars turns the character
                    // limit into a byte length for substr, and only that prefix is copied.
                    auto const line = visualizer_html_row(held->rows, i);
                    out.push_back(
                        pui::div()
                            .id({"response-visualizer-line", static_cast<std::int64_t>(i)})
                            .w_full()
                            .child(pui::text(std::string(line.substr(0, prefix_of_chars(line, max_chars))))
                                       .nowrap())
                            .into_any());
                }
                return out;
            })
            .track_scroll(ui_state.visualizer_scroll);
    auto weak = cx.entity;
    return pui::div()
        .id("response-visualizer-html")
        .relative_position()
        .mt(8)
        .w_full()
        .flex_grow()
        .min_h(0.f)
        .text_color(cx.roles.text)
        .child(std::move(list))
        .child(components::render_scrollbar(
            "response-visualizer-scrollbar", body_scroll_source(ui_state.visualizer_scroll),
            components::ScrollbarStyle{cx.roles.border, cx.roles.element_background, 1.f},
            components::ScrollbarHooks{[weak](pui::App& ui) {
                                           // The drag is kept in response_ui because the scrollbar
                                           // is rebuilt on each render; the hooks read and write
                                           // it there, so a drag lasts from one frame to the next.
                                           components::ScrollbarDrag d;
                                           (void)weak.read_with(ui, [&](app::VelmorApp const& v) {
                                               d = v.response_ui.visualizer_scrollbar_drag;
                                           });
                                           return d;
                                       },
                                       [weak](components::ScrollbarDrag d, pui::App& ui) {
                                           chrome::update_app(weak, ui, [&](app::VelmorApp& v, auto&) {
                                               v.response_ui.visualizer_scrollbar_drag = d;
                                           });
                                       },
                                       {}}))
        .into_any();
}

// The picture as large as the panel holds it with its proportions kept,
// centred in the room the other way.
pui::AnyElement fitted_image(app::model::VisualizerPreview const& preview) {
    // Painting happens later, so the image and its size are captured by value. As floats, they
    // also keep the scale below from being an integer division.
    auto paint = [bytes = preview.image, w = static_cast<float>(preview.image_width),
                  h = static_cast<float>(preview.image_height)](pui::Bounds room, pui::Window& window,
                                                                pui::App&) {
        pui::Bounds at = room;
        // Without a known picture size, or in an empty room, no scale can be worked out and the
        // picture is given the room as it is.
        if (w > 0 && h > 0 && room.size.width > 0 && room.size.height > 0) {
            // The smaller ratio fits both sides: 400 by 200 in a room of 800 by 600 gives min(2,
            // 3) = 2, so it is drawn 800 by 400 with 100 left above and below.
            float const scale = std::min(room.size.width / w, room.size.height / h);
            at.size = {w * scale, h * scale};
            at.origin = {room.origin.x + (room.size.width - at.size.width) / 2,
                         room.origin.y + (room.size.height - at.size.height) / 2};
        }
        window.paint_image({at, {}, "", bytes, {}, 1});
    };
    return pui::div()
        .id("response-visualizer-image")
        .size_full()
        .child(pui::canvas([](pui::Bounds, pui::Window&, pui::App&) {}, std::move(paint)).size_full())
        .into_any();
}

pui::AnyElement visualizer(ViewContext const& cx) {
    using Kind = app::model::VisualizerPreview::Kind;
    auto const& r = cx.roles;
    auto panel = pui::div().id("response-visualizer").flex_col().size_full().bg(r.editor_background).p(16);
    auto const* resp = ar::active_response(cx.app);
    if (!resp)
        return std::move(panel)
            .child(centred_note("response-visualizer-note", "No response to visualize.", cx.palette))
            .into_any();
    // The frame upkeep keeps the preview; a view drawn without it builds its
    // own, unless the body is large: then the panel's upkeep makes it.
    auto const* view = ar::active_view(cx.app);
    auto key = visualizer_key(*resp, view, cx.app.response_ui);
    auto const& cached = cx.app.response_ui.visualizer_preview;
    std::optional<app::model::VisualizerPreview> built;
    // A cached preview counts only while its key equals the one for the present response, view and
    // state. A preview built here stays local, so the next render builds it again unless the cache
    // has caught up by then.
    if ((!cached || cached->key != key) && !visualizer_in_background(*resp))
        built = build_visualizer_preview(*resp, view, std::move(key));
    // This is a large body with nothing cached yet: a loading table without rows leads to the
    // "Preparing the table" note below.
    if (!built && !cached) {
        built.emplace();
        built->kind = Kind::table;
        built->loading = true;
    }
    // For a large body the cached preview may still carry an older key; it is drawn until the
    // upkeep replaces it.
    auto const& preview = built ? *built : *cached;
    // A large image's bytes or HTML text are on their way.
    if (preview.loading && preview.kind != Kind::table) return std::move(panel).into_any();
    switch (preview.kind) {
        case Kind::image:
            // Missing bytes count as a problem too, so fitted_image is called only with an image
            // to paint.
            if (!preview.image_problem.empty() || !preview.image)
                return std::move(panel)
                    .child(centred_note("response-visualizer-note",
                                        fmt::format("Could not show the {} image ({})", preview.image_format,
                                                    preview.image_problem),
                                        cx.palette))
                    .into_any();
            return std::move(panel).child(fitted_image(preview)).into_any();
        case Kind::empty:
            return std::move(panel)
                .child(centred_note("response-visualizer-note", "No response body to visualize.", cx.palette))
                .into_any();
        case Kind::table:
            // Null means the rows are not ready. A table that is ready but has no rows passes and
            // is drawn with its heading.
            if (!preview.shown)
                return std::move(panel)
                    .child(centred_note("response-visualizer-note", "Preparing the table\u2026", cx.palette))
                    .into_any();
            return std::move(panel)
                .child(pui::div()
                           .text_color(r.text_accent)
                           .child(pui::text(fmt::format("JSON table ({} rows)", preview.rows))))
                .child(table_rows(cx, preview))
                .into_any();
        case Kind::html:
            // Line starts mark text that is drawn row by row; without them the whole text goes
            // into one element.
            if (preview.line_starts)
                return std::move(panel)
                    .child(pui::div().text_color(r.text_accent).child(pui::text("HTML preview")))
                    .child(html_rows(cx, preview))
                    .into_any();
            return std::move(panel)
                .child(pui::div().text_color(r.text_accent).child(pui::text("HTML preview")))
                .child(pui::div().mt(8).w_full().text_color(r.text).child(pui::text(preview.text)))
                .into_any();
        case Kind::none: break;
    }
    return std::move(panel)
        .child(centred_note("response-visualizer-note", "No visualizer available for this content type.",
                            cx.palette))
        .into_any();
}

}  // namespace

void leave_response_tab_strip(app::VelmorApp& app, platform::ui::Duration now) {
    components::fade_indicator_out(app.animations.response_tab_indicator, now);
}

bool response_tabs_animating(app::VelmorApp const& app, platform::ui::Duration now) {
    return components::indicator_running(app.animations.response_tab_indicator, now);
}

void select_response_tab(app::VelmorApp& app, std::size_t index) {
    // Checked before the cast, so layout.response_panel does not receive a value that has no tab.
    if (index >= kTabs.size()) return;
    app.layout.response_panel = static_cast<ResponsePanel>(index);
    // The three are the strip's measuring box, the underline and the hover highlight.
    app.response_ui.tab_strip_scroll.scroll_to_item(index + 3);
    app.save();
}

// After why a send's token request failed.
constexpr std::string_view kTokenErrorTail = ". The request went out without a new token.";

pui::AnyElement render_response_panel(ViewContext const& cx, float height) {
    auto const& r = cx.roles;
    auto weak = cx.entity;
    // The probe added last measures the width that fitting_figures looks up as "response-header",
    // so the two names must stay equal.
    auto header = pui::div()
                      .id("response-header")
                      .flex_row()
                      .items_center()
                      .justify_between()
                      // A strip cut short by a narrow pane stays clear of the
                      // status cluster.
                      .gap(12)
                      .min_h(kHeaderHeight)
                      .px(20)
                      .flex_none()
                      .relative_position()
                      .border_b(1)
                      .border_color(r.border_variant)
                      .child(tab_strip(cx))
                      .child(status_cluster(cx))
                      .child(chrome::fold_room_probe("response-header", cx));
    auto root =
        pui::div()
            .id("response-panel")
            .relative_position()
            .flex_col()
            .w_full()
            .h(height)
            .flex_none()
            .overflow_hidden()
            .bg(r.editor_background)
            .child(chrome::measuring_box("response-panel-bounds",
                                         [weak](pui::Bounds b, pui::App& ui) {
                                             (void)weak.update(ui, [&](app::VelmorApp& v, auto& c) {
                                                 // Stored without asking for a redraw; html_rows
                                                 // reads the width on a later render.
                                                 v.response_ui.panel_bounds = b;
                                                 // Queued large bodies start formatting and
                                                 // indexing from the frame.
                                                 ar::run_body_upkeep(v, c);
                                                 // The preview is worked on only while its tab is
                                                 // selected, so a large body is not prepared for a
                                                 // tab nobody has open. The refresh comes first and
                                                 // the background work is started after it, within
                                                 // the same update.
                                                 if (v.layout.response_panel == ResponsePanel::visualizer) {
                                                     refresh_visualizer_preview(v);
                                                     spawn_visualizer_preview(v, c);
                                                 }
                                                 ar::start_background_response_search(v, c);
                                             });
                                         }))
            .child(std::move(header));
    // The answer was to the old token: why there was no new one stays with it.
    if (auto const* resp = ar::active_response(cx.app); resp && resp->token_error)
        root.child(pui::div()
                       .id("response-token-error")
                       .flex_none()
                       .mx(20)
                       .mt(10)
                       .px(12)
                       .py(8)
                       .rounded(6)
                       .border(1)
                       .border_color(r.warning)
                       .bg(r.warning_tint)
                       .text_color(r.warning)
                       .text_size(12.5f)
                       .child(pui::text(*resp->token_error + std::string(kTokenErrorTail))));
    auto const panel = cx.app.layout.response_panel;
    // Why a send failed shows on every tab; Body and Headers show it alone.
    if (auto const* resp = ar::active_response(cx.app);
        resp && resp->error && panel != ResponsePanel::body && panel != ResponsePanel::headers) {
        // In the type and width the Body tab shows it in.
        root.child(pui::div()
                       .flex_none()
                       .flex_col()
                       .w_full()
                       .px(16)
                       .pt(16)
                       .font_family(std::string(ar::kCodeFont))
                       .text_size(ar::kBodyFontSize)
                       .line_height(ar::kRowHeight / ar::kBodyFontSize)
                       .child(render_send_failure(cx, *resp->error)));
        // The failure above already says why there is nothing to draw, so the visualizer and its
        // own notes are left out. Tests and Examples go on, since their lists or notes still apply
        // under it.
        if (panel == ResponsePanel::visualizer) return std::move(root).into_any();
    }
    switch (panel) {
        // Both tabs go to render_response_body, which gets cx and can tell them apart by
        // layout.response_panel.
        case ResponsePanel::body:
        case ResponsePanel::headers: root.child(render_response_body(cx)); break;
        case ResponsePanel::tests: {
            auto panel = list_panel("response-tests-panel");
            auto const* resp = ar::active_response(cx.app);
            // tests_note accepts a null response, so a missing response and one without results
            // share this branch.
            if (!resp || resp->test_results.empty())
                panel.child(
                    centred_note("response-tests-empty", std::string(tests_note(cx.app, resp)), cx.palette));
            else
                panel.children(render_test_result_rows(r, resp->test_results));
            root.child(std::move(panel));
            break;
        }
        case ResponsePanel::visualizer: root.child(visualizer(cx)); break;
        case ResponsePanel::examples: {
            auto panel = list_panel("response-examples-panel");
            auto const examples = cx.app.active_tab().request.examples;
            if (examples.empty())
                panel.child(centred_note("response-examples-empty",
                                         "No saved response examples on this request.", cx.palette));
            else
                panel.children(render_response_example_rows(cx, examples));
            root.child(std::move(panel));
            break;
        }
    }
    return std::move(root).into_any();
}

}  // namespace ui::response
