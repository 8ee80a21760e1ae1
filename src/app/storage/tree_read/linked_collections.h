// The user folders linked to a workspace: the list its "workspace.json"
// names (`read_linked_collections`), each folder opened as a collection with
// its secrets put back (`open_linked_collection`, `load_linked_collections`),
// and the placeholder of a folder that cannot be read
// (`unreachable_linked_collection`). Used by the workspace loader and by the
// start-up collection steps.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "app/storage/coordinator/loaded_files.h"
#include "app/storage/documents/profile_documents.h"
#include "app/storage/tree_read/load_error.h"
#include "app/storage/tree_read/overlay_files.h"
#include "domain/collection/model.h"
#include "platform/thread/scoped_workers.h"

namespace app::storage::tree_read {

// Inside a workspace folder.
inline constexpr std::string_view kWorkspaceDocumentName = "workspace.json";
inline constexpr std::string_view kUnreachableSuffix = " (unreachable)";
inline constexpr std::string_view kUnreachableFallbackName = "Linked collection (unreachable)";

// The overlay maps a linked folder's values come back from. Its requests'
// secrets and device paths sit under "collection/<id>/request/<request id>",
// so without them a linked request would lose its secrets on the next save.
struct LinkedOverlays {
    OverlayMap const& environment_secrets;
    OverlayMap const& request_secrets;
    OverlayMap const& device_paths;
};

// A workspace folder's document when it reads and its header is accepted;
// a header failure is recorded against the file. The profile loader lists
// workspaces with it too.
std::optional<documents::WorkspaceDocument> read_accepted_workspace_document(
    std::filesystem::path const& path, LoadErrors& errors);

// None when "workspace.json" is missing, unreadable or of the wrong kind or
// version (the last two recorded).
std::vector<documents::LinkedCollection> read_linked_collections(
    std::filesystem::path const& workspace_folder, LoadErrors& errors);

// Named after the folder's last component, marked unreachable, nothing else.
domain::collection::RequestCollection unreachable_linked_collection(documents::LinkedCollection const& entry);

// One collection of each id: a move into a folder of its own cut short
// leaves its profile copy beside the folder. The folder wins while it can be
// read (the next save takes the rest of the copy away); a folder that
// cannot be read gives way to the copy, which then moves again.
void drop_moved_copies(std::vector<domain::collection::RequestCollection>& collections);

// The folder read as a collection under the entry's id and path, or its
// placeholder with the failure recorded against the folder. With `read`,
// the request files it read are added there under the entry's path.
domain::collection::RequestCollection open_linked_collection(
    documents::LinkedCollection const& entry, LinkedOverlays const& overlays, LoadErrors& errors,
    std::vector<coordinator::LoadedFile>* read = nullptr);

inline constexpr char kLinkedOpenThreadName[] = "velmor-linked";
inline constexpr char kLinkedParseThreadName[] = "velmor-lparse";
// The folders open side by side parse their files on one set of threads
// they share: with threads of their own for every step, more folders at
// once left the process holding more memory after the load (about 8 MB a
// folder with 500 requests).
inline constexpr std::size_t kMaxLinkedOpenThreads = 4;
inline constexpr std::size_t kMaxLinkedParseThreads = 4;
// Against the folder whose opening thread failed.
inline constexpr std::string_view kLinkedOpenFailed = "the folder could not be read: worker failed";

// One collection per entry of the workspace's list, in list order, the
// folders opened four at a time; errors in list order. With `read`, as above.
std::vector<domain::collection::RequestCollection> load_linked_collections(
    std::filesystem::path const& workspace_folder, LinkedOverlays const& overlays, LoadErrors& errors,
    platform::thread::ThreadStarter const& start_thread = platform::thread::start_worker_thread,
    std::vector<coordinator::LoadedFile>* read = nullptr);

}  // namespace app::storage::tree_read
