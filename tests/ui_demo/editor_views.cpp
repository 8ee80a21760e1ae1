/*
 * Turns a state name into a root view that draws the real request editor over a model prepared for
 * that state. editor_view checks the name, builds the app model once and lets set_up fill it:
 * first a common request and environment, then the changes for the one state. The returned closure
 * shares ownership of that model and, on each draw, first lets the editor prepare itself and then
 * builds the elements from it. Popups reach the editor through a slot object that lives beside the
 * model.
 */
#include "editor_views.h"

#include <filesystem>
#include <memory>

#include "app/velmor_app.h"
#include "platform/ui/div.h"
#include "ui/chrome/view_context.h"
#include "ui/editor/request_editor.h"

namespace demo {

namespace pui = platform::ui;
using app::model::InputField;
using domain::request::KeyValue;
using Tag = app::model::InputFieldTag;

namespace {

// Fills only the completion popup, with the editor's own; the other slots keep what EmptySlots
// gives them.
struct EditorSlots : ui::chrome::EmptySlots {
    std::optional<pui::AnyElement> completion_popup(ui::chrome::ViewContext const& cx,
                                                    InputField field) const override {
        return ui::editor::request_editor_popup(cx, field);
    }
};

// Shared by the draws of one view. The slots are passed on by reference, so they need a home that
// outlasts a single draw, and the name is a string of its own because the string_view it came from
// may be gone by the time the view is drawn.
struct State {
    pui::Entity<app::VelmorApp> app;
    EditorSlots slots;
    std::string name;
};

// Gives a collection with only an id and a name; callers add the items they need.
domain::collection::RequestCollection collection(std::string id, std::string name) {
    domain::collection::RequestCollection c;
    c.id = std::move(id);
    c.name = std::move(name);
    return c;
}

// Applies the common request first and then at most one state's branch. editor-params and
// editor-params-grid match no branch, so they keep the panel the layout starts with.
void set_up(app::VelmorApp& v, std::string_view name) {
    // The services go in before the tab is opened and before completions are asked for, so those
    // later steps already find them.
    v.services = ui::editor::request_editor_services();
    v.open_request_tab();
    // A reference into the active tab: edits made through r below land in the request itself and
    // need no copying back.
    auto& r = v.active_tab_mut().request;
    r.url = "https://api.example.com/users/:id?page=2&limit=50";
    // The rows mirror the URL: id fills the :id segment, and page and limit repeat its query. The
    // debug row is switched off, which is why the URL does not carry it.
    r.path_params = {KeyValue{"id", "42", "", true}};
    r.params = {KeyValue{"page", "2", "", true}, KeyValue{"limit", "50", "", true},
                KeyValue{"debug", "true", "off for now", false}};
    r.headers = {KeyValue{"Accept", "application/json", "", true},
                 KeyValue{"Authorization", "Bearer {{token}}", "", true},
                 KeyValue{"X-Trace", "on", "", false}};
    // True for the grid state alone, and written for every state, so the others show the list
    // whatever the settings start with.
    v.settings.kv_grid_layout = name == "editor-params-grid";
    v.settings.show_kv_notes = false;
    v.profile.environments.environments.push_back(
        {"env-1",
         "Local",
         {{"base_url", "http://localhost:8080", true, false, false, {}},
          {"token", "s3cr3t", true, true, false, {}}},
         0});
    // Must equal the id of the environment added just above, or Local would not be the active one.
    v.profile.environments.active_environment_id = "env-1";
    // Runs once the environment is both filled and active, so that the refreshed variables can
    // include base_url and token, which the templates and completions below rely on.
    v.refresh_variables();
    using domain::persistence::RequestPanel;
    if (name == "editor-params-bulk") {
        v.layout.request_panel = RequestPanel::params;
        v.boxes.bulk_edit_target = app::model::BulkTarget::QueryParams;
    } else if (name == "editor-headers") {
        v.layout.request_panel = RequestPanel::headers;
    } else if (name == "editor-vars") {
        v.layout.request_panel = RequestPanel::vars;
        // The rows differ in their flags so that ordinary and specially marked variables show
        // together in one table.
        r.vars.pre_request = {{"user_id", "42", true, false, false, {}},
                              {"api_key", "abc123", true, true, false, {}},
                              {"old", "x", false, false, false, {}}};
        r.vars.post_response.push_back({"session", "res.headers.x-session", {}, true});
    } else if (name == "editor-settings") {
        v.layout.request_panel = RequestPanel::settings;
        r.settings.timeout_secs = 30;
    } else if (name == "editor-cookies") {
        v.layout.request_panel = RequestPanel::cookies;
        // One flag drives three attributes: a secure cookie is also HttpOnly and SameSite Lax,
        // while the others have neither and leave SameSite empty.
        auto add = [&](std::string d, std::string n, std::string val, std::string p, bool secure) {
            domain::cookies::Cookie c;
            c.domain = std::move(d);
            c.name = std::move(n);
            c.value = std::move(val);
            c.path = std::move(p);
            c.secure = c.http_only = secure;
            c.same_site = secure ? "Lax" : "";
            v.profile.cookie_jar.cookies.push_back(c);
        };
        // Two cookies share a domain and differ in path, and the third has a domain of its own, so
        // the jar holds more than one domain.
        add("api.example.com", "session", "a1b2c3d4", "/", true);
        add("api.example.com", "pref", "dark", "/api/v1", false);
        add("auth.example.com", "sid", "zz99", "/", true);
    } else if (name == "editor-assert") {
        v.layout.request_panel = RequestPanel::script;
        // isNumber tests the value by itself, so it has no expected operand and passes nullopt
        // rather than an empty string.
        r.runtime.assertions = {{"res.status", "eq", "200", "ok", false},
                                {"res.body.user.id", "isNumber", std::nullopt, "", false},
                                {"res.responseTime", "lt", "500", "fast", true}};
    } else if (name == "editor-script-pre") {
        v.layout.request_panel = RequestPanel::script;
        // The tab and the script's kind have to agree: the pre tab goes with a before_request
        // script.
        v.layout.script_tab = domain::persistence::ScriptTab::pre;
        domain::opencollection::RuntimeScript pre;
        pre.kind = domain::opencollection::ScriptKind::before_request;
        pre.code = "let token = get_var(\"token\");\nset_header(\"Authorization\", \"Bearer \" + token);";
        r.runtime.scripts.push_back(pre);
    } else if (name == "editor-completion") {
        v.layout.request_panel = RequestPanel::headers;
        // An unclosed template whose typed part, "ba", begins base_url from the Local environment.
        // The text is written before the field is focused, and completions are worked out last,
        // since they depend on both.
        r.headers[1].value = "{{ba";
        v.focus_field(InputField(Tag::HeaderValue, 1));
        v.update_completions();
    } else if (name == "editor-script-completion") {
        v.layout.request_panel = RequestPanel::script;
        v.settings.script_syntax = domain::opencollection::ScriptSyntax::postman;
        v.layout.script_tab = domain::persistence::ScriptTab::pre;
        r.runtime.scripts = {{domain::opencollection::ScriptKind::before_request,
                              "const token = pm.environment.get(\"token\");\npm.request.url.get",
                              domain::opencollection::ScriptSyntax::postman}};
        v.focus_field(Tag::ScriptPreRequest);
        // Puts the caret after the final "get", at offset 61 here, so completion applies to
        // pm.request.url.get. It is taken from the script's size and so follows changes to the
        // sample.
        v.focus.field_caret = r.runtime.scripts[0].code.size();
        v.update_completions();
        // The update may offer nothing, so the selection moves only when a list is there.
        if (v.focus.completions.script_completion) v.focus.completions.script_completion->selected = 1;
    } else if (name == "editor-assert-completion") {
        v.layout.request_panel = RequestPanel::script;
        r.runtime.assertions = {{"res.s", "eq", "200", "", false}};
        v.focus_field(InputField(Tag::AssertExpression, 0));
        // The length of "res.s", which puts the caret at its end. Change both together.
        v.focus.field_caret = 5;
        v.update_completions();
    } else if (name == "editor-suggestion") {
        v.layout.request_panel = RequestPanel::headers;
        r.headers[1].value = "Bearer {{missing_token}}";
        v.focus_field(InputField(Tag::HeaderValue, 1));
        // Names the missing variable directly instead of having it detected. It has to match the
        // name in the header's template, and it must not be defined in the Local environment,
        // which has only base_url and token.
        v.focus.completions.missing_variable = "missing_token";
    } else if (name == "editor-body-form") {
        v.layout.request_panel = RequestPanel::body;
        r.method = "POST";
        r.body_mode = domain::request::BodyMode::form_url_encoded;
        r.form_params = {KeyValue{"grant_type", "client_credentials", "", true},
                         KeyValue{"scope", "read write", "", false}};
    } else if (name.starts_with("editor-collection-menu") || name == "editor-scripts") {
        auto& list = v.profile.collections_mut();
        // The tree is built from the inside out: Refund goes into Refunds, Refunds into Orders,
        // and Orders into the shop. Orders, Cart and the shop are stored as copies, so a later
        // change to one of these locals would not reach the list. Cart and Auth API stay empty on
        // purpose of contrast with the nested Orders.
        auto shop = collection("c-shop", "Shop API");
        domain::collection::CollectionFolder orders;
        orders.id = "f-orders";
        orders.name = "Orders";
        domain::collection::CollectionFolder refunds;
        refunds.id = "f-refunds";
        refunds.name = "Refunds";
        refunds.children.emplace_back(domain::collection::SavedRequest::make("r-refund", "Refund", {}, 0));
        orders.children.emplace_back(std::move(refunds));
        orders.children.emplace_back(domain::collection::SavedRequest::make("r-list", "List", {}, 0));
        shop.items.emplace_back(orders);
        domain::collection::CollectionFolder cart;
        cart.id = "f-cart";
        cart.name = "Cart";
        shop.items.emplace_back(cart);
        list.push_back(shop);
        list.push_back(collection("c-auth", "Auth API"));
        if (name.starts_with("editor-collection-menu")) {
            // The model is fresh, so this one toggle opens the menu; a second would close it
            // again. The expanded collection and the selection are written afterwards, so they are
            // the values that stand.
            v.toggle_new_collection_popover();
            v.request_editor.collection_menu_expanded.insert("c-shop");
            v.transient.collection_menu_selection = 2;
            if (name == "editor-collection-menu-search") {
                // The search text matches Refunds, which lies two folders deep under Shop API,
                // apart from the case of its first letter. The selection set before is then
                // replaced.
                v.boxes.new_collection = "ref";
                v.focus_field(InputField(Tag::NewCollection));
                v.transient.collection_menu_selection = 3;
            }
        } else {
            // Points the side panel at the collection by id, so this must stay equal to the id
            // given to the shop above.
            v.boxes.scripts_scope = app::model::ScriptsScope{"c-shop", std::nullopt};
            v.scripts_panel.kind = domain::opencollection::ScriptKind::before_request;
        }
    }
}

}  // namespace

// Looks at the prefix only. A name such as editor-foo passes here, and editor_view then returns
// none for it.
bool is_editor_view(std::string_view name) { return name.starts_with("editor-"); }

std::optional<pui::RootView> editor_view(std::string_view name, pui::App& ui) {
    // A state has to be listed here to be reachable; a branch in set_up alone is not enough. The
    // check comes before any model is built.
    static constexpr std::string_view kNames[] = {"editor-params",
                                                  "editor-params-grid",
                                                  "editor-params-bulk",
                                                  "editor-headers",
                                                  "editor-vars",
                                                  "editor-settings",
                                                  "editor-cookies",
                                                  "editor-assert",
                                                  "editor-completion",
                                                  "editor-suggestion",
                                                  "editor-collection-menu",
                                                  "editor-collection-menu-search",
                                                  "editor-scripts",
                                                  "editor-script-pre",
                                                  "editor-script-completion",
                                                  "editor-assert-completion",
                                                  "editor-body-form"};
    if (std::ranges::find(kNames, name) == std::end(kNames)) return std::nullopt;
    auto state = std::make_shared<State>();
    state->name = name;
    // The callback captures the name by reference and has to return the finished model, so all
    // setup is done before the first draw.
    state->app = ui.create<app::VelmorApp>([&](pui::Context<app::VelmorApp>&) {
        app::VelmorApp v([] {
            app::AppEnvironment env;
            // Keeps the model's files in a folder under the system's temporary directory, away
            // from a user's own profile.
            env.data_root = std::filesystem::temp_directory_path() / "velmor-ui-demo";
            env.watch_files = false;
            return env;
        }());
        set_up(v, name);
        return v;
    });
    // Capturing the shared state keeps the model and slots alive for as long as the view exists.
    return [state](pui::Window& w, pui::App& a) -> pui::AnyElement {
        // Preparation changes the model, so it runs inside update and ends before the read below,
        // which hands the drawing code a const view of the same model.
        state->app.update(a, [&](app::VelmorApp& v, pui::Context<app::VelmorApp>& c) {
            ui::editor::prepare_request_editor(v, c.app().dispatcher().now());
        });
        return ui::chrome::with_view_context(
            a.read(state->app), state->app.downgrade(), w, a, state->slots,
            [&](ui::chrome::ViewContext const& cx) {
                auto main = pui::div()
                                .flex_col()
                                .flex_grow()
                                .min_w_0()
                                .child(ui::editor::request_editor_tabs(cx))
                                .child(ui::editor::request_editor_panels(cx, 640));
                auto root =
                    pui::div().size_full().flex_row().bg(cx.roles.editor_background).child(std::move(main));
                // Only this state gets a second child in the row. The main column grows into
                // whatever width the scripts panel leaves.
                if (state->name == "editor-scripts") root.child(ui::editor::request_editor_scripts_panel(cx));
                return root.into_any();
            });
    };
}

}  // namespace demo
