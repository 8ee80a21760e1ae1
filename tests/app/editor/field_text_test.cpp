/*
 * Checks that an input field tag leads to the right string of a `VelmorApp`, read through
 * `field_text` and written through `field_text_mut`. `every_field` pairs a tag with a probe that
 * reads the storage directly, so the two methods are compared with the model and not just with
 * each other. The first test walks that table with a new app for each entry, writes a marker and
 * looks for it through both routes. The second covers the side effects: reading leaves the model
 * as it was, while asking for writable text may add scripts, values or a tab. No window is
 * involved; both tests work on the plain model that `fill_model` prepares.
 */
#include <gtest/gtest.h>

#include <functional>

#include "field_model_support.h"

namespace app::editor {
namespace {

using namespace testing;
using domain::request::RequestState;
using model::InputField;
using Tag = model::InputFieldTag;

using Probe = std::function<std::string(VelmorApp const&)>;

// Reads one field's storage straight from the model.
Probe req(std::function<std::string(RequestState const&)> f) {
    // Looks at the first tab, which after `fill_model` is the sole one; with no tab, `front()`
    // would be undefined. `f` is captured by value because the probe outlives this call.
    return [f](VelmorApp const& a) { return f(a.tabs.tabs.front().request); };
}
// The same for texts that live in the app's boxes instead of in a request. These need no tab.
Probe box(std::function<std::string(model::FieldTexts const&)> f) {
    return [f](VelmorApp const& a) { return f(a.boxes); };
}

// One row of the table: a tag and the direct way to its text. The probe is kept apart from
// `field_text` so that a wrong mapping there cannot hide itself.
struct FieldCase {
    Tag tag;
    Probe probe;  // none: the field never has text
};

// Rows must stand in the order of the tag enum, because the test compares a row's position with
// its tag's value. A new tag therefore needs its row at the matching place, not at the end. Probes
// index without a range check and are meant to run after the write: `scripts[1]`, `scripts[2]` and
// the collection's script do not exist in the model as `fill_model` leaves it.
std::vector<FieldCase> every_field() {
    using R = RequestState const&;
    using B = model::FieldTexts const&;
    // Optional texts fall back to "absent" or "none", so one that is still unset shows up as a
    // failed comparison and not as an access to an empty optional.
    return {
        {Tag::Url, req([](R r) { return r.url; })},
        {Tag::SidebarSearch, box([](B b) { return b.sidebar_search; })},
        {Tag::ResponseSearch, box([](B b) { return b.response_search; })},
        {Tag::BodySearch, box([](B b) { return b.body_search; })},
        {Tag::SettingsSearch, box([](B b) { return b.settings_search; })},
        {Tag::KeymapSearch, box([](B b) { return b.keymap_search; })},
        {Tag::ThemeGallerySearch, box([](B b) { return b.theme_gallery_search; })},
        {Tag::ThemeSelectorSearch, box([](B b) { return b.theme_selector_search; })},
        {Tag::WorkspaceSearch, box([](B b) { return b.workspace_search; })},
        {Tag::EnvironmentSearch, box([](B b) { return b.environment_search; })},
        {Tag::ProjectPickerSearch, box([](B b) { return b.project_picker_search; })},
        {Tag::ParamKey, req([](R r) { return r.params[0].key; })},
        {Tag::ParamValue, req([](R r) { return r.params[0].value; })},
        {Tag::HeaderKey, req([](R r) { return r.headers[0].key; })},
        {Tag::HeaderValue, req([](R r) { return r.headers[0].value; })},
        {Tag::ParamDesc, req([](R r) { return r.params[0].description; })},
        {Tag::HeaderDesc, req([](R r) { return r.headers[0].description; })},
        {Tag::FormDesc, req([](R r) { return r.form_params[0].description; })},
        {Tag::MultipartDesc, req([](R r) { return r.multipart_params[0].description; })},
        {Tag::PathParamValue, req([](R r) { return r.path_params[0].value; })},
        {Tag::PathParamDesc, req([](R r) { return r.path_params[0].description; })},
        {Tag::BulkEdit, box([](B b) { return b.bulk_edit; })},
        {Tag::AuthUsername, req([](R r) { return r.auth.username; })},
        {Tag::AuthPassword, req([](R r) { return r.auth.password; })},
        {Tag::AuthToken, req([](R r) { return r.auth.token; })},
        {Tag::AuthApiKeyName, req([](R r) { return r.auth.api_key_name; })},
        {Tag::AuthApiKeyValue, req([](R r) { return r.auth.api_key_value; })},
        {Tag::AuthOAuthAuthorizeUrl, req([](R r) { return r.auth.oauth2->authorize_url; })},
        {Tag::AuthOAuthTokenUrl, req([](R r) { return r.auth.oauth2->access_token_url; })},
        {Tag::AuthOAuthClientId, req([](R r) { return r.auth.oauth2->client_id; })},
        {Tag::AuthOAuthClientSecret, req([](R r) { return r.auth.oauth2->client_secret; })},
        {Tag::AuthOAuthRedirectUri, req([](R r) { return r.auth.oauth2->redirect_uri; })},
        {Tag::AuthOAuthScope, req([](R r) { return r.auth.oauth2->scope; })},
        {Tag::AuthOAuthState, req([](R r) { return r.auth.oauth2->state; })},
        {Tag::AuthOAuthRefreshUrl, req([](R r) { return r.auth.oauth2->refresh_token_url; })},
        {Tag::AuthOAuthTokenPrefix, req([](R r) { return r.auth.oauth2->token_header_prefix; })},
        {Tag::AuthOAuthTokenQueryKey, req([](R r) { return r.auth.oauth2->token_query_key; })},
        {Tag::AuthOAuthParamName, req([](R r) { return r.auth.oauth2->params[0].name; })},
        {Tag::AuthOAuthParamValue, req([](R r) { return r.auth.oauth2->params[0].value; })},
        {Tag::AuthOAuthAccessToken, nullptr},
        {Tag::AuthOAuth1ConsumerKey, req([](R r) { return r.auth.oauth1->consumer_key; })},
        {Tag::AuthOAuth1ConsumerSecret, req([](R r) { return r.auth.oauth1->consumer_secret; })},
        {Tag::AuthOAuth1Token, req([](R r) { return r.auth.oauth1->token; })},
        {Tag::AuthOAuth1TokenSecret, req([](R r) { return r.auth.oauth1->token_secret; })},
        {Tag::AuthOAuth1Realm, req([](R r) { return r.auth.oauth1->realm; })},
        {Tag::AuthOAuth1PrivateKey, req([](R r) { return r.auth.oauth1->private_key; })},
        {Tag::AuthOAuth1CallbackUrl, req([](R r) { return r.auth.oauth1->callback_url; })},
        {Tag::AuthOAuth1Verifier, req([](R r) { return r.auth.oauth1->verifier; })},
        {Tag::AuthOAuth1Timestamp, req([](R r) { return r.auth.oauth1->timestamp; })},
        {Tag::AuthOAuth1Nonce, req([](R r) { return r.auth.oauth1->nonce; })},
        {Tag::AuthOAuth1Version, req([](R r) { return r.auth.oauth1->version; })},
        {Tag::AuthNtlmDomain, req([](R r) { return r.auth.ntlm_domain; })},
        {Tag::AuthEdgeGridAccessToken, req([](R r) { return r.auth.edgegrid->access_token; })},
        {Tag::AuthEdgeGridClientToken, req([](R r) { return r.auth.edgegrid->client_token; })},
        {Tag::AuthEdgeGridClientSecret, req([](R r) { return r.auth.edgegrid->client_secret; })},
        {Tag::AuthEdgeGridBaseUrl, req([](R r) { return r.auth.edgegrid->base_url; })},
        {Tag::AuthEdgeGridHeadersToSign, req([](R r) { return r.auth.edgegrid->headers_to_sign; })},
        {Tag::AuthEdgeGridMaxBodySize, req([](R r) { return r.auth.edgegrid->max_body_size; })},
        {Tag::AuthEdgeGridNonce, req([](R r) { return r.auth.edgegrid->nonce; })},
        {Tag::AuthEdgeGridTimestamp, req([](R r) { return r.auth.edgegrid->timestamp; })},
        {Tag::AuthAwsAccessKey, req([](R r) { return r.auth.aws->access_key; })},
        {Tag::AuthAwsSecretKey, req([](R r) { return r.auth.aws->secret_key; })},
        {Tag::AuthAwsSessionToken, req([](R r) { return r.auth.aws->session_token; })},
        {Tag::AuthAwsRegion, req([](R r) { return r.auth.aws->region; })},
        {Tag::AuthAwsService, req([](R r) { return r.auth.aws->service; })},
        {Tag::AuthAwsProfileName, req([](R r) { return r.auth.aws->profile_name; })},
        {Tag::Body, req([](R r) { return r.body; })},
        {Tag::FormKey, req([](R r) { return r.form_params[0].key; })},
        {Tag::FormValue, req([](R r) { return r.form_params[0].value; })},
        {Tag::MultipartKey, req([](R r) { return r.multipart_params[0].key; })},
        {Tag::MultipartValue, req([](R r) { return r.multipart_params[0].value; })},
        {Tag::GraphQlQuery, req([](R r) { return r.graphql.query; })},
        {Tag::GraphQlVariables, req([](R r) { return r.graphql.variables; })},
        {Tag::BinaryFilePath, req([](R r) { return r.binary_file; })},
        {Tag::ScriptPreRequest, req([](R r) { return r.runtime.scripts[0].code; })},
        {Tag::ScriptAfterResponse, req([](R r) { return r.runtime.scripts[1].code; })},
        {Tag::ScriptTests, req([](R r) { return r.runtime.scripts[2].code; })},
        {Tag::ScopeScript,
         [](VelmorApp const& a) { return a.profile.collection_list()[0].runtime.scripts[0].code; }},
        {Tag::AssertExpression, req([](R r) { return r.runtime.assertions[0].expression; })},
        {Tag::AssertOperator, req([](R r) { return r.runtime.assertions[0].operator_; })},
        {Tag::AssertValue, req([](R r) { return r.runtime.assertions[0].value.value_or("absent"); })},
        {Tag::AssertDescription, req([](R r) { return r.runtime.assertions[0].description; })},
        {Tag::SettingsMaxRedirects, box([](B b) { return b.settings_max_redirects; })},
        {Tag::SettingsTimeout, box([](B b) { return b.settings_timeout; })},
        {Tag::SettingsProxyUrl, req([](R r) { return r.settings.proxy_url; })},
        {Tag::CodeEditor, box([](B b) { return b.code_editor.value_or("none"); })},
        {Tag::NewCollection, box([](B b) { return b.new_collection; })},
        {Tag::CollectionRename, [](VelmorApp const& a) { return a.rename.text; }},
        {Tag::FolderRename, box([](B b) { return b.folder_rename; })},
        {Tag::RequestRename, box([](B b) { return b.request_rename; })},
        {Tag::EnvName, [](VelmorApp const& a) { return a.profile.environments.environments[0].name; }},
        {Tag::EnvVarKey,
         [](VelmorApp const& a) { return a.profile.environments.environments[0].variables[0].key; }},
        {Tag::EnvVarValue,
         [](VelmorApp const& a) { return a.profile.environments.environments[0].variables[0].value; }},
        {Tag::RequestVarKey, req([](R r) { return r.vars.pre_request[0].key; })},
        {Tag::RequestVarValue, req([](R r) { return r.vars.pre_request[0].value; })},
        {Tag::EnvCaptureName, req([](R r) { return r.vars.post_response[0].name; })},
        {Tag::EnvCaptureExpression, req([](R r) { return r.vars.post_response[0].expression; })},
        {Tag::SyncRemoteUrl, box([](B b) { return b.sync_remote_url; })},
        {Tag::SyncSecret, box([](B b) { return b.sync_secret; })},
        {Tag::SyncEnvPassword, box([](B b) { return b.sync_env_password; })},
        {Tag::SyncEnvPasswordConfirm, box([](B b) { return b.sync_env_password_confirm; })},
        {Tag::SyncEnvUnlock, box([](B b) { return b.sync_env_unlock; })},
        {Tag::GitCommitMessage, [](VelmorApp const& a) { return a.git.message; }},
        {Tag::GitBranchName, box([](B b) { return b.git_branch_name; })},
        {Tag::GitChanges, nullptr},
        {Tag::GitPickerQuery, [](VelmorApp const& a) { return a.git.picker_query; }},
        {Tag::GitStashMessage, box([](B b) { return b.git_stash_message; })},
        {Tag::GitGraphSearch, box([](B b) { return b.git_graph_search; })},
        {Tag::GitSecret, box([](B b) { return b.git_secret; })},
        {Tag::OpenCollectionSearch, box([](B b) { return b.open_collection_search.value_or("none"); })},
        {Tag::GitRemoteUrl, box([](B b) { return b.git_remote_url; })},
        {Tag::FeedbackTitle, box([](B b) { return b.feedback_title; })},
        {Tag::FeedbackMessage, box([](B b) { return b.feedback_message; })},
        {Tag::FeedbackEmail, box([](B b) { return b.feedback_email; })},
        {Tag::YaakWorkspaceKey,
         [](VelmorApp const& a) { return library::library_state(a).imports.yaak_workspace_keys[0]; }},
    };
}

// Builds the field for a tag in the form that tag needs. `ScopeScript` carries a script kind, row
// fields carry `row`, and for the rest `row` is ignored.
InputField field_of(Tag t, std::uint64_t row = 0) {
    if (t == Tag::ScopeScript)
        return InputField::scope_script(domain::opencollection::ScriptKind::before_request);
    // `is_row_field` decides, so a tag that starts or stops having rows needs no change here.
    return model::is_row_field(t) ? InputField(t, row) : InputField(t);
}

// Writes a marker through `field_text_mut` and expects it back from `field_text` and from the
// probe. Fields without a probe must give null for both calls.
TEST(FieldModelTexts, EveryFieldReadsAndWritesItsOwnModelString) {
    auto cases = every_field();
    // Together with the comparison of tag and index below, this makes the table hold each value
    // from 0 to `kInputFieldCount` - 1 once. A tag added without a row fails here.
    ASSERT_EQ(cases.size(), model::kInputFieldCount);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto const& c = cases[i];
        // An assertion and not an expectation: one misplaced row shifts those after it, so going
        // on would just repeat the failure.
        ASSERT_EQ(static_cast<std::size_t>(c.tag), i) << "the table is in tag order";
        SCOPED_TRACE(std::string(model::input_field_tag_name(c.tag)));
        CountingWriter w;
        // A new app for each row, so that text written for one field cannot satisfy the check of
        // another. The writer is declared first and so destroyed last.
        VelmorApp app(test_environment(w));
        fill_model(app);
        // Both texts are optional and give null while unset, so they are set to an empty string
        // before the lookup.
        app.boxes.code_editor = "";
        app.boxes.open_collection_search = "";
        // The scripts after the response and the tests come in tag order.
        if (c.tag == Tag::ScriptTests) (void)app.field_text_mut(field_of(Tag::ScriptAfterResponse));
        // Row fields get row 0, the one row that `fill_model` provides.
        InputField f = field_of(c.tag);
        // An empty `std::function` tests false. That is the case for `AuthOAuthAccessToken` and
        // `GitChanges`.
        if (!c.probe) {
            EXPECT_EQ(app.field_text(f), nullptr);
            EXPECT_EQ(app.field_text_mut(f), nullptr);
            continue;
        }
        // The index makes the marker differ from row to row: the URL at index 0 gets "written 0",
        // the sidebar search "written 1". None of the texts from `fill_model` looks like this, so
        // an old value cannot pass for a written one.
        std::string marker = "written " + std::to_string(i);
        std::string* s = app.field_text_mut(f);
        // Fatal, because the next line writes through the pointer.
        ASSERT_NE(s, nullptr);
        *s = marker;
        ASSERT_NE(app.field_text(f), nullptr);
        EXPECT_EQ(*app.field_text(f), marker);
        // Bypasses `field_text`. If reading and writing agreed on the same wrong string, the two
        // checks above would pass and this one would fail.
        EXPECT_EQ(c.probe(app), marker);
        // With one row in the list, index 1 is the nearest invalid one and catches an off-by-one
        // bound. The writing call must return null too and not append a row.
        if (model::is_row_field(c.tag)) {
            EXPECT_EQ(app.field_text(field_of(c.tag, 1)), nullptr) << "a row past the end has no text";
            EXPECT_EQ(app.field_text_mut(field_of(c.tag, 1)), nullptr);
        }
    }
}

// Goes through the fields whose storage may be absent. For these, `field_text` must leave the
// model unchanged, and `field_text_mut` changes it as soon as it is called, even if nothing is
// assigned through the pointer.
TEST(FieldModelTexts, ReadingCreatesNothingAndWritingMakesWhatItNeeds) {
    CountingWriter w;
    VelmorApp app(test_environment(w));
    fill_model(app);
    // Differs from the `rhai` script in the model, so a script showing `postman` below must have
    // got it from this setting.
    app.settings.script_syntax = domain::opencollection::ScriptSyntax::postman;
    // A reference into the tab list, valid as long as no tab is added to or removed from this app.
    // It shows the later changes without another lookup.
    auto const& r = app.tabs.tabs.front().request;
    // A missing script reads as an empty string and not as null, so the field can be shown before
    // the script exists.
    ASSERT_NE(app.field_text(InputField(Tag::ScriptTests)), nullptr);
    EXPECT_EQ(*app.field_text(InputField(Tag::ScriptTests)), "");
    // Still the one script from `fill_model`: the read did not add the missing one.
    EXPECT_EQ(r.runtime.scripts.size(), 1u);
    *app.field_text_mut(InputField(Tag::ScriptTests)) = "test()";
    // The new script lands at index 1 because no script for after the response was made here. In
    // the table test that one is created first, which puts the tests script at index 2.
    ASSERT_EQ(r.runtime.scripts.size(), 2u);
    EXPECT_EQ(r.runtime.scripts[1].kind, domain::opencollection::ScriptKind::tests);
    EXPECT_EQ(r.runtime.scripts[1].syntax, domain::opencollection::ScriptSyntax::postman);
    // An existing script without code takes the default syntax when written.
    app.tabs.tabs.front().request.runtime.scripts[0].code.clear();
    (void)app.field_text_mut(InputField(Tag::ScriptPreRequest));
    // It was `rhai`. With its code cleared, asking for writable text was enough to change the
    // syntax.
    EXPECT_EQ(r.runtime.scripts[0].syntax, domain::opencollection::ScriptSyntax::postman);

    // An unset value reads as "", so the text alone does not tell whether a value exists; the
    // optional checked next does.
    EXPECT_EQ(*app.field_text(InputField(Tag::AssertValue, 0)), "");
    EXPECT_FALSE(r.runtime.assertions[0].value);
    (void)app.field_text_mut(InputField(Tag::AssertValue, 0));
    // Comparing an optional with "" holds only if it is set and empty, so this shows that the
    // write access created the value.
    EXPECT_EQ(r.runtime.assertions[0].value, "");

    // A variable's value written is a string again.
    (void)app.field_text_mut(InputField(Tag::RequestVarValue, 0));
    // `fill_model` made this a number, and the environment's variable below JSON. Both kinds are
    // dropped by the call itself, without an assignment.
    EXPECT_FALSE(r.vars.pre_request[0].kind);
    (void)app.field_text_mut(InputField(Tag::EnvVarValue, 0));
    EXPECT_FALSE(app.profile.environments.environments[0].variables[0].kind);

    // Closed dialogs and ungenerated code have no text; nor a scope that went.
    EXPECT_EQ(app.field_text(InputField(Tag::CodeEditor)), nullptr);
    // Null differs from the empty string a missing script gives: here there is no text to edit at
    // all.
    EXPECT_EQ(app.field_text(InputField(Tag::OpenCollectionSearch)), nullptr);
    // The collection "col-1" still exists, but the second id matches nothing in it. The lookup
    // must give null and not fall back to the collection's own script.
    app.boxes.scripts_scope = model::ScriptsScope{"col-1", "gone"};
    EXPECT_EQ(app.field_text(field_of(Tag::ScopeScript)), nullptr);
    // The environment stays in the profile; what goes is the id that says which one is being
    // edited, and the name field resolves through that id.
    app.layout.env_editing_id.reset();
    EXPECT_EQ(app.field_text(InputField(Tag::EnvName)), nullptr);

    // Without a tab, reading sees the shared default request and writing opens one.
    VelmorApp empty(test_environment(w));
    // This app was not filled and has no tab, yet the URL can be read. The next check shows that
    // the read opened none.
    ASSERT_NE(empty.field_text(InputField(Tag::Url)), nullptr);
    EXPECT_TRUE(empty.tabs.tabs.empty());
    *empty.field_text_mut(InputField(Tag::Url)) = "https://x";
    // The write went into a newly opened tab of this app, not into the shared default request.
    ASSERT_EQ(empty.tabs.tabs.size(), 1u);
    EXPECT_EQ(empty.tabs.tabs[0].request.url, "https://x");
}

}  // namespace
}  // namespace app::editor
