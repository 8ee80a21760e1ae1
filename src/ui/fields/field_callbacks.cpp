/*
 * Carries geometry from the drawn fields to the app's state, and pointer presses from the fields
 * to the app's focus and caret. While a frame is laid out and painted, canvases write bounds and
 * text layouts into the app. A later press turns its position into a text offset, through the app
 * or through the hosted input's own layout, and that offset decides between the missing-variable
 * popup and a plain caret. The app is reached through a weak handle and the result of each update
 * is discarded, so nothing here may depend on the update having run.
 */
#include "ui/fields/field_callbacks.h"

#include "platform/ui/scene.h"

namespace ui::fields {

using app::VelmorApp;
using app::model::InputField;
using platform::ui::App;
using platform::ui::Bounds;
using platform::ui::Canvas;
using platform::ui::Context;
using platform::ui::MouseButton;
using platform::ui::MouseDownEvent;
using platform::ui::Window;

namespace {

// The field name and the layout are one pair and are cleared together. The check on the name
// matters because recorders of other fields run too, and without it an unfocused field would wipe
// the layout that the focused one has just shared.
void drop_shared_layout(VelmorApp& a, InputField field) {
    if (a.editor.line_layout_field != field) return;
    a.editor.line_layout_field.reset();
    a.editor.line_layout.reset();
}

// The missing-variable popup opens under the field for the placeholder's name.
void open_missing_variable(VelmorApp& a, InputField field, std::pair<std::string, bool> missing) {
    // Callers that have already focused the field and set its caret skip this call, so their caret
    // is not followed by a second focus change.
    if (a.focus.focused_field != field) a.focus_field(field);
    a.focus.completions.missing_variable = std::move(missing.first);
    a.focus.completions.missing_variable_field = field;
    a.focus.completions.missing_variable_activation = missing.second;
}

}  // namespace

Canvas field_bounds_recorder(AppHandle app, InputField field, bool release) {
    auto c = platform::ui::canvas(
        [app, field, release](Bounds b, Window&, App& ui) {
            (void)app.update(ui, [&](VelmorApp& a, Context<VelmorApp>&) {
                // Recorded in the canvas's first callback, before painting, and overwritten on
                // each run, so the map holds the latest left edge and width.
                a.editor.field_bounds[field] = {b.left(), b.size.width};
                if (release) drop_shared_layout(a, field);
            });
        },
        {});
    return std::move(c.absolute().size_full());
}

Canvas field_layout_sharer(AppHandle app, InputField field, SharedLayout cell, bool focused) {
    // The text's layout exists once it has been prepainted: read it at paint.
    auto c = platform::ui::canvas({}, [app, field, cell, focused](Bounds, Window&, App& ui) {
        (void)app.update(ui, [&](VelmorApp& a, Context<VelmorApp>&) {
            // A focused field whose cell is still empty takes neither branch: whatever layout was
            // shared before stays in place.
            if (focused && cell->layout) {
                a.editor.line_layout_field = field;
                a.editor.line_layout = cell->layout;
            } else if (!focused) {
                drop_shared_layout(a, field);
            }
        });
    });
    return std::move(c.absolute().size_full());
}

// The cell is captured rather than its layout, because the layout is filled in after this canvas
// has been built.
Canvas field_caret_painter(SharedLayout cell, std::size_t offset, platform::ui::Hsla color, bool multi_line) {
    auto c = platform::ui::canvas({}, [cell, offset, color, multi_line](Bounds b, Window& w, App&) {
        if (!cell->layout) return;
        auto at = cell->layout->position_for_index(offset);
        if (!at) return;
        // For a single line, bounds with top 100 and height 30 give 100 + 15 - 9 = 106, so the 18
        // px caret spans 106 to 124 around the middle at 115.
        float top = multi_line ? at->y + 0.5f : b.top() + b.size.height / 2 - 9;
        platform::ui::QuadPrimitive q;
        q.bounds = {{at->x, top}, {2, 18}};
        q.background = color;
        w.paint_quad(q);
    });
    return std::move(c.absolute().size_full());
}

platform::ui::AnyElement lines_recorder_element(AppHandle app, InputField field,
                                                std::vector<std::pair<std::size_t, SharedLayout>> lines) {
    auto c = platform::ui::canvas({}, [app, field, lines = std::move(lines)](Bounds, Window&, App& ui) {
        std::vector<app::editor::FieldLine> out;
        out.reserve(lines.size());
        // A null cell, as an empty line has, still yields an entry with a null layout, so that
        // line's start offset is not lost from the list.
        for (auto const& [start, cell] : lines) out.push_back({start, cell ? cell->layout : nullptr});
        (void)app.update(
            ui, [&](VelmorApp& a, Context<VelmorApp>&) { a.store_field_lines(field, std::move(out)); });
    });
    c.absolute();
    // Zero size together with absolute placement keeps the recorder from taking up room among the
    // rows.
    c.layout.width = c.layout.height = platform::ui::px(0);
    return platform::ui::into_any(std::move(c));
}

void static_field_press(AppHandle const& app, InputField field, MouseDownEvent const& e, Window& w, App& ui) {
    if (e.button != MouseButton::Left) return;
    // The press is the field's: a row around it (a folder header that folds)
    // must not act on it too.
    w.stop_propagation();
    (void)app.update(ui, [&](VelmorApp& a, Context<VelmorApp>& cx) {
        // The root takes the window focus first; `place_caret_at_pointer` below runs after it and
        // can hand the focus on, which the reverse order would undo.
        a.root_focus.focus(w);
        auto offset = a.field_offset_at(field, e.position.x, e.position.y);
        if (auto missing = a.template_variable_at(field, offset)) {
            // The field is focused before its caret and selection are written, and the popup comes
            // last, so `open_missing_variable` finds the focus already in place.
            a.focus_field(field);
            a.focus.field_caret = offset;
            a.focus.field_selection.reset();
            open_missing_variable(a, field, std::move(*missing));
        } else if (!a.place_caret_at_pointer(field, e.position, e.click_count, w, cx)) {
            a.click_field(field, e.position.x, e.position.y, e.click_count);
        }
        cx.notify();
    });
}

void hosted_field_press(AppHandle const& app, InputField field,
                        platform::ui::Entity<input::TextInput> const& input, MouseDownEvent const& e,
                        Window& w, App& ui) {
    if (e.button != MouseButton::Left) return;
    w.stop_propagation();
    auto handle = input.read(ui).focus_handle();
    if (!handle.is_focused(w)) handle.focus(w);
    // Stays empty for the code editor, for double and triple clicks and while the input has no
    // valid layout; the placeholder lookup is then skipped, and the press still focuses the input.
    std::optional<std::size_t> offset;
    if (field.tag() != app::model::InputFieldTag::CodeEditor && e.click_count == 1 &&
        input.read(ui).layout_valid()) {
        ui.update(input, [&](input::TextInput& t, input::TextInput::Cx&) {
            offset = t.offset_for_position(e.position);
        });
    }
    (void)app.update(ui, [&](VelmorApp& a, Context<VelmorApp>& cx) {
        a.code_copied = false;
        // Tests whether there is an offset, not its value, so a click at offset 0 is looked up as
        // well.
        if (offset)
            if (auto missing = a.template_variable_at(field, *offset))
                open_missing_variable(a, field, std::move(*missing));
        cx.notify();
    });
}

void code_field_press(AppHandle const& app, InputField field, MouseDownEvent const& e, Window& w, App& ui) {
    if (e.button != MouseButton::Left) return;
    (void)app.update(ui, [&](VelmorApp& a, Context<VelmorApp>& cx) {
        a.root_focus.focus(w);
        // The code editor skips the placeholder lookup and goes straight to caret placement.
        if (field.tag() != app::model::InputFieldTag::CodeEditor) {
            auto offset = a.field_offset_at(field, e.position.x, e.position.y);
            if (auto missing = a.template_variable_at(field, offset)) {
                a.focus_field(field);
                a.focus.field_caret = a.field_offset_at(field, e.position.x, e.position.y);
                a.focus.field_selection.reset();
                open_missing_variable(a, field, std::move(*missing));
                w.stop_propagation();
                cx.notify();
                // Returning here keeps the caret placement below from running after the popup has
                // been opened.
                return;
            }
        }
        // Code fields go to their hosted input whenever the model has their
        // text (the generated code once its edit starts).
        if (a.place_caret_at_pointer(field, e.position, e.click_count, w, cx)) {
            w.stop_propagation();
            cx.notify();
            return;
        }
        // Reached when no hosted input took the press. The code editor needs its own focus call
        // before the caret is set from the point.
        if (field.tag() == app::model::InputFieldTag::CodeEditor) a.focus_code_editor();
        a.focus_field_at_point(field, e.position.x, e.position.y, false);
        w.stop_propagation();
        cx.notify();
    });
}

void swallow_press(MouseDownEvent const& e, Window& w, App&) {
    if (e.button == MouseButton::Left) w.stop_propagation();
}

bool completions_belong_to(VelmorApp const& app, InputField field) {
    // Completions open only for the focused field.
    auto const& c = app.focus.completions;
    // A missing-variable popup does not count here: with neither completion open the result is
    // false even for the focused field.
    return app.focus.focused_field == field && (c.template_completion || c.script_completion);
}

std::function<void(bool, platform::ui::Window&, platform::ui::App&)> menu_row_hover(
    platform::ui::WeakEntity<app::VelmorApp> app, std::size_t row) {
    // The cursor counts from 1 so that 0 can mean no highlighted row: row 0 is stored as 1.
    auto index = static_cast<std::uint32_t>(row + 1);
    return [app, index](bool inside, platform::ui::Window&, platform::ui::App& ui) {
        (void)app.update(ui, [&](app::VelmorApp& a, platform::ui::Context<app::VelmorApp>& c) {
            // When the pointer moves from row 1 to row 2 and the enter arrives first, the cursor
            // is 3; the late leave of row 1 compares with 2 and leaves it alone.
            if (inside)
                a.transient.menu_cursor = index;
            else if (a.transient.menu_cursor == index)
                a.transient.menu_cursor = 0;
            c.notify();
        });
    };
}

}  // namespace ui::fields
