// The application as the import host: the import command's picker leads to
// a collection in the library, and the open-collection flow refuses to start
// while an import runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/import/app_host.h"
#include "app/import/flow.h"
#include "app/library/app_state.h"
#include "app/library/open_folders.h"
#include "ui/chrome/chrome_support.h"

namespace app::import {
namespace {

namespace fs = std::filesystem;
namespace pui = platform::ui;

TEST(ImportIntoApp, APickedPostmanFileBecomesACollection) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    auto const dir = fs::temp_directory_path() / ("velmor-import-app-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto const file = dir / "shop.postman_collection.json";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the import opens the file.
    std::ofstream(file)
        << R"({"info":{"name":"Shop","schema":)"
           R"("https://schema.getpostman.com/json/collection/v2.1.0/collection.json"},)"
           R"("item":[{"name":"List","request":{"method":"GET","url":"https://shop.test/items"}}]})";
    ui::chrome::testing::ChromeFixture f;
    f.t.app->update(f.app, [](VelmorApp& v, pui::Context<VelmorApp>& cx) { import_into_app(v, cx); });
    f.t.run_until_parked();
    ASSERT_EQ(f.t.platform->path_prompts.size(), 1u);
    // The prompt is moved out before pop_front destroys its slot; the callback is then called as
    // if the user had picked the file.
    auto [options, done] = std::move(f.t.platform->path_prompts.front());
    f.t.platform->path_prompts.pop_front();
    done(std::vector<std::string>{file.string()});
    // One tick starts the import without finishing it, so the checks below find it still running.
    f.t.dispatcher->tick();
    // While the import runs, opening a folder is refused.
    EXPECT_TRUE(library::library_state(f.read()).imports.import_flow);
    f.t.app->update(
        f.app, [](VelmorApp& v, pui::Context<VelmorApp>& cx) { library::open_collection_folder(v, cx); });
    EXPECT_EQ(f.read().status.text, kImportInProgress);
    // The import alternates between queued work and timers, so each round runs what is ready and
    // then moves the virtual clock by 20 ms, 100 ms in all.
    for (int i = 0; i < 5; ++i) {
        f.t.run_until_parked();
        f.t.advance_clock(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(f.read().profile.collection_list().size(), 1u) << f.read().status.text;
    EXPECT_EQ(f.read().profile.collection_list()[0].name, "Shop");
    EXPECT_FALSE(library::library_state(f.read()).imports.import_flow);
    EXPECT_EQ(f.read().layout.sidebar_view, domain::persistence::SidebarView::collections);
    std::error_code ec;
    // The error_code overload keeps a failed cleanup from throwing out of the test.
    fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace app::import
