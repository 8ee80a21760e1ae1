// What the import operations read of other API clients on this machine: the
// probe for another application's local store and its import, and the
// finders and readers of the import dialog's sources. The defaults are the
// onboarding readers; tests put readers of their own in their place. Called
// on background threads (the store probe on the UI thread), so every
// implementation is const and keeps no shared state.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/import/state.h"
#include "domain/collection/model.h"
#include "domain/import/native_store/native_store.h"
#include "domain/onboarding/bruno.h"
#include "domain/onboarding/environment.h"
#include "domain/onboarding/insomnia/database.h"
#include "domain/onboarding/postman/items.h"
#include "domain/onboarding/search_places.h"
#include "domain/onboarding/yaak.h"
#include "platform/json/value.h"
#include "platform/result.h"

namespace app::import {

using domain::import::native_store::NativeStore;
using domain::onboarding::BrunoScan;
using domain::onboarding::Detection;
using domain::onboarding::YaakScan;
using domain::onboarding::insomnia::InsomniaScan;
using domain::onboarding::postman::PostmanScan;

class ImportReaders {
public:
    virtual ~ImportReaders() = default;

    // Local stores.
    virtual std::optional<NativeStore> probe_folder(std::filesystem::path const& path) const;
    virtual platform::Result<ImportResult> import_workspace(NativeStore const& store) const;

    // Finders.
    virtual PostmanScan find_postman_data() const;
    virtual Detection find_bruno_install() const;
    virtual std::optional<std::filesystem::path> bruno_data_folder() const;
    virtual std::vector<BrunoFolderEntry> find_bruno_collections(std::filesystem::path const& data) const;
    virtual Detection find_yaak_install() const;
    virtual std::optional<std::filesystem::path> yaak_database_path() const;
    virtual platform::Result<std::vector<YaakWorkspaceEntry>> list_yaak_workspaces(
        std::filesystem::path const& database) const;
    virtual InsomniaScan scan_insomnia() const;
    // Where the finder of a source looks.
    virtual domain::onboarding::SearchPlaces search_places(ImportSource source) const;

    // Readers of what the finders found.
    virtual platform::Result<std::vector<domain::collection::SavedRequest>> import_postman_history(
        std::filesystem::path const& file) const;
    virtual platform::Result<ImportResult> import_postman_item(std::filesystem::path const& file,
                                                               PostmanItemKind kind) const;
    // The key text is only read; the caller wipes it.
    virtual platform::Result<ImportResult> read_yaak_workspace(std::filesystem::path const& database,
                                                               std::string const& workspace_id,
                                                               std::optional<std::string_view> key) const;
    virtual platform::Result<platform::json::Value> read_insomnia_workspace(
        std::filesystem::path const& data, std::string const& workspace_id) const;
};

}  // namespace app::import
