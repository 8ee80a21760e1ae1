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
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "app/collection_git/panel/host_binding.h"
#include "app/collection_git/panel/keys.h"
#include "app/collection_git/panel/panel_state.h"
#include "app/cookies/app_cookies.h"
#include "app/editor/search.h"
#include "app/editor/text.h"
#include "app/environments/runtime_variables.h"
#include "app/hosted_inputs.h"
#include "app/kv_layout/editor_state.h"
#include "app/model/animations.h"
#include "app/model/chrome_state.h"
#include "app/model/code_panel.h"
#include "app/model/environment_ui.h"
#include "app/model/field_texts.h"
#include "app/model/focus_state.h"
#include "app/model/key_chords.h"
#include "app/model/keymap_state.h"
#include "app/model/layout.h"
#include "app/model/profile_state.h"
#include "app/model/rename_state.h"
#include "app/model/response_state.h"
#include "app/model/response_ui.h"
#include "app/model/settings.h"
#include "app/model/settings_window.h"
#include "app/model/status_line.h"
#include "app/model/sync_state.h"
#include "app/model/tab_state.h"
#include "app/model/tab_sync.h"
#include "app/model/transient_ui.h"
#include "app/model/workspace_state.h"
#include "app/oauth2/runs.h"
#include "app/response_parking/parking_state.h"
#include "app/root_handlers/root_host.h"
#include "app/script_translate/completions.h"
#include "app/send/send_state.h"
#include "app/send/streamed_progress.h"
#include "app/shared_scripts/shared_scripts.h"
#include "app/shell/git_host.h"
#include "app/storage/coordinator/save_app_state.h"
#include "app/storage/tree_read/load_error.h"
#include "app/storage/tree_read/workspace_loader.h"
#include "app/template_input/completions.h"
#include "app/theme/registry.h"
#include "app/theme_gallery/gallery.h"
#include "app/update/state.h"
#include "app/view_services.h"
#include "domain/response/body_view.h"
#include "domain/variables/script_variables.h"
#include "domain/variables/variable_context.h"
#include "platform/ui/dispatcher.h"
#include "platform/ui/element.h"

namespace platform::ui {
class App;
}

namespace app::send {
struct FinishedSend;
}

namespace app::library {
struct LibraryState;
// A fresh state of the sidebar, linked folders, imports and first run.
std::shared_ptr<LibraryState> make_library_state();
}  // namespace app::library

namespace app {

inline constexpr std::string_view kSavedRequestToCollection = "Saved request to collection";
inline constexpr std::string_view kCouldNotSaveRequest = "Could not save request";
inline constexpr std::string_view kNewCollectionName = "New Collection";
inline constexpr std::string_view kFolderScopePrefix = "__folder__:";
inline constexpr std::string_view kRequestScope = "__request__";
inline constexpr std::string_view kNoBodyMatches = "No body matches";
inline constexpr std::string_view kBodyMatch = "Body match ";
inline constexpr std::string_view kGlobalsScope = "__globals__";
inline constexpr std::string_view kCurlParsed = "curl command parsed";
inline constexpr std::string_view kParsedHistoryName = "Parsed";

// Where the environment panel's selected scope lives: a folder, a collection
// or one of its environments, or the workspace's environments and globals.
enum class ScopeKind : std::uint8_t { Folder = 0, Collection = 1, Workspace = 2 };

// A place to define an undefined variable in, as the variable's menu offers.
struct VariableScopeChoice {
    enum class Kind : std::uint8_t { Globals, Collection, Environment, ActivateEnvironment, NewEnvironment };
    Kind kind = Kind::Globals;
    // The collection or environment id.
    std::string id;
    std::string label;

    bool operator==(VariableScopeChoice const&) const = default;
};

// Where a captured or script-set variable lands.
struct CaptureScope {
    enum class Kind : std::uint8_t { OpenRequest, SavedRequest, Folder, Collection, Environment, Globals };
    Kind kind = Kind::Globals;
    // The tab id for OpenRequest, else the collection id (the environment id
    // for Environment).
    std::string first;
    // The request or folder id, or the environment's name.
    std::string second;

    bool operator==(CaptureScope const&) const = default;
};

// "request", "folder", "collection", the environment's name or "Globals".
std::string capture_scope_label(CaptureScope const& scope);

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

class VelmorApp final : public storage::coordinator::AppSaveSource,
                        public cookies::CookieHost,
                        public theme_gallery::GalleryHost {
public:
    explicit VelmorApp(AppEnvironment environment);

    AppEnvironment env;

    model::ProfileState profile;
    model::RequestTabs tabs;
    model::RunnerTabs runners;
    model::Settings settings;
    model::Layout layout;
    theme::ThemeRegistry themes;
    model::KeymapState keymap;
    model::StatusLine status;
    // The self-update state, the check generation and whether it was asked for.
    update::UpdateModel updates;
    model::SyncState sync;
    model::FocusState focus;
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
    // The variable scopes of the active request, as placeholders resolve;
    // its workspace level is copied from `profile.environments` by
    // `refresh_variables`.
    domain::variables::VariableContext variables;

    // What the shared view parts reach through the application.
    std::shared_ptr<ViewServices> services = std::make_shared<ViewServices>();
    // The sidebar's, linked folders', imports' and first run's state
    // (app/library/app_state.h); copies of the model share it.
    std::shared_ptr<library::LibraryState> library = library::make_library_state();

    // The request editor's layouts, panel width and tab bar marks.
    kv_layout::RequestEditorState request_editor;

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

    // ---- script syntax and the script completion popup (app/script_translate) ----
    // Stores the setting; a switch to Postman or Bruno converts every script of
    // the other dialect in the collections and open tabs, then the status
    // line tells the counts and the state is saved.
    void set_script_syntax(domain::opencollection::ScriptSyntax syntax);
    // The script in the field becomes the dialect it is written in, when it
    // is Postman or Bruno JavaScript marked as Rhai; its text stays. Whether
    // it changed.
    bool switch_script_to_written_dialect(model::InputField field);
    // The syntax and translation warnings of a script field; none for others.
    std::optional<ScriptFieldAnalysis> script_field_analysis(model::InputField field) const;
    // The open script popup's rows; empty when it is closed.
    std::vector<script_translate::CompletionRow> script_completion_items() const;
    // Wraps at both ends.
    void move_completion_selection(std::int64_t step);
    // Replaces the typed prefix with the selected entry (a call in a script
    // editor with its parentheses, the caret between them); the popup closes
    // either way. Whether text was inserted.
    bool accept_completion();

    // ---- sending, OAuth 2.0 runs and shared scripts ----
    send::SendFlowState send_flow;
    shared_scripts::ScriptsPanel scripts_panel;
    oauth2::OAuth2Runs oauth2;

    // ---- the shell's window state ----
    model::PageState pages;
    model::TransientUi transient;
    model::Animations animations;
    model::ResponseViewerState response_viewer;
    model::ResponseUi response_ui;
    model::SendsInFlight sends;
    model::EnvironmentSwitcher environment_switcher;
    model::CodePanel code_panel;
    // The theme gallery, with the Extensions tab's flags and place.
    theme_gallery::GalleryState extensions;
    // The request editor's section strip ("request-tabs-scroll").
    platform::ui::ScrollHandle section_strip_scroll;
    model::ChromeState chrome;

    // ---- settings window, theme selector, workspaces and the keyboard ----
    model::SettingsWindow settings_window;
    model::ThemeSelector theme_selector;
    model::FeedbackDialog feedback;
    model::WorkspaceSwitch workspace_switch;
    model::WorkspaceSwitcher workspace_switcher;
    model::DeleteConfirmation pending_delete;
    model::KeyChords chords;
    // The git panel and profile sync as the keyboard and the question modal
    // see them; the panel model (`git`) is not behind it yet.
    std::shared_ptr<shell::GitHost> git_host = std::make_shared<collection_git::PanelGitHost>();
    // The "About Velmor" dialog.
    bool about_open = false;
    // What the root's handlers reach of the response viewer, the library,
    // import and sync (app/root_handlers/root_host.h).
    std::shared_ptr<root_handlers::RootHost> root_host = std::make_shared<root_handlers::RootHost>();
    // Large responses of hidden tabs, held compressed (app/response_parking).
    response_parking::ParkingState parking;

    // ---- status line and transient UI ----
    void set_status(std::string text, bool is_error) override;
    void set_status(std::string text) { set_status(std::move(text), false); }
    void set_error_status(std::string text) { set_status(std::move(text), true); }
    // A message about one tab's request or run, which gives way when another
    // page is shown; the tab shown when none is named (no tab when the page
    // shown is not a request or runner tab).
    void set_tab_status(std::string text, bool is_error = false,
                        std::optional<std::string_view> tab_id = std::nullopt);
    // Closes every menu, picker, context menu and completion popup; whether
    // any was open.
    bool reset_transient_ui() override;
    void toggle_method_menu();
    void toggle_code_language_menu();
    void toggle_new_collection_popover();
    void toggle_auth_kind_menu();
    void toggle_body_mode_menu();
    void toggle_app_menu();
    void toggle_env_collection_picker();
    void toggle_env_folder_picker();
    // Takes the focus off the new-collection name and empties it, when it has
    // the focus.
    void close_new_collection_input();
    // Only GET, PUT, POST, PATCH and DELETE are taken.
    void pick_method(std::string_view method);
    void pick_auth_kind(domain::auth::AuthKind kind);
    // Whether the field is now shown unmasked.
    bool toggle_secret_reveal(model::InputField field);
    bool is_revealed(model::InputField field) const;

    // ---- tabs, workspaces and environments ----
    // The tab whose id is the active id; `default_request_tab` without one.
    model::RequestTab const& active_tab() const;
    // Opens a tab first when none is open; the first tab when the active id
    // names none.
    model::RequestTab& active_tab_mut();
    // A new default request under "request-tab-<n>", made active.
    void open_request_tab();

    // ---- pages and the title-bar strip ----
    model::ActivePage active_page() const;
    // The strip in display order.
    std::vector<model::ActivePage> page_tabs() const;
    std::string tab_title(model::RequestTab const& tab) const;
    // Ids that name no tab change nothing.
    void select_request_tab(std::string_view id);
    void close_request_tab(std::string_view id);
    void duplicate_active_tab();
    void move_active_tab(int offset);
    void cycle_page(int offset);
    void select_page_tab(std::size_t index);
    void select_last_page_tab();
    bool reopen_closed_tab();
    void remember_closed_tab(std::optional<model::RequestTab> request,
                             std::optional<model::RunnerTab> runner);
    void activate_runner_tab(std::string_view id);
    void activate_extensions_tab();
    void show_project_diff_tab();
    void show_git_graph_tab();
    void focus_active_page();
    void scroll_active_tab_into_view();
    void on_active_tab_shown();
    bool active_tab_sending() const;
    std::optional<platform::ui::Duration> active_send_started_at() const;
    std::size_t active_enabled_param_count() const;
    std::size_t active_enabled_header_count() const;
    // Raises the tab's send's cancel flag and forgets the send; whether one
    // was in flight.
    bool cancel_request_for_tab(std::string_view tab_id);
    // Queues a one-line JSON body too large for the UI thread for formatting.
    void note_large_minified_json(std::string_view tab_id);
    // A history entry for the active request, put first; its id.
    std::string push_history_entry(std::string name,
                                   std::optional<domain::response::ParkedResponse> response);

    // ---- layout, splitters and animations ----
    void drag_splitter(float x, float y);
    // Whether a stored width or the content width changed.
    bool fit_panels_to_width(float content_width);
    // The sidebar (or the git panel in its place) asked for while the window
    // has no room for it beside a right-hand panel: the panel closes, as the
    // sidebar is what was asked for last.
    void make_room_for_sidebar();
    void toggle_code_panel();
    void toggle_sync_panel();
    void select_request_section(std::size_t section);
    void select_vars_section(domain::persistence::VarsTab section);
    void select_script_section(domain::persistence::ScriptTab section);
    // Where the named animation has the switch; `on` when it was started
    // toward the other state (the state changed some other way since).
    float named_animation_progress(std::string_view name, bool on, platform::ui::Duration now) const;
    void start_named_animation(std::string_view name, bool on, platform::ui::Duration now);
    bool named_animation_running(platform::ui::Duration now) const;
    void set_hover(std::string_view name, bool shown, platform::ui::Duration now);
    float hover_progress(std::string_view name, platform::ui::Duration now) const;
    bool hover_animation_running(platform::ui::Duration now) const;
    // "<active tab id>:<name>": the named animation of a switch that shows
    // the active tab's request, so that each tab's knob keeps its own place.
    std::string tab_animation_key(std::string_view name) const;
    // "<active tab id>:<kind>:<row>", kind "param" or "header".
    std::string row_animation_key(std::string_view kind, std::size_t row) const;
    // As the named one: `on` when the row's tween heads the other way.
    float row_animation_progress(std::string_view kind, std::size_t row, bool on,
                                 platform::ui::Duration now) const;
    void move_response_tab_indicator(std::size_t tab, platform::ui::Duration now);
    bool panel_fade_running(platform::ui::Duration now) const;
    // Every tween at rest on its target.
    void settle_animations();

    // ---- body modes and request settings ----
    void set_body_mode(domain::request::BodyMode mode);
    void set_raw_format(domain::request::RawFormat format);
    void add_form_row();
    void remove_form_row(std::size_t index);
    void add_multipart_row();
    void remove_multipart_row(std::size_t index);
    void set_multipart_row_kind(std::size_t index, domain::request::MultipartKind kind);
    // The answer goes to the tab that was active when the picker opened.
    void choose_multipart_file(std::size_t index, platform::ui::Context<VelmorApp>& cx);
    void choose_binary_file(platform::ui::Context<VelmorApp>& cx);
    // Paths dropped on a file part of the active request, or on its binary
    // body's path box: the first, when it is a file, becomes that file.
    void drop_multipart_file(std::size_t index, std::vector<std::string> const& paths);
    void drop_binary_file(std::vector<std::string> const& paths);
    // What the body sends, after "Sends"; "nothing" when nothing.
    std::string body_summary() const;
    std::optional<std::string> graphql_body_error() const;
    void format_graphql_variables();
    void toggle_encode_url();
    void toggle_verify_ssl();
    void toggle_follow_redirects();
    void reset_request_settings(platform::ui::Duration now);
    // The active workspace, else the first one; none without workspaces.
    std::optional<std::string> active_workspace_id() const;
    domain::collection::RequestCollection const* active_collection() const;
    domain::collection::RequestCollection* active_collection_mut();
    // The environment in effect for the active tab: the active collection's
    // selected one when it names one of its environments, else the workspace
    // environment id when set, else the first workspace environment.
    std::optional<std::string> active_environment_id() const;
    // Whether a scope id of the environment panel still names something.
    bool scope_exists(std::string_view scope_id) const;

    // ---- environments and variable scopes ----
    std::optional<std::string> active_environment_name() const;
    std::string active_environment_label() const;
    // The label with the given collection's selected environment in place
    // of the active tab's collection's.
    std::string environment_label_of(domain::collection::RequestCollection const* collection) const;
    bool has_active_environment() const;
    std::vector<std::string> environment_names() const;
    std::vector<model::EnvironmentRow> environment_switcher_rows() const;
    void open_environment_switcher();
    void move_environment_highlight(int step);
    void confirm_environment_switcher();
    void apply_environment_row(model::EnvironmentRow const& row);
    void switch_environment(std::optional<std::string_view> name);
    void create_environment(std::string_view name);
    void delete_environments_named(std::string_view name);
    void delete_environment(std::string_view id);
    void sync_environment_scope();
    void toggle_environment_panel();
    void select_scope(std::string_view id);
    void show_collection_variables(std::string_view collection_id);
    void show_folder_variables(std::string_view collection_id, std::string_view folder_id);
    domain::collection::RequestCollection const* selected_scope_collection() const;
    std::optional<
        std::pair<domain::collection::RequestCollection const*, domain::collection::CollectionFolder const*>>
    selected_folder() const;
    ScopeKind scope_kind_of(std::string_view id) const;
    ScopeKind scope_kind() const;
    // The selected scope exists and is of that kind.
    bool selected_scope_is(ScopeKind kind) const;
    std::optional<std::string> scope_id_for_kind(ScopeKind kind) const;
    // The folders around the active tab's saved request, innermost first.
    std::vector<
        std::pair<domain::collection::RequestCollection const*, domain::collection::CollectionFolder const*>>
    active_folder_chain() const;
    void set_workspace_environment(std::optional<std::string_view> id);
    void set_collection_environment(std::string_view collection_id, std::optional<std::string_view> id);
    // Reloads the variable context's scopes for the active tab.
    void refresh_variables();

    // ---- collection runner (its operations: app/runner/runner_ops.h) ----
    struct RunnerScope {
        domain::collection::RequestCollection const* collection = nullptr;
        domain::collection::CollectionFolder const* folder = nullptr;
    };

    // ---- captured variables ----
    // Bruno's runtime variables of this session, never saved.
    environments::SessionRuntimeVariables runtime_variables;
    void apply_captured_variables(std::optional<std::string_view> tab_id,
                                  std::optional<std::string_view> collection_id,
                                  std::optional<std::string_view> saved_request_id,
                                  std::vector<domain::variables::VariableChange> const& changes);
    CaptureScope resolve_capture_scope(domain::request::VarTarget target,
                                       std::optional<std::string_view> tab_id,
                                       std::optional<std::string_view> collection_id,
                                       std::optional<std::string_view> saved_request_id,
                                       std::optional<std::string_view> folder_id) const;
    // An environment's rows, or another scope's list; none when the scope is gone.
    using CaptureRows =
        std::variant<std::monostate, std::vector<domain::request::EnvVar>*, domain::variables::EnvRows*>;
    CaptureRows capture_scope_variables_mut(CaptureScope const& scope);

    // ---- variable tables ----
    std::vector<VariableScopeChoice> variable_scope_choices(std::string_view name,
                                                            bool include_activation) const;
    void add_variable_to_scope(VariableScopeChoice const& choice, std::string_view name);
    void remove_scope_variable(std::size_t index);
    void toggle_scope_variable_local(std::size_t index);
    void add_request_variable();
    void remove_request_variable(std::size_t index);
    void toggle_request_variable(std::size_t index);
    void toggle_request_variable_secret(std::size_t index);
    void add_post_response_variable();
    void remove_post_response_variable(std::size_t index);
    void toggle_post_response_variable(std::size_t index);
    std::size_t enabled_variable_count() const;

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
    // The saved request of the collection (linked or kept in the profile)
    // that the tab came from.
    domain::collection::SavedRequest const* saved_request_of(model::RequestTab const& tab) const;
    domain::collection::SavedRequest const* active_saved_request() const;
    // The active tab against its saved request; in step without one.
    model::TabSync active_tab_sync() const;
    // Writes the active tab's own edits; a newer saved version is taken
    // into an unedited tab instead, and edits on both sides open the disk
    // conflict. Ctrl+S, the save button and autosave all come here.
    void save_request_to_collection();
    // True when the active tab came from a request of a collection that
    // still exists and the tab's request differs from it.
    bool active_request_changed_on_disk() const;
    // Changed as above, or its last write is not on disk yet: still being
    // written, or refused by the disk. The save button reads "Unsaved".
    bool active_request_unsaved() const;
    // A new empty collection "New Collection", appended and saved, with its
    // rename box open.
    void new_collection();
    // Opens the rename box on the collection with its name.
    void begin_rename_collection(std::string_view collection_id);
    // Copies the active tab's request into the requests with this id in the
    // tab's collection; false when there is none.
    bool update_saved_request(std::string_view saved_request_id);
    // The same for the given tab, which then agrees with what it wrote.
    bool copy_tab_into_collection(model::RequestTab& tab, std::string_view saved_request_id);
    // The tabs whose writes a save since took to disk stop keeping the base
    // the disk held before; whether any did.
    bool confirm_written_tabs();

    // ---- the shared-scripts panel ----
    // The given scope when it exists, else the one kept, the innermost scope
    // of the active request, the first collection; the other side panels
    // close. No kind keeps the one shown.
    void open_scripts_panel(std::optional<model::ScriptsScope> scope,
                            std::optional<domain::opencollection::ScriptKind> kind);
    void close_scripts_panel();
    void toggle_scripts_panel();
    void select_script_scope(model::ScriptsScope const& scope);
    // Folder level picks the innermost folder of the active request in the
    // scope's collection, else its first folder.
    void set_scope_level(bool folder);
    void blur_scope_script();
    bool script_scope_exists(model::ScriptsScope const& scope) const;
    bool scope_has_script(model::ScriptsScope const& scope, domain::opencollection::ScriptKind kind) const;
    // The collection and the folders around the active tab's saved request.
    std::vector<shared_scripts::ScriptScopeChoice> script_scope_choices() const;
    // Those of them with a script that is not blank.
    std::vector<shared_scripts::SharedScriptScope> shared_script_scopes() const;
    // Adds or removes "<folder id or collection>|<kind>" in the active
    // request's skip list.
    void toggle_inherited_script_skip(std::optional<std::string_view> folder_id,
                                      domain::opencollection::ScriptKind kind);

    // ---- sending ----
    // The active tab's request, buffered or streamed by the setting; first
    // the OAuth 2.0 token step unless it is done (`token_error` says why it
    // brought no token, for the response). Never waits.
    void send_active_request(platform::ui::Context<VelmorApp>& cx, bool token_step_done,
                             std::optional<std::string> token_error = std::nullopt);
    // Cancels the active tab's send, saying so when there was one.
    void cancel_request();
    // The end of the Escape chain: whether a field had the focus.
    bool blur_input();
    // Whether the tab's newest send in flight has this number.
    bool send_is_current(std::string const& tab_id, std::uint64_t sequence) const;
    // The tab's response and its view go, freed off the UI thread.
    void discard_tab_response(platform::ui::Context<VelmorApp>& cx, std::string const& tab_id);
    // Makes the send the tab's newest: its number and cancel flag; an older
    // send's flag is set.
    std::pair<std::uint64_t, send::CancelFlag> register_send(std::string const& tab_id);
    // Starts the send-time token run when the request needs one; whether it
    // did, or one of the tab's is still running (the send then waits for it).
    bool start_send_token_step(platform::ui::Context<VelmorApp>& cx);
    // Shows a streamed send's head and the body text new since the last tick.
    void apply_stream_progress(std::string const& tab_id, send::StreamProgress& progress,
                               platform::ui::Duration now);
    // Ends the tab's send with its record: parked on the tab, and for the
    // active tab entered in the history with the outcome in the status line.
    void record_sent_request(platform::ui::Context<VelmorApp>& cx, std::string const& tab_id,
                             domain::response::ResponseRecord record);
    // The same for a record prepared off the UI thread.
    void record_finished_send(platform::ui::Context<VelmorApp>& cx, std::string const& tab_id,
                              send::FinishedSend finished);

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

    // ---- profile sync (its operations: app/git_sync/ops/sync_ops.h) ----
    using SyncContext = platform::ui::Context<VelmorApp>;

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
    // No field focused, no selection, no drag, no completion popup.
    void clear_focus();
    // Clears the focus when it is on one of the fields.
    void clear_focus_in(std::initializer_list<model::InputFieldTag> fields);
    // The environment panel's own fields lose the focus.
    void drop_env_panel_focus();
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
    void add_param_row();
    void add_header_row();
    void add_assertion_row();
    void remove_param_row(std::size_t index);
    void remove_header_row(std::size_t index);
    void remove_assertion_row(std::size_t index);
    void toggle_param_row(std::size_t index, platform::ui::Duration now);
    void toggle_header_row(std::size_t index, platform::ui::Duration now);
    std::size_t active_script_count() const;
    void mirror_params_into_url();
    void sync_path_params();
    bool paste_variable_rows(std::string_view text);
    bool paste_request_rows(std::string_view text);
    // Nothing on success, else why the command did not parse.
    std::optional<std::string> paste_curl_command(std::string_view text);

    // ---- the generated-code panel ----
    void set_code_language(model::CodeLanguage language);
    std::string code_for_tab(model::RequestTab const& tab) const;
    // The active request's code with its variables resolved.
    std::string generated_code() const;
    void refresh_code_cache();
    void drop_stale_code_edit();
    void focus_code_editor();
    // What the panel shows and copies: the user's edit, else the cached
    // code, else freshly generated code.
    std::string shown_generated_code() const;
    void copy_generated_code(platform::ui::Context<VelmorApp>& cx);
    void copy_code_text(std::string text, platform::ui::Context<VelmorApp>& cx);
    // After a copy: clears "Copied" once two seconds have passed since the
    // latest copy at `now`.
    void expire_code_copied(platform::ui::Duration now);

    // ---- pointer mapping ----
    void store_field_lines(model::InputField field, std::vector<editor::FieldLine> lines);
    // Once a frame, before the fields record themselves again: only the
    // focused field's measurements outlive the frame that drew them.
    void prune_field_measurements();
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
    void keep_keyboard_on_focused_field(platform::ui::Window& window, platform::ui::Context<VelmorApp>& cx);
    // The active theme's text, accent, placeholder and selection colours.
    input::TextInputColors text_input_colors() const;
    // Whether a table cell shows its whole text over several lines: never for
    // the key-like columns; otherwise while it is edited (always with the
    // setting to show full values) and its text is wider than its box.
    bool cell_should_expand(model::InputField field, std::string_view text) const;

    // ---- the git panel (its operations: app/collection_git/panel/panel_ops.h) ----
    using GitContext = platform::ui::Context<VelmorApp>;
    collection_git::CollectionGitState git;

    // ---- settings window (the other operations: app/shell/settings_ops.h) ----
    // Kept here for `close_settings_window`.
    void close_settings();

    // ---- themes ----
    void set_theme(std::string_view name);
    void open_theme_selector(std::optional<std::vector<std::string>> allow);
    std::vector<std::size_t> filtered_theme_indices() const;
    void move_theme_selection(int offset);
    void pick_selected_theme();
    void revert_theme_preview() override;
    void close_theme_selector();

    // ---- the shortcut recorder ----
    void record_shortcut_key(keymap::KeymapCommand command, platform::ui::KeyDownEvent const& event,
                             platform::ui::App& ui);

    // ---- commands ----
    // Whether the command listeners let the keystroke through untouched: a
    // shortcut is being recorded or a git context holds the keyboard.
    bool commands_held_back() const;
    bool run_command(keymap::KeymapCommand command, platform::ui::Window& window,
                     platform::ui::Context<VelmorApp>& cx);
    bool git_panel_visible() const;
    // `GitChanges` focused with the window focus on the root, the changes
    // list read again.
    void focus_git_changes(platform::ui::Window& window, platform::ui::Context<VelmorApp>& cx);

    // ---- the git question modal ----
    struct GitPrompt {
        std::string title;
        std::string question;
        model::InputField field;
        bool masked = false;
    };
    std::optional<GitPrompt> git_prompt() const;
    void dismiss_git_prompt();

    // ---- saving ----
    // `save_app_state` for this application's root and writer.
    void save();

    // AppSaveSource
    storage::coordinator::SaveCounters& save_counters() override { return saves; }
    std::vector<std::string> linked_collection_ids() const override;
    void suppress_linked_events(std::string_view collection_id) override;
    std::move_only_function<void()> after_save_task() override;
    storage::ProfileSnapshot snapshot_for_save() const override;

    // CookieHost
    cookies::CookieJar& cookie_jar() override { return profile.cookie_jar; }
    bool cookies_enabled() const override { return settings.cookies_enabled; }
    void set_cookies_enabled(bool enabled) override { settings.cookies_enabled = enabled; }
    void save_app_state() override { save(); }
    // Through this application's writer, under its data root.
    void save_cookie_jar(std::vector<cookies::Cookie> const& cookies) override;

    // GalleryHost
    theme_gallery::GalleryState& gallery() override { return extensions; }
    theme::ThemeRegistry& theme_registry() override { return themes; }
    std::filesystem::path themes_root() const override;
    std::vector<std::filesystem::path> theme_folders() const override;
    theme_gallery::ExtensionServer extension_server() const override;
    std::string gallery_search_text() const override { return boxes.theme_gallery_search; }
    void show_status(std::string text, bool error) override { set_status(std::move(text), error); }
    void request_redraw() override;
    void spawn_gallery_job(theme_gallery::GalleryJob job) override;
    bool settings_window_open() const override { return settings_window.open; }
    void close_settings_window() override { close_settings(); }
    bool theme_selector_open() const override { return theme_selector.open; }
    void open_theme_selector(std::vector<std::string> names) override;
    std::uint64_t next_page_tab_order() override;
    std::size_t request_tab_count() const override { return tabs.tabs.size(); }
    void clear_git_pages() override;
    bool extensions_page_shown() const override;
    void focus_gallery_search() override;
    bool gallery_search_focused() const override;
    bool any_field_focused() const override { return focus.focused_field.has_value(); }
    void blur_field() override { clear_focus(); }
    // Set by the root view so that background completions can reach the
    // entity; unset in tests that build the model alone.
    platform::ui::App* ui_app = nullptr;
    platform::ui::WeakEntity<VelmorApp> self;
};

// The text itself when no workspace has that name (ASCII case-insensitive),
// else the text with the first free " <n>" from 2 on; "Workspace" for a
// blank text.
std::string unique_workspace_name(std::vector<storage::WorkspaceSummary> const& workspaces,
                                  std::string_view text);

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
