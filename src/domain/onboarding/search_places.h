// Where each other client's finder looks on this machine, for the import
// page to name when a scan finds nothing: the client's own data folders and
// the folders searched for files exported from it. Read from the
// environment afresh on every call, as the finders do.
#pragma once

#include <filesystem>
#include <vector>

namespace domain::onboarding {

struct SearchPlaces {
    std::vector<std::filesystem::path> data;
    std::vector<std::filesystem::path> exports;
    bool operator==(SearchPlaces const&) const = default;
};

// The Postman folder of the application data, and Downloads, Documents and
// Desktop of the user's folder.
SearchPlaces postman_search_places();
// The "bruno" folder of the application data.
SearchPlaces bruno_search_places();
// Yaak's data folder.
SearchPlaces yaak_search_places();
// `INSOMNIA_DATA_PATH` when set, and the Insomnia folder of the application
// data.
SearchPlaces insomnia_search_places();

}  // namespace domain::onboarding
