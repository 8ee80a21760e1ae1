// The start-up task headless: the fake platform's window, the marks and the
// window-closed and quit handlers.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>

#include "app/startup/app_run.h"
#include "app/startup/assets.h"
#include "platform/ui/harness.h"
#include "platform/ui/image/image.h"
#include "platform/ui/image/prepared.h"
#include "platform/ui/sdl/window_icon.h"
#include "startup_support.h"
#include "ui/onboarding/onboarding.h"

namespace app::startup {
namespace {

using namespace testing;
using platform::ui::Bounds;
using platform::ui::Point;
using platform::ui::Size;

// The logo made ready before the first frame is, byte for byte, what the
// renderer makes from the same bytes, at scale 1 and 2.
TEST(startup_run, PreparedLogoIsTheRenderersOwnAtBothScales) {
    namespace image = platform::ui::image;
    // One entry per display scale: the side length for scale 1 and twice that for scale 2. The
    // loop below asks for the prepared images at just these pixel sizes.
    auto const sizes = logo_sizes();
    int const side = ::ui::onboarding::kLogoSide;
    ASSERT_EQ(sizes.size(), 2u);
    EXPECT_EQ(sizes[0].width, side);
    EXPECT_EQ(sizes[0].height, side);
    EXPECT_EQ(sizes[1].width, 2 * side);
    EXPECT_EQ(sizes[1].height, 2 * side);
    auto const& logo = app_logo_image();
    auto decoded = image::decode(*logo);
    ASSERT_TRUE(decoded);
    {
        auto prep = image::ImagePreparation::start(logo, sizes);
        ASSERT_TRUE(prep);
        // The wanted image is made here by decoding and resizing the same bytes directly.
        // Comparing whole pixel buffers catches a difference in filtering or rounding that equal
        // dimensions would hide.
        for (auto s : sizes) {
            auto got = image::prepared_image(logo.get(), s.width, s.height);
            ASSERT_TRUE(got) << s.width;
            auto const want = image::resize(*decoded, s.width, s.height);
            EXPECT_EQ(got->width, want.width);
            EXPECT_EQ(got->height, want.height);
            EXPECT_TRUE(got->pixels == want.pixels) << "at " << s.width;
        }
    }
}

// The start's logo preparation decodes the logo once for the welcome bar
// and the window icon: asking for both afterwards decodes nothing, and the
// icon is the one a window decodes for itself.
TEST(startup_run, LogoIsDecodedOnceForTheWelcomeBarAndTheWindowIcon) {
    namespace image = platform::ui::image;
    auto const& logo = app_logo_image();
    // Other tests in the same process may have decoded images already, so the difference counts
    // and not the total.
    auto const before = image::decodes_so_far();
    platform::ui::image::RgbaImage icon;
    {
        auto prep = start_logo_preparation();
        ASSERT_TRUE(prep);
        icon = platform::ui::sdl::window_icon_pixels(logo);
        for (auto s : logo_sizes()) EXPECT_TRUE(image::prepared_image(logo.get(), s.width, s.height));
    }
    EXPECT_EQ(image::decodes_so_far() - before, 1u);
    // The copy holds the same bytes at another address, so its icon does not come from the logo's
    // own prepared data. The decode count is checked before this point, which keeps work done for
    // the copy out of it.
    auto const copy = std::make_shared<std::vector<std::uint8_t> const>(*logo);
    auto const fresh = platform::ui::sdl::window_icon_pixels(copy);
    EXPECT_EQ(icon.width, 128);
    EXPECT_EQ(icon.width, fresh.width);
    EXPECT_EQ(icon.height, fresh.height);
    EXPECT_TRUE(icon.pixels == fresh.pixels);
}

TEST(startup_run, MainWindowOptions) {
    // The default size is 1040 by 720. Centred on 1920 by 1080 it starts at (1920 - 1040) / 2 =
    // 440 and (1080 - 720) / 2 = 180.
    auto centred =
        main_window_options(Bounds{{0, 0}, {1920, 1080}}, platform::ui::WindowBackgroundAppearance::Opaque,
                            ReleaseChannel::preview);
    EXPECT_EQ(centred.bounds, (Bounds{{440, 180}, {1040, 720}}));
    EXPECT_EQ(centred.min_size, (Size{720, 460}));
    EXPECT_EQ(centred.app_id, "dev.velmor.Velmor-Preview");
    EXPECT_EQ(centred.decorations, platform::ui::WindowDecorations::Client);
    EXPECT_TRUE(centred.transparent_titlebar);
    EXPECT_FALSE(centred.window_controls_offset);
    // Named and with the logo for the window switcher, though the title bar
    // it draws itself shows no title.
    EXPECT_EQ(centred.title, "Velmor");
    ASSERT_TRUE(centred.icon);
    EXPECT_FALSE(centred.icon->empty());

    // Centring is relative to the display's own origin: (1280 - 1040) / 2 = 120 and (1024 - 720) /
    // 2 = 152 are added to 1920 and 100. With no display known the window starts at 0, 0.
    auto second_screen =
        main_window_options(Bounds{{1920, 100}, {1280, 1024}},
                            platform::ui::WindowBackgroundAppearance::Opaque, ReleaseChannel::stable);
    EXPECT_EQ(second_screen.bounds->origin, (Point{1920 + 120, 100 + 152}));
    EXPECT_EQ(second_screen.app_id, "dev.velmor.Velmor");

    auto nowhere = main_window_options(std::nullopt, platform::ui::WindowBackgroundAppearance::Opaque,
                                       ReleaseChannel::dev);
    EXPECT_EQ(nowhere.bounds, (Bounds{{0, 0}, {1040, 720}}));

    // The size the window was left at, held between the minimum and the
    // display, centred; a size that is no number opens the default one.
    struct Case {
        Size last;
        Size opens;
    } const sizes[] = {
        {{1200, 760}, {1200, 760}},
        {{300, 200}, {720, 460}},
        {{4000, 3000}, {1920, 1080}},
        {{std::nanf(""), 700}, {1040, 720}},
    };
    // Width and height are each held in range: 300 by 200 grows to 720 by 460, and 4000 by 3000
    // shrinks to the full display, which puts the origin at 0, 0. A NaN width discards the saved
    // height of 700 as well, so 1040 by 720 opens. The origin is worked out from the size after
    // this step, not from the saved one.
    for (auto const& c : sizes) {
        auto o = main_window_options(Bounds{{0, 0}, {1920, 1080}},
                                     platform::ui::WindowBackgroundAppearance::Opaque, ReleaseChannel::stable,
                                     SavedWindow{c.last});
        EXPECT_EQ(o.bounds->size, c.opens) << c.last.width << "x" << c.last.height;
        EXPECT_EQ(o.bounds->origin, (Point{(1920 - c.opens.width) / 2, (1080 - c.opens.height) / 2}));
    }

    // The saved place while the title bar's start lies on a display, and
    // the maximized flag; the size stays the normal one.
    std::vector<Bounds> const two_screens = {Bounds{{0, 0}, {1920, 1080}}, Bounds{{1920, 0}, {1280, 1024}}};
    // What counts is where the window starts, not whether all of it fits. At x 1800 it runs on to
    // 3000 but starts inside the first display, so the place is kept. At y -30 it starts on no
    // display, and x 2000 is lost once the second display is gone; both are centred at (1920 -
    // 1200) / 2 = 360 and (1080 - 760) / 2 = 160. An empty display list falls back to the primary
    // bounds.
    struct Placed {
        char const* name;
        SavedWindow last;
        std::vector<Bounds> displays;
        Point opens_at;
    } const places[] = {
        {"on the primary display", {{1200, 760}, Point{60, 40}}, two_screens, {60, 40}},
        {"on the second display", {{1200, 760}, Point{2000, 100}}, two_screens, {2000, 100}},
        {"its right part off the screen", {{1200, 760}, Point{1800, 100}}, two_screens, {1800, 100}},
        {"above the screen", {{1200, 760}, Point{60, -30}}, two_screens, {360, 160}},
        {"on a display since unplugged", {{1200, 760}, Point{2000, 100}}, {two_screens[0]}, {360, 160}},
        {"no display listed, on the primary one", {{1200, 760}, Point{60, 40}}, {}, {60, 40}},
        {"no place saved", {{1200, 760}}, two_screens, {360, 160}},
        {"a place that is no number", {{1200, 760}, Point{std::nanf(""), 40}}, two_screens, {360, 160}},
    };
    for (auto const& c : places) {
        auto o = main_window_options(Bounds{{0, 0}, {1920, 1080}},
                                     platform::ui::WindowBackgroundAppearance::Opaque, ReleaseChannel::stable,
                                     c.last, c.displays);
        EXPECT_EQ(o.bounds, (Bounds{c.opens_at, {1200, 760}})) << c.name;
        EXPECT_FALSE(o.maximized) << c.name;
    }
    // The maximized flag does not replace the bounds: the saved place and the normal size are
    // still passed on beside it.
    auto left_maximized = main_window_options(
        Bounds{{0, 0}, {1920, 1080}}, platform::ui::WindowBackgroundAppearance::Opaque,
        ReleaseChannel::stable, SavedWindow{{1040, 720}, Point{60, 40}, true}, two_screens);
    EXPECT_TRUE(left_maximized.maximized);
    EXPECT_EQ(left_maximized.bounds, (Bounds{{60, 40}, {1040, 720}}));

    // No theme in use: the built-in palette, drawn opaque.
    EXPECT_EQ(window_background(theme::Theme::builtin_light()),
              platform::ui::WindowBackgroundAppearance::Opaque);
}

// Holds what one start needs. The trace has its own folder, so its file does not mix with the
// profile data in root. The outcome is shared with the start-up task, which fills in the
// application handle and the exit status for the test to read. Theme folders must be set before
// start(), which copies them into the environment.
struct HeadlessRun {
    TempDir root, trace;
    platform::ui::TestApp ui;
    std::shared_ptr<RunOutcome> outcome = std::make_shared<RunOutcome>();
    std::unique_ptr<storage::coordinator::StorageWriter> writer = real_writer();

    std::vector<fs::path> theme_dirs;

    // on_app_run leaves work for the dispatcher, so the tasks are run until none is ready before a
    // test looks at the result. The trace variable stays set for all of that time and is removed
    // afterwards, because it belongs to the whole process and would reach later tests.
    void start() {
        ::setenv("VELMOR_STARTUP_TRACE", (trace.path() / "t").c_str(), 1);
        auto env = environment(root.path(), *writer);
        env.theme_dirs = theme_dirs;
        on_app_run(*ui.app, std::move(env), outcome);
        ui.run_until_parked();
        ::unsetenv("VELMOR_STARTUP_TRACE");
    }
    std::string marks() { return storage::testing::file_text(trace.path() / "t"); }
};

TEST(startup_run, TheStartOpensTheMainWindowWithTheApplication) {
    HeadlessRun r;
    put_profile(r.root.path(), true);
    r.start();
    ASSERT_EQ(r.ui.platform->windows.size(), 1u);
    auto const& options = r.ui.platform->windows[0]->options;
    EXPECT_EQ(options.bounds, (Bounds{{440, 180}, {1040, 720}}));
    // The outcome holds a weak handle. It upgrades only while the application exists, so this has
    // to succeed before its state can be read.
    auto app = r.outcome->app.upgrade();
    ASSERT_TRUE(app);
    auto const& v = app->read(*r.ui.app);
    EXPECT_EQ(v.profile.active_workspace, "w1");
    EXPECT_FALSE(v.saves.collections_loading);
    EXPECT_EQ(r.outcome->exit_status, 0);
    // The root focus holds the keyboard.
    auto* w = r.ui.app->windows()[0];
    EXPECT_TRUE(v.root_focus.is_focused(*w));

    auto const marks = r.marks();
    std::vector<std::string_view> const order = {"ui run",
                                                 "storage sanitized",
                                                 "themes ready",
                                                 "essential loaded",
                                                 "window opened",
                                                 "collection headers installed",
                                                 "collections installed"};
    std::size_t at = 0;
    // Each search begins where the previous mark was found, so a mark written too early is missed
    // and the test fails. Other marks may stand in between. The space after the name stops a
    // longer name with the same beginning from matching.
    for (auto m : order) {
        auto found = marks.find("[startup] " + std::string(m) + " ", at);
        ASSERT_NE(found, std::string::npos) << m << "\n" << marks;
        at = found;
    }
}

// A theme family with a blurred and a transparent member.
void put_glass_themes(fs::path const& folder) {
    put_file(
        folder / "glass.json",
        R"({"name": "Glass", "themes": [)"
        R"({"name": "Glass Blurred", "appearance": "dark", "style": {"background.appearance": "blurred"}},)"
        R"({"name": "Glass Clear", "appearance": "dark", "style": {"background.appearance": "transparent"}}]})");
}

// The window asks for the background of the theme the settings chose, and
// the built-in one's (opaque) when they chose none.
TEST(startup_run, TheWindowTakesTheBackgroundOfTheActiveTheme) {
    struct Case {
        char const* name;
        char const* settings_theme;
        platform::ui::WindowBackgroundAppearance background;
    } const cases[] = {
        {"a blurred theme", "Glass Blurred", platform::ui::WindowBackgroundAppearance::Blurred},
        {"a transparent theme", "Glass Clear", platform::ui::WindowBackgroundAppearance::Transparent},
        {"no theme chosen", nullptr, platform::ui::WindowBackgroundAppearance::Opaque},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessRun r;
        TempDir themes;
        put_glass_themes(themes.path());
        r.theme_dirs = {themes.path()};
        put_profile(r.root.path(), true);
        // With no theme to choose, no settings file is written at all, so that case covers the
        // default. The file has to be in place before start(), which reads the theme from it.
        if (c.settings_theme)
            put_file(storage::root::settings_file(r.root.path()),
                     "{" + storage::load_testing::header("velmor-settings") + R"(, "theme": ")" +
                         c.settings_theme + R"("})");
        r.start();
        ASSERT_EQ(r.ui.platform->windows.size(), 1u);
        EXPECT_EQ(r.ui.platform->windows[0]->options.background, c.background);
    }
}

// A theme chosen while the window is open hands its background to the
// window in the next frame, once; the frames before it hand nothing.
TEST(startup_run, AChosenThemeHandsItsBackgroundToTheWindowOnce) {
    HeadlessRun r;
    TempDir themes;
    put_glass_themes(themes.path());
    r.theme_dirs = {themes.path()};
    put_profile(r.root.path(), true);
    put_file(storage::root::settings_file(r.root.path()),
             "{" + storage::load_testing::header("velmor-settings") + R"(, "theme": "Glass Blurred"})");
    r.start();
    ASSERT_EQ(r.ui.platform->windows.size(), 1u);
    auto app = r.outcome->app.upgrade();
    ASSERT_TRUE(app);
    platform::ui::TestWindow w(*r.ui.app->windows()[0], *r.ui.dispatcher);
    w.draw();
    // Counts the entries with this prefix in the fake platform's call log. The background at
    // opening travels in the window options and not through such a call, so the count is still 0
    // after the first frame.
    auto handed = [&] {
        return std::count_if(r.ui.platform->calls.begin(), r.ui.platform->calls.end(),
                             [](auto const& c) { return c.starts_with("set_background_appearance"); });
    };
    EXPECT_EQ(handed(), 0);
    // handed is a running total, not a number per step. The first choice hands over a background,
    // giving 1; choosing the same theme again redraws but keeps it at 1; the opaque theme makes it
    // 2.
    struct Step {
        char const* theme;
        platform::ui::WindowBackgroundAppearance background;
        long handed;
    } const steps[] = {
        {"Glass Clear", platform::ui::WindowBackgroundAppearance::Transparent, 1},
        {"Glass Clear", platform::ui::WindowBackgroundAppearance::Transparent, 1},
        {"One Dark", platform::ui::WindowBackgroundAppearance::Opaque, 2},
    };
    for (auto const& s : steps) {
        SCOPED_TRACE(s.theme);
        app->update(*r.ui.app, [&](VelmorApp& v, platform::ui::Context<VelmorApp>& cx) {
            v.themes.select(s.theme);
            cx.notify();
        });
        w.draw();
        EXPECT_EQ(r.ui.platform->windows[0]->background, s.background);
        EXPECT_EQ(handed(), s.handed);
    }
}

// No profile is put in the root first, so the manifest found at the end can only come from this
// run, and it shows that the save was finished before the quit.
TEST(startup_run, ClosingTheLastWindowQuitsAfterTheFlush) {
    HeadlessRun r;
    r.start();
    auto* w = r.ui.app->windows()[0];
    // The window stays while the last save is written, then goes with the quit.
    EXPECT_FALSE(w->request_close());
    // request_close answered false, meaning not yet. The save and the quit that follows it run as
    // queued tasks, so the window is gone only after this.
    r.ui.run_until_parked();
    EXPECT_TRUE(r.ui.app->windows().empty());
    EXPECT_TRUE(r.ui.app->is_quitting());
    EXPECT_TRUE(r.ui.app->has_quit());
    EXPECT_TRUE(r.ui.platform->quit_called);
    // The final save is on disk: the profile now exists.
    EXPECT_TRUE(fs::exists(storage::root::manifest_file(r.root.path())));
}

// A platform on which no window opens.
struct NoWindows : platform::ui::FakePlatform {
    // Returning null is how a platform reports that no window could be made; the text from
    // window_error then ends up in the message on standard error.
    std::unique_ptr<platform::ui::PlatformWindow> open_window(platform::ui::WindowOptions const&) override {
        return nullptr;
    }
    std::string window_error() const override { return "no display"; }
};

TEST(startup_run, AWindowThatCannotOpenEndsWithStatusOne) {
    HeadlessRun r;
    auto none = std::make_shared<NoWindows>();
    // The application object is replaced before the start, since it is tied to its platform when
    // built. The dispatcher is the same one as before, so run_until_parked still drives the tasks
    // of the new object.
    r.ui.app = std::make_unique<platform::ui::App>(
        platform::ui::AppServices{r.ui.dispatcher, none, r.ui.text_system, r.ui.assets});
    ::testing::internal::CaptureStderr();
    on_app_run(*r.ui.app, environment(r.root.path(), *r.writer), r.outcome);
    r.ui.run_until_parked();
    auto err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(r.outcome->exit_status, 1);
    EXPECT_EQ(err, "velmor: failed to open a window: no display\n");
    EXPECT_TRUE(none->quit_called);
    // After the failed start no application is left behind: the weak handle has nothing to upgrade
    // to, and the quit was requested without any window being closed.
    EXPECT_FALSE(r.outcome->app.upgrade());
}

}  // namespace
}  // namespace app::startup
