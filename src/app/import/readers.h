// What the import operations read of other API clients on this machine: the
// probe for another application's local store and its import, and the
// finders and readers of the import dialog's sources. This base finds
// nothing and probes no store; the readers of other clients' data replace
// it. Called on background threads (the store probe on the UI thread), so
// every implementation is const and keeps no shared state.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/import/state.h"
#include "domain/collection/model.h"
#include "platform/json/value.h"
#include "platform/result.h"

namespace app::import {

// Another application's local store found in a folder.
struct NativeStore {
    enum class Kind : std::uint8_t { Insomnia, Yaak };
    Kind kind = Kind::Insomnia;
    std::filesystem::path folder;
    // The store's database file.
    std::filesystem::path file;
};

// Whether a client's application or data was found, and the finder's note.
struct ClientSearch {
    bool found = false;
    std::optional<std::string> note;
};

struct PostmanFindings {
    std::vector<DiscoveredPostmanItem> items;
    ClientSearch search;
};

struct InsomniaFindings {
    std::vector<DiscoveredInsomniaWorkspace> workspaces;
    ClientSearch search;
    std::optional<std::filesystem::path> data_folder;
    std::optional<std::string> error;
};

class ImportReaders {
public:
    virtual ~ImportReaders() = default;

    // Local stores.
    virtual std::optional<NativeStore> probe_folder(std::filesystem::path const& path) const;
    virtual platform::Result<ImportResult> import_workspace(NativeStore const& store) const;

    // Finders.
    virtual PostmanFindings find_postman_data() const;
    virtual ClientSearch find_bruno_install() const;
    virtual std::optional<std::filesystem::path> bruno_data_folder() const;
    virtual std::vector<DiscoveredBrunoFolder> find_bruno_collections(
        std::filesystem::path const& data) const;
    virtual ClientSearch find_yaak_install() const;
    virtual std::optional<std::filesystem::path> yaak_database_path() const;
    virtual platform::Result<std::vector<DiscoveredYaakWorkspace>> list_yaak_workspaces(
        std::filesystem::path const& database) const;
    virtual InsomniaFindings scan_insomnia() const;

    // Readers of what the finders found.
    virtual platform::Result<std::vector<domain::collection::SavedRequest>> read_postman_history(
        std::filesystem::path const& file) const;
    virtual platform::Result<ImportResult> read_postman_item(std::filesystem::path const& file,
                                                             PostmanItemKind kind) const;
    virtual platform::Result<ImportResult> read_yaak_workspace(std::filesystem::path const& database,
                                                               std::string const& workspace_id,
                                                               std::optional<std::string> const& key) const;
    virtual platform::Result<platform::json::Value> read_insomnia_workspace(
        std::filesystem::path const& data, std::string const& workspace_id) const;
};

}  // namespace app::import
