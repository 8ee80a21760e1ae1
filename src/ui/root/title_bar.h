// The main window's title bar (`render_title_bar`): the product button that
// opens the app menu, the workspace and project crumbs, the page tab strip
// with its add button, and the caption buttons. The bar is the window's
// drag area; the caption buttons minimize, maximize or restore and ask the
// window to close.
#pragma once

#include "ui/chrome/view_context.h"

namespace ui::root {

using chrome::AnyElement;
using chrome::ViewContext;

inline constexpr float kTitleBarHeight = 32;
// The tab area's widest while the window is restored, unless its tabs at
// full width need more.
inline constexpr float kRestoredTabAreaWidth = 760;

// The name of the active workspace, "Default" when none matches.
std::string workspace_crumb_label(app::VelmorApp const& app);
// The project collection's name; none when no loaded collection has the id.
std::optional<std::string> project_crumb_label(app::VelmorApp const& app);

AnyElement render_title_bar(ViewContext const& cx);
// The three caption buttons ("windows-window-controls").
AnyElement render_window_controls(ViewContext const& cx);

}  // namespace ui::root
