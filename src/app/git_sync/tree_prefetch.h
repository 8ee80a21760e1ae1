// Parsing a commit's history and favourites from git's own objects
// (`prefetch_sync_tree`), beside the checkout that writes them out: the read
// of the checked-out tree given the cache then only compares bytes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/git_sync/tree_read.h"

namespace app::git_sync {

// The regular ".yml" files below "history" and "favorites" of `commit`, as
// git stores them; empty on any failure. A file that the checkout writes
// differently (line-end conversion and the like) misses in the cache and is
// parsed as read.
std::vector<KnownFile> stored_snapshot_files(std::filesystem::path const& repo, std::string const& commit);

// The files' entries, parsed as the tree at `repo` would give them.
SyncTreeCache prefetch_sync_tree(std::filesystem::path const& repo, std::string const& commit);

// The parts of "git ls-tree -r -z" output and of "git cat-file --batch"
// output that the prefetch takes; both none when the text is not as git
// writes it.
struct StoredBlob {
    std::string oid;
    std::string path;
};
std::vector<StoredBlob> parse_tree_listing(std::string_view listing);
std::optional<std::vector<std::string>> parse_blob_batch(std::string_view batch, std::size_t count);

}  // namespace app::git_sync
