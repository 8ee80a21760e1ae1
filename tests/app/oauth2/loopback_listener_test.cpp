// The loopback redirect listener: what each request of the browser gets,
// which one ends the wait, and how cancelling, the deadline and a browser
// that cannot be opened end it.
#include "app/oauth2/loopback_listener.h"

#include <gtest/gtest.h>

#include <future>

#include "callback_client.h"

namespace app::oauth2 {
namespace {

using namespace std::chrono_literals;
using testing::body_of;
using testing::FakeBrowser;
using testing::get;
using testing::http_exchange;

constexpr std::string_view kAuthorize = "https://provider.example/authorize?client_id=x";

// The port is kept beside the socket because the socket is moved into the listener while the test
// still has to connect.
struct Listening {
    platform::net::Socket socket;
    std::uint16_t port = 0;
};

// Port 0 lets the system pick a free port, which is then read back, so tests do not collide on a
// fixed number. The socket is non-blocking because the listener polls for connections between
// waits.
Listening listen_any() {
    auto socket = platform::net::listen_tcp("127.0.0.1", 0, 128);
    EXPECT_TRUE(socket);
    EXPECT_TRUE(platform::net::set_nonblocking(*socket, true));
    auto port = platform::net::local_port(*socket);
    return {std::move(*socket), *port};
}

struct Run {
    std::future<platform::Result<std::string>> result;
    std::uint16_t port = 0;
    std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false);
};

// Runs the listener on a thread of its own and returns at once. The socket already listens by
// then, so a client may connect before the first accept and waits in the backlog. The browser is
// captured by reference and must outlive the run: callers declare it first, and the future from
// std::async blocks in its destructor until the listener ends.
Run start(FakeBrowser& browser, bool implicit, ListenerTiming timing = {},
          std::string authorize = std::string(kAuthorize),
          std::shared_ptr<std::atomic<bool>> cancel = std::make_shared<std::atomic<bool>>(false)) {
    auto l = listen_any();
    Run run;
    run.port = l.port;
    run.cancel = std::move(cancel);
    ListenerRequest request{std::move(l.socket), std::move(authorize), "/callback", implicit, run.cancel};
    // The lambda is mutable so that the request, which owns the socket, can be moved out of the
    // capture into the listener.
    run.result = std::async(std::launch::async, [request = std::move(request), &browser, timing]() mutable {
        return oauth2_loopback_listener(std::move(request), browser, timing);
    });
    return run;
}

TEST(LoopbackListener, AnswersEachRequestAndEndsOnTheCallback) {
    struct Exchange {
        // Sent 100 ms apart, so that the listener's first read of "GE" finds no full request line
        // and answers it as not found.
        std::vector<std::string> pieces;
        std::string_view status;
        std::string page;  // empty: the forwarding page
    };
    struct Case {
        char const* name;
        // A browser does not send the URL fragment to the server. In the implicit grant a callback
        // with no query, or an empty one, therefore gets the forwarding page, which loads the path
        // again with the fragment as its query.
        bool implicit;
        std::vector<Exchange> exchanges;
        // The path and query of the request that ended the wait, exactly as sent.
        std::string target;
    } const cases[] = {
        {"code grant: a favicon and a POST are not the callback",
         false,
         {{{"GET /favicon.ico HTTP/1.1\r\n\r\n"}, kNotFoundStatus, std::string(kNotFoundPage)},
          {{"POST /callback?code=1 HTTP/1.1\r\n\r\n"}, kNotFoundStatus, std::string(kNotFoundPage)},
          {{"GET /callback?code=abc&state=s HTTP/1.1\r\n\r\n"},
           kOkStatus,
           std::string(kCallbackReceivedPage)}},
         "/callback?code=abc&state=s"},
        {"code grant: any GET on the path ends the wait, even without a query",
         false,
         {{{"GET /callback HTTP/1.1\r\n\r\n"}, kOkStatus, std::string(kCallbackReceivedPage)}},
         "/callback"},
        {"a request line split over two reads is not waited for",
         false,
         {{{"GE", "T /callback?code=1 HTTP/1.1\r\n\r\n"}, kNotFoundStatus, std::string(kNotFoundPage)},
          {{"GET /callback?error=access_denied HTTP/1.1\r\n\r\n"},
           kOkStatus,
           std::string(kCallbackReceivedPage)}},
         "/callback?error=access_denied"},
        {"implicit grant: forwarded first, then ended by the fragment as query",
         true,
         {{{"GET /callback HTTP/1.1\r\n\r\n"}, kOkStatus, ""},
          {{"GET /callback? HTTP/1.1\r\n\r\n"}, kOkStatus, ""},
          {{"GET /callback?access_token=t&state=s HTTP/1.1\r\n\r\n"},
           kOkStatus,
           std::string(kCallbackReceivedPage)}},
         "/callback?access_token=t&state=s"},
        {"another path with the callback as prefix",
         false,
         {{{"GET /callbackx HTTP/1.1\r\n\r\n"}, kNotFoundStatus, std::string(kNotFoundPage)},
          {{"GET /callback?x HTTP/1.1\r\n\r\n"}, kOkStatus, std::string(kCallbackReceivedPage)}},
         "/callback?x"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBrowser browser;
        auto run = start(browser, c.implicit);
        // The order matters: every exchange but the last must leave the listener waiting, or the
        // next one would find nobody listening.
        for (auto const& e : c.exchanges) {
            auto answer = http_exchange(run.port, e.pieces, 100ms);
            EXPECT_TRUE(answer.starts_with("HTTP/1.1 " + std::string(e.status) + "\r\n")) << answer;
            auto const page = e.page.empty() ? forwarding_page("/callback") : e.page;
            EXPECT_EQ(body_of(answer), page);
            EXPECT_NE(answer.find("Content-Length: " + std::to_string(page.size()) + "\r\n"),
                      std::string::npos);
            EXPECT_NE(answer.find("Connection: close\r\n"), std::string::npos);
        }
        // Blocks until the listener has ended. If the last exchange did not end the wait, this
        // would last until the deadline.
        auto result = run.result.get();
        ASSERT_TRUE(result) << result.error().message;
        EXPECT_EQ(*result, c.target);
        EXPECT_EQ(browser.opened(), std::vector<std::string>{std::string(kAuthorize)});
    }
}

TEST(LoopbackListener, PagesAreExact) {
    EXPECT_EQ(kNotFoundPage.size(), 72u);
    auto const page = forwarding_page("/cb/x");
    // With no fragment the page falls back to an error query. That query is not empty, so the
    // second request ends the wait instead of being forwarded again.
    EXPECT_NE(page.find("location.replace('/cb/x?'+(f||'error=invalid_request&error_description=The+provider+"
                        "redirected+without+a+token+fragment'));</script>"),
              std::string::npos);
    // The same page answers a callback with error=access_denied, so it must not claim success.
    EXPECT_EQ(kCallbackReceivedPage.find("Signed in"), std::string::npos);
    // A redirect URI's path may hold a quote; it stays inside the script's string.
    auto const quoted = forwarding_page("/cb');alert(1);//");
    EXPECT_EQ(quoted.find("alert(1)"), std::string::npos) << quoted;
    // The quote, brackets and semicolon become \x27, \x28, \x29 and \x3b, which the script reads
    // back as the same characters, so the path itself is unchanged. Letters, digits and slashes
    // stay as they are.
    EXPECT_NE(quoted.find("location.replace('/cb\\x27\\x29\\x3balert\\x281\\x29\\x3b//?'+"),
              std::string::npos)
        << quoted;
}

TEST(LoopbackListener, EndsWithoutACallback) {
    struct Case {
        char const* name;
        std::string authorize;
        std::optional<std::string> launch_failure;
        // Whether the launcher was asked at all. It is true for the failed start because
        // FakeBrowser records the address before it reports the failure.
        bool opened;
        std::string message;
    } const cases[] = {
        {"the browser cannot be started", std::string(kAuthorize), "No such file or directory", true,
         "Couldn't open a browser: No such file or directory"},
        {"a file address never reaches the launcher", "file:///etc/passwd", std::nullopt, false,
         "Couldn't open a browser: only http and https addresses are opened"},
        {"nor does a command line", "-e calc", std::nullopt, false,
         "Couldn't open a browser: only http and https addresses are opened"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBrowser browser;
        browser.failure = c.launch_failure;
        auto run = start(browser, false, {}, c.authorize);
        auto result = run.result.get();
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message, c.message);
        EXPECT_EQ(browser.opened().size(), c.opened ? 1u : 0u);
        // The port is free once the listener has ended.
        EXPECT_TRUE(platform::net::listen_tcp("127.0.0.1", run.port, 1));
    }
}

TEST(LoopbackListener, CancelEndsWithinAPollAndFreesThePort) {
    struct Case {
        char const* name;
        bool set_while_waiting;  // else by another thread once the browser opened
    } const cases[] = {{"set during the third poll's wait", true}, {"set from another thread", false}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // One flag is shared by the test, the fake sleep or browser script, and the listener,
        // which is why it is made here and handed to start.
        auto cancel = std::make_shared<std::atomic<bool>>(false);
        // Written by the listener's thread only; read once its result is in.
        auto waits = std::make_shared<std::vector<std::chrono::milliseconds>>();
        // The clock moves one poll per wait, so a listener that missed the
        // flag ends at its deadline at once instead of hanging.
        auto fake_now = std::make_shared<std::atomic<std::int64_t>>(0);
        ListenerTiming timing;
        if (c.set_while_waiting) {
            timing.now = [fake_now] {
                return std::chrono::steady_clock::time_point(std::chrono::milliseconds(*fake_now));
            };
            // Returns without sleeping and only moves the fake clock, so the test takes no real
            // time. Setting the flag inside the third wait fixes the number of waits at three.
            timing.sleep = [cancel, waits, fake_now](std::chrono::milliseconds d) {
                *fake_now += d.count();
                waits->push_back(d);
                if (waits->size() == 3) cancel->store(true);
            };
        }
        FakeBrowser browser;
        // FakeBrowser runs the script on its own thread, so the flag changes while the listener is
        // already running on the real clock.
        if (!c.set_while_waiting) browser.script = [cancel](std::string const&) { cancel->store(true); };
        auto run = start(browser, false, timing, std::string(kAuthorize), cancel);
        auto result = run.result.get();
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message, kListenerCancelled);
        // Each wait is one poll, and none follows the one the flag was set in.
        if (c.set_while_waiting) {
            EXPECT_EQ(*waits, std::vector(3, kAcceptPoll));
        }
        EXPECT_TRUE(platform::net::listen_tcp("127.0.0.1", run.port, 1));
        // With nobody listening the connection is refused, and http_exchange returns an empty
        // answer.
        EXPECT_EQ(get(run.port, "/callback"), "");
    }
}

TEST(LoopbackListener, DeadlinePassesAfterThreeMinutes) {
    // A clock that moves 50 ms per poll: the 3600th poll is past the deadline.
    auto fake_now = std::make_shared<std::atomic<std::int64_t>>(0);
    auto polls = std::make_shared<std::atomic<int>>(0);
    ListenerTiming timing;
    timing.now = [fake_now] {
        return std::chrono::steady_clock::time_point(std::chrono::milliseconds(*fake_now));
    };
    timing.sleep = [fake_now, polls](std::chrono::milliseconds d) {
        *fake_now += d.count();
        ++*polls;
    };
    // The count below depends on this default: 180 s at 50 ms a poll makes 3600 polls.
    EXPECT_EQ(timing.deadline, std::chrono::seconds(180));
    FakeBrowser browser;
    auto run = start(browser, false, timing);
    auto result = run.result.get();
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, kCallbackTimedOut);
    EXPECT_EQ(*polls, 3600);
}

TEST(LoopbackListener, AcceptErrorEndsTheWait) {
    // A socket that never listened cannot accept.
    platform::net::Socket idle(::socket(AF_INET, SOCK_STREAM, 0));
    ASSERT_TRUE(platform::net::set_nonblocking(idle, true));
    FakeBrowser browser;
    // Called directly, with the default timing and a null cancel flag. An accept error mistaken
    // for "no connection yet" would keep this test polling for three minutes.
    auto result =
        oauth2_loopback_listener({std::move(idle), std::string(kAuthorize), "/callback", false, {}}, browser);
    ASSERT_FALSE(result);
    // Only the prefix is compared, as the rest is expected to describe the accept error.
    EXPECT_TRUE(result.error().message.starts_with("callback listener: ")) << result.error().message;
}

TEST(LoopbackListener, ReadsTheTargetOfTheFirstLine) {
    struct Case {
        char const* name;
        std::string request;
        std::optional<std::string> target;
    } const cases[] = {
        {"CRLF line", "GET /cb?code=1 HTTP/1.1\r\nHost: x\r\n\r\n", "/cb?code=1"},
        {"LF line and tabs", "GET\t/cb\tHTTP/1.1\n\n", "/cb"},
        {"method in lower case", "get /cb HTTP/1.1\r\n\r\n", std::nullopt},
        {"no target", "GET\r\n\r\n", std::nullopt},
        {"invalid UTF-8 is replaced", "GET /cb?\xff HTTP/1.1\r\n\r\n", "/cb?\xef\xbf\xbd"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = listen_any();
        // Undoes the non-blocking mode set by listen_any, so that try_accept waits for the client
        // thread to connect.
        ASSERT_TRUE(platform::net::set_nonblocking(l.socket, false));
        // Needs its own thread, because http_exchange does not return until the server closes the
        // connection.
        std::thread client([&] { http_exchange(l.port, {c.request}); });
        auto accepted = platform::net::try_accept(l.socket);
        // The outer check rules out an error, the inner one that no connection was there.
        ASSERT_TRUE(accepted && *accepted);
        EXPECT_EQ(read_callback_target(**accepted), c.target);
        write_callback_response(**accepted, kOkStatus, "ok");
        // Closing the connection ends the client's read loop. It has to come before the join, or
        // both threads would wait for each other.
        accepted->reset();
        client.join();
    }
}

}  // namespace
}  // namespace app::oauth2
