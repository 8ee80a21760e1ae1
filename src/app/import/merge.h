// Taking an import result into the profile: fresh ids for its collections
// and environments (`reassign_ids`), a folder of its own under
// "imported-collections" and path-shaped item ids for each collection, its
// scripts converted to the user's syntax, its collections, environments and
// globals added to the open workspace, a save, and the report with the
// status message (`merge_import_result`).
#pragma once

#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "app/import/host.h"
#include "app/import/state.h"

namespace app::import {

using IdSet = std::unordered_set<std::string>;

inline constexpr std::string_view kImportedCollectionsFolder = "imported-collections";
// The note on a collection whose folder cannot be made: the path with the
// system's reason.
inline constexpr char kImportFolderRefused[] =
    "Its folder could not be made ({}); it is kept in Velmor's profile, where its changes are saved, "
    "until a later start can move it";

// Every collection id and every folder and request id at any depth.
IdSet ids_in_use(ImportHost const& host);

// The collections and stand-alone environments with version 7 ids that
// neither `in_use` nor each other hold; source folders cleared; the globals
// keep their id; every text made UTF-8, with a note for each item so read
// (`repair_import_texts`). Runs on any thread.
ImportResult reassign_ids(ImportResult result, IdSet in_use);

// UI thread. The result's ids must have been reassigned.
ImportReport merge_import_result(ImportHost& host, ImportResult result);

// `ids_in_use`, `reassign_ids` and `merge_import_result` in one go.
ImportReport apply_import_result(ImportHost& host, ImportResult result);

// "<data root>/<base>/<safe name>", numbered " 1", " 2", ... while the path
// exists on disk or is one of `in_use`. Creates nothing.
std::filesystem::path unique_import_folder(std::filesystem::path const& data_root, std::string_view base_name,
                                           std::string_view collection_name,
                                           std::span<std::filesystem::path const> in_use);

// A display name as a file name: the characters no file system takes become
// "-", leading blanks and dashes and trailing blanks and dots go, at most 200
// bytes. May be empty.
std::string safe_file_name(std::string_view name);

// Ids from places: "oc-folder-<relative path>" for folders and
// "oc-<relative path>.yml" for requests, names made safe and unique among
// their siblings.
void build_item_tree(std::vector<domain::collection::CollectionItem>& items, std::string const& parent_path);

// Every request's URL text shows the query its rows send, as a URL typed in
// the window does while the setting to show them is on.
void show_query_in_urls(std::vector<domain::collection::CollectionItem>& items);

// Appends each note (script line) with "<name> / " put before its subject
// (path), or the name alone for an empty one, unless it starts with the name.
void append_notes_prefixed(std::vector<ImportNote>& list, std::string_view name,
                           std::span<ImportNote const> notes);
void append_scripts_prefixed(std::vector<ScriptSummary>& list, std::string_view name,
                             std::span<ScriptSummary const> lines);

// "import: <subject> — <message>" per note, written to standard error at once.
void log_notes(std::span<ImportNote const> notes);

}  // namespace app::import
