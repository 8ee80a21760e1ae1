// The settings window's open, close and drill-down steps, the Import
// category, and the preference toggles with their status messages; each
// toggle saves.
#include <fmt/format.h>

#include "app/library/app_state.h"
#include "app/settings/catalogue.h"
#include "app/settings/sync_actions.h"
#include "app/velmor_app.h"
#include "domain/request_url/query.h"
#include "domain/request_url/split.h"
#include "platform/text/white_space.h"

namespace app {

namespace {

using Tag = model::InputFieldTag;
using Settings = model::Settings;

struct FlagToggle {
    bool Settings::*field;
    std::string_view on;
    std::string_view off;
};

constexpr FlagToggle kStream{&Settings::stream_responses, "Streaming responses on",
                             "Streaming responses off"};
constexpr FlagToggle kAnimations{&Settings::animations, "Animations on", "Animations off"};
constexpr FlagToggle kCompact{&Settings::compact_sidebar, "Compact sidebar on", "Compact sidebar off"};
constexpr FlagToggle kAge{&Settings::show_sidebar_age, "Sidebar request age on", "Sidebar request age off"};
constexpr FlagToggle kEndpoint{&Settings::label_requests_by_endpoint, "Requests labelled by URL endpoint",
                               "Requests labelled by name"};
constexpr FlagToggle kGrid{&Settings::kv_grid_layout, "Params and headers grid on",
                           "Params and headers grid off"};
constexpr FlagToggle kFullKv{&Settings::always_show_full_kv, "Always showing full param values",
                             "Full param values shown while editing"};
constexpr FlagToggle kNotes{&Settings::show_kv_notes, "Param and header notes on",
                            "Param and header notes off"};
constexpr FlagToggle kDates{&Settings::auto_date_parsing, "Auto date parsing on", "Auto date parsing off"};
constexpr FlagToggle kSyncClose{&Settings::git_sync_on_close, "Sync on close on", "Sync on close off"};
constexpr FlagToggle kAutosave{&Settings::autosave_requests, "Autosave on", "Autosave off"};
constexpr FlagToggle kTelemetry{&Settings::telemetry_diagnostics, "Crash reports on", "Crash reports off"};
constexpr FlagToggle kSyncPanel{&Settings::show_advanced_sync_panel, "Sync panel shown in the status bar",
                                "Sync panel hidden"};

constexpr std::string_view kScheduleOff = "Scheduled sync off";

void flip(VelmorApp& app, FlagToggle const& t) {
    bool& value = app.settings.*t.field;
    value = !value;
    app.set_status(std::string(value ? t.on : t.off));
    app.save();
}

// Ends a sync operation of the sub-page shown, dropping the page's message.
void end_subpage_sync_operation(VelmorApp& app) {
    auto shown = app.settings_page_shown();
    if (shown == model::kNoSyncSubpage || !shell::sync_state_belongs_to(shown, app.git_host->sync_state))
        return;
    settings::cancel_settings_sync_step(app);
}

void scroll_settings_to_top(VelmorApp& app) { app.settings_window.scroll.set_offset({0, 0}); }

}  // namespace

std::uint8_t VelmorApp::settings_page_shown() const {
    if (settings_window.sync_subpage == model::kNoSyncSubpage) return model::kNoSyncSubpage;
    if (!settings_window.open || !sync.remote) return model::kNoSyncSubpage;
    auto const matches = settings::settings_pages_matching(settings::settings_query(boxes.settings_search));
    auto const* shown = settings::shown_settings_match(matches, settings_window.category);
    if (!shown || !shown->sections.sync) return model::kNoSyncSubpage;
    return settings_window.sync_subpage;
}

bool VelmorApp::settings_sync_step_active() const {
    return shell::sync_state_belongs_to(settings_page_shown(), git_host->sync_state);
}

void VelmorApp::close_settings_page() {
    if (settings_window.sync_subpage == model::kNoSyncSubpage) return;
    end_subpage_sync_operation(*this);
    settings_window.sync_subpage = model::kNoSyncSubpage;
    scroll_settings_to_top(*this);
}

void VelmorApp::settings_page_back() {
    auto const page = settings_window.sync_subpage;
    if (page == model::kNoSyncSubpage) return;
    if (page == 0) {
        close_settings_page();
        return;
    }
    end_subpage_sync_operation(*this);
    settings_window.sync_subpage = 0;
    scroll_settings_to_top(*this);
}

void VelmorApp::close_settings() {
    close_settings_page();
    settings_window.open = false;
    boxes.settings_search.clear();
    boxes.keymap_search.clear();
    settings_window.recording.reset();
    settings_window.recorder_message.reset();
    // The Yaak key prompt is opened from the import data page.
    library::library_state(*this).imports.yaak_key_prompt_open = false;
    clear_focus_in({Tag::SettingsSearch, Tag::KeymapSearch, Tag::ThemeGallerySearch, Tag::YaakWorkspaceKey});
}

void VelmorApp::toggle_settings() {
    if (settings_window.open) {
        close_settings();
        return;
    }
    close_feedback();
    library::library_state(*this).imports.yaak_key_prompt_open = false;
    settings_window.open = true;
    settings_window.category = 0;
    settings_window.sync_subpage = model::kNoSyncSubpage;
    settings_window.recording.reset();
    settings_window.recorder_message.reset();
    focus_field(Tag::SettingsSearch);
}

void VelmorApp::select_import_source(model::ImportSource source) {
    if (!settings_window.open) toggle_settings();
    settings_window.category = model::kImportCategory;
    scroll_settings_to_top(*this);
    settings_window.import_source = source;
    // Starting the source's scan waits for the import flow to be hosted by
    // the application; the category shows what the scans found so far.
}

void VelmorApp::toggle_stream_responses() { flip(*this, kStream); }
void VelmorApp::toggle_animations() { flip(*this, kAnimations); }
void VelmorApp::toggle_compact_sidebar() { flip(*this, kCompact); }
void VelmorApp::toggle_show_sidebar_age() { flip(*this, kAge); }
void VelmorApp::toggle_label_requests_by_endpoint() { flip(*this, kEndpoint); }
void VelmorApp::toggle_kv_grid_layout() { flip(*this, kGrid); }
void VelmorApp::toggle_always_show_full_kv() { flip(*this, kFullKv); }
void VelmorApp::toggle_show_kv_notes() { flip(*this, kNotes); }
void VelmorApp::toggle_auto_date_parsing() { flip(*this, kDates); }
void VelmorApp::toggle_git_sync_on_close() { flip(*this, kSyncClose); }
void VelmorApp::toggle_telemetry_diagnostics() { flip(*this, kTelemetry); }

void VelmorApp::toggle_autosave_requests() {
    dirty_since.reset();
    flip(*this, kAutosave);
}

void VelmorApp::toggle_show_advanced_sync_panel() {
    if (settings.show_advanced_sync_panel && layout.sync_panel_open && !sync.side_panel_hold)
        toggle_sync_panel();
    flip(*this, kSyncPanel);
}

void VelmorApp::toggle_git_sync_schedule() {
    auto& minutes = settings.git_sync_interval_minutes;
    if (minutes != 0) {
        minutes = 0;
        set_status(std::string(kScheduleOff));
    } else {
        minutes = settings_window.remembered_sync_interval.value_or(1);
        set_status(fmt::format("Sync every {} minutes when something changed", minutes));
    }
    save();
}

void VelmorApp::toggle_show_full_url_params() {
    settings.show_full_url_params = !settings.show_full_url_params;
    for (auto& tab : tabs.tabs) {
        auto& r = tab.request;
        // The path's ":name" segments stay as typed: filling them in here
        // would write the values into the text for good, and the next
        // path-parameter sync would drop their rows.
        if (settings.show_full_url_params)
            r.url = domain::request_url::url_with_query(r.url, r.params, r.settings.encode_url);
        else
            r.url = domain::request_url::split_request_url(r.url).base;
    }
    if (focus.focused_field && focus.focused_field->tag() == Tag::Url)
        focus.field_caret = editor::snap_offset(active_tab().request.url, focus.field_caret);
    save();
}

}  // namespace app
