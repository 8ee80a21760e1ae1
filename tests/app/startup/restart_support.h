// One start of the application over a data root, as a person's start goes:
// the profile loaded, the collections applied as the start-up task hands
// them over, a writer that really writes, and the playground's first
// request edited in its tab and saved with Ctrl+S. Used by the tests that
// restart over what the last start left on disk.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/linked_watcher/linked_messages.h"
#include "app/startup/collection_load.h"
#include "domain/collection/playground.h"
#include "domain/collection/tree.h"
#include "startup_support.h"

namespace app::startup::testing {

struct Start {
    platform::ui::TestApp ui;
    std::unique_ptr<storage::coordinator::StorageWriter> writer = real_writer();
    platform::ui::Entity<VelmorApp> app;

    explicit Start(fs::path const& root) {
        auto state = load_state(root);
        auto const workspace = state.local_active_workspace;
        bool const loading = state.collections_loading;
        app = make_app(ui, std::move(state), environment(root, *writer));
        if (loading && workspace) {
            auto load = load_collections(root, *workspace);
            update(
                [&](VelmorApp& v) { v.apply_collections_loaded(std::move(load.collections), load.errors); });
        }
        update([](VelmorApp& v) { v.ensure_starter_collection(); });
        writer->flush();
    }
    template <class F>
    void update(F&& f) {
        app.update(*ui.app, [&](VelmorApp& v, platform::ui::Context<VelmorApp>&) { f(v); });
    }
    VelmorApp const& get() { return app.read(*ui.app); }
    domain::collection::RequestCollection const& playground() {
        for (auto const& c : get().profile.collection_list())
            if (c.name == domain::collection::kPlaygroundName) return c;
        ADD_FAILURE() << "no playground";
        return get().profile.collection_list().front();
    }
    std::string first_url() {
        auto const requests = domain::collection::collect_requests(playground().items);
        return requests.empty() ? "" : requests.front()->request.url;
    }
    // As a person does: the request opened in the tab, its URL edited, Ctrl+S.
    void edit_first_url(std::string url) {
        update([&](VelmorApp& v) {
            for (auto const& c : v.profile.collection_list()) {
                if (c.name != domain::collection::kPlaygroundName) continue;
                auto const requests = domain::collection::collect_requests(c.items);
                ASSERT_FALSE(requests.empty());
                if (v.tabs.tabs.empty()) v.open_request_tab();
                auto& tab = v.active_tab_mut();
                tab.collection_id = c.id;
                tab.saved_request_id = requests.front()->id;
                tab.saved_base = requests.front()->request;
                tab.request = requests.front()->request;
                tab.request.url = url;
                break;
            }
            v.save_request_to_collection();
            // Said saved once the writer has written it.
            EXPECT_EQ(v.status.text, linked_watcher::kSavingRequest);
        });
        writer->flush();
    }
};

}  // namespace app::startup::testing
