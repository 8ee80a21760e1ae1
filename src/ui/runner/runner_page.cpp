/*
 * Draws the collection runner for the active runner tab, either as a run order in which requests
 * are ticked or as the results of a run. render_runner picks the mode, and each mode builds a
 * header, a scrolling list of rows and a fading scrollbar from the app state of that moment.
 * Presses go back to the app through a weak entity and an operation, and the next drawing shows
 * the outcome. Row callbacks hold their data by value or shared pointer, so they do not depend on
 * the locals of the function that built them. Both modes share one scrollbar state in v.runners,
 * and header pieces that do not fit are folded into a menu using measured widths.
 */
#include "ui/runner/runner_page.h"

#include <fmt/format.h>

#include <memory>

#include "app/library/library_actions.h"
#include "app/runner/runner_ops.h"
#include "app/velmor_app.h"
#include "components/scrollbars.h"
#include "platform/ui/elements.h"
#include "platform/ui/list.h"
#include "ui/chrome/fold_row.h"
#include "ui/chrome/shared_pieces.h"

namespace ui::runner {

namespace pui = platform::ui;
namespace run = app::runner;
using app::VelmorApp;
using pui::Hsla;

namespace {

using Operation = chrome::AppOperation;

// Takes the div by value and hands it back, so the call can stand at the head of a builder chain.
pui::Div mono(pui::Div d) { return std::move(d).font_family(std::string(kMonoFont)); }

pui::Div label(std::string text) { return pui::div().child(pui::text(std::move(text))); }

// Takes up 5 across: 1 of line and a margin of 2 on either side. setup_mode counts on that figure
// as kDivider.
pui::Div divider(Roles const& r) { return pui::div().w(1).h(14).mx(2).flex_none().bg(r.border_variant); }

AnyElement notice(std::string text, Roles const& r) {
    return pui::div()
        .flex_row()
        .justify_center()
        .py(24)
        .text_size(12.5f)
        .text_color(r.text_placeholder)
        .child(pui::text(std::move(text)))
        .into_any();
}

// The side padding of 8 and the text size of 12 are repeated in setup_mode, which works out the
// button's width before deciding whether it fits. Change them together.
AnyElement text_button(std::string id, std::string text, Roles const& r, pui::WeakEntity<VelmorApp> weak,
                       Operation op) {
    return pui::div()
        .id(std::move(id))
        .py(2)
        .px(8)
        .rounded(5)
        .text_size(12)
        .text_color(r.text_muted)
        .cursor_pointer()
        .hover([h = r.element_hover, t = r.text](pui::StyleRefinement& s) { s.bg(h).text_color(t); })
        .on_mouse_down(pui::MouseButton::Left, chrome::press_action_listener(weak, std::move(op)))
        .child(pui::text(std::move(text)))
        .into_any();
}

// False when there is no runner tab or the tab has no run yet. run_button asks this at the press,
// while run_button_state answers for the frame being drawn.
bool active_run_in_progress(VelmorApp const& v) {
    auto const* tab = app::runner::active_runner_tab(v);
    return tab && tab->run && tab->run->in_progress();
}

// One button serves for starting and stopping. Its look is fixed when drawn, but the press looks
// at the run again, so a button drawn as Run stops a run that began after the frame instead of
// calling op. The width of 78 does not depend on the text, and both headers reserve exactly that
// much as kRun and kRerun.
AnyElement run_button(std::string id, VelmorApp const& app, bool enabled, std::string text, bool play,
                      Operation op, Roles const& r, pui::WeakEntity<VelmorApp> weak) {
    auto const state = run_button_state(app, enabled);
    using Mode = RunButtonState::Mode;
    auto box = pui::div()
                   .flex_row()
                   .items_center()
                   .justify_center()
                   .gap(6)
                   .w(78)
                   .h(30)
                   .flex_none()
                   .rounded(6)
                   .text_size(12.5f)
                   .font_weight(pui::FontWeight::Semibold)
                   .text_color(r.editor_background);
    if (state.mode == Mode::Stop) {
        // In Stop mode the caller's id, text and play icon are all left out.
        box.id("runner-stop").bg(r.text_placeholder).child(pui::text("Stop"));
    } else {
        box.id(std::move(id)).bg(state.mode == Mode::Active ? r.text_accent : r.text_placeholder);
        if (play) box.child(chrome::icon("icons/play.svg", 14, r.editor_background));
        box.child(pui::text(std::move(text)));
    }
    // A disabled button leaves before the cursor, hover and press handler are attached, so op
    // cannot be reached from it.
    if (state.mode == Mode::Disabled) return std::move(box).into_any();
    // The hover colour follows the resting one: the grey of Stop moves a little towards the text
    // colour, and the accent has its own hover role.
    Hsla const hover =
        state.mode == Mode::Stop ? chrome::mix(r.text_placeholder, r.text, 0.14f) : r.accent_hover;
    return std::move(box)
        .cursor_pointer()
        .hover([hover](pui::StyleRefinement& s) { s.bg(hover); })
        .active([hover](pui::StyleRefinement& s) { s.bg(hover); })
        .on_mouse_down(pui::MouseButton::Left,
                       chrome::press_action_listener(weak,
                                                     [op = std::move(op)](VelmorApp& v, auto& cx) {
                                                         // Decided at the press: a run that ended since the
                                                         // frame no longer stops.
                                                         if (active_run_in_progress(v))
                                                             app::runner::stop_runner(
                                                                 v, cx.app().dispatcher().now());
                                                         else
                                                             op(v, cx);
                                                     }))
        .into_any();
}

// A small name above its value. Only the value takes the given colour, which lets the totals mark
// failures without tinting the name.
AnyElement stat(std::string name, std::string value, Hsla colour, Roles const& r) {
    return pui::div()
        .flex_col()
        .gap(2)
        .child(pui::div().text_size(11).text_color(r.text_placeholder).child(pui::text(std::move(name))))
        .child(mono(pui::div())
                   .text_size(13)
                   .font_weight(pui::FontWeight::Semibold)
                   .text_color(colour)
                   .child(pui::text(std::move(value))))
        .into_any();
}

pui::Div badge(std::string text, Hsla colour, Hsla background) {
    return mono(pui::div())
        .flex_none()
        .py(2)
        .px(8)
        .rounded(12)
        .text_size(11.5f)
        .font_weight(pui::FontWeight::Semibold)
        .text_color(colour)
        .bg(background)
        .child(pui::text(std::move(text)));
}

// Returns the text colour first and the background second. The coloured kinds use their own colour
// again at 10 or 12 percent opacity as the background.
std::pair<Hsla, Hsla> kind_colours(BadgeKind kind, Roles const& r) {
    switch (kind) {
        case BadgeKind::Passed: return {r.success, r.success.opacity(0.1f)};
        case BadgeKind::Warning: return {r.warning, r.warning.opacity(0.12f)};
        case BadgeKind::Failed: return {r.error, r.error.opacity(0.1f)};
        // Neutral leaves the switch for the return below, which also gives the function a result
        // on every path. There is no default label, so a compiler that checks enum switches can
        // point out a newly added kind.
        case BadgeKind::Neutral: break;
    }
    return {r.text_muted, r.elevated_surface};
}

// Hover over either list fades both runner scrollbars in, and out a second
// after the pointer leaves.
std::function<void(bool, pui::Window&, pui::App&)> fade_listener(pui::WeakEntity<VelmorApp> weak) {
    // The time is read when the hover changes, not when the listener is made. The fade is later
    // evaluated against the same dispatcher clock.
    return [weak](bool hovered, pui::Window&, pui::App& ui) {
        chrome::update_app(weak, ui, [&](VelmorApp& v, auto&) {
            app::runner::set_runner_scrollbar_hovered(v, hovered, ui.dispatcher().now());
        });
    };
}

// Three hooks in a fixed order: read the drag, store the drag, report hover. They work on
// v.runners.scrollbar rather than on a tab, so the run order and the results use the same drag and
// fade.
components::ScrollbarHooks scrollbar_hooks(pui::WeakEntity<VelmorApp> weak) {
    return {[weak](pui::App& ui) {
                auto drag = weak.read_with(ui, [](VelmorApp const& v) { return v.runners.scrollbar.drag; });
                // When the app cannot be read, a default drag stands in, so the scrollbar still
                // gets a value.
                return drag ? *drag : components::ScrollbarDrag{};
            },
            [weak](components::ScrollbarDrag d, pui::App& ui) {
                chrome::update_app(weak, ui, [&](VelmorApp& v, auto&) { v.runners.scrollbar.drag = d; });
            },
            [weak](bool hovered, pui::App& ui) {
                chrome::update_app(weak, ui, [&](VelmorApp& v, auto&) {
                    app::runner::set_runner_scrollbar_hovered(v, hovered, ui.dispatcher().now());
                });
            }};
}

// Describes a list of equal rows to the scrollbar: the first function gives the farthest scroll
// distance and the current offset, the second sets the offset. With 100 rows of height 30 in a
// view of 600 the farthest distance is 3000 - 600 = 2400; with 10 rows it would be -300 and is
// held at 0, meaning nothing to scroll.
components::ScrollSource uniform_source(pui::UniformListScrollHandle handle) {
    return {[handle] {
                auto const& s = handle.state();
                float const content = s.item_height * static_cast<float>(s.count);
                return std::pair{std::max(content - s.bounds.size.height, 0.f), s.offset};
            },
            [handle](float distance) { handle.state().offset = std::max(distance, 0.f); }};
}

}  // namespace

// Returns a Div and not a finished element so that callers can go on styling it; both kinds of row
// set the text size to 11. The method is copied into a string, so the view need only be valid
// during the call.
pui::Div render_method_badge(std::string_view method, Roles const& roles) {
    return mono(pui::div())
        .font_weight(pui::FontWeight::Bold)
        .text_color(chrome::method_colour(roles, method))
        .child(pui::text(std::string(method)));
}

// Steps are of 1024: 1023 gives "1023 B", 1536 gives "1.5 KB" and 5242880 gives "5.0 MB". MB is
// the largest unit, so 2 GiB reads "2048.0 MB".
std::string size_label(std::uint64_t bytes) {
    if (bytes < 1024) return fmt::format("{} B", bytes);
    if (bytes < 1024 * 1024) return fmt::format("{:.1f} KB", static_cast<double>(bytes) / 1024.0);
    return fmt::format("{:.1f} MB", static_cast<double>(bytes) / 1024.0 / 1024.0);
}

namespace {
// Tests recorded with the outcome take precedence, and r.tests counts only for a result without
// one. The reference points into r, so r has to outlive its use.
std::vector<domain::response::TestResult> const& result_tests(run::RunResult const& r) {
    return r.outcome ? r.outcome->test_results : r.tests;
}
// The empty check comes first because back() on an empty string is undefined; a string of nothing
// but blanks ends up empty.
std::string trim_end(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
        s.pop_back();
    return s;
}
}  // namespace

// The outcome must be present, since it is dereferenced at once; the row code calls this only
// after checking. A request error decides first, then the tests, and the HTTP status counts only
// when there are no tests. So a 200 whose tests do not classify as passed reads "Failed", not "200
// OK".
OutcomeBadge outcome_badge(run::RunResult const& result) {
    auto const& o = *result.outcome;
    if (o.error) return {"Failed", BadgeKind::Failed};
    if (!result_tests(result).empty()) {
        // Any class other than Passed is shown as Failed here; there is no third badge once tests
        // exist.
        bool const passed = run::classify(result) == run::ResultClass::Passed;
        return {passed ? "Passed" : "Failed", passed ? BadgeKind::Passed : BadgeKind::Failed};
    }
    // Without a status the badge starts with 0 and stays neutral. With an empty status text "0 "
    // is trimmed to "0".
    if (!o.status) return {trim_end(fmt::format("0 {}", o.status_text)), BadgeKind::Neutral};
    auto const code = *o.status;
    // 204 is Passed, 302 is Warning and 404 is Failed. Codes below 200 also fall in the first
    // group.
    auto const kind = code < 300 ? BadgeKind::Passed : code < 400 ? BadgeKind::Warning : BadgeKind::Failed;
    // A response may carry no status text; trimming then turns "204 " into "204", so the badge has
    // no lopsided space.
    return {trim_end(fmt::format("{} {}", code, o.status_text)), kind};
}

// A run in progress is tested before enabled, so the button offers Stop even when nothing is
// selected any more. Otherwise enabled decides, with one exception for a stopped run.
RunButtonState run_button_state(VelmorApp const& app, bool enabled) {
    using Mode = RunButtonState::Mode;
    auto const* tab = app::runner::active_runner_tab(app);
    if (!tab) return {enabled ? Mode::Active : Mode::Disabled};
    if (tab->run && tab->run->in_progress()) return {Mode::Stop};
    // A stopped run keeps the button active with no selection. With 0 requests ticked the state is
    // Active after a stop and Disabled after a finished run.
    bool const resumable = tab->run && tab->run->stopped;
    return {enabled || resumable ? Mode::Active : Mode::Disabled};
}

// Draws one folder or request of the run order. The row, the tick box and a request's name each
// have a press of their own: the box changes the selection, the name opens the request, and the
// rest of the row ticks a request or opens and closes a folder.
AnyElement render_run_order_row(run::RunOrderRow const& row, run::RunOrderList const& list,
                                run::IdSet const& deselected, Roles const& r,
                                pui::WeakEntity<VelmorApp> weak) {
    // The range is half open: 3 to 7 covers 4 requests and 3 to 3 covers none. A reversed pair
    // counts as 0 instead of giving a wrapped or negative difference.
    auto const total = row.range.second >= row.range.first ? row.range.second - row.range.first : 0;
    auto const selected = list.selected_in_range(row, deselected);
    // Without the total > 0 test an empty folder would show a tick, because 0 of 0 selected are
    // equal.
    bool const ticked = total > 0 && selected == total;
    // For a folder of 5 requests, 2 selected gives the dash, 5 gives the tick and 0 leaves the box
    // empty. A request row is never partial.
    bool const partial = row.is_folder() && selected > 0 && selected < total;
    bool const marked = ticked || partial;
    bool const folder = row.is_folder();
    bool const has_children = row.child_count > 0;
    // Copied because the listeners below run after this call, when the row reference may no longer
    // be valid.
    std::string const id = row.id;

    auto check = pui::div()
                     .flex_row()
                     .items_center()
                     .justify_center()
                     .w(16)
                     .h(16)
                     .flex_none()
                     .rounded(4)
                     .border(1)
                     .border_color(marked ? r.text_accent : r.border);
    // At most one of these two marks is drawn, as ticked needs selected to equal total and partial
    // needs it to be smaller.
    if (ticked) check.bg(r.text_accent).child(chrome::icon("icons/check.svg", 11, r.editor_background));
    if (partial) check.child(pui::div().w(8).h(2).rounded(1).bg(r.text_accent));

    // Each level moves the name in by 14, the width of the chevron slot, so a row at depth 2
    // starts at 28.
    auto name_cell = pui::div().flex_row().items_center().gap(6).flex_grow().min_w_0().pl(
        static_cast<float>(row.depth) * 14.f);
    // The slot is added even when it holds no icon, so that whatever follows starts at the same
    // place in all rows of one depth.
    auto chevron = pui::div().w(14).h(14).flex_none().flex_row().items_center().justify_center();
    if (folder && has_children)
        chevron.child(chrome::icon(row.expanded ? "icons/chevron-down.svg" : "icons/chevron-right.svg", 12,
                                   r.text_placeholder));
    name_cell.child(std::move(chevron));
    Hsla const ink = marked ? r.text : r.text_muted;
    if (folder) {
        name_cell.child(chrome::icon(row.expanded ? "icons/folder_open.svg" : "icons/folder.svg", 14, ink));
        name_cell.child(pui::div()
                            .flex_grow()
                            .min_w_0()
                            .whitespace_nowrap()
                            .text_ellipsis()
                            .overflow_hidden()
                            .text_size(12.5f)
                            .font_weight(pui::FontWeight::Medium)
                            .text_color(ink)
                            .child(pui::text(row.name)));
        // A partly selected folder shows "2/5". With all or none selected it shows only the total,
        // since the box already tells the two apart.
        name_cell.child(mono(pui::div())
                            .flex_none()
                            .text_size(11)
                            .text_color(partial ? r.text_muted : r.text_placeholder)
                            .child(pui::text(partial ? fmt::format("{}/{}", selected, total)
                                                     : fmt::format("{}", total))));
    } else {
        // Only the name opens the request; a press elsewhere on the row toggles it. The accent
        // colour on hover marks that difference.
        name_cell.child(
            pui::div()
                .id("runner-open-" + id)
                .flex_grow()
                .min_w_0()
                .whitespace_nowrap()
                .text_ellipsis()
                .overflow_hidden()
                .text_size(12.5f)
                .text_color(ink)
                .hover([a = r.text_accent](pui::StyleRefinement& s) { s.text_color(a); })
                .on_mouse_down(
                    pui::MouseButton::Left,
                    chrome::press_action_listener(
                        weak, [id](VelmorApp& v, auto&) { app::library::open_runner_request(v, id); }))
                .child(pui::text(row.name)));
    }

    // The column keeps its width of 46 for folders and for requests without a method, otherwise
    // the names would not line up.
    auto method = pui::div().w(46).flex_none().whitespace_nowrap();
    if (!folder && row.method) method.child(render_method_badge(*row.method, r).text_size(11));

    // The number column shows request_index + 1, because the index counts from zero; a folder gets
    // an empty cell of the same width. The height is one constant for all rows, as uniform_source
    // multiplies a single item height by the row count.
    return pui::div()
        .id("runner-row-" + id)
        .flex_row()
        .items_center()
        .gap(8)
        .w_full()
        .h(kRunOrderRowHeight)
        .px(16)
        .flex_none()
        .cursor_pointer()
        .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
        .on_mouse_down(
            pui::MouseButton::Left,
            [weak, id, folder, has_children](pui::MouseDownEvent const&, pui::Window&, pui::App& ui) {
                // A press on a folder without children does nothing, as there is nothing to open
                // or close.
                chrome::update_app(weak, ui, [&](VelmorApp& v, auto&) {
                    if (!folder)
                        app::runner::toggle_runner_request_selection(v, id);
                    else if (has_children)
                        app::runner::toggle_runner_folder_collapsed(v, id);
                });
            })
        .child(mono(pui::div())
                   .w(28)
                   .flex_none()
                   .text_size(11.5f)
                   .text_color(r.text_placeholder)
                   .child(pui::text(folder ? std::string() : std::to_string(row.request_index + 1))))
        .child(pui::div()
                   .flex_none()
                   .on_mouse_down(pui::MouseButton::Left,
                                  chrome::press_action_listener(
                                      weak,
                                      [id, folder](VelmorApp& v, auto&) {
                                          // The box of a folder acts on the folder's selection and
                                          // not on its collapsed state, so a closed folder can be
                                          // ticked without opening it.
                                          if (folder)
                                              app::runner::toggle_runner_folder_selection(v, id);
                                          else
                                              app::runner::toggle_runner_request_selection(v, id);
                                      }))
                   .child(std::move(check)))
        .child(std::move(method))
        .child(std::move(name_cell))
        .into_any();
}

namespace {

// The small PASS / FAIL / NOTE tag in front of a result line.
AnyElement line_badge(char const* label, Hsla text, Hsla bg) {
    // The width of 38 and the gap of 8 that follows make 46, the left padding result_line gives to
    // text placed under the name.
    return mono(pui::div())
        .w(38)
        .flex_none()
        .flex_row()
        .justify_center()
        .py(1)
        .rounded(4)
        .text_size(10)
        .font_weight(pui::FontWeight::Semibold)
        .text_color(text)
        .bg(bg)
        .child(pui::text(label))
        .into_any();
}

// One line of text that shortens with an ellipsis when the row is narrow.
AnyElement line_text(std::string text, Hsla color, bool grow) {
    // A flex item does not normally shrink below its text. The zero minimum width allows it, and
    // without that the ellipsis would not appear. grow is for the cell that should take the rest
    // of the line.
    auto cell = pui::div();
    if (grow) cell.flex_grow();
    return std::move(cell)
        .min_w_0()
        .whitespace_nowrap()
        .text_ellipsis()
        .overflow_hidden()
        .text_size(12)
        .text_color(color)
        .child(pui::text(std::move(text)))
        .into_any();
}

// Lays out one check as badge, origin, name and message. A short message follows on the same line
// after a bar, and one with line breaks goes into a block below. name and detail are taken by
// value, so they can be moved into the element.
AnyElement result_line(bool passed, std::vector<std::string> const& via, std::string name,
                       std::optional<std::string> detail, Roles const& r) {
    auto line = pui::div().flex_row().items_center().gap(8);
    line.child(line_badge(passed ? "PASS" : "FAIL", passed ? r.success : r.error,
                          passed ? r.success.opacity(0.1f) : r.error.opacity(0.1f)));
    // The origin ends with a separator too, so that it leads into the name: "a" and "b" give "a ›
    // b ›".
    if (!via.empty())
        line.child(pui::div()
                       .flex_none()
                       .text_size(12)
                       .text_color(r.text_placeholder)
                       .child(pui::text(fmt::format("{} ›", fmt::join(via, " › ")))));
    line.child(line_text(std::move(name), r.text, false));
    // A message stays beside the name only if it holds no newline at all, because a line cell is a
    // single line that does not wrap.
    bool const several_lines = detail && detail->find('\n') != std::string::npos;
    if (detail && !several_lines) {
        line.child(pui::div().flex_none().text_size(12).text_color(r.text_placeholder).child(pui::text("|")));
        line.child(line_text(std::move(*detail), r.text_muted, true));
    }
    // Past this return detail is known to hold a value, since several_lines cannot be true without
    // one. The dereferences below rely on that.
    if (!several_lines) return std::move(line).into_any();
    // A message of several lines (an expected/actual diff) keeps its lines,
    // under the name and clear of the badge.
    while (!detail->empty() && (detail->back() == '\n' || detail->back() == '\r')) detail->pop_back();
    return pui::div()
        .flex_col()
        .gap(2)
        .child(std::move(line))
        .child(mono(pui::div())
                   .pl(46)
                   .min_w_0()
                   .text_size(11.5f)
                   .text_color(r.text_muted)
                   .child(pui::text(std::move(*detail))))
        .into_any();
}

}  // namespace

// Draws one result. position counts within the filtered list, and indices turns it into a place in
// the run's results. The list asks for rows later than indices was made, so the run may have
// changed by then and both steps are checked.
AnyElement render_runner_result_row(VelmorApp const& app, std::size_t position,
                                    std::vector<std::size_t> const& indices, Roles const& r,
                                    pui::WeakEntity<VelmorApp> weak) {
    auto const* tab = app::runner::active_runner_tab(app);
    // The order of the tests matters: indices[position] is read only once position is known to be
    // in range, and the run only once the tab exists. A row that no longer matches becomes an
    // empty element.
    if (position >= indices.size() || !tab || !tab->run || indices[position] >= tab->run->results.size())
        return pui::div().into_any();
    // A reference into the tab's run, good only while the app is not changed, so listeners take
    // copies from it and not the reference.
    auto const& result = tab->run->results[indices[position]];
    auto const& tests = result_tests(result);

    std::vector<AnyElement> details;
    // A request error comes first, shown as a failed check named "Request failed", so the cause
    // stands above any tests.
    if (result.outcome && result.outcome->error)
        details.push_back(result_line(false, {}, "Request failed", *result.outcome->error, r));
    // Tests are listed whether or not there is an outcome, so a result without a response can
    // still show its checks.
    for (auto const& t : tests) details.push_back(result_line(t.passed, t.via, t.name, t.error, r));
    if (result.note)
        details.push_back(pui::div()
                              .flex_row()
                              .items_center()
                              .gap(8)
                              .child(line_badge("NOTE", r.text_muted, r.elevated_surface))
                              .child(line_text(*result.note, r.text_muted, true))
                              .into_any());

    // A skip reason wins over an outcome. A result with neither keeps this empty cell.
    auto status = pui::div().flex_none();
    if (result.skip_reason) {
        status.text_size(11.5f)
            .text_color(r.text_placeholder)
            .child(pui::text(fmt::format("Skipped — {}", *result.skip_reason)));
    } else if (result.outcome) {
        auto const& o = *result.outcome;
        // The cell is replaced, not extended, so flex_none has to be set again.
        status = mono(pui::div()).flex_row().items_center().gap(8).flex_none().text_size(11.5f);
        status.child(
            pui::div().text_color(r.text_muted).child(pui::text(fmt::format("{}ms", o.duration_ms))));
        // A failed request shows its duration but no size.
        if (!o.error)
            status.child(pui::div().text_color(r.text_placeholder).child(pui::text(size_label(o.size))));
        if (!tests.empty()) {
            // The badge gives only the verdict; this adds how far off it was, such as "3/4
            // checks".
            auto const passed = std::ranges::count_if(tests, [](auto const& t) { return t.passed; });
            status.child(pui::div()
                             .max_w(220)
                             .whitespace_nowrap()
                             .text_ellipsis()
                             .overflow_hidden()
                             .text_color(r.text_placeholder)
                             .child(pui::text(fmt::format("{}/{} checks", passed, tests.size()))));
        }
        // The precondition of outcome_badge holds, because this branch is entered only with an
        // outcome.
        auto const b = outcome_badge(result);
        auto const [ink, ground] = kind_colours(b.kind, r);
        status.child(badge(b.text, ink, ground));
    }

    // The zero minimum width lets path and name shorten, so the figures, which do not shrink, keep
    // their size.
    auto names = pui::div().flex_row().items_center().gap(6).flex_grow().min_w_0();
    if (!result.folder_path.empty())
        names.child(pui::div()
                        .whitespace_nowrap()
                        .text_ellipsis()
                        .overflow_hidden()
                        .text_size(12)
                        .text_color(r.text_placeholder)
                        .child(pui::text(fmt::format("{} ›", fmt::join(result.folder_path, " › ")))));
    names.child(pui::div()
                    .flex_grow()
                    .min_w_0()
                    .whitespace_nowrap()
                    .text_ellipsis()
                    .overflow_hidden()
                    .text_size(12.5f)
                    .font_weight(pui::FontWeight::Semibold)
                    .text_color(r.text)
                    .child(pui::text(result.request_name)));

    auto row =
        pui::div()
            .id("runner-result-" + result.request_id)
            .flex_col()
            .gap(4)
            .w_full()
            .py(12)
            .px(16)
            .flex_none()
            .border_b(1)
            .border_color(r.border_variant)
            .cursor_pointer()
            .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
            .on_mouse_down(pui::MouseButton::Left,
                           chrome::press_action_listener(weak,
                                                         [index = indices[position]](VelmorApp& v, auto&) {
                                                             // The index refers to the run's full results and not
                                                             // to the filtered list, so a press still opens the
                                                             // drawn result if the filter has changed meanwhile.
                                                             app::library::open_runner_result(v, index);
                                                         }))
            // The figures go under the name when the row has no room for both.
            .child(pui::div()
                       .flex_row()
                       .flex_wrap()
                       .items_center()
                       .gap(8)
                       .flex_none()
                       .child(render_method_badge(result.method, r).text_size(11))
                       .child(std::move(names))
                       .child(std::move(status)))
            .child(mono(pui::div())
                       .whitespace_nowrap()
                       .text_ellipsis()
                       .overflow_hidden()
                       .text_size(11.5f)
                       .text_color(r.text_placeholder)
                       .child(pui::text(result.url)));
    // The box is added only when it has lines, otherwise its top padding of 6 and the row gap
    // would show as a blank strip.
    if (!details.empty()) {
        auto box = pui::div().flex_col().gap(4).pt(6);
        for (auto& d : details) box.child(std::move(d));
        row.child(std::move(box));
    }
    return std::move(row).into_any();
}

namespace {

// A chip is known by its position in this table. Widths, drawn chips and menu entries in
// results_mode are all matched by that index, so the order here is also the order on screen.
constexpr std::pair<char const*, run::RunFilter> kChips[] = {{"All", run::RunFilter::All},
                                                             {"Passed", run::RunFilter::Passed},
                                                             {"Failed", run::RunFilter::Failed},
                                                             {"Skipped", run::RunFilter::Skipped}};

// Sets the filter and resets the list to the number of matching rows. results_mode resets the list
// only when the count differs, so going from 3 passed to 3 failed would go unnoticed there; that
// is why the reset happens here in any case.
void choose_result_filter(VelmorApp& v, run::RunFilter filter) {
    auto* tab = app::runner::active_runner_tab_mut(v);
    if (!tab) return;
    // Without a run the list is reset to no rows, but the filter is still remembered.
    std::size_t const count = tab->run ? run::count_results(tab->run->results).of(filter) : 0;
    tab->result_filter = filter;
    tab->results_list.reset(count);
}

}  // namespace

// Returns one chip for each entry of kChips, in the same order. results_mode picks from the result
// by index, so no entry may be left out.
std::vector<AnyElement> render_result_filter_chips(run::RunCounts const& counts, run::RunFilter current,
                                                   Roles const& r, pui::WeakEntity<VelmorApp> weak) {
    std::vector<AnyElement> out;
    for (auto const& [name, filter] : kChips) {
        bool const selected = filter == current;
        // An unselected chip keeps its bottom border of 2 in a fully transparent colour, so
        // selecting it does not move the text.
        auto chip = pui::div()
                        .id(std::string("runner-filter-") + name)
                        .flex_row()
                        .items_center()
                        .gap(6)
                        .h_full()
                        .px(8)
                        .border_b(2)
                        .border_color(selected ? r.text_accent : r.text_accent.opacity(0))
                        .cursor_pointer()
                        .text_size(12.5f)
                        .text_color(selected ? r.text : r.text_muted);
        // The selected chip is heavier and therefore wider; results_mode measures it with the same
        // weight. It has no hover change, as it already has the full text colour.
        if (selected)
            chip.font_weight(pui::FontWeight::Semibold);
        else
            chip.hover([t = r.text](pui::StyleRefinement& s) { s.text_color(t); });
        chip.on_mouse_down(pui::MouseButton::Left,
                           chrome::press_action_listener(
                               weak, [filter](VelmorApp& v, auto&) { choose_result_filter(v, filter); }))
            .child(pui::text(name))
            .child(mono(pui::div())
                       .text_size(11.5f)
                       .text_color(r.text_placeholder)
                       .child(pui::text(fmt::format("{}", counts.of(filter)))));
        out.push_back(std::move(chip).into_any());
    }
    return out;
}

namespace {

// Builds the run order. The widths are worked out before the header is put together, because they
// decide whether the count is shown and which buttons go into the menu.
AnyElement setup_mode(ViewContext const& cx, run::RunnerTab const& tab, Roles const& r) {
    auto& app = const_cast<VelmorApp&>(cx.app);
    // Shared because the row callback below needs the list after this function has returned, and
    // copies of that callback should not copy the rows.
    auto list = std::make_shared<run::RunOrderList const>(app::runner::runner_order_list(app));
    // The selection is kept as the set of deselected ids, so an empty set means that everything is
    // selected.
    auto const selected = list->selected_count(tab.deselected);
    auto const total = list->request_ids.size();
    auto weak = cx.entity;

    // The text buttons that do not fit beside the title and Run fold into
    // a menu; with no room even for the count, it gives way as well.
    struct TextButton {
        // Keeps the operation beside its text, so a button does the same whether it is drawn in
        // the header or listed in the menu.
        std::string id, label;
        Operation op;
    };
    std::vector<TextButton> buttons;
    // When there are folders this button always takes index 0, which the divider test further down
    // relies on. Without folders index 0 is "Select all".
    if (list->has_folders) {
        // One open folder is enough to offer collapsing; expanding is offered only once all are
        // closed.
        if (list->any_expanded)
            buttons.push_back({"runner-collapse-all", "Collapse all",
                               [](VelmorApp& v, auto&) { app::runner::runner_collapse_all(v); }});
        else
            buttons.push_back({"runner-expand-all", "Expand all",
                               [](VelmorApp& v, auto&) { app::runner::runner_expand_all(v); }});
    }
    buttons.push_back(
        {"runner-select-all", "Select all", [](VelmorApp& v, auto&) { app::runner::runner_select_all(v); }});
    buttons.push_back({"runner-deselect-all", "Deselect all",
                       [](VelmorApp& v, auto&) { app::runner::runner_deselect_all(v); }});
    std::string const count = fmt::format("{} of {} selected", selected, total);
    // These repeat the paddings, gaps and fixed widths of the elements built below and in
    // run_button and divider. If one side changes alone, buttons fold too early or run out of the
    // header.
    constexpr float kPadding = 16, kGap = 8, kTitleGap = 6, kButtonGap = 4, kDivider = 5, kRun = 78;
    std::vector<float> widths;
    // The text plus the padding of 8 on both sides: a label 40 wide needs 56.
    for (auto const& b : buttons) widths.push_back(2 * 8 + chrome::text_width(cx, b.label, 12));
    // Looked up under the same id as the probe at the end of the header, so the two strings must
    // stay equal. Zero or less is handled as a width not yet known.
    float const header = chrome::fold_room(cx.app, "runner-setup-header");
    float const title = chrome::text_width(cx, "Run order", 13, pui::FontWeight::Semibold);
    float const count_width = kTitleGap + chrome::text_width(cx, count, 12);
    // Room for the buttons: the header less its padding, the title, Run and
    // the gaps and dividers around them.
    auto const room_for_buttons = [&](bool with_count) {
        // With a header of 600, a title of 60 and a count of 100 with its gap, 600 - 32 - 60 - 100
        // - 8 - 78 - 10 - 8 leaves 304 for the buttons. Without the count it would be 404.
        return header - 2 * kPadding - title - (with_count ? count_width : 0) - kGap - kRun - 2 * kDivider -
               2 * kButtonGap;
    };
    // The count stays as long as at least the menu button fits beside it. With no known width it
    // is shown.
    bool const show_count = header <= 0 || room_for_buttons(true) >= chrome::kFoldButtonWidth;
    // Planned after the count is settled, because leaving out the count gives the buttons more
    // room. An unknown width is passed on as 0.
    auto const plan = components::plan_fold(widths, kButtonGap, header > 0 ? room_for_buttons(show_count) : 0,
                                            chrome::kFoldButtonWidth);
    auto right = pui::div().flex_row().items_center().gap(kButtonGap).flex_none();
    // The plan holds indexes into buttons. The operation is copied here, not moved, because the
    // list for the menu is filled from the same entries afterwards.
    for (std::size_t i : plan.shown) {
        right.child(text_button(buttons[i].id, buttons[i].label, r, weak, buttons[i].op));
        // The expand or collapse button stands apart from the selection's.
        if (i == 0 && list->has_folders && plan.shown.size() > 1) right.child(divider(r));
    }
    std::vector<chrome::FoldEntry> folded;
    // Each entry carries its index in buttons, not its place in the menu, and that index comes
    // back when it is chosen. ops therefore covers all buttons, including those drawn in the
    // header.
    for (std::size_t i : plan.folded) folded.push_back({i, buttons[i].label, "", ""});
    std::vector<Operation> ops;
    for (auto const& b : buttons) ops.push_back(b.op);
    right.child(chrome::render_fold_button("runner-setup", std::move(folded), 24, cx,
                                           [ops](VelmorApp& v, auto& c, std::size_t i) {
                                               // The index arrives from the menu, so it is checked
                                               // before use; one out of range does nothing.
                                               if (i < ops.size()) ops[i](v, c);
                                           }));
    right.child(divider(r));
    // With nothing selected Run is disabled, unless run_button_state finds a run in progress or a
    // stopped one.
    right.child(run_button(
        "runner-start", cx.app, selected > 0, "Run", true,
        [](VelmorApp& v, auto& c) { app::runner::run_collection(v, c); }, r, weak));

    auto left = pui::div().flex_row().items_center().gap(kTitleGap).min_w_0().child(
        label("Run order").text_size(13).font_weight(pui::FontWeight::Semibold));
    if (show_count) left.child(label(count).text_size(12).text_color(r.text_placeholder));
    auto header_row = pui::div()
                          .id("runner-setup-header")
                          .relative_position()
                          .flex_row()
                          .items_center()
                          .justify_between()
                          .gap(kGap)
                          .py(12)
                          .px(kPadding)
                          .flex_none()
                          .border_b(1)
                          .border_color(r.border_variant)
                          .child(std::move(left))
                          .child(std::move(right))
                          .child(chrome::fold_room_probe("runner-setup-header", cx));

    // A copy of the set, so rows built later do not reach into the tab, which may be changed or
    // closed by then.
    auto deselected = std::make_shared<run::IdSet const>(tab.deselected);
    // The callback builds only the rows from begin up to end, so a long collection does not cost
    // an element per request in each frame.
    auto rows = pui::uniform_list(
                    "runner-setup-list", list->rows.size(),
                    [list, deselected, r, weak](std::size_t begin, std::size_t end, pui::Window&, pui::App&) {
                        std::vector<AnyElement> out;
                        // The end is also held to the size of the captured list, in case a larger
                        // range is asked for.
                        for (std::size_t i = begin; i < end && i < list->rows.size(); ++i)
                            out.push_back(render_run_order_row(list->rows[i], *list, *deselected, r, weak));
                        return out;
                    })
                    .track_scroll(tab.setup_list);
    // With a base height of 0 and a share in the free space, the list takes the height left in the
    // column and not that of all its rows, so it scrolls instead of pushing the page longer.
    rows.layout.grow = 1;
    rows.layout.height = pui::px(0);

    // The fade is evaluated for the moment of drawing, on the clock whose times the hover
    // listeners pass in.
    float const fade = cx.app.runners.scrollbar.fade.value_at(cx.ui.dispatcher().now());
    auto scrollbar =
        components::render_scrollbar("runner-request-select-scrollbar", uniform_source(tab.setup_list),
                                     {r.element_background, r.border, fade}, scrollbar_hooks(weak));

    // The zero minimum height lets the area become smaller than its content. Mouse moves are
    // stopped here and do not travel on to the elements around it.
    auto body = pui::div()
                    .id("runner-request-select-scroll-area")
                    .flex_col()
                    .flex_grow()
                    .min_h(0.f)
                    .py(6)
                    .relative_position()
                    .on_hover(fade_listener(weak))
                    .on_mouse_move(
                        [](pui::MouseMoveEvent const&, pui::Window& w, pui::App&) { w.stop_propagation(); });
    // Tests the number of requests and not of rows, so a collection made only of folders gets the
    // notice above its rows.
    if (total == 0) body.child(notice("Nothing to run — the collection has no requests.", r));
    body.child(std::move(rows)).child(std::move(scrollbar));
    return pui::div()
        .flex_col()
        .flex_grow()
        .min_h(0.f)
        .child(std::move(header_row))
        .child(std::move(body))
        .into_any();
}

// Builds the results page from the top down: header, totals, filters, rows. Only the header can be
// drawn without a run, so everything that reads the run comes after the early return.
AnyElement results_mode(ViewContext const& cx, run::RunnerTab const& tab, Roles const& r) {
    auto weak = cx.entity;
    auto header = pui::div()
                      .id("runner-results-header")
                      .relative_position()
                      .flex_row()
                      .items_center()
                      .gap(8)
                      .py(12)
                      .px(16)
                      .flex_none()
                      .border_b(1)
                      .border_color(r.border_variant);
    // With a run the title is the label stored in it; runner_title is used only while there is
    // none.
    header.child(pui::div()
                     .min_w_0()
                     .whitespace_nowrap()
                     .text_ellipsis()
                     .overflow_hidden()
                     .text_size(13.5f)
                     .font_weight(pui::FontWeight::Semibold)
                     .child(pui::text(tab.run ? tab.run->label : app::runner::runner_title(cx.app))));
    // Too narrow for the title's start, the status, New run and Rerun: New
    // run goes into a menu beside Rerun, and the status takes only its own
    // width.
    constexpr float kSome = 60, kStatus = 116, kNewRun = 2 * 12 + 2, kRerun = 78, kGaps = 4 * 8 + 2 * 16;
    // Below zero-width knowledge nothing folds: a room of 0 keeps the full button. kNewRun is the
    // padding of 12 and border of 1 on both sides, 26 in all, and kGaps is 32 + 32 = 64. With "New
    // run" 48 wide the sum is 60 + 116 + 26 + 48 + 78 + 64 = 392, so 391 folds and 392 does not.
    float const room = chrome::fold_room(cx.app, "runner-results-header");
    bool const fold_new_run =
        room > 0 && room < kSome + kStatus + kNewRun + chrome::text_width(cx, "New run", 12) + kRerun + kGaps;
    // The minimum width keeps the header steady as the badge text changes. It is given up when the
    // room is short.
    auto status = pui::div().flex_row().items_center().flex_none().min_w(fold_new_run ? 0 : kStatus);
    // Set exactly when the tab has a run. The dereferences further down come after the return for
    // a missing run and depend on that.
    std::optional<run::RunCounts> counts;
    if (tab.run) {
        auto const& run_state = *tab.run;
        counts = run::count_results(run_state.results);
        // The order decides: progress comes before the verdict, so failures during a run do not
        // replace "Running". Passed is what remains when nothing failed, which includes a run
        // whose requests were all skipped.
        if (run_state.in_progress())
            status.child(badge("Running " + run_state.progress_label(), r.text_muted, r.elevated_surface));
        else if (run_state.stopped)
            status.child(badge("Stopped " + run_state.progress_label(), r.text_muted, r.elevated_surface));
        else if (counts->failed > 0)
            status.child(badge(fmt::format("{} failed", counts->failed), r.error, r.error.opacity(0.1f)));
        else
            status.child(badge("Passed", r.success, r.success.opacity(0.1f)));
    }
    // The empty growing element pushes the buttons that follow to the right edge.
    header.child(std::move(status)).child(pui::div().flex_grow());
    header.child(chrome::fold_room_probe("runner-results-header", cx));
    // The menu and the plain button lead to the same action, so folding changes only the look.
    if (fold_new_run)
        header.child(chrome::render_fold_button(
            "runner-results", {{0, "New run", "", ""}}, 28, cx,
            [](VelmorApp& v, auto&, std::size_t) { app::runner::show_runner_setup(v); }));
    else
        header.child(
            pui::div()
                .id("runner-new-run")
                .flex_row()
                .items_center()
                .h(28)
                .px(12)
                .flex_none()
                .rounded(6)
                .border(1)
                .border_color(r.border)
                .text_size(12)
                .text_color(r.text_muted)
                .cursor_pointer()
                .hover([h = r.element_hover, t = r.text](pui::StyleRefinement& s) { s.bg(h).text_color(t); })
                .on_mouse_down(pui::MouseButton::Left,
                               chrome::press_action_listener(
                                   weak, [](VelmorApp& v, auto&) { app::runner::show_runner_setup(v); }))
                .child(pui::text("New run")));
    // Passes true for enabled, so this button is never drawn disabled; during a run it turns into
    // Stop.
    header.child(run_button(
        "runner-run-again", cx.app, true, "Rerun", false,
        [](VelmorApp& v, auto& c) { app::runner::rerun_collection(v, c); }, r, weak));

    auto page = pui::div().flex_col().flex_grow().min_h(0.f).child(std::move(header));
    // The header is already in place, so New run and Rerun stay within reach on a page without
    // results.
    if (!tab.run) {
        page.child(notice("No run yet — start one from the run order.", r));
        return std::move(page).into_any();
    }
    auto const& run_state = *tab.run;
    // Only results with an outcome are added up, so skipped requests without one do not lower the
    // average. A request that failed with an error still counts with its duration.
    std::uint64_t response_ms = 0, responses = 0;
    for (auto const& res : run_state.results)
        if (res.outcome) {
            response_ms += res.outcome->duration_ms;
            ++responses;
        }
    // Stands in for a figure that does not exist yet: the duration until elapsed is set, and the
    // average while there are no responses, which also avoids dividing by zero.
    std::string const dash = "\u2013";
    // Requests shows the planned total, while the three counts cover only the results so far, so
    // during a run they need not add up to it.
    auto totals =
        pui::div()
            .flex_row()
            .flex_wrap()
            .items_center()
            .gap_x(24)
            .gap_y(8)
            .py(12)
            .px(16)
            .flex_none()
            .border_b(1)
            .border_color(r.border_variant)
            .child(stat("Requests", std::to_string(run_state.total), r.text, r))
            .child(stat("Passed", std::to_string(counts->passed), r.success, r))
            .child(stat("Failed", std::to_string(counts->failed), counts->failed > 0 ? r.error : r.text, r))
            .child(stat("Skipped", std::to_string(counts->skipped), r.text, r));
    // A stopped run never reached the rest of its plan.
    if (run_state.stopped && run_state.total > run_state.results.size())
        totals.child(stat("Not run", std::to_string(run_state.total - run_state.results.size()), r.text, r));
    // The average is a whole-number division that drops the remainder: 1000 ms over 3 responses
    // gives "333 ms".
    totals
        .child(stat("Duration",
                    run_state.elapsed ? fmt::format("{}ms", run::whole_ms(*run_state.elapsed)) : dash, r.text,
                    r))
        .child(
            stat("Avg. resp.", responses ? fmt::format("{} ms", response_ms / responses) : dash, r.text, r));
    auto filters = pui::div()
                       .id("runner-filters")
                       .relative_position()
                       .flex_row()
                       .items_center()
                       .gap(4)
                       .px(12)
                       .h(38)
                       .flex_none()
                       .border_b(1)
                       .border_color(r.border_variant);
    // The chips that do not fit fold into a menu, the chosen one drawn.
    std::vector<float> chip_widths;
    // Stays empty if no chip has the tab's filter; otherwise it tells plan_fold which chip to keep
    // visible.
    std::optional<std::size_t> chosen;
    for (std::size_t i = 0; i < std::size(kChips); ++i) {
        bool const selected = kChips[i].second == tab.result_filter;
        if (selected) chosen = i;
        // Padding of 8 on both sides and the gap of 6 between name and count, then both texts. A
        // name of 40 and a count of 8 make 22 + 48 = 70. Sizes and weights must follow those in
        // render_result_filter_chips.
        chip_widths.push_back(
            2 * 8 + 6 +
            chrome::text_width(cx, kChips[i].first, 12.5f,
                               selected ? pui::FontWeight::Semibold : pui::FontWeight::Normal) +
            chrome::text_width(cx, std::to_string(counts->of(kChips[i].second)), 11.5f,
                               pui::FontWeight::Normal, "JetBrains Mono"));
    }
    float const chips_room = chrome::fold_room(cx.app, "runner-filters");
    // The filter row's padding of 12 on each side is taken off first, so a width of 400 leaves
    // 376. The 4 is the gap set on the row.
    auto const chip_plan = components::plan_fold(chip_widths, 4, chips_room > 0 ? chips_room - 2 * 12 : 0,
                                                 chrome::kFoldButtonWidth, chosen);
    // All chips are built and only the shown ones are moved into the row; the others are dropped
    // and appear as menu entries instead.
    auto chips = render_result_filter_chips(*counts, tab.result_filter, r, weak);
    for (std::size_t i : chip_plan.shown) filters.child(std::move(chips[i]));
    std::vector<chrome::FoldEntry> folded_chips;
    // The entry carries the index in kChips, which the callback turns back into a filter, and the
    // count is listed beside the name as on the chip.
    for (std::size_t i : chip_plan.folded)
        folded_chips.push_back({i, kChips[i].first, "", std::to_string(counts->of(kChips[i].second))});
    filters.child(chrome::render_fold_button("runner-filters", std::move(folded_chips), 28, cx,
                                             [](VelmorApp& v, auto&, std::size_t i) {
                                                 if (i < std::size(kChips))
                                                     choose_result_filter(v, kChips[i].second);
                                             }));
    filters.child(chrome::fold_room_probe("runner-filters", cx));

    // The row callback keeps this list while the app goes on changing, which is why
    // render_runner_result_row checks each index again.
    auto indices = std::make_shared<std::vector<std::size_t> const>(
        run::filtered_result_indices(run_state.results, tab.result_filter));
    // Results arriving during a run change the count between frames, and the list must know it
    // before it asks for rows. The tab is const here, so the reset goes through a copy of the list
    // state and relies on copies sharing one state.
    if (tab.results_list.item_count() != indices->size())
        pui::ListState(tab.results_list).reset(indices->size());
    auto area = pui::div()
                    .id("runner-results-scroll-area")
                    .flex_col()
                    .flex_grow()
                    .min_h(0.f)
                    .relative_position()
                    .on_hover(fade_listener(weak))
                    .on_mouse_move(
                        [](pui::MouseMoveEvent const&, pui::Window& w, pui::App&) { w.stop_propagation(); });
    if (!indices->empty()) {
        // Each row reads the app at the time it is asked for, not as it was when the page was
        // built. The roles are captured as a copy, so the callback does not need the view context.
        auto results =
            pui::list(tab.results_list, [indices, r, weak](std::size_t i, pui::Window&, pui::App& ui) {
                auto row = weak.read_with(ui, [&](VelmorApp const& v) {
                    return render_runner_result_row(v, i, *indices, r, weak);
                });
                // If the app can no longer be read there is no row, and an empty element takes its
                // place.
                return row ? std::move(*row) : pui::div().into_any();
            });
        results.layout.grow = 1;
        results.layout.height = pui::px(0);
        area.child(std::move(results));
    } else {
        // Tells two empty cases apart: no result at all so far, or results that the chosen filter
        // hides.
        area.child(pui::div().flex_grow().child(notice(run_state.results.empty()
                                                           ? "Waiting for the first result\u2026"
                                                           : "No requests match this filter.",
                                                       r)));
    }
    float const fade = cx.app.runners.scrollbar.fade.value_at(cx.ui.dispatcher().now());
    // The rows differ in height with their checks and messages, so the scroll source comes from
    // the list state and not from uniform_source, which assumes equal rows.
    area.child(components::render_scrollbar("runner-results-scrollbar",
                                            components::list_scroll_source(tab.results_list),
                                            {r.element_background, r.border, fade}, scrollbar_hooks(weak)));
    page.child(std::move(totals)).child(std::move(filters)).child(std::move(area));
    return std::move(page).into_any();
}

}  // namespace

// The entry point for drawing. The tab pointer is used only within this call and is looked up
// afresh each time, because tabs may change between frames.
AnyElement render_runner(ViewContext const& cx) {
    auto const* tab = app::runner::active_runner_tab(cx.app);
    // Without a runner tab an empty element still grows, so the space in the layout stays filled.
    if (!tab) return pui::div().flex_grow().into_any();
    auto const& r = cx.roles;
    return pui::div()
        .id("runner-area")
        .flex_col()
        .flex_grow()
        .min_w_0()
        .min_h(0.f)
        .size_full()
        .bg(r.editor_background)
        .text_color(r.text)
        .child(tab->results_shown ? results_mode(cx, *tab, r) : setup_mode(cx, *tab, r))
        .into_any();
}

}  // namespace ui::runner
