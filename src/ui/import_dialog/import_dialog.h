// The settings window's "Import Data" page body (`render_import_dialog`):
// one tab per other client (Postman, Bruno, Yaak, Insomnia) and a scan
// button, then the shown client's scanning panel, its list of what the last
// scan found with selection and an import button, or Insomnia's message.
// It keeps no state: everything is read from the application each frame.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/import/state.h"
#include "platform/ui/div.h"
#include "ui/chrome/view_context.h"

namespace ui::import_dialog {

// Adds the dialog's root to `parent`.
void render_import_dialog(chrome::ViewContext const& cx, platform::ui::Div& parent);

// "Scanning for Postman data..." and the like.
std::string_view scanning_text(app::model::ImportSource source);
// The Insomnia panel's text for a scan that listed no workspace.
std::string insomnia_message(app::import::ImportState const& state);

// What an empty list says after a scan: nothing was found, where the scan
// looked (the home folder written "~") and what the user can do instead.
std::string nothing_found_message(app::model::ImportSource source,
                                  domain::onboarding::SearchPlaces const& places);

}  // namespace ui::import_dialog
