// The settings window's open, close and drill-down steps, the Import
// category, and the preference toggles with their status messages; each
// toggle saves.
#include <fmt/format.h>

#include "app/feedback/feedback_ops.h"
#include "app/library/app_state.h"
#include "app/settings/catalogue.h"
#include "app/settings/sync_actions.h"
#include "app/shell/settings_ops.h"
#include "app/velmor_app.h"
#include "domain/request_url/query.h"
#include "domain/request_url/split.h"
#include "platform/text/white_space.h"

namespace app {

namespace {

using Tag = model::InputFieldTag;
using Settings = model::Settings;

// Ties one bool of the settings to the status text for each of its states, so that a single
// function can serve all the plain switches. The member pointer names a field without holding any
// settings object; `flip` applies it to `app.settings`. The texts are views and own nothing, so
// they need storage that outlives the row, as the string literals below have.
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
// The text for the off state tells what happens instead of saying "off": the full values are then
// shown while editing.
constexpr FlagToggle kFullKv{&Settings::always_show_full_kv, "Always showing full param values",
                             "Full param values shown while editing"};
constexpr FlagToggle kNotes{&Settings::show_kv_notes, "Param and header notes on",
                            "Param and header notes off"};
constexpr FlagToggle kDates{&Settings::auto_date_parsing, "Auto date parsing on", "Auto date parsing off"};
constexpr FlagToggle kSyncCloseToggle{&Settings::git_sync_on_close, "Sync on close on", "Sync on close off"};
constexpr FlagToggle kAutosave{&Settings::autosave_requests, "Autosave on", "Autosave off"};
constexpr FlagToggle kTelemetryToggle{&Settings::telemetry_diagnostics, "Crash reports on",
                                      "Crash reports off"};
constexpr FlagToggle kSyncPanelToggle{&Settings::show_advanced_sync_panel,
                                      "Sync panel shown in the status bar", "Sync panel hidden"};

// The schedule is a number of minutes and not a bool, so it has no `FlagToggle` row and its "on"
// text is formatted in its own toggle.
constexpr std::string_view kScheduleOff = "Scheduled sync off";

// The text is chosen after the inversion, so it names the new state: with animations on, the call
// stores false and reports "Animations off". Saving comes last, once the new value is in place.
void flip(VelmorApp& app, FlagToggle const& t) {
    bool& value = app.settings.*t.field;
    value = !value;
    app.set_status(std::string(value ? t.on : t.off));
    app.save();
}

// Ends a sync operation of the sub-page shown, dropping the page's message.
void end_subpage_sync_operation(VelmorApp& app) {
    // Asks for the page really on show, not the stored sub-page. When the search hides the sync
    // section, the result is `kNoSyncSubpage` and a running operation is left alone; so is one
    // that belongs to another page.
    auto shown = shell::settings_page_shown(app);
    if (shown == model::kNoSyncSubpage || !shell::sync_state_belongs_to(shown, app.git_host->sync_state))
        return;
    settings::cancel_settings_sync_step(app);
}

void scroll_settings_to_top(VelmorApp& app) { app.settings_window.scroll.set_offset({0, 0}); }

}  // namespace

// Gives the stored sub-page only while it can be on screen: settings open, a sync remote present,
// and the category left showing by the search having a sync section. Otherwise the answer is
// `kNoSyncSubpage`. The stored value is not changed, so a sub-page hidden by a search can come
// back when the search is emptied.
std::uint8_t shell::settings_page_shown(VelmorApp const& app) {
    if (app.settings_window.sync_subpage == model::kNoSyncSubpage) return model::kNoSyncSubpage;
    if (!app.settings_window.open || !app.sync.remote) return model::kNoSyncSubpage;
    auto const matches =
        settings::settings_pages_matching(settings::settings_query(app.boxes.settings_search));
    auto const* shown = settings::shown_settings_match(matches, app.settings_window.category);
    // The match can be null, so it is tested before its sections are read.
    if (!shown || !shown->sections.sync) return model::kNoSyncSubpage;
    return app.settings_window.sync_subpage;
}

bool shell::settings_sync_step_active(VelmorApp const& app) {
    return shell::sync_state_belongs_to(settings_page_shown(app), app.git_host->sync_state);
}

void shell::close_settings_page(VelmorApp& app) {
    if (app.settings_window.sync_subpage == model::kNoSyncSubpage) return;
    // Must run while `sync_subpage` still holds the page. `settings_page_shown` reads that field,
    // so clearing it first would make the operation look unrelated and skip the cancel.
    end_subpage_sync_operation(app);
    app.settings_window.sync_subpage = model::kNoSyncSubpage;
    scroll_settings_to_top(app);
}

// Goes up one level. Page 0 is the top of the sub-pages, so leaving it closes them altogether;
// from another page the step leads to page 0. A stored 2 becomes 0, and a second call leaves
// `kNoSyncSubpage`.
void shell::settings_page_back(VelmorApp& app) {
    auto const page = app.settings_window.sync_subpage;
    if (page == model::kNoSyncSubpage) return;
    if (page == 0) {
        close_settings_page(app);
        return;
    }
    end_subpage_sync_operation(app);
    app.settings_window.sync_subpage = 0;
    scroll_settings_to_top(app);
}

void VelmorApp::close_settings() {
    // Comes before `open` is cleared and the search emptied, because the check for a running sync
    // operation depends on both. With `open` already false no page would count as shown, and the
    // operation would go on after the window closed.
    shell::close_settings_page(*this);
    settings_window.open = false;
    boxes.settings_search.clear();
    boxes.keymap_search.clear();
    settings_window.recording.reset();
    settings_window.recorder_message.reset();
    // The Yaak key prompt is opened from the import data page.
    library::library_state(*this).imports.yaak_key_prompt_open = false;
    clear_focus_in({Tag::SettingsSearch, Tag::KeymapSearch, Tag::ThemeGallerySearch, Tag::YaakWorkspaceKey});
}

void shell::toggle_settings(VelmorApp& app) {
    if (app.settings_window.open) {
        app.close_settings();
        return;
    }
    // The steps from here on run only when opening. They start the window at the first category
    // with no sub-page and no half-made key recording; the search boxes are not touched, since
    // `close_settings` empties them.
    feedback::close_feedback(app);
    library::library_state(app).imports.yaak_key_prompt_open = false;
    app.settings_window.open = true;
    app.settings_window.category = 0;
    app.settings_window.sync_subpage = model::kNoSyncSubpage;
    app.settings_window.recording.reset();
    app.settings_window.recorder_message.reset();
    app.focus_field(Tag::SettingsSearch);
}

void shell::select_import_source(VelmorApp& app, model::ImportSource source) {
    // The test is needed because `toggle_settings` would close a window that is already open.
    // Opening also sets the category to 0, so the import category has to be chosen after it.
    if (!app.settings_window.open) toggle_settings(app);
    app.settings_window.category = model::kImportCategory;
    scroll_settings_to_top(app);
    app.settings_window.import_source = source;
    // Starting the source's scan waits for the import flow to be hosted by
    // the application; the category shows what the scans found so far.
}

void shell::toggle_stream_responses(VelmorApp& app) { flip(app, kStream); }
void shell::toggle_animations(VelmorApp& app) { flip(app, kAnimations); }
void shell::toggle_compact_sidebar(VelmorApp& app) { flip(app, kCompact); }
void shell::toggle_show_sidebar_age(VelmorApp& app) { flip(app, kAge); }
void shell::toggle_label_requests_by_endpoint(VelmorApp& app) { flip(app, kEndpoint); }
void shell::toggle_kv_grid_layout(VelmorApp& app) { flip(app, kGrid); }
void shell::toggle_always_show_full_kv(VelmorApp& app) { flip(app, kFullKv); }
void shell::toggle_show_kv_notes(VelmorApp& app) { flip(app, kNotes); }
void shell::toggle_auto_date_parsing(VelmorApp& app) { flip(app, kDates); }
void shell::toggle_git_sync_on_close(VelmorApp& app) { flip(app, kSyncCloseToggle); }
void shell::toggle_telemetry_diagnostics(VelmorApp& app) { flip(app, kTelemetryToggle); }

void shell::toggle_autosave_requests(VelmorApp& app) {
    // Reset whichever way the switch goes, and before `flip` saves, so that a value noted under
    // the old setting does not carry over to the new one.
    app.dirty_since.reset();
    flip(app, kAutosave);
}

void shell::toggle_show_advanced_sync_panel(VelmorApp& app) {
    // Its button leaves the status bar, so the panel it opened closes too.
    if (app.settings.show_advanced_sync_panel && app.layout.sync_panel_open) app.toggle_sync_panel();
    flip(app, kSyncPanelToggle);
}

// The interval is its own switch: 0 minutes means off. Turning it on takes the remembered
// interval, or 1 when none is remembered; with 15 remembered, 0 becomes 15 and the status reads
// "Sync every 15 minutes when something changed".
void shell::toggle_git_sync_schedule(VelmorApp& app) {
    auto& minutes = app.settings.git_sync_interval_minutes;
    if (minutes != 0) {
        minutes = 0;
        app.set_status(std::string(kScheduleOff));
    } else {
        minutes = app.settings_window.remembered_sync_interval.value_or(1);
        app.set_status(fmt::format("Sync every {} minutes when something changed", minutes));
    }
    app.save();
}

// Rewrites the URL text of every tab, not just the active one, so that all of them agree with the
// setting. Turned on, the query is rebuilt from the tab's params; turned off, the text is cut to
// its base while the param rows stay untouched.
void shell::toggle_show_full_url_params(VelmorApp& app) {
    app.settings.show_full_url_params = !app.settings.show_full_url_params;
    for (auto& tab : app.tabs.tabs) {
        auto& r = tab.request;
        // The path's ":name" segments stay as typed: filling them in here
        // would write the values into the text for good, and the next
        // path-parameter sync would drop their rows.
        if (app.settings.show_full_url_params)
            r.url = domain::request_url::url_with_query(r.url, r.params, r.settings.encode_url);
        else
            r.url = domain::request_url::split_request_url(r.url).base;
    }
    // The rewrite may have shortened the text being edited: a caret at 30 would lie outside a URL
    // cut to 20. Only the focused URL field needs this, and it belongs to the active tab.
    if (app.focus.focused_field && app.focus.focused_field->tag() == Tag::Url)
        app.focus.field_caret = editor::snap_offset(app.active_tab().request.url, app.focus.field_caret);
    app.save();
}

}  // namespace app
