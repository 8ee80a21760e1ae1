// At a load of a workspace's collections: what the saves kept of linked
// collections whose change the disk refused (see unwritten_changes.h) goes
// in place of each one read from a folder whose collection files nobody has
// touched since, and those collections count as refused again, so the
// window keeps them until a save writes them. One whose files changed
// since, whose folder cannot be read or is no longer linked, or whose kept
// copy cannot be read, is not put back: it is moved where no save removes
// it, and the window is told what was not put back and where it is kept.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/storage/tree_read/linked_collections.h"
#include "domain/collection/model.h"

namespace app::storage::tree_read {

// "A change the disk refused before was not put back in “<collection>”<why>:
// <the change>; Velmor kept it in <folder>".
inline constexpr std::string_view kNotPutBackLead = "A change the disk refused before was not put back in ";
inline constexpr std::string_view kFolderChangedSince = ", as another program changed its files since";
inline constexpr std::string_view kFolderUnreadable = ", as its folder could not be read";
inline constexpr std::string_view kNotLinkedSince = ", as the collection is no longer linked to that folder";
inline constexpr std::string_view kUnnamedChange = "the collection as the window held it";
inline constexpr std::string_view kNotPutBackKeptIn = "; Velmor kept it in ";
// Then " in “<collection>”" when known, then kUnreadableCopyKeptIn and the folder.
inline constexpr std::string_view kUnreadableCopy = "Velmor's copy of a change the disk refused before";
inline constexpr std::string_view kUnreadableCopyKeptIn = " could not be read back; it is kept in ";

std::string not_put_back_text(std::string_view collection, std::string_view change, std::string_view because,
                              std::filesystem::path const& kept);
std::string unreadable_copy_text(std::optional<std::string_view> collection,
                                 std::filesystem::path const& kept);

// With `window_holds` (a switch back), a collection whose change this
// process's saves could not write is left to the window, which holds it.
void restore_unwritten_collections(std::filesystem::path const& root, std::string_view workspace_id,
                                   LinkedOverlays const& overlays,
                                   std::vector<domain::collection::RequestCollection>& collections,
                                   bool window_holds);

}  // namespace app::storage::tree_read
