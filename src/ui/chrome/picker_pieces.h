// The shapes the dropdown pickers share: `picker_button`, the 32 px outlined
// trigger whose border lights while its menu is open, and
// `picker_option_row`, one row of such a menu. Callers add hover, content
// and handlers.
#pragma once

#include "platform/ui/div.h"
#include "ui/chrome/roles.h"

namespace ui::chrome {

platform::ui::Div picker_button(platform::ui::ElementId id, bool open, Roles const& r);

platform::ui::Div picker_option_row(platform::ui::ElementId id, Roles const& r);

}  // namespace ui::chrome
