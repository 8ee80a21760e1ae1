// The collection folders a save makes below the data root (an import's, a
// new collection's): recorded on disk before the save writes the first file
// into one and struck off once the workspace document names it. A process
// killed in between leaves the folder half written and named nowhere; the
// next start finds it in the record and takes away what Velmor wrote there
// (`clear_unfinished_folders`). A folder the record does not list, or that a
// workspace names, is never touched.
#pragma once

#include <array>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "domain/collection/model.h"

namespace app::storage::coordinator {

// The folders below the data root whose sub-folders the application makes
// for collections: imports, and collections given a folder of their own.
inline constexpr std::array<std::string_view, 2> kMadeFolderBases = {"imported-collections",
                                                                     "linked-collections"};

// "local/unfinished-folders".
std::filesystem::path unfinished_folders_file(std::filesystem::path const& data_root);

// UI thread, for a save about to be posted: the collections' folders that it
// will make (directly below a base, not on disk yet) and that this process
// has not looked at before. Each folder is answered once per process.
std::vector<std::filesystem::path> folders_to_record(
    std::filesystem::path const& data_root, std::span<domain::collection::RequestCollection const> list);

// Whether saves of the root must strike folders off after they are written.
bool unfinished_folders_pending(std::filesystem::path const& data_root);

// Writer thread, before the save that makes the folders: adds them to the
// record, flushed to disk.
void record_unfinished_folders(std::filesystem::path const& data_root, std::string const& workspace_id,
                               std::vector<std::filesystem::path> const& folders);

// Writer thread, after a save: strikes off the folders of this process that
// their workspace's document now names.
void settle_unfinished_folders(std::filesystem::path const& data_root);

// What a start did with the folders an earlier process left unfinished.
struct UnfinishedCleanup {
    // For the status line; empty when there was nothing to do.
    std::string message;
    bool failed = false;
};

inline constexpr char kRemovedImport[] =
    "Removed the import \"{}\" that was cut short when Velmor last stopped ({} files) — import it again to "
    "have it";
inline constexpr char kRemovedFolder[] =
    "Removed the folder \"{}\" that Velmor was still writing when it last stopped ({} files)";
inline constexpr char kKeptForeign[] =
    "Removed what Velmor had written of the unfinished folder \"{}\"; the folder stays, as it holds {}, "
    "which Velmor did not write";
inline constexpr char kRemoveFailed[] = "Could not remove the unfinished folder \"{}\": {}";

// Writer thread, as the first job of a start, before any save: each folder
// that an earlier process recorded and no workspace names loses the files
// Velmor writes (request, folder, collection and environment files, and
// temporary files), then the folders left empty. Links are never followed.
// A folder that could not be emptied for a failure stays in the record, to
// be tried at the next start; every other is struck off, so each is told of
// once.
UnfinishedCleanup clear_unfinished_folders(std::filesystem::path const& data_root);

}  // namespace app::storage::coordinator
