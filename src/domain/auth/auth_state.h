// A request's authentication configuration (`AuthState`: the kind and the
// settings of every scheme, kept whatever the kind) with its JSON field table
// and the header or query row that the configuration alone gives; used by the
// request record, the fingerprint, the request signature and sending.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "domain/auth/oauth2.h"
#include "domain/request/rows.h"
#include "platform/records/record.h"

namespace domain::auth {

enum class AuthKind {
    none,
    basic,
    bearer,
    api_key,
    oauth2,
    oauth1,
    aws_sig_v4,
    digest,
    ntlm,
    wsse,
    akamai_edgegrid
};
enum class ApiKeyLocation { header, query };
enum class OAuth1SignatureMethod {
    hmac_sha1,
    hmac_sha256,
    hmac_sha512,
    rsa_sha1,
    rsa_sha256,
    rsa_sha512,
    plaintext
};
enum class OAuth1Placement { header, query, body };

// A default-constructed value is the auth of a new request and what an empty
// JSON object reads as. Numbers such as the EdgeGrid body size are texts.
struct AuthState {
    AuthKind kind = AuthKind::none;
    std::string username;
    std::string password;
    std::string token;
    std::string api_key_name;
    std::string api_key_value;
    ApiKeyLocation api_key_location = ApiKeyLocation::header;
    OAuth2State oauth2 = OAuth2State::defaults();
    std::string aws_access_key;
    std::string aws_secret_key;
    std::string aws_session_token;
    std::string aws_region;
    std::string aws_service;
    std::string aws_profile_name;
    std::string oauth1_consumer_key;
    std::string oauth1_consumer_secret;
    std::string oauth1_token;
    std::string oauth1_token_secret;
    OAuth1SignatureMethod oauth1_signature_method = OAuth1SignatureMethod::hmac_sha1;
    std::string oauth1_realm;
    std::string oauth1_private_key;
    bool oauth1_private_key_is_file = false;
    std::string oauth1_callback_url;
    std::string oauth1_verifier;
    std::string oauth1_timestamp;
    std::string oauth1_nonce;
    std::string oauth1_version;
    OAuth1Placement oauth1_placement = OAuth1Placement::header;
    bool oauth1_include_body_hash = false;
    std::string ntlm_domain;
    std::string edgegrid_access_token;
    std::string edgegrid_client_token;
    std::string edgegrid_client_secret;
    std::string edgegrid_base_url;
    std::string edgegrid_headers_to_sign;
    std::string edgegrid_max_body_size;
    std::string edgegrid_nonce;
    std::string edgegrid_timestamp;
    std::string unsupported_scheme;

    bool operator==(AuthState const&) const = default;

    // The one header of basic, bearer, header-placed API key and OAuth 2.0
    // token auth; none for every other kind and for an incomplete setting.
    std::optional<request::KeyValue> header() const;
    // The one query row of query-placed API key and OAuth 2.0 token auth.
    std::optional<request::KeyValue> query_param() const;
    // Whether the settings are complete enough to act on when sending.
    bool is_configured() const;

    // Every default, with the name of a scheme an importer could not carry
    // kept as given; such a request is sent without auth.
    static AuthState with_unsupported(std::string_view scheme_name) {
        AuthState state;
        state.unsupported_scheme = std::string(scheme_name);
        return state;
    }
};

}  // namespace domain::auth

template <>
struct platform::records::Enum<domain::auth::AuthKind> {
    static constexpr std::string_view names[] = {"none",   "basic",  "bearer",         "api_key",
                                                 "oauth2", "oauth1", "aws_sig_v4",     "digest",
                                                 "ntlm",   "wsse",   "akamai_edgegrid"};
};
template <>
struct platform::records::Enum<domain::auth::ApiKeyLocation> {
    static constexpr std::string_view names[] = {"header", "query"};
};
template <>
struct platform::records::Enum<domain::auth::OAuth1SignatureMethod> {
    static constexpr std::string_view names[] = {"hmac_sha1",  "hmac_sha256", "hmac_sha512", "rsa_sha1",
                                                 "rsa_sha256", "rsa_sha512",  "plaintext"};
};
template <>
struct platform::records::Enum<domain::auth::OAuth1Placement> {
    static constexpr std::string_view names[] = {"header", "query", "body"};
};

template <>
struct platform::records::Record<domain::auth::AuthState> {
    using T = domain::auth::AuthState;
    static constexpr std::string_view name = "AuthState";
    static constexpr FieldInfo fields[] = {
        field<&T::kind>("kind"),
        field<&T::username>("username"),
        field<&T::password>("password"),
        field<&T::token>("token"),
        field<&T::api_key_name>("api_key_name"),
        field<&T::api_key_value>("api_key_value"),
        field<&T::api_key_location>("api_key_location"),
        field<&T::oauth2>("oauth2"),
        field<&T::aws_access_key>("aws_access_key"),
        field<&T::aws_secret_key>("aws_secret_key"),
        field<&T::aws_session_token>("aws_session_token"),
        field<&T::aws_region>("aws_region"),
        field<&T::aws_service>("aws_service"),
        omissible<&T::aws_profile_name>("aws_profile_name"),
        field<&T::oauth1_consumer_key>("oauth1_consumer_key"),
        field<&T::oauth1_consumer_secret>("oauth1_consumer_secret"),
        field<&T::oauth1_token>("oauth1_token"),
        field<&T::oauth1_token_secret>("oauth1_token_secret"),
        field<&T::oauth1_signature_method>("oauth1_signature_method"),
        field<&T::oauth1_realm>("oauth1_realm"),
        omissible<&T::oauth1_private_key>("oauth1_private_key"),
        omissible<&T::oauth1_private_key_is_file>("oauth1_private_key_is_file"),
        omissible<&T::oauth1_callback_url>("oauth1_callback_url"),
        omissible<&T::oauth1_verifier>("oauth1_verifier"),
        omissible<&T::oauth1_timestamp>("oauth1_timestamp"),
        omissible<&T::oauth1_nonce>("oauth1_nonce"),
        omissible<&T::oauth1_version>("oauth1_version"),
        field<&T::oauth1_placement>("oauth1_placement"),
        omissible<&T::oauth1_include_body_hash>("oauth1_include_body_hash"),
        omissible<&T::ntlm_domain>("ntlm_domain"),
        omissible<&T::edgegrid_access_token>("edgegrid_access_token"),
        omissible<&T::edgegrid_client_token>("edgegrid_client_token"),
        omissible<&T::edgegrid_client_secret>("edgegrid_client_secret"),
        omissible<&T::edgegrid_base_url>("edgegrid_base_url"),
        omissible<&T::edgegrid_headers_to_sign>("edgegrid_headers_to_sign"),
        omissible<&T::edgegrid_max_body_size>("edgegrid_max_body_size"),
        omissible<&T::edgegrid_nonce>("edgegrid_nonce"),
        omissible<&T::edgegrid_timestamp>("edgegrid_timestamp"),
        omissible<&T::unsupported_scheme>("unsupported_scheme"),
    };
};
