// A demo view that exercises what the renderer draws (boxes, borders, dashed
// borders, shadows, text in both families with styled runs and fallback
// glyphs, icons, an image, a stroked path), and the assets it uses.
#pragma once

#include "platform/ui/app.h"
#include "platform/ui/element.h"
#include "platform/ui/window.h"

namespace demo {

void add_demo_assets(platform::ui::MemoryAssets& assets);
platform::ui::AnyElement demo_view(platform::ui::Window& w, platform::ui::App& app);

}  // namespace demo
