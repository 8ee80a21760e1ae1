// Where each field's text lives in the model: `VelmorApp::field_text` and
// `field_text_mut`, one walk over the fields for both, and the environment
// panel's and scripts panel's selections they read through.
#include <algorithm>

#include "app/library/app_state.h"
#include "app/velmor_app.h"
#include "domain/collection/tree.h"
#include "platform/text/white_space.h"

namespace app {

using domain::opencollection::RuntimeScript;
using domain::opencollection::ScriptKind;
using domain::request::RequestState;
using domain::variables::Environment;
using model::InputField;
using Tag = model::InputFieldTag;

namespace {

// Turns a row index into a pointer, or null when the index is past the end, as for a focused row
// that has since been removed. The pointer is valid only until the vector reallocates or the row
// is moved.
template <class T>
auto* row_of(std::vector<T>& rows, std::uint64_t i) {
    return i < rows.size() ? &rows[i] : nullptr;
}
template <class T>
auto* row_of(std::vector<T> const& rows, std::uint64_t i) {
    return i < rows.size() ? &rows[i] : nullptr;
}

// Passes a null row on as a null member, so a lookup by row needs no check of its own. The return
// type follows the row's constness, which lets the reading and the writing walk share it.
template <class Row, class Member>
auto member_of(Row* row, Member m) -> decltype(&(row->*m)) {
    return row ? &(row->*m) : nullptr;
}

// Any tag other than the first two gives `tests`, so this is to be called with the three script
// tags only, as both callers' cases ensure.
ScriptKind script_kind_of(Tag tag) {
    return tag == Tag::ScriptPreRequest      ? ScriptKind::before_request
           : tag == Tag::ScriptAfterResponse ? ScriptKind::after_response
                                             : ScriptKind::tests;
}

// The text of a field kept in the request; `Request` is const or not, so that
// reading and writing walk the same table. Scripts and absent assertion
// values are the caller's, as reading and writing differ there.
template <class Request>
auto* request_text(Request& r, InputField f) {
    using S = std::conditional_t<std::is_const_v<Request>, std::string const, std::string>;
    // A typed null: the return type is deduced, so each return has to yield the same pointer type,
    // and a bare `nullptr` would not fit.
    S* none = nullptr;
    auto& auth = r.auth;
    // Has a meaning only for the tags that name a list row; the cases for single texts ignore it.
    auto i = f.row();
    switch (f.tag()) {
        case Tag::Url: return &r.url;
        case Tag::ParamKey: return member_of(row_of(r.params, i), &domain::request::KeyValue::key);
        case Tag::ParamValue: return member_of(row_of(r.params, i), &domain::request::KeyValue::value);
        case Tag::HeaderKey: return member_of(row_of(r.headers, i), &domain::request::KeyValue::key);
        case Tag::HeaderValue: return member_of(row_of(r.headers, i), &domain::request::KeyValue::value);
        case Tag::ParamDesc: return member_of(row_of(r.params, i), &domain::request::KeyValue::description);
        case Tag::HeaderDesc: return member_of(row_of(r.headers, i), &domain::request::KeyValue::description);
        case Tag::FormDesc:
            return member_of(row_of(r.form_params, i), &domain::request::KeyValue::description);
        case Tag::MultipartDesc:
            return member_of(row_of(r.multipart_params, i), &domain::request::MultipartParam::description);
        case Tag::PathParamValue:
            return member_of(row_of(r.path_params, i), &domain::request::KeyValue::value);
        case Tag::PathParamDesc:
            return member_of(row_of(r.path_params, i), &domain::request::KeyValue::description);
        case Tag::AuthUsername: return &auth.username;
        case Tag::AuthPassword: return &auth.password;
        case Tag::AuthToken: return &auth.token;
        case Tag::AuthApiKeyName: return &auth.api_key_name;
        case Tag::AuthApiKeyValue: return &auth.api_key_value;
        case Tag::AuthOAuthAuthorizeUrl: return &auth.oauth2->authorize_url;
        case Tag::AuthOAuthTokenUrl: return &auth.oauth2->access_token_url;
        case Tag::AuthOAuthClientId: return &auth.oauth2->client_id;
        case Tag::AuthOAuthClientSecret: return &auth.oauth2->client_secret;
        case Tag::AuthOAuthRedirectUri: return &auth.oauth2->redirect_uri;
        case Tag::AuthOAuthScope: return &auth.oauth2->scope;
        case Tag::AuthOAuthState: return &auth.oauth2->state;
        case Tag::AuthOAuthRefreshUrl: return &auth.oauth2->refresh_token_url;
        case Tag::AuthOAuthTokenPrefix: return &auth.oauth2->token_header_prefix;
        case Tag::AuthOAuthTokenQueryKey: return &auth.oauth2->token_query_key;
        case Tag::AuthOAuthParamName:
            return member_of(row_of(auth.oauth2->params, i), &domain::auth::OAuth2Param::name);
        case Tag::AuthOAuthParamValue:
            return member_of(row_of(auth.oauth2->params, i), &domain::auth::OAuth2Param::value);
        case Tag::AuthOAuth1ConsumerKey: return &auth.oauth1->consumer_key;
        case Tag::AuthOAuth1ConsumerSecret: return &auth.oauth1->consumer_secret;
        case Tag::AuthOAuth1Token: return &auth.oauth1->token;
        case Tag::AuthOAuth1TokenSecret: return &auth.oauth1->token_secret;
        case Tag::AuthOAuth1Realm: return &auth.oauth1->realm;
        case Tag::AuthOAuth1PrivateKey: return &auth.oauth1->private_key;
        case Tag::AuthOAuth1CallbackUrl: return &auth.oauth1->callback_url;
        case Tag::AuthOAuth1Verifier: return &auth.oauth1->verifier;
        case Tag::AuthOAuth1Timestamp: return &auth.oauth1->timestamp;
        case Tag::AuthOAuth1Nonce: return &auth.oauth1->nonce;
        case Tag::AuthOAuth1Version: return &auth.oauth1->version;
        case Tag::AuthNtlmDomain: return &auth.ntlm_domain;
        case Tag::AuthEdgeGridAccessToken: return &auth.edgegrid->access_token;
        case Tag::AuthEdgeGridClientToken: return &auth.edgegrid->client_token;
        case Tag::AuthEdgeGridClientSecret: return &auth.edgegrid->client_secret;
        case Tag::AuthEdgeGridBaseUrl: return &auth.edgegrid->base_url;
        case Tag::AuthEdgeGridHeadersToSign: return &auth.edgegrid->headers_to_sign;
        case Tag::AuthEdgeGridMaxBodySize: return &auth.edgegrid->max_body_size;
        case Tag::AuthEdgeGridNonce: return &auth.edgegrid->nonce;
        case Tag::AuthEdgeGridTimestamp: return &auth.edgegrid->timestamp;
        case Tag::AuthAwsAccessKey: return &auth.aws->access_key;
        case Tag::AuthAwsSecretKey: return &auth.aws->secret_key;
        case Tag::AuthAwsSessionToken: return &auth.aws->session_token;
        case Tag::AuthAwsRegion: return &auth.aws->region;
        case Tag::AuthAwsService: return &auth.aws->service;
        case Tag::AuthAwsProfileName: return &auth.aws->profile_name;
        case Tag::Body: return &r.body;
        case Tag::FormKey: return member_of(row_of(r.form_params, i), &domain::request::KeyValue::key);
        case Tag::FormValue: return member_of(row_of(r.form_params, i), &domain::request::KeyValue::value);
        case Tag::MultipartKey:
            return member_of(row_of(r.multipart_params, i), &domain::request::MultipartParam::key);
        case Tag::MultipartValue:
            return member_of(row_of(r.multipart_params, i), &domain::request::MultipartParam::value);
        case Tag::GraphQlQuery: return &r.graphql.query;
        case Tag::GraphQlVariables: return &r.graphql.variables;
        case Tag::BinaryFilePath: return &r.binary_file;
        case Tag::AssertExpression:
            return member_of(row_of(r.runtime.assertions, i),
                             &domain::opencollection::RuntimeAssertion::expression);
        case Tag::AssertOperator:
            return member_of(row_of(r.runtime.assertions, i),
                             &domain::opencollection::RuntimeAssertion::operator_);
        case Tag::AssertDescription:
            return member_of(row_of(r.runtime.assertions, i),
                             &domain::opencollection::RuntimeAssertion::description);
        case Tag::SettingsProxyUrl: return &r.settings.proxy_url;
        case Tag::RequestVarKey:
            return member_of(row_of(r.vars.pre_request, i), &domain::request::EnvVar::key);
        // Reached for reading only. `field_text_mut` handles this tag earlier, because writing a
        // value also resets the row's kind.
        case Tag::RequestVarValue:
            return member_of(row_of(r.vars.pre_request, i), &domain::request::EnvVar::value);
        case Tag::EnvCaptureName:
            return member_of(row_of(r.vars.post_response, i), &domain::request::PostResponseVar::name);
        case Tag::EnvCaptureExpression:
            return member_of(row_of(r.vars.post_response, i), &domain::request::PostResponseVar::expression);
        // A tag without a case here gives null instead of some other field's text, so a new
        // request field needs its own case to become editable.
        default: return none;
    }
}

// The texts of the boxes `VelmorApp` keeps itself.
template <class Boxes>
auto* box_text(Boxes& b, InputField f) {
    using S = std::conditional_t<std::is_const_v<Boxes>, std::string const, std::string>;
    S* none = nullptr;
    switch (f.tag()) {
        case Tag::SidebarSearch: return &b.sidebar_search;
        case Tag::ResponseSearch: return &b.response_search;
        case Tag::BodySearch: return &b.body_search;
        case Tag::SettingsSearch: return &b.settings_search;
        case Tag::KeymapSearch: return &b.keymap_search;
        case Tag::ThemeGallerySearch: return &b.theme_gallery_search;
        case Tag::ThemeSelectorSearch: return &b.theme_selector_search;
        case Tag::WorkspaceSearch: return &b.workspace_search;
        case Tag::EnvironmentSearch: return &b.environment_search;
        case Tag::ProjectPickerSearch: return &b.project_picker_search;
        case Tag::BulkEdit: return &b.bulk_edit;
        case Tag::SettingsMaxRedirects: return &b.settings_max_redirects;
        case Tag::SettingsTimeout: return &b.settings_timeout;
        // The box exists only while the generated code is being edited, so without an edit the
        // field has no text at all, which differs from an empty one.
        case Tag::CodeEditor: return b.code_editor ? &*b.code_editor : none;
        case Tag::NewCollection: return &b.new_collection;
        case Tag::FolderRename: return &b.folder_rename;
        case Tag::RequestRename: return &b.request_rename;
        case Tag::SyncRemoteUrl: return &b.sync_remote_url;
        case Tag::SyncSecret: return &b.sync_secret;
        case Tag::SyncEnvPassword: return &b.sync_env_password;
        case Tag::SyncEnvPasswordConfirm: return &b.sync_env_password_confirm;
        case Tag::SyncEnvUnlock: return &b.sync_env_unlock;
        case Tag::GitBranchName: return &b.git_branch_name;
        case Tag::GitStashMessage: return &b.git_stash_message;
        case Tag::GitGraphSearch: return &b.git_graph_search;
        case Tag::GitSecret: return &b.git_secret;
        // Optional like the code editor's box: null while it is unset.
        case Tag::OpenCollectionSearch: return b.open_collection_search ? &*b.open_collection_search : none;
        case Tag::GitRemoteUrl: return &b.git_remote_url;
        case Tag::FeedbackTitle: return &b.feedback_title;
        case Tag::FeedbackMessage: return &b.feedback_message;
        case Tag::FeedbackEmail: return &b.feedback_email;
        default: return none;
    }
}

// The request's first script of the kind; on writing, one is appended when
// missing, and a script without code takes the default syntax.
RuntimeScript* script_mut(RequestState& r, ScriptKind kind, domain::opencollection::ScriptSyntax syntax) {
    auto& scripts = r.runtime.scripts;
    // Only the first script of a kind is edited; further ones of the same kind are kept but not
    // reached from here.
    auto it = std::find_if(scripts.begin(), scripts.end(), [&](auto const& s) { return s.kind == kind; });
    if (it == scripts.end()) {
        // Appending can move the whole vector, so pointers to scripts obtained earlier must not be
        // used after this. The new script starts with no code and the given syntax.
        scripts.push_back({kind, {}, syntax});
        return &scripts.back();
    }
    // Only a script with no characters at all changes syntax. One that holds code keeps its own,
    // since relabelling it would leave the code under a syntax it was not written in.
    if (it->code.empty()) it->syntax = syntax;
    return &*it;
}

// Finds the first script of a kind without adding one, for requests, folders and collections
// alike. Null means there is none, and callers choose whether that reads as empty text or calls
// for a new script.
template <class Runtime>
auto* runtime_script(Runtime& runtime, ScriptKind kind) {
    auto it = std::find_if(runtime.scripts.begin(), runtime.scripts.end(),
                           [&](auto const& s) { return s.kind == kind; });
    return it == runtime.scripts.end() ? nullptr : &*it;
}

}  // namespace

std::string const* VelmorApp::field_text(InputField f) const {
    // Stands in for texts that may be absent, such as a script not written yet, so that reading
    // adds nothing to the model. It is static because the caller gets a pointer to it. Null is
    // kept for fields that do not exist or have no text.
    static std::string const kEmpty;
    Tag t = f.tag();
    switch (t) {
        case Tag::AuthOAuthAccessToken:
        case Tag::GitChanges: return nullptr;
        case Tag::ScriptPreRequest:
        case Tag::ScriptAfterResponse:
        case Tag::ScriptTests: {
            auto const* s = runtime_script(active_tab().request.runtime, script_kind_of(t));
            return s ? &s->code : &kEmpty;
        }
        case Tag::AssertValue: {
            // Three outcomes: a row past the end gives null, a row without a value gives the empty
            // text, and any other gives its value. With two assertions of which only the first has
            // a value, rows 0, 1 and 2 show one of each.
            auto const* a = row_of(active_tab().request.runtime.assertions, f.row());
            if (!a) return nullptr;
            return a->value ? &*a->value : &kEmpty;
        }
        case Tag::ScopeScript: return scope_script_text(f.script_kind());
        case Tag::CollectionRename: return &rename.text;
        case Tag::GitCommitMessage: return &git.message;
        case Tag::GitPickerQuery: return &git.picker_query;
        case Tag::YaakWorkspaceKey: {
            // The keys live with the import that uses them, in memory only.
            auto const& imports = library::library_state(*this).imports;
            // The workspaces set the valid rows, as the key list may be shorter. With three
            // workspaces and one stored key, row 2 reads as empty and row 3 gives null.
            if (f.row() >= imports.yaak_workspaces.size()) return nullptr;
            auto const* key = row_of(imports.yaak_workspace_keys, f.row());
            return key ? key : &kEmpty;
        }
        case Tag::EnvName: {
            auto const* env = selected_environment();
            return env ? &env->name : nullptr;
        }
        case Tag::EnvVarKey:
        case Tag::EnvVarValue: {
            auto const* vars = selected_variables();
            // Checks both steps: the scope may name nothing, and the row may be past the end of
            // the variables it does name.
            auto const* row = vars ? row_of(*vars, f.row()) : nullptr;
            if (!row) return nullptr;
            return t == Tag::EnvVarKey ? &row->key : &row->value;
        }
        default: break;
    }
    // What is left belongs either to the active request or to a box of the app. The test decides
    // which table is asked, and a tag missing from that table gives null.
    if (editor::is_request_bound(f)) return request_text(active_tab().request, f);
    return box_text(boxes, f);
}

// Asking for the text can already change the model: a missing script is appended, an absent
// assertion value becomes an empty one, and a variable row loses its kind. So call it only when
// about to write, and use `field_text` for reading.
std::string* VelmorApp::field_text_mut(InputField f) {
    Tag t = f.tag();
    switch (t) {
        case Tag::AuthOAuthAccessToken:
        case Tag::GitChanges: return nullptr;
        case Tag::ScriptPreRequest:
        case Tag::ScriptAfterResponse:
        case Tag::ScriptTests:
            // Never null for these tags, as `script_mut` adds the script when the request has none
            // of that kind.
            return &script_mut(active_tab_mut().request, script_kind_of(t), settings.script_syntax)->code;
        case Tag::AssertValue: {
            auto* a = row_of(active_tab_mut().request.runtime.assertions, f.row());
            if (!a) return nullptr;
            // From here on the assertion has a value, if an empty one, which is no longer the same
            // as having none.
            if (!a->value) a->value.emplace();
            return &*a->value;
        }
        case Tag::RequestVarValue: {
            auto* row = row_of(active_tab_mut().request.vars.pre_request, f.row());
            if (!row) return nullptr;
            // Typing a value makes the row a string, as a new row is.
            row->kind.reset();
            return &row->value;
        }
        case Tag::ScopeScript: return scope_script_text_mut(f.script_kind());
        case Tag::CollectionRename: return &rename.text;
        case Tag::GitCommitMessage: return &git.message;
        case Tag::GitPickerQuery: return &git.picker_query;
        case Tag::YaakWorkspaceKey: {
            auto& imports = library::library_state(*this).imports;
            if (f.row() >= imports.yaak_workspaces.size()) return nullptr;
            // The list only grows here, and the added keys are empty. Afterwards it is at least as
            // long as the workspaces, so the row checked above is a valid index. Growing can move
            // the keys, so earlier pointers to them are void.
            if (imports.yaak_workspace_keys.size() < imports.yaak_workspaces.size())
                imports.yaak_workspace_keys.resize(imports.yaak_workspaces.size());
            return &imports.yaak_workspace_keys[f.row()];
        }
        case Tag::EnvName: {
            auto* env = selected_environment_mut();
            return env ? &env->name : nullptr;
        }
        case Tag::EnvVarKey:
        case Tag::EnvVarValue: {
            auto* vars = selected_variables_mut();
            auto* row = vars ? row_of(*vars, f.row()) : nullptr;
            if (!row) return nullptr;
            // Returns before the kind is reset, since renaming a variable says nothing about its
            // value; only editing the value makes the row a string again.
            if (t == Tag::EnvVarKey) return &row->key;
            row->kind.reset();
            return &row->value;
        }
        default: break;
    }
    // Uses the same split and the same two tables as `field_text`, so a field found for reading is
    // found at the same place for writing.
    if (editor::is_request_bound(f)) return request_text(active_tab_mut().request, f);
    return box_text(boxes, f);
}

// ---- the environment panel's scope ----

namespace {

// Searches by id in a fixed order: the globals, then the profile's environments, then those of
// each collection; the first match wins. The collections are passed in separately because the
// caller decides whether to ask for the mutable list. The app's constness decides that of the
// result.
template <class App, class Collections>
auto* environment_in(App& app, Collections& collections, std::string_view id) {
    using Env = std::conditional_t<std::is_const_v<App>, Environment const, Environment>;
    Env* none = nullptr;
    auto& envs = app.profile.environments;
    if (id == storage::kGlobalsEnvironmentId) return &envs.globals;
    for (auto& e : envs.environments)
        if (e.id == id) return &e;
    for (auto& c : collections)
        for (auto& e : c.environments)
            if (e.id == id) return &e;
    return none;
}

}  // namespace

// Null when no scope is chosen, and also when the scope is a collection or a folder, as those have
// variables but are not environments.
Environment const* VelmorApp::selected_environment() const {
    if (!layout.env_editing_id) return nullptr;
    return environment_in(*this, profile.collection_list(), *layout.env_editing_id);
}

Environment* VelmorApp::selected_environment_mut() {
    if (!layout.env_editing_id) return nullptr;
    // Only copy the shared collection list when the scope names something in it.
    if (selected_environment() == nullptr) return nullptr;
    // Searches again instead of casting the pointer found above, because `collections_mut` may
    // have replaced the shared list and left that pointer in the old one.
    return environment_in(*this, profile.collections_mut(), *layout.env_editing_id);
}

// The scope id can name a folder, an environment or a collection, tried in that order. The three
// keep their variables in different places, but all come back as one plain list of rows.
std::vector<domain::request::EnvVar> const* VelmorApp::selected_variables() const {
    if (!layout.env_editing_id) return nullptr;
    std::string_view id = *layout.env_editing_id;
    auto const& collections = profile.collection_list();
    // A folder scope carries two ids, the collection's first and the folder's second, and both
    // have to match.
    if (auto folder = folder_scope_parts(id)) {
        for (auto const& c : collections)
            if (c.id == folder->first)
                if (auto const* f = domain::collection::find_folder(c.items, folder->second))
                    return &f->variables;
        // An id in the folder form that matches no folder ends here; it is not tried as an
        // environment or a collection.
        return nullptr;
    }
    if (auto const* env = selected_environment()) return &env->variables.as_vector();
    // Not an environment, so the id may be a collection's own, which stands for the collection's
    // variables.
    for (auto const& c : collections)
        if (c.id == id) return &c.variables.as_vector();
    return nullptr;
}

std::vector<domain::request::EnvVar>* VelmorApp::selected_variables_mut() {
    // The reading lookup runs first for two reasons: an unknown scope does not cause a copy of the
    // shared collections, and success proves that `env_editing_id` is set, which the next line
    // relies on.
    if (selected_variables() == nullptr) return nullptr;
    std::string_view id = *layout.env_editing_id;
    auto& collections = profile.collections_mut();
    if (auto folder = folder_scope_parts(id)) {
        for (auto& c : collections)
            if (c.id == folder->first)
                if (auto* f = domain::collection::find_folder_mut(c.items, folder->second))
                    return &f->variables;
        return nullptr;
    }
    // Takes the list already made mutable above, so the environment found belongs to the same list
    // that the loops walk.
    if (auto* env = environment_in(*this, collections, id)) return &env->variables.list();
    for (auto& c : collections)
        if (c.id == id) return &c.variables.list();
    return nullptr;
}

// ---- the scripts panel's scope ----

std::string const* VelmorApp::scope_script_text(ScriptKind kind) const {
    static std::string const kEmpty;
    // Null means there is no such scope: none chosen, or its collection or folder is gone. A scope
    // that exists but has no script of the kind gives the empty text instead.
    if (!boxes.scripts_scope) return nullptr;
    auto const& scope = *boxes.scripts_scope;
    for (auto const& c : profile.collection_list()) {
        if (c.id != scope.collection_id) continue;
        auto const* runtime = &c.runtime;
        // With a folder id the folder's scripts replace the collection's as the place to look;
        // without one the collection's own are meant.
        if (scope.folder_id) {
            auto const* folder = domain::collection::find_folder(c.items, *scope.folder_id);
            if (!folder) return nullptr;
            runtime = &folder->runtime;
        }
        auto const* s = runtime_script(*runtime, kind);
        return s ? &s->code : &kEmpty;
    }
    return nullptr;
}

std::string* VelmorApp::scope_script_text_mut(ScriptKind kind) {
    // Proves that the scope is set and that its collection and folder exist, so the folder found
    // below is used without a check. Keep this first if the function changes; it also avoids
    // copying the shared list for a scope that is gone.
    if (!scope_script_text(kind)) return nullptr;
    auto const& scope = *boxes.scripts_scope;
    for (auto& c : profile.collections_mut()) {
        if (c.id != scope.collection_id) continue;
        auto* runtime = &c.runtime;
        if (scope.folder_id)
            runtime = &domain::collection::find_folder_mut(c.items, *scope.folder_id)->runtime;
        // Differs from a request's script in what counts as empty: here a script of only white
        // space takes the current syntax too, while `script_mut` asks for no characters at all.
        if (auto* s = runtime_script(*runtime, kind)) {
            // An empty script takes the syntax new scripts are written in.
            if (platform::text::is_blank(s->code)) s->syntax = settings.script_syntax;
            return &s->code;
        }
        // The first write to a kind the scope lacks creates its script. The returned pointer goes
        // into the vector and is void once another script is added.
        runtime->scripts.push_back({kind, {}, settings.script_syntax});
        return &runtime->scripts.back().code;
    }
    return nullptr;
}

// ---- focus ----

void VelmorApp::focus_field(InputField field) {
    // Reads through `field_text`, not the writing variant, so merely focusing a field adds no
    // script or value. The caret goes to the end, counted in bytes: 3 for "abc", and 0 for a field
    // without text.
    std::string const* text = field_text(field);
    focus.field_caret = text ? text->size() : 0;
    // Focusing the field that already has the focus keeps its line layout and a drag in progress.
    // This has to be compared before `focused_field` is overwritten below.
    if (focus.focused_field != field) {
        // The previous field's shaped line and pointer drag are its own.
        editor.line_layout_field.reset();
        editor.line_layout.reset();
        editor.drag_field.reset();
    }
    focus.focused_field = field;
    focus.field_selection.reset();
    focus.completions.template_completion.reset();
    focus.completions.script_completion.reset();
    // From here on the resets run on each call, also for the same field: the copy mark, the
    // response's collapsed blocks and its selection all go when a field takes the focus.
    code_copied = false;
    response_viewer.collapsed_blocks.clear();
    ++response_viewer.generation;
    response_ui.selection.reset();
    response_ui.drag = false;
}

// The line layout is left alone here. With no focused field, the next `focus_field` counts as a
// change, even for the same field, and drops it then.
void VelmorApp::clear_focus() {
    focus.focused_field.reset();
    focus.field_selection.reset();
    editor.drag_field.reset();
    focus.completions.drop_all();
}

// Compares tags only, so a tag in the list covers all its rows. A focus elsewhere is left
// untouched, which lets a closing panel name its own fields without taking the focus from another.
void VelmorApp::clear_focus_in(std::initializer_list<Tag> fields) {
    if (!focus.focused_field) return;
    if (std::find(fields.begin(), fields.end(), focus.focused_field->tag()) != fields.end()) clear_focus();
}

void VelmorApp::drop_env_panel_focus() {
    if (!focus.focused_field) return;
    auto t = focus.focused_field->tag();
    // Covers the name, the variable rows and the capture rows, whichever row is focused. Only the
    // focus and the selection are dropped; the caret position stays until the next `focus_field`
    // sets it.
    if (t == Tag::EnvName || t == Tag::EnvVarKey || t == Tag::EnvVarValue || t == Tag::EnvCaptureName ||
        t == Tag::EnvCaptureExpression) {
        focus.focused_field.reset();
        focus.field_selection.reset();
    }
}

}  // namespace app
