// The operating-system services the UI reaches through: windows and their
// operations, clipboard, URLs, folders, file pickers, displays, cursor, quit and
// restart. The real backend comes with the windowing layer; `fake_platform.h`
// records calls for tests.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/geometry.h"
#include "platform/ui/style.h"

namespace platform::ui {

enum class ResizeEdge { Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left, TopLeft };
enum class WindowDecorations { Server, Client };
enum class WindowBackgroundAppearance { Opaque, Transparent, Blurred };

// Which edges of the window touch a tiled neighbour or the screen.
struct Tiling {
    bool top = false, right = false, bottom = false, left = false;
    bool any() const { return top || right || bottom || left; }
    friend bool operator==(Tiling const&, Tiling const&) = default;
};

struct WindowOptions {
    std::string title;
    // An encoded image (PNG) the window manager shows for the window.
    std::shared_ptr<std::vector<std::uint8_t> const> icon;
    std::optional<Bounds> bounds;  // windowed bounds; centred on the primary display when unset
    // Opened maximized; `bounds` are what restoring it gives.
    bool maximized = false;
    std::optional<Size> min_size;
    std::string app_id;
    WindowBackgroundAppearance background = WindowBackgroundAppearance::Opaque;
    bool transparent_titlebar = false;
    std::optional<Point> window_controls_offset;
    WindowDecorations decorations = WindowDecorations::Server;
    bool focus = true;
    bool resizable = true;
    // Kept above other windows (small progress windows of helper programs).
    bool always_on_top = false;
};

class PlatformWindow {
public:
    virtual ~PlatformWindow() = default;
    virtual Size content_size() const = 0;
    virtual float scale_factor() const = 0;
    virtual void set_title(std::string_view title) = 0;
    virtual void activate() = 0;
    virtual void close() = 0;
    // Hands an interactive resize from `edge` to the window manager.
    virtual void start_window_resize(ResizeEdge edge) = 0;
    virtual void start_window_move() = 0;
    virtual void toggle_fullscreen() = 0;
    virtual bool is_fullscreen() const = 0;
    // Maximizes, or restores a maximized window.
    virtual void zoom() = 0;
    virtual void minimize() = 0;
    virtual bool is_maximized() const = 0;
    // Minimized (iconified): its size says nothing of the size it shows at.
    virtual bool is_minimized() const { return false; }
    // Where the window's top-left corner is on the screen, when the window
    // system tells.
    virtual std::optional<Point> screen_position() const { return std::nullopt; }
    virtual void request_decorations(WindowDecorations d) = 0;
    virtual WindowDecorations decorations() const = 0;
    virtual Tiling tiling() const = 0;
    // Space kept around client-side decorations for the resize shadow.
    virtual void set_client_inset(float inset) = 0;
    // Whether what the window leaves transparent shows what lies behind it:
    // without a compositor it shows as an opaque band instead.
    virtual bool shows_transparency() const { return true; }
    // Which edge of a client-decorated window a point resizes from; the
    // window's own band rule applies until one is given.
    virtual void set_resize_hit_test(std::function<std::optional<ResizeEdge>(Point)> fn) { (void)fn; }
    // Whether the window offers to be minimized and maximized.
    virtual bool can_minimize() const { return true; }
    virtual bool can_maximize() const { return true; }
    virtual void set_background_appearance(WindowBackgroundAppearance a) = 0;
    virtual void play_system_bell() = 0;
    virtual void show_character_palette() = 0;
};

struct PathPromptOptions {
    bool files = true;
    bool directories = false;
    bool multiple = false;
    std::string prompt;
    // What does the chooser's work where none answers (a drop, a typed
    // path), told before what to install for one: "Drop the folder on this
    // window". Only the install is told when it is empty.
    std::string without_chooser;
};

// Called with the chosen paths, or none when the user cancelled.
using PathsCallback = std::function<void(std::optional<std::vector<std::string>>)>;
using PathCallback = std::function<void(std::optional<std::string>)>;

class PlatformServices {
public:
    virtual ~PlatformServices() = default;
    virtual std::unique_ptr<PlatformWindow> open_window(WindowOptions const& options) = 0;
    // Whether the text reached the clipboard.
    virtual bool write_to_clipboard(std::string text) = 0;
    // May answer from what the last read found, for views that look every
    // frame.
    virtual std::optional<std::string> read_from_clipboard() = 0;
    // What a paste takes: asked of the system each time, since another
    // program can put a new text there without the window hearing of it.
    virtual std::optional<std::string> read_clipboard_to_paste() { return read_from_clipboard(); }
    virtual void open_url(std::string_view url) = 0;
    // Shows `path` selected in the system file manager.
    virtual void reveal_path(std::string_view path) = 0;
    virtual void prompt_for_paths(PathPromptOptions const& options, PathsCallback done) = 0;
    virtual void prompt_for_new_path(std::string_view directory, std::string_view suggested_name,
                                     PathCallback done) = 0;
    // Where a service cannot do what was asked (no file picker answers), it
    // reports a status-line text through `fn`.
    virtual void set_status_handler(std::function<void(std::string)> fn) { (void)fn; }
    // Why the last `open_window` gave no window.
    virtual std::string window_error() const { return "the window could not be opened"; }
    virtual std::vector<Bounds> displays() const = 0;
    virtual std::optional<Bounds> primary_display() const = 0;
    virtual void set_cursor_style(CursorStyle style) = 0;
    virtual void quit() = 0;
    // Starts a new instance (of `binary`, or this one) once this one has quit.
    virtual void restart(std::optional<std::string> binary) = 0;
};

}  // namespace platform::ui
