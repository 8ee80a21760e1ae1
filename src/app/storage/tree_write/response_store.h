// Reading a stored response back: the record named by a 64-digit hex id and
// its body blob, each checked before it is trusted. Any failure yields no
// response; nothing is reported, repaired or removed.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "domain/response/parked.h"

namespace app::storage::tree_write {

// The store's ids: 64 hex digits, so a record path never leaves the store.
bool is_response_id(std::string_view id);

// Under the given data root.
std::optional<domain::response::ParkedResponse> read_stored_response(std::filesystem::path const& root,
                                                                     std::string_view response_id);

// Under the process-wide data root.
std::optional<domain::response::ParkedResponse> read_stored_response(std::string_view response_id);

}  // namespace app::storage::tree_write
