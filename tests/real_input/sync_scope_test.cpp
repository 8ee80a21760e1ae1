// The sync panel's Environments box of a repository connected before the
// start, on a machine that holds no key for the workspace: a press leads
// to the settings window's encryption page and the tick stays as it was.
#include "app/settings/catalogue.h"
#include "app/settings/sync_steps.h"
#include "app/storage/root/paths.h"
#include "real_steps.h"

namespace real_input {
namespace {

TEST_F(RealInput, TheEnvironmentsBoxWithoutAKeyOpensTheEncryptionPageAndKeepsItsTick) {
    w.reset();
    put_file(app::storage::root::local_dir(root.path()) / "sync-remote.json",
             R"({"url": "/nowhere/sync.git", "scope": {"history": true, "favorites": true,)"
             R"( "collections": true, "environments": true, "settings": true}})");
    start();
    ASSERT_TRUE(w->model().sync.remote) << "the stored repository was not restored";
    auto app = w->app.outcome->app.upgrade();
    app->update(*w->app.ui, [](app::VelmorApp& a, platform::ui::Context<app::VelmorApp>& cx) {
        a.layout.sync_panel_open = true;
        cx.notify();
    });
    ASSERT_TRUE(w->wait_for([&] { return w->bounds("sync-entry-checkbox-4").has_value(); }))
        << "the sync panel shows no Environments box";
    ASSERT_TRUE(w->click("sync-entry-checkbox-4"));
    ASSERT_TRUE(w->wait_for([&] { return w->bounds("settings-page").has_value(); }))
        << "the press did not open the settings window";
    if (auto shot = w->read_back()) RealWindow::save_png("real-input-sync-environments-box", *shot);
    EXPECT_TRUE(w->model().sync.remote->scope.environments) << "the tick changed without a key";
    EXPECT_EQ(w->model().settings_window.category, app::settings::kSyncPage);
    EXPECT_EQ(w->model().settings_window.sync_subpage, app::settings::kOverview);
}

}  // namespace
}  // namespace real_input
