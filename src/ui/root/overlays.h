// The overlays of the main window in their stacking order
// (`overlay_stack`): each is drawn while the model asks for it, a later one
// over an earlier one. Rows whose views are still to come are listed with
// no builder and draw nothing; the git rows come later.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/ui/div.h"
#include "ui/chrome/view_context.h"

namespace ui::root {

struct OverlayRow {
    std::string_view name;
    bool (*shown)(app::VelmorApp const& app);
    // None while the view is still to come.
    chrome::AnyElement (*build)(chrome::ViewContext const& cx);
};

// All 33 rows, bottom first.
std::vector<OverlayRow> const& overlay_stack();
// The rows shown now that have a view, bottom first: what the root draws.
std::vector<OverlayRow const*> shown_overlay_rows(app::VelmorApp const& app);
std::vector<std::string_view> shown_overlays(app::VelmorApp const& app);

// Appends every shown overlay to `root`.
void append_overlays(chrome::ViewContext const& cx, platform::ui::Div& root);

}  // namespace ui::root
