// The collection tree writer: one collection of the saved workspace turned
// into the files of its folder. A profile-managed copy is produced whole with
// its metadata blocks, items under ".velmor"; a linked folder is merged file
// by file in place and its stale request files are listed for removal. Secret
// values and device paths go to the save's overlays on the way.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "app/storage/root/plan.h"
#include "app/storage/snapshot.h"
#include "app/storage/tree_write/overlays.h"
#include "app/storage/tree_write/render_memo.h"
#include "app/storage/tree_write/request_meta.h"
#include "domain/auth/auth_state.h"
#include "domain/collection/model.h"
#include "platform/result.h"

namespace app::storage::tree_write {

using root::TreeWritePlan;
namespace fs = std::filesystem;

inline constexpr std::string_view kCollectionFileName = "opencollection.yml";
inline constexpr std::string_view kFolderFileName = "folder.yml";
inline constexpr std::string_view kItemsFolderName = ".velmor";

// Where one collection's files go.
struct CollectionPlace {
    fs::path collection_folder;
    fs::path items_root;
    bool linked = false;
    // A linked collection's folder renames not yet on disk, oldest first.
    std::span<FolderMove const> moves = {};
};

// `memo`, when given, serves the texts of unchanged profile-managed request
// files from the last save, and with `disk` those of linked request files
// that still hold what the last save wrote.
void write_collection_tree(TreeWritePlan& plan, domain::collection::RequestCollection const& collection,
                           std::int64_t order, CollectionPlace const& place, SaveOverlays& overlays,
                           RenderMemo* memo = nullptr, DiskState* disk = nullptr);

// The text of a profile-managed request file, or why it does not render.
// Reads nothing but its arguments, so many may render at once.
platform::Result<std::string> render_request_document(fs::path const& path, std::string_view name,
                                                      domain::auth::AuthState const& defaults,
                                                      RequestFileMeta const& meta,
                                                      domain::request::RequestState const& stored,
                                                      domain::request::RequestState const* entered = nullptr);

// The base with each "/"-separated segment appended; a segment that is not
// a safe file name is replaced by its digest, so the result stays below the
// base.
fs::path join_relative_path(fs::path const& base, std::string_view relative);

fs::path folder_dir_path(fs::path const& parent, fs::path const& items_root,
                         domain::collection::CollectionFolder const& folder, bool linked);
fs::path request_file_path(fs::path const& parent, fs::path const& items_root,
                           domain::collection::SavedRequest const& request, bool linked);

// The texts of paths built the same way from one items root: a large tree
// has one for every request.
using ItemPaths = std::set<std::string, std::less<>>;

// The files of the items' current places in a linked tree.
void collect_item_paths(fs::path const& parent, fs::path const& items_root,
                        std::span<domain::collection::CollectionItem const> items, ItemPaths& paths);

// Lists for removal every ".yml" file below the folder that is not one of
// the paths and reads as a request file, and every "folder.yml" that reads
// as a folder file when none of the paths lies in its folder; unreadable,
// foreign and hand-made files stay. Links are not followed and each folder
// is walked once.
void prune_stale_item_files(TreeWritePlan& plan, fs::path const& folder, ItemPaths const& paths);

}  // namespace app::storage::tree_write
