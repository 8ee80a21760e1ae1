// Finding the collection folders below a chosen folder: every folder that
// holds an "opencollection.yml", with the collection name read from it when
// it can be. Used by the collection menu and onboarding.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/result.h"

namespace domain::opencollection {

// Larger root documents are not read for their name.
inline constexpr std::uintmax_t kMaxScannedRootBytes = 262'144;

struct CollectionRootScan {
    std::vector<std::pair<std::filesystem::path, std::string>> named_roots;
    std::vector<std::filesystem::path> unnamed_roots;

    bool operator==(CollectionRootScan const&) const = default;
};

// Both lists sorted by path. Links to folders are followed, each folder
// entered once; collection folders are not descended into.
platform::Result<CollectionRootScan> scan_collection_roots(std::filesystem::path const& folder);

}  // namespace domain::opencollection
