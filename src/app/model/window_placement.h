// Where the main window stands while it is neither maximized, minimized nor
// full screen, and whether it was left maximized (`WindowPlacement`): each
// frame notes what the window shows, the next save keeps it, and the next
// start opens the window there, maximized again when it was.
#pragma once

#include <optional>
#include <utility>

namespace app::model {

struct WindowPlacement {
    std::optional<std::pair<float, float>> size;
    std::optional<std::pair<float, float>> origin;
    bool maximized = false;
    // Kept in memory only: the normal size before its last change, with the
    // place it had then, and whether the last frame saw the window
    // maximized.
    std::optional<std::pair<float, float>> earlier_size, earlier_origin;
    bool seen_maximized = false;
};

// The window as one frame finds it.
struct WindowView {
    std::pair<float, float> size;
    std::optional<std::pair<float, float>> origin;
    bool maximized = false, minimized = false, fullscreen = false;
};

// A minimized or full-screen window changes nothing; a maximized one keeps
// the normal size and place it had and is noted as maximized; any other
// window is the normal one. A window manager may give the window its
// maximized size a frame before it says so: the size noted then is taken
// back for the one before it.
inline void note_window_placement(WindowPlacement& p, WindowView const& v) {
    if (v.minimized || v.fullscreen) return;
    if (v.maximized) {
        if (!p.seen_maximized && p.size == v.size && p.earlier_size) {
            p.size = p.earlier_size;
            p.origin = p.earlier_origin;
        }
        p.maximized = p.seen_maximized = true;
        return;
    }
    p.maximized = p.seen_maximized = false;
    if (v.size.first <= 0 || v.size.second <= 0) return;
    if (p.size != v.size) {
        p.earlier_size = p.size;
        p.earlier_origin = p.origin;
    }
    p.size = v.size;
    if (v.origin) p.origin = v.origin;
}

}  // namespace app::model
