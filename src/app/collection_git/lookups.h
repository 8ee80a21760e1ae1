// Two lookups of the git panel: whether an avatar address is on a host we
// accept images from, and the status entry of one path.
#pragma once

#include <string_view>
#include <vector>

#include "app/collection_git/status.h"

namespace app::collection_git {

// The host is one of the accepted avatar domains or a subdomain of one
// (byte for byte, so letter case counts).
bool is_avatar_host(std::string_view host);

// The first entry whose path is exactly `path`, or null.
GitStatusEntry const* find_status_entry(std::vector<GitStatusEntry> const& entries, std::string_view path);

}  // namespace app::collection_git
