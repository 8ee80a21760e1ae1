#include "app/startup/app_run.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <variant>

#include "app/crash_capture.h"
#include "app/git_sync/ops/sync_ops.h"
#include "app/shell/quit_save.h"
#include "app/startup/app_tasks.h"
#include "app/startup/assets.h"
#include "app/startup/build_app.h"
#include "app/startup/loader.h"
#include "app/startup/trace.h"
#include "app/storage/root/data_root.h"
#include "input/gallery.h"
#include "platform/fs/instance_bell.h"
#include "platform/ui/fonts/embedded_fonts.h"
#include "platform/ui/image/prepared.h"
#include "platform/ui/sdl/driver_preload.h"
#include "platform/ui/sdl/runtime.h"
#include "platform/ui/sdl/window_icon.h"
#include "platform/ui/window.h"
#include "ui/onboarding/onboarding.h"
#include "ui/root/frame_upkeep.h"
#include "ui/root_view.h"

namespace app::startup {

namespace {

using namespace platform::ui;

Task<void> bring_forward_task(App& ui, Window const* main, AsyncReceiver<Ring> rings) {
    while (co_await rings.next()) {
        // The window may have gone since; only a window still open is raised.
        for (auto* w : ui.windows())
            if (w == main) w->platform_window().activate();
    }
}

LoaderOptions loader_options(AppEnvironment const& env) {
    LoaderOptions o;
    o.data_root = env.data_root;
    o.theme_dirs = env.theme_dirs;
    return o;
}

}  // namespace

std::vector<platform::ui::image::PixelSize> logo_sizes() {
    constexpr int side = ::ui::onboarding::kLogoSide;
    return {{side, side}, {2 * side, 2 * side}};
}

std::unique_ptr<platform::ui::image::ImagePreparation> start_logo_preparation() {
    return platform::ui::image::ImagePreparation::start(app_logo_image(), logo_sizes(),
                                                        {sdl::window_icon_form()});
}

std::string already_running_message(std::filesystem::path const& data_root,
                                    platform::fs::LockHolder const& holder, bool brought_forward) {
    return std::string(kVelmorPrefix) + "Velmor is already running on " + data_root.string() + " (process " +
           std::to_string(holder.pid) + "); " +
           (brought_forward ? "its window was brought forward and " : "") +
           "this copy ends without writing anything\n";
}

WindowBackgroundAppearance window_background(theme::Theme const& palette) {
    // Every form but opaque needs the compositor's help; this platform draws
    // the window opaque whatever is asked.
    switch (palette.background_appearance) {
        case domain::theme::BackgroundAppearance::opaque: return WindowBackgroundAppearance::Opaque;
        case domain::theme::BackgroundAppearance::transparent: return WindowBackgroundAppearance::Transparent;
        default: return WindowBackgroundAppearance::Blurred;
    }
}

WindowOptions main_window_options(std::optional<Bounds> primary_display,
                                  WindowBackgroundAppearance background, ReleaseChannel channel,
                                  std::optional<SavedWindow> last, std::vector<Bounds> const& displays) {
    WindowOptions o;
    Size size{kMainWindowWidth, kMainWindowHeight};
    auto const last_size = last ? std::optional(last->size) : std::nullopt;
    if (last_size && std::isfinite(last_size->width) && std::isfinite(last_size->height)) {
        // A size saved on a larger screen is held to this one's.
        float const wide =
            primary_display ? std::max(primary_display->size.width, kMainWindowMinWidth) : 1e6f;
        float const tall =
            primary_display ? std::max(primary_display->size.height, kMainWindowMinHeight) : 1e6f;
        size = Size{std::round(std::clamp(last_size->width, kMainWindowMinWidth, wide)),
                    std::round(std::clamp(last_size->height, kMainWindowMinHeight, tall))};
    }
    Point origin{0, 0};
    if (primary_display) {
        origin.x = std::round(primary_display->origin.x + primary_display->size.width / 2 - size.width / 2);
        origin.y = std::round(primary_display->origin.y + primary_display->size.height / 2 - size.height / 2);
    }
    if (last && last->origin && std::isfinite(last->origin->x) && std::isfinite(last->origin->y)) {
        // A place on a display since unplugged or rearranged is not kept:
        // the title bar, by which the window is moved, must be within reach.
        Point const at{std::round(last->origin->x), std::round(last->origin->y)};
        Point const grip{at.x + std::min(size.width, kSavedPlaceGrip.width) / 2,
                         at.y + kSavedPlaceGrip.height / 2};
        auto const on = [&](Bounds const& d) { return d.contains(grip) && at.y >= d.top(); };
        bool reachable = std::ranges::any_of(displays, on);
        if (displays.empty() && primary_display) reachable = on(*primary_display);
        if (reachable) origin = at;
    }
    o.bounds = Bounds{origin, size};
    o.maximized = last && last->maximized;
    o.min_size = Size{kMainWindowMinWidth, kMainWindowMinHeight};
    o.app_id = application_id(channel);
    // The title bar is drawn without a title; the name and the logo are for
    // the task bar and the window switcher.
    o.title = std::string(kMainWindowTitle);
    o.icon = app_logo_image();
    o.background = background;
    // The application draws its own title bar; the window manager's
    // controls sit where it puts them, so no offset is asked for.
    o.transparent_titlebar = true;
    o.decorations = WindowDecorations::Client;
    return o;
}

void on_app_run(App& ui, AppEnvironment environment, std::shared_ptr<RunOutcome> outcome,
                std::shared_ptr<LoaderThread> loader) {
    startup_trace(kUiRunMark);
    auto fonts = fonts::embedded_fonts();
    if (auto r = ui.text_system().add_fonts(fonts); !r)
        platform::fatal(std::string(kFontsFailed) + ": " + r.error().message);
    ui.spawn(startup_task(ui, std::move(environment), std::move(outcome), std::move(loader))).detach();
}

Task<void> startup_task(App& ui, AppEnvironment environment, std::shared_ptr<RunOutcome> outcome,
                        std::shared_ptr<LoaderThread> loader) {
    // Only trivial values go into an awaited lambda: g++ 12 destroys the
    // non-trivial captures of such a temporary twice.
    auto const options = loader_options(environment);
    LoaderOptions const* opts = &options;
    LoaderThread* early = loader.get();
    StartupState state =
        co_await ui.background([opts, early] { return early ? early->take() : run_startup_loader(*opts); });
    auto prefetch = early ? early->take_prefetch() : nullptr;
    // The overlays served only the loads the loader started.
    state.overlays.reset();
    startup_trace(kEssentialLoadedMark);

    auto const& p = state.profile;
    std::optional<SavedWindow> last;
    if (p.window_width && p.window_height) {
        last = SavedWindow{Size{*p.window_width, *p.window_height}};
        if (p.window_x && p.window_y) last->origin = Point{*p.window_x, *p.window_y};
        last->maximized = p.window_maximized;
    }
    auto const window_options =
        main_window_options(ui.platform().primary_display(), window_background(state.themes.active_palette()),
                            current_release_channel(), last, ui.platform().displays());
    // The root view reads the entity that exists once the window does.
    auto root = std::make_shared<Entity<VelmorApp>>();
    auto window = ui.try_open_window(window_options, [root](Window& w, App& a) -> AnyElement {
        if (!*root) return AnyElement();
        // The model's texts and the focused field's selection go into their
        // inputs before the frame is built from them.
        root->update(a,
                     [&](VelmorApp& v, Context<VelmorApp>& cx) { ::ui::root::run_frame_upkeep(v, w, cx); });
        return ::ui::render_root(root->read(a), w, a);
    });
    if (!window) {
        std::string line = std::string(kWindowFailed) + window.error().message + "\n";
        std::fputs(line.c_str(), stderr);
        outcome->exit_status = 1;
        ui.quit();
        co_return;
    }

    bool telemetry = false;
    *root = ui.create<VelmorApp>([&](Context<VelmorApp>& cx) {
        auto app = build_app(std::move(state), std::move(environment), cx);
        ::ui::root::install_view_services(app);
        app.root_host->applied_background = window_options.background;
        register_app_handlers(cx.entity(), ui);
        spawn_app_tasks(app, cx, std::move(prefetch));
        telemetry = app.settings.telemetry_diagnostics;
        return app;
    });
    if (telemetry) crash_capture::spawn_crash_upload();
    startup_trace(kWindowOpenedMark);
    outcome->app = root->downgrade();
    // What a platform service could not do (no file picker answers) reaches
    // the status line instead of passing in silence.
    ui.platform().set_status_handler([weak = root->downgrade(), &ui](std::string text) {
        (void)weak.update(ui, [&](VelmorApp& v, Context<VelmorApp>& cx) {
            v.set_status(std::move(text), true);
            cx.notify();
        });
    });

    Window& w = **window;
    if (outcome->rings) ui.spawn(bring_forward_task(ui, &w, std::move(*outcome->rings))).detach();
    outcome->rings.reset();
    root->read(ui).root_focus.focus(w);
    w.on_should_close([weak = root->downgrade()](Window&, App& a) {
        if (a.is_quitting()) return true;
        auto keep_open = weak.update(a, [](VelmorApp& v, Context<VelmorApp>& cx) {
            // Either way the window stays: the quit closes it once the last
            // save is on disk, or asks first.
            if (!git_sync::ops::check_sync_before_close(v, cx)) shell::quit_when_saved(v, cx);
            return true;
        });
        return !keep_open || !*keep_open;
    });
    // The developer window of text inputs, when the environment asks for it.
    input::render_input_gallery(ui);
}

int run_application() {
    // A second copy on the same profile would write over what the first
    // changed: it ends before touching anything.
    auto const root = storage::root::data_root();
    auto lock = platform::fs::take_instance_lock(root);
    // A folder where no lock file can be made cannot be saved to either: the
    // start goes on, and says why there is no check.
    if (!lock) std::fputs((std::string(kVelmorPrefix) + lock.error().message + "\n").c_str(), stderr);
    if (auto const* holder = lock ? std::get_if<platform::fs::LockHolder>(&*lock) : nullptr) {
        // Started from a menu, the user sees no terminal: the running
        // copy's window coming forward is the answer.
        bool const answered = platform::fs::ring_instance_bell(root, kRingAnswerMs);
        std::fputs(already_running_message(root, *holder, answered).c_str(), stderr);
        return answered ? 0 : 1;
    }
    // The GL driver's libraries take longer to load than anything else the
    // first frame waits for: their load starts before the rest of the start.
    auto driver = sdl::DriverPreload::start();
    auto outcome = std::make_shared<RunOutcome>();
    std::unique_ptr<platform::fs::InstanceBell> bell;
    if (lock) {
        auto [rings_in, rings_out] = make_async_channel<Ring>();
        auto listening = platform::fs::InstanceBell::listen(
            root, [sender = std::move(rings_in)]() mutable { sender.send(Ring{}); });
        // Without it a later start still ends; it only cannot raise this window.
        if (listening) {
            bell = std::move(*listening);
            outcome->rings = std::move(rings_out);
        }
    }
    // The first frame on a new profile shows the logo small and the window
    // opens with it as its icon; it is decoded and shrunk while the display
    // starts.
    auto logo = start_logo_preparation();
    // The profile is read while the display and the GL driver start.
    auto environment = AppEnvironment::process();
    auto loader = LoaderThread::start(loader_options(environment));
    auto runtime = sdl::Runtime::create(std::make_shared<EmbeddedAssets>(), std::move(driver));
    if (!runtime) {
        std::string line = std::string(kWindowFailed) + runtime.error().message + "\n";
        std::fputs(line.c_str(), stderr);
        return 1;
    }
    startup_trace(kDisplayReadyMark);
    (*runtime)->on_next_draw([] { startup_trace(kFirstFrameToDriverMark); });
    (*runtime)->on_next_present([] { startup_trace(kFirstFrameShownMark); });
    {
        App ui((*runtime)->services());
        ui.run([outcome, &environment, loader](App& a) { on_app_run(a, environment, outcome, loader); });
        (*runtime)->run(ui);
    }
    return outcome->exit_status;
}

}  // namespace app::startup
