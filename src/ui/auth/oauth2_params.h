// The OAuth 2.0 form's extra parameters: one row per parameter
// (`render_oauth2_param_row`: the "On" chip, name and value fields, stage
// and placement choices, remove button) and the "Extra params" list with
// its "Add param" button.
#pragma once

#include <cstddef>

#include "app/theme/palette.h"
#include "app/velmor_app.h"
#include "platform/ui/div.h"
#include "ui/view_cx.h"

namespace ui::auth {

platform::ui::AnyElement render_oauth2_param_row(std::size_t row, domain::auth::OAuth2Param const& param,
                                                 app::VelmorApp const& app, app::theme::Theme const& palette,
                                                 ViewCx const& cx);

// "Extra params" with one row per parameter and its "Add param" button.
platform::ui::AnyElement render_oauth2_extra_params(app::VelmorApp const& app,
                                                    app::theme::Theme const& palette, ViewCx const& cx);

}  // namespace ui::auth
