// `VelmorApp` as an entity of the headless test app, over a storage writer
// that only counts saves, with one request tab; a free loopback port for
// redirect addresses.
#pragma once

#include <memory>
#include <string>

#include "app/startup/startup_support.h"
#include "app/velmor_app.h"
#include "platform/net/tcp_listener.h"
#include "platform/ui/harness.h"

namespace app::testing {

using platform::ui::Context;

struct AppFixture {
    startup::testing::CountingWriter writer;
    platform::ui::TestApp ui;
    platform::ui::Entity<VelmorApp> app;

    AppFixture() {
        AppEnvironment env;
        env.data_root = std::filesystem::temp_directory_path() / "velmor-app-fixture";
        env.writer = writer.writer.get();
        env.watch_files = false;
        app = ui.app->create<VelmorApp>([&](Context<VelmorApp>&) { return VelmorApp(std::move(env)); });
        app.update(*ui.app, [](VelmorApp& v, Context<VelmorApp>&) {
            model::RequestTab tab;
            tab.id = "request-tab-1";
            v.tabs.tabs.push_back(std::move(tab));
            v.tabs.active_id = "request-tab-1";
            v.tabs.counter = 2;
        });
    }
    // Runs `f(app)` or `f(app, cx)` inside an update.
    template <class F>
    decltype(auto) with(F&& f) {
        return app.update(*ui.app, [&](VelmorApp& v, Context<VelmorApp>& cx) -> decltype(auto) {
            if constexpr (std::is_invocable_v<F&, VelmorApp&, Context<VelmorApp>&>)
                return f(v, cx);
            else
                return f(v);
        });
    }
    VelmorApp const& get() const { return app.read(*ui.app); }
    model::RequestTab const& tab(std::size_t i = 0) const { return get().tabs.tabs.at(i); }
    void settle() { ui.run_until_parked(); }
};

// A port nothing listens on right now.
inline std::uint16_t free_port() {
    auto socket = platform::net::listen_tcp("127.0.0.1", 0, 1);
    return *platform::net::local_port(*socket);
}

}  // namespace app::testing
