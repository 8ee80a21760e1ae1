// A request's OAuth 2.0 settings and last token set (`OAuth2State`,
// `OAuth2Param`, `OAuth2Token`) with their JSON field tables and the settings
// a new request starts with; used by the auth record and the OAuth 2.0 flow.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/records/record.h"

namespace domain::auth {

// Each enum here has a names[] table further down that lists its words in the same order; change
// both together.
enum class OAuth2GrantType { authorization_code, client_credentials, password, implicit };
// With `body` the client id and a non-blank secret become form pairs; with `basic_header` they
// leave the body and travel as a credentials pair.
enum class OAuth2ClientAuth { body, basic_header };
// `plain` sends the verifier itself as the challenge, `s256` its hash.
enum class OAuth2PkceMethod { s256, plain };
// bearer_header() and token_query_param() each answer only for their own value, so at most one of
// them yields a result.
enum class OAuth2TokenPlacement { header, query };
// Choosing `id_token` also makes bearer_header() ignore the stored token type and use the
// configured prefix or "Bearer".
enum class OAuth2TokenSource { access_token, id_token };
// Stages are matched exactly: a parameter for `token` is not sent on a refresh, so one needed in
// both must be listed twice.
enum class OAuth2ParamStage { authorization, token, refresh };
// Applies to token and refresh requests; authorization parameters go into the URL's query whatever
// this says.
enum class OAuth2ParamPlacement { header, query, body };

// An extra parameter is sent only when it is enabled and its name is not blank. The name is
// trimmed on use, the value is sent exactly as stored.
struct OAuth2Param {
    OAuth2ParamStage stage = OAuth2ParamStage::token;
    std::string name;
    std::string value;
    OAuth2ParamPlacement placement = OAuth2ParamPlacement::body;
    bool enabled = true;

    bool operator==(OAuth2Param const&) const = default;
};

struct OAuth2Token {
    // A blank value means there is no token to send, and the placement functions return nullopt
    // when this is the chosen source.
    std::string access_token;
    // Used as the word before the token in the Authorization value; blank counts as "Bearer".
    std::string token_type;
    // When blank, refresh_token_request() fails before looking at any endpoint.
    std::string refresh_token;
    // Unix time in whole seconds; none when the answer gave no lifetime.
    std::optional<std::int64_t> expires_at;
    std::string scope;
    std::string id_token;

    bool operator==(OAuth2Token const&) const = default;
};

// A default-constructed value is what an empty JSON object reads as; a new
// request starts from `defaults()`, which also sets the loopback callback.
struct OAuth2State {
    OAuth2GrantType grant_type = OAuth2GrantType::authorization_code;
    // May already carry a query; authorization_url() keeps it and appends to it.
    std::string authorize_url;
    // Also serves refreshing while `refresh_token_url` is blank.
    std::string access_token_url;
    std::string client_id;
    std::string client_secret;
    // Sent in the authorization URL and again in the code exchange, trimmed the same way both
    // times because a server compares the two.
    std::string redirect_uri;
    std::string scope;
    std::string state;
    // Takes effect only when the run also supplies a code verifier, and never for the implicit
    // grant.
    bool pkce = true;
    OAuth2PkceMethod pkce_method = OAuth2PkceMethod::s256;
    OAuth2ClientAuth client_auth = OAuth2ClientAuth::body;
    std::string refresh_token_url;
    OAuth2TokenPlacement token_placement = OAuth2TokenPlacement::header;
    // A non-blank prefix replaces the token's own type word; a blank one leaves the choice to
    // bearer_header().
    std::string token_header_prefix;
    // A blank key falls back to the same name when the query pair is built.
    std::string token_query_key = "access_token";
    OAuth2TokenSource token_source = OAuth2TokenSource::access_token;
    bool auto_fetch = true;
    bool auto_refresh = false;
    std::vector<OAuth2Param> params;
    OAuth2Token token;

    bool operator==(OAuth2State const&) const = default;

    static OAuth2State defaults();
};

// Where the loopback listener waits for the browser's redirect.
inline constexpr std::string_view kLoopbackCallbackUrl = "http://127.0.0.1:8788/callback";

}  // namespace domain::auth

template <>
struct platform::records::Enum<domain::auth::OAuth2GrantType> {
    static constexpr std::string_view names[] = {"authorization_code", "client_credentials", "password",
                                                 "implicit"};
};
template <>
struct platform::records::Enum<domain::auth::OAuth2ClientAuth> {
    static constexpr std::string_view names[] = {"body", "basic_header"};
};
// "S256" is capitalised like the code_challenge_method value that authorization_url() sends.
template <>
struct platform::records::Enum<domain::auth::OAuth2PkceMethod> {
    static constexpr std::string_view names[] = {"S256", "plain"};
};
template <>
struct platform::records::Enum<domain::auth::OAuth2TokenPlacement> {
    static constexpr std::string_view names[] = {"header", "query"};
};
template <>
struct platform::records::Enum<domain::auth::OAuth2TokenSource> {
    static constexpr std::string_view names[] = {"access_token", "id_token"};
};
template <>
struct platform::records::Enum<domain::auth::OAuth2ParamStage> {
    static constexpr std::string_view names[] = {"authorization", "token", "refresh"};
};
template <>
struct platform::records::Enum<domain::auth::OAuth2ParamPlacement> {
    static constexpr std::string_view names[] = {"header", "query", "body"};
};

template <>
struct platform::records::Record<domain::auth::OAuth2Param> {
    using T = domain::auth::OAuth2Param;
    static constexpr std::string_view name = "OAuth2Param";
    static constexpr FieldInfo fields[] = {
        field<&T::stage>("stage"),         field<&T::name>("name"),       field<&T::value>("value"),
        field<&T::placement>("placement"), field<&T::enabled>("enabled"),
    };
};

// The table covers all the struct's members. One added without an entry would be missing here
// while operator== still compared it.
template <>
struct platform::records::Record<domain::auth::OAuth2Token> {
    using T = domain::auth::OAuth2Token;
    static constexpr std::string_view name = "OAuth2Token";
    static constexpr FieldInfo fields[] = {
        field<&T::access_token>("access_token"),
        field<&T::token_type>("token_type"),
        field<&T::refresh_token>("refresh_token"),
        field<&T::expires_at>("expires_at"),
        field<&T::scope>("scope"),
        omissible<&T::id_token>("id_token"),
    };
};

// Lists the members in declaration order under their own names; `params` and `token` rely on the
// two record tables above.
template <>
struct platform::records::Record<domain::auth::OAuth2State> {
    using T = domain::auth::OAuth2State;
    static constexpr std::string_view name = "OAuth2State";
    static constexpr FieldInfo fields[] = {
        field<&T::grant_type>("grant_type"),
        field<&T::authorize_url>("authorize_url"),
        field<&T::access_token_url>("access_token_url"),
        field<&T::client_id>("client_id"),
        field<&T::client_secret>("client_secret"),
        field<&T::redirect_uri>("redirect_uri"),
        field<&T::scope>("scope"),
        field<&T::state>("state"),
        field<&T::pkce>("pkce"),
        omissible<&T::pkce_method>("pkce_method"),
        field<&T::client_auth>("client_auth"),
        omissible<&T::refresh_token_url>("refresh_token_url"),
        field<&T::token_placement>("token_placement"),
        omissible<&T::token_header_prefix>("token_header_prefix"),
        field<&T::token_query_key>("token_query_key"),
        field<&T::token_source>("token_source"),
        field<&T::auto_fetch>("auto_fetch"),
        field<&T::auto_refresh>("auto_refresh"),
        omissible<&T::params>("params"),
        field<&T::token>("token"),
    };
};
