// The application side of OAuth 2.0 (`OAuth2Run` and the operations of
// `VelmorApp` in runs.cpp): the one run in flight with its phase, the counter
// that tells stale results apart, what a finished run hands back, the texts
// the runs show, and the remaining-time label of a token.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/oauth2/browser_launcher.h"
#include "app/oauth2/loopback_listener.h"
#include "app/oauth2/send_token.h"
#include "domain/auth/oauth2.h"
#include "platform/result.h"

namespace app::oauth2 {

inline constexpr std::string_view kRunInFlight = "An OAuth run is already in flight";
inline constexpr std::string_view kWaitingForBrowser = "Waiting for the browser to come back…";
inline constexpr std::string_view kFetchingToken = "Fetching an access token…";
inline constexpr std::string_view kRefreshingToken = "Refreshing the access token…";
inline constexpr std::string_view kOAuthFailed = "OAuth: ";
inline constexpr std::string_view kStateMismatch = "the callback's state didn't match this run — ignoring it";
inline constexpr std::string_view kNoAuthorizationCode = "the callback carried no authorization code";
inline constexpr std::string_view kCallbackSocketFailed = "Callback listener: ";
inline constexpr std::string_view kGotToken = "Got an OAuth access token";
inline constexpr std::string_view kExpiresIn = ", expires in ";
inline constexpr std::string_view kTokenRequestClosed = "Fetched an OAuth token, but its request was closed";
inline constexpr std::string_view kRunCancelled = "Cancelled the OAuth run";
inline constexpr std::string_view kTokenCleared = "Cleared the OAuth token";
inline constexpr std::string_view kRefreshingBeforeSend = "Refreshing the access token before sending…";
inline constexpr std::string_view kFetchingBeforeSend = "Fetching an access token before sending…";

inline constexpr int kCallbackBacklog = 128;

enum class OAuth2RunPhase : std::uint8_t { WaitingForBrowser = 0, Exchanging = 1, Refreshing = 2 };

struct OAuth2Run {
    // The tab that was active when the run started; the token goes there.
    std::string request_id;
    std::shared_ptr<std::atomic<bool>> cancel;
    std::uint64_t run_id = 0;
    OAuth2RunPhase phase = OAuth2RunPhase::WaitingForBrowser;
};

// Why the last run for a tab brought no token, for that tab's token box.
struct OAuth2Failure {
    std::string request_id;
    std::string message;
};

struct OAuth2Outcome {
    std::string request_id;
    platform::Result<domain::auth::OAuth2Token> token;
};

// What `VelmorApp` keeps of OAuth 2.0 runs; the browser and the limits are
// the program's unless a test sets its own.
struct OAuth2Runs {
    std::optional<OAuth2Run> run;
    // Until the next run starts or a token arrives.
    std::optional<OAuth2Failure> failure;
    // The first run takes 1.
    std::uint64_t counter = 0;
    std::shared_ptr<BrowserLauncher> browser = std::make_shared<XdgOpenLauncher>();
    ListenerTiming listener_timing;
    std::chrono::milliseconds token_time_limit = kTokenRequestTimeLimit;
};

// "expired" below one second, else whole seconds, minutes, hours or days
// with their letter: 59s, 1m, 59m, 1h, 1d.
std::string format_expires_in(std::int64_t seconds);

// 32 random bytes in base64url without padding (43 characters).
std::string random_url_token();

}  // namespace app::oauth2
