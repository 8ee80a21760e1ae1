// The large profile the storage and start-up benchmarks share: 10,000
// saved requests in 200 folders across 20 collections of one workspace "w1",
// as a snapshot for the save path to write, in the profile or in linked
// folders.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/storage/snapshot.h"
#include "domain/collection/model.h"

namespace bench_fixture {

using domain::collection::CollectionFolder;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;

constexpr int kCollections = 20;
constexpr int kFoldersPerCollection = 10;
constexpr int kRequestsPerFolder = 50;

inline domain::request::RequestState sample(int i) {
    domain::request::RequestState r;
    r.method = i % 3 ? "GET" : "POST";
    r.url = "{{base}}/items/" + std::to_string(i);
    r.params = {{"page", std::to_string(i % 7), "", true}};
    r.headers = {{"Accept", "application/json", "", true},
                 {"Authorization", "Bearer s" + std::to_string(i), "", true}};
    r.auth.kind = domain::auth::AuthKind::bearer;
    r.auth.token = "secret-" + std::to_string(i);
    if (i % 2 == 0) r.body = R"({"id": )" + std::to_string(i) + R"(, "name": "item"})";
    return r;
}

inline app::storage::ProfileSnapshot profile() {
    app::storage::ProfileSnapshot s;
    s.workspaces = {{"w1", "Work"}};
    s.active_workspace = "w1";
    std::vector<RequestCollection> list;
    int made = 0;
    for (int c = 0; c < kCollections; ++c) {
        RequestCollection col;
        col.id = "c" + std::to_string(c);
        col.name = "API " + std::to_string(c);
        col.variables = {
            {"base", "https://api" + std::to_string(c) + ".test", true, false, false, std::nullopt}};
        for (int f = 0; f < kFoldersPerCollection; ++f) {
            CollectionFolder folder;
            folder.id = col.id + "-f" + std::to_string(f);
            folder.name = "Folder " + std::to_string(f);
            for (int k = 0; k < kRequestsPerFolder; ++k, ++made)
                folder.children.emplace_back(SavedRequest::make(
                    "r" + std::to_string(made), "Request " + std::to_string(made), sample(made), 0));
            col.items.emplace_back(std::move(folder));
        }
        list.push_back(std::move(col));
    }
    s.collections = std::make_shared<std::vector<RequestCollection> const>(std::move(list));
    return s;
}

// Each collection of the snapshot in a folder of its own below `base`.
inline void link_collections(app::storage::ProfileSnapshot& s, std::filesystem::path const& base) {
    auto list = *s.collections;
    for (auto& c : list) c.source_folder = base / c.id;
    s.collections = std::make_shared<std::vector<RequestCollection> const>(std::move(list));
}

}  // namespace bench_fixture
