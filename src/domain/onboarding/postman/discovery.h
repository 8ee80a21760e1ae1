// The Postman scan: whether Postman or its data is on this machine, the
// backup files in its data folder, Postman exports and archives in the
// user's Downloads, Documents and Desktop folders, and the request history
// of its IndexedDB stores, as one list of importable items. Only reads
// Postman's and the user's files; writes copies into the private folder for
// copies. Never fails.
#pragma once

#include "domain/onboarding/environment.h"
#include "domain/onboarding/postman/items.h"

namespace domain::onboarding::postman {

inline constexpr std::string_view kPostmanDataNote = "Found Postman data in AppData\\Roaming";
inline constexpr std::string_view kPostmanInstallNote = "Found Postman installation in LocalAppData";

Detection detect_postman();

// The backup items of Postman's data folder (the "backup-*.json" files, their
// environments and their histories).
void scan_postman_backups(std::vector<PostmanItem>& items);

// The export files and archives of the user's folders.
void scan_user_exports(std::vector<PostmanItem>& items);

PostmanScan find_postman_data();

}  // namespace domain::onboarding::postman
