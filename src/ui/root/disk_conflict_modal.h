// The disk conflict modal (`render_disk_conflict_modal`): a linked request
// changed on disk while its tab holds edits; Dismiss, Reload Disk Version or
// Overwrite Disk. All it shows comes from the conflict record.
#pragma once

#include <string>

#include "ui/chrome/view_context.h"

namespace ui::root {

std::string disk_conflict_body(std::string const& request_name);

chrome::AnyElement render_disk_conflict_modal(chrome::ViewContext const& cx);

}  // namespace ui::root
