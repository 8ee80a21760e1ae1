/*
 * Draws the open-collection chooser as a dimmed overlay holding a filter field, a scrolling list
 * of candidate folders and a footer of actions. The state sits in
 * root_host->open_collection_picker; rendering reads it, and presses go through
 * press_action_listener to the root handlers. The filter turns the candidates into a list of
 * indices, and each row carries its candidate index rather than its place on screen. The list's
 * row closure is called for a range of positions and looks the picker and filter up again from the
 * app, so it copes with a picker closed in between.
 */
#include "ui/dialogs/open_collection_select.h"

#include <fmt/format.h>

#include "app/root_handlers/open_collection.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "platform/ui/list.h"
#include "ui/chrome/shared_pieces.h"

namespace ui::dialogs {

namespace pui = platform::ui;
using platform::ui::AnyElement;
using platform::ui::Hsla;
namespace rh = app::root_handlers;
using ui::chrome::press_action_listener;
using ui::chrome::ViewContext;
using Tag = app::model::InputFieldTag;

namespace {

// A uniform_list lays out its items at one height, so the row's outer box is fixed to this value
// whatever its content.
constexpr float kRowHeight = 40;

// The chooser's hover on the accent tint: its alpha raised toward opaque.
Hsla raised(Hsla c, bool dark) {
    // Closes a share of the gap to full opacity, so the result cannot pass 1. An alpha of 0.1
    // becomes 0.28 in a dark theme and 0.145 in a light one; an opaque colour stays as it is.
    c.a += (1 - c.a) * (dark ? 0.2f : 0.05f);
    return c;
}

// A disabled button gets no hover and no press handler at all, only the dimmed text and the
// not-allowed cursor, so `press` is simply dropped. Its background, if given, is drawn either way.
AnyElement footer_button(ViewContext const& cx, std::string id, std::string label, bool enabled,
                         std::optional<Hsla> background, ui::chrome::AppOperation press) {
    auto const& r = cx.roles;
    auto b = pui::div()
                 .id(pui::ElementId(std::move(id)))
                 .flex_none()
                 .h(22)
                 .px(4)
                 .gap(4)
                 .flex_row()
                 .items_center()
                 .rounded(4)
                 .text_size(14)
                 .text_color(enabled ? r.text : r.text_placeholder)
                 .cursor(enabled ? pui::CursorStyle::PointingHand : pui::CursorStyle::NotAllowed);
    if (background) b.bg(*background);
    if (enabled) {
        // Computed here and captured by value, because the hover callback runs after this call's
        // references to the roles may have ended.
        Hsla const hover = background ? raised(*background, r.is_dark) : r.element_hover;
        b.hover([hover](pui::StyleRefinement& s) { s.bg(hover); });
        b.on_mouse_down(pui::MouseButton::Left, press_action_listener(cx.entity, std::move(press)));
    }
    return b.child(pui::text(std::move(label))).into_any();
}

std::string skipped_notice(std::size_t skipped) {
    // The singular needs its own sentence because the noun, the article and the verb all change.
    // The caller shows the notice only for a non-zero count.
    if (skipped == 1) return "1 folder had an unreadable manifest and was skipped.";
    return fmt::format("{} folders had unreadable manifests and were skipped.", skipped);
}

}  // namespace

// `index` is a place in picker.candidates, not in the filtered list, and is not checked here, so
// the caller must keep it in range. Using it for both the element id and the press keeps a row
// tied to its folder when the filter moves it.
AnyElement render_open_collection_row(ViewContext const& cx,
                                      app::root_handlers::OpenCollectionPicker const& picker,
                                      std::size_t index) {
    auto const& r = cx.roles;
    auto const& c = picker.candidates[index];
    // The tick list may be shorter than the candidates; a candidate past its end counts as
    // unticked instead of being read out of bounds.
    bool const ticked = index < picker.ticked.size() && picker.ticked[index];
    Hsla const hover = r.element_hover;
    auto inner =
        pui::div()
            .size_full()
            .px(6)
            .py(4)
            .rounded(4)
            .flex_row()
            .items_center()
            .justify_between()
            .gap(8)
            .cursor_pointer()
            .hover([hover](pui::StyleRefinement& s) { s.bg(hover); })
            .on_mouse_down(
                pui::MouseButton::Left,
                press_action_listener(
                    cx.entity, [index](auto& a, auto& x) { rh::toggle_open_collection_tick(a, index, x); }))
            .child(pui::div()
                       .flex_grow(1)
                       .flex_shrink(1)
                       .min_w_0()
                       .flex_col()
                       .child(pui::div()
                                  .text_size(14)
                                  .whitespace_nowrap()
                                  .overflow_hidden()
                                  .text_ellipsis()
                                  .text_color(ticked ? r.text : r.text_muted)
                                  .child(pui::text(rh::candidate_name(c))))
                       .child(pui::div()
                                  .text_size(11)
                                  .whitespace_nowrap()
                                  .overflow_hidden()
                                  .text_ellipsis()
                                  .text_color(r.text_placeholder)
                                  .child(pui::text(rh::candidate_path_line(picker.root, c.path)))));
    // Added after the growing text column, so the check sits at the right edge and the text gives
    // up the room for it.
    if (ticked) inner.child(ui::chrome::icon("icons/zed/check.svg", 16, r.text_accent));
    return pui::div()
        .id(pui::ElementId("open-collection-row-" + std::to_string(index)))
        .w_full()
        .h(kRowHeight)
        .px(4)
        .child(std::move(inner))
        .into_any();
}

AnyElement render_open_collection_select(ViewContext const& cx) {
    auto const& picker = cx.app.root_host->open_collection_picker;
    if (!picker) return pui::div().into_any();
    auto const& r = cx.roles;
    std::string const filter = rh::open_collection_filter(cx.app);
    auto const matches = rh::filter_open_collection_entries(*picker, filter);
    // Counted on the picker without the filter, so ticks on rows the filter hides still enable the
    // footer buttons and show in the count.
    std::size_t const ticked = rh::ticked_count(*picker);

    std::string folder = rh::path_display_name(picker->root);
    // An unchanged result means the path yielded no shorter name, so the display form of the whole
    // path is shown instead.
    if (folder == picker->root) folder = rh::display_path(picker->root);
    auto field = cx.slots.template_field(cx, Tag::OpenCollectionSearch, filter, "Filter collections…");
    auto header = pui::div()
                      .flex_none()
                      .h(38)
                      .pl(10)
                      .pr(4)
                      .flex_row()
                      .items_center()
                      .child(pui::div()
                                 .flex_grow(1)
                                 .flex_shrink(1)
                                 .flex_basis(pui::px(0))
                                 .h_full()
                                 .text_size(14)
                                 .child(std::move(field)))
                      .child(pui::div()
                                 .flex_shrink_0()
                                 .pr(6)
                                 .text_size(11)
                                 .text_color(r.text_placeholder)
                                 .child(pui::text(folder)));

    AnyElement body;
    if (!matches.empty()) {
        // The weak entity and the palette are copied, but the slots are held by reference and must
        // outlive the list. Nothing of this render's picker or matches is captured; each call
        // reads them afresh and returns no rows when the app or the picker is gone.
        auto rows = [weak = cx.entity, palette = cx.palette, &slots = cx.slots](
                        std::size_t begin, std::size_t end, pui::Window& window, pui::App& ui) {
            std::vector<AnyElement> out;
            auto entity = weak.upgrade();
            if (!entity) return out;
            auto const& app = entity->read(ui);
            auto const& p = app.root_host->open_collection_picker;
            if (!p) return out;
            // Roles are derived again from the copied palette, since the outer view context
            // belongs to the render call and is not kept.
            auto const roles = ui::chrome::Roles::from(palette);
            ViewContext const row_cx{app, palette, roles, weak, window, ui, slots};
            auto const found = rh::filter_open_collection_entries(*p, rh::open_collection_filter(app));
            // Both limits matter: the range was asked for against the earlier match count, and the
            // filter may now match fewer. With found holding 2 and 5, a range of 0 to 10 draws two
            // rows, and position 1 draws candidate 5.
            for (std::size_t pos = begin; pos < end && pos < found.size(); ++pos)
                out.push_back(render_open_collection_row(row_cx, *p, found[pos]));
            return out;
        };
        // The scroll state lives in the picker, not in the element, so the position survives the
        // list being built again on the next render.
        auto list = pui::uniform_list("open-collection-select-list", matches.size(), std::move(rows))
                        .track_scroll(picker->scroll);
        // Growing with a zero minimum height lets the list shrink inside the window's 440 limit
        // and scroll, rather than push the footer out.
        list.layout.grow = 1;
        list.layout.min_height = pui::px(0);
        list.layout.padding.top = pui::px(4);
        list.layout.padding.bottom = pui::px(4);
        body = pui::into_any(std::move(list));
    } else {
        body = pui::div()
                   .flex_none()
                   .p(4)
                   .child(pui::div()
                              .px(6)
                              .py(4)
                              .text_size(14)
                              .text_color(r.text_muted)
                              .child(pui::text("No matches")))
                   .into_any();
    }

    // The window swallows left presses that reach it. Without that, a press on the header or on a
    // disabled button would go on to the overlay behind, whose handler closes the chooser.
    auto window = pui::div()
                      .id(pui::ElementId("open-collection-select-window"))
                      .w(544)
                      .max_h(440)
                      .mt(120)
                      .flex_col()
                      .overflow_hidden()
                      .border(1)
                      .border_color(r.border_variant)
                      .rounded(10)
                      .bg(r.elevated_surface)
                      .shadows(ui::chrome::overlay_shadow(r))
                      .on_mouse_down(pui::MouseButton::Left, [](pui::MouseDownEvent const&, pui::Window& w,
                                                                pui::App&) { w.stop_propagation(); })
                      .child(std::move(header))
                      .child(pui::div().w_full().h(1).flex_none().bg(r.border_variant))
                      .child(std::move(body));
    if (picker->skipped != 0)
        window.child(pui::div()
                         .w_full()
                         .flex_none()
                         .px(14)
                         .pb(6)
                         .text_size(11)
                         .text_color(r.text_placeholder)
                         .child(pui::text(skipped_notice(picker->skipped))));
    // Both bulk buttons call the same handler, with true to tick and false to untick. The count is
    // ticks over all candidates, not over matches: 3 ticks among 12 folders read "3 of 12" even
    // while the filter shows two rows.
    auto left =
        pui::div()
            .flex_row()
            .items_center()
            .gap(4)
            .child(footer_button(cx, "open-collection-select-all", "Select All", true, std::nullopt,
                                 [](auto& a, auto& x) { rh::tick_visible_candidates(a, true, x); }))
            .child(footer_button(cx, "open-collection-select-clear", "Clear", ticked > 0, std::nullopt,
                                 [](auto& a, auto& x) { rh::tick_visible_candidates(a, false, x); }))
            .child(pui::div()
                       .pl(4)
                       .text_size(11)
                       .text_color(r.text_placeholder)
                       .child(pui::text(fmt::format("{} of {}", ticked, picker->candidates.size()))));
    // Opening needs at least one tick; with none the button keeps its accent tint but takes no
    // press. Cancel runs the same operation as a press outside the window.
    auto right = pui::div()
                     .flex_row()
                     .items_center()
                     .gap(4)
                     .child(footer_button(cx, "open-collection-select-cancel", "Cancel", true, std::nullopt,
                                          rh::close_open_collection))
                     .child(footer_button(cx, "open-collection-select-confirm", "Open Selected", ticked > 0,
                                          r.accent_tint, rh::confirm_open_collection));
    window.child(pui::div()
                     .w_full()
                     .flex_none()
                     .flex_row()
                     .items_center()
                     .justify_between()
                     .gap(8)
                     .p(8)
                     .border_t(1)
                     .border_color(r.border_variant)
                     .child(std::move(left))
                     .child(std::move(right)));

    // The overlay covers the whole area and stops the wheel, so what lies behind does not scroll.
    // Left presses get this far only from outside the inner window.
    Hsla dim = pui::from_rgba({0, 0, 0, 0.42f});
    return pui::div()
        .id(pui::ElementId("open-collection-select-overlay"))
        .absolute()
        .top(0)
        .left(0)
        .size_full()
        .bg(dim)
        .flex_row()
        .justify_center()
        .items_start()
        .occlude()
        .on_scroll_wheel(
            [](pui::ScrollWheelEvent const&, pui::Window& w, pui::App&) { w.stop_propagation(); })
        .on_mouse_down(pui::MouseButton::Left, press_action_listener(cx.entity, rh::close_open_collection))
        .child(std::move(window))
        .into_any();
}

}  // namespace ui::dialogs
