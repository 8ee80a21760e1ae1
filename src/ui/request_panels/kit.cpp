/*
 * Builds the shared elements of the request editor's views and the press handler that ties them to
 * the model. The builders are stateless: colours come from the roles, and several return an open
 * `Div` so that the caller can add its own press handler or style. The width probe and
 * `panel_is_wide` form a loop through the model, where the probe stores the measured width and the
 * test reads it on a later draw.
 */
#include "ui/request_panels/kit.h"

#include "ui/request_panels/tab_bar.h"

#include "app/kv_layout/editor_ops.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/fields/template_field.h"
#include "ui/widgets/fixed.h"

namespace ui::request_panels {

using widgets::fixed;

// The handler owns the weak handle and the action, so it can outlive the view code that made it.
pui::Handler<pui::MouseDownEvent> press(pui::WeakEntity<VelmorApp> weak, bool stop, Action action) {
    return [weak = std::move(weak), stop, action = std::move(action)](pui::MouseDownEvent const&,
                                                                      pui::Window& w, pui::App& ui) {
        // Propagation is stopped before the action runs, so the elements underneath miss the press
        // whatever the action does.
        if (stop) w.stop_propagation();
        chrome::update_app(weak, ui, action);
    };
}

// The svg gets no colour of its own; it has to follow the box's text colour, or the `group_hover`
// recolouring in the buttons below would not show. Zero grow and shrink keep it at `size` in a
// tight row.
pui::Div icon_box(std::string path, float size, pui::Hsla colour) {
    auto s = pui::svg().path(std::move(path)).size(size);
    s.layout.grow = 0;
    s.layout.shrink = 0;
    return fixed(pui::div()).size(size).text_color(colour).child(std::move(s));
}

pui::Div code_text(std::string text, float size, pui::Hsla colour) {
    return pui::div()
        .font_family(std::string(fields::kCodeFont))
        .text_size(size)
        .text_color(colour)
        .child(pui::text(std::move(text)));
}

pui::Div label_text(std::string text, float size, pui::Hsla colour) {
    return pui::div().text_size(size).text_color(colour).child(pui::text(std::move(text)));
}

pui::Div pill_group(chrome::Roles const& r) {
    return pui::div()
        .flex_row()
        .items_center()
        .gap(2)
        .p(2)
        .border(1)
        .rounded(6)
        .bg(r.element_background)
        .border_color(r.border.opacity(0.6f));
}

// Returns the pill without a press handler, which the caller attaches. A selected pill has the
// accent tint and no hover style, so hovering does not cover the tint that marks it.
pui::Div pill(pui::ElementId id, std::string label, bool selected, bool dot, chrome::Roles const& r) {
    auto p = pui::div()
                 .id(std::move(id))
                 .flex_row()
                 .items_center()
                 .gap(4)
                 .h(24)
                 .px(10)
                 .rounded(4)
                 .text_size(11.5f)
                 .cursor_pointer()
                 .text_color(selected ? r.text_accent : r.text_muted)
                 .child(pui::text(std::move(label)));
    if (selected)
        p.bg(r.accent_tint);
    else
        p.hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); });
    // The radius of 9999 far exceeds the 5 px box, which makes the dot round. It follows the
    // pill's selection: accent when selected, placeholder colour otherwise.
    if (dot)
        p.child(fixed(pui::div()).size(5).rounded(9999).bg(selected ? r.text_accent : r.text_placeholder));
    return p;
}

pui::AnyElement render_empty_note(std::string text, chrome::Roles const& r) {
    return pui::div().py(10).child(label_text(std::move(text), 13, r.text_placeholder)).into_any();
}

pui::AnyElement render_field_label(std::string text, chrome::Roles const& r) {
    // The fixed width of 76 lines up the contents that follow labels stacked in a column.
    return fixed(pui::div()).w(76).child(label_text(std::move(text), 12, r.text_placeholder)).into_any();
}

// Shorthand for views that hold a `ViewContext`; it unpacks the roles and the entity for the
// overload below.
pui::AnyElement render_add_row_button(std::string id, std::string label, ViewContext const& cx,
                                      Action action) {
    return render_add_row_button(std::move(id), std::move(label), cx.roles, cx.entity, std::move(action));
}

// The group name links the button to its plus icon, so hovering anywhere on the button recolours
// the icon too. The press is not stopped and also reaches the elements underneath.
pui::AnyElement render_add_row_button(std::string id, std::string label, chrome::Roles const& r,
                                      pui::WeakEntity<VelmorApp> const& entity, Action action) {
    return fixed(pui::div())
        .id(std::move(id))
        .group("kv-add")
        .flex_row()
        .items_center()
        .justify_center()
        .gap(7)
        .mt(6)
        .h(34)
        .px(16)
        .rounded(999)
        .border(1)
        .border_dashed()
        .border_color(r.border)
        .text_size(12.5f)
        .text_color(r.text_muted)
        .cursor_pointer()
        .hover([r](pui::StyleRefinement& s) { s.text_color(r.text_accent).border_col(r.accent_translucent); })
        .active([t = r.accent_tint](pui::StyleRefinement& s) { s.bg(t); })
        .on_mouse_down(pui::MouseButton::Left, press(entity, false, std::move(action)))
        .child(icon_box("icons/plus.svg", 12, r.text_placeholder)
                   .group_hover("kv-add", [a = r.text_accent](pui::StyleRefinement& s) { s.text_color(a); }))
        .child(pui::text(std::move(label)))
        .into_any();
}

// The zero minimum height lets the panel become smaller than its content; without it the column
// would grow with the rows instead of scrolling.
pui::Div panel_frame(std::string id, float gap) {
    return pui::div()
        .id(std::move(id))
        .relative_position()
        .flex_col()
        .flex_grow()
        .min_h(0.f)
        .overflow_y_scroll()
        .pt(12)
        .pr(20)
        .pb(20)
        .pl(20)
        .gap(gap);
}

pui::AnyElement render_panel_width_probe(ViewContext const& cx) {
    return chrome::measuring_box("request-panel-width-probe",
                                 [weak = cx.entity](pui::Bounds b, pui::App& ui) {
                                     float const w = b.size.width;
                                     (void)weak.update(ui, [&](VelmorApp& v, AppContext& c) {
                                         // A redraw is requested when `note_panel_width` returns
                                         // true. Notifying on each measurement would make every
                                         // draw cause the next one.
                                         if (app::kv_layout::note_panel_width(v, w)) c.notify();
                                     });
                                 });
}

// Uses the width the probe stored earlier, not that of the current draw. A width of exactly
// `kWidePanel` counts as wide.
bool panel_is_wide(ViewContext const& cx) {
    return cx.app.request_editor.panel_width >= app::kv_layout::kWidePanel && tab_bar_has_room_for_add(cx);
}

pui::Hsla cell_background(chrome::Roles const& r) { return chrome::mix(r.editor_background, r.text, 0.08f); }

// `t` is the checked share from 0 to 1 and drives border, fill and check mark together: 0 gives
// the plain cell with an invisible mark, 1 the full accent colour. Callers with an overshooting
// tween have to clamp it first. The press handler is the caller's to add.
pui::Div row_checkbox(pui::ElementId id, float size, float margin_left, float t, float icon,
                      chrome::Roles const& r) {
    return fixed(pui::div())
        .id(std::move(id))
        .size(size)
        .ml(margin_left)
        .mr(4)
        .flex_row()
        .items_center()
        .justify_center()
        .border(1.5f)
        .rounded(5)
        .cursor_pointer()
        .border_color(chrome::mix(r.border, r.text_accent, t))
        .bg(chrome::mix(cell_background(r), r.text_accent, t))
        .hover([a = r.accent_translucent](pui::StyleRefinement& s) { s.border_col(a); })
        .child(icon_box("icons/check.svg", icon, r.editor_background).opacity(t));
}

// Carries no press handler; the caller adds one that knows the row. The group name lets the "x"
// turn to the error colour while the pointer is anywhere on the circle.
pui::Div row_delete_button(pui::ElementId id, chrome::Roles const& r) {
    return fixed(pui::div())
        .id(std::move(id))
        .group("kv-delete")
        .size(26)
        .rounded(999)
        .flex_row()
        .items_center()
        .justify_center()
        .cursor_pointer()
        .hover([t = r.error_tint](pui::StyleRefinement& s) { s.bg(t); })
        .child(icon_box("icons/x.svg", 13, r.text_placeholder)
                   .group_hover("kv-delete", [e = r.error](pui::StyleRefinement& s) { s.text_color(e); }));
}

}  // namespace ui::request_panels
