// The callbacks that the field views attach to their elements: recorders
// that hand a field's laid-out geometry back to `VelmorApp` (its bounds, its
// lines, the focused single-line field's text layout), the caret painter,
// the press handlers of static, hosted and code fields, and `swallow_press`,
// the press sink of floating panels, and the menu rows' hover. Recorders write without asking for a
// redraw; press handlers redraw when they change something.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "app/velmor_app.h"
#include "platform/ui/elements.h"
#include "platform/ui/window.h"
#include "ui/fields/text_layout.h"

namespace ui::fields {

using AppHandle = platform::ui::WeakEntity<app::VelmorApp>;

// An invisible box over the whole field (absolute, full size) that stores
// the field's left edge and width in the app's bounds map; with `release`
// (the field is drawn on one line) it also drops the shared single-line
// layout when that is this field's.
platform::ui::Canvas field_bounds_recorder(AppHandle app, app::model::InputField field, bool release);

// For a field drawn over several lines: while it has the focus its text
// layout becomes the app's shared single-line layout; otherwise a shared
// layout of this field is dropped.
platform::ui::Canvas field_layout_sharer(AppHandle app, app::model::InputField field, SharedLayout cell,
                                         bool focused);

// Paints the 2 by 18 px caret at the offset of the layout in the cell; its
// top is the caret row's top plus 0.5 px for a multi-line field, else the
// middle of the painted bounds minus 9 px. Nothing without a layout or a
// position for the offset.
platform::ui::Canvas field_caret_painter(SharedLayout cell, std::size_t offset, platform::ui::Hsla color,
                                         bool multi_line);

// Zero-size; hands the field's (line start, layout) list to the app after
// the rows have been laid out.
platform::ui::AnyElement lines_recorder_element(AppHandle app, app::model::InputField field,
                                                std::vector<std::pair<std::size_t, SharedLayout>> lines);

// The press on a field drawn by the view itself: a press inside an unresolved
// placeholder focuses the field there and opens the missing-variable popup;
// any other press places the caret (through the field's hosted input when
// the model has the field's text).
void static_field_press(AppHandle const& app, app::model::InputField field,
                        platform::ui::MouseDownEvent const& e, platform::ui::Window& w,
                        platform::ui::App& ui);

// The press on a hosted field: its input takes the window focus, and a
// single click inside an unresolved placeholder opens the missing-variable
// popup.
void hosted_field_press(AppHandle const& app, app::model::InputField field,
                        platform::ui::Entity<input::TextInput> const& input,
                        platform::ui::MouseDownEvent const& e, platform::ui::Window& w,
                        platform::ui::App& ui);

// The press on a code or multi-line field's text area.
void code_field_press(AppHandle const& app, app::model::InputField field,
                      platform::ui::MouseDownEvent const& e, platform::ui::Window& w, platform::ui::App& ui);

// Stops a left press on a floating panel's background from reaching what
// lies under or around it.
void swallow_press(platform::ui::MouseDownEvent const& e, platform::ui::Window& w, platform::ui::App& ui);

// The hover of menu row `row` (from 0): entering highlights it, leaving
// clears the highlight only while it still names this row; redraws.
std::function<void(bool, platform::ui::Window&, platform::ui::App&)> menu_row_hover(
    platform::ui::WeakEntity<app::VelmorApp> app, std::size_t row);

// Whether the open template or script completion is this field's.
bool completions_belong_to(app::VelmorApp const& app, app::model::InputField field);

}  // namespace ui::fields
