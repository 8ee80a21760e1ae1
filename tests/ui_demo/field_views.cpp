/*
 * Draws single fields, body and auth forms and script editors, each from a named entry that pairs
 * a setup for the model with a function that draws it. field_view looks the name up, builds a
 * model from shared base data, applies the entry's setup once and returns a closure that owns the
 * model. On each draw the closure first syncs the hosted text inputs, then moves keyboard focus,
 * and only then calls the draw function. A service object stands in for the table pieces, and a
 * writer that stores nothing is shared by all the models.
 */
#include "field_views.h"

#include <functional>
#include <map>
#include <memory>

#include "app/startup/assets.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/table_views.h"
#include "app/velmor_app.h"
#include "domain/collection/model.h"
#include "platform/time/unix_now.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/auth/auth_tab.h"
#include "ui/body/body_tab.h"
#include "ui/fields/code_field.h"
#include "ui/fields/row_cells.h"
#include "ui/fields/template_field.h"
#include "ui/scripts/script_editor.h"
#include "ui/scripts/shared_scripts_tab.h"
#include "ui/view_cx.h"

namespace demo {

using app::VelmorApp;
using app::model::InputField;
using platform::ui::AnyElement;
using platform::ui::App;
using platform::ui::Context;
using platform::ui::Window;
using Tag = app::model::InputFieldTag;
using ui::fields::FieldLayout;

namespace {

using Setup = std::function<void(VelmorApp&)>;

// Mixes strings, a number, a boolean, an array and null to show the colouring of each. Of its two
// templates, base_setup defines user but leaves missing undefined, so both a known and an unknown
// variable appear.
char const* const kBody =
    "{\n  \"name\": \"{{user}}\",\n  \"id\": 42,\n  \"active\": true,\n"
    "  \"token\": \"{{missing}}\",\n  \"tags\": [\"a\", \"b\"],\n  \"note\": null\n}";

// A writer that stores nothing: the demo never saves.
std::unique_ptr<app::storage::coordinator::StorageWriter> quiet_writer() {
    app::storage::coordinator::WriterActions a;
    // Reports success without touching the path or the snapshot, so the app sees a completed save.
    a.save = [](std::filesystem::path const&,
                app::storage::ProfileSnapshot const&) -> platform::Result<void> { return {}; };
    return std::move(*app::storage::coordinator::StorageWriter::start(std::move(a), "velmor-demo-w"));
}

// Puts exactly one request tab in the model. The setups in views() reach it through tabs.front(),
// so this has to run before them.
void base_setup(VelmorApp& v) {
    app::model::RequestTab tab;
    tab.id = "request-tab-1";
    tab.request.url = "https://{{host}}/users/{{missing}}?page=2";
    tab.request.body = kBody;
    tab.request.auth.password = "hunter22";
    v.tabs.tabs = {tab};
    // Must equal the tab's id, since active_tab() is what the draw functions read from.
    v.tabs.active_id = "request-tab-1";
    v.tabs.counter = 2;
    // Defines host and user only. The name missing is left out so that its templates in the URL
    // and body have no value.
    v.variables.globals.variables = {{"host", "api.example.com"}, {"user", "ada"}};
}

// Puts a small caption over a ready-made field; the field is moved in and keeps its own size.
AnyElement labelled(std::string label, AnyElement field, app::theme::Theme const& p) {
    return platform::ui::div()
        .flex_col()
        .gap(6)
        .child(platform::ui::div()
                   .text_size(12)
                   .text_color(platform::ui::from_rgba(p.text_placeholder))
                   .child(platform::ui::text(std::move(label))))
        .child(std::move(field))
        .into_any();
}

// Shows the same kind of field in three conditions: the URL with templates, the token that
// base_setup leaves empty, so its placeholder has a place to show, and the password drawn as a
// secret.
AnyElement template_view(VelmorApp const& a, app::theme::Theme const& p, ui::ViewCx const& cx) {
    auto const& r = a.active_tab().request;
    // Gives all three fields the same layout, height and text size, so they differ only in content
    // and in the secret flag.
    auto field = [&](InputField f, std::string_view text, std::string_view ph, bool secret) {
        return ui::fields::render_template_field(a, f, text, ph, FieldLayout::Standalone, secret, p, cx)
            .h(32)
            .text_size(13)
            .into_any();
    };
    return platform::ui::div()
        .flex_col()
        .gap(18)
        .p(24)
        .w(520)
        .child(labelled("URL", field(Tag::Url, r.url, "Enter URL", false), p))
        .child(labelled("Empty", field(Tag::AuthToken, r.auth.token, "Token", false), p))
        .child(labelled("Secret", field(Tag::AuthPassword, r.auth.password, "Password", true), p))
        .into_any();
}

AnyElement code_view(VelmorApp const& a, app::theme::Theme const& p, ui::ViewCx const& cx,
                     ui::fields::CodeFieldMode mode) {
    auto const& r = a.active_tab().request;
    // The hosted input is used only when the Body has focus and the app already has an input for
    // it. With no focused field the comparison is false and the pointer stays null, so the other
    // code states take the plain rendering below.
    auto const* input = a.focus.focused_field == InputField(Tag::Body) ? a.hosted_input(Tag::Body) : nullptr;
    auto field = input ? ui::fields::render_hosted_code_field(a, Tag::Body, *input, "Body", mode, p, cx)
                       : ui::fields::render_code_field(a, Tag::Body, r.body, "Body", mode, p, cx);
    return platform::ui::div()
        .flex_col()
        .p(24)
        .w(620)
        .h(300)
        .gap(6)
        .child(platform::ui::div()
                   .text_size(12)
                   .text_color(platform::ui::from_rgba(p.text_placeholder))
                   .child(platform::ui::text("Body")))
        // The hosted input fills the place it is given, as in the Body tab.
        .child(std::move(field).flex_1().min_h(0.f))
        .into_any();
}

// Draws three rows from local text, not from the request, so the view does not depend on the form
// parameters in the model.
AnyElement row_view(VelmorApp const& a, app::theme::Theme const& p, ui::ViewCx const& cx) {
    auto rows = platform::ui::div().flex_col().gap(6).p(24).w(620);
    // One ordinary key, one too long for a narrow cell and one empty, which leaves the
    // placeholders to show in the last row.
    std::string const keys[] = {"grant_type", "a_much_longer_form_key_name", ""};
    std::string const values[] = {"client_credentials", "{{user}}", ""};
    for (std::size_t i = 0; i < 3; ++i) {
        // The index makes each row's key and value separate fields; with a shared index, focus on
        // one row would apply to all three.
        InputField k(Tag::FormKey, i), val(Tag::FormValue, i);
        ui::fields::RowField fields[] = {{k, keys[i]}, {val, values[i]}};
        // The flag is false for the middle row alone, as 0 and 2 both differ from 1, so both looks
        // of a row can be compared.
        rows.child(ui::fields::render_row_frame(a, fields, i != 1, p)
                       .child(ui::fields::render_row_key_cell(a, k, keys[i], "Key", p, cx))
                       .child(ui::fields::render_row_value_cell(a, val, values[i], "Value", p, cx)));
    }
    return std::move(rows).into_any();
}

// Passes on the body mode stored in the active request, so a setup picks the editor to show just
// by setting body_mode.
AnyElement body_view(VelmorApp const& a, app::theme::Theme const& p, ui::ViewCx const& cx) {
    return platform::ui::div()
        .flex_col()
        .p(20)
        .w(760)
        .h(560)
        .child(ui::body::render_body_tab(a, p, cx, a.active_tab().request.body_mode))
        .into_any();
}

AnyElement auth_view(VelmorApp const& a, app::theme::Theme const& p, ui::ViewCx const& cx) {
    return platform::ui::div().flex_col().w(820).h(700).child(ui::auth::render_auth_tab(a, p, cx)).into_any();
}

// Fills in details for several kinds of auth at once; the kind alone then decides which of them
// matter. The basic form also uses the password that base_setup has put in the tab.
void auth_of(VelmorApp& v, domain::auth::AuthKind kind) {
    auto& a = v.tabs.tabs.front().request.auth;
    a.kind = kind;
    a.username = "ada";
    a.api_key_name = "X-Api-Key";
    a.api_key_value = "s3cr3t";
    a.oauth1->consumer_key = "consumer";
    a.oauth1->signature_method = domain::auth::OAuth1SignatureMethod::rsa_sha256;
    a.oauth2->client_id = "velmor";
    a.oauth2->access_token_url = "https://{{host}}/token";
}

// The request panels' table pieces as plain stand-ins, and fixed script
// warnings, so the Body tab's tables and the script editor show whole.
class DemoServices : public app::ViewServices, public app::TableViews {
public:
    // Only the title and the theme are used. The bulk edit label is plain text with no handler, so
    // pressing it does nothing.
    AnyElement kv_section_header(VelmorApp const&, std::string title, app::model::BulkTarget, bool,
                                 app::theme::Theme const& p, platform::ui::WeakEntity<VelmorApp> const&,
                                 Window&, App&) const override {
        return platform::ui::div()
            .flex_row()
            .justify_between()
            .text_size(11)
            .font_weight(platform::ui::FontWeight::Semibold)
            .text_color(platform::ui::from_rgba(p.text_placeholder))
            .child(platform::ui::text(std::move(title)))
            .child(platform::ui::text("Bulk edit"))
            .into_any();
    }
    AnyElement kv_bulk_editor(VelmorApp const& a, app::theme::Theme const& p,
                              platform::ui::WeakEntity<VelmorApp> const& handle, Window& w,
                              App& ui) const override {
        ui::ViewCx cx{w, ui, handle};
        return ui::fields::render_code_field(a, Tag::BulkEdit, a.boxes.bulk_edit, "key: value",
                                             ui::fields::CodeFieldMode::NoWrap, p, cx)
            .h(220)
            .into_any();
    }
    AnyElement empty_state(std::string message, app::theme::Theme const& p) const override {
        return platform::ui::div()
            .py(10)
            .text_size(13)
            .text_color(platform::ui::from_rgba(p.text_placeholder))
            .child(platform::ui::text(std::move(message)))
            .into_any();
    }
    // Leaves the row action unused, so the button can be looked at but adds no row.
    AnyElement add_row_button(std::string id, std::string label, RowAction, app::theme::Theme const& p,
                              platform::ui::WeakEntity<VelmorApp> const&, Window&, App&) const override {
        return platform::ui::div()
            .id({std::move(id), 0})
            .flex_row()
            .items_center()
            .gap(6)
            .h(34)
            .px(16)
            .rounded(999)
            .border(1)
            .border_color(platform::ui::from_rgba(p.border))
            .text_size(12.5f)
            .child(platform::ui::svg().path("icons/plus.svg").size(14))
            .child(platform::ui::text(std::move(label)))
            .into_any();
    }
    std::optional<app::ScriptFieldAnalysis> script_field_analysis(VelmorApp const& a,
                                                                  InputField field) const override {
        // Starts from the base class's analysis, and the qualified name is what keeps this from
        // calling itself. If the base has no analysis for the field, none is returned.
        auto out = ViewServices::script_field_analysis(a, field);
        // Adds eleven warnings, numbered 0 to 10, when the request has a script of its own.
        // script-editor therefore shows a long list, while script-editor-rhai, which has no
        // script, keeps the base result.
        if (out && !a.active_tab().request.runtime.scripts.empty())
            for (std::size_t i = 0; i < 11; ++i)
                out->warnings.push_back({i, "pm.sendRequest has no Rhai form"});
        return out;
    }
};

AnyElement shared_view(VelmorApp const& a, app::theme::Theme const& p, ui::ViewCx const& cx) {
    return platform::ui::div()
        .flex_col()
        .p(20)
        .w(620)
        .child(ui::scripts::render_shared_scripts_tab(a, p, cx))
        .into_any();
}

// Always edits the pre-request field; whether it holds a script depends on the setup, as in
// script-editor and script-editor-rhai.
AnyElement script_editor_view(VelmorApp const& a, app::theme::Theme const& p, ui::ViewCx const& cx) {
    return platform::ui::div()
        .flex_col()
        .p(20)
        .w(620)
        .h(520)
        .child(ui::scripts::render_script_editor(a, Tag::ScriptPreRequest, "Runs before the request is sent.",
                                                 "set_header(\"X-Trace\", \"1\");", p, cx))
        .into_any();
}

// Builds a collection holding a folder that holds a request, with a script on each of the two
// outer levels, and then ties the open tab to that request. The scripts to show are thus the ones
// the request inherits and not its own.
void shared_setup(VelmorApp& v) {
    using domain::opencollection::ScriptKind;
    domain::collection::CollectionFolder folder;
    folder.id = "users";
    folder.name = "Users and their very long folder name that runs out of room";
    folder.runtime.scripts = {
        {ScriptKind::tests, "test(\"ok\", || {\n  // status first\n  expect(status).to_be(200);\n});"}};
    // The request is added while the folder is still a local, because the folder is moved into the
    // shop further down.
    folder.children.emplace_back(domain::collection::SavedRequest::make("req", "Req", {}, 0));
    domain::collection::RequestCollection shop;
    shop.id = "shop";
    shop.name = "Shop";
    // Eight lines that mix strings, numbers, an interpolated string, a condition and a throw,
    // against the four lines of the folder's test script.
    shop.runtime.scripts = {
        {ScriptKind::before_request,
         "let token = env(\"token\");\nif token == () {\n  throw \"no token\";\n}\n"
         "set_header(\"Authorization\", `Bearer ${token}`);\nlet n = 42;\nlog(n);\nlog(8);"}};
    shop.items.emplace_back(std::move(folder));
    // The list is shared and const, so it is replaced as a whole and not edited in place.
    v.profile.collections =
        std::make_shared<app::model::CollectionList const>(app::model::CollectionList{shop});
    auto& tab = v.tabs.tabs.front();
    // Both ids must match the ones used above. They are the only link from the tab to the saved
    // request and, through it, to the folder and collection scripts.
    tab.collection_id = "shop";
    tab.saved_request_id = "req";
    // Made of the folder's id and the script kind with a bar between them, so this entry refers to
    // the folder's tests script and leaves the collection's script alone.
    tab.request.runtime.skip_inherited = {"users|tests"};
}

// setup runs once, on a model it may change; draw runs on every frame and gets the model as const.
struct View {
    Setup setup;
    std::function<AnyElement(VelmorApp const&, app::theme::Theme const&, ui::ViewCx const&)> draw;
};

std::map<std::string, View> const& views() {
    using Mode = ui::fields::CodeFieldMode;
    // Built on the first call and kept until the program ends, so references and iterators into it
    // stay valid. The map orders its entries by name, so their order here has no effect.
    static std::map<std::string, View> const list = {
        {"template", {[](VelmorApp&) {}, template_view}},
        {"template-focused",
         {[](VelmorApp& v) {
              v.focus.focused_field = InputField(Tag::Url);
              // In the URL, {{host}} covers offsets 8 to 16, so 14 is just after the word host and
              // before the closing braces. The caret therefore stands inside a template.
              v.focus.field_caret = 14;
          },
          template_view}},
        {"template-selection",
         {[](VelmorApp& v) {
              v.focus.focused_field = InputField(Tag::Url);
              // Covers {{host}} exactly, braces included, from 8 up to 16. The caret is put at the
              // end of the range, as after selecting from left to right.
              v.focus.field_selection = std::pair<std::uint64_t, std::uint64_t>{8, 16};
              v.focus.field_caret = 16;
          },
          template_view}},
        {"code",
         {[](VelmorApp&) {}, [](auto const& a, auto const& p,
                                auto const& cx) { return code_view(a, p, cx, Mode::LineNumbers); }}},
        {"code-framed",
         {[](VelmorApp&) {},
          [](auto const& a, auto const& p, auto const& cx) { return code_view(a, p, cx, Mode::NoWrap); }}},
        {"code-search",
         {[](VelmorApp& v) {
              // Opens the search with one match marked as current, so that match can be told from
              // the others. body-search opens the same search but leaves the current match unset.
              v.boxes.body_search = "a";
              v.body_search.open = true;
              v.body_search.match_active = true;
              v.body_search.match_index = 1;
          },
          [](auto const& a, auto const& p, auto const& cx) {
              return code_view(a, p, cx, Mode::LineNumbers);
          }}},
        {"code-focused",
         {[](VelmorApp& v) { v.focus.focused_field = InputField(Tag::Body); },
          [](auto const& a, auto const& p, auto const& cx) {
              return code_view(a, p, cx, Mode::LineNumbers);
          }}},
        {"rows", {[](VelmorApp&) {}, row_view}},
        {"body-raw",
         {[](VelmorApp& v) { v.tabs.tabs.front().request.raw_format = domain::request::RawFormat::json; },
          body_view}},
        {"body-raw-menu", {[](VelmorApp& v) { v.transient.body_mode_menu = true; }, body_view}},
        {"body-search",
         {[](VelmorApp& v) {
              v.boxes.body_search = "a";
              v.body_search.open = true;
          },
          body_view}},
        {"body-graphql",
         {[](VelmorApp& v) {
              auto& r = v.tabs.tabs.front().request;
              r.body_mode = domain::request::BodyMode::graph_ql;
              r.graphql.query = "query { users { id } }";
              // Not valid JSON, since first has no value, so the view shows how the variables
              // editor handles a mistake.
              r.graphql.variables = "{\"first\": }";
          },
          body_view}},
        {"body-binary",
         {[](VelmorApp& v) {
              auto& r = v.tabs.tabs.front().request;
              r.body_mode = domain::request::BodyMode::binary_file;
              // Only stored as text in the request; the setup itself neither opens nor checks the
              // file.
              r.binary_file = "/home/ada/photo.png";
          },
          body_view}},
        {"auth-basic", {[](VelmorApp& v) { auth_of(v, domain::auth::AuthKind::basic); }, auth_view}},
        {"auth-apikey", {[](VelmorApp& v) { auth_of(v, domain::auth::AuthKind::api_key); }, auth_view}},
        {"auth-oauth1", {[](VelmorApp& v) { auth_of(v, domain::auth::AuthKind::oauth1); }, auth_view}},
        {"auth-oauth2", {[](VelmorApp& v) { auth_of(v, domain::auth::AuthKind::oauth2); }, auth_view}},
        {"auth-menu",
         {[](VelmorApp& v) {
              auth_of(v, domain::auth::AuthKind::bearer);
              v.transient.auth_kind_menu = true;
          },
          auth_view}},
        {"body-form",
         {[](VelmorApp& v) {
              auto& r = v.tabs.tabs.front().request;
              r.body_mode = domain::request::BodyMode::form_url_encoded;
              // Three rows for three looks: a filled one, one that is switched off and holds a
              // template, and an enabled one that is still empty.
              r.form_params = {{"grant_type", "client_credentials", "", true},
                               {"scope", "{{user}} read", "", false},
                               {"", "", "", true}};
          },
          body_view}},
        {"body-form-empty",
         {[](VelmorApp& v) {
              // Sets the mode but adds no rows, and the base tab has none, which leaves the form
              // table empty.
              v.tabs.tabs.front().request.body_mode = domain::request::BodyMode::form_url_encoded;
          },
          body_view}},
        {"body-form-bulk",
         {[](VelmorApp& v) {
              auto& r = v.tabs.tabs.front().request;
              r.body_mode = domain::request::BodyMode::form_url_encoded;
              // The text is set by hand and not derived from form rows. The target on the next
              // line is what ties it to the form table rather than to another one.
              v.boxes.bulk_edit = "grant_type: client_credentials\nscope: read";
              v.boxes.bulk_edit_target = app::model::BulkTarget::FormRows;
          },
          body_view}},
        {"body-multipart",
         {[](VelmorApp& v) {
              auto& r = v.tabs.tabs.front().request;
              r.body_mode = domain::request::BodyMode::multipart_form;
              using K = domain::request::MultipartKind;
              // A text part, a file part with a path and a switched-off file part with no file
              // chosen yet.
              r.multipart_params = {{"name", "Ada", K::text, "", "", true},
                                    {"avatar", "/home/ada/photo.png", K::file, "", "", true},
                                    {"cv", "", K::file, "", "", false}};
          },
          body_view}},
        {"auth-oauth2-token",
         {[](VelmorApp& v) {
              // Runs first because it sets the kind and the client details; the lines below then
              // add a token and extra parameters to the same auth.
              auth_of(v, domain::auth::AuthKind::oauth2);
              auto& o = v.tabs.tabs.front().request.auth.oauth2.mut();
              o.grant_type = domain::auth::OAuth2GrantType::client_credentials;
              o.token.access_token = "eyJhbGciOiJIUzI1NiJ9.payload";
              o.token.refresh_token = "r1";
              // Measured from the current time, 5400 seconds or 90 minutes ahead, so the token has
              // not expired whenever the demo is started. A fixed time would end up in the past.
              o.token.expires_at = platform::time::unix_seconds_now() + 5400;
              // One parameter for the token request and one for the authorization step, so both
              // stages have an entry; the second is placed in the query and carries a false flag.
              o.params = {{domain::auth::OAuth2ParamStage::token, "audience", "https://api.example.com"},
                          {domain::auth::OAuth2ParamStage::authorization, "prompt", "consent",
                           domain::auth::OAuth2ParamPlacement::query, false}};
          },
          auth_view}},
        {"shared-scripts", {shared_setup, shared_view}},
        {"script-editor",
         {[](VelmorApp& v) {
              // Written in the Postman syntax and calling pm.sendRequest, the call that the
              // warnings from DemoServices speak of.
              v.tabs.tabs.front().request.runtime.scripts = {
                  {domain::opencollection::ScriptKind::before_request,
                   "pm.sendRequest(\"https://example.com\", (err, res) => {\n  pm.environment.set(\"a\", "
                   "1);\n});",
                   domain::opencollection::ScriptSyntax::postman}};
          },
          script_editor_view}},
        {"script-editor-rhai", {[](VelmorApp&) {}, script_editor_view}},
    };
    return list;
}

}  // namespace

// Copies each embedded icon under its own path, so lookups such as icons/plus.svg need no change.
// A path that yields no bytes is skipped.
void add_app_icons(platform::ui::MemoryAssets& assets) {
    for (auto const& path : app::startup::EmbeddedAssets{}.list("icons/"))
        if (auto bytes = app::startup::EmbeddedAssets::bytes(path)) assets.add(path, *bytes);
}

// The names come out in alphabetical order, because that is how the map holds them.
std::vector<std::string> field_view_names() {
    std::vector<std::string> out;
    for (auto const& [name, view] : views()) out.push_back(name);
    return out;
}

// An unknown name returns none before a writer or a model is created.
std::optional<platform::ui::RootView> field_view(std::string const& name, App& ui) {
    auto it = views().find(name);
    if (it == views().end()) return std::nullopt;
    // Each model gets a bare pointer to this writer, so it has to outlive them all. Being static,
    // it is started by the first known view and shared by later ones.
    static std::unique_ptr<app::storage::coordinator::StorageWriter> writer = quiet_writer();
    auto entity = ui.create<VelmorApp>([&](Context<VelmorApp>&) {
        app::AppEnvironment env;
        env.data_root = std::filesystem::temp_directory_path() / "velmor-ui-demo";
        env.writer = writer.get();
        env.watch_files = false;
        VelmorApp v(env);
        v.themes = app::theme::ThemeRegistry::load({});
        // The order matters here: the setup comes last because it edits the tab that base_setup
        // creates, and base_setup would overwrite its changes if it ran after it.
        base_setup(v);
        v.services = std::make_shared<DemoServices>();
        it->second.setup(v);
        return v;
    });
    // Copied out so that the closure carries the draw function itself and not the iterator.
    auto draw = it->second.draw;
    return [entity, draw](Window& w, App& a) {
        // Must come before the read below: it changes the model, and it gives the drawing code an
        // up-to-date input for the focused field.
        entity.update(a, [&](VelmorApp& v, Context<VelmorApp>& cx) { v.sync_hosted_inputs(w, cx); });
        auto const& v = entity.read(a);
        // The focused field's input holds the keyboard focus, as after a press.
        if (v.focus.focused_field)
            if (auto const* input = v.hosted_input(*v.focus.focused_field)) {
                // Focus is requested only when the input does not hold it yet, so repeated draws
                // do not ask for it again and again.
                auto handle = input->read(a).focus_handle();
                if (!handle.is_focused(w)) handle.focus(w);
            }
        auto palette = v.themes.active_palette();
        ui::ViewCx cx{w, a, entity.downgrade()};
        return platform::ui::div()
            .size_full()
            .flex_col()
            .track_focus(v.root_focus)
            .bg(platform::ui::from_rgba(palette.background))
            .text_color(platform::ui::from_rgba(palette.text))
            .child(draw(v, palette, cx))
            .into_any();
    };
}

}  // namespace demo
