// The disk conflict modal (`render_disk_conflict_modal`): a linked request
// changed on disk while its tab holds edits, or a collection's, folder's or
// environment's file while the user's change of it waits; Dismiss, Reload
// Disk Version or Overwrite Disk. All it shows comes from the conflict
// record.
#pragma once

#include <string>

#include "app/linked_watcher/linked_state.h"
#include "ui/chrome/view_context.h"

namespace ui::root {

std::string disk_conflict_body(std::string const& request_name);
std::string disk_conflict_body(app::linked_watcher::DiskConflict const& conflict);

chrome::AnyElement render_disk_conflict_modal(chrome::ViewContext const& cx);

}  // namespace ui::root
