// Every field's fixed name and debug text, and the tab-scope decision that
// reads those names.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "app/model/input_field.h"

namespace app::model {
namespace {

using T = InputFieldTag;

// A name's position is its tag's numeric value, so adding or moving a tag in InputFieldTag needs
// the same change here, and the index ranges in the tests below shift with it. More names than the
// stated size do not compile; fewer leave empty strings at the end, which the first test then
// compares with the real names.
constexpr std::array<std::string_view, 115> kExpected = {
    "Url",
    "SidebarSearch",
    "ResponseSearch",
    "BodySearch",
    "SettingsSearch",
    "KeymapSearch",
    "ThemeGallerySearch",
    "ThemeSelectorSearch",
    "WorkspaceSearch",
    "EnvironmentSearch",
    "ProjectPickerSearch",
    "ParamKey",
    "ParamValue",
    "HeaderKey",
    "HeaderValue",
    "ParamDesc",
    "HeaderDesc",
    "FormDesc",
    "MultipartDesc",
    "PathParamValue",
    "PathParamDesc",
    "BulkEdit",
    "AuthUsername",
    "AuthPassword",
    "AuthToken",
    "AuthApiKeyName",
    "AuthApiKeyValue",
    "AuthOAuthAuthorizeUrl",
    "AuthOAuthTokenUrl",
    "AuthOAuthClientId",
    "AuthOAuthClientSecret",
    "AuthOAuthRedirectUri",
    "AuthOAuthScope",
    "AuthOAuthState",
    "AuthOAuthRefreshUrl",
    "AuthOAuthTokenPrefix",
    "AuthOAuthTokenQueryKey",
    "AuthOAuthParamName",
    "AuthOAuthParamValue",
    "AuthOAuthAccessToken",
    "AuthOAuth1ConsumerKey",
    "AuthOAuth1ConsumerSecret",
    "AuthOAuth1Token",
    "AuthOAuth1TokenSecret",
    "AuthOAuth1Realm",
    "AuthOAuth1PrivateKey",
    "AuthOAuth1CallbackUrl",
    "AuthOAuth1Verifier",
    "AuthOAuth1Timestamp",
    "AuthOAuth1Nonce",
    "AuthOAuth1Version",
    "AuthNtlmDomain",
    "AuthEdgeGridAccessToken",
    "AuthEdgeGridClientToken",
    "AuthEdgeGridClientSecret",
    "AuthEdgeGridBaseUrl",
    "AuthEdgeGridHeadersToSign",
    "AuthEdgeGridMaxBodySize",
    "AuthEdgeGridNonce",
    "AuthEdgeGridTimestamp",
    "AuthAwsAccessKey",
    "AuthAwsSecretKey",
    "AuthAwsSessionToken",
    "AuthAwsRegion",
    "AuthAwsService",
    "AuthAwsProfileName",
    "Body",
    "FormKey",
    "FormValue",
    "MultipartKey",
    "MultipartValue",
    "GraphQlQuery",
    "GraphQlVariables",
    "BinaryFilePath",
    "ScriptPreRequest",
    "ScriptAfterResponse",
    "ScriptTests",
    "ScopeScript",
    "AssertExpression",
    "AssertOperator",
    "AssertValue",
    "AssertDescription",
    "SettingsMaxRedirects",
    "SettingsTimeout",
    "SettingsProxyUrl",
    "CodeEditor",
    "NewCollection",
    "CollectionRename",
    "FolderRename",
    "RequestRename",
    "EnvName",
    "EnvVarKey",
    "EnvVarValue",
    "RequestVarKey",
    "RequestVarValue",
    "EnvCaptureName",
    "EnvCaptureExpression",
    "SyncRemoteUrl",
    "SyncSecret",
    "SyncEnvPassword",
    "SyncEnvPasswordConfirm",
    "SyncEnvUnlock",
    "GitCommitMessage",
    "GitBranchName",
    "GitChanges",
    "GitPickerQuery",
    "GitStashMessage",
    "GitGraphSearch",
    "GitSecret",
    "OpenCollectionSearch",
    "GitRemoteUrl",
    "FeedbackTitle",
    "FeedbackMessage",
    "FeedbackEmail",
    "YaakWorkspaceKey",
};

// The cast checks no range. Callers keep i below kExpected.size(), which the first test ties to
// kInputFieldCount.
InputFieldTag tag_at(std::size_t i) { return static_cast<InputFieldTag>(i); }

TEST(field_names, AllNamesInTagOrder) {
    // Stops the test on a mismatch, because the loop would otherwise cast numbers that are no tag,
    // or leave the last tags unchecked.
    ASSERT_EQ(kInputFieldCount, kExpected.size());
    std::size_t auth = 0;
    for (std::size_t i = 0; i < kExpected.size(); ++i) {
        EXPECT_EQ(input_field_tag_name(tag_at(i)), kExpected[i]) << i;
        auto name = input_field_tag_name(tag_at(i));
        EXPECT_EQ(name.find(' '), std::string_view::npos) << name;
        if (name.starts_with("Auth")) {
            ++auth;
            // 22 is AuthUsername and 65 is AuthAwsProfileName. An "Auth" name given to a tag
            // outside that block fails here.
            EXPECT_TRUE(i >= 22 && i <= 65) << name;
        }
    }
    // 65 - 22 + 1 = 44, so together with the range check above this proves that each tag inside
    // the block carries the prefix, not just that none lies outside it.
    EXPECT_EQ(auth, 44u);
}

TEST(field_names, TextFormCarriesTheRowOrScriptKind) {
    using K = domain::opencollection::ScriptKind;
    struct Case {
        InputField field;
        std::string_view text;
    };
    // Row 0 is still printed, so the tag decides whether brackets appear, not the row's value. The
    // largest 64-bit value shows that the row is neither narrowed nor printed as a signed number.
    Case const cases[] = {
        {T::Url, "Url"},
        {T::AuthUsername, "AuthUsername"},
        {{T::ParamKey, 3}, "ParamKey(3)"},
        {{T::YaakWorkspaceKey, 0}, "YaakWorkspaceKey(0)"},
        {{T::EnvVarKey, 18446744073709551615u}, "EnvVarKey(18446744073709551615)"},
        {InputField::scope_script(K::before_request), "ScopeScript(BeforeRequest)"},
        {InputField::scope_script(K::after_response), "ScopeScript(AfterResponse)"},
        {InputField::scope_script(K::tests), "ScopeScript(Tests)"},
    };
    for (auto const& c : cases) EXPECT_EQ(input_field_text(c.field), c.text);
    // Exactly the row tags print a row.
    for (std::size_t i = 0; i < kExpected.size(); ++i) {
        // The ranges hold 10 + 2 + 4 + 4 + 6 + 1 = 27 tags, the total input_field_test.cpp
        // expects. 37 and 38 are the OAuth parameter name and value, the only row tags inside the
        // Auth block.
        bool const row = (i >= 11 && i <= 20) || i == 37 || i == 38 || (i >= 67 && i <= 70) ||
                         (i >= 78 && i <= 81) || (i >= 91 && i <= 96) || i == 114;
        EXPECT_EQ(is_row_field(tag_at(i)), row) << kExpected[i];
    }
}

TEST(field_names, TabScopeFollowsTheRangesAndTheAuthPrefix) {
    struct Case {
        InputField field;
        bool scoped;
    };
    // EnvVarKey and RequestVarKey both have rows but differ in scope, so having a row does not
    // settle it. ScopeScript, at 77, is the one gap between two scoped ranges.
    Case const cases[] = {
        {{T::AuthOAuthParamName, 0}, true},
        {{T::AuthOAuthParamValue, 12}, true},
        {{T::EnvVarKey, 2}, false},
        {{T::RequestVarKey, 2}, true},
        {T::Url, true},
        {T::SidebarSearch, false},
        {T::BulkEdit, true},
        {T::ScopeScript, false},
        {T::CodeEditor, true},
        {T::NewCollection, false},
        {T::YaakWorkspaceKey, false},
    };
    for (auto const& c : cases) EXPECT_EQ(c.field.is_tab_scoped(), c.scoped) << input_field_text(c.field);
    for (std::size_t i = 0; i < kExpected.size(); ++i) {
        // The Auth block, 22 to 65, lies wholly inside 11 to 76, so the prefix and the ranges must
        // agree on it.
        bool const scoped = i == 0 || (i >= 11 && i <= 76) || (i >= 78 && i <= 85) || (i >= 93 && i <= 96);
        // Built from the tag alone, even for row tags: the scope has to come out the same without
        // a row.
        EXPECT_EQ(InputField(tag_at(i)).is_tab_scoped(), scoped) << kExpected[i];
    }
}

}  // namespace
}  // namespace app::model
