// A profile whose settings and layout a newer Velmor wrote, with or without
// a newer manifest: the window opens, says the profile is read-only, and
// after a close (Quit Anyway where it asks) both files are as they were,
// with nothing set aside beside them.
#include <vector>

#include "app/storage/root/paths.h"
#include "app/storage/root/read_only_roots.h"
#include "real_steps.h"

namespace real_input {
namespace {

TEST_F(RealInput, SettingsAndALayoutANewerVersionWroteAreAsTheyWereAfterAClose) {
    struct Case {
        char const* name;
        int manifest_version;
    } const cases[] = {{"a current manifest", 1}, {"a newer manifest", 2}};
    auto const settings = app::storage::root::settings_file(root.path());
    auto const ui = app::storage::root::ui_file(root.path());
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        w.reset();
        put_file(app::storage::root::manifest_file(root.path()),
                 R"({"kind": "velmor-profile", "schema_version": )" + std::to_string(c.manifest_version) +
                     R"(, "profile_id": "0190a000-0000-7000-8000-000000000000"})");
        put_file(settings, R"({"kind": "velmor-settings", "schema_version": 2, "onboarding_done": true, )"
                           R"("starter_collection_seeded": true, "theme": "Newer Dark"})");
        put_file(ui, R"({"kind": "velmor-ui", "schema_version": 2, "sidebar_width": 612.0})");
        auto const before = std::vector{journeys::file_text(settings), journeys::file_text(ui)};
        start();
        ASSERT_TRUE(w->wait_for(
            [&] {
                return w->model().status.text.find(app::storage::root::kReadOnlyProfile) != std::string::npos;
            },
            20s))
            << w->model().status.text;
        if (auto img = w->read_back()) RealWindow::save_png("real-input-newer-profile", *img);
        ASSERT_TRUE(press_close());
        // A window that went has nothing left to ask of.
        auto const gone = [&] { return w->app.ui->has_quit() || w->app.ui->windows().empty(); };
        ASSERT_TRUE(w->wait_for([&] { return gone() || w->bounds("quit-save-prompt").has_value(); }, 30s));
        if (!gone()) {
            ASSERT_TRUE(press_quit_anyway());
        }
        EXPECT_EQ((std::vector{journeys::file_text(settings), journeys::file_text(ui)}), before);
        for (auto const& file : {settings, ui}) {
            auto aside = file;
            aside += ".unreadable";
            EXPECT_FALSE(fs::exists(aside)) << aside;
        }
    }
}

}  // namespace
}  // namespace real_input
