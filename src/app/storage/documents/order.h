// Fresh order values for one sibling list (`assign_orders`): as many stored
// values as can stay do stay (the longest strictly increasing run of
// positive ones), the others are spread between them, so a save after a
// small change rewrites few files. Used by the collection, folder and
// environment writers.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace app::storage::documents {

inline constexpr std::int64_t kOrderStep = 1000;

// One new value per given value, in the same order; never fails.
std::vector<std::int64_t> assign_orders(std::span<std::int64_t const> values);

}  // namespace app::storage::documents
