// The response panel (`render_response_panel`): the header row with the
// five tabs (Body, Headers, Tests, Visualizer, Examples) and the status
// cluster (status pill, duration, size, test summary; the live pill while
// sending), then the selected tab's content. The entry the window's
// response slot calls.
#pragma once

#include <cstddef>

#include "ui/chrome/view_context.h"

namespace ui::response {

inline constexpr float kHeaderHeight = 41.f;

platform::ui::AnyElement render_response_panel(chrome::ViewContext const& cx, float height);

// The tab press: selects it, scrolls it into view and saves the session.
void select_response_tab(app::VelmorApp& app, std::size_t tab);
// The pointer left the tab strip: the hover highlight fades where it is.
void leave_response_tab_strip(app::VelmorApp& app, platform::ui::Duration now);
// Whether the hover highlight is still sliding or fading.
bool response_tabs_animating(app::VelmorApp const& app, platform::ui::Duration now);

}  // namespace ui::response
