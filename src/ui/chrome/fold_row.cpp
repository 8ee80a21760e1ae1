/*
 * Measures how wide a row was laid out and offers the items that do not fit in a drop-down menu.
 * The probe writes the width into chrome.fold_room under the row's id and asks for a redraw when
 * it changed; the next build of the row reads it back through fold_room, so folding follows a
 * resize one build later. The button and its menu share transient.fold_menu, which holds one row
 * id at most, so opening one row's menu takes the place of another's.
 */
#include "ui/chrome/fold_row.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/chrome/widgets.h"
#include "ui/request_panels/editor_pieces.h"

namespace ui::chrome {

namespace pui = platform::ui;

AnyElement fold_room_probe(std::string row_id, ViewContext const& cx) {
    std::string id = row_id + "-room";
    return measuring_box(std::move(id),
                         [weak = cx.entity, row_id = std::move(row_id)](pui::Bounds b, pui::App& ui) {
                             (void)weak.update(ui, [&](app::VelmorApp& v, pui::Context<app::VelmorApp>& c) {
                                 // The lookup creates a missing entry at 0, the same value
                                 // fold_room reports for a row not measured yet.
                                 auto& room = v.chrome.fold_room[row_id];
                                 // Changes under a quarter pixel count as none, so rounding in the
                                 // layout does not ask for one redraw after another. From 300 to
                                 // 300.2 nothing is stored; from 300 to 301 the new width is.
                                 if (std::abs(room - b.size.width) < 0.25f) return;
                                 room = b.size.width;
                                 c.notify();
                             });
                         });
}

float fold_room(app::VelmorApp const& app, std::string_view row_id) {
    auto it = app.chrome.fold_room.find(row_id);
    return it == app.chrome.fold_room.end() ? 0 : it->second;
}

// The text is really shaped, not estimated, so size, weight and family must match what the row
// draws with, or items fold too early or too late.
float text_width(ViewContext const& cx, std::string_view text, float size, pui::FontWeight weight,
                 std::string family) {
    pui::TextRun run;
    // One run covers the whole text. Its length is in bytes, so a two-byte UTF-8 letter counts as
    // 2.
    run.len = text.size();
    run.font.family = std::move(family);
    run.font.weight = weight;
    return cx.ui.text_system().shape_line(text, size, std::span(&run, 1)).width;
}

namespace {

AnyElement menu_row(std::string const& row_id, FoldEntry const& entry, ViewContext const& cx,
                    FoldPick const& pick) {
    auto const& r = cx.roles;
    auto row =
        render_menu_row(pui::ElementId(row_id + "-more-item", static_cast<std::int64_t>(entry.index)), r)
            .gap(8)
            .on_mouse_down(pui::MouseButton::Left,
                           press_action_listener(cx.entity, [pick, index = entry.index](auto& v, auto& c) {
                               // The menu closes before the pick runs, so whatever the pick then
                               // opens or changes is not undone by this reset.
                               v.transient.fold_menu.reset();
                               pick(v, c, index);
                           }));
    if (!entry.method.empty())
        row.child(pui::div()
                      .flex_none()
                      .font_family("JetBrains Mono")
                      .text_size(11)
                      .text_color(method_colour(r, entry.method))
                      .child(pui::text(entry.method).nowrap()));
    // The label fills the free width and may shrink below its text, ending in an ellipsis, while
    // the method and the trailing count keep their full width.
    row.child(
        pui::div().flex_grow().min_w_0().overflow_hidden().child(pui::text(entry.label).nowrap().ellipsis()));
    if (!entry.detail.empty())
        row.child(pui::div()
                      .flex_shrink(1)
                      .min_w_0()
                      .max_w(pui::relative(0.6f))
                      .overflow_hidden()
                      .text_size(11)
                      .text_color(r.text_placeholder)
                      .child(pui::text(entry.detail).nowrap().ellipsis()));
    // The check is what allows front() and begin() + 1 below. The closure runs after the entry is
    // gone, so it holds copies of the lines and roles.
    if (!entry.tooltip.empty())
        row.tooltip([slots = &cx.slots, r, lines = entry.tooltip](pui::Window&, pui::App&) {
            return slots->text_tooltip(r, lines.front(), {lines.begin() + 1, lines.end()});
        });
    if (!entry.trailing.empty())
        row.child(pui::div()
                      .flex_none()
                      .font_family("JetBrains Mono")
                      .text_size(11)
                      .text_color(r.text_placeholder)
                      .child(pui::text(entry.trailing).nowrap()));
    return std::move(row).into_any();
}

}  // namespace

AnyElement render_fold_button(std::string row_id, std::vector<FoldEntry> entries, float height,
                              ViewContext const& cx, FoldPick pick) {
    if (entries.empty()) return pui::div().into_any();
    auto const& r = cx.roles;
    bool const open = cx.app.transient.fold_menu == row_id;
    auto button =
        pui::div()
            .id(row_id + "-more")
            .relative_position()
            .flex_none()
            .flex_row()
            .items_center()
            .justify_center()
            .gap(2)
            .w(kFoldButtonWidth)
            .h(height)
            .rounded(5)
            .text_size(11)
            .text_color(open ? r.text : r.text_muted)
            .cursor_pointer()
            .hover([h = r.element_hover, t = r.text](pui::StyleRefinement& s) { s.bg(h).text_color(t); })
            .on_mouse_down(pui::MouseButton::Left,
                           press_action_listener(cx.entity,
                                                 [row_id](auto& v, auto&) {
                                                     // Read before the reset, which may clear fold_menu;
                                                     // read afterwards, a press on an open button would
                                                     // open its menu again instead of closing it.
                                                     bool const was_open = v.transient.fold_menu == row_id;
                                                     v.reset_transient_ui();
                                                     if (!was_open) v.transient.fold_menu = row_id;
                                                 }))
            .child(pui::text(std::to_string(entries.size())).nowrap())
            .child(request_panels::chevron_down_icon(open, open ? r.text : r.text_placeholder));
    if (open) button.bg(r.element_selected);
    if (open) {
        bool const details = std::ranges::any_of(entries, [](auto const& e) { return !e.detail.empty(); });
        // Placed 4 px under the button with right edges aligned, so the menu grows leftwards from
        // the row's end. One entry with a detail is enough to widen it for all.
        auto menu = render_menu_surface(r).top(height + 4).right(0).w(details ? 300 : 220);
        for (auto const& e : entries) menu.child(menu_row(row_id, e, cx, pick));
        button.child(pui::deferred(std::move(menu)).priority(1));
    }
    return std::move(button).into_any();
}

}  // namespace ui::chrome
