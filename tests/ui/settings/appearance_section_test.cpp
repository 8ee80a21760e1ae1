// The Appearance page's theme section in the settings window: its end with
// and without switch rows after it, a long theme name, and Install Themes.
#include <gtest/gtest.h>

#include "ui/settings/settings_support.h"

namespace ui::settings {
namespace {

using testing::SettingsFixture;
namespace pui = platform::ui;

// With switch rows after it the section ends 16 px under its row and a
// 1 px rule; alone (a search kept no switch) it ends 32 px under, no rule.
TEST(appearance_section, ItsEndFollowsWhetherSwitchRowsFollow) {
    struct Case {
        char const* search;
        bool switches;
    };
    for (auto const& c : {Case{"", true}, Case{"theme", false}}) {
        SettingsFixture f;
        f.model().boxes.settings_search = c.search;
        f.open_settings(0);
        auto const section = f.w.bounds("settings-theme-picker");
        auto const preview = f.w.bounds("settings-theme-preview");
        ASSERT_TRUE(section && preview) << c.search;
        EXPECT_EQ(f.has("settings-animations-toggle"), c.switches) << c.search;
        float const below =
            section->origin.y + section->size.height - (preview->origin.y + preview->size.height);
        EXPECT_FLOAT_EQ(below, c.switches ? 17.f : 32.f) << c.search;
        auto const rule = chrome::Roles::from(f.read().themes.active_palette()).border_variant;
        bool ruled = false;
        for (auto const* q : f.w.scene().all<pui::QuadPrimitive>())
            ruled |= q->bounds.size.height == 1 && q->background == rule &&
                     q->bounds.origin.y == section->origin.y + section->size.height - 1 &&
                     q->bounds.size.width == section->size.width - 64;
        EXPECT_EQ(ruled, c.switches) << c.search;
    }
}

// A long name gives way: the preview and both buttons keep their sizes.
TEST(appearance_section, ALongThemeNameShrinksOnlyItsColumn) {
    SettingsFixture f;
    f.model().themes = app::theme::ThemeRegistry::load({});
    f.model().themes.select("One Dark");
    f.open_settings(0);
    auto const select = f.w.bounds("settings-select-theme");
    auto const install = f.w.bounds("settings-install-themes");
    ASSERT_TRUE(select && install);
    auto registry = f.read().themes;
    auto theme = *registry.active_theme();
    theme.name = std::string(400, 'x');
    registry.merge_themes({theme});
    registry.select(theme.name);
    f.model().themes = registry;
    f.redraw();
    auto const preview = f.w.bounds("settings-theme-preview");
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->size, (pui::Size{160, 54}));
    EXPECT_EQ(f.w.bounds("settings-select-theme")->size, select->size);
    EXPECT_EQ(f.w.bounds("settings-install-themes")->size, install->size);
    auto const picker = f.w.bounds("settings-theme-picker");
    EXPECT_LE(f.w.bounds("settings-install-themes")->origin.x + install->size.width,
              picker->origin.x + picker->size.width - 32 + 0.5f);
}

// Install Themes leaves the settings window for the Extensions page, its
// search field focused.
TEST(appearance_section, InstallThemesOpensTheExtensionsPage) {
    SettingsFixture f;
    // Already listed: the press fetches nothing.
    f.model().extensions.listing_state.phase = app::theme_gallery::ListingPhase::Loaded;
    f.open_settings(0);
    ASSERT_TRUE(f.click("settings-install-themes"));
    EXPECT_FALSE(f.read().settings_window.open);
    EXPECT_TRUE(f.read().extensions.tab_open);
    EXPECT_TRUE(f.read().extensions.page_active);
    ASSERT_TRUE(f.read().focus.focused_field);
    EXPECT_EQ(f.read().focus.focused_field->tag(), app::model::InputFieldTag::ThemeGallerySearch);
}

}  // namespace
}  // namespace ui::settings
