/*
 * Sends requests with execute_request to servers on the local machine and checks the
 * ResponseRecord that comes back. LoopbackServer keeps the requests it received for later checks,
 * while ScriptedPeer writes raw bytes, which allows broken or oddly framed answers. Where scripts
 * matter, InstalledPhases must be set up before the send: its pre callback then decides what goes
 * out, its after callback sees the answer, and the tests read what both left in the record. Body
 * reading, buffer sizing and header conversion are also called directly, to pin down limits and
 * byte values. The last groups cover OAuth2 tokens and certificate checks.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/transport/execute.h"
#include "app/transport/transfer.h"
#include "execute_fixture.h"
#include "execute_peer.h"
#include "execute_phases_double.h"
#include "platform/http/loopback_server.h"

namespace app::transport {
namespace {

using domain::request::RequestState;
using domain::response::NextRequestChoice;
using domain::response::ResponseRecord;
using domain::response::TestResult;
using domain::script::ScriptRunState;
using domain::script::SendCallback;
using platform::http::testing::LoopbackServer;
using platform::http::testing::refused_url;
using platform::http::testing::response;
using platform::http::testing::WireRequest;
using testing::AfterResponseOutcome;
using testing::get;
using testing::InstalledPhases;
using testing::PreRequestOutcome;
using testing::ScriptedPeer;
using testing::with_before_request_script;

// Rows built here differ only in name, so the merge tests can read the order of the results from
// the names alone.
TestResult row(std::string name) {
    TestResult r;
    r.name = std::move(name);
    r.passed = true;
    return r;
}

// One cookie in the tab-separated Netscape cookie file layout: domain, subdomain flag, path,
// secure flag, expiry, name, value. Expiry 0 marks a session cookie, so the line does not age out.
std::string const kCookieLine = "127.0.0.1\tFALSE\t/\tFALSE\t0\tcaller\tc1";

// The tab on both sides makes the name match a whole field: "caller" does not match "caller2". A
// value at the end of a line, such as c1, has no tab after it and so cannot be taken for a name.
bool has_line_for(std::vector<std::string> const& lines, std::string_view name) {
    for (auto const& line : lines)
        if (line.find(std::string("\t") + std::string(name) + "\t") != std::string::npos) return true;
    return false;
}

// The cases sit on both sides of the success range: 299 still counts as ok, 404 does not. 299 and
// 599 have no standard reason phrase, and their status text is expected to be empty.
TEST(ExecuteRecord, ADoneExchangeFillsStatusHeadersAndBody) {
    struct Case {
        int status;
        char const* text;
        bool ok;
    } const cases[] = {{200, "OK", true},         {201, "Created", true},       {299, "", true},
                       {404, "Not Found", false}, {418, "I'm a teapot", false}, {599, "", false}};
    for (auto const& c : cases) {
        LoopbackServer server([&](WireRequest const&) {
            return response(c.status, "{\"a\":1}", {{"X-One", "1"}});
        });
        auto record =
            execute_request(get(server.url("/")), std::nullopt, domain::script::new_script_run_state());
        // The message after << is evaluated only when the assertion fails, so the error is
        // dereferenced only when there is one.
        ASSERT_FALSE(record.error) << c.status << ": " << *record.error;
        EXPECT_EQ(record.status, c.status);
        EXPECT_EQ(record.status_text, c.text);
        EXPECT_EQ(record.ok, c.ok) << c.status;
        EXPECT_EQ(record.view.body, "{\"a\":1}");
        EXPECT_EQ(record.view.raw_bytes(), "{\"a\":1}");
        EXPECT_TRUE(record.view.raw.is_body()) << "valid UTF-8 is held once";
        EXPECT_FALSE(record.view.display);
        EXPECT_EQ(record.view.view_version, 0u);
        // The size counts body bytes: {"a":1} is seven characters of one byte each.
        EXPECT_EQ(record.size, 7u);
        EXPECT_FALSE(record.skipped);
        // The call passed nullopt for the cookie lines, so none come back. Passing lines is what
        // turns this field on.
        EXPECT_FALSE(record.cookie_lines_after);
        ASSERT_FALSE(record.headers.empty());
        // Header names reach the record in lower case, although the server was given "X-One".
        EXPECT_EQ(record.headers[0], (domain::response::HeaderPair{"x-one", "1"}));
    }
}

TEST(ExecuteRecord, AnEmptyBodyKeepsEmptyRawBytes) {
    LoopbackServer server([](WireRequest const&) { return response(204, ""); });
    auto record = execute_request(get(server.url("/")), std::nullopt, domain::script::new_script_run_state());
    ASSERT_FALSE(record.error);
    EXPECT_EQ(record.view.body, "");
    // Raw bytes that are present but empty mean an answer with an empty body. After a failed
    // exchange raw is not set at all, so callers can tell the two apart.
    ASSERT_TRUE(record.view.raw);
    EXPECT_EQ(record.view.raw_bytes(), "");
    EXPECT_EQ(record.size, 0u);
}

TEST(ExecuteRecord, InvalidUtf8BecomesReplacementCharactersInTheTextMadeOnDemand) {
    // A four-byte character across the 64 KiB read boundary, then a stray
    // continuation byte and a truncated sequence at the end.
    std::string body(65534, 'a');
    // The character takes offsets 65534 to 65537, so two of its bytes fall before the 65536
    // boundary and two after it. Decoding each read on its own would break it into replacement
    // characters.
    body += "\xF0\x9F\x98\x80";
    // The literal is split because a \x escape takes in as many hex digits as follow it, and the
    // letter c is one. Joined up, "\x80c" would be read as a single escape.
    body +=
        "b\x80"
        "c\xE2\x82";
    LoopbackServer server([&](WireRequest const&) { return response(200, body); });
    auto record = execute_request(get(server.url("/")), std::nullopt, domain::script::new_script_run_state());
    ASSERT_FALSE(record.error);
    EXPECT_EQ(record.view.raw_bytes(), body);
    EXPECT_TRUE(record.view.raw.is_body()) << "the bytes are held once, as received";
    EXPECT_EQ(record.size, body.size());
    std::string expected(65534, 'a');
    // EF BF BD is U+FFFD in UTF-8. The stray 80 becomes one replacement character, and the
    // truncated pair E2 82 becomes one as well, not two. The literals are split for the same
    // reason as above.
    expected +=
        "\xF0\x9F\x98\x80"
        "b\xEF\xBF\xBD"
        "c\xEF\xBF\xBD";
    EXPECT_EQ(record.view.text(), expected);
}

TEST(ExecuteRecord, HeaderValuesOutsidePrintableAsciiShowAsBinaryAndRepeatsStay) {
    // The answer is written out byte by byte so that the test controls the order of the headers
    // and puts other headers between the repeats of X-Rep.
    std::string answer =
        "HTTP/1.1 200 OK\r\nX-Rep: 1\r\nX-Bin: caf\xC3\xA9\r\nX-Rep: 2\r\nX-Tab: a\tb\r\nX-Rep: 3\r\n"
        "Content-Length: 0\r\n\r\n";
    LoopbackServer server([&](WireRequest const&) { return answer; });
    auto record = execute_request(get(server.url("/")), std::nullopt, domain::script::new_script_run_state());
    ASSERT_FALSE(record.error);
    // Repeats are gathered where the name first appeared, keeping their own order, so the three
    // x-rep rows come before x-bin. A value with bytes outside ASCII is replaced as a whole, not
    // byte by byte, and a tab passes through.
    std::vector<domain::response::HeaderPair> expected = {{"x-rep", "1"},    {"x-rep", "2"},
                                                          {"x-rep", "3"},    {"x-bin", "<binary>"},
                                                          {"x-tab", "a\tb"}, {"content-length", "0"}};
    EXPECT_EQ(record.headers, expected);
}

TEST(ResponseHeaderPairs, ControlBytesOtherThanTabAreBinary) {
    platform::http::HeaderMap map;
    map.add("a", "plain");
    // The length 8 is needed because a plain literal would end at the NUL. It covers three
    // letters, the NUL and four more letters.
    map.add("b", std::string("nul\0byte", 8));
    map.add("c", "del\x7F");
    // An empty value contains no control byte, so it stays empty and is not marked as binary.
    map.add("d", "");
    map.add("e", "\x01");
    std::vector<domain::response::HeaderPair> expected = {
        {"a", "plain"}, {"b", "<binary>"}, {"c", "<binary>"}, {"d", ""}, {"e", "<binary>"}};
    EXPECT_EQ(response_header_pairs(map), expected);
}

TEST(ExecuteRecord, FailedExchangesCarryTheClientTextAndNoBody) {
    // Declares 100 body bytes but sends only 10, so the client has a valid head and then an
    // incomplete body.
    ScriptedPeer short_body([](ScriptedPeer::Connection const& c) {
        c.send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly ten b");
    });
    // Accepts the request and stays at the gate without answering, until open_gate is called at
    // the end of the test.
    ScriptedPeer silent([](ScriptedPeer::Connection const& c) { c.wait_for_gate(); });
    ScriptedPeer garbage([](ScriptedPeer::Connection const& c) { c.send("this is not http\r\n\r\n"); });

    RequestState timing_out = get(silent.url("/"));
    // Without a limit this send would wait as long as the peer stays silent. One second ends it
    // soon and gives the timeout error.
    timing_out.settings.timeout_secs = 1;
    // The client's own wording reaches the record unchanged.
    struct Case {
        // The name only labels failures. The text in mentions is searched for as a substring, so
        // the test does not depend on the full wording of the client's message.
        char const* name;
        RequestState request;
        char const* mentions;
    } const cases[] = {
        {"refused connection", get(refused_url()), "connect"},
        {"closed before the declared length", get(short_body.url("/")), "remaining"},
        {"silent server past the time limit", timing_out, "timed out"},
        {"not an HTTP answer", get(garbage.url("/")), ""},
        {"bad URL", get("http://[::1/"), "URL"},
    };
    for (auto const& c : cases) {
        auto record = execute_request(c.request, std::nullopt, domain::script::new_script_run_state());
        ASSERT_TRUE(record.error) << c.name;
        EXPECT_FALSE(record.error->empty()) << c.name;
        EXPECT_NE(record.error->find(c.mentions), std::string::npos) << c.name << ": " << *record.error;
        // This holds for the short body too, where a 200 status line and a header did arrive. A
        // failed exchange leaves no partial head or body in the record.
        EXPECT_FALSE(record.status) << c.name;
        EXPECT_TRUE(record.headers.empty()) << c.name;
        EXPECT_FALSE(record.ok) << c.name;
        EXPECT_EQ(record.view.body, "") << c.name;
        EXPECT_FALSE(record.view.raw) << c.name;
        // The placeholder is set only for display; body stays empty and raw unset. When a script
        // fails before the send, display is not set either, as a later test checks.
        ASSERT_TRUE(record.view.display) << c.name;
        EXPECT_EQ(*record.view.display, "(empty body)") << c.name;
        EXPECT_EQ(record.size, 0u) << c.name;
        EXPECT_FALSE(record.cookie_lines_after) << c.name;
    }
    // Lets the handler that still waits in the silent peer return. The gate must stay closed until
    // the loop is done, or the timeout case would not time out.
    silent.open_gate();
}

// The failed exchanges above pass no cookie lines and get none back. Here the caller passes one,
// and the lines come back although the connection was refused, so a run does not lose its cookies
// to one failed request.
TEST(ExecuteRecord, AFailedExchangeWithCallerLinesStillGivesTheRunJarLines) {
    auto record = execute_request(get(refused_url()), std::vector<std::string>{kCookieLine},
                                  domain::script::new_script_run_state());
    ASSERT_TRUE(record.error);
    ASSERT_TRUE(record.cookie_lines_after);
    EXPECT_TRUE(has_line_for(*record.cookie_lines_after, "caller"));
}

// The limit is inclusive: with a body of 300,000 bytes, 299,999 fails and 300,000 succeeds. The
// limit is a parameter, so the test can reach it with a small body.
TEST(ReadWholeBody, ABodyBeyondTheLimitFailsInsteadOfGrowing) {
    std::string body(300'000, 'x');
    LoopbackServer server([&](WireRequest const&) { return response(200, body); });
    auto client = platform::http::ClientBuilder().no_overall_timeout().build();
    ASSERT_TRUE(client);
    for (std::uint64_t limit : {std::uint64_t(100'000), std::uint64_t(299'999)}) {
        // A response's body is consumed by reading it, so each limit gets a response of its own.
        auto res = (*client)->send(platform::http::Request{"GET", server.url("/"), {}, {}, {}});
        ASSERT_TRUE(res);
        auto read = read_whole_body(*res, limit);
        ASSERT_FALSE(read) << limit;
        // The text names 1 GiB whatever limit was passed in. Code that calls with another limit
        // still gets this wording.
        EXPECT_EQ(read.error().message, "Response body is larger than 1 GiB");
    }
    auto res = (*client)->send(platform::http::Request{"GET", server.url("/"), {}, {}, {}});
    ASSERT_TRUE(res);
    auto read = read_whole_body(*res, 300'000);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), body.size());
}

// A declared length can make the reader reserve memory before the first byte arrives. Both answers
// here are valid HTTP whose length header does not describe the bytes that follow, so a large
// reservation must not stay with the record.
TEST(ReadWholeBody, ADeclaredLengthTheBodyFallsShortOfIsNotKeptReserved) {
    // 60 MiB declared each time; the bodies are empty or tiny.
    ScriptedPeer head([](ScriptedPeer::Connection const& c) {
        // An answer to HEAD may carry the length that a GET would have had, but no body follows
        // it.
        c.send("HTTP/1.1 200 OK\r\nContent-Length: 62914560\r\n\r\n");
    });
    ScriptedPeer chunked([](ScriptedPeer::Connection const& c) {
        // With chunked transfer encoding the chunks frame the body and Content-Length is
        // overridden, so the body is the five bytes of "hello".
        c.send(
            "HTTP/1.1 200 OK\r\nContent-Length: 62914560\r\nTransfer-Encoding: chunked\r\n\r\n"
            "5\r\nhello\r\n0\r\n\r\n");
    });
    RequestState head_request = get(head.url("/"));
    head_request.method = "HEAD";
    struct Case {
        char const* name;
        RequestState request;
        std::string body;
    } const cases[] = {
        {"HEAD answer", head_request, ""},
        {"chunked body beside a length", get(chunked.url("/")), "hello"},
    };
    for (auto const& c : cases) {
        auto record = execute_request(c.request, std::nullopt, domain::script::new_script_run_state());
        ASSERT_FALSE(record.error) << c.name << ": " << *record.error;
        ASSERT_TRUE(record.view.raw) << c.name;
        EXPECT_EQ(record.view.raw_bytes(), c.body) << c.name;
        // The size of the string would not show a leftover reservation, so the check is on its
        // capacity: at most one read chunk, not 60 MiB.
        EXPECT_LE(record.view.body.capacity(), kReadChunkBytes) << c.name;
    }
}

// A declared length is used only if it is written in plain digits and is within the limit;
// otherwise the capacity falls back to 65536. With a limit of 1 << 30, 1073741824 is taken and
// 1073741825 is not. Signs, a trailing space and a number too large for 64 bits also fall back.
TEST(ReadWholeBody, ADeclaredLengthReservesWithinBounds) {
    struct Case {
        char const* length;  // null: no header
        std::uint64_t limit;
        // The fallback is also the lower bound, so a declared 0 gives 65536. It is not cut down to
        // the limit: with limit 10 the result is still 65536. A declared length over the limit is
        // dropped, not clamped, so 1000000 with limit 200000 gives 65536, not 200000.
        std::size_t expected;
    } const cases[] = {
        {nullptr, 1u << 30, 65536},       {"", 1u << 30, 65536},
        {"0", 1u << 30, 65536},           {"1000000", 1u << 30, 1000000},
        {"1000000", 200000, 65536},       {"1000000", 10, 65536},
        {"70000000", 1u << 30, 70000000}, {"1073741824", 1u << 30, 1u << 30},
        {"1073741825", 1u << 30, 65536},  {"99999999999999999999999", 1u << 30, 65536},
        {"+5000000", 1u << 30, 65536},    {"5000000 ", 1u << 30, 65536},
        {"-1", 1u << 30, 65536},
    };
    for (auto const& c : cases) {
        platform::http::HeaderMap headers;
        headers.add("Content-Type", "text/plain");
        if (c.length) headers.add("Content-Length", c.length);
        // The label is chosen with a test for null because streaming a null char pointer is
        // undefined behaviour.
        EXPECT_EQ(first_body_capacity(headers, c.limit), c.expected) << (c.length ? c.length : "none");
    }
}

// The two ways of ending a body are tested at the same sizes, since a declared length lets the
// buffer be sized up front while an undeclared one makes it grow as data arrives.
TEST(ReadWholeBody, BodiesOfEverySizeArriveWholeWithOrWithoutADeclaredLength) {
    // Sizes around the read size and the growth steps of the buffer.
    std::size_t const sizes[] = {1, 65535, 65536, 65537, 131072, 200'001, 1'000'000};
    for (bool declared : {true, false}) {
        for (std::size_t size : sizes) {
            std::string body(size, 'a');
            // Marks every 977th byte with a letter from b to u, so that a lost, repeated or
            // swapped block changes the content and not just the length. Offset 0 gets b and
            // offset 977 gets s, since 977 % 20 is 17.
            for (std::size_t i = 0; i < size; i += 977) body[i] = static_cast<char>('b' + i % 20);
            ScriptedPeer peer([&](ScriptedPeer::Connection const& c) {
                std::string head = "HTTP/1.1 200 OK\r\n";
                // Without a length or chunking, HTTP/1.1 ends the body where the connection
                // closes, so the close is the only end mark the client gets.
                head += declared ? "Content-Length: " + std::to_string(size) + "\r\n\r\n"
                                 : std::string("Connection: close\r\n\r\n");
                c.send(head);
                c.send(body);
            });
            auto record =
                execute_request(get(peer.url("/")), std::nullopt, domain::script::new_script_run_state());
            ASSERT_FALSE(record.error) << size << ": " << *record.error;
            EXPECT_EQ(record.view.raw_bytes(), body) << size << " declared " << declared;
            EXPECT_EQ(record.size, size);
        }
    }
}

// An error from the before-request phase becomes the record's error word for word, and the
// exchange and the after-response phase are both left out.
TEST(ExecuteRecord, APreRequestFailureSendsNothing) {
    InstalledPhases phases;
    phases->pre = [](RequestState, auto const&, auto const&) -> platform::Result<PreRequestOutcome> {
        return platform::fail("before-request script: boom");
    };
    LoopbackServer server([](WireRequest const&) { return response(200, "x"); });
    RequestState request = get(server.url("/"));
    // The phase runs only for a request that has a before-request script. Without this line the
    // callback would not be reached and the request would go out.
    request.runtime = with_before_request_script();
    auto record = execute_request(request, std::vector<std::string>{kCookieLine},
                                  domain::script::new_script_run_state());
    // Comparing the optional itself also covers the unset case: an empty optional is not equal to
    // any string.
    EXPECT_EQ(record.error, std::string("before-request script: boom"));
    EXPECT_FALSE(record.status);
    EXPECT_FALSE(record.view.raw);
    EXPECT_FALSE(record.view.display);
    EXPECT_TRUE(record.test_results.empty());
    EXPECT_FALSE(record.next_request.is_set());
    EXPECT_FALSE(record.skipped || record.stop_requested);
    // No cookie lines come back although the caller passed one. This differs from a skipped
    // request and from a failed exchange, which both return them.
    EXPECT_FALSE(record.cookie_lines_after);
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(phases->after_calls, 0);
}

// Skip and stop both keep the request from going out, but what the scripts had already produced,
// such as results, variable changes and the choice of next request, still reaches the record.
TEST(ExecuteRecord, ASkipOrStopFromTheScriptsSendsNothing) {
    struct Case {
        char const* name;
        bool skip;
        bool stop;
        bool caller_lines;
    } const cases[] = {
        {"skip with caller lines", true, false, true},
        {"stop without caller lines", false, true, false},
    };
    for (auto const& c : cases) {
        InstalledPhases phases;
        phases->pre = [&](RequestState request, auto const&,
                          auto const&) -> platform::Result<PreRequestOutcome> {
            PreRequestOutcome outcome;
            // The double moves this request back over the one being sent, so an outcome that
            // leaves it out would replace the request with a default one.
            outcome.request = std::move(request);
            outcome.skip = c.skip;
            outcome.stop = c.stop;
            outcome.nested_results = {row("nested")};
            outcome.test_results = {row("own")};
            outcome.variable_changes.resize(1);
            outcome.variable_changes[0].name = "v";
            outcome.next_request = NextRequestChoice::named("Next");
            return outcome;
        };
        LoopbackServer server([](WireRequest const&) { return response(200, "x"); });
        RequestState request = get(server.url("/"));
        request.runtime = with_before_request_script();
        std::optional<std::vector<std::string>> lines;
        if (c.caller_lines) lines = std::vector<std::string>{kCookieLine};
        auto record = execute_request(request, lines, domain::script::new_script_run_state());
        EXPECT_TRUE(record.skipped) << c.name;
        // Skipped is true in both cases, and only stop_requested tells them apart: a skip passes
        // over this request alone, while a stop also asks the run to end.
        EXPECT_EQ(record.stop_requested, c.stop) << c.name;
        EXPECT_FALSE(record.error) << c.name;
        EXPECT_FALSE(record.status) << c.name;
        EXPECT_FALSE(record.view.raw) << c.name;
        EXPECT_FALSE(record.view.display) << c.name;
        // Results of nested requests come before the script's own, even though both were set in
        // the same outcome.
        ASSERT_EQ(record.test_results.size(), 2u) << c.name;
        EXPECT_EQ(record.test_results[0].name, "nested");
        EXPECT_EQ(record.test_results[1].name, "own");
        ASSERT_EQ(record.variable_changes.size(), 1u) << c.name;
        EXPECT_EQ(record.next_request, NextRequestChoice::named("Next")) << c.name;
        // The lines come back exactly when the caller passed some, even though nothing was sent
        // that could have changed them.
        EXPECT_EQ(record.cookie_lines_after.has_value(), c.caller_lines) << c.name;
        if (c.caller_lines) {
            EXPECT_TRUE(has_line_for(*record.cookie_lines_after, "caller")) << c.name;
        }
        EXPECT_TRUE(server.requests().empty()) << c.name;
        EXPECT_EQ(phases->after_calls, 0) << c.name;
    }
}

TEST(ExecuteRecord, PhaseOutcomesMergeIntoTheRecord) {
    struct Case {
        char const* name;
        // An empty choice and none() are different. {} means the phase chose nothing, so an
        // earlier choice of "A" stays; none() is itself a choice and replaces "A".
        NextRequestChoice pre_next;
        NextRequestChoice after_next;
        bool after_stop;
        NextRequestChoice expected_next;
    } const cases[] = {
        {"after-phase choice wins", NextRequestChoice::named("A"), NextRequestChoice::none(), true,
         NextRequestChoice::none()},
        {"pre-phase choice stays", NextRequestChoice::named("A"), {}, false, NextRequestChoice::named("A")},
        {"no choice", {}, {}, false, {}},
    };
    for (auto const& c : cases) {
        InstalledPhases phases;
        phases->pre = [&](RequestState request, auto const&,
                          auto const&) -> platform::Result<PreRequestOutcome> {
            PreRequestOutcome outcome;
            outcome.request = std::move(request);
            // The method changes from GET to POST here. The server echoes the method it received,
            // so the body shows whether the changed request was the one sent.
            outcome.request.method = "POST";
            outcome.nested_results = {row("nested")};
            outcome.test_results = {row("pre")};
            outcome.next_request = c.pre_next;
            outcome.variable_changes.resize(1);
            outcome.variable_changes[0].name = "token";
            outcome.variable_changes[0].value = "t-1";
            // The scope decides which store gets the change. The after callback looks for the
            // token in the global store, so the change must be applied there before that phase
            // runs.
            outcome.variable_changes[0].scope = domain::variables::VarScope::Global;
            return outcome;
        };
        // Filled in by the after callback while execute_request runs and checked once it has
        // returned. A lookup that finds nothing leaves the string empty, and the comparison below
        // then fails.
        std::string seen_token, seen_method;
        std::optional<std::string> seen_error;
        phases->after = [&](ResponseRecord const& record, ScriptRunState const& state,
                            SendCallback const* send) {
            EXPECT_NE(send, nullptr);
            if (auto const* v = state.variables->global.find("token")) seen_token = *v;
            if (state.sent_request) seen_method = state.sent_request->method;
            seen_error = record.error;
            AfterResponseOutcome outcome;
            outcome.next_request = c.after_next;
            outcome.stop = c.after_stop;
            outcome.test_results = {row("after")};
            return outcome;
        };
        LoopbackServer server([](WireRequest const& r) { return response(200, r.method); });
        RequestState request = get(server.url("/"));
        request.runtime = with_before_request_script();
        // Kept in a variable, unlike in most tests here, so that its variable store can be looked
        // at again after the send.
        auto state = domain::script::new_script_run_state();
        auto record = execute_request(request, std::nullopt, state);
        ASSERT_FALSE(record.error) << c.name;
        EXPECT_EQ(record.view.body, "POST") << c.name;  // sent as the scripts left it
        EXPECT_EQ(seen_method, "POST") << c.name;
        EXPECT_EQ(seen_token, "t-1") << c.name;
        EXPECT_EQ(state.variables->global.find("token"), nullptr) << "the caller's store is untouched";
        // The order follows the run: nested results first, then the before-request script's own,
        // then those of the after-response phase, which the double appends to the record.
        ASSERT_EQ(record.test_results.size(), 3u) << c.name;
        EXPECT_EQ(record.test_results[0].name, "nested");
        EXPECT_EQ(record.test_results[1].name, "pre");
        EXPECT_EQ(record.test_results[2].name, "after");
        EXPECT_EQ(record.next_request, c.expected_next) << c.name;
        EXPECT_EQ(record.stop_requested, c.after_stop) << c.name;
        ASSERT_EQ(record.variable_changes.size(), 1u) << c.name;
        EXPECT_FALSE(record.skipped);
    }
}

// The state's URL is already complete when the before-request phase starts: :id is replaced by 42,
// and the query value "a b" is encoded as a+b.
TEST(ExecuteRecord, TheRunStateSeesTheFinalUrl) {
    InstalledPhases phases;
    std::string seen_url;
    phases->pre = [&](RequestState request, ScriptRunState const& state,
                      auto const&) -> platform::Result<PreRequestOutcome> {
        seen_url = state.url;
        PreRequestOutcome outcome;
        outcome.request = std::move(request);
        return outcome;
    };
    LoopbackServer server([](WireRequest const& r) { return response(200, r.target); });
    RequestState request = get(server.url("/items/:id"));
    request.params.push_back({"q", "a b", "", true});
    request.path_params.push_back({"id", "42", "", true});
    request.runtime = with_before_request_script();
    auto record = execute_request(request, std::nullopt, domain::script::new_script_run_state());
    EXPECT_EQ(seen_url, server.url("/items/42?q=a+b"));
}

}  // namespace
}  // namespace app::transport

namespace app::transport {
namespace {

// An expired token is replaced by a fetch before the send. If the token endpoint fails, the send
// still goes ahead with the stale token and the record has no error, so the API's own answer
// decides.
TEST(ExecuteOAuth2, AnExpiredOrMissingTokenIsFetchedForThisSendOnly) {
    struct Case {
        char const* name;
        int token_status;
        char const* expected_auth;
    } const cases[] = {
        {"fetched", 200, "Bearer fresh"},
        {"endpoint fails: the old token goes", 500, "Bearer stale"},
    };
    for (auto const& c : cases) {
        LoopbackServer server([&](WireRequest const& r) {
            // One server plays both parts. The path tells a token request from an API call, and
            // the API echoes the Authorization header so that the record's body shows which token
            // was used.
            if (r.target == "/token")
                return response(c.token_status,
                                c.token_status == 200
                                    ? "{\"access_token\":\"fresh\",\"token_type\":\"Bearer\"}"
                                    : "{\"error\":\"invalid_client\"}",
                                {{"Content-Type", "application/json"}});
            return response(200, r.header("Authorization"));
        });
        RequestState request = get(server.url("/api"));
        request.auth.kind = domain::auth::AuthKind::oauth2;
        request.auth.oauth2->grant_type = domain::auth::OAuth2GrantType::client_credentials;
        request.auth.oauth2->access_token_url = server.url("/token");
        request.auth.oauth2->client_id = "id";
        request.auth.oauth2->auto_fetch = true;
        request.auth.oauth2->token.access_token = "stale";
        request.auth.oauth2->token.token_type = "Bearer";
        request.auth.oauth2->token.expires_at = 1;  // long past
        auto record = execute_request(request, std::nullopt, domain::script::new_script_run_state());
        ASSERT_FALSE(record.error) << c.name << ": " << *record.error;
        EXPECT_EQ(record.view.body, c.expected_auth) << c.name;
    }
}

TEST(ExecuteOAuth2, AFreshTokenIsNotFetchedAgain) {
    LoopbackServer server(
        [](WireRequest const& r) { return response(200, r.target + " " + r.header("Authorization")); });
    RequestState request = get(server.url("/api"));
    request.auth.kind = domain::auth::AuthKind::oauth2;
    request.auth.oauth2->grant_type = domain::auth::OAuth2GrantType::client_credentials;
    request.auth.oauth2->access_token_url = server.url("/token");
    // No expiry is set for this token, and it is sent as it stands.
    request.auth.oauth2->token.access_token = "good";
    auto record = execute_request(request, std::nullopt, domain::script::new_script_run_state());
    ASSERT_FALSE(record.error);
    EXPECT_EQ(record.view.body, "/api Bearer good");
    // A single request means the token endpoint was not called; a fetch would have added a second
    // one to the same server.
    EXPECT_EQ(server.requests().size(), 1u);
}

}  // namespace
}  // namespace app::transport

namespace app::transport {
namespace {

// The test certificate is self-signed, so the default check must refuse it before any status is
// read. Turning verify_ssl off on the same request then lets the answer through, which shows that
// the setting alone makes the difference.
TEST(ExecuteRecord, CertificateChecksFollowTheRequestSetting) {
    SSL_CTX* tls = platform::http::testing::make_self_signed_context();
    {
        // The inner block ends the server's life before the context it was given is freed below.
        LoopbackServer server([](WireRequest const&) { return response(200, "secret"); }, tls);
        RequestState request = get(server.url("/"));
        auto checked = execute_request(request, std::nullopt, domain::script::new_script_run_state());
        ASSERT_TRUE(checked.error);
        EXPECT_FALSE(checked.error->empty());
        EXPECT_FALSE(checked.status);

        request.settings.verify_ssl = false;
        auto unchecked = execute_request(request, std::nullopt, domain::script::new_script_run_state());
        ASSERT_FALSE(unchecked.error) << *unchecked.error;
        EXPECT_EQ(unchecked.view.body, "secret");
    }
    SSL_CTX_free(tls);
}

}  // namespace
}  // namespace app::transport
