// Reading a collection folder in the OpenCollection layout into one
// `RequestCollection`: which files are read and in which order, how the item
// tree is assembled from folder and request documents, how collection and
// folder auth is passed down, and what happens to files that cannot be read
// ("Skipping ..." lines on standard error; hard failures as message texts).
// Used when a folder is opened, linked, re-read, imported or loaded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/collection/model.h"
#include "domain/opencollection/collection.h"
#include "domain/opencollection/parse_pool.h"
#include "domain/opencollection/request_file.h"
#include "platform/result.h"

namespace domain::opencollection {

inline constexpr std::string_view kRootFileName = "opencollection.yml";
inline constexpr std::string_view kFolderFileName = "folder.yml";
inline constexpr std::string_view kAppFolderName = ".velmor";
inline constexpr std::string_view kEnvironmentsFolderName = "environments";

inline constexpr std::string_view kCantOpenFolder = "Can't open folder: ";
inline constexpr std::string_view kNotAFolder = "Path is not a folder";
inline constexpr std::string_view kMissingRootFile =
    "Not an OpenCollection folder (missing opencollection.yml)";
inline constexpr std::string_view kNoRequestFiles = "No OpenCollection HTTP request .yml files found";
// After "Can't read <path>: ".
inline constexpr std::string_view kRootFileIsFolder = "it is a folder, not a file";
inline constexpr std::string_view kRootFileNotRegular = "not a regular file";

// A folder with a request file's name and no folder file of its own.
inline constexpr std::string_view kFolderInPlaceOfRequest =
    "a folder stands where a request file belongs, so the request is not shown";

inline constexpr std::string_view kRequestIdPrefix = "oc-";
inline constexpr std::string_view kFolderIdPrefix = "oc-folder-";

// A document of the folder that could not be read and was left out.
struct SkippedFile {
    std::filesystem::path path;
    std::string message;
};

struct CollectionReadResult {
    std::filesystem::path folder_path;
    // Said to the user by whoever opens the collection.
    std::vector<SkippedFile> skipped;
    // Exactly one collection.
    std::vector<collection::RequestCollection> collections;
    std::size_t request_count = 0;
};

// Keyed by the folder's path below the walk root with "/" separators.
using FolderDocuments = std::map<std::string, FolderFile>;

// Whether a folder with an "opencollection.yml" and no HTTP request file
// reads as an empty collection (a linked collection the user has not filled
// yet, or emptied) or fails with `kNoRequestFiles`.
enum class EmptyCollection { fail, allowed };

// Where folders stand: made by the request files below them, in the order
// of their paths (an import), or as the folder files store them (a folder
// the app keeps, which reads back as it was written): a folder that holds
// no request file yet is an item too, and folders take the order of their
// `seq`, those without one last; folders and requests keep the `seq` they
// store.
enum class FolderPlaces { by_requests, as_stored };

// Reads one file of the collection whole (its collection, folder, request
// and environment files); a caller that keeps what the read found passes
// its own, which runs on the parse threads.
using RequestFileReader = std::function<platform::Result<std::string>(std::filesystem::path const&)>;

// Whether the requests come with their derived texts, or without them for a
// caller that changes the requests first and then computes them once.
enum class DerivedTexts { computed, left_to_caller };

// With a pool, the parallel steps run on its threads.
platform::Result<CollectionReadResult> read_collection(std::filesystem::path const& folder,
                                                       EmptyCollection empty = EmptyCollection::fail,
                                                       FolderPlaces places = FolderPlaces::by_requests,
                                                       RequestFileReader const& read_request = {},
                                                       DerivedTexts derived = DerivedTexts::computed,
                                                       files::ParsePool* pool = nullptr);

// One item a read gives: a folder's or a request's id, with its name.
struct ItemName {
    std::string id;
    std::string name;
};

// The folders and requests `read_collection` would give, as ids with names,
// in no set order, and failing as it would; the requests themselves are
// never held all at once, so a check that a folder just written reads back
// whole costs no second copy of the collection.
platform::Result<std::vector<ItemName>> read_collection_item_names(std::filesystem::path const& folder,
                                                                   EmptyCollection empty, FolderPlaces places,
                                                                   files::ParsePool* pool = nullptr);

// The ids a read gives the request file and the folder at these places
// below the walk root: the prefix and the relative path with "/" separators.
std::string request_id_at(std::filesystem::path const& walk_root, std::filesystem::path const& file);
std::string folder_id_at(std::filesystem::path const& walk_root, std::filesystem::path const& folder);

// True for the folder names a walk passes over at every depth: ".git",
// "environments", "node_modules" and any name beginning with ".".
bool is_skipped_folder_name(std::string_view name);

// Why the folder's "opencollection.yml" cannot be read as its collection
// file, or none when it is a regular file (links followed): it is not there
// (`missing`, with `kMissingRootFile`), or the system would not say what it
// is (no right to the folder, a failing disk), or it is a folder or another
// kind of file; the last three name the path.
struct RootFileProblem {
    bool missing = false;
    std::string message;
};
std::optional<RootFileProblem> root_file_problem(std::filesystem::path const& folder);

// Writes one diagnostic line to standard error.
void report_skipped(std::string_view line);

}  // namespace domain::opencollection
