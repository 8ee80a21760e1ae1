// The room of the title bar's tab strip. The strip measures itself while it
// is laid out (`title_strip_probe`); when the window's width or the sidebar
// changed since, `give_title_strip_room` works the room out before the frame
// is built from what was measured beside the strip, so that the frame needs
// no second build when it comes out the same.
#pragma once

#include "ui/chrome/view_context.h"

namespace ui::root {

// The tab area's widest: none while the window is maximized or full screen.
float title_tab_area_widest(app::VelmorApp const& app, bool restored);

// The strip's measuring box: stores its room under "titlebar-tabs-scroll"
// and where it sat in the window.
chrome::AnyElement title_strip_probe(chrome::ViewContext const& cx);

// The room the strip is drawn with: the one given this frame, else the one
// it measured.
float title_strip_room(app::VelmorApp const& app);

// The crumbs' measuring box: where they end at their own width.
chrome::AnyElement title_crumbs_probe(chrome::ViewContext const& cx);

// Before the frame is built: the strip's room for the window as it is now,
// when it changed and the last frame's layout tells it.
void give_title_strip_room(app::VelmorApp& app, platform::ui::Window& window);

}  // namespace ui::root
