// Postman files inside .zip archives of the user's folders: every entry that
// is a Postman collection, environment, backup dump or history is copied to
// a file of its own in the private folder for copies, and listed as an item
// that points at the copy. The archive is only read. Never fails.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "domain/onboarding/postman/items.h"

namespace domain::onboarding::postman {

// Entries larger than this, declared or once inflated, are skipped.
inline constexpr std::uint64_t kMaxArchiveEntryBytes = 52'428'800;

// A short digest of the archive's path that keeps the copies of different
// archives apart and stays the same from scan to scan.
std::string archive_digest(std::filesystem::path const& archive);

// Appends the archive's items in entry order.
void scan_postman_zip(std::filesystem::path const& archive, std::vector<PostmanItem>& items);

}  // namespace domain::onboarding::postman
