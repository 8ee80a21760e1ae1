// Bruno collection folders: finding the collection root that a picked path
// belongs to, and importing a folder by reading it into the Bruno collection
// export document (`bruno.json`, `collection.bru`, the folder tree of
// `.bru` request files, the environments) that the Bruno collection
// importer then converts, so a folder and an export of it import alike.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/import/result.h"
#include "domain/opencollection/folder_files.h"
#include "platform/json/value.h"
#include "platform/result.h"

namespace domain::import::bru {

inline constexpr std::string_view kConfigFileName = "bruno.json";
inline constexpr std::string_view kNotAFolder = "Path is not a folder";
inline constexpr std::string_view kNotABrunoFolder = "Not a Bruno collection folder (missing bruno.json)";
// Folder levels below the root that the walk reads.
inline constexpr std::size_t kMaxWalkDepth = 32;

// The nearest folder at or above the path (a folder, or a `bruno.json` or
// `.bru` file, existing or not) that holds a `bruno.json` file; none when
// that folder also holds `opencollection.yml`, or no folder does. Reads
// metadata only.
std::optional<std::filesystem::path> find_collection_root(std::filesystem::path const& path);

// The export document of a collection folder and the notes of reading it.
struct FolderDocument {
    platform::json::Value document;
    std::vector<ImportNote> notes;
};

// Fails with kNotAFolder, kNotABrunoFolder or "can't read bruno.json: ...".
platform::Result<FolderDocument> read_folder_document(std::filesystem::path const& folder);

// The entries of a .env file: KEY=VALUE lines, `export` and comments
// allowed, quotes removed; a later key replaces an earlier one.
std::vector<std::pair<std::string, std::string>> read_dotenv(std::string_view text);

// The document converted; kind `bruno_collection_folder`, the reading notes
// first; the folder's .env file gives secret process.env.* collection
// variables.
platform::Result<ImportResult> import_folder(std::filesystem::path const& folder);

// What one walk keeps for all its levels.
struct WalkState {
    std::filesystem::path root;
    std::vector<std::string> ignore;
    // Names from the collection down to what is being read, for notes.
    std::vector<std::string> item_path;
    std::vector<ImportNote>* notes = nullptr;
    // Folders entered, so a link back to an ancestor is not walked again.
    opencollection::files::VisitedFolders visited;
};

// The item objects of one folder; `depth` is 0 for the root.
platform::json::Array walk_folder(std::filesystem::path const& folder, std::size_t depth, WalkState& state);

}  // namespace domain::import::bru
