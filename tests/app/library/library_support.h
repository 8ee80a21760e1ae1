// A `VelmorApp` with a counting writer and helpers that build collections
// of folders and requests for the library tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/startup/startup_support.h"
#include "app/velmor_app.h"
#include "domain/collection/model.h"

namespace app::library::testing {

using domain::collection::CollectionFolder;
using domain::collection::CollectionItem;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;

// Builds collection trees in memory from nested calls, with the ids the caller picks and no check
// that they are unique, and starts an application whose environment points at a counting writer. A
// test puts the built trees into the application's profile itself.
inline SavedRequest request(std::string id, std::string name, std::string url = "https://api.test/users",
                            std::string method = "GET") {
    domain::request::RequestState state;
    state.method = std::move(method);
    state.url = std::move(url);
    return SavedRequest::make(std::move(id), std::move(name), std::move(state), 0);
}

inline CollectionItem folder(std::string id, std::string name, std::vector<CollectionItem> children = {}) {
    CollectionFolder f;
    f.id = std::move(id);
    f.name = std::move(name);
    f.children = std::move(children);
    return CollectionItem(std::move(f));
}

// Only id, name and items are set; a test that needs a linked collection fills in `source_folder`
// on the result.
inline RequestCollection collection(std::string id, std::string name,
                                    std::vector<CollectionItem> items = {}) {
    RequestCollection c;
    c.id = std::move(id);
    c.name = std::move(name);
    c.items = std::move(items);
    return c;
}

struct AppFixture {
    // Must stay declared before `app`: members are built in this order and destroyed in reverse,
    // and the initializer of `app` takes a raw pointer from this one.
    app::startup::testing::CountingWriter writer;
    VelmorApp app{[this] {
        AppEnvironment env;
        // The path is the same for every fixture, so tests do not get a directory of their own.
        env.data_root = std::filesystem::temp_directory_path() / "velmor-library-test";
        env.writer = writer.writer.get();
        env.watch_files = false;
        return env;
    }()};
    int saves() { return writer.count(); }
};

}  // namespace app::library::testing
