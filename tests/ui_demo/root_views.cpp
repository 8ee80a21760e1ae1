/*
 * Builds a sample application model for one named state and returns a closure that draws the real
 * root view from it. `root_view` checks the name, creates the model entity and lets `set_up` fill
 * it. `set_up` lays down a shared base, applies the branches whose name test matches, and hands
 * runner and settings states to `set_up_runner` and `set_up_settings`. Many states are made by
 * writing model fields directly, so prompts, errors and progress appear without the work behind
 * them. The closure keeps the entity through a shared pointer and runs upkeep on the model before
 * rendering each frame.
 */
#include "root_views.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "app/feedback/feedback_ops.h"
#include "app/import/report.h"
#include "app/library/app_state.h"
#include "app/library/projects.h"
#include "app/runner/runner_ops.h"
#include "app/shell/settings_ops.h"
#include "app/velmor_app.h"
#include "app/workspaces/workspace_ops.h"
#include "chrome_views.h"
#include "settings_views.h"
#include "ui/root/frame_upkeep.h"
#include "ui/root_view.h"

namespace demo {

namespace pui = platform::ui;

namespace {

domain::collection::SavedRequest demo_request(std::string id, std::string name, std::string method,
                                              std::string url) {
    auto r = domain::collection::SavedRequest::make(id, name, {}, 0);
    r.request.method = std::move(method);
    r.request.url = std::move(url);
    return r;
}

// Children come in by value and are moved into the folder, so nested calls build a whole tree in
// one expression: the innermost folder is finished first and becomes an item of the one around it.
domain::collection::CollectionFolder demo_folder(std::string id, std::string name,
                                                 std::vector<domain::collection::CollectionItem> children) {
    domain::collection::CollectionFolder f;
    f.id = std::move(id);
    f.name = std::move(name);
    f.children = std::move(children);
    return f;
}

// A collection with nested folders, one request left out and a run with
// passed, failed, skipped and noted results.
void set_up_runner(app::VelmorApp& v, bool results) {
    // Works on the last collection, so `set_up` must have pushed "col-1" before this call. The id
    // given to `open_runner_tab` below has to name that same collection.
    auto& c = v.profile.collections_mut().back();
    std::string const base = "https://api.example.com/v1";
    c.items.emplace_back(demo_request("r1", "List users", "GET", base + "/users"));
    c.items.emplace_back(demo_folder(
        "f1", "Orders",
        {demo_request("r2", "Create order", "POST", base + "/orders"),
         demo_request("r3", "Update order", "PATCH", base + "/orders/7"),
         demo_folder("f2", "Refunds",
                     {demo_request("r4", "Refund order", "DELETE", base + "/orders/7/refund")})}));
    c.items.emplace_back(
        demo_folder("f3", "Archive", {demo_request("r5", "Old report", "OPTIONS", base + "/report")}));
    c.items.emplace_back(demo_request("r6", "Health", "HEAD", base + "/health"));
    app::runner::open_runner_tab(v, "col-1", std::nullopt);
    auto* tab = app::runner::active_runner_tab_mut(v);
    // The ids refer to the tree above. Leaving out r3 makes 5 of the 6 requests take part, which
    // is the `run.total` set below. f3 is the Archive folder: it is collapsed, yet its request r5
    // still has a result in the run.
    tab->deselected = {"r3"};
    tab->collapsed_folders = {"f3"};
    // The setup state ends here, with a selection but no run in the tab.
    if (!results) return;
    app::runner::RunState run;
    run.label = "Payments API";
    run.total = 5;
    run.elapsed = std::chrono::milliseconds(1234);
    run.run_id = 99;
    // Fills the fields that every result shares and leaves `outcome` and `skip_reason` to the
    // caller. The URL is built from `r.request_id` because `id` has already been moved from; it
    // ends in the id, as in ".../v1/r1", and not in the path of the saved request.
    auto result = [&](std::string id, std::string name, std::string method,
                      std::vector<std::string> folders) {
        app::runner::RunResult r;
        r.request_id = std::move(id);
        r.request_name = std::move(name);
        r.method = std::move(method);
        r.url = base + "/" + r.request_id;
        r.folder_path = std::move(folders);
        return r;
    };
    auto ok = result("r1", "List users", "GET", {});
    // `outcome` is an optional, so it must be emplaced before any field is written through `->`.
    ok.outcome.emplace();
    ok.outcome->status = 200;
    ok.outcome->status_text = "OK";
    ok.outcome->ok = true;
    ok.outcome->duration_ms = 48;
    // The sizes fall on different sides of the 1024 steps: 1536 is 1.5 × 1024, 1023 is one byte
    // short of 1024, and the last result has 2 × 1024 × 1024 = 2097152 bytes.
    ok.outcome->size = 1536;
    run.results.push_back(ok);
    auto failed = result("r2", "Create order", "POST", {"Orders"});
    failed.outcome.emplace();
    failed.outcome->status = 201;
    failed.outcome->status_text = "Created";
    // `ok` stays true although a test below fails: the HTTP result and the test results are
    // separate fields, and this row needs both a good status and a failed check.
    failed.outcome->ok = true;
    failed.outcome->duration_ms = 112;
    failed.outcome->size = 1023;
    failed.outcome->test_results = {{"status is 201", true, {}, {}, false},
                                    {"has an order id", false, "expected undefined to exist", {}, false},
                                    {"collection check", true, {}, {"Payments API", "Orders"}, false}};
    failed.note = "setNextRequest(\"Checkout\") names no request — continued in order";
    run.results.push_back(failed);
    auto skipped = result("r4", "Refund order", "DELETE", {"Orders", "Refunds"});
    // A skipped request has a reason and no outcome, since nothing was sent. Code that reads
    // results must therefore test `outcome` first.
    skipped.skip_reason = "Skipped by script";
    run.results.push_back(skipped);
    auto error = result("r6", "Health", "HEAD", {});
    // A failed connection does have an outcome, but with an error text and a duration in place of
    // a status.
    error.outcome.emplace();
    error.outcome->error = "Connection refused";
    error.outcome->duration_ms = 3;
    run.results.push_back(error);
    // r5 is added after r6 although its folder comes earlier in the collection: the results list
    // keeps the order of the pushes, not that of the tree.
    auto moved = result("r5", "Old report", "OPTIONS", {"Archive"});
    moved.outcome.emplace();
    moved.outcome->status = 302;
    moved.outcome->status_text = "Found";
    moved.outcome->duration_ms = 20;
    moved.outcome->size = 2 * 1024 * 1024;
    run.results.push_back(moved);
    // The run is moved into the tab once all its rows are in; `run` must not be read after this.
    tab->run = std::move(run);
    tab->results_shown = true;
}

// Fills a fresh model for the state `name`. The base comes first because later branches refer to
// its ids "ws-1", "ws-2" and "col-1". "root-plain" and the two runner states return early and so
// get no request tabs; the other states go on with two tabs and a JSON body. "root-request" has no
// branch of its own and shows just that base.
void set_up(app::VelmorApp& v, std::string_view name) {
    v.settings.animations = false;
    v.themes = app::theme::ThemeRegistry::load({});
    v.profile.workspaces = {{"ws-1", "Work"}, {"ws-2", "Personal"}};
    v.profile.active_workspace = "ws-1";
    domain::collection::RequestCollection c;
    c.id = "col-1";
    c.name = "Payments API";
    v.profile.collections_mut().push_back(c);
    v.layout.project_collection_id = "col-1";
    v.set_status("Ready");
    if (name == "root-plain") return;
    if (name == "root-runner-setup" || name == "root-runner-results") {
        set_up_runner(v, name == "root-runner-results");
        return;
    }
    add_tab(v, "GET", "https://api.example.com/v1/users/42");
    add_tab(v, "POST", "https://api.example.com/v1/orders");
    // The reference is used for the body alone. The body holds a `{{api_token}}` placeholder
    // inside a JSON string, and the panel is switched to the body so that the text is on show.
    auto& r = v.active_tab_mut().request;
    r.body = "{\n  \"item\": \"book\",\n  \"quantity\": 2,\n  \"token\": \"{{api_token}}\"\n}";
    v.layout.request_panel = domain::persistence::RequestPanel::body;
    if (name == "root-app-menu") v.transient.app_menu = true;
    if (name == "root-about") v.about_open = true;
    // The prefix covers three states: the filled form, the form with hints and the sent one. The
    // sample values are written after `open_feedback`, so they have the last word over what
    // opening the form sets.
    if (name.starts_with("root-feedback")) {
        app::feedback::open_feedback(v);
        v.boxes.feedback_title = "Send hangs on large uploads";
        v.feedback.screenshots = {"/home/ana/Pictures/upload-spinner.png", "/home/ana/Pictures/console.png"};
        if (name == "root-feedback-hints") {
            v.feedback.show_errors = true;
            v.boxes.feedback_email = "ana at example";
            v.feedback.error = "the feedback server answered 503";
        }
        if (name == "root-feedback-sent") v.feedback.reference = "https://feedback.velmor.dev/r/FB-1042";
    }
    // Passes an optional that holds nothing, which is not the same as an optional holding an empty
    // list.
    if (name == "root-theme-selector") v.open_theme_selector(std::optional<std::vector<std::string>>{});
    if (name == "root-workspace-switcher") app::workspaces::open_workspace_switcher(v);
    if (name == "root-settings") app::shell::toggle_settings(v);
    // Settings names start with "settings-", so no "root-" branch in this function also fires for
    // them. "root-settings" is not in their list, so `toggle_settings` runs once for either kind
    // of name.
    if (is_settings_view(name)) set_up_settings(v, name);
    // The loading flag and the name are set by hand and no switch is started, so the progress
    // state stays until something else clears it.
    if (name == "root-progress") {
        v.workspace_switch.loading = true;
        v.workspace_switch.switching_name = "Personal";
    }
    if (name == "root-env-switcher") {
        domain::variables::Environment staging;
        staging.id = "env-1";
        staging.name = "Staging";
        // The environment goes into the profile before the switcher opens, so the switcher has a
        // row to list.
        v.profile.environments.environments.push_back(staging);
        v.open_environment_switcher();
    }
    if (name.starts_with("root-git-")) {
        auto& g = v.git;
        // `status` is an optional and needs a value before the branch and entries are written. The
        // git states all share this one changed file and then add their own prompt or log.
        g.status = app::collection_git::GitStatus{};
        g.status->branch = "feature/orders-pagination";
        g.status->entries = {{"collections/orders/list.yml", std::nullopt, 'M', ' '}};
        if (name == "root-git-commit") {
            g.commit_modal_open = true;
            g.message = "Orders: page through results\n\nThe list request follows the next link.";
        }
        if (name == "root-git-stash") {
            v.git_host->stash_modal = 1;
            v.boxes.git_stash_message = "half-done pagination";
        }
        if (name == "root-git-log") {
            g.remote_log =
                "To github.com:velmor/demo.git\r\n   4f1c2d3..9a8b7c6  main -> main\n\nbranch 'main' set up "
                "to "
                "track 'origin/main'.\n";
            g.remote_log_open = true;
        }
        if (name == "root-git-prompt") {
            v.git_host->credential_question = "Password for 'https://ada@github.com':";
            v.git_host->busy_label = "Pushing";
            v.boxes.git_secret = "hunter22";
        }
        // The action travels as data next to the title, the explanation and the button label;
        // setting it here drops no stash.
        if (name == "root-git-confirm")
            g.pending_confirmation = app::collection_git::GitConfirmation{
                app::collection_git::confirm_action::DropStash{0, std::nullopt}, "Drop this stash?",
                "\"On main: half-done pagination\" is deleted for good and its changes cannot be brought "
                "back.",
                "Drop Stash"};
    }
    // The switcher is opened beneath the question, and the workspace to delete is "ws-2", which
    // exists in the base but is not the active one.
    if (name == "root-confirm") {
        app::workspaces::open_workspace_switcher(v);
        v.pending_delete.pending = app::model::PendingWorkspaceDelete{"ws-2", "Personal"};
    }
    if (name == "root-delete-collection") v.root_host->pending_collection_delete = {"col-1", std::nullopt};
    if (name == "root-unlink-collection") v.root_host->pending_unlink = {"col-1", std::nullopt};
    if (name == "root-response-menu") {
        auto& resp = v.active_tab_mut().response.emplace();
        resp.status = 200;
        resp.status_text = "OK";
        resp.ok = true;
        resp.headers = {{"Content-Type", "application/json"}};
        resp.body = R"({"id": 42, "name": "Ada", "roles": ["admin", "dev"]})";
        // Taken from the body, so the body has to be assigned first; this sample gives 52 bytes.
        resp.size = resp.body.size();
        resp.time_ms = 38;
        // Runs after the response is complete, so whatever it prepares for the tab is based on the
        // full body and headers. The menu position is set last.
        v.on_active_tab_shown();
        v.transient.response_body_menu = pui::Point{520, 560};
    }
    if (name == "root-project-picker") {
        domain::collection::RequestCollection billing;
        billing.id = "col-2";
        billing.name = "Billing";
        billing.source_folder = "/home/ana/api/billing";
        // Billing must be in the profile before it is opened by id. Both projects are opened
        // before the picker, so it has two to offer; Billing has a source folder, while Payments
        // API is given none here.
        v.profile.collections_mut().push_back(billing);
        app::library::open_as_project(v, "col-2");
        app::library::open_as_project(v, "col-1");
        app::library::open_project_picker(v);
    }
    // Mixes two encrypted workspaces with one that is not, and a long name to test the layout.
    // Workspaces, selection and keys have three entries each, so a change to one list means a
    // change to the others. The focus is set after the prompt is marked open.
    if (name == "root-yaak-key") {
        auto& imports = app::library::library_state(v).imports;
        imports.yaak_workspaces = {{.id = "wk_1", .name = "Payments", .summary = {}, .encrypted = true},
                                   {.id = "wk_2", .name = "Public API", .summary = {}, .encrypted = false},
                                   {.id = "wk_3",
                                    .name = "Internal tools with a rather long workspace name",
                                    .summary = {},
                                    .encrypted = true}};
        imports.yaak_selection = {2, 0, 1};
        imports.yaak_workspace_keys = {"", "", "YK1abcdefgh"};
        imports.yaak_key_prompt_open = true;
        v.focus_field(app::model::InputField(app::model::InputFieldTag::YaakWorkspaceKey, 0));
    }
    // Both states share one report. The scripts variant clears the notes and leaves the three
    // script entries; this has to happen before `store_report`, which is given the report by move.
    if (name == "root-import-report" || name == "root-import-report-scripts") {
        app::import::ImportReport report;
        report.title = "Petstore";
        report.kind = domain::import::ImportFormat::postman_collection;
        report.request_count = 14;
        report.environment_count = 1;
        report.notes = {
            {"Pets › Upload image", "A multipart file field had no file; it was imported empty.", false},
            {"Pets › Find by status", "The pre-request script uses pm.sendRequest, which was left out.",
             true},
            {"Store › Order", "A header without a name was dropped.", false}};
        report.scripts = {{"Pets › Add pet", 2, 0}, {"Store › Checkout", 3, 4}, {"Users › Login", 1, 0}};
        if (name == "root-import-report-scripts") report.notes.clear();
        app::import::store_report(app::library::library_state(v).imports, std::move(report));
    }
    // Names the sample collection and a request title directly; no file on disk is touched to
    // raise the conflict.
    if (name == "root-disk-conflict")
        app::library::linked_state(v).disk_conflict =
            app::linked_watcher::DiskConflict{"col-1", "req-1", "Create order"};
    // The two states differ in `changes` alone: one lists eight rows with three counts each, zeros
    // included in every column, while the checking state leaves it as constructed.
    if (name == "root-close-sync" || name == "root-close-sync-checking") {
        app::root_handlers::CloseSyncPrompt prompt;
        if (name == "root-close-sync")
            prompt.changes = std::vector<app::root_handlers::SyncChangeRow>{
                {"Collections", 2, 3, 0}, {"Environments", 0, 1, 1}, {"Settings", 0, 2, 0},
                {"Workspaces", 1, 0, 0},  {"Cookies", 0, 0, 4},      {"History", 12, 0, 0},
                {"Themes", 1, 0, 0},      {"Keymap", 0, 1, 0}};
        v.root_host->close_sync_prompt = std::move(prompt);
    }
    if (name == "root-close-sync-progress") v.root_host->closing_after_sync = true;
    // The flow is stored as if it had stopped while reading the file; no file is opened, so the
    // phase does not move on by itself.
    if (name == "root-import-progress") {
        app::import::ImportFlow flow;
        flow.label = "petstore.postman_collection.json";
        flow.phase = app::import::ImportPhase::ReadingFile;
        app::library::library_state(v).imports.import_flow = flow;
    }
}

}  // namespace

// Tests just the prefix for root names, so "root-unknown" passes here and is then refused by
// `root_view`. Settings names are matched in full.
bool is_root_view(std::string_view name) { return name.starts_with("root-") || is_settings_view(name); }

std::optional<pui::RootView> root_view(std::string_view name, pui::App& ui) {
    // A new state must be listed here as well as handled in `set_up`: a name missing from this
    // list gives no view even if a branch for it exists.
    static constexpr std::string_view kNames[] = {"root-plain",
                                                  "root-request",
                                                  "root-app-menu",
                                                  "root-about",
                                                  "root-theme-selector",
                                                  "root-confirm",
                                                  "root-git-commit",
                                                  "root-git-stash",
                                                  "root-git-log",
                                                  "root-git-prompt",
                                                  "root-git-confirm",
                                                  "root-workspace-switcher",
                                                  "root-env-switcher",
                                                  "root-settings",
                                                  "root-progress",
                                                  "root-feedback",
                                                  "root-feedback-hints",
                                                  "root-feedback-sent",
                                                  "root-delete-collection",
                                                  "root-unlink-collection",
                                                  "root-response-menu",
                                                  "root-project-picker",
                                                  "root-import-progress",
                                                  "root-runner-setup",
                                                  "root-runner-results",
                                                  "root-yaak-key",
                                                  "root-import-report",
                                                  "root-import-report-scripts",
                                                  "root-disk-conflict",
                                                  "root-close-sync",
                                                  "root-close-sync-checking",
                                                  "root-close-sync-progress"};
    if (std::ranges::find(kNames, name) == std::end(kNames) && !is_settings_view(name)) return std::nullopt;
    // The closure returned below shares ownership of this handle, so the entity stays reachable
    // after this function returns. It starts out empty and is assigned on the next statement.
    auto entity = std::make_shared<pui::Entity<app::VelmorApp>>();
    *entity = ui.create<app::VelmorApp>([&](pui::Context<app::VelmorApp>& cx) {
        app::VelmorApp v(demo_environment());
        // The app pointer and the model's own handle are set before the services are installed and
        // the state is filled, as both steps receive `v`. The handle is weak, so the model does
        // not keep itself alive, and it does not point at this local object, which is returned by
        // value.
        v.ui_app = &ui;
        v.self = cx.weak_entity();
        ::ui::root::install_view_services(v);
        set_up(v, name);
        return v;
    });
    // Captures the entity but not `name`, whose text may be gone when a frame is drawn. Upkeep
    // changes the model inside `update`, and that call ends before `read` lends the model to the
    // renderer.
    return [entity](pui::Window& w, pui::App& a) -> pui::AnyElement {
        entity->update(a, [&](app::VelmorApp& v, pui::Context<app::VelmorApp>& cx) {
            ::ui::root::run_frame_upkeep(v, w, cx);
        });
        return ::ui::render_root(a.read(*entity), w, a);
    };
}

}  // namespace demo
