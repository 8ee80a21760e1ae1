// What runs on the model before each frame of the main window is built
// (`run_frame_upkeep`): the hosted inputs take the model's texts, the
// field scroll, variables and generated code follow the active request, the
// tab bars' indicators slide to the chosen slot, the Visualizer's preview
// follows its response, the request editor lays out its grids, and
// animations settle when they are off. Also what the application installs once for the views
// (`install_view_services`).
#pragma once

#include "app/velmor_app.h"
#include "platform/ui/window.h"

namespace ui::root {

void run_frame_upkeep(app::VelmorApp& app, platform::ui::Window& window,
                      platform::ui::Context<app::VelmorApp>& cx);

// The field layer's popups and the other services the views offer it.
void install_view_services(app::VelmorApp& app);

// Whether something still animates, so the next frame must come.
bool frame_animating(app::VelmorApp const& app, platform::ui::Duration now);

}  // namespace ui::root
