// A `VelmorApp` with a counting writer and small collections for the script
// syntax and completion tests.
#pragma once

#include <string>
#include <vector>

#include "app/startup/startup_support.h"
#include "app/velmor_app.h"

namespace app::script_translate::testing {

using domain::collection::CollectionFolder;
using domain::collection::CollectionItem;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;
using domain::opencollection::RuntimeScript;
using domain::opencollection::ScriptKind;
using domain::opencollection::ScriptSyntax;

// The one id fills the first two arguments of make, so a test can look the request up by the same
// string in either role.
inline CollectionItem request_with(std::string id, std::vector<RuntimeScript> scripts) {
    auto item = SavedRequest::make(id, id, {}, 0);
    item.request.runtime.scripts = std::move(scripts);
    return item;
}

inline CollectionItem folder_with(std::string id, std::vector<RuntimeScript> scripts,
                                  std::vector<CollectionItem> children) {
    CollectionFolder f;
    f.id = id;
    f.name = id;
    f.runtime.scripts = std::move(scripts);
    f.children = std::move(children);
    return f;
}

// Members are built in declaration order, so w must stay above app: the lambda hands the app a raw
// pointer taken from w. Destruction runs the other way, and the app goes before the writer it
// points to.
struct AppFixture {
    startup::testing::CountingWriter w;
    VelmorApp app{[&] {
        AppEnvironment e;
        e.writer = w.writer.get();
        e.watch_files = false;
        return e;
    }()};

    void add_collection(RequestCollection c) { app.profile.collections_mut().push_back(std::move(c)); }

    // Ids follow the count, so with no tab open the first is "request-tab-1". The tab is copied
    // into the list, which leaves the local id usable for active_id. The returned reference is
    // into that list, so take it again after opening another tab.
    model::RequestTab& open_tab(std::vector<RuntimeScript> scripts) {
        model::RequestTab tab;
        tab.id = "request-tab-" + std::to_string(app.tabs.tabs.size() + 1);
        tab.request.runtime.scripts = std::move(scripts);
        app.tabs.tabs.push_back(tab);
        app.tabs.active_id = tab.id;
        return app.tabs.tabs.back();
    }
};

}  // namespace app::script_translate::testing
