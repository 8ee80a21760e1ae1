// The rows of the Body tab's form and multipart tables: a form pair
// (`render_form_row`) and a multipart part (`render_multipart_row`) with its
// Text/File switch (`render_multipart_kind_option`) and, for a file part,
// its "Choose…" button. Each row is a tick box, the key pill, the value,
// the note and the round delete button inside the shared row frame.
#pragma once

#include <cstddef>

#include "app/theme/palette.h"
#include "app/velmor_app.h"
#include "platform/ui/div.h"
#include "ui/view_cx.h"

namespace ui::body {

platform::ui::AnyElement render_form_row(std::size_t index, domain::request::KeyValue const& row,
                                         app::VelmorApp const& app, app::theme::Theme const& palette,
                                         ViewCx const& cx);
platform::ui::AnyElement render_multipart_row(std::size_t index, domain::request::MultipartParam const& row,
                                              app::VelmorApp const& app, app::theme::Theme const& palette,
                                              ViewCx const& cx);
// "multipart-kind" with 2 × index + kind.
platform::ui::AnyElement render_multipart_kind_option(domain::request::MultipartKind kind, std::size_t index,
                                                      domain::request::MultipartKind current,
                                                      app::theme::Theme const& palette, ViewCx const& cx);

// Flips row `index`'s enabled flag (a tab opened first when none is); rows
// past the end change nothing.
void toggle_form_row(app::VelmorApp& app, std::size_t index);
void toggle_multipart_row(app::VelmorApp& app, std::size_t index);

}  // namespace ui::body
