// A workspace switch's read of the linked folders while the storage writer
// is still saving the workspace being left: each folder is read
// (`read_linked_folder`) without the machine-local overlays, which only a
// finished save may be read for, and finished later
// (`finish_linked_folder`); the load then takes each folder read ahead for
// the entry of the workspace document that names it exactly
// (`load_workspace_beside_saves`).
#pragma once

#include <filesystem>
#include <span>
#include <string_view>
#include <vector>

#include "app/storage/coordinator/loaded_files.h"
#include "app/storage/documents/profile_documents.h"
#include "app/storage/tree_read/linked_collections.h"
#include "app/storage/tree_read/load_error.h"
#include "app/storage/tree_read/workspace_loader.h"
#include "domain/collection/model.h"
#include "platform/thread/scoped_workers.h"

namespace app::storage::tree_read {

struct ReadLinkedFolder {
    documents::LinkedCollection entry;
    // Its requests lack their derived texts until it is finished.
    domain::collection::RequestCollection collection;
    // The placeholder of a folder that could not be read is finished at once.
    bool finished = false;
    LoadErrors errors;
    std::vector<coordinator::LoadedFile> read;
};

// `keep_read`: the request files read are kept in `read`.
ReadLinkedFolder read_linked_folder(documents::LinkedCollection const& entry, bool keep_read);
// Puts the secrets and device paths back and computes the derived texts;
// its failures follow the read's in `errors`. Once only.
void finish_linked_folder(ReadLinkedFolder& read, LinkedOverlays const& overlays);

// The entries read four at a time, in list order; with `overlays` each is
// finished too.
std::vector<ReadLinkedFolder> read_linked_folders(
    std::span<documents::LinkedCollection const> entries, LinkedOverlays const* overlays, bool keep_read,
    platform::thread::ThreadStarter const& start_thread = platform::thread::start_worker_thread);

// As the plain `load_linked_collections`, with each folder of `read_ahead`
// used (and taken out) for an entry of the list equal to its own.
std::vector<domain::collection::RequestCollection> load_linked_collections(
    std::filesystem::path const& workspace_folder, LinkedOverlays const& overlays, LoadErrors& errors,
    platform::thread::ThreadStarter const& start_thread, std::vector<coordinator::LoadedFile>* read,
    std::vector<ReadLinkedFolder>* read_ahead);

// As the plain `load_workspace`, with `read_ahead` as above.
LoadedWorkspace load_workspace(std::filesystem::path const& root, std::string_view workspace_id,
                               std::vector<ReadLinkedFolder>* read_ahead);

// Reads those of the expected links that no save queued for the root may
// write, flushes the writer, then loads.
LoadedWorkspace load_workspace_beside_saves(coordinator::StorageWriter& writer,
                                            std::filesystem::path const& root, std::string_view workspace_id,
                                            std::span<documents::LinkedCollection const> expected_links);

}  // namespace app::storage::tree_read
