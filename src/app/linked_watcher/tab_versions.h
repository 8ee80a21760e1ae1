// A request tab against the newer versions of its saved request that other
// tabs or programs write: the tab shown takes a newer version when it has
// no edits of its own, and edits on both sides open the disk conflict, so
// no tab writes an older copy over a newer one. The same for the user's
// changes to a collection's own file, a folder's or an environment's that a
// save held back because another program changed the file: the collection
// keeps them over reloads, and the conflict asks which to keep. A conflict
// that resolves by itself (the file took the write, or went back to the
// version the user edited) closes. UI thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/linked_watcher/linked_state.h"
#include "app/storage/coordinator/loaded_files.h"
#include "app/velmor_app.h"
#include "domain/collection/model.h"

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

// ---- changes kept over files another program changed ----

// The kept change a held-back write of `file` makes; none for a file that
// holds no part of the collection.
std::optional<KeptChange> kept_change_for(domain::collection::RequestCollection const& collection,
                                          std::filesystem::path const& file);

// The kept change a held-back removal of `file` makes: a request's,
// folder's or environment's file whose item the collection no longer holds
// (the user removed or moved it); none otherwise.
std::optional<KeptChange> kept_removal_for(domain::collection::RequestCollection const& collection,
                                           std::filesystem::path const& file);

// The part of the collection the change's file holds; none when its folder
// or environment is no longer there.
std::optional<OwnPart> own_part(domain::collection::RequestCollection const& collection,
                                KeptChange const& change);

// Puts the part in place of the collection's own; false when its folder or
// environment is not there.
bool put_own_part(domain::collection::RequestCollection& collection, KeptChange const& change,
                  OwnPart const& part);

// How the dialog names what changed: the collection's, folder's, request's
// or environment's name.
std::string kept_change_name(domain::collection::RequestCollection const& collection,
                             KeptChange const& change);

// The disk conflict that asks about the change.
DiskConflict kept_change_conflict(domain::collection::RequestCollection const& collection,
                                  KeptChange const& change);

// ---- conflicts ----

// The held-back write of a file of the collection, a request's only when no
// tab's write is behind it (the tab keeps its text): the user's change is
// kept until asked about. `known` for one kept already, which every save
// holds back again until it is settled.
enum class KeptNote : std::uint8_t { not_kept, kept, known };
KeptNote note_kept_change(VelmorApp& app, domain::collection::RequestCollection const& collection,
                          std::filesystem::path const& file, bool removal = false);

// For a reload of the collection: the kept changes of `old` go into
// `fresh`, and their files leave `read`, so the saves keep holding them
// back. Whether any was put back.
bool keep_own_changes(VelmorApp& app, domain::collection::RequestCollection const& old,
                      domain::collection::RequestCollection& fresh,
                      std::vector<storage::coordinator::LoadedFile>& read);

// Forgets the kept changes of the collection (unlinked, or read again from
// its folder on purpose) and closes a conflict about one.
void drop_kept_changes(VelmorApp& app, std::string_view collection_id);

// Closes a conflict that resolved by itself, asks about a kept change not
// asked yet (or changed since a Dismiss), and lets a save try the held
// writes after a reload; whether the model changed.
bool settle_disk_conflicts(VelmorApp& app);

// The resolutions of a conflict about a kept change.
void reload_kept_file(VelmorApp& app, DiskConflict const& conflict);
void overwrite_kept_file(VelmorApp& app, DiskConflict const& conflict);

}  // namespace app::linked_watcher
