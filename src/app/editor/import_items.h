// Small helpers the import flow uses while it turns an imported item tree
// into collection items and writes its summary: counting the nodes, handing
// out ids in a fixed order, making a name unique among its siblings, and
// printing pairs as lines.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "domain/collection/model.h"

namespace app::editor {

// Each request counts 1; each folder 1 plus its children.
std::size_t count_import_items(std::span<domain::collection::CollectionItem const> nodes);

// Depth first in list order, a folder before its children, each node takes
// the next entry of `ids`; an absent entry keeps the node's id, and once the
// entries run out the remaining nodes keep theirs.
void assign_item_ids(std::vector<domain::collection::CollectionItem>& nodes,
                     std::span<std::optional<std::string> const> ids);

// `preferred` (or `fallback` when it is empty), else it followed by " 1",
// " 2", ...: the first whose lower-cased form is not in `taken`, which then
// takes it. The name keeps its own case.
std::string unique_item_name(std::string_view preferred, std::string_view fallback,
                             std::unordered_set<std::string>& taken);

// "first — second\n" for each pair.
std::string format_pair_lines(std::span<std::pair<std::string, std::string> const> pairs);

}  // namespace app::editor
