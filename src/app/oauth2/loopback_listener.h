// The loopback redirect listener of an interactive OAuth 2.0 sign-in
// (`oauth2_loopback_listener`): opens the authorization address in the
// browser, then serves the redirect address as a tiny HTTP/1.1 server until
// the browser comes back to the callback path, the run is cancelled or the
// deadline passes, and hands back the request target of the redirect. Runs
// on a background thread and shares only the cancel flag.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/oauth2/browser_launcher.h"
#include "platform/net/tcp_listener.h"
#include "platform/result.h"

namespace app::oauth2 {

inline constexpr std::string_view kCouldNotOpenBrowser = "Couldn't open a browser: ";
inline constexpr std::string_view kOnlyWebAddresses = "only http and https addresses are opened";
inline constexpr std::string_view kListenerCancelled = "cancelled";
inline constexpr std::string_view kCallbackTimedOut = "the browser never came back — the callback timed out";
inline constexpr std::string_view kCallbackListenerFailed = "callback listener: ";

inline constexpr std::string_view kNotFoundStatus = "404 Not Found";
inline constexpr std::string_view kOkStatus = "200 OK";
inline constexpr std::string_view kNotFoundPage =
    "<!doctype html><meta charset=utf-8><title>Velmor</title><body>Not found.";
// Shown for every request that ends the wait, before the run has checked the
// redirect: it claims no success, the status line tells the outcome.
inline constexpr std::string_view kCallbackReceivedPage =
    "<!doctype html><meta charset=utf-8><title>Velmor</title><body style=\"font:15px "
    "system-ui;padding:3rem;color:#333\"><h2>Sign-in response received</h2><p>You can close this tab and go "
    "back to Velmor.</p>";

inline constexpr std::chrono::seconds kCallbackDeadline{180};
inline constexpr std::chrono::milliseconds kAcceptPoll{50};
inline constexpr int kCallbackReceiveTimeoutMs = 5000;
inline constexpr std::size_t kCallbackReadLimit = 4096;

using CancelSignal = std::shared_ptr<std::atomic<bool> const>;

struct ListenerTiming {
    std::chrono::steady_clock::duration deadline = kCallbackDeadline;
    std::function<std::chrono::steady_clock::time_point()> now = [] {
        return std::chrono::steady_clock::now();
    };
    std::function<void(std::chrono::milliseconds)> sleep;  // a thread sleep when empty
};

struct ListenerRequest {
    platform::net::Socket socket;  // bound, listening, non-blocking; closed when the listener ends
    std::string authorization_url;
    std::string callback_path;
    bool implicit = false;
    CancelSignal cancel;
};

platform::Result<std::string> oauth2_loopback_listener(ListenerRequest request, BrowserLauncher& launcher,
                                                       ListenerTiming const& timing = {});

// The target of a GET request line that came in the connection's first read.
std::optional<std::string> read_callback_target(platform::net::Socket const& connection);

// Write errors are ignored; the caller closes the connection.
void write_callback_response(platform::net::Socket const& connection, std::string_view status,
                             std::string_view body);

// The implicit grant's page that sends the browser back with the fragment as
// the query of the callback path.
std::string forwarding_page(std::string_view callback_path);

}  // namespace app::oauth2
