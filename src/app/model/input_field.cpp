/*
 * Turns a field's tag and payload into a debug text, an element number and yes-or-no answers about
 * the group it belongs to. The name table is indexed by the tag's number and read by both
 * `input_field_text` and `is_tab_scoped`, so its strings decide behaviour as well as output. An
 * element number comes by one of three paths: a base plus the row, 54 plus the script kind, or a
 * fixed value. The row variants are written out twice, in `is_row_field` and in `row_base`, and
 * both lists must name the same tags.
 */
#include "app/model/input_field.h"

#include <array>
#include <optional>

namespace app::model {

namespace {

// Must follow the order of `InputFieldTag`, since the position is the tag: entry 11 is "ParamKey"
// because `ParamKey` is tag 11. A name too many does not compile, but a missing one does: the
// names after the gap move up by one and the last entry becomes an empty view.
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

// The index is not checked, so the tag must be a declared enumerator, 0 to 114. The view refers to
// a string literal and stays valid for the whole run.
std::string_view input_field_tag_name(InputFieldTag tag) { return kNames[static_cast<std::size_t>(tag)]; }

// Looks at the tag alone. A variant added to the enum answers false until it is listed here.
bool keeps_sidebar_highlight(InputFieldTag tag) {
    switch (tag) {
        case InputFieldTag::BodySearch:
        case InputFieldTag::ResponseSearch:
        case InputFieldTag::RequestRename:
        case InputFieldTag::FolderRename:
        case InputFieldTag::CollectionRename: return true;
        default: return false;
    }
}

// Keep this list in step with `row_base`. A tag listed only here would print its row but get
// element number 0 from `fixed_number`; one listed only there would get a number per row while its
// text leaves the row out.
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

namespace {

using T = InputFieldTag;

// Row fields: the base their row is added to.
std::optional<std::uint32_t> row_base(T t) {
    // Neighbouring bases lie at least 1000 apart, so rows 0 to 999 of one variant stay clear of
    // the next: `ParamKey` row 999 gives 1999, and `ParamValue` starts at 2000. No value here
    // means the tag is not a row variant, which sends `element_number` on to its other paths.
    switch (t) {
        case T::ParamKey: return 1000;
        case T::ParamValue: return 2000;
        case T::HeaderKey: return 3000;
        case T::HeaderValue: return 4000;
        case T::EnvVarKey: return 5000;
        case T::EnvVarValue: return 6000;
        case T::FormKey: return 7000;
        case T::FormValue: return 8000;
        case T::MultipartKey: return 9000;
        case T::MultipartValue: return 10000;
        case T::ParamDesc: return 11000;
        case T::HeaderDesc: return 12000;
        case T::FormDesc: return 13000;
        case T::MultipartDesc: return 14000;
        case T::PathParamValue: return 15000;
        case T::PathParamDesc: return 16000;
        case T::AssertExpression: return 17000;
        case T::AssertOperator: return 18000;
        case T::AssertValue: return 19000;
        case T::AssertDescription: return 20000;
        case T::YaakWorkspaceKey: return 21000;
        case T::EnvCaptureName: return 23000;
        case T::EnvCaptureExpression: return 24000;
        case T::RequestVarKey: return 25000;
        case T::RequestVarValue: return 26000;
        case T::AuthOAuthParamName: return 27000;
        case T::AuthOAuthParamValue: return 28000;
        default: return std::nullopt;
    }
}

// The numbers follow neither the tag order nor a one-to-one rule: 29, 51, 206, 207 and 208 each
// serve more than one variant. A number alone therefore does not tell which field it came from,
// and a new variant needs a look at who else uses its number.
std::uint32_t fixed_number(T t) {
    switch (t) {
        case T::Url: return 1;
        case T::SidebarSearch: return 2;
        case T::Body: return 3;
        case T::ResponseSearch: return 4;
        case T::BodySearch: return 5;
        case T::SettingsSearch: return 6;
        case T::ThemeSelectorSearch: return 7;
        case T::WorkspaceSearch: return 8;
        case T::EnvironmentSearch: return 9;
        case T::SyncRemoteUrl: return 10;
        case T::GraphQlQuery: return 11;
        case T::GraphQlVariables: return 12;
        case T::BinaryFilePath: return 13;
        case T::CodeEditor: return 14;
        case T::SettingsMaxRedirects: return 15;
        case T::SettingsTimeout: return 16;
        case T::NewCollection: return 17;
        case T::CollectionRename: return 18;
        case T::FolderRename: return 19;
        case T::EnvName: return 20;
        case T::SyncSecret: return 21;
        case T::FeedbackTitle: return 22;
        case T::FeedbackMessage: return 23;
        case T::FeedbackEmail: return 24;
        case T::BulkEdit: return 25;
        case T::AuthUsername: return 26;
        case T::AuthPassword: return 27;
        case T::AuthToken: return 28;
        case T::AuthOAuthAuthorizeUrl:
        case T::RequestRename: return 29;
        case T::AuthApiKeyName: return 30;
        case T::AuthApiKeyValue: return 31;
        case T::AuthOAuthTokenUrl: return 32;
        case T::AuthOAuthClientId: return 33;
        case T::AuthOAuthClientSecret: return 34;
        case T::AuthOAuthRedirectUri: return 35;
        case T::AuthOAuthScope: return 36;
        case T::AuthOAuthState: return 37;
        case T::AuthOAuthRefreshUrl: return 38;
        case T::AuthOAuthTokenPrefix: return 39;
        case T::AuthOAuthTokenQueryKey: return 40;
        case T::AuthOAuthAccessToken: return 41;
        case T::AuthOAuth1ConsumerKey: return 42;
        case T::AuthOAuth1ConsumerSecret: return 43;
        case T::AuthOAuth1Token: return 44;
        case T::AuthOAuth1TokenSecret: return 45;
        case T::AuthOAuth1Realm: return 46;
        case T::AuthOAuth1PrivateKey: return 47;
        case T::AuthOAuth1CallbackUrl: return 48;
        case T::AuthOAuth1Verifier: return 49;
        case T::AuthOAuth1Timestamp: return 50;
        case T::ScriptPreRequest:
        case T::SettingsProxyUrl: return 51;
        case T::ScriptTests: return 52;
        case T::ScriptAfterResponse: return 53;
        case T::KeymapSearch: return 54;
        case T::ProjectPickerSearch: return 55;
        case T::ThemeGallerySearch: return 56;
        case T::AuthOAuth1Nonce: return 57;
        case T::AuthOAuth1Version: return 58;
        case T::AuthNtlmDomain: return 59;
        case T::AuthEdgeGridAccessToken: return 60;
        case T::AuthEdgeGridClientToken: return 61;
        case T::AuthEdgeGridClientSecret: return 62;
        case T::AuthEdgeGridBaseUrl: return 63;
        case T::AuthEdgeGridHeadersToSign: return 64;
        case T::AuthEdgeGridMaxBodySize: return 65;
        case T::AuthEdgeGridNonce: return 66;
        case T::AuthAwsAccessKey: return 67;
        case T::AuthAwsSecretKey: return 68;
        case T::AuthAwsSessionToken: return 69;
        case T::AuthAwsRegion: return 70;
        case T::AuthAwsService: return 71;
        case T::AuthAwsProfileName: return 72;
        case T::AuthEdgeGridTimestamp: return 78;
        case T::GitCommitMessage: return 201;
        case T::GitBranchName: return 202;
        case T::GitSecret: return 203;
        case T::GitRemoteUrl: return 204;
        case T::OpenCollectionSearch: return 205;
        case T::SyncEnvPassword:
        case T::GitChanges:
        case T::GitPickerQuery: return 206;
        case T::SyncEnvPasswordConfirm:
        case T::GitStashMessage: return 207;
        case T::SyncEnvUnlock:
        case T::GitGraphSearch: return 208;
        // Reached by the row variants and `ScopeScript`, which `element_number` handles before it
        // calls this. A new variant without a case would end up here too and share 0 with others
        // like it.
        default: return 0;
    }
}

}  // namespace

// The order of the tests matters, because `fixed_number` knows neither rows nor script kinds and
// would give 0 for both.
std::uint32_t InputField::element_number() const {
    // `HeaderValue` row 7, for example, gives 4000 + 7 = 4007.
    if (auto base = row_base(tag_)) return *base + static_cast<std::uint32_t>(payload_);
    // A kind whose value is 0 gives 54, the number `KeymapSearch` has as well.
    if (tag_ == T::ScopeScript) return 54 + static_cast<std::uint32_t>(payload_);
    return fixed_number(tag_);
}

bool InputField::is_tab_scoped() const {
    auto n = tag_number();
    // The literals are positions in the enum: 11 to 21 run from `ParamKey` to `BulkEdit`, 66 to 76
    // from `Body` to `ScriptTests`, 78 to 85 from `AssertExpression` to `CodeEditor`, and 93 to 96
    // from `RequestVarKey` to `EnvCaptureExpression`. The gaps count too: 77 is `ScopeScript`, 91
    // and 92 are `EnvVarKey` and `EnvVarValue`, and all three answer false. An enumerator inserted
    // earlier shifts these numbers, so the ranges must move with it.
    if (n == 0 || (n >= 11 && n <= 21) || (n >= 66 && n <= 76) || (n >= 78 && n <= 85) ||
        (n >= 93 && n <= 96))
        return true;
    // The authentication fields are named so that one prefix finds them all.
    return input_field_tag_name(tag_).starts_with("Auth");
}

// Row variants show the row even when it was never given: `ParamKey` built without one reads
// "ParamKey(0)", and with row 3 "ParamKey(3)".
std::string input_field_text(InputField const& field) {
    std::string text(input_field_tag_name(field.tag()));
    // Handled apart from the row variants, because its payload is a script kind and is shown by
    // name, not as a number.
    if (field.tag() == InputFieldTag::ScopeScript) {
        using K = domain::opencollection::ScriptKind;
        switch (field.script_kind()) {
            case K::before_request: return text + "(BeforeRequest)";
            case K::after_response: return text + "(AfterResponse)";
            case K::tests: return text + "(Tests)";
        }
        // Reached when the payload matches none of the three kinds, as the row constructor allows;
        // the text is then the bare name.
        return text;
    }
    if (is_row_field(field.tag())) text += "(" + std::to_string(field.row()) + ")";
    return text;
}

}  // namespace app::model
