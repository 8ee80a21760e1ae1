// What the storage benchmarks of linked folders share: a fresh data root,
// and a collection "Linked API" linked below it whose one folder "Items"
// holds every request.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/import/merge.h"
#include "domain/collection/model.h"

namespace bench_fixture {

inline std::filesystem::path fresh_root() {
    std::string pattern = (std::filesystem::temp_directory_path() / "velmor-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::exit(1);
    return pattern;
}

// `sample(i)` is the i-th request.
template <typename Sample>
domain::collection::RequestCollection linked_one_folder(std::filesystem::path const& root, int requests,
                                                        Sample&& sample) {
    domain::collection::RequestCollection c;
    c.id = "c0";
    c.name = "Linked API";
    domain::collection::CollectionFolder folder;
    folder.id = "items";
    folder.name = "Items";
    for (int i = 0; i < requests; ++i)
        folder.children.emplace_back(domain::collection::SavedRequest::make(
            "r" + std::to_string(i), "Request " + std::to_string(i), sample(i), 1700000000000));
    c.items.emplace_back(std::move(folder));
    app::import::build_item_tree(c.items, "");
    c.set_identity(c.id, root / "linked-collections" / "Linked API");
    return c;
}

}  // namespace bench_fixture
