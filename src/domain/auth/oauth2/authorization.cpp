/*
 * Builds the URL that starts a browser sign-in, works out where the redirect can be caught and
 * reads what it brings back. The state and verifier belong to one run: authorization_url() sends
 * the state and a challenge made from the verifier, the callback parsers return the state they
 * received, and the code exchange needs the same verifier. Nothing here compares the returned
 * state with the one sent, so that falls to the caller.
 */
#include "domain/auth/oauth2/authorization.h"

#include "domain/auth/auth_text.h"
#include "domain/auth/oauth2/token_response.h"
#include "platform/ascii.h"
#include "platform/crypto/digest.h"
#include "platform/encoding/base64.h"
#include "platform/text/white_space.h"
#include "platform/url/form.h"
#include "platform/url/url.h"

namespace domain::auth::oauth2 {
namespace {

using platform::fail;
using platform::text::is_blank;
using platform::text::trim;

// A request target such as "/callback?code=x" is no complete URL, so it is resolved against a
// fixed base. The base only fills in the missing parts and is parsed once.
platform::Result<platform::url::Url> resolve_target(std::string_view target) {
    static platform::url::Url const base = *platform::url::parse("http://127.0.0.1/");
    return platform::url::parse(target, base);
}

}  // namespace

std::string code_challenge(std::string_view code_verifier, OAuth2PkceMethod method) {
    if (method == OAuth2PkceMethod::plain) return std::string(code_verifier);
    using namespace platform::encoding;
    // The 32 digest bytes make 43 characters once the single padding '=' is left off.
    return base64_encode(platform::crypto::to_bytes(platform::crypto::sha256(code_verifier)),
                         Base64Alphabet::url_safe, Base64Padding::unpadded);
}

platform::Result<std::string> authorization_url(OAuth2State const& state,
                                                AuthorizationSecrets const& secrets) {
    if (is_blank(state.authorize_url)) return fail(std::string(kNoAuthorizeUrl));
    if (is_blank(state.client_id)) return fail(std::string(kNoClientId));
    if (is_blank(state.redirect_uri)) return fail(std::string(kNoCallbackUrl));
    auto url = platform::url::parse(trim(state.authorize_url));
    if (!url) return fail("Authorization URL: " + url.error().message);

    // The implicit grant receives its token straight from the redirect. With no code to exchange,
    // the verifier would never be presented, so PKCE is skipped.
    bool implicit = state.grant_type == OAuth2GrantType::implicit;
    std::vector<platform::url::FormPair> pairs;
    pairs.emplace_back("response_type", implicit ? "token" : "code");
    pairs.emplace_back("client_id", trimmed(state.client_id));
    pairs.emplace_back("redirect_uri", trimmed(state.redirect_uri));
    if (!secrets.state.empty()) pairs.emplace_back("state", secrets.state);
    if (!is_blank(state.scope)) pairs.emplace_back("scope", trimmed(state.scope));
    // code_token_request() tests the same PKCE switch and verifier, so a challenge sent here is
    // matched by a verifier there. Keep the two conditions in step.
    if (!implicit && state.pkce && !secrets.code_verifier.empty()) {
        pairs.emplace_back("code_challenge", code_challenge(secrets.code_verifier, state.pkce_method));
        pairs.emplace_back("code_challenge_method",
                           state.pkce_method == OAuth2PkceMethod::plain ? "plain" : "S256");
    }
    // Extras are appended and do not replace the pairs above: one named "scope" would appear
    // beside the configured scope.
    for (auto const& p : state.params) {
        if (p.enabled && p.stage == OAuth2ParamStage::authorization && !is_blank(p.name))
            pairs.emplace_back(trimmed(p.name), p.value);
    }

    // A query already in the configured URL is kept in front: "tenant=a" becomes
    // "tenant=a&response_type=code&...".
    std::string query = url->query.value_or("");
    if (!query.empty()) query += '&';
    query += platform::url::form_urlencoded_serialize(pairs);
    url->query = std::move(query);
    return platform::url::serialize(*url);
}

platform::Result<LoopbackTarget> loopback_address(std::string_view redirect_uri) {
    auto url = platform::url::parse(trim(redirect_uri));
    if (!url) return fail("Callback URL: " + url.error().message);
    if (url->scheme != "http")
        return fail("Callback URL must be http on a loopback address, not " + url->scheme);
    std::string host = platform::ascii::lowered(url->host);
    LoopbackTarget target;
    // "localhost" is turned into the IPv4 address, so the listener gets a literal address and
    // needs no name lookup.
    if (host == "127.0.0.1" || host == "localhost")
        target.host = "127.0.0.1";
    else if (host == "::1" || host == "[::1]")
        target.host = "::1";
    else
        return fail("Velmor can only catch a redirect on 127.0.0.1 or localhost, not " + host);
    // The parser drops a scheme's default port, so a callback URL with an explicit :80 also ends
    // here.
    if (!url->port) return fail(std::string(kNoCallbackPort));
    target.port = *url->port;
    target.path = platform::url::pathname(*url);
    if (target.path.empty()) target.path = "/";
    return target;
}

CallbackParams parse_callback(std::string_view request_target) {
    CallbackParams out;
    auto url = resolve_target(request_target);
    // Empty fields are the only sign of an unusable target, as this function has no error result.
    if (!url || !url->query) return out;
    for (auto& [name, value] : platform::url::form_urlencoded_parse(*url->query)) {
        if (name == "code")
            out.code = std::move(value);
        else if (name == "state")
            out.state = std::move(value);
        else if (name == "error")
            out.error = std::move(value);
        else if (name == "error_description")
            out.error_description = std::move(value);
    }
    return out;
}

// Here the first state in the query wins, whereas parse_callback() keeps the last.
platform::Result<ImplicitCallback> parse_implicit_callback(std::string_view request_target,
                                                           std::int64_t now) {
    auto url = resolve_target(request_target);
    if (!url) return fail("callback URL: " + url.error().message);
    std::string query = url->query.value_or("");
    ImplicitCallback out;
    for (auto& [name, value] : platform::url::form_urlencoded_parse(query)) {
        if (name == "state") {
            out.state = std::move(value);
            break;
        }
    }
    // The loop above works on decoded copies, so the raw query is still whole for the token
    // parser. If that fails, its error is returned and the state read above is dropped.
    out.token = TRY(parse_token_response(query, now));
    return out;
}

}  // namespace domain::auth::oauth2
