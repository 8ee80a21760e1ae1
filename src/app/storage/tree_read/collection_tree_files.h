// The file rules that both collection tree readers share: which names are
// request files, one request file or folder document read whole, and the
// trail of folders a walk is inside, which ends a walk on a link loop.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "app/storage/root/io_error.h"
#include "app/storage/tree_read/collection_tree.h"
#include "domain/collection/model.h"

namespace app::storage::tree_read::tree_files {

// The extension is exactly "yml" (lower case); ".yml" alone has none.
bool has_yml_extension(std::filesystem::path const& path);
// A ".yml" file that is not "folder.yml".
bool is_request_file_name(std::filesystem::path const& path);

// A request file read, parsed, checked and converted. With overlay maps the
// request's overlay entries are merged in; without, the file stands as is.
root::IoResult<domain::collection::SavedRequest> read_request_file(std::filesystem::path const& path,
                                                                   OverlayMap const* request_secrets,
                                                                   OverlayMap const* device_paths);

// A "folder.yml" read whole; a missing file is a not-found failure.
root::IoResult<FolderDocument> read_folder_document(std::filesystem::path const& path);

domain::collection::CollectionFolder folder_item(FolderDocument document,
                                                 std::vector<domain::collection::CollectionItem> children);

// The folders a walk is inside, by device and inode, so that a link back up
// the tree is seen for what it is.
class FolderTrail {
public:
    // False when the folder is already on the trail; otherwise it is on it
    // until the matching leave(). One that cannot be stat'ed is let in: its
    // listing fails too, so it cannot loop.
    bool enter(std::filesystem::path const& folder);
    void leave() { trail_.pop_back(); }

private:
    std::vector<std::optional<std::pair<std::uint64_t, std::uint64_t>>> trail_;
};

}  // namespace app::storage::tree_read::tree_files
