// Fresh sibling orders for a save; stands in until the shared order module
// lands.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace app::storage::tree_write {

std::vector<std::int64_t> assign_orders(std::span<std::int64_t const> values);

}  // namespace app::storage::tree_write
