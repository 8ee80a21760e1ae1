// The real start-up in a real window: a temporary profile, the SDL runtime
// with the embedded assets and fonts, and the main window's first frames,
// written to a PNG (VELMOR_MAIN_WINDOW_PNG, else main_window.png in the
// working folder) to look at.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdlib>

#include "app/startup/app_run.h"
#include "app/startup/assets.h"
#include "app/storage/load_support.h"
#include "platform/ui/image/image.h"
#include "platform/ui/sdl/runtime.h"
#include "support/window_required.h"

namespace app::startup {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using storage::load_testing::put_file;
using storage::load_testing::TempDir;

TEST(startup_main_window, TheRealStartOpensTheMainWindow) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) VELMOR_NO_WINDOW("no display");
    auto rt = platform::ui::sdl::Runtime::create(std::make_shared<EmbeddedAssets>());
    if (!rt) VELMOR_NO_WINDOW(rt.error().message);
    auto& runtime = **rt;

    TempDir root;
    storage::load_testing::put_manifest(root.path());
    storage::load_testing::put_workspace(root.path(), "work--w1", "w1", 1000);
    storage::load_testing::put_local_session(root.path(), "w1");
    put_file(storage::root::collections_dir(root.path(), "w1") / "orders" / "opencollection.yml",
             "info:\n  name: Orders\nextensions:\n  velmor:\n    id: orders\n    order: 1\n");

    AppEnvironment env;
    env.data_root = root.path();
    auto writer = std::move(*storage::coordinator::StorageWriter::start(
        storage::coordinator::profile_writer_actions(), "velmor-test-mw"));
    env.writer = writer.get();
    auto outcome = std::make_shared<RunOutcome>();
    {
        platform::ui::App ui(runtime.services());
        ui.run([&](platform::ui::App& a) { on_app_run(a, env, outcome); });
        bool const installed = runtime.run_until(
            ui,
            [&] {
                auto app = outcome->app.upgrade();
                return app && !app->read(ui).saves.collections_loading && !ui.windows().empty() &&
                       ui.windows()[0]->frame_count() > 0;
            },
            10s);
        ASSERT_TRUE(installed);
        runtime.run_until(
            ui, [] { return false; }, 200ms);

        auto* window = ui.windows()[0];
        EXPECT_EQ(window->viewport_size(), (platform::ui::Size{1040, 720}));
        auto const& v = outcome->app.upgrade()->read(ui);
        // The profile's collection, then the starter collection a profile
        // gets once.
        ASSERT_EQ(v.profile.collection_list().size(), 2u);
        EXPECT_EQ(v.profile.collection_list()[0].name, "Orders");
        EXPECT_EQ(v.profile.collection_list()[1].name, "Velmor Playground");
        EXPECT_EQ(v.status.text, "Velmor v1.0");

        auto shot = runtime.screenshot(*window);
        ASSERT_TRUE(shot) << shot.error().message;
        EXPECT_EQ(shot->width, 1040);
        EXPECT_EQ(shot->height, 720);
        // The status bar runs along the foot of the window's content.
        auto palette = v.themes.active_palette().status_bar_background;
        auto const* px = shot->at(900, 697);
        EXPECT_NEAR(px[0], palette.r * 255, 2);
        EXPECT_NEAR(px[1], palette.g * 255, 2);
        EXPECT_NEAR(px[2], palette.b * 255, 2);
        char const* out = std::getenv("VELMOR_MAIN_WINDOW_PNG");
        ASSERT_TRUE(platform::ui::image::write_png(out ? out : "main_window.png", *shot));

        // An edit of keymap.json reaches the running application.
        put_file(storage::root::keymap_file(root.path()),
                 R"([{"context": "Workspace", "bindings": {"ctrl-alt-k": "velmor::SendRequest"}}])");
        bool const rebound = runtime.run_until(
            ui,
            [&] {
                return outcome->app.upgrade()->read(ui).shortcut_label(keymap::KeymapCommand::SendRequest) ==
                       "Ctrl+Alt+K";
            },
            5s);
        EXPECT_TRUE(rebound);

        ui.quit();
        runtime.run_until(
            ui, [&] { return ui.has_quit(); }, 5s);
        EXPECT_TRUE(ui.has_quit());
    }
    // Its background threads end before the writer their jobs may post to.
    rt->reset();
    EXPECT_EQ(outcome->exit_status, 0);
    // The quit's save reached the disk.
    EXPECT_TRUE(fs::exists(storage::root::ui_file(root.path())));
}

}  // namespace
}  // namespace app::startup
