/*
 * Builds the import dialog's shared pieces from their arguments on each call and keeps nothing
 * between calls. Actions come in as AppStep functions; on_press wraps one in a mouse handler,
 * which later runs it on the application through chrome::update_app. The results of list_actions
 * and import_button are handed to header_bar as finished elements, so they are built before it.
 * What is returned as a Div can still take children or styles from the caller, while an AnyElement
 * is complete.
 */
#include "ui/import_dialog/list_parts.h"

#include "ui/import_dialog/checkbox.h"

namespace ui::import_dialog {

// The handler runs after this call has ended, so it holds its own copy of cx.entity and of the
// step instead of a reference to cx. With `stop` false the elements around this one receive the
// same press too.
pui::Handler<pui::MouseDownEvent> on_press(chrome::ViewContext const& cx, bool stop, AppStep step) {
    return [weak = cx.entity, stop, step = std::move(step)](pui::MouseDownEvent const&, pui::Window& w,
                                                            pui::App& ui) {
        if (stop) w.stop_propagation();
        chrome::update_app(weak, ui, step);
    };
}

// The zero minimum width and the leave to shrink let a flex row squeeze the text below its natural
// width. Without them a long name would push out what follows it, such as the badge in row_texts,
// instead of being cut.
pui::Div one_line(std::string text, float size, Hsla ink, pui::FontWeight weight) {
    return pui::div()
        .flex_row()
        .flex_shrink()
        .min_w_0()
        .overflow_hidden()
        .whitespace_nowrap()
        .text_ellipsis()
        .text_size(size)
        .font_weight(weight)
        .text_color(ink)
        .child(pui::text(std::move(text)));
}

pui::AnyElement badge(std::string text, Hsla ink) {
    return pui::div()
        .flex_row()
        .flex_none()
        .px(5)
        .py(1)
        .rounded(3)
        .bg(with_opacity(ink, 0.12f))
        .child(pui::text(std::move(text)).size(10).color(ink))
        .into_any();
}

// The column needs a zero minimum width as well as one_line does: if it insisted on the width of
// its content, the name inside would have no reason to shrink. In here `badge` is the parameter
// and hides the function of that name.
pui::AnyElement row_texts(std::string name, Hsla name_ink, pui::AnyElement badge, pui::AnyElement below) {
    return pui::div()
        .flex_col()
        .flex_1()
        .min_w_0()
        .gap(2)
        .child(pui::div()
                   .flex_row()
                   .items_center()
                   .gap(8)
                   .child(one_line(std::move(name), 12.5f, name_ink, pui::FontWeight::Medium))
                   .child(std::move(badge)))
        .child(std::move(below))
        .into_any();
}

namespace {

// A disabled action gets the placeholder colour and no handler, so a press on it goes on to the
// elements around it, while an enabled one stops the press.
pui::AnyElement action(chrome::ViewContext const& cx, char const* id, char const* label, bool enabled,
                       AppStep step) {
    auto const& p = cx.palette;
    return pui::div()
        .id(id)
        .flex_row()
        .cursor_pointer()
        .when(enabled,
              [&](pui::Div& d) { d.on_mouse_down(pui::MouseButton::Left, on_press(cx, true, step)); })
        .child(pui::text(label).size(11).color(colour(enabled ? p.accent : p.text_placeholder)))
        .into_any();
}

}  // namespace

pui::AnyElement list_actions(chrome::ViewContext const& cx, bool select_enabled, AppStep select_all,
                             bool clear_enabled, AppStep clear) {
    return pui::div()
        .flex_row()
        .items_center()
        .gap(8)
        .child(action(cx, "select-all", "Select all", select_enabled, std::move(select_all)))
        .child(pui::text("|").size(10).color(colour(cx.palette.text_placeholder)))
        .child(action(cx, "clear-selection", "Clear", clear_enabled, std::move(clear)))
        .into_any();
}

// Unlike the text actions, the button installs its handler in both states: a disabled button still
// stops the press, and the check inside the step keeps the import from running.
pui::AnyElement import_button(chrome::ViewContext const& cx, pui::ElementId id, std::string_view icon,
                              std::string label, bool enabled, AppStep import) {
    auto const& p = cx.palette;
    Hsla const ink = colour(enabled ? p.editor_background : p.text_placeholder);
    Hsla const fill = enabled ? colour(p.accent) : with_opacity(p.text_placeholder, 0.2f);
    Hsla const hover = with_opacity(p.accent, 0.85f);
    return pui::div()
        .id(std::move(id))
        .flex_row()
        .flex_none()
        .items_center()
        .justify_center()
        .gap(6)
        .h(26)
        .px(12)
        .rounded(5)
        .bg(fill)
        .when(
            enabled,
            [&](pui::Div& d) { d.cursor_pointer().hover([hover](pui::StyleRefinement& s) { s.bg(hover); }); })
        .when(!enabled, [](pui::Div& d) { d.cursor(pui::CursorStyle::Arrow); })
        .on_mouse_down(pui::MouseButton::Left,
                       on_press(cx, true,
                                [enabled, import = std::move(import)](app::VelmorApp& v, auto& c) {
                                    // This is the value from the time the button was drawn, copied
                                    // into the step, not a fresh look at the state when the press
                                    // comes.
                                    if (enabled) import(v, c);
                                }))
        .child(pui::svg().path(std::string(icon)).size(12).color(ink))
        .child(pui::text(std::move(label)).size(12).color(ink))
        .font_weight(pui::FontWeight::Medium)
        .into_any();
}

// Title and actions share an inner row so that justify_between sees just two children and moves
// the button to the far right. As three siblings, the actions would float in the middle.
pui::AnyElement header_bar(chrome::ViewContext const& cx, std::string title, pui::AnyElement actions,
                           pui::AnyElement button) {
    auto const& p = cx.palette;
    return pui::div()
        .flex_row()
        .flex_none()
        .w_full()
        .items_center()
        .justify_between()
        .py(10)
        .px(14)
        .border_b(1)
        .border_color(colour(p.border_variant))
        .bg(colour(p.elevated_surface_background))
        .child(pui::div()
                   .flex_row()
                   .items_center()
                   .gap(10)
                   .child(pui::div()
                              .text_size(13)
                              .font_weight(pui::FontWeight::Semibold)
                              .text_color(colour(p.text))
                              .child(pui::text(std::move(title))))
                   .child(std::move(actions)))
        .child(std::move(button))
        .into_any();
}

// Comes without children; the column stacks them in the order they are added, so the header bar
// goes in before the list.
pui::Div list_card(chrome::ViewContext const& cx) {
    auto const& p = cx.palette;
    return pui::div()
        .flex_col()
        .w_full()
        .border(1)
        .border_color(colour(p.border_variant))
        .rounded(6)
        .bg(colour(p.panel_background))
        .overflow_hidden();
}

pui::Div scrolling_list(pui::ElementId id) {
    return pui::div().id(std::move(id)).flex_col().w_full().max_h(380.f).overflow_y_scroll();
}

// Two press targets are nested here: the whole row folds the group, and the checkbox holder inside
// it toggles the group's selection. The id, label, status and fold step are moved out of `h`, so
// each can be used just once.
pui::AnyElement group_header(chrome::ViewContext const& cx, GroupHeader h) {
    auto const& p = cx.palette;
    Hsla const faint = colour(p.text_placeholder);
    Hsla const hover = colour(p.element_hover);
    auto holder = pui::div()
                      .id(std::move(h.checkbox_id))
                      .flex_row()
                      .flex_none()
                      .child(render_import_checkbox(h.checked, h.partial, p));
    // The press has to stop at the holder, since the row around it has its own handler and would
    // fold the group as well. With no step the holder gets no handler, and a press on the checkbox
    // folds the group like the rest of the row.
    if (h.toggle_group) holder.on_mouse_down(pui::MouseButton::Left, on_press(cx, true, *h.toggle_group));
    return pui::div()
        .id(std::move(h.id))
        .flex_row()
        .w_full()
        .items_center()
        .justify_between()
        .py(8)
        .px(14)
        .border_b(1)
        .border_color(colour(p.border_variant))
        .bg(h.fill)
        .hover([hover](pui::StyleRefinement& s) { s.bg(hover); })
        .cursor_pointer()
        .on_mouse_down(pui::MouseButton::Left, on_press(cx, false, std::move(h.fold)))
        .child(pui::div()
                   .flex_row()
                   .items_center()
                   .gap(8)
                   .child(pui::svg()
                              .path(h.folded ? "icons/chevron-right.svg" : "icons/chevron-down.svg")
                              .size(12)
                              .color(faint))
                   .child(std::move(holder))
                   .child(pui::svg()
                              .path(h.folded ? "icons/folder.svg" : "icons/folder_open.svg")
                              .size(14)
                              .color(h.folder_ink))
                   .child(pui::div()
                              .text_size(12.5f)
                              .font_weight(pui::FontWeight::Semibold)
                              .text_color(colour(p.text))
                              .child(pui::text(std::move(h.label))))
                   .child(pui::div()
                              .flex_row()
                              .px(6)
                              .py(1.5f)
                              .rounded(10)
                              .bg(with_opacity(faint, 0.15f))
                              .text_size(10.5f)
                              .font_weight(pui::FontWeight::Medium)
                              .text_color(faint)
                              .child(pui::text(std::to_string(h.count)))))
        .child(pui::text(std::move(h.status)).size(11).color(h.status_ink))
        .into_any();
}

}  // namespace ui::import_dialog
