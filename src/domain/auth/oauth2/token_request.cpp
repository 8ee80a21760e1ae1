/*
 * Builds the POST data for obtaining and refreshing tokens. Each grant function checks its own
 * input and lists its leading pairs, then token_request_body() picks the endpoint, adds the extra
 * parameters of the stage and places the client's identity. Nothing is sent from here, and missing
 * settings come back as error results.
 */
#include "domain/auth/oauth2/token_request.h"

#include "domain/auth/auth_text.h"
#include "platform/text/white_space.h"
#include "platform/url/form.h"
#include "platform/url/url.h"

namespace domain::auth::oauth2 {
namespace {

using platform::fail;
using platform::text::is_blank;
using platform::text::trim;

void add_scope(GrantPairs& pairs, OAuth2State const& state) {
    if (!is_blank(state.scope)) pairs.emplace_back("scope", trimmed(state.scope));
}

}  // namespace

// `pairs` is taken by value because the body parameters and client fields are appended to it.
platform::Result<TokenRequest> token_request_body(OAuth2State const& state, GrantPairs pairs,
                                                  OAuth2ParamStage stage) {
    std::string_view endpoint = trim(state.access_token_url);
    // Only a refresh looks at the separate refresh URL, and a blank one leaves the access token
    // URL in place.
    if (stage == OAuth2ParamStage::refresh && !is_blank(state.refresh_token_url))
        endpoint = trim(state.refresh_token_url);
    if (endpoint.empty()) return fail(std::string(kNoTokenUrl));
    auto url = platform::url::parse(endpoint);
    if (!url) return fail("Access token URL: " + url.error().message);

    TokenRequest request;
    std::vector<platform::url::FormPair> query_pairs;
    for (auto const& p : state.params) {
        // Authorization parameters never match here, since callers pass token or refresh as the
        // stage.
        if (!p.enabled || p.stage != stage || is_blank(p.name)) continue;
        std::string name = trimmed(p.name);
        switch (p.placement) {
            case OAuth2ParamPlacement::header: request.headers.emplace_back(std::move(name), p.value); break;
            case OAuth2ParamPlacement::query: query_pairs.emplace_back(std::move(name), p.value); break;
            case OAuth2ParamPlacement::body: pairs.emplace_back(std::move(name), p.value); break;
        }
    }

    if (is_blank(state.client_id)) return fail(std::string(kNoClientId));
    if (state.client_auth == OAuth2ClientAuth::basic_header) {
        // The id and secret stay out of the body in this mode. The secret is passed on even when
        // empty, whereas the body mode leaves a blank one out.
        request.basic_credentials = std::pair{trimmed(state.client_id), trimmed(state.client_secret)};
    } else {
        pairs.emplace_back("client_id", trimmed(state.client_id));
        if (!is_blank(state.client_secret)) pairs.emplace_back("client_secret", trimmed(state.client_secret));
    }

    request.body = platform::url::form_urlencoded_serialize(pairs);
    if (query_pairs.empty()) {
        // Without extra query pairs the endpoint is used as typed, apart from trimming, and not in
        // the parser's rewritten form.
        request.url = std::string(endpoint);
    } else {
        // An existing query stays in front: "v=1" plus an extra pair a=b gives "v=1&a=b".
        std::string query = url->query.value_or("");
        if (!query.empty()) query += '&';
        query += platform::url::form_urlencoded_serialize(query_pairs);
        url->query = std::move(query);
        request.url = platform::url::serialize(*url);
    }
    return request;
}

platform::Result<TokenRequest> code_token_request(OAuth2State const& state,
                                                  AuthorizationSecrets const& secrets,
                                                  std::string_view code) {
    // No scope is sent here, because it was already asked for in the authorization URL.
    GrantPairs pairs{{"grant_type", "authorization_code"},
                     {"code", std::string(code)},
                     {"redirect_uri", trimmed(state.redirect_uri)}};
    // An empty verifier means no challenge went out, so none is claimed.
    if (state.pkce && !secrets.code_verifier.empty())
        pairs.emplace_back("code_verifier", secrets.code_verifier);
    return token_request_body(state, std::move(pairs), OAuth2ParamStage::token);
}

platform::Result<TokenRequest> password_token_request(OAuth2State const& state, std::string_view username,
                                                      std::string_view password) {
    if (is_blank(username)) return fail(std::string(kNoUsername));
    // The username is trimmed but the password is not, as spaces may be part of it.
    GrantPairs pairs{
        {"grant_type", "password"}, {"username", trimmed(username)}, {"password", std::string(password)}};
    add_scope(pairs, state);
    return token_request_body(state, std::move(pairs), OAuth2ParamStage::token);
}

platform::Result<TokenRequest> client_credentials_token_request(OAuth2State const& state) {
    GrantPairs pairs{{"grant_type", "client_credentials"}};
    add_scope(pairs, state);
    return token_request_body(state, std::move(pairs), OAuth2ParamStage::token);
}

platform::Result<TokenRequest> refresh_token_request(OAuth2State const& state) {
    if (is_blank(state.token.refresh_token)) return fail(std::string(kNoRefreshToken));
    GrantPairs pairs{{"grant_type", "refresh_token"}, {"refresh_token", trimmed(state.token.refresh_token)}};
    // The configured scope is repeated, not the one stored with the token.
    add_scope(pairs, state);
    // The refresh stage selects both the refresh URL and the parameters marked for refreshing.
    return token_request_body(state, std::move(pairs), OAuth2ParamStage::refresh);
}

}  // namespace domain::auth::oauth2
