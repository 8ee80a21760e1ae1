// Small import results for the import tests: collections of folders and
// requests by name, environments and notes.
#pragma once

#include <string>
#include <vector>

#include "app/import/state.h"
#include "domain/collection/model.h"

namespace app::import::testing {

using domain::collection::CollectionFolder;
using domain::collection::CollectionItem;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;

inline CollectionItem request(std::string const& name) {
    return SavedRequest::make("import-request-" + name, name, {}, 0);
}

inline CollectionItem folder(std::string name, std::vector<CollectionItem> children) {
    CollectionFolder f;
    f.id = "import-folder-" + name;
    f.name = name;
    f.children = std::move(children);
    return f;
}

inline RequestCollection collection(std::string name, std::vector<CollectionItem> items = {}) {
    RequestCollection c;
    c.id = "import-collection-1";
    c.name = std::move(name);
    c.items = std::move(items);
    return c;
}

inline domain::variables::Environment environment(std::string id, std::string name) {
    return {std::move(id), std::move(name), {}, 0};
}

// A result of one collection with `requests` requests at the top.
inline ImportResult collection_result(std::string name, std::size_t requests = 0) {
    ImportResult r(ImportFormat::postman_collection);
    std::vector<CollectionItem> items;
    for (std::size_t i = 0; i < requests; ++i) items.push_back(request("r" + std::to_string(i)));
    r.collections.push_back(collection(std::move(name), std::move(items)));
    r.request_count = requests;
    return r;
}

}  // namespace app::import::testing
