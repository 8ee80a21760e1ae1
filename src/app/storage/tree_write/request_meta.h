// The metadata block of one profile-managed request, history or favourite
// file (kind, id, order, time, links), as the tree writers pass it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app::storage::tree_write {

inline constexpr std::string_view kFavoriteKind = "favorite";

struct RequestFileMeta {
    std::optional<std::int64_t> order;
    std::string kind;
    std::string id;
    std::uint64_t time_ms = 0;
    std::optional<std::string> request_id;
    std::optional<std::string> response_id;
    std::vector<std::string> tags;

    bool operator==(RequestFileMeta const&) const = default;
};

}  // namespace app::storage::tree_write
