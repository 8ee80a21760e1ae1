// The look of the request editor's own table rows (form, multipart and
// assertion rows): the row frame, whose outline follows the keyboard focus
// and whose shape follows its texts (`render_row_frame`), the key pill sized
// to its text (`render_row_key_cell`) and the value field that takes the
// rest of the row (`render_row_value_cell`).
#pragma once

#include <span>
#include <string_view>
#include <utility>

#include "app/theme/palette.h"
#include "app/velmor_app.h"
#include "platform/ui/div.h"
#include "ui/view_cx.h"

namespace ui::fields {

using RowField = std::pair<app::model::InputField, std::string_view>;

// An empty row; the caller adds the cells.
platform::ui::Div render_row_frame(app::VelmorApp const& app, std::span<RowField const> fields, bool enabled,
                                   app::theme::Theme const& palette);
platform::ui::Div render_row_key_cell(app::VelmorApp const& app, app::model::InputField field,
                                      std::string_view text, std::string_view placeholder,
                                      app::theme::Theme const& palette, ViewCx const& cx);
platform::ui::Div render_row_value_cell(app::VelmorApp const& app, app::model::InputField field,
                                        std::string_view text, std::string_view placeholder,
                                        app::theme::Theme const& palette, ViewCx const& cx);

// The rows' tick box in its 30 px holder: filled and outlined in the accent
// colour when `on`, with the check mark; `press` runs on a left press.
platform::ui::Div render_tick_box(platform::ui::ElementId id, bool on, app::theme::Theme const& palette,
                                  platform::ui::Handler<platform::ui::MouseDownEvent> press);

// (n × 7.5 + 22) / 0.95 px for n characters, within 96 to 240 px.
float key_cell_width(std::string_view text);
// Characters, not bytes.
std::size_t char_count(std::string_view text);
// Each of the four channels `t` of the way from `a` to `b`.
platform::ui::Rgba mix_rgba(platform::ui::Rgba a, platform::ui::Rgba b, float t);

}  // namespace ui::fields
