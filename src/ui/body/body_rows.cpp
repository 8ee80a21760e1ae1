/*
 * Draws the rows of the form and multipart body editors and applies their toggles, removals, kind
 * changes and file picks to the active request. A render function takes one row's data and its
 * index, and lays the cells out from left to right in a shared row frame. Handlers keep the weak
 * app handle and the index, so a press changes the list entry at that position and then asks for a
 * redraw. Both editors share the press wrapper, the toggle logic and the delete button, and differ
 * in the list they reach and in the multipart row's extra controls.
 */
#include "ui/body/body_rows.h"

#include <array>

#include "platform/ui/elements.h"
#include "ui/fields/row_cells.h"
#include "ui/widgets/small_widgets.h"

namespace ui::body {

using app::VelmorApp;
using app::model::InputField;
using domain::request::MultipartKind;
using platform::ui::AnyElement;
using platform::ui::App;
using platform::ui::Context;
using platform::ui::Div;
using platform::ui::ElementId;
using platform::ui::from_rgba;
using platform::ui::MouseButton;
using platform::ui::MouseDownEvent;
using platform::ui::Window;
using Tag = app::model::InputFieldTag;

namespace {

using RowOp = void (*)(VelmorApp&, std::size_t);

// A left press that stops, runs `op` for the row and redraws.
platform::ui::Handler<MouseDownEvent> row_press(platform::ui::WeakEntity<VelmorApp> app, std::size_t index,
                                                RowOp op) {
    // Captured by value because the handler runs long after this call returned. `op` is a function
    // pointer, so it can be a free function such as `toggle_form_row` or a captureless lambda.
    return [app, index, op](MouseDownEvent const&, Window& w, App& ui) {
        w.stop_propagation();
        (void)app.update(ui, [&](VelmorApp& a, Context<VelmorApp>& cx) {
            op(a, index);
            cx.notify();
        });
    };
}

// The two lists hold different row types, so the list type is a template parameter and `rows`
// fetches the list from the app. Passing the accessor instead of the list lets it run after a tab
// is sure to be open.
template <class Rows>
void toggle_row(VelmorApp& app, Rows& (*rows)(VelmorApp&), std::size_t index) {
    // The accessors go through `active_tab_mut()`, so a tab has to be opened before `rows` is
    // called.
    if (app.tabs.tabs.empty()) app.open_request_tab();
    auto& list = rows(app);
    // The index was fixed when the row was drawn, and the list may have become shorter since; a
    // freshly opened tab may not have the row at all. Such a press changes no row.
    if (index >= list.size()) return;
    list[index].enabled = !list[index].enabled;
    // The toggle has changed the request, so the copied mark is cleared with it. The early return
    // above leaves the mark alone.
    app.code_copied = false;
}

// Hover works in two parts: the button's own hover sets the background, and the group hover sets
// the error colour as text colour. The icon is given no colour here. The id joins the given string
// with the row index, so each list needs its own string to keep its buttons distinct.
Div delete_button(std::string id, std::size_t index, RowOp remove, app::theme::Theme const& palette,
                  ViewCx const& cx) {
    // The closures keep these copies rather than a reference to `palette`.
    auto tint = from_rgba(palette.error_tint), error = from_rgba(palette.error);
    auto button =
        platform::ui::div()
            .id(ElementId(std::move(id), static_cast<std::int64_t>(index)))
            .group("kv-delete")
            .flex_row()
            .items_center()
            .justify_center()
            .size(26)
            .flex_none()
            .rounded(999)
            .cursor_pointer()
            .text_color(from_rgba(palette.text_placeholder))
            .hover([tint](platform::ui::StyleRefinement& s) { s.bg(tint); })
            .group_hover("kv-delete", [error](platform::ui::StyleRefinement& s) { s.text_color(error); })
            .child(platform::ui::svg().path("icons/x.svg").size(13))
            .on_mouse_down(MouseButton::Left, row_press(cx.app, index, remove));
    // The box is 30 high and centres the 26 button, which leaves 2 above and below. `flex_none`
    // keeps it from shrinking when the text cells need room.
    return platform::ui::div().h(30).flex_none().flex_row().items_center().child(std::move(button));
}

// Gives lower controls the same 30 height as the delete button's box. The 24 high kind chips and
// the "Choose…" button sit in it with 3 to spare on either side.
Div holder(Div content) {
    return platform::ui::div().h(30).flex_none().flex_row().items_center().child(std::move(content));
}

}  // namespace

// The unary plus turns the lambda into a function pointer; without it `Rows` could not be deduced
// from a closure type. The `auto&` return is needed as well, since a plain `auto` would return a
// copy of the list and would not match `Rows&`.
void toggle_form_row(VelmorApp& app, std::size_t index) {
    toggle_row(
        app, +[](VelmorApp & a) -> auto& { return a.active_tab_mut().request.form_params; }, index);
}

// Same shape as the form toggle, with the accessor choosing the multipart list.
void toggle_multipart_row(VelmorApp& app, std::size_t index) {
    toggle_row(
        app, +[](VelmorApp & a) -> auto& { return a.active_tab_mut().request.multipart_params; }, index);
}

// `index` has to be the row's position in the request's form list: it goes into the element ids,
// the input fields and both handlers, which act on that position.
AnyElement render_form_row(std::size_t index, domain::request::KeyValue const& row, VelmorApp const& app,
                           app::theme::Theme const& palette, ViewCx const& cx) {
    InputField key(Tag::FormKey, index), value(Tag::FormValue, index);
    // The frame receives the key and value fields together with their texts; the description is
    // not part of this set and is passed to its own cell further down.
    std::array<fields::RowField, 2> const cells = {fields::RowField{key, row.key},
                                                   fields::RowField{value, row.value}};
    auto i = static_cast<std::int64_t>(index);
    return fields::render_row_frame(app, cells, row.enabled, palette)
        .child(fields::render_tick_box(ElementId("form-enabled", i), row.enabled, palette,
                                       row_press(cx.app, index, toggle_form_row)))
        .child(fields::render_row_key_cell(app, key, row.key, "key", palette, cx))
        .child(fields::render_row_value_cell(app, value, row.value, "value", palette, cx))
        .child(
            widgets::render_kv_note_cell(app, InputField(Tag::FormDesc, index), row.description, palette, cx))
        .child(delete_button(
            "form-delete", index,
            [](VelmorApp& a, std::size_t r) {
                // The transient state is reset first, while the row is still in the list, and the
                // removal follows. Two calls are needed, so a small lambda serves as the `RowOp`.
                a.reset_transient_ui();
                a.remove_form_row(r);
            },
            palette, cx))
        .into_any();
}

// Each row takes two ids, `2 * index` for text and one more for file: row 3 uses 6 and 7, and row
// 4 starts at 8. Both options of a row can therefore share the "multipart-kind" name.
AnyElement render_multipart_kind_option(MultipartKind kind, std::size_t index, MultipartKind current,
                                        app::theme::Theme const& palette, ViewCx const& cx) {
    bool const chosen = kind == current;
    auto hover = from_rgba(palette.element_hover);
    auto option = platform::ui::div()
                      .id(ElementId("multipart-kind", static_cast<std::int64_t>(2 * index) +
                                                          (kind == MultipartKind::file ? 1 : 0)))
                      .flex_row()
                      .items_center()
                      .h(24)
                      .px(8)
                      .rounded(4)
                      .text_size(11)
                      .cursor_pointer()
                      .hover([hover](platform::ui::StyleRefinement& s) { s.bg(hover); })
                      .child(platform::ui::text(kind == MultipartKind::file ? "File" : "Text"));
    // The chosen option alone has a border, a raised background and the accent colour. The height
    // is fixed at 24 for both, so switching does not change it.
    if (chosen)
        option.bg(from_rgba(palette.elevated_surface_background))
            .border(1)
            .border_color(from_rgba(palette.border_variant))
            .text_color(from_rgba(palette.accent));
    else
        option.bg(from_rgba(palette.element_background)).text_color(from_rgba(palette.text_placeholder));
    // The handler carries the option's own `kind`, not a flip of the current one, so pressing the
    // chosen option again asks for the same kind.
    option.on_mouse_down(MouseButton::Left,
                         [app = cx.app, index, kind](MouseDownEvent const&, Window& w, App& ui) {
                             // Stopped before the update, as in `row_press`. That helper does not
                             // fit here because its `RowOp` takes an index but has no place for
                             // the kind.
                             w.stop_propagation();
                             (void)app.update(ui, [&](VelmorApp& a, Context<VelmorApp>& c) {
                                 a.set_multipart_row_kind(index, kind);
                                 c.notify();
                             });
                         });
    return option.into_any();
}

// The frame is kept in a variable and filled step by step, because a file part adds a drop handler
// and a "Choose…" button. The order of the `child` calls is the order of the cells on screen.
AnyElement render_multipart_row(std::size_t index, domain::request::MultipartParam const& row,
                                VelmorApp const& app, app::theme::Theme const& palette, ViewCx const& cx) {
    InputField key(Tag::MultipartKey, index), value(Tag::MultipartValue, index);
    std::array<fields::RowField, 2> const cells = {fields::RowField{key, row.key},
                                                   fields::RowField{value, row.value}};
    auto i = static_cast<std::int64_t>(index);
    bool const file = row.kind == MultipartKind::file;
    auto frame = fields::render_row_frame(app, cells, row.enabled, palette);
    // A file dropped on a file part is its file, not a collection to import.
    if (file)
        frame.on_drop<platform::ui::ExternalPaths>(
            [app = cx.app, index](platform::ui::ExternalPaths const& e, Window&, App& ui) {
                (void)app.update(ui, [&](VelmorApp& a, Context<VelmorApp>& c) {
                    // The whole list of dropped paths is handed over, so how several files at once
                    // are treated is up to `drop_multipart_file`.
                    a.drop_multipart_file(index, e.paths);
                    c.notify();
                });
            });
    frame.child(fields::render_tick_box(ElementId("multipart-enabled", i), row.enabled, palette,
                                        row_press(cx.app, index, toggle_multipart_row)));
    frame.child(fields::render_row_key_cell(app, key, row.key, "key", palette, cx));
    // Both options get the row's kind as `current`, and each compares it with its own kind, so
    // text and file are not highlighted together.
    frame.child(
        holder(platform::ui::div()
                   .flex_row()
                   .items_center()
                   .gap(2)
                   .mr(4)
                   .flex_none()
                   .child(render_multipart_kind_option(MultipartKind::text, index, row.kind, palette, cx))
                   .child(render_multipart_kind_option(MultipartKind::file, index, row.kind, palette, cx))));
    // Text and file parts share one value field and `row.value`; the kind changes nothing here but
    // the placeholder.
    frame.child(fields::render_row_value_cell(app, value, row.value, file ? "no file selected" : "value",
                                              palette, cx));
    // The button stands between the value and the description, so this part cannot be merged with
    // the drop handler above without moving the cell.
    if (file) {
        auto hover = from_rgba(palette.element_hover);
        frame.child(holder(platform::ui::div()
                               .id(ElementId("multipart-pick-file", i))
                               .flex_row()
                               .items_center()
                               .justify_center()
                               .h(24)
                               .px(9)
                               .mr(4)
                               .flex_none()
                               .rounded(6)
                               .border(1)
                               .border_color(from_rgba(palette.border_variant))
                               .bg(from_rgba(palette.element_background))
                               .text_size(11)
                               .text_color(from_rgba(palette.text_muted))
                               .cursor_pointer()
                               .hover([hover](platform::ui::StyleRefinement& s) { s.bg(hover); })
                               .child(platform::ui::text("Choose\u2026"))
                               .on_mouse_down(MouseButton::Left, [app = cx.app, index](MouseDownEvent const&,
                                                                                       Window& w, App& ui) {
                                   w.stop_propagation();
                                   (void)app.update(ui, [&](VelmorApp& a, Context<VelmorApp>& c) {
                                       // As with deletion, the transient state is cleared before
                                       // the row is acted on. The chooser also gets the context,
                                       // which a `RowOp` could not pass on, so this handler is
                                       // written out in full.
                                       a.reset_transient_ui();
                                       a.choose_multipart_file(index, c);
                                       c.notify();
                                   });
                               })));
    }
    frame.child(widgets::render_kv_note_cell(app, InputField(Tag::MultipartDesc, index), row.description,
                                             palette, cx));
    // Uses its own id string, so its ids differ from the form rows' delete buttons at the same
    // index.
    frame.child(delete_button(
        "multipart-delete", index,
        [](VelmorApp& a, std::size_t r) {
            // Reset before removal, in the same order as for a form row.
            a.reset_transient_ui();
            a.remove_multipart_row(r);
        },
        palette, cx));
    return frame.into_any();
}

}  // namespace ui::body
