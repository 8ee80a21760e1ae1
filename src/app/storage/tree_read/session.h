// Reading a workspace's session document ("local/sessions/<segment>.json")
// into the session members of a `ProfileSnapshot`: tabs get their secret
// values and device paths back from the overlays, a tab whose values cannot
// be put back is dropped with an error, and a document that fails to read,
// parse or pass its header check changes nothing.
#pragma once

#include <filesystem>
#include <string_view>

#include "app/storage/snapshot.h"
#include "app/storage/tree_read/load_error.h"
#include "app/storage/tree_read/overlay_files.h"

namespace app::storage::tree_read {

void read_session(std::filesystem::path const& root, std::string_view workspace_id, ProfileSnapshot& snapshot,
                  LoadErrors& errors);
// The same as a later reader of overlays read before in the same load.
void read_session(std::filesystem::path const& root, std::string_view workspace_id, ProfileSnapshot& snapshot,
                  LoadErrors& errors, OverlayFiles const& overlays);

}  // namespace app::storage::tree_read
