// The progress overlays (workspace switch, import, opening collections,
// the push before closing): a
// dimmed layer and a card 80 px from the top that names the operation and
// turns a loader while the user waits, with a cancel row where the
// operation can stop.
#pragma once

#include <optional>
#include <string>

#include "ui/chrome/view_context.h"

namespace ui::root {

// "Switching to <name>", or "Switching workspace" without a name.
std::string workspace_switch_title(std::optional<std::string> const& name);

chrome::AnyElement render_workspace_switch_overlay(chrome::ViewContext const& cx);
// While an import runs: its file, phase and a cancel row.
chrome::AnyElement render_import_overlay(chrome::ViewContext const& cx);
// While collections are opened from a folder: the folder, phase and a
// cancel row.
chrome::AnyElement render_open_collection_overlay(chrome::ViewContext const& cx);
// While the workspace is pushed before the application closes.
// The loader's step while the window waits for the sync before closing.
std::string close_sync_step(app::VelmorApp const& app);
chrome::AnyElement render_close_sync_overlay(chrome::ViewContext const& cx);

}  // namespace ui::root
