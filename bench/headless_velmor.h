// The application without a window, for the benches that drive it through
// its model: saves that do nothing, four background threads, and the
// profile in a folder of the temporary folder.
#pragma once

#include <fmt/format.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string_view>

#include "app/runner/runner_ops.h"
#include "app/velmor_app.h"
#include "headless_app.h"

// The collection "bench" of `requests` requests to the loopback port, each
// with `script`.
inline domain::collection::RequestCollection bench_collection(
    int port, int requests, domain::opencollection::RuntimeScript const& script) {
    domain::collection::RequestCollection c;
    c.id = "bench";
    c.name = "Bench";
    for (int i = 0; i < requests; ++i) {
        auto r = domain::collection::SavedRequest::make(fmt::format("r{}", i), fmt::format("Request {}", i),
                                                        {}, 0);
        r.request.url = fmt::format("http://127.0.0.1:{}/items/{}", port, i);
        r.request.runtime.scripts.push_back(script);
        c.items.emplace_back(std::move(r));
    }
    return c;
}

struct HeadlessVelmor {
    std::unique_ptr<app::storage::coordinator::StorageWriter> writer = idle_writer();
    std::shared_ptr<platform::ui::ThreadDispatcher> dispatcher =
        std::make_shared<platform::ui::ThreadDispatcher>(4);
    platform::ui::App ui{headless_services(dispatcher)};
    platform::ui::Entity<app::VelmorApp> entity;

    explicit HeadlessVelmor(std::string_view folder) : entity(make(folder)) {}

    // Runs the collection in the runner (opening its tab first when asked)
    // and waits for the run to end: false when it did not within `limit`.
    bool run_collection(std::string_view collection_id, bool open_tab, std::chrono::seconds limit) {
        entity.update(ui, [&](app::VelmorApp& v, platform::ui::Context<app::VelmorApp>& cx) {
            if (open_tab) app::runner::open_runner_tab(v, collection_id, std::nullopt);
            app::runner::run_collection(v, cx);
        });
        return dispatcher->run_until(
            [&] {
                auto const* tab = app::runner::active_runner_tab(entity.read(ui));
                return tab && tab->run && !tab->run->in_progress();
            },
            limit);
    }

private:
    platform::ui::Entity<app::VelmorApp> make(std::string_view folder) {
        app::AppEnvironment env;
        env.data_root = std::filesystem::temp_directory_path() / folder;
        env.writer = writer.get();
        env.watch_files = false;
        return ui.create<app::VelmorApp>(
            [&](platform::ui::Context<app::VelmorApp>&) { return app::VelmorApp(std::move(env)); });
    }
};
