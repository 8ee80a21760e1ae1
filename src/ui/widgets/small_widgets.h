// Small building blocks of the request editor and the response panel: the
// note cell at the end of a key-value row, the titled vars section, the
// settings panel's label cell, numeric row and animated toggle row, a centred
// notice, and the press handlers of the OAuth 2.0 extra-parameter pills.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "app/theme/palette.h"
#include "app/velmor_app.h"
#include "platform/ui/div.h"
#include "ui/view_cx.h"

namespace ui::widgets {

// The knob's travel: the 32 px track less its borders, paddings and knob.
inline constexpr float kKnobTravel = 14;

// An empty element while notes are switched off.
platform::ui::AnyElement render_kv_note_cell(app::VelmorApp const& app, app::model::InputField field,
                                             std::string_view text, app::theme::Theme const& palette,
                                             ViewCx const& cx);
// (n × 7.2 + 22) / 0.95 px for n characters, within 120 to 280 px.
float note_cell_width(std::string_view text);

// The caller appends the rows.
platform::ui::Div render_vars_section(bool show_title, std::string title, app::theme::Theme const& palette);

platform::ui::Div render_label_cell(std::string label, app::theme::Theme const& palette);

platform::ui::Div render_numeric_setting_row(std::string label, app::model::InputField field,
                                             std::string_view text, app::VelmorApp const& app,
                                             app::theme::Theme const& palette, ViewCx const& cx);

using SettingAction = std::function<void(app::VelmorApp&)>;
using SettingReader = std::function<bool(app::VelmorApp const&)>;

// `name` is the track's element id; `animation` names the knob's animation
// (the tab's own for a setting of the tab's request).
platform::ui::Div render_toggle_switch_row(std::string const& name, std::string animation, std::string label,
                                           bool on, app::VelmorApp const& app,
                                           app::theme::Theme const& palette, ViewCx const& cx,
                                           SettingAction toggle, SettingReader read);

platform::ui::AnyElement render_centered_notice(platform::ui::Div container, app::theme::Theme const& palette,
                                                std::string text);

// The extra-parameter pills: the placement pill `pill` (0 header, 1 query,
// 2 body) and the "On" pill of row `row`. Left presses only.
void oauth2_placement_press(platform::ui::WeakEntity<app::VelmorApp> const& app, std::size_t row, int pill,
                            platform::ui::MouseDownEvent const& e, platform::ui::App& ui);
// The stage chip `position` (0 authorization, 1 token, 2 refresh).
void oauth2_stage_press(platform::ui::WeakEntity<app::VelmorApp> const& app, std::size_t row, int position,
                        platform::ui::MouseDownEvent const& e, platform::ui::App& ui);
void oauth2_enabled_press(platform::ui::WeakEntity<app::VelmorApp> const& app, std::size_t row,
                          platform::ui::MouseDownEvent const& e, platform::ui::App& ui);

}  // namespace ui::widgets
