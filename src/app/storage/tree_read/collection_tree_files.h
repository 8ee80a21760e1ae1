// The file rules that both collection tree readers share: which names are
// request files, one request file or folder document read whole, and the
// folders a walk has entered, which ends a walk on a link loop.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/storage/root/io_error.h"
#include "app/storage/tree_read/collection_tree.h"
#include "domain/collection/model.h"
#include "platform/yaml/value.h"

namespace app::storage::tree_read::tree_files {

// The extension is exactly "yml" (lower case); ".yml" alone has none.
bool has_yml_extension(std::filesystem::path const& path);
// A ".yml" file that is not "folder.yml" nor, at the top of the tree, the
// collection's own file: a collection without a ".velmor" folder is its own
// tree, and the writer never names a request "opencollection.yml".
bool is_request_file_name(std::filesystem::path const& path, bool top_level);

// A request file read, parsed, checked and converted. With overlay maps the
// request's overlay entries are merged in; without, the file stands as is.
root::IoResult<domain::collection::SavedRequest> read_request_file(std::filesystem::path const& path,
                                                                   OverlayMap const* request_secrets,
                                                                   OverlayMap const* device_paths);

// A "folder.yml" read whole; a missing file is a not-found failure. With
// the overlay map its auth gets its secrets back.
root::IoResult<FolderDocument> read_folder_document(std::filesystem::path const& path,
                                                    OverlayMap const* request_secrets = nullptr);

// The auth that a folder or collection document's `request` block gives
// (`inherit` there taking `above`), with the secrets of `owner` from the
// overlay map; none when it gives none.
std::optional<domain::auth::AuthState> level_auth(platform::yaml::Value const& document,
                                                  domain::auth::AuthState const& above,
                                                  std::string const& owner,
                                                  OverlayMap const* request_secrets);

domain::collection::CollectionFolder folder_item(FolderDocument document,
                                                 std::vector<domain::collection::CollectionItem> children);

// The folders a walk has entered, by device and inode, so that a link back
// up the tree ends there and folders that links reach many times over are
// read once instead of a number of times that doubles with each level.
class VisitedFolders {
public:
    // False when the folder was entered before; otherwise it is noted. One
    // that cannot be stat'ed is let in: its listing fails too, so it cannot
    // loop.
    bool enter(std::filesystem::path const& folder);

private:
    std::set<std::pair<std::uint64_t, std::uint64_t>> seen_;
};

}  // namespace app::storage::tree_read::tree_files
