// The reader of a profile-managed collection tree: folders (a directory with
// a "folder.yml") and requests (".yml" files), each carrying its
// `extensions.velmor` id and order block, read back into collection items.
// Two readers share the file rules: the scan reader in three steps that the
// collection scan spreads over threads (`walk_tree_folder`, `read_tree_entry`,
// `assemble_tree_items`), which merges the overlays and records every failure
// file by file, and the strict reader (`read_tree_items_strict`), which reads
// the files as they stand and returns the first failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/storage/root/io_error.h"
#include "app/storage/root/removal_journal.h"
#include "app/storage/tree_read/load_error.h"
#include "app/storage/tree_read/overlay_files.h"
#include "domain/collection/model.h"
#include "domain/opencollection/extensions.h"
#include "domain/opencollection/read_collection.h"
#include "platform/yaml/value.h"

namespace app::storage::tree_read {

using domain::opencollection::EntityExtension;

inline constexpr std::string_view kFolderDocumentName = "folder.yml";
inline constexpr std::string_view kCollectionFileName = "opencollection.yml";
inline constexpr std::string_view kDefaultRequestName = "Request";
inline constexpr std::string_view kDefaultFolderName = "Folder";
inline constexpr std::string_view kMissingExtensionBlock =
    "missing extensions.velmor (profile-managed collection copy only)";
inline constexpr std::string_view kNotAnHttpRequest = "is not an HTTP request";
inline constexpr std::string_view kSameIdNotice = "has the same id as ";
inline constexpr std::string_view kFolderInPlaceOfRequest = domain::opencollection::kFolderInPlaceOfRequest;

enum class TreeEntryKind { folder, request_file };

struct TreeFileEntry {
    TreeEntryKind kind = TreeEntryKind::request_file;
    std::filesystem::path path;

    friend bool operator==(TreeFileEntry const&, TreeFileEntry const&) = default;
};

// A folder node holds the nodes of its contents; a file node holds none.
// `entry` indexes the entry list of the walk, counting from the walk's first
// entry (0).
struct TreeNode {
    enum class Kind { folder, file };
    Kind kind = Kind::file;
    std::size_t entry = 0;
    std::vector<TreeNode> children;

    friend bool operator==(TreeNode const&, TreeNode const&) = default;
};

// What a folder's "folder.yml" gives.
struct FolderDocument {
    EntityExtension extension;
    std::string name;
    std::vector<domain::request::EnvVar> variables;
    domain::collection::RequestRuntime runtime;
    // The auth the folder gives its requests, its secrets from the overlay.
    std::optional<domain::auth::AuthState> auth;

    friend bool operator==(FolderDocument const&, FolderDocument const&) = default;
};

// A folder whose "folder.yml" does not exist.
struct NoFolderDocument {
    friend bool operator==(NoFolderDocument, NoFolderDocument) = default;
};

// The outcome of reading one entry: a failure (the default, so a result
// that was never filled cannot pass for a read file), a saved request whose
// `id` and `seq` are its block's id and order, a folder document, or none.
struct TreeEntryResult {
    std::variant<root::IoError, domain::collection::SavedRequest, FolderDocument, NoFolderDocument> value;

    root::IoError const* failure() const { return std::get_if<root::IoError>(&value); }
    domain::collection::SavedRequest const* request() const {
        return std::get_if<domain::collection::SavedRequest>(&value);
    }
    FolderDocument const* folder() const { return std::get_if<FolderDocument>(&value); }
    bool no_folder_document() const { return std::holds_alternative<NoFolderDocument>(value); }
};

// The `extensions.velmor` block of a parsed document; failures name `path`.
root::IoResult<EntityExtension> read_entity_extension(platform::yaml::Value const& document,
                                                      std::filesystem::path const& path);

// Top-level "variables" as rows (local flag clear); anything that does not
// read gives none.
std::vector<domain::request::EnvVar> read_folder_variables(platform::yaml::Value const& document);

// Top-level "runtime"; anything that does not read gives the empty runtime.
domain::collection::RequestRuntime read_folder_runtime(platform::yaml::Value const& document);

// Appends the folders and request files below `folder` to `entries` (a
// folder before everything inside it) and returns the folder's nodes. The
// collection's own "opencollection.yml" at the top is no request. A
// missing folder gives nothing; a folder that cannot be listed is recorded.
// A folder already entered (a link loop, or a second link to it) is passed over.
std::vector<TreeNode> walk_tree_folder(std::filesystem::path const& folder,
                                       std::vector<TreeFileEntry>& entries, LoadErrors& errors);

// Reads one entry. Only reads: safe to call from several threads at once
// over the same maps.
TreeEntryResult read_tree_entry(OverlayMap const& request_secrets, OverlayMap const& device_paths,
                                TreeFileEntry const& entry);

// The items of one collection from the walks of its trees (a collection
// whose folder a save cut short was renamed has two): each level sorted by
// order and id, and of two files holding one folder's or one request's id,
// the one written last. Copies of a folder gather their items under the one
// kept. Failures are recorded as each walk is added.
class TreeAssembly {
public:
    // `journal`: what saves cut short were doing (see `ScanOptions`).
    explicit TreeAssembly(LoadErrors& errors, root::RemovalJournal const* journal = nullptr);
    ~TreeAssembly();
    TreeAssembly(TreeAssembly const&) = delete;
    TreeAssembly& operator=(TreeAssembly const&) = delete;

    // `entries` and `results` start at the walk's first entry; each result
    // is moved out once.
    void add(std::span<TreeNode const> nodes, std::span<TreeFileEntry const> entries,
             std::span<TreeEntryResult> results);
    std::vector<domain::collection::CollectionItem> items() &&;

private:
    struct Found;
    // The indexes of the level's found items.
    std::vector<std::size_t> collect(std::span<TreeNode const> nodes, std::span<TreeFileEntry const> entries,
                                     std::span<TreeEntryResult> results);

    LoadErrors& errors_;
    root::RemovalJournal const* journal_;
    std::vector<Found> found_;
    std::vector<std::size_t> roots_;
};

// One walk's items (`TreeAssembly` over one tree).
std::vector<domain::collection::CollectionItem> assemble_tree_items(
    std::span<TreeNode const> nodes, std::span<TreeFileEntry const> entries,
    std::span<TreeEntryResult> results, LoadErrors& errors, root::RemovalJournal const* journal = nullptr);

// The items of the tree as its files stand (no overlays), by the walk's file
// rules; the first failure ends the read. A missing folder gives no items.
root::IoResult<std::vector<domain::collection::CollectionItem>> read_tree_items_strict(
    std::filesystem::path const& folder);

// Every entry of the folder, sorted by path; a failure to list it or to step
// through it is returned.
root::IoResult<std::vector<std::filesystem::path>> list_folder_entries(std::filesystem::path const& folder);

// Every ".yml" file below the folder ("folder.yml" included), sorted by
// path; a missing folder gives none.
root::IoResult<std::vector<std::filesystem::path>> list_yml_files_strict(std::filesystem::path const& folder);

// Siblings by order, then id byte by byte; equal ones keep their places.
void sort_tree_items(std::vector<domain::collection::CollectionItem>& items);

}  // namespace app::storage::tree_read
