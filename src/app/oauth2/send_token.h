// The token step of a send: whether a request with OAuth 2.0 auth needs a
// refresh or a fetch before it goes out, and the token requests that do it,
// executed over HTTP. The send flow and request execution call these on
// background threads.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "domain/auth/auth_state.h"
#include "domain/auth/oauth2.h"
#include "domain/auth/oauth2/token_request.h"
#include "platform/http/message.h"
#include "platform/result.h"

namespace app::oauth2 {

enum class SendTokenStep { none, refresh, fetch };

// Before the reason a send's token request failed.
inline constexpr std::string_view kSendTokenFailed = "OAuth token: ";
inline constexpr std::string_view kTokenEndpointReturned = "token endpoint returned ";
inline constexpr std::size_t kMaxTokenAnswerBytes = 16 * 1024 * 1024;
inline constexpr std::string_view kTokenAnswerTooLarge =
    "the token endpoint's answer is larger than the 16 MiB limit";
// A silent endpoint must not hold a thread per run or send for ever.
inline constexpr std::chrono::milliseconds kTokenRequestTimeLimit = std::chrono::seconds(60);

// Only for the oauth2 kind: refresh an expired token that has a refresh
// token and auto_refresh on; otherwise fetch a missing or expired token when
// auto_fetch is on and the grant needs no browser. `now` is Unix seconds.
SendTokenStep oauth2_send_step(domain::auth::AuthState const& auth, std::int64_t now);

// POSTs the token request on the default-settings client and reads the
// answer into a token, or the client's or the endpoint's message. `stop`
// ends the exchange early ("cancelled"); the whole exchange ends after
// `limit` with the client's time-out text.
platform::Result<domain::auth::OAuth2Token> oauth2_token_request(
    domain::auth::oauth2::TokenRequest const& request, platform::http::StopFlag stop = {},
    std::chrono::milliseconds limit = kTokenRequestTimeLimit);

// A refresh (falling back to a fetch when that is allowed) or a fetch; each
// token request within `limit`.
platform::Result<domain::auth::OAuth2Token> oauth2_token_for_send(
    domain::auth::AuthState const& auth, bool refresh, platform::http::StopFlag const& stop = {},
    std::chrono::milliseconds limit = kTokenRequestTimeLimit);

}  // namespace app::oauth2
