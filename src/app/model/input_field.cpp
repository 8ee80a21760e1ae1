#include "app/model/input_field.h"

#include <array>

namespace app::model {

namespace {

constexpr std::array<std::string_view, kInputFieldCount> kNames = {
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

}  // namespace

std::string_view input_field_tag_name(InputFieldTag tag) { return kNames[static_cast<std::size_t>(tag)]; }

bool is_row_field(InputFieldTag tag) {
    switch (tag) {
        case InputFieldTag::ParamKey:
        case InputFieldTag::ParamValue:
        case InputFieldTag::HeaderKey:
        case InputFieldTag::HeaderValue:
        case InputFieldTag::ParamDesc:
        case InputFieldTag::HeaderDesc:
        case InputFieldTag::FormDesc:
        case InputFieldTag::MultipartDesc:
        case InputFieldTag::PathParamValue:
        case InputFieldTag::PathParamDesc:
        case InputFieldTag::AuthOAuthParamName:
        case InputFieldTag::AuthOAuthParamValue:
        case InputFieldTag::FormKey:
        case InputFieldTag::FormValue:
        case InputFieldTag::MultipartKey:
        case InputFieldTag::MultipartValue:
        case InputFieldTag::AssertExpression:
        case InputFieldTag::AssertOperator:
        case InputFieldTag::AssertValue:
        case InputFieldTag::AssertDescription:
        case InputFieldTag::EnvVarKey:
        case InputFieldTag::EnvVarValue:
        case InputFieldTag::RequestVarKey:
        case InputFieldTag::RequestVarValue:
        case InputFieldTag::EnvCaptureName:
        case InputFieldTag::EnvCaptureExpression:
        case InputFieldTag::YaakWorkspaceKey: return true;
        default: return false;
    }
}

bool InputField::is_tab_scoped() const {
    auto n = tag_number();
    if (n == 0 || (n >= 11 && n <= 21) || (n >= 66 && n <= 76) || (n >= 78 && n <= 85) ||
        (n >= 93 && n <= 96))
        return true;
    // The authentication fields are named so that one prefix finds them all.
    return input_field_tag_name(tag_).starts_with("Auth");
}

std::string input_field_text(InputField const& field) {
    std::string text(input_field_tag_name(field.tag()));
    if (field.tag() == InputFieldTag::ScopeScript) {
        using K = domain::opencollection::ScriptKind;
        switch (field.script_kind()) {
            case K::before_request: return text + "(BeforeRequest)";
            case K::after_response: return text + "(AfterResponse)";
            case K::tests: return text + "(Tests)";
        }
        return text;
    }
    if (is_row_field(field.tag())) text += "(" + std::to_string(field.row()) + ")";
    return text;
}

}  // namespace app::model
