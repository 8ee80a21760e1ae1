// The Extensions page reached from the app menu and the theme selector, by
// real X input: an installed theme extension listed under "Installed" is
// removed by its card's button, folder and row both.
#include "app/storage/root/paths.h"
#include "app/theme_gallery/installed.h"
#include "real_steps.h"

namespace real_input {
namespace {

class RealInputExtensions : public RealInput {
protected:
    void SetUp() override {
        if (auto why = RealWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
        folder = app::storage::root::themes_dir(root.path()) /
                 std::string(app::theme_gallery::kExtensionsFolder) / "mine";
        put_file(folder / "extension.meta", "name=Mine Themes\nversion=1.2.0\n");
        put_orders_collection(root.path());
        start();
        // A listing already loaded: the page asks no outside server.
        w->app.outcome->app.upgrade()->update(*w->app.ui, [](app::VelmorApp& v, auto&) {
            v.extensions.listing_state.phase = app::theme_gallery::ListingPhase::Loaded;
        });
    }
    fs::path folder;
};

TEST_F(RealInputExtensions, AnInstalledExtensionIsRemovedByItsCardsButton) {
    ASSERT_TRUE(w->click("titlebar-brand"));
    ASSERT_TRUE(w->wait_for([&] { return w->bounds("Select Theme…").has_value(); }));
    ASSERT_TRUE(w->click("Select Theme…"));
    ASSERT_TRUE(w->wait_for([&] { return w->bounds("theme-selector-install").has_value(); }));
    ASSERT_TRUE(w->click("theme-selector-install"));
    ASSERT_TRUE(w->wait_for([&] { return w->bounds("extensions-page").has_value(); }));
    auto installed = w->window().bounds_of(platform::ui::ElementId("extensions-filter", 1));
    ASSERT_TRUE(installed);
    w->click_at(installed->center());
    auto const remove = platform::ui::ElementId("extension-remove", 0);
    ASSERT_TRUE(w->wait_for([&] { return w->window().bounds_of(remove).has_value(); }))
        << "the installed extension has no card";
    if (auto shot = w->read_back()) RealWindow::save_png("real-input-extensions-installed", *shot);
    w->click_at(w->window().bounds_of(remove)->center());
    EXPECT_TRUE(w->wait_for([&] { return !fs::exists(folder); }, 5s)) << "the button removed nothing";
    EXPECT_EQ(w->model().status.text, "Removed mine");
    EXPECT_TRUE(w->wait_for([&] { return !w->window().bounds_of(remove).has_value(); }, 5s));
}

}  // namespace
}  // namespace real_input
