/*
 * Waits for the browser's redirect by polling a non-blocking socket and serving one connection at
 * a time. Each turn looks at the cancel flag and the deadline, accepts, reads one request and
 * answers it. A wrong path or an unreadable request gets a 404 and the wait goes on. An implicit
 * sign-in takes two visits: the first arrives without a query and gets the forwarding page, the
 * second brings the fragment as a query. The returned target is unparsed; its state and errors are
 * for the caller to judge.
 */
#include "app/oauth2/loopback_listener.h"

#include <fmt/format.h>

#include <thread>

#include "platform/url/percent.h"
#include "platform/url/url.h"

namespace app::oauth2 {

namespace {

// xdg-open also opens local files and other schemes with whatever handles them, so anything but
// http and https is refused, as is an address that does not parse.
bool is_web_address(std::string_view url) {
    auto parsed = platform::url::parse(url);
    return parsed && (parsed->scheme == "http" || parsed->scheme == "https");
}

// An empty pointer means the wait cannot be cancelled. The acquire load pairs with the release
// store in cancel_oauth2_run.
bool cancelled(CancelSignal const& cancel) { return cancel && cancel->load(std::memory_order_acquire); }

// Without a '?' find gives npos and the whole target is the path; "/cb?code=1" gives "/cb".
std::string_view path_of(std::string_view target) { return target.substr(0, target.find('?')); }

// A bare trailing '?' counts as no query: for "/cb?" q is 3 and the size 4, so the test 4 < 4
// fails.
bool has_query(std::string_view target) {
    auto q = target.find('?');
    return q != std::string_view::npos && q + 1 < target.size();
}

// The path as a JavaScript string literal's content: the redirect URI comes
// with the request (an imported collection, say), and a path may hold a quote.
std::string script_string_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        // Everything outside this set is written as a hex escape: a quote becomes \x27 and <
        // becomes \x3c, so the text can end neither the literal nor the script element. '%'
        // passes, which leaves percent-encoded paths as they are.
        bool const plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '.' || c == '_' || c == '~' || c == '%' || c == '-';
        if (plain)
            out += static_cast<char>(c);
        else
            out += fmt::format("\\x{:02x}", c);
    }
    return out;
}

}  // namespace

// Browsers do not send the fragment to a server, so a script has to move it: at
// "/cb#access_token=abc" it goes to "/cb?access_token=abc". An empty fragment becomes an error
// query, so the second visit always has a query and cannot be answered with this page again.
std::string forwarding_page(std::string_view callback_path) {
    return fmt::format(
        "<!doctype html><meta charset=utf-8><title>Velmor</title><body style=\"font:15px "
        "system-ui;padding:3rem;color:#333\"><p>Finishing sign-in…</p><script>var "
        "f=location.hash.slice(1);location.replace('{}?'+(f||'error=invalid_request&error_description=The+"
        "provider+redirected+without+a+token+fragment'));</script>",
        script_string_text(callback_path));
}

std::optional<std::string> read_callback_target(platform::net::Socket const& connection) {
    auto bytes = platform::net::read_once(connection, kCallbackReadLimit);
    if (!bytes) return std::nullopt;
    std::string const text = platform::url::utf8_decode_lossy(*bytes);
    std::string_view line(text);
    line = line.substr(0, line.find('\n'));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Cuts the next word off the front of line, so the order of calls matters: for "GET /cb
    // HTTP/1.1" the first gives the method and the second the target. It gives an empty view once
    // nothing is left.
    auto word = [&line]() -> std::string_view {
        auto start = line.find_first_not_of(" \t\r\f\v");
        if (start == std::string_view::npos) return {};
        line.remove_prefix(start);
        auto end = line.find_first_of(" \t\r\f\v");
        auto w = line.substr(0, end);
        line.remove_prefix(w.size());
        return w;
    };
    if (word() != "GET") return std::nullopt;
    auto target = word();
    if (target.empty()) return std::nullopt;
    return std::string(target);
}

// The length is counted in bytes, as HTTP wants: the "…" of the forwarding page counts three.
void write_callback_response(platform::net::Socket const& connection, std::string_view status,
                             std::string_view body) {
    auto head = fmt::format(
        "HTTP/1.1 {}\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: {}\r\nConnection: "
        "close\r\n\r\n",
        status, body.size());
    (void)platform::net::write_all(connection, head + std::string(body));
}

platform::Result<std::string> oauth2_loopback_listener(ListenerRequest request, BrowserLauncher& launcher,
                                                       ListenerTiming const& timing) {
    // The socket closes on every way out with `request`.
    if (!is_web_address(request.authorization_url))
        return platform::fail(fmt::format("{}{}", kCouldNotOpenBrowser, kOnlyWebAddresses));
    if (auto opened = launcher.open(request.authorization_url); !opened)
        return platform::fail(fmt::format("{}{}", kCouldNotOpenBrowser, opened.error().message));

    // Counted from after the browser was launched, so a slow launch does not eat into the user's
    // time.
    auto const deadline = timing.now() + timing.deadline;
    auto const sleep = [&timing](std::chrono::milliseconds d) {
        if (timing.sleep)
            timing.sleep(d);
        else
            std::this_thread::sleep_for(d);
    };
    for (;;) {
        if (cancelled(request.cancel)) return platform::fail(std::string(kListenerCancelled));
        if (timing.now() >= deadline) return platform::fail(std::string(kCallbackTimedOut));
        auto accepted = platform::net::try_accept(request.socket);
        if (!accepted)
            return platform::fail(fmt::format("{}{}", kCallbackListenerFailed, accepted.error().message));
        // An empty result is no error, just nobody connecting yet. The short sleep keeps the loop
        // from spinning and bounds how late a cancel is noticed while idle.
        if (!*accepted) {
            sleep(kAcceptPoll);
            continue;
        }
        platform::net::Socket connection = std::move(**accepted);
        (void)platform::net::set_nonblocking(connection, false);
        // Browsers may open a connection and send nothing on it. Without this limit the read could
        // hold the loop, and neither the cancel flag nor the deadline would be looked at.
        platform::net::set_receive_timeout(connection, kCallbackReceiveTimeoutMs);
        auto target = read_callback_target(connection);
        // Browsers ask for other paths on their own, such as /favicon.ico, so a mismatch must not
        // end the wait.
        if (!target || path_of(*target) != request.callback_path) {
            write_callback_response(connection, kNotFoundStatus, kNotFoundPage);
            continue;
        }
        if (request.implicit && !has_query(*target)) {
            write_callback_response(connection, kOkStatus, forwarding_page(request.callback_path));
            continue;
        }
        // Answered before returning, because the connection closes on return. A redirect that
        // carries a provider error ends the wait here too and is returned like any other.
        write_callback_response(connection, kOkStatus, kCallbackReceivedPage);
        return std::move(*target);
    }
}

}  // namespace app::oauth2
