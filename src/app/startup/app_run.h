// The application mode of `velmor`: running the UI application
// (`run_application`), its run callback (`on_app_run`: fonts, then the
// loader and the start-up task) and the start-up task (`startup_task`) that
// waits for the loader, opens the main window and builds `VelmorApp` in it.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "app/release_channel.h"
#include "app/startup/startup_state.h"
#include "app/theme/palette.h"
#include "app/velmor_app.h"
#include "platform/fs/instance_lock.h"
#include "platform/ui/app.h"
#include "platform/ui/async_channel.h"
#include "platform/ui/image/prepared.h"
#include "platform/ui/platform.h"

namespace app::startup {

class LoaderThread;

inline constexpr std::string_view kUiRunMark = "ui run";
inline constexpr std::string_view kEssentialLoadedMark = "essential loaded";
inline constexpr std::string_view kWindowOpenedMark = "window opened";
// The display and the GL context are up: what came before is mostly SDL's
// and the GL driver's start.
inline constexpr std::string_view kDisplayReadyMark = "display ready";
// The first frame's scene is built and goes to the GL renderer: what follows,
// up to "first frame shown", is the driver's drawing and the swap.
inline constexpr std::string_view kFirstFrameToDriverMark = "first frame to driver";
// After "first frame", which marks its build: the frame is on the screen.
inline constexpr std::string_view kFirstFrameShownMark = "first frame shown";
inline constexpr std::string_view kFontsFailed = "failed to register embedded fonts";
inline constexpr std::string_view kWindowFailed = "velmor: failed to open a window: ";
inline constexpr std::string_view kVelmorPrefix = "velmor: ";

// What a second start on a profile that another copy holds says on standard
// error before it ends: whether the running copy answered its ring and
// brought its window forward, or could not be reached.
std::string already_running_message(std::filesystem::path const& data_root,
                                    platform::fs::LockHolder const& holder, bool brought_forward = false);

// The pixel sizes the welcome bar's logo is made ready at before the first
// frame: its side at scale 1 and 2.
std::vector<platform::ui::image::PixelSize> logo_sizes();

// The logo decoded once on a thread of its own, started now, and made into
// the welcome bar's sizes and the window icon. Joined when dropped.
std::unique_ptr<platform::ui::image::ImagePreparation> start_logo_preparation();

// How long a second start waits for the running copy to answer.
inline constexpr int kRingAnswerMs = 3000;

// A second start's ring, received on the UI thread.
struct Ring {};

inline constexpr std::string_view kMainWindowTitle = "Velmor";
inline constexpr float kMainWindowWidth = 1040;
inline constexpr float kMainWindowHeight = 720;
inline constexpr float kMainWindowMinWidth = 720;
inline constexpr float kMainWindowMinHeight = 460;
// The start of the title bar whose middle must lie on a display, the bar's
// top not above it, for the window to open at its saved place.
inline constexpr platform::ui::Size kSavedPlaceGrip{200, 40};

// What a run of the application reports back to the entry.
struct RunOutcome {
    int exit_status = 0;
    // The main window's entity once it exists.
    platform::ui::WeakEntity<VelmorApp> app;
    // The rings of later starts on the profile; each brings the main window
    // forward once it is open.
    std::optional<platform::ui::AsyncReceiver<Ring>> rings;
};

// The window background appearance a theme asks for.
platform::ui::WindowBackgroundAppearance window_background(theme::Theme const& palette);

// The main window as it was last saved: its normal size, its place when
// known, and whether it was left maximized.
struct SavedWindow {
    platform::ui::Size size;
    std::optional<platform::ui::Point> origin;
    bool maximized = false;
};

// 1040 by 720, or the size the window had when it was last saved, held
// between 720 by 460 and the display's size; at its saved place while the
// start of its title bar lies on one of the displays (the primary one when
// none are listed), else centred on the primary display (at the origin without one);
// maximized again when it was left so; the channel's application id,
// client-side decorations with a transparent title bar.
platform::ui::WindowOptions main_window_options(std::optional<platform::ui::Bounds> primary_display,
                                                platform::ui::WindowBackgroundAppearance background,
                                                ReleaseChannel channel,
                                                std::optional<SavedWindow> last = std::nullopt,
                                                std::vector<platform::ui::Bounds> const& displays = {});

// Registers the fonts (a failure ends the program) and starts the start-up
// task, which reads the profile of `environment`, or takes what `loader`,
// started earlier on it, read.
void on_app_run(platform::ui::App& ui, AppEnvironment environment, std::shared_ptr<RunOutcome> outcome,
                std::shared_ptr<LoaderThread> loader = nullptr);

// Waits for the loader, opens the main window and builds `VelmorApp`; a
// window that does not open ends the run with status 1.
platform::ui::Task<void> startup_task(platform::ui::App& ui, AppEnvironment environment,
                                      std::shared_ptr<RunOutcome> outcome,
                                      std::shared_ptr<LoaderThread> loader = nullptr);

// The whole application mode on the real platform; the exit status.
int run_application();

}  // namespace app::startup
