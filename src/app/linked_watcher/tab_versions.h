// A request tab against the newer versions of its saved request that other
// tabs or programs write: the tab shown takes a newer version when it has
// no edits of its own, and edits on both sides open the disk conflict, so
// no tab writes an older copy over a newer one. UI thread only.
#pragma once

#include "app/velmor_app.h"

namespace app::linked_watcher {

// The active tab takes its saved request's newer version ("Reloaded
// request from disk").
void take_newer_version(VelmorApp& app);
// The disk conflict for the active tab's saved request.
void open_tab_conflict(VelmorApp& app);
// For the tab just shown: a newer version taken or the conflict opened;
// whether the tab was reloaded (and its response shown with it).
bool sync_active_tab(VelmorApp& app);
// Once the collections are in: every tab without a base takes its saved
// request as it was loaded.
void note_saved_bases(VelmorApp& app);
// What autosave has yet to write, written into the collections now (the
// active tab first): each tab's own edits of a request whose saved version
// is still the one the tab last agreed with. Whether any was; the caller
// saves.
bool write_pending_edits(VelmorApp& app);

}  // namespace app::linked_watcher
