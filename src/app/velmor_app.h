// The root entity of the main window (`VelmorApp`): the one value that holds
// the application's state, in member records by concern (profile, tabs,
// settings, layout, themes, keymap, status line, sync, focus, scans, saves),
// with the operations that start-up, the background tasks and the views call
// on it. Built once by `build_app` (app/startup/build_app.h) and changed only
// on the UI thread inside updates of its entity. Later parts of the
// application add their blocks and operations here.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/cookies/app_cookies.h"
#include "app/editor/search.h"
#include "app/editor/text.h"
#include "app/hosted_inputs.h"
#include "app/model/field_texts.h"
#include "app/model/focus_state.h"
#include "app/model/keymap_state.h"
#include "app/model/layout.h"
#include "app/model/profile_state.h"
#include "app/model/rename_state.h"
#include "app/model/response_state.h"
#include "app/model/scan_state.h"
#include "app/model/settings.h"
#include "app/model/status_line.h"
#include "app/model/sync_state.h"
#include "app/model/tab_state.h"
#include "app/oauth2/runs.h"
#include "app/storage/coordinator/save_app_state.h"
#include "app/storage/tree_read/load_error.h"
#include "app/template_input/completions.h"
#include "app/theme/registry.h"
#include "domain/response/body_view.h"
#include "domain/variables/variable_context.h"
#include "platform/ui/dispatcher.h"
#include "platform/ui/element.h"

namespace platform::ui {
class App;
}

namespace app {

inline constexpr std::string_view kSavedRequestToCollection = "Saved request to collection";
inline constexpr std::string_view kCouldNotSaveRequest = "Could not save request";
inline constexpr std::string_view kNewCollectionName = "New Collection";
inline constexpr std::string_view kFolderScopePrefix = "__folder__:";
inline constexpr std::string_view kRequestScope = "__request__";
inline constexpr std::string_view kNoBodyMatches = "No body matches";
inline constexpr std::string_view kBodyMatch = "Body match ";

// The system clock's time in the local UTC offset.
domain::templates::DateTime local_now();

// A folder scope id of the environment panel: "__folder__:" followed by the
// collection id, ":" and the folder id; none for other ids.
std::optional<std::pair<std::string_view, std::string_view>> folder_scope_parts(std::string_view scope_id);

// dotenv-style "KEY=value" lines as pairs, when there are at least two.
std::vector<std::pair<std::string, std::string>> parse_env_lines(std::string_view text);

// Where the application keeps its files and sends its writes. The program
// uses the process-wide data root and writer; tests give their own.
struct AppEnvironment {
    std::filesystem::path data_root;
    // The process-wide writer when null.
    storage::coordinator::StorageWriter* writer = nullptr;
    // The folders that may hold theme files, in search order.
    std::vector<std::filesystem::path> theme_dirs;
    // Whether the theme folders and the keymap file are watched for changes.
    bool watch_files = true;

    storage::coordinator::StorageWriter& storage() const;
    // The process's data root and writer, and the theme search folders.
    static AppEnvironment process();
};

class VelmorApp final : public storage::coordinator::AppSaveSource, public cookies::CookieHost {
public:
    explicit VelmorApp(AppEnvironment environment) : env(std::move(environment)) {}

    AppEnvironment env;

    model::ProfileState profile;
    model::RequestTabs tabs;
    model::RunnerTabs runners;
    model::Settings settings;
    model::Layout layout;
    theme::ThemeRegistry themes;
    model::KeymapState keymap;
    model::StatusLine status;
    model::SyncState sync;
    model::FocusState focus;
    model::DetectionScan bruno_scan;
    model::DetectionScan postman_scan;
    model::RenameState rename;
    storage::coordinator::SaveCounters saves;
    // Ids of the collections installed from the header load and not yet
    // replaced by the full load.
    std::vector<std::string> header_collection_ids;
    // The session's environment choice per collection, for collections that
    // load after construction.
    std::map<std::string, std::string> pending_collection_environments;
    // The display form of the active tab's kept response.
    std::optional<domain::response::ResponseBodyView> active_response_view;
    // When the active tab first differed from its saved copy, on the
    // dispatcher's clock; autosave writes it 900 ms later.
    std::optional<platform::ui::Duration> dirty_since;
    platform::ui::FocusHandle root_focus;

    // ---- the field model ----
    model::FieldTexts boxes;
    editor::FieldEditor editor;
    editor::BodySearch body_search;
    HostedInputs hosted_inputs;
    // Tab id, a line feed and a path parameter's key, to its last value that
    // was not blank; in memory only.
    std::map<std::string, std::string> path_param_memory;
    // The generated-code panel's "Copied" mark.
    bool code_copied = false;
    // The sidebar's highlight of the request the active tab shows.
    std::optional<std::string> sidebar_highlight;
    // The variable scopes of the active request, as placeholders resolve.
    domain::variables::VariableContext variables;

    // ---- completions while typing ----
    template_input::CompletionState completions;
    std::vector<template_input::CompletionItem> variable_completion_items(std::string_view filter) const;
    // The page of at most 12 rows around the selection, previews cached.
    std::vector<template_input::CompletionRow> template_completion_rows();
    // Wraps at both ends.
    void move_variable_completion(std::int64_t step);
    // Replaces the "{{" and what was typed after it with the selected item;
    // the popup closes either way.
    bool accept_variable_completion();
    void update_template_completion();
    void update_script_completion();
    void close_template_completion();

    // ---- sends and OAuth 2.0 runs ----
    model::ResponseViewerState response_viewer;
    model::SendsInFlight sends;
    oauth2::OAuth2Runs oauth2;

    // ---- status line ----
    void set_status(std::string text, bool is_error) override;
    void set_status(std::string text) { set_status(std::move(text), false); }
    // Closes every menu, picker, context menu and completion popup; whether
    // any was open.
    bool reset_transient_ui();

    // ---- tabs, workspaces and environments ----
    // The tab whose id is the active id; `default_request_tab` without one.
    model::RequestTab const& active_tab() const;
    // Opens a tab first when none is open; the first tab when the active id
    // names none.
    model::RequestTab& active_tab_mut();
    // A new default request under "request-tab-<n>", made active.
    void open_request_tab();
    // The active workspace, else the first one; none without workspaces.
    std::optional<std::string> active_workspace_id() const;
    domain::collection::RequestCollection const* active_collection() const;
    // The environment in effect for the active tab: the active collection's
    // selected one when it names one of its environments, else the workspace
    // environment id when set, else the first workspace environment.
    std::optional<std::string> active_environment_id() const;
    // Whether a scope id of the environment panel still names something.
    bool scope_exists(std::string_view scope_id) const;

    // ---- collections ----
    // The loaded collections, then the ones made meanwhile; clears the
    // loading flag, checks the environment panel's scope, shows the load
    // failures, ensures the starter collection and saves once when a save
    // was held back.
    void apply_collections_loaded(std::vector<domain::collection::RequestCollection> collections,
                                  storage::tree_read::LoadErrors const& errors);
    // The headers go before the entries the list already holds, while the
    // collections still load; afterwards they are dropped.
    void install_collection_headers(std::vector<domain::collection::RequestCollection> headers);
    void ensure_starter_collection();
    // The saved request of a linked collection that the active tab came from.
    domain::collection::SavedRequest const* active_linked_saved_request() const;
    void save_request_to_collection();
    // True when the active tab came from a request of a linked collection
    // that still exists and the tab's request differs from it.
    bool active_request_changed_on_disk() const;
    // A new empty collection "New Collection", appended and saved, with its
    // rename box open.
    void new_collection();
    // Opens the rename box on the collection with its name.
    void begin_rename_collection(std::string_view collection_id);
    // Copies the active tab's request into every request with this id in
    // every linked collection; false when there is none.
    bool update_linked_saved_request(std::string_view saved_request_id);

    bool active_tab_sending() const;
    // Raises the tab's send's cancel flag and forgets the send; whether one
    // was in flight.
    bool cancel_request_for_tab(std::string_view tab_id);
    // Queues a one-line JSON body too large for the UI thread for formatting.
    void note_large_minified_json(std::string_view tab_id);
    // A history entry for the active request, put first; its id.
    std::string push_history_entry(std::string name,
                                   std::optional<domain::response::ParkedResponse> response);
    std::string active_environment_label() const;
    // Reloads the variable context's scopes for the active tab.
    void refresh_variables();

    // ---- OAuth 2.0 runs (the token widget and the send's token step) ----
    // The active request's auth with every placeholder filled in.
    domain::auth::AuthState resolved_request_auth();
    // The implicit flow for the implicit grant, the code flow for the others.
    void start_oauth2_authorization(platform::ui::Context<VelmorApp>& cx);
    // The password grant's request, else client credentials.
    void fetch_oauth2_token(platform::ui::Context<VelmorApp>& cx);
    void refresh_oauth2_token(platform::ui::Context<VelmorApp>& cx);
    void cancel_oauth2_run();
    void clear_oauth2_token();
    void add_oauth2_param();
    void remove_oauth2_param(std::size_t index);
    // Registers the run for the active tab and closes transient UI; its id.
    std::uint64_t begin_oauth2_run(std::shared_ptr<std::atomic<bool>> cancel, oauth2::OAuth2RunPhase phase);
    // Ends the run in flight, if any, with "OAuth: <message>" as an error.
    void fail_oauth2_run(std::string message);
    // A result of another run than the one in flight is dropped unseen.
    void apply_oauth2_result(std::uint64_t run_id, oauth2::OAuth2Outcome outcome);

    // ---- collection menu ----
    // Trimmed and ASCII case-insensitive; in project mode only the project
    // collection's name counts.
    bool collection_name_taken(std::string_view name) const;

    // ---- detection scans ----
    void install_bruno_scan(model::ScanResult result);
    void install_postman_scan(model::ScanResult result);
    // Whether the entry's folder is already linked as a collection.
    bool is_linked_path(model::ScanEntry const& entry) const;

    // ---- keymap ----
    // Reads the user's keymap text over the preset into the shortcut table;
    // a text that does not read leaves the table as it was.
    bool apply_keymap(std::string_view text);
    // Binds the preset and the user's text (or none) as the window's keys,
    // refills the labels and reports the binding errors in the status line.
    void apply_user_keymap(std::optional<std::string_view> user_text, platform::ui::App& ui);
    void rebuild_command_labels(platform::ui::App& ui);
    // Reads "keymap.json" again, writes it back when it must differ, binds it.
    void reload_keymap(platform::ui::App& ui);
    std::string const& shortcut_label(keymap::KeymapCommand command) const;
    std::filesystem::path keymap_path() const;

    // ---- sync ----
    // The close-request decision: true keeps the window open while a push
    // of pending changes must run first. Profile sync cannot push yet.
    bool refresh_sync_changes();
    // Starts a push of the active workspace to its sync branch; `automatic`
    // for the schedule's pushes. Profile sync cannot push yet.
    void sync_push(bool automatic);

    // ---- fields: texts, focus and the environment panel's scope ----
    // The model string that holds the field's text; none when the field has
    // none (a row past the end of its list, a closed dialog, a focus target
    // without text).
    std::string const* field_text(model::InputField field) const;
    // The same for writing; makes what writing needs (a missing script, an
    // absent assertion value) and opens a request tab when none is open.
    std::string* field_text_mut(model::InputField field);
    // Moves the focus to the field, the caret to the end of its text.
    void focus_field(model::InputField field);
    void clear_focus();
    domain::variables::Environment const* selected_environment() const;
    domain::variables::Environment* selected_environment_mut();
    std::vector<domain::request::EnvVar> const* selected_variables() const;
    std::vector<domain::request::EnvVar>* selected_variables_mut();
    std::string const* scope_script_text(domain::opencollection::ScriptKind kind) const;
    std::string* scope_script_text_mut(domain::opencollection::ScriptKind kind);

    // ---- the application's editing of the focused field ----
    void move_left();
    void move_right();
    void move_word_left();
    void move_word_right();
    void move_to_end();
    void select_left();
    void select_right();
    void select_word_left();
    void select_word_right();
    void select_line_up();
    void select_line_down();
    void select_to_start();
    void select_to_end();
    void select_all();
    std::optional<std::string> selected_text() const;
    bool insert_text(std::string_view text);
    bool paste(platform::ui::App& ui);
    bool delete_backward();
    bool delete_forward();
    bool delete_word_backward();
    bool undo();
    bool redo();
    void push_undo_snapshot(model::InputField field, editor::EditKind kind);
    // The rules that keep the rest of the model in step with an edited field.
    void apply_field_edit(model::InputField field);
    // After every edit and caret move: opens, follows or closes the template
    // popup ("{{" before the caret) and then the script popup.
    void update_completions();

    // ---- rows, URL and curl paste ----
    void mirror_params_into_url();
    void sync_path_params();
    bool paste_variable_rows(std::string_view text);
    bool paste_request_rows(std::string_view text);
    // Nothing on success, else why the command did not parse.
    std::optional<std::string> paste_curl_command(std::string_view text);

    // ---- pointer mapping ----
    void store_field_lines(model::InputField field, std::vector<editor::FieldLine> lines);
    std::uint64_t field_offset_at(model::InputField field, float x, float y) const;
    void update_field_scroll();
    void move_vertically(int direction);
    void focus_field_at_point(model::InputField field, float x, float y, bool select_all);
    void click_field(model::InputField field, float x, float y, int click_count);
    // The missing variable under the offset: its name and whether it names no
    // environment explicitly.
    std::optional<std::pair<std::string, bool>> template_variable_at(model::InputField field,
                                                                     std::uint64_t offset) const;

    // ---- body search ----
    void open_body_search();
    void step_body_match(bool backward);
    std::vector<std::pair<std::size_t, std::size_t>> body_search_matches() const;

    // ---- hosted text inputs ----
    // The scope key under which the field's input is hosted.
    std::string hosted_scope_key(model::InputField field) const;
    platform::ui::Entity<input::TextInput> const* hosted_input(model::InputField field) const;
    HostedKey const* hosted_input_of_entity(platform::ui::FocusId focus) const;
    platform::ui::Entity<input::TextInput> create_hosted_input(HostedKey const& key,
                                                               platform::ui::Window& window,
                                                               platform::ui::Context<VelmorApp>& cx);
    void on_hosted_input_event(HostedKey const& key, platform::ui::Entity<input::TextInput> const& input,
                               input::TextInputEvent const& event, platform::ui::Window* window,
                               platform::ui::Context<VelmorApp>& cx);
    bool sync_selection_from_input(HostedKey const& key, platform::ui::App& ui);
    bool place_caret_at_pointer(model::InputField field, platform::ui::Point at, int click_count,
                                platform::ui::Window& window, platform::ui::Context<VelmorApp>& cx);
    // Before each render: the model's texts, placeholders, colours and the
    // focused field's selection go into their inputs; inputs of closed tabs,
    // removed rows and other workspaces go.
    void sync_hosted_inputs(platform::ui::Window& window, platform::ui::Context<VelmorApp>& cx);
    input::TextInputColors text_input_colors() const;

    // ---- saving ----
    // `save_app_state` for this application's root and writer.
    void save();

    // AppSaveSource
    storage::coordinator::SaveCounters& save_counters() override { return saves; }
    std::vector<std::string> linked_collection_ids() const override;
    void suppress_linked_events(std::string_view collection_id) override;
    storage::ProfileSnapshot snapshot_for_save() const override;

    // CookieHost
    cookies::CookieJar& cookie_jar() override { return profile.cookie_jar; }
    bool cookies_enabled() const override { return settings.cookies_enabled; }
    void set_cookies_enabled(bool enabled) override { settings.cookies_enabled = enabled; }
    void save_app_state() override { save(); }
};

// A fresh random version 4 UUID text that `ids` does not hold yet; it is
// added to `ids`.
template <class Set>
std::string fresh_unique_id(Set& ids);

std::string new_uuid_text();

template <class Set>
std::string fresh_unique_id(Set& ids) {
    for (;;) {
        auto id = new_uuid_text();
        if (ids.insert(id).second) return id;
    }
}

}  // namespace app
