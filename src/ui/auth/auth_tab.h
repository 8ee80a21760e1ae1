// The Auth tab of the request editor (`render_auth_tab`): the scheme picker
// with its menu, the scheme's header options and description, the note for
// a scheme the request's file asked for but cannot be sent, the credential
// form, and the "Sends" line.
#pragma once

#include "app/theme/palette.h"
#include "app/velmor_app.h"
#include "platform/ui/element.h"
#include "ui/view_cx.h"

namespace ui::auth {

platform::ui::AnyElement render_auth_tab(app::VelmorApp const& app, app::theme::Theme const& palette,
                                         ViewCx const& cx);

// The "Sends" text of the active request, its secret masked unless revealed.
std::string active_sends_preview(app::VelmorApp const& app);

}  // namespace ui::auth
