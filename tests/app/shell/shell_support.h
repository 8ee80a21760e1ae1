// The shell tests' application: `VelmorApp` built over a temporary data root
// and a writer that counts saves, inside a test app whose fake platform
// answers the clipboard and the file picker and whose clock the test moves.
// Small builders for tabs, collections and environments.
#pragma once

#include <string>
#include <vector>

#include "../startup/startup_support.h"
#include "app/velmor_app.h"
#include "domain/collection/tree.h"

namespace app::shell::testing {

using namespace app::startup::testing;
using domain::collection::CollectionFolder;
using domain::collection::CollectionItem;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;
using domain::request::EnvVar;
using domain::variables::Environment;
using model::InputField;
using platform::ui::Context;
using Tag = model::InputFieldTag;

// Runs `f(app)` or `f(app, cx)` inside an update of the entity.
template <class F>
decltype(auto) update_app(platform::ui::TestApp& ui, platform::ui::Entity<VelmorApp>& app, F&& f) {
    return app.update(*ui.app, [&](VelmorApp& v, Context<VelmorApp>& cx) {
        if constexpr (std::is_invocable_v<F&, VelmorApp&, Context<VelmorApp>&>)
            return f(v, cx);
        else
            return f(v);
    });
}

struct Shell {
    TempDir root;
    platform::ui::TestApp ui;
    CountingWriter writer;
    platform::ui::Entity<VelmorApp> app;

    explicit Shell(startup::StartupState state = {}) {
        app = make_app(ui, std::move(state), environment(root.path(), *writer.writer));
    }
    // Runs `f(app)` or `f(app, cx)` inside an update.
    template <class F>
    decltype(auto) with(F&& f) {
        return update_app(ui, app, std::forward<F>(f));
    }
    VelmorApp const& get() { return app.read(*ui.app); }
    platform::ui::Duration now() { return ui.dispatcher->now(); }
    // Saves posted so far; the writer merges saves that come close together.
    std::uint64_t saves() { return get().saves.save_revision; }
};

inline model::RequestTab tab(std::string id, std::string url = "") {
    model::RequestTab t;
    t.id = std::move(id);
    t.request.url = std::move(url);
    return t;
}

// Tabs "request-tab-1" .. "request-tab-<n>", the first one active.
inline void open_tabs(VelmorApp& app, std::size_t n) {
    app.tabs.tabs.clear();
    for (std::size_t i = 1; i <= n; ++i) app.tabs.tabs.push_back(tab("request-tab-" + std::to_string(i)));
    app.tabs.counter = n + 1;
    app.tabs.active_id = n ? std::optional<std::string>("request-tab-1") : std::nullopt;
}

inline std::vector<std::string> tab_ids(VelmorApp const& app) {
    std::vector<std::string> ids;
    for (auto const& t : app.tabs.tabs) ids.push_back(t.id);
    return ids;
}

inline Environment environment_named(std::string id, std::string name, std::vector<EnvVar> vars = {}) {
    Environment e;
    e.id = std::move(id);
    e.name = std::move(name);
    e.variables = std::move(vars);
    return e;
}

inline EnvVar var(std::string key, std::string value) {
    EnvVar v;
    v.key = std::move(key);
    v.value = std::move(value);
    return v;
}

inline CollectionFolder folder(std::string id, std::string name, std::vector<CollectionItem> children = {}) {
    CollectionFolder f;
    f.id = std::move(id);
    f.name = std::move(name);
    f.children = std::move(children);
    return f;
}

inline SavedRequest saved(std::string id, std::string name = "") {
    return SavedRequest::make(id, name.empty() ? id : name, {}, 0);
}

inline void set_collections(VelmorApp& app, std::vector<RequestCollection> list) {
    app.profile.collections = std::make_shared<model::CollectionList const>(std::move(list));
}

}  // namespace app::shell::testing
