// What a view function gets besides the model and the palette (`ViewCx`):
// the window, the UI application and a weak handle to `VelmorApp` that its
// handlers and layout callbacks update the model through.
#pragma once

#include "app/velmor_app.h"
#include "platform/ui/app.h"
#include "platform/ui/dispatcher.h"
#include "platform/ui/window.h"

namespace ui {

struct ViewCx {
    platform::ui::Window& window;
    platform::ui::App& ui;
    platform::ui::WeakEntity<app::VelmorApp> app;

    platform::ui::Duration now() const { return ui.dispatcher().now(); }
};

}  // namespace ui
