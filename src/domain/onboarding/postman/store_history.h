// The request history in Postman's IndexedDB stores: every stored request
// object the LevelDB reader finds, turned into a history entry, the newest
// copy of each request kept per store, all written into one history file in
// the private folder for copies, listed as one History item. Postman's
// files are only read. Never fails.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "domain/onboarding/leveldb/leveldb.h"
#include "domain/onboarding/postman/items.h"
#include "platform/json/value.h"

namespace domain::onboarding::postman {

inline constexpr std::string_view kExtractedHistoryFile = "velmor_postman_history_extracted.json";
inline constexpr std::string_view kStoreHistoryId = "postman-leveldb-history";

// RFC 3339 date-time with its offset, to milliseconds since the Unix epoch.
std::optional<std::int64_t> parse_rfc3339_millis(std::string_view text);

// Rows of a stored key-value array; empty for anything but an array.
platform::json::Array convert_key_value_rows(platform::json::Value const* rows);

// The sort time and the history entry of a stored request; none for any
// other object.
std::optional<std::pair<std::uint64_t, platform::json::Value>> convert_stored_request(
    leveldb::LevelDbObject const& object);

// What one store's history has shown so far.
struct HistorySeen {
    std::unordered_set<std::string> ids;
    std::unordered_set<std::string> keys;
};

// Keep an entry (newest first) unless its id, or its method and URL, came
// before in the same store.
bool keep_unique_history_entry(platform::json::Value const& entry, HistorySeen& seen);

// The entries of the stores under Postman's data folder, in store order.
platform::json::Array read_store_history();

void extract_store_history(std::vector<PostmanItem>& items);

}  // namespace domain::onboarding::postman
