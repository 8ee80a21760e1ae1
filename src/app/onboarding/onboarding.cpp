/*
 * Carries out the choices made on the first-run pages and in the import dialog, and answers what
 * those views ask about the scans. Page state, scan results and import actions all come from the
 * library state beside the application. Scans and imports go through ImportActions, which builds a
 * host and context per call and dispatches on the source. The totals and the recommendation are
 * computed from the scan results on demand, so they follow the scans as results arrive.
 */
#include "app/onboarding/onboarding.h"

#include <algorithm>

#include "app/import/app_host.h"
#include "app/import/scans.h"
#include "app/import/sources.h"
#include "app/library/app_state.h"
#include "app/library/open_folders.h"
#include "app/shell/settings_ops.h"
#include "platform/ui/app.h"

namespace app::onboarding {

namespace {

import::ImportState const& imports(VelmorApp const& app){return library::library_state(app).imports;
}

// The source's last scan left results that a card can show without a rescan.
bool has_results(import::ImportState const& s, ImportSource source) {
    switch (source) {
        case ImportSource::Postman: return !s.postman_items.empty();
        case ImportSource::Bruno: return !s.bruno_folders.empty();
        case ImportSource::Yaak: return !s.yaak_workspaces.empty();
        // Insomnia goes by a flag, so a finished scan that found nothing still counts as a result.
        // For the other three an empty list leads to another scan.
        case ImportSource::Insomnia: return s.insomnia_scanned;
    }
    return false;
}

}  // namespace app::onboarding

// Hands out mutable state from a const application, so page changes made through it need no
// mutable VelmorApp.
OnboardingState& onboarding_state(VelmorApp const& app) { return library::library_state(app).onboarding; }

ImportActions const& import_actions(VelmorApp const& app) {
    return *library::library_state(app).import_actions;
}

// The actions are reached through import_actions instead of being called directly, so whichever
// ImportActions object the library state holds does the scanning.
void ImportActions::scan(VelmorApp& app, Cx& cx, ImportSource source) const {
    import::AppImportHost host(app);
    auto const icx = import::app_import_context(app, cx.app(), cx.weak_entity());
    switch (source) {
        case ImportSource::Postman: return import::scan_postman_sources(host, icx);
        case ImportSource::Bruno: return import::scan_bruno_sources(host, icx);
        case ImportSource::Yaak: return import::scan_yaak_sources(host, icx);
        case ImportSource::Insomnia: return import::scan_insomnia_sources(host, icx);
    }
}

void ImportActions::import_selected(VelmorApp& app, Cx& cx, ImportSource source) const {
    import::AppImportHost host(app);
    auto const icx = import::app_import_context(app, cx.app(), cx.weak_entity());
    switch (source) {
        case ImportSource::Postman: return import::import_selected_postman_items(host, icx);
        case ImportSource::Bruno: return import::import_selected_bruno_items(host, icx);
        // Yaak goes through a confirm step where the others import their selected items.
        case ImportSource::Yaak: return import::confirm_yaak_import(host, icx);
        case ImportSource::Insomnia: return import::import_selected_insomnia_workspaces(host, icx);
    }
}

std::string_view source_name(ImportSource source) {
    switch (source) {
        case ImportSource::Postman: return "Postman";
        case ImportSource::Bruno: return "Bruno";
        case ImportSource::Yaak: return "Yaak";
        case ImportSource::Insomnia: return "Insomnia";
    }
    return "";
}

import::ImportSource pipeline_source(ImportSource source){
    // Converts by number, so both enums must give the same value to the same source. Adding or
    // reordering a source in one of them means changing the other.
    return static_cast<import::ImportSource>(static_cast<std::uint8_t>(source));
}

// One entry point for both pages: with finish false it shows the import page, with finish true it
// ends the onboarding.
void next_page(VelmorApp& app, Cx& cx, bool finish) {
    auto& state = onboarding_state(app);
    if (!finish) {
        state.page = 1;
        if (state.scans_started) return;
        // Set before the scans start and not reset by previous_page, so going back and pressing
        // Continue again shows the existing results instead of scanning anew.
        state.scans_started = true;
        for (auto source : kSources) import_actions(app).scan(app, cx, source);
        return;
    }
    // The flag is written and saved once. Later calls skip this block and do no more than make
    // sure a tab is open.
    if (!app.settings.onboarding_done) {
        app.settings.onboarding_done = true;
        state.page = 0;
        app.save();
    }
    // Leaves tabs that are already open alone; a blank request tab is added when there would be
    // nothing to show.
    if (app.tabs.tabs.empty()) app.open_request_tab();
}

void previous_page(VelmorApp& app) { onboarding_state(app).page = 0; }

void choose_theme(VelmorApp& app, std::string_view name) {
    if (name == app.themes.active_name()) return;
    app.set_theme(name);
}

std::string_view preset_status_name(keymap::KeymapPreset preset) {
    switch (preset) {
        case keymap::KeymapPreset::Velmor: return "Velmor (Default)";
        case keymap::KeymapPreset::Bruno: return "Bruno";
        case keymap::KeymapPreset::Postman: return "Postman";
        case keymap::KeymapPreset::Yaak: return "Yaak";
    }
    return "";
}

void choose_keymap_preset(VelmorApp& app, Cx& cx, keymap::KeymapPreset preset) {
    // Choosing the current preset again does nothing: no reload, no save and no status message.
    if (preset == app.settings.keymap_preset) return;
    app.settings.keymap_preset = preset;
    // The preset lives in two places, the saved settings and the live key table. Both must change
    // before reload_keymap runs, or the reload would work from the old preset.
    app.keymap.table.preset = preset;
    // Emptied so that the reload fills every label from the new preset.
    for (auto& label : app.keymap.labels) label.clear();
    app.reload_keymap(cx.app());
    app.save();
    app.set_status("Switched to " + std::string(preset_status_name(preset)) + " keyboard shortcut preset",
                   false);
}

void open_import_source(VelmorApp& app, Cx& cx, ImportSource source) {
    // The page is selected first, so the user already sees the source while its scan runs.
    shell::select_import_source(app, source);
    if (!has_results(imports(app), source)) import_actions(app).scan(app, cx, source);
}

bool collection_operation_running(VelmorApp const& app) {
    // Either an import flow in progress or a busy folder open is enough.
    return imports(app).import_flow.has_value() || library::open_collection_busy(app);
}

std::uint64_t source_total(import::ImportState const& s, ImportSource source) {
    std::uint64_t total = 0;
    switch (source) {
        case ImportSource::Postman:
            for (auto const& item : s.postman_items)
                if (item.kind == import::PostmanItemKind::Collection) total += item.count;
            break;
        case ImportSource::Bruno:
            for (auto const& f : s.bruno_folders) total += f.file_count;
            break;
        case ImportSource::Yaak:
            for (auto const& w : s.yaak_workspaces) total += w.request_count;
            break;
        case ImportSource::Insomnia:
            for (auto const& w : s.insomnia_workspaces) total += w.request_count;
            break;
    }
    return total;
}

std::optional<Recommendation> recommended_source(import::ImportState const& s) {
    std::optional<Recommendation> best;
    for (auto source : kSources) {
        auto const total = source_total(s, source);
        // The strict comparison settles ties by the order of kSources: Postman 12, Bruno 12 and
        // Yaak 9 recommend Postman. A source with 0 is never recommended, even when it is the only
        // one scanned.
        if (total > 0 && (!best || total > best->total)) best = Recommendation{source, total};
    }
    return best;
}

bool scanning(import::ImportState const& s, ImportSource source) {
    switch (source) {
        case ImportSource::Postman: return s.postman_scanning;
        case ImportSource::Bruno: return s.bruno_scanning;
        case ImportSource::Yaak: return s.yaak_scanning;
        case ImportSource::Insomnia: return s.insomnia_scanning;
    }
    return false;
}

bool any_scan_running(import::ImportState const& s) {
    // Goes through kSources, so a source missing from that list would not be noticed here, nor
    // scanned by next_page.
    return std::ranges::any_of(kSources, [&](auto source) { return scanning(s, source); });
}

}  // namespace app::onboarding
