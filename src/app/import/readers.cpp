#include "app/import/readers.h"

namespace app::import {

namespace {

// Nothing is ever found here, so nothing found can be asked for.
constexpr std::string_view kNotAvailable = "reading other applications' data is not available";

}  // namespace

std::optional<NativeStore> ImportReaders::probe_folder(std::filesystem::path const&) const {
    return std::nullopt;
}

platform::Result<ImportResult> ImportReaders::import_workspace(NativeStore const&) const {
    return platform::fail(std::string(kNotAvailable));
}

PostmanFindings ImportReaders::find_postman_data() const { return {}; }
ClientSearch ImportReaders::find_bruno_install() const { return {}; }
std::optional<std::filesystem::path> ImportReaders::bruno_data_folder() const { return std::nullopt; }
std::vector<DiscoveredBrunoFolder> ImportReaders::find_bruno_collections(std::filesystem::path const&) const {
    return {};
}
ClientSearch ImportReaders::find_yaak_install() const { return {}; }
std::optional<std::filesystem::path> ImportReaders::yaak_database_path() const { return std::nullopt; }
platform::Result<std::vector<DiscoveredYaakWorkspace>> ImportReaders::list_yaak_workspaces(
    std::filesystem::path const&) const {
    return std::vector<DiscoveredYaakWorkspace>{};
}
InsomniaFindings ImportReaders::scan_insomnia() const { return {}; }

platform::Result<std::vector<domain::collection::SavedRequest>> ImportReaders::read_postman_history(
    std::filesystem::path const&) const {
    return platform::fail(std::string(kNotAvailable));
}
platform::Result<ImportResult> ImportReaders::read_postman_item(std::filesystem::path const&,
                                                                PostmanItemKind) const {
    return platform::fail(std::string(kNotAvailable));
}
platform::Result<ImportResult> ImportReaders::read_yaak_workspace(std::filesystem::path const&,
                                                                  std::string const&,
                                                                  std::optional<std::string> const&) const {
    return platform::fail(std::string(kNotAvailable));
}
platform::Result<platform::json::Value> ImportReaders::read_insomnia_workspace(std::filesystem::path const&,
                                                                               std::string const&) const {
    return platform::fail(std::string(kNotAvailable));
}

}  // namespace app::import
