// What the first-run pages and the import dialog do to the application: the
// page flow (Continue starts the four scans once, Finish Setup marks the
// onboarding done), the theme and base keymap choices, opening the settings
// window on a source, and the per-source request totals that pick the
// client to recommend. UI thread, inside updates of the entity.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "app/import/state.h"
#include "app/onboarding/state.h"
#include "app/velmor_app.h"
#include "keymap/preset.h"
#include "platform/ui/entity.h"

namespace app::onboarding {

using Cx = platform::ui::Context<VelmorApp>;
using model::ImportSource;

inline constexpr ImportSource kSources[] = {ImportSource::Postman, ImportSource::Bruno, ImportSource::Yaak,
                                            ImportSource::Insomnia};

// "Postman", "Bruno", "Yaak", "Insomnia".
std::string_view source_name(ImportSource source);
import::ImportSource pipeline_source(ImportSource source);

// The first-run pages' state and the import actions, kept beside the
// application.
OnboardingState& onboarding_state(VelmorApp const& app);
ImportActions const& import_actions(VelmorApp const& app);

// Continue on the basics page, Finish Setup on the import page.
void next_page(VelmorApp& app, Cx& cx, bool finish);
void previous_page(VelmorApp& app);
// Applies the theme unless it is the active one.
void choose_theme(VelmorApp& app, std::string_view name);
// Switches the base keymap unless it is the current one; the status line
// says so.
void choose_keymap_preset(VelmorApp& app, Cx& cx, keymap::KeymapPreset preset);
// "Velmor (Default)", "Bruno", "Postman", "Yaak".
std::string_view preset_status_name(keymap::KeymapPreset preset);

// Opens the settings window's import page on the source and starts its
// scan unless its results are there already.
void open_import_source(VelmorApp& app, Cx& cx, ImportSource source);

// A collection import or open is running: import buttons are disabled.
bool collection_operation_running(VelmorApp const& app);

// Requests found per source: Postman collections' counts, Bruno folders'
// file counts, Yaak and Insomnia workspaces' request counts.
std::uint64_t source_total(import::ImportState const& state, ImportSource source);
struct Recommendation {
    ImportSource source;
    std::uint64_t total;
};
// The source with the most requests, ties to the earlier; none when all are 0.
std::optional<Recommendation> recommended_source(import::ImportState const& state);
bool any_scan_running(import::ImportState const& state);
bool scanning(import::ImportState const& state, ImportSource source);

}  // namespace app::onboarding
