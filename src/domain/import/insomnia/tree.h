// The Insomnia item tree into folder and request nodes: unique names per
// level, ids from the import's counter, folder headers and auth passed down
// to the requests, skipped kinds and folder details reported as notes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "domain/collection/model.h"
#include "domain/import/insomnia/items.h"
#include "domain/import/insomnia/request.h"
#include "domain/import/insomnia/template.h"
#include "domain/import/result.h"
#include "domain/import/tree.h"

namespace domain::import::insomnia {

// One level of the tree being built, with the names its siblings took.
struct Level {
    std::vector<collection::CollectionItem> nodes;
    NameSet names;
};

// Walks with its own stack; `path` is back to its length on return.
void build_nodes(std::vector<InsomniaItem> const& items, std::vector<std::string>& path,
                 InsomniaInherited const& inherited, IdCounter& counter, Level& level, ImportResult& result,
                 InsomniaTemplateContext& context, std::size_t& description_count);

}  // namespace domain::import::insomnia
