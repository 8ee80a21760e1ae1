/*
 * Reads a collection's root file into a parsed document, and puts secret variable values back into
 * a collection already held in memory. Both recording readers go through one strict parser and
 * turn its failure into an empty result, with the reason in the caller's error list. They part
 * ways on a missing file: one passes over it, the other looks at the folder and the journal first.
 * The merges find secrets by owner keys built from ids, so the ids must be final before they run.
 */
#include "app/storage/tree_read/collection_file.h"

#include <filesystem>
#include <system_error>

#include "app/storage/root/atomic_write.h"
#include "app/storage/root/file_read.h"
#include "app/storage/tree_read/read_errors.h"
#include "domain/opencollection/read_collection.h"
#include "domain/opencollection/single_document.h"

namespace app::storage::tree_read {

namespace so = domain::persistence::secret_overlay;
namespace keys = domain::persistence::overlay_keys;

namespace {

// Only the values of secret rows change; kinds and flags stay as held.
void merge_vars(std::string_view owner, std::vector<domain::request::EnvVar>& vars,
                so::FieldMap const& secrets) {
    std::vector<so::StoredVar> stored;
    stored.reserve(vars.size());
    for (auto const& v : vars) stored.push_back({v.key, v.value, v.enabled, v.secret, v.local});
    // The merged rows are read back by position, so they must come out in the order of `vars`, one
    // for each.
    auto merged = so::merge_env_vars(owner, stored, secrets);
    for (std::size_t i = 0; i < vars.size(); ++i) vars[i].value = std::move(merged[i].value);
}

}  // namespace

root::IoResult<domain::opencollection::CollectionFile> parse_collection_file(
    std::filesystem::path const& path) {
    auto text = TRY(root::read_collection_folder_file(path));
    auto file = domain::opencollection::read_single_document<domain::opencollection::CollectionFile>(text);
    if (!file) return platform::unexpected(yaml_read_error(path, std::move(file).error()));
    return std::move(*file);
}

std::optional<domain::opencollection::CollectionFile> read_collection_file(std::filesystem::path const& path,
                                                                           LoadErrors& errors) {
    auto file = parse_collection_file(path);
    if (!file) {
        // The result is empty either way, so a caller tells a missing file from an unreadable one
        // only by `errors`.
        if (file.error().kind != root::IoErrorKind::not_found) record_io_error(errors, path, file.error());
        return std::nullopt;
    }
    return std::move(*file);
}

namespace {

// Empty folders are what a removed collection leaves behind, and a folder
// that holds only a save's temporary files is one that save is making.
bool holds_a_file(std::filesystem::path const& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    // A listing that fails at the start or midway ends the loop, and the folder then counts as
    // holding no file unless one was met before.
    for (fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::error_code type_ec;
        // An entry whose type cannot be read is judged by its name like a file.
        if (it->is_directory(type_ec) && !type_ec) continue;
        if (!root::parse_temporary_file_name(it->path().filename().string())) return true;
    }
    return false;
}

}  // namespace

std::optional<domain::opencollection::CollectionFile> read_profile_collection_file(
    std::filesystem::path const& folder, LoadErrors& errors, root::RemovalJournal const* journal) {
    auto const path = folder / domain::opencollection::kRootFileName;
    auto file = parse_collection_file(path);
    if (file) return std::move(*file);
    // The journal is asked before the disk is walked. With no journal, a folder holding one
    // request file is recorded, while one holding only empty subfolders is not.
    if (file.error().kind != root::IoErrorKind::not_found) {
        record_io_error(errors, path, file.error());
    } else if (!(journal && journal->removals.contains(path.lexically_normal())) &&
               !(journal && journal->at_path.contains(path.lexically_normal().native())) &&
               holds_a_file(folder)) {
        record_io_error(errors, path, kCollectionFileMissing);
    }
    return std::nullopt;
}

void merge_collection_secrets(domain::collection::RequestCollection& collection,
                              so::FieldMap const& secrets) {
    collection.variables.edit([&](std::vector<domain::request::EnvVar>& rows) {
        merge_vars(keys::collection_owner(collection.id), rows, secrets);
    });
    for (auto& env : collection.environments)
        env.variables.edit([&](std::vector<domain::request::EnvVar>& rows) {
            merge_vars(keys::collection_environment_owner(collection.id, env.id), rows, secrets);
        });
    // Folder "f2" of collection "c1" is looked up under "collection/c1/folder/f2" when a source
    // folder is set, else under "folder/f2".
    merge_folder_secrets(
        collection.items, secrets,
        collection.source_folder ? std::optional<std::string_view>(collection.id) : std::nullopt);
}

void merge_folder_secrets(std::vector<domain::collection::CollectionItem>& items, so::FieldMap const& secrets,
                          std::optional<std::string_view> linked_collection_id) {
    for (auto& item : items) {
        auto* folder = item.folder();
        if (!folder) continue;
        merge_vars(keys::folder_owner(linked_collection_id, folder->id), folder->variables, secrets);
        // The collection id goes down unchanged, so a nested folder's key names its own id and no
        // parent folder.
        merge_folder_secrets(folder->children, secrets, linked_collection_id);
    }
}

}  // namespace app::storage::tree_read
