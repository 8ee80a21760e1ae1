// Widgets the views share: the progress modal's parts (backdrop, window,
// header, loader strip), the two spinners, the floating menu surface, note
// lines and paragraphs, the boxed code-font field and the three-state
// checkbox. Plain functions of their arguments; callers add handlers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/div.h"
#include "ui/chrome/view_context.h"

namespace ui::chrome {

// Covers the window; presses and hover stop here.
AnyElement render_modal_backdrop(std::string id, Roles const& roles);
// 34 rem wide; the caller adds the header, the loader strip and its rows.
platform::ui::Div render_modal_window(std::string id, Roles const& roles);
std::vector<platform::ui::BoxShadow> modal_window_shadow(bool dark);
AnyElement render_modal_header(std::string title, std::optional<std::string> subtitle, Roles const& roles);
// The message is followed by "…".
AnyElement render_loader_strip(std::string message, std::uint64_t key, bool animate, Roles const& roles);

// 14 px, turning once in 2 s while `animate`.
AnyElement render_spinner(std::string name, std::uint64_t key, bool animate, Roles const& roles);
// 13 px in the accent colour, turning once in 0.8 s while `animate`.
AnyElement render_accent_spinner(platform::ui::ElementId id, bool animate, Roles const& roles);

// 180 px wide and absolutely placed; presses stop here.
platform::ui::Div render_menu_surface(Roles const& roles);
// One row of such a menu: 28 px high, its children in a row, the hover
// background; the caller adds the children and the press.
platform::ui::Div render_menu_row(platform::ui::ElementId id, Roles const& roles);

AnyElement render_note_line(std::string text, Hsla colour);
AnyElement render_note_text(std::string text, Roles const& roles);
AnyElement render_code_field_box(ViewContext const& cx, app::model::InputField field, std::string const& text,
                                 std::string const& placeholder);

enum class CheckState : std::uint8_t { Unchecked, Mixed, Checked };
AnyElement render_checkbox(CheckState state, bool disabled, Roles const& roles);

}  // namespace ui::chrome
