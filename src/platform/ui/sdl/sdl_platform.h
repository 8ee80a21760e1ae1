// The platform services on SDL2: OpenGL windows (client-side decorations with
// SDL's hit-test for the caption and the edges), clipboard, cursors, displays,
// URLs and folders through xdg-open, file pickers through the desktop portal,
// and the system bell.
#pragma once

#include <SDL.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/result.h"
#include "platform/ui/dispatcher.h"
#include "platform/ui/platform.h"
#include "platform/ui/sdl/driver_preload.h"

namespace platform::ui::sdl {

class FilePicker;

// What a point of a client-decorated window is for the window manager.
enum class HitArea {
    Normal,
    Drag,
    ResizeTop,
    ResizeTopRight,
    ResizeRight,
    ResizeBottomRight,
    ResizeBottom,
    ResizeBottomLeft,
    ResizeLeft,
    ResizeTopLeft
};

class SdlWindow : public PlatformWindow {
public:
    SdlWindow(SDL_Window* w, WindowOptions const& options);
    ~SdlWindow() override;
    SDL_Window* sdl() const { return window_; }
    std::uint32_t id() const { return SDL_GetWindowID(window_); }
    bool closed() const { return closed_; }
    // Says which points are the app's caption (drag) area; the edges of a
    // client-decorated window resize it.
    void set_hit_test(std::function<HitArea(Point)> fn) { hit_test_ = std::move(fn); }
    // What SDL's hit-test answers for `p` in window coordinates.
    HitArea hit_area(Point p) const;
    // The window was uncovered and its last frame is to be put up again.
    void set_needs_present() { needs_present_ = true; }
    bool take_needs_present() { return std::exchange(needs_present_, false); }
    // Raised (and activated) once the window manager has mapped it.
    void raise_when_shown() { raise_when_shown_ = true; }
    // The window manager has mapped the window.
    void shown();

    Size content_size() const override;
    float scale_factor() const override;
    void set_title(std::string_view title) override;
    void activate() override;
    void close() override;
    void start_window_resize(ResizeEdge edge) override;
    void start_window_move() override;
    void toggle_fullscreen() override;
    bool is_fullscreen() const override;
    void zoom() override;
    void minimize() override;
    bool is_maximized() const override;
    bool is_minimized() const override;
    std::optional<Point> screen_position() const override;
    // What the window manager holds of the window is read again when next
    // asked: called on each of the window's events. A resize brings three
    // of them, each read costing the X server two round trips.
    void refresh_manager_state() { manager_state_read_ = false; }
    void request_decorations(WindowDecorations d) override;
    WindowDecorations decorations() const override { return decorations_; }
    Tiling tiling() const override { return {}; }
    void set_client_inset(float inset) override { inset_ = inset; }
    bool shows_transparency() const override;
    // A compositor may have started or stopped since the last look.
    void recheck_transparency() { transparency_.reset(); }
    void set_resize_hit_test(std::function<std::optional<ResizeEdge>(Point)> fn) override {
        resize_hit_test_ = std::move(fn);
    }
    bool can_minimize() const override { return true; }
    bool can_maximize() const override;
    float client_inset() const { return inset_; }
    void set_background_appearance(WindowBackgroundAppearance a) override { background_ = a; }
    void play_system_bell() override;
    void show_character_palette() override {}

private:
    static SDL_HitTestResult hit_test(SDL_Window* w, SDL_Point const* p, void* self);
    SDL_Window* window_;
    WindowDecorations decorations_;
    WindowBackgroundAppearance background_;
    float inset_ = 0;
    mutable std::optional<bool> transparency_;
    bool closed_ = false;
    bool needs_present_ = false;
    bool raise_when_shown_ = false;
    // What an X window manager holds of the window (its _NET_WM_STATE and
    // WM_STATE), none elsewhere. SDL's own flags lose the maximized state
    // when a maximized window comes back from the task bar.
    struct ManagerState {
        bool maximized = false, minimized = false;
    };
    std::optional<ManagerState> const& manager_state() const;
    mutable std::optional<ManagerState> manager_state_;
    mutable bool manager_state_read_ = false;
    std::function<HitArea(Point)> hit_test_;
    std::function<std::optional<ResizeEdge>(Point)> resize_hit_test_;
};

class SdlPlatform : public PlatformServices {
public:
    // Starts SDL's video subsystem; fails when there is no display. The GL
    // driver loads meanwhile on `preload`, started earlier by the caller, or
    // on one started here.
    static Result<std::shared_ptr<SdlPlatform>> create(std::unique_ptr<DriverPreload> preload = nullptr);
    ~SdlPlatform() override;
    // Picker answers and background jobs come back through `dispatcher`.
    void set_dispatcher(std::shared_ptr<Dispatcher> d) { dispatcher_ = std::move(d); }

    std::unique_ptr<PlatformWindow> open_window(WindowOptions const& options) override;
    bool write_to_clipboard(std::string text) override;
    std::optional<std::string> read_from_clipboard() override;
    std::optional<std::string> read_clipboard_to_paste() override;
    void open_url(std::string_view url) override;
    void reveal_path(std::string_view path) override;
    void prompt_for_paths(PathPromptOptions const& options, PathsCallback done) override;
    void prompt_for_new_path(std::string_view directory, std::string_view suggested_name,
                             PathCallback done) override;
    void set_status_handler(std::function<void(std::string)> fn) override { status_ = std::move(fn); }
    std::string window_error() const override { return last_error_; }
    std::vector<Bounds> displays() const override;
    std::optional<Bounds> primary_display() const override;
    void set_cursor_style(CursorStyle style) override;
    void quit() override { quit_requested_ = true; }
    void restart(std::optional<std::string> binary) override;

    bool quit_requested() const { return quit_requested_; }
    std::optional<std::string> const& restart_binary() const { return restart_binary_; }
    bool restart_requested() const { return restart_requested_; }
    SDL_GLContext gl_context() const { return gl_; }
    // Makes the GL context current without a visible window.
    void make_context_current() const;
    // The clipboard changed outside (or the window got the focus back): the
    // next read asks the system again. Views read the clipboard every frame,
    // and on X11 each system read is a round trip to the clipboard's owner.
    void clipboard_changed() { clipboard_known_ = false; }

private:
    SdlPlatform() = default;
    void run_detached(std::string program, std::vector<std::string> args);
    std::shared_ptr<Dispatcher> dispatcher_;
    SDL_GLContext gl_ = nullptr;
    SDL_Window* context_window_ = nullptr;
    std::map<CursorStyle, SDL_Cursor*> cursors_;
    std::optional<CursorStyle> cursor_;
    bool quit_requested_ = false, restart_requested_ = false;
    std::optional<std::string> restart_binary_;
    std::string last_error_;
    std::unique_ptr<FilePicker> picker_;
    std::unique_ptr<DriverPreload> driver_preload_;
    std::function<void(std::string)> status_;
    std::optional<std::string> clipboard_;
    bool clipboard_known_ = false;
};

}  // namespace platform::ui::sdl
