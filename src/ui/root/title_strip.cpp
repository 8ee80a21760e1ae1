/*
 * Works out the tab strip's width before a frame is built and checks it against the layout that
 * follows. Both probes write what they measured into `chrome.title_strip`; the next
 * `give_title_strip_room` reads it back beside the current window and sidebar sizes. A worked-out
 * room sits in `given` for one frame: `title_strip_room` prefers it to the stored one, and the
 * strip's probe clears it and asks for a redraw when the real width differs.
 */
#include "ui/root/title_strip.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ui/chrome/fold_row.h"
#include "ui/chrome/page_tabs.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/root/title_bar.h"

namespace ui::root {

namespace pui = platform::ui;

namespace {

constexpr char const* kRow = "titlebar-tabs-scroll";
// The hairline drawn before the strip inside the tab area.
constexpr float kHairline = 1;

bool restored(pui::Window& w) {
    auto& p = w.platform_window();
    return !p.is_fullscreen() && !p.is_maximized();
}

}  // namespace

// The limit grows with the drawn tabs, each counted at full width plus 1, with 8 added once.
// Infinity lets the callers compare and take minimums without a special case.
float title_tab_area_widest(app::VelmorApp const& app, bool restored) {
    if (!restored) return std::numeric_limits<float>::infinity();
    auto const tabs = static_cast<float>(chrome::drawn_page_tabs(app).size());
    return std::max(kRestoredTabAreaWidth, tabs * (chrome::kTabWidth + 1) + 8);
}

float title_strip_room(app::VelmorApp const& app) {
    if (auto const given = app.chrome.title_strip.given) return *given;
    return chrome::fold_room(app, kRow);
}

chrome::AnyElement title_strip_probe(chrome::ViewContext const& cx) {
    auto& p = cx.window.platform_window();
    app::model::ChromeState::TitleStripPlace seen;
    seen.window_width = cx.window.viewport_size().width;
    seen.sidebar_collapsed = cx.app.layout.sidebar_collapsed;
    seen.sidebar_width = cx.app.layout.sidebar_width;
    seen.fullscreen = p.is_fullscreen();
    seen.maximized = p.is_maximized();
    float const widest = title_tab_area_widest(cx.app, restored(cx.window));
    return chrome::measuring_box(
        std::string(kRow) + "-room", [weak = cx.entity, seen, widest](pui::Bounds b, pui::App& ui) {
            (void)weak.update(ui, [&](app::VelmorApp& v, pui::Context<app::VelmorApp>& c) {
                auto& place = v.chrome.title_strip;
                // Copied before the reset below, because it decides at the end which room the
                // frame was built with.
                auto const given = place.given;
                // The box scrolls with the tabs; the strip itself does not.
                float const left = b.origin.x - v.pages.strip_scroll.offset().x;
                float const room = b.size.width;
                place.window_width = seen.window_width;
                place.sidebar_collapsed = seen.sidebar_collapsed;
                place.sidebar_width = seen.sidebar_width;
                place.fullscreen = seen.fullscreen;
                place.maximized = seen.maximized;
                place.given.reset();
                // At its widest the strip leaves free room to its right.
                place.right.reset();
                // In a restored window 1200 wide, a strip at 301 with a room of 500 ends at 801,
                // so `right` becomes 399.
                if (room + kHairline < widest - 0.5f) place.right = seen.window_width - (left + room);
                // Stored relative to the sidebar's edge, so it holds for another sidebar width;
                // while collapsed the last value stays for when the sidebar opens again.
                if (!seen.sidebar_collapsed) place.row_left = left - kHairline - seen.sidebar_width;
                auto& stored = v.chrome.fold_room[kRow];
                if (given) {
                    // The frame was built with the room given; any other width redraws it.
                    stored = room;
                    if (*given != room) c.notify();
                    return;
                }
                // Differences under a quarter pixel are not stored, so they cause no further
                // redraw.
                if (std::abs(stored - room) < 0.25f) return;
                stored = room;
                c.notify();
            });
        });
}

chrome::AnyElement title_crumbs_probe(chrome::ViewContext const& cx) {
    bool const collapsed = cx.app.layout.sidebar_collapsed;
    float const sidebar = cx.app.layout.sidebar_width;
    return chrome::measuring_box(
        "titlebar-crumbs-room", [weak = cx.entity, collapsed, sidebar](pui::Bounds b, pui::App& ui) {
            (void)weak.update(ui, [&](app::VelmorApp& v, pui::Context<app::VelmorApp>&) {
                float const end = b.origin.x + b.size.width;
                auto& place = v.chrome.title_strip;
                // Beside the sidebar they may be squeezed to its width.
                if (collapsed || end < sidebar - 0.5f)
                    place.crumbs_end = end;
                else
                    place.crumbs_end.reset();
            });
        });
}

// Example: with `right` 399, `row_left` 60 and a sidebar of 240, a window narrowed from 1200 to
// 1100 gives 1100 - 399 - (300 + 1) = 400.
void give_title_strip_room(app::VelmorApp& app, pui::Window& window) {
    auto& place = app.chrome.title_strip;
    place.given.reset();
    auto& p = window.platform_window();
    float const width = window.viewport_size().width;
    auto const& l = app.layout;
    // Nothing beside the strip moved, so the stored room still holds and `given` stays empty.
    if (width == place.window_width && l.sidebar_collapsed == place.sidebar_collapsed &&
        l.sidebar_width == place.sidebar_width)
        return;
    // Without `right` the strip was at its widest and the space beside it is unknown; a changed
    // window mode makes the old distances unusable.
    if (!place.right || p.is_fullscreen() != place.fullscreen || p.is_maximized() != place.maximized) return;
    auto const left_end = l.sidebar_collapsed
                              ? place.crumbs_end
                              : place.row_left.transform([&](float row) { return row + l.sidebar_width; });
    if (!left_end || !app.chrome.fold_room.contains(kRow)) return;
    float const widest = title_tab_area_widest(app, restored(window));
    float const room = std::min(width - *place.right - (*left_end + kHairline), widest - kHairline);
    // A room of zero or less is not given, and the strip falls back to its stored one.
    if (room > 0) place.given = room;
}

}  // namespace ui::root
