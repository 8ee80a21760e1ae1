// Runs the UI for real: SDL's event loop drives the app's foreground work,
// timers and input, and each window is drawn with the GL renderer only when
// something asked for a frame (an update, input, an animation), so an idle
// window sleeps in SDL's event wait. Also takes screenshots of windows.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/result.h"
#include "platform/ui/app.h"
#include "platform/ui/fonts/font_text_system.h"
#include "platform/ui/gl/renderer.h"
#include "platform/ui/image/image.h"
#include "platform/ui/sdl/drop_point.h"
#include "platform/ui/sdl/sdl_dispatcher.h"
#include "platform/ui/sdl/sdl_platform.h"
#include "platform/ui/window.h"

namespace platform::ui::sdl {

// Where the time of one frame put on screen went, for the bench programs
// that print it beside the frame times.
struct FramePhases {
    using Clock = std::chrono::steady_clock;
    // When the turn began handling its events; none for a frame of a turn
    // that handled none.
    std::optional<Clock::time_point> events;
    // A resized window's back buffer taken at its new size and its pages
    // faulted in, while the events were handled.
    Clock::duration new_buffer{0};
    // The view built, laid out and painted into the scene, `builds` times.
    Clock::duration build{0};
    int builds = 0;
    // The renderer's GL commands sent (a software driver fills the pixels
    // on its own threads meanwhile and at the swap).
    Clock::duration commands{0};
    // With the fill waited for apart (`Runtime::wait_for_fill`), the
    // driver's filling of the pixels the commands asked for.
    Clock::duration fill{0};
    // The frame put on the window: the swap, or the copy of its changed part.
    Clock::duration show{0};
    // Drawn whole and swapped, not drawn in part onto the kept frame.
    bool whole = false;
};

class Runtime {
public:
    // Fails when there is no display to open windows on. `preload` is the
    // GL driver's load when the caller started it (see SdlPlatform::create).
    static Result<std::unique_ptr<Runtime>> create(std::shared_ptr<AssetSource> assets = nullptr,
                                                   std::unique_ptr<DriverPreload> preload = nullptr);
    ~Runtime();
    Runtime(Runtime const&) = delete;
    Runtime& operator=(Runtime const&) = delete;

    // What an `App` is built from.
    AppServices services() const { return {dispatcher_, platform_, text_system_, assets_}; }
    SdlPlatform& platform() { return *platform_; }
    fonts::FontTextSystem& text_system() { return *text_system_; }

    // Runs the loop until the app has quit; starts the new instance when the
    // app asked for a restart.
    void run(App& app);
    // One turn: waits up to `timeout` for input or work, handles it and draws
    // the windows that need a frame. False once the app has quit.
    bool pump(App& app, Duration timeout);
    // Turns the loop (at least once) until `done` holds or `limit` passes;
    // whether it held.
    bool run_until(App& app, std::function<bool()> const& done, Duration limit);
    // Puts the window's last drawn frame on screen as the loop does; false
    // when there is no renderer.
    bool present(Window& w);
    // Draws the window's current frame offscreen and reads it back.
    Result<image::RgbaImage> screenshot(Window& w);
    // Frames put on screen so far, all windows together.
    std::uint64_t frames_presented() const { return frames_; }
    // Runs `done` once, right after the next frame of any window is on
    // screen: a frame built is not yet one shown, and with a software GL
    // driver the drawing takes longer than the build.
    void on_next_present(std::function<void()> done) { next_present_ = std::move(done); }
    // Runs `built` once, when the next frame's scene is built and goes to
    // the GL renderer (made on the first frame): what comes after it is the
    // driver's drawing and the swap.
    void on_next_draw(std::function<void()> built) { next_draw_ = std::move(built); }
    // When each frame of the last turn was on screen, in order: a turn can
    // put more than one frame up (an animation's next one after the first).
    std::vector<std::chrono::steady_clock::time_point> const& last_turn_presents() const {
        return turn_presents_;
    }
    // Where the time of each of those frames went, in the same order.
    std::vector<FramePhases> const& last_turn_phases() const { return turn_phases_; }
    // On, each frame waits for the driver to fill its pixels before it is
    // put on the window, so that the phases tell the two apart (the bench
    // programs). Off (the default), a driver fills while the loop goes on.
    void wait_for_fill(bool on) { wait_for_fill_ = on; }
    // The renderer with the GL context current on no window, for frames
    // rendered offscreen only; none when it could not start.
    gl::Renderer* offscreen_renderer();
    // The colour under the scene (views paint their own backgrounds).
    Hsla clear_color = kWhite;

private:
    Runtime() = default;
    void handle(SDL_Event const& e, App& app);
    void draw_windows(App& app);
    bool ensure_renderer(SdlWindow* w);
    bool warm_up_when_quiet(App& app);
    Window* window_for(App& app, std::uint32_t sdl_id, SdlWindow** sw = nullptr);
    void bind(Window& w, SdlWindow& sw);
    void update_text_input(Window& w, SdlWindow& sw);
    void put_on_screen(Window& w, SdlWindow& sw, bool uncovered);
    void take_new_size(SdlWindow& sw);
    void retake_size(SdlWindow& sw);
    // Counts a frame put on screen and runs what waited for one.
    void presented();

    std::shared_ptr<SdlPlatform> platform_;
    std::shared_ptr<SdlDispatcher> dispatcher_;
    std::shared_ptr<fonts::FontTextSystem> text_system_;
    std::shared_ptr<AssetSource> assets_;
    std::unique_ptr<gl::Renderer> renderer_;
    // Each window's last picture, so that a frame redraws only what changed.
    std::map<SdlWindow*, std::unique_ptr<gl::RetainedFrame>> kept_;
    // The drawable size of each window's last frame on the screen.
    std::map<SdlWindow*, std::pair<int, int>> shown_size_;
    // The size of each window's back buffer as the GL driver took it; none
    // after a swap, until the next frame has it taken again.
    std::map<SdlWindow*, std::optional<std::pair<int, int>>> buffer_size_;
    std::optional<bool> copy_sub_buffer_;
    std::vector<SdlWindow*> bound_;
    std::vector<std::string> drops_;
    // After `platform_`: it goes while SDL is still up.
    std::unique_ptr<DropPoints> drop_points_;
    bool text_input_on_ = false;
    bool animating_ = false;
    // When the last event other than a posted job's wake-up came, and
    // whether the quiet since has been used to give back free memory.
    Duration last_input_{0};
    bool idle_released_ = false;
    std::uint64_t frames_ = 0;
    std::function<void()> next_present_;
    std::function<void()> next_draw_;
    std::vector<std::chrono::steady_clock::time_point> turn_presents_;
    std::vector<FramePhases> turn_phases_;
    // The phases of the frame to come, gathered as the turn goes.
    FramePhases phases_;
    bool wait_for_fill_ = false;
};

// The keystroke SDL reports, without the text it types; none for a lone
// modifier key.
std::optional<Keystroke> keystroke_from_sdl(SDL_Keysym const& key);
Modifiers modifiers_from_sdl(std::uint16_t mod);

}  // namespace platform::ui::sdl
