// Which text field of the window is meant (`InputField`): 115 variants
// numbered 0 to 114, 27 of them naming a row of a model list and one
// (`ScopeScript`) a script kind. Focus, key routing, the field model and the
// hosting of text inputs all speak of fields by it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "domain/opencollection/runtime.h"

namespace app::model {

// In tag order; the number is the tag.
enum class InputFieldTag : std::uint8_t {
    Url,
    SidebarSearch,
    ResponseSearch,
    BodySearch,
    SettingsSearch,
    KeymapSearch,
    ThemeGallerySearch,
    ThemeSelectorSearch,
    WorkspaceSearch,
    EnvironmentSearch,
    ProjectPickerSearch,
    ParamKey,
    ParamValue,
    HeaderKey,
    HeaderValue,
    ParamDesc,
    HeaderDesc,
    FormDesc,
    MultipartDesc,
    PathParamValue,
    PathParamDesc,
    BulkEdit,
    AuthUsername,
    AuthPassword,
    AuthToken,
    AuthApiKeyName,
    AuthApiKeyValue,
    AuthOAuthAuthorizeUrl,
    AuthOAuthTokenUrl,
    AuthOAuthClientId,
    AuthOAuthClientSecret,
    AuthOAuthRedirectUri,
    AuthOAuthScope,
    AuthOAuthState,
    AuthOAuthRefreshUrl,
    AuthOAuthTokenPrefix,
    AuthOAuthTokenQueryKey,
    AuthOAuthParamName,
    AuthOAuthParamValue,
    AuthOAuthAccessToken,
    AuthOAuth1ConsumerKey,
    AuthOAuth1ConsumerSecret,
    AuthOAuth1Token,
    AuthOAuth1TokenSecret,
    AuthOAuth1Realm,
    AuthOAuth1PrivateKey,
    AuthOAuth1CallbackUrl,
    AuthOAuth1Verifier,
    AuthOAuth1Timestamp,
    AuthOAuth1Nonce,
    AuthOAuth1Version,
    AuthNtlmDomain,
    AuthEdgeGridAccessToken,
    AuthEdgeGridClientToken,
    AuthEdgeGridClientSecret,
    AuthEdgeGridBaseUrl,
    AuthEdgeGridHeadersToSign,
    AuthEdgeGridMaxBodySize,
    AuthEdgeGridNonce,
    AuthEdgeGridTimestamp,
    AuthAwsAccessKey,
    AuthAwsSecretKey,
    AuthAwsSessionToken,
    AuthAwsRegion,
    AuthAwsService,
    AuthAwsProfileName,
    Body,
    FormKey,
    FormValue,
    MultipartKey,
    MultipartValue,
    GraphQlQuery,
    GraphQlVariables,
    BinaryFilePath,
    ScriptPreRequest,
    ScriptAfterResponse,
    ScriptTests,
    ScopeScript,
    AssertExpression,
    AssertOperator,
    AssertValue,
    AssertDescription,
    SettingsMaxRedirects,
    SettingsTimeout,
    SettingsProxyUrl,
    CodeEditor,
    NewCollection,
    CollectionRename,
    FolderRename,
    RequestRename,
    EnvName,
    EnvVarKey,
    EnvVarValue,
    RequestVarKey,
    RequestVarValue,
    EnvCaptureName,
    EnvCaptureExpression,
    SyncRemoteUrl,
    SyncSecret,
    SyncEnvPassword,
    SyncEnvPasswordConfirm,
    SyncEnvUnlock,
    GitCommitMessage,
    GitBranchName,
    GitChanges,
    GitPickerQuery,
    GitStashMessage,
    GitGraphSearch,
    GitSecret,
    OpenCollectionSearch,
    GitRemoteUrl,
    FeedbackTitle,
    FeedbackMessage,
    FeedbackEmail,
    YaakWorkspaceKey,
};

inline constexpr std::size_t kInputFieldCount = 115;

// The variant name, as debug output shows it.
std::string_view input_field_tag_name(InputFieldTag tag);
// Whether the variant carries a row index.
bool is_row_field(InputFieldTag tag);
// Whether typing into it leaves the sidebar's mark on the open request: the
// body and response searches, and the name boxes of sidebar items, which
// edit no request.
bool keeps_sidebar_highlight(InputFieldTag tag);

class InputField {
public:
    // A variant without a payload; a row variant names row 0.
    constexpr InputField(InputFieldTag tag) : tag_(tag) {}
    constexpr InputField(InputFieldTag tag, std::uint64_t row) : tag_(tag), payload_(row) {}
    static constexpr InputField scope_script(domain::opencollection::ScriptKind kind) {
        return InputField(InputFieldTag::ScopeScript, static_cast<std::uint64_t>(kind));
    }

    constexpr InputFieldTag tag() const { return tag_; }
    constexpr std::uint8_t tag_number() const { return static_cast<std::uint8_t>(tag_); }
    // The row index of a row variant; 0 for the others.
    constexpr std::uint64_t row() const { return payload_; }
    // The script kind of `ScopeScript`.
    constexpr domain::opencollection::ScriptKind script_kind() const {
        return static_cast<domain::opencollection::ScriptKind>(payload_);
    }

    // Same variant and, where the variant carries one, the same row or kind.
    friend constexpr bool operator==(InputField const& a, InputField const& b) {
        return a.tag_ == b.tag_ && a.payload_ == b.payload_;
    }

    // Kept per request tab: `Url`, tags 11 to 21, 66 to 76, 78 to 85 and 93
    // to 96, and every field whose text begins with "Auth".
    bool is_tab_scoped() const;
    // With the name "field", the element id of the field's box: a base plus
    // the row for row fields, 54 plus the kind for `ScopeScript`, a fixed
    // number for the others. Numbers repeat only between fields that never
    // share a parent element.
    std::uint32_t element_number() const;

private:
    InputFieldTag tag_;
    // Only variants with a payload set it.
    std::uint64_t payload_ = 0;
};

// The debug text: the name, then "(row)" for row variants and
// "(BeforeRequest)", "(AfterResponse)" or "(Tests)" for `ScopeScript`.
std::string input_field_text(InputField const& field);

}  // namespace app::model
