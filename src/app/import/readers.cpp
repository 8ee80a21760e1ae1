/*
 * Hands each reader call to a free function of the onboarding or native-store code and returns its
 * result unchanged, errors included. Some calls feed others: the Bruno data folder goes into the
 * collection finder, and the Yaak database path into the workspace list, whose ids then select
 * what is read. The class keeps nothing between calls, so callers carry these paths and ids
 * themselves.
 */
#include "app/import/readers.h"

#include "domain/onboarding/insomnia/export.h"
#include "domain/onboarding/postman/discovery.h"
#include "domain/onboarding/postman/import.h"

namespace app::import {

namespace onboarding = domain::onboarding;
namespace native_store = domain::import::native_store;

std::optional<NativeStore> ImportReaders::probe_folder(std::filesystem::path const& path) const {
    return native_store::probe_folder(path);
}

platform::Result<ImportResult> ImportReaders::import_workspace(NativeStore const& store) const {
    return native_store::import_workspace(store);
}

PostmanScan ImportReaders::find_postman_data() const { return onboarding::postman::find_postman_data(); }

// Chooses the places by source alone; nothing is remembered from an earlier scan. The switch has
// no default, so a compiler that checks enum switches can point out a new source without a case
// here.
onboarding::SearchPlaces ImportReaders::search_places(ImportSource source) const {
    switch (source) {
        case ImportSource::Postman: return onboarding::postman_search_places();
        case ImportSource::Bruno: return onboarding::bruno_search_places();
        case ImportSource::Yaak: return onboarding::yaak_search_places();
        case ImportSource::Insomnia: return onboarding::insomnia_search_places();
    }
    // Reached only by a value outside the four cases; it gives empty places.
    return {};
}

Detection ImportReaders::find_bruno_install() const { return onboarding::find_bruno_install(); }

std::optional<std::filesystem::path> ImportReaders::bruno_data_folder() const {
    return onboarding::bruno_data_folder();
}

std::vector<BrunoFolderEntry> ImportReaders::find_bruno_collections(std::filesystem::path const& data) const {
    return onboarding::find_bruno_collections(data);
}

Detection ImportReaders::find_yaak_install() const { return onboarding::find_yaak_install(); }

std::optional<std::filesystem::path> ImportReaders::yaak_database_path() const {
    return onboarding::yaak_database_path();
}

platform::Result<std::vector<YaakWorkspaceEntry>> ImportReaders::list_yaak_workspaces(
    std::filesystem::path const& database) const {
    return onboarding::list_yaak_workspaces(database);
}

InsomniaScan ImportReaders::scan_insomnia() const { return onboarding::insomnia::scan_insomnia(); }

// History comes back as bare requests, not as an ImportResult, so it cannot go straight to the
// merge as an item's result can.
platform::Result<std::vector<domain::collection::SavedRequest>> ImportReaders::import_postman_history(
    std::filesystem::path const& file) const {
    return onboarding::postman::import_postman_history(file);
}

platform::Result<ImportResult> ImportReaders::import_postman_item(std::filesystem::path const& file,
                                                                  PostmanItemKind kind) const {
    return onboarding::postman::import_postman_item(file, kind);
}

// The key is a view, so the caller's text must stay alive and unchanged until this returns.
platform::Result<ImportResult> ImportReaders::read_yaak_workspace(std::filesystem::path const& database,
                                                                  std::string const& workspace_id,
                                                                  std::optional<std::string_view> key) const {
    return onboarding::read_yaak_workspace(database, workspace_id, key);
}

// Gives the workspace as JSON; turning it into an ImportResult is left to the caller.
platform::Result<platform::json::Value> ImportReaders::read_insomnia_workspace(
    std::filesystem::path const& data, std::string const& workspace_id) const {
    return onboarding::insomnia::read_insomnia_workspace(data, workspace_id);
}

}  // namespace app::import
