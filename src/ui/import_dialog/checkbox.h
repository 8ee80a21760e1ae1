// The 14 px selection box of the import dialog's rows and group headers
// (`render_import_checkbox`): empty, partial (a bar) or checked (a tick). It
// draws only; the row or header around it handles presses.
#pragma once

#include "app/theme/palette.h"
#include "platform/ui/element.h"

namespace ui::import_dialog {

// Checked wins over partial.
platform::ui::AnyElement render_import_checkbox(bool checked, bool partial, app::theme::Theme const& p);

}  // namespace ui::import_dialog
