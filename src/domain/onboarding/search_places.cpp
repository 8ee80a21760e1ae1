/*
 * Builds the folder lists from environment lookups without checking that the folders exist. A
 * lookup that yields nothing leaves its folders out, so either list can come back empty.
 */
#include "domain/onboarding/search_places.h"

#include "domain/onboarding/environment.h"
#include "domain/onboarding/yaak.h"

namespace domain::onboarding {

namespace fs = std::filesystem;

namespace {

SearchPlaces in_appdata(char const* folder) {
    SearchPlaces out;
    if (auto appdata = appdata_folder()) out.data.push_back(*appdata / folder);
    return out;
}

}  // namespace

SearchPlaces postman_search_places() {
    auto out = in_appdata("Postman");
    if (auto profile = userprofile_folder())
        for (auto name : {"Downloads", "Documents", "Desktop"}) out.exports.push_back(*profile / name);
    return out;
}

SearchPlaces bruno_search_places() { return in_appdata("bruno"); }

SearchPlaces yaak_search_places() {
    SearchPlaces out;
    // Uses Yaak's own application data lookup rather than the one behind in_appdata, the same
    // lookup yaak_data_folders starts from.
    if (auto appdata = yaak_appdata_folder()) out.data.push_back(*appdata / kYaakDataFolder);
    return out;
}

SearchPlaces insomnia_search_places() {
    SearchPlaces out;
    // The override is listed first and beside the default folder, not instead of it.
    if (auto env = env_folder("INSOMNIA_DATA_PATH")) out.data.push_back(*env);
    if (auto appdata = appdata_folder()) out.data.push_back(*appdata / "Insomnia");
    return out;
}

}  // namespace domain::onboarding
