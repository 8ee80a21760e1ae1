// The settings window's small pieces: its two text lines (size s with a
// line of s + 6 px, and the 12 px note), the animated switch and its row,
// section headers and setting rows, the action buttons, the icon heading,
// the masked password field, the recovery key box and a click helper.
#pragma once

#include <string>
#include <string_view>

#include "app/shell/settings_switches.h"
#include "platform/ui/div.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/chrome/view_context.h"

namespace ui::settings {

namespace pui = platform::ui;
using chrome::AnyElement;
using chrome::AppOperation;
using chrome::ViewContext;

pui::Hsla with_alpha(pui::Hsla c, float a);
pui::Handler<pui::MouseDownEvent> stop_press();

// For `on_click`: stops the click, runs the operation, redraws.
pui::Handler<pui::ClickEvent> click_action(pui::WeakEntity<app::VelmorApp> weak, AppOperation operation);

pui::Div render_settings_text(std::string_view text, float size, pui::Hsla colour);
pui::Div render_settings_note(std::string text, pui::Hsla colour);

// One "*" per character (Unicode scalar value) of the text.
std::string mask_per_character(std::string_view text);
// One "*" per byte of the text.
std::string mask_per_byte(std::string_view text);

// The knob's place 0..1 of the switch named `id` this frame.
float switch_progress(app::VelmorApp const& app, std::string_view id, bool on, pui::Duration now);
AnyElement render_settings_switch(app::shell::SettingsSwitchRow const& toggle, bool on,
                                  ViewContext const& cx);
// The row of one switch, 32 px side padding; `last` gives 32 px below.
AnyElement render_settings_toggle_row(app::shell::SettingsSwitchRow const& toggle, bool last,
                                      ViewContext const& cx);
AnyElement render_settings_rule(ViewContext const& cx);

// A 13 px medium title above an 11.5 px placeholder-coloured description.
pui::Div render_title_block(std::string_view title, std::string description, ViewContext const& cx);
// 28 px, bordered, the label in `text` (`text_disabled` and inert while
// not enabled), optionally ending in a chevron.
AnyElement render_outlined_button(std::string id, std::string label, bool chevron, bool enabled,
                                  ViewContext const& cx, AppOperation op);
// 26 px, bordered, on the element background; the caller adds content.
pui::Div render_bordered_button(std::string id, ViewContext const& cx);
AnyElement render_settings_section_header(std::string_view title, std::string description,
                                          ViewContext const& cx);
AnyElement render_setting_row(std::string_view title, std::string_view description, AnyElement control,
                              ViewContext const& cx);
AnyElement render_settings_icon_heading(std::string icon, std::string_view caption, ViewContext const& cx);

// 22 px, 14 px label, on the element background.
AnyElement render_settings_action_button(std::string id, std::string label, ViewContext const& cx,
                                         AppOperation action);
// The same without a background.
AnyElement render_settings_plain_button(std::string id, std::string label, ViewContext const& cx,
                                        AppOperation action);
AnyElement render_sync_step_cancel_button(ViewContext const& cx);
// One 24 px chip of a segmented choice: accent while chosen, else in
// `idle_text` and lit under the pointer; a click runs `action`.
AnyElement render_choice_chip(pui::ElementId id, std::string label, bool chosen, pui::Hsla idle_text,
                              ViewContext const& cx, AppOperation action);
AnyElement render_recovery_key_copy_button(std::string key, ViewContext const& cx);
AnyElement render_recovery_key_box(std::string key, ViewContext const& cx);

// Label with its "*", the hint, and the masked input box.
AnyElement render_password_field(std::string_view label, std::string_view hint,
                                 app::model::InputFieldTag field, std::string const& text,
                                 std::string placeholder, ViewContext const& cx);

}  // namespace ui::settings
