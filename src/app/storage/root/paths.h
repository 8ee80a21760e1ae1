// The folder tree below the data root and the functions that compute each
// path in it. All of them are pure: they build paths and never touch the
// disk. Identifiers pass through `safe_path_segment`; writers, loaders and
// the overlay code compute their paths here and nowhere else.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "domain/response/stored.h"

namespace app::storage::root {

using Path = std::filesystem::path;

// Whether `lexically_normal` leaves the path's text as it is: no empty,
// "." or ".." part and no slash at the end. Most paths are, and the check
// costs far less than the normal form.
bool is_lexically_normal(std::string_view path);

// What the text alone tells of two absolute, lexically normal paths, the
// folder other than "/" and the path not the folder itself: the path's text
// past the folder's when it lies below it, an empty view when it does not.
// None for any other pair, which `lexically_relative` must compare.
std::optional<std::string_view> plain_part_below(std::string_view path, std::string_view folder);

// "profile" and "local": the shared profile and this machine's files.
Path profile_dir(Path const& root);
Path local_dir(Path const& root);

// "profile/velmor.json", "profile/settings.json", "profile/workspaces".
Path manifest_file(Path const& root);
Path settings_file(Path const& root);
Path workspaces_dir(Path const& root);
// "profile/history" and "profile/favorites": never written, pruned.
Path legacy_history_dir(Path const& root);
Path legacy_favorites_dir(Path const& root);

// "profile/workspaces/work--<segment>".
Path workspace_dir(Path const& root, std::string_view workspace_id);
// Inside the workspace folder: "workspace.json", "globals.yml",
// "environments", "collections", "history", "favorites".
Path workspace_document_file(Path const& root, std::string_view workspace_id);
Path globals_file(Path const& root, std::string_view workspace_id);
Path environments_dir(Path const& root, std::string_view workspace_id);
Path collections_dir(Path const& root, std::string_view workspace_id);
Path history_dir(Path const& root, std::string_view workspace_id);
Path favorites_dir(Path const& root, std::string_view workspace_id);

// "<YYYY>/<MM>" in UTC from milliseconds since 1970; "1970/01" below one
// second.
std::string history_month(std::uint64_t sent_at_ms);
// "history/<YYYY>/<MM>/<segment>.yml" and "favorites/<segment>.yml".
Path history_entry_file(Path const& root, std::string_view workspace_id, std::string_view entry_id,
                        std::uint64_t sent_at_ms);
Path favorite_file(Path const& root, std::string_view workspace_id, std::string_view favorite_id);

// "local/ui.json", "local/session.json", "local/sessions/<segment>.json".
Path ui_file(Path const& root);
Path local_session_file(Path const& root);
Path sessions_dir(Path const& root);
Path session_file_path(Path const& root, std::string_view workspace_id);

// "local/unwritten/<segment>": the workspace's collections as the window
// held them when the disk refused a save of them.
Path unwritten_dir(Path const& root, std::string_view workspace_id);
// "local/not-put-back/<segment>": those of them a start or a switch could
// not put back, kept for the user; no save removes them.
Path not_put_back_dir(Path const& root, std::string_view workspace_id);

// "local/secrets" and its three overlay files.
Path secrets_dir(Path const& root);
Path request_secrets_file(Path const& root);
Path environment_secrets_file(Path const& root);
Path device_paths_file(Path const& root);

// "local/responses/<xx>/<id>.json", xx the id's first two characters or
// "00"; the id is used as it stands (the store's ids are hex digests) unless
// it or its first two characters are no safe file name, when its digest
// takes its place.
Path responses_dir(Path const& root);
Path stored_response_path(Path const& root, std::string_view response_id);
Path response_refs_dir(Path const& root);
Path response_refs_file(Path const& root, std::string_view workspace_id);
// "local/" joined with the reference's relative path.
Path blob_file_path(Path const& root, domain::response::BlobReference const& reference);

// Kept by other parts of the program; listed so the tree is in one place.
Path crashes_dir(Path const& root);
Path cookies_file(Path const& root);
Path themes_dir(Path const& root);
Path keymap_file(Path const& root);

}  // namespace app::storage::root
