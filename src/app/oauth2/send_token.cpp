/*
 * Decides whether a send needs a new OAuth 2.0 token, and obtains one over HTTP. oauth2_send_step
 * only inspects the auth and the clock; oauth2_token_for_send then does the work, building a
 * refresh or a fetch request and passing it to oauth2_token_request. That function posts the form,
 * reads the answer under a size cap and parses it. Failures travel back as message results, and
 * the token is returned to the caller: nothing here writes it into the auth.
 */
#include "app/oauth2/send_token.h"

#include <fmt/format.h>

#include <array>
#include <chrono>

#include "app/oauth2/answer_text.h"
#include "app/transport/client_factory.h"
#include "app/transport/outgoing.h"
#include "domain/auth/oauth2/token_response.h"
#include "platform/encoding/base64.h"
#include "platform/text/white_space.h"
#include "platform/time/unix_now.h"

namespace app::oauth2 {

namespace {

using domain::auth::AuthState;
using domain::auth::OAuth2GrantType;
using domain::auth::OAuth2State;
using domain::auth::OAuth2Token;
using platform::text::is_blank;

// A token answer is a few kilobytes; an endpoint that keeps sending must not
// fill the memory.
platform::Result<std::string> read_answer(platform::http::Response& response) {
    // The size is checked before the append, so the body never grows past the cap: an answer of
    // exactly 16777216 bytes is accepted, one byte more fails and the part already read is
    // dropped.
    std::string body;
    std::array<char, 64 * 1024> buffer;
    for (;;) {
        auto n = response.read(buffer);
        if (!n) return platform::fail(transport::client_error_text(n.error()));
        if (*n == 0) return body;
        if (body.size() + *n > kMaxTokenAnswerBytes) return platform::fail(std::string(kTokenAnswerTooLarge));
        body.append(buffer.data(), *n);
    }
}

// These two grants can be repeated from stored settings alone. Both the decision in
// oauth2_send_step and the fallback after a failed refresh rely on this check.
bool fetch_allowed(OAuth2State const& state) {
    return state.auto_fetch && (state.grant_type == OAuth2GrantType::client_credentials ||
                                state.grant_type == OAuth2GrantType::password);
}

// Grants other than password take the client credentials branch, so a caller must have ruled out
// the browser grants beforehand, as oauth2_send_step does.
platform::Result<OAuth2Token> fetch(AuthState const& auth, platform::http::StopFlag const& stop,
                                    std::chrono::milliseconds limit) {
    auto request =
        auth.oauth2->grant_type == OAuth2GrantType::password
            ? domain::auth::oauth2::password_token_request(auth.oauth2, auth.username, auth.password)
            : domain::auth::oauth2::client_credentials_token_request(auth.oauth2);
    if (!request) return platform::unexpected(std::move(request).error());
    return oauth2_token_request(*request, stop, limit);
}

platform::Result<OAuth2Token> refresh(AuthState const& auth, platform::http::StopFlag const& stop,
                                      std::chrono::milliseconds limit) {
    auto request = domain::auth::oauth2::refresh_token_request(auth.oauth2);
    if (!request) return platform::unexpected(std::move(request).error());
    auto token = oauth2_token_request(*request, stop, limit);
    // A refresh answer may leave out the refresh token, which means the old one stays valid.
    // Without this copy the next expiry would have nothing to refresh with.
    if (token && is_blank(token->refresh_token)) token->refresh_token = auth.oauth2->token.refresh_token;
    return token;
}

}  // namespace

SendTokenStep oauth2_send_step(AuthState const& auth, std::int64_t now) {
    if (auth.kind != domain::auth::AuthKind::oauth2) return SendTokenStep::none;
    OAuth2State const& state = auth.oauth2;
    OAuth2Token const& token = state.token;
    // A token without an expiry never counts as expired. The bound is inclusive: with expires_at
    // 1000, the token is expired at now 1000 and still good at 999.
    bool const expired = token.expires_at && *token.expires_at <= now;
    if (expired && state.auto_refresh && !is_blank(token.refresh_token)) return SendTokenStep::refresh;
    // Judges the token the request is set to use: with id_token selected, a blank ID token counts
    // as missing even when an access token is held.
    std::string const& selected =
        state.token_source == domain::auth::OAuth2TokenSource::id_token ? token.id_token : token.access_token;
    if ((is_blank(selected) || expired) && fetch_allowed(state)) return SendTokenStep::fetch;
    return SendTokenStep::none;
}

platform::Result<OAuth2Token> oauth2_token_request(domain::auth::oauth2::TokenRequest const& request,
                                                   platform::http::StopFlag stop,
                                                   std::chrono::milliseconds limit) {
    auto client = transport::build_http_client(domain::request::RequestSettings{}, std::nullopt);
    if (!client) return platform::unexpected(std::move(client).error());

    platform::http::Request post;
    post.method = "POST";
    post.url = request.url;
    post.headers.push_back({"Content-Type", "application/x-www-form-urlencoded"});
    post.headers.push_back({"Accept", "application/json"});
    if (request.basic_credentials) {
        auto const& [id, secret] = *request.basic_credentials;
        post.headers.push_back(
            {"Authorization", "Basic " + platform::encoding::base64_encode(id + ":" + secret)});
    }
    for (auto const& [name, value] : request.headers) post.headers.push_back({name, value});
    post.body = request.body;
    post.timeout = limit;
    post.stop = std::move(stop);

    auto response = (*client)->send(post);
    if (!response) return platform::fail(transport::client_error_text(response.error()));
    auto bytes = read_answer(*response);
    if (!bytes) return platform::unexpected(std::move(bytes).error());
    // The status is not judged until the body has been parsed, because an error answer can carry a
    // message worth showing.
    std::uint16_t const status = response->status();
    std::string const text = decode_answer_text(*bytes, response->headers().first("content-type"));

    auto token = domain::auth::oauth2::parse_token_response(text, platform::time::unix_seconds_now());
    // Outside 200 to 299 the status goes in front of the parser's message, as in "token endpoint
    // returned 400 — …". A 2xx answer that does not parse keeps the parser's message alone.
    if (!token && (status < 200 || status > 299))
        return platform::fail(
            fmt::format("{}{} — {}", kTokenEndpointReturned, status, token.error().message));
    return token;
}

// With a refresh and a fallback fetch, the limit applies twice: at 60 seconds each, the call can
// take about 120. When both fail, the fetch's error is the one returned.
platform::Result<OAuth2Token> oauth2_token_for_send(AuthState const& auth, bool refresh_first,
                                                    platform::http::StopFlag const& stop,
                                                    std::chrono::milliseconds limit) {
    if (!refresh_first) return fetch(auth, stop, limit);
    auto refreshed = refresh(auth, stop, limit);
    // The refresh may go to a URL of its own: one that does not answer says
    // nothing of the token endpoint. A stopped send wants no second request.
    if (refreshed || !fetch_allowed(auth.oauth2) || (stop && stop->load(std::memory_order_acquire)))
        return refreshed;
    return fetch(auth, stop, limit);
}

}  // namespace app::oauth2
