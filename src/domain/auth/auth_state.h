// A request's authentication configuration (`AuthState`: the kind and the
// settings of every scheme, kept whatever the kind) with its JSON field table
// and the header or query row that the configuration alone gives; used by the
// request record, the fingerprint, the request signature and sending.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/auth/block_fields.h"
#include "domain/auth/oauth2.h"
#include "domain/auth/shared_block.h"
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

// The AWS Signature Version 4 settings.
struct AwsAuth {
    std::string access_key;
    std::string secret_key;
    std::string session_token;
    std::string region;
    std::string service;
    std::string profile_name;

    bool operator==(AwsAuth const&) const = default;
};

// The OAuth 1.0a settings.
struct OAuth1Auth {
    std::string consumer_key;
    std::string consumer_secret;
    std::string token;
    std::string token_secret;
    OAuth1SignatureMethod signature_method = OAuth1SignatureMethod::hmac_sha1;
    std::string realm;
    std::string private_key;
    bool private_key_is_file = false;
    std::string callback_url;
    std::string verifier;
    std::string timestamp;
    std::string nonce;
    std::string version;
    OAuth1Placement placement = OAuth1Placement::header;
    bool include_body_hash = false;

    bool operator==(OAuth1Auth const&) const = default;
};

// The Akamai EdgeGrid settings; the body size is a text.
struct EdgeGridAuth {
    std::string access_token;
    std::string client_token;
    std::string client_secret;
    std::string base_url;
    std::string headers_to_sign;
    std::string max_body_size;
    std::string nonce;
    std::string timestamp;

    bool operator==(EdgeGridAuth const&) const = default;
};

// A default-constructed value is the auth of a new request and what an empty
// JSON object reads as. The settings of the rarer schemes sit in shared
// blocks, so the many requests that never set them hold no copy of their
// fields; the stored form is flat all the same.
struct AuthState {
    AuthKind kind = AuthKind::none;
    std::string username;
    std::string password;
    std::string token;
    std::string api_key_name;
    std::string api_key_value;
    ApiKeyLocation api_key_location = ApiKeyLocation::header;
    SharedBlock<OAuth2State> oauth2;
    SharedBlock<AwsAuth> aws;
    SharedBlock<OAuth1Auth> oauth1;
    std::string ntlm_domain;
    SharedBlock<EdgeGridAuth> edgegrid;
    std::string unsupported_scheme;
    // Further schemes a digest or ntlm request may answer the server's
    // challenge with (curl's --anyauth, or --digest beside --basic): the
    // send then asks without credentials and answers the strongest scheme
    // the 401 names among these and its kind, Digest before NTLM before
    // Basic.
    std::vector<AuthKind> also_answers;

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
    using Aws = domain::auth::AwsAuth;
    using OAuth1 = domain::auth::OAuth1Auth;
    using EdgeGrid = domain::auth::EdgeGridAuth;
    static constexpr std::string_view name = "AuthState";
    static constexpr FieldInfo fields[] = {
        field<&T::kind>("kind"),
        field<&T::username>("username"),
        field<&T::password>("password"),
        field<&T::token>("token"),
        field<&T::api_key_name>("api_key_name"),
        field<&T::api_key_value>("api_key_value"),
        field<&T::api_key_location>("api_key_location"),
        domain::auth::block_field<&T::oauth2>("oauth2"),
        domain::auth::in_block<&T::aws, &Aws::access_key>("aws_access_key"),
        domain::auth::in_block<&T::aws, &Aws::secret_key>("aws_secret_key"),
        domain::auth::in_block<&T::aws, &Aws::session_token>("aws_session_token"),
        domain::auth::in_block<&T::aws, &Aws::region>("aws_region"),
        domain::auth::in_block<&T::aws, &Aws::service>("aws_service"),
        domain::auth::omissible_in_block<&T::aws, &Aws::profile_name>("aws_profile_name"),
        domain::auth::in_block<&T::oauth1, &OAuth1::consumer_key>("oauth1_consumer_key"),
        domain::auth::in_block<&T::oauth1, &OAuth1::consumer_secret>("oauth1_consumer_secret"),
        domain::auth::in_block<&T::oauth1, &OAuth1::token>("oauth1_token"),
        domain::auth::in_block<&T::oauth1, &OAuth1::token_secret>("oauth1_token_secret"),
        domain::auth::in_block<&T::oauth1, &OAuth1::signature_method>("oauth1_signature_method"),
        domain::auth::in_block<&T::oauth1, &OAuth1::realm>("oauth1_realm"),
        domain::auth::omissible_in_block<&T::oauth1, &OAuth1::private_key>("oauth1_private_key"),
        domain::auth::omissible_in_block<&T::oauth1, &OAuth1::private_key_is_file>(
            "oauth1_private_key_is_file"),
        domain::auth::omissible_in_block<&T::oauth1, &OAuth1::callback_url>("oauth1_callback_url"),
        domain::auth::omissible_in_block<&T::oauth1, &OAuth1::verifier>("oauth1_verifier"),
        domain::auth::omissible_in_block<&T::oauth1, &OAuth1::timestamp>("oauth1_timestamp"),
        domain::auth::omissible_in_block<&T::oauth1, &OAuth1::nonce>("oauth1_nonce"),
        domain::auth::omissible_in_block<&T::oauth1, &OAuth1::version>("oauth1_version"),
        domain::auth::in_block<&T::oauth1, &OAuth1::placement>("oauth1_placement"),
        domain::auth::omissible_in_block<&T::oauth1, &OAuth1::include_body_hash>("oauth1_include_body_hash"),
        omissible<&T::ntlm_domain>("ntlm_domain"),
        domain::auth::omissible_in_block<&T::edgegrid, &EdgeGrid::access_token>("edgegrid_access_token"),
        domain::auth::omissible_in_block<&T::edgegrid, &EdgeGrid::client_token>("edgegrid_client_token"),
        domain::auth::omissible_in_block<&T::edgegrid, &EdgeGrid::client_secret>("edgegrid_client_secret"),
        domain::auth::omissible_in_block<&T::edgegrid, &EdgeGrid::base_url>("edgegrid_base_url"),
        domain::auth::omissible_in_block<&T::edgegrid, &EdgeGrid::headers_to_sign>(
            "edgegrid_headers_to_sign"),
        domain::auth::omissible_in_block<&T::edgegrid, &EdgeGrid::max_body_size>("edgegrid_max_body_size"),
        domain::auth::omissible_in_block<&T::edgegrid, &EdgeGrid::nonce>("edgegrid_nonce"),
        domain::auth::omissible_in_block<&T::edgegrid, &EdgeGrid::timestamp>("edgegrid_timestamp"),
        omissible<&T::unsupported_scheme>("unsupported_scheme"),
        omissible<&T::also_answers>("also_answers"),
    };
};
