// The Body tab of the request editor (`render_body_tab`): the body-mode
// picker with the raw-format menu under its Raw option, then the panel of
// the mode: raw (search bar, note, editor), form fields, multipart parts,
// GraphQL (query, variables, Format) or binary file (path and "Choose…"),
// each but raw ending in the "Sends" line. The form and multipart panels
// take their section header, bulk editor, empty note and add button from
// the app's view services.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "app/theme/palette.h"
#include "app/velmor_app.h"
#include "platform/ui/div.h"
#include "ui/view_cx.h"

namespace ui::body {

using domain::request::BodyMode;
using domain::request::RawFormat;

// Raw comes last although its value is 0.
inline constexpr std::array<BodyMode, 5> kPickerOrder = {BodyMode::form_url_encoded, BodyMode::multipart_form,
                                                         BodyMode::graph_ql, BodyMode::binary_file,
                                                         BodyMode::raw};

platform::ui::AnyElement render_body_tab(app::VelmorApp const& app, app::theme::Theme const& palette,
                                         ViewCx const& cx, BodyMode mode);

platform::ui::AnyElement render_body_mode_option(BodyMode mode, std::size_t position, BodyMode current,
                                                 bool menu_open, app::VelmorApp const& app,
                                                 app::theme::Theme const& palette, ViewCx const& cx);
// The raw-format menu's row; `menu_cursor` names the highlighted row as its
// index plus one (0: none).
platform::ui::AnyElement render_raw_format_option(RawFormat format, std::size_t row, RawFormat current,
                                                  app::VelmorApp const& app, app::theme::Theme const& palette,
                                                  ViewCx const& cx);

enum class CounterTone : std::uint8_t { Muted, Placeholder, Error };
struct SearchCounter {
    std::string text;
    CounterTone tone = CounterTone::Muted;
};
// "i/n" with i from the current match (1 without one, the last past the end);
// "0/0" for an empty query or no match.
SearchCounter search_counter(std::size_t matches, bool query_empty, std::optional<std::size_t> current);

// The line above the raw editor, by format.
std::string raw_note(RawFormat format);

}  // namespace ui::body
