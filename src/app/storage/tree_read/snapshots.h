// Request snapshot folders: a workspace's history and favourites, one YAML
// request file per entry with a `SnapshotExtension` block, read back into
// saved requests. `read_snapshot_folder` merges the overlays, records each
// failing file and sorts newest first; `read_snapshot_folder_strict` (profile
// sync) returns the first failure instead.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/storage/root/io_error.h"
#include "app/storage/tree_read/collection_tree.h"
#include "app/storage/tree_read/load_error.h"
#include "domain/collection/model.h"
#include "domain/opencollection/extensions.h"
#include "domain/persistence/overlay.h"
#include "domain/request/request_state.h"

namespace app::storage::tree_read {

using domain::opencollection::SnapshotExtension;

// History entries live in the "history" folder, favourites in "favorites".
enum class SnapshotKind { history, favorite };

// "history" or "favorite": the `kind` a snapshot file must carry.
std::string_view snapshot_kind_text(SnapshotKind kind);

inline constexpr std::string_view kNoVelmorMetadata = "has no Velmor metadata";
inline constexpr std::string_view kUnsupportedSnapshotVersion = " uses unsupported schema version ";
inline constexpr std::string_view kInvalidRequestFingerprint = "has an invalid request fingerprint";
inline constexpr std::string_view kNoTimestamp = "has no timestamp";
// The response store names its files by response id, so only its own ids
// (64 hex digits) are taken.
inline constexpr std::string_view kInvalidResponseId = "has an invalid response id";

// One snapshot file, checked and converted; no overlays merged and no
// derived texts. Failures other than the read are invalid data, worded
// "<path>: <message>".
root::IoResult<domain::collection::SavedRequest> read_snapshot_file(std::filesystem::path const& path,
                                                                    SnapshotKind expected);
// The same for the file's bytes, already read.
root::IoResult<domain::collection::SavedRequest> read_snapshot_text(std::filesystem::path const& path,
                                                                    std::string_view text,
                                                                    SnapshotKind expected);

// Every ".yml" file at any depth, with the overlay entries of
// "workspace/<workspace id>/<kind>/<id>" merged back; failing files are
// recorded and left out, in path order. A large folder is parsed on worker
// threads. Newest first, equal times by id; derived texts made.
std::vector<domain::collection::SavedRequest> read_snapshot_folder(
    std::filesystem::path const& folder, SnapshotKind expected, std::string_view workspace_id,
    domain::persistence::secret_overlay::FieldMap const& request_secrets,
    domain::persistence::secret_overlay::FieldMap const& device_paths, LoadErrors& errors);

// In path order, as read (no overlays, no derived texts, no sort); a missing
// folder gives none, and the first failure ends the read.
root::IoResult<std::vector<domain::collection::SavedRequest>> read_snapshot_folder_strict(
    std::filesystem::path const& folder, SnapshotKind expected);

// Whether the request's fingerprint is not exactly the given text.
bool fingerprint_differs(domain::request::RequestState const& request, std::string_view fingerprint);

// "get-users--a1b2.yml" gives "get users"; "Request" (kDefaultRequestName)
// when the file name holds no "--" or nothing is left before it.
std::string snapshot_name_from_file(std::filesystem::path const& path);

}  // namespace app::storage::tree_read
