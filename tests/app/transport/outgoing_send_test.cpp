/*
 * Checks what send_outgoing_request puts on the wire and which errors it returns in place of a
 * response. Tests of successful sends go through send_and_capture and compare the WireRequest the
 * loopback server received, while failing sends call send_outgoing_request directly and read the
 * error's message. Several failure tests also look at server.requests(), so they prove that
 * nothing left the client, not just that an error came back. Each test starts its own server or
 * port, so request counts don't carry over between tests.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "app/transport/outgoing.h"
#include "outgoing_fixture.h"

namespace app::transport {
namespace {

using namespace testing;
using domain::request::BodyMode;
using domain::request::RawFormat;

// Matches names without regard to case but returns each row as it was received, in order and with
// its own spelling. Callers can therefore count duplicates and see which spelling went out; no
// match gives an empty vector.
std::vector<std::pair<std::string, std::string>> named(WireRequest const& req, std::string_view name) {
    std::vector<std::pair<std::string, std::string>> out;
    for (auto const& h : req.headers)
        if (platform::ascii::equals_ignoring_case(h.first, name)) out.push_back(h);
    return out;
}

// The no-break space case shows that trimming goes beyond ASCII blanks: it ends as an empty
// method, not as an invalid character. Inside the text nothing is repaired, so "GE T" is refused
// while the hyphen in "M-SEARCH" is accepted.
TEST(OutgoingMethod, IsTrimmedUpperCasedAndChecked) {
    struct Case {
        char const* input;
        char const* result;
    };
    Case const cases[] = {
        {" patch ", "PATCH"},
        {"\tget\n", "GET"},
        {"purge", "PURGE"},
        {"M-SEARCH", "M-SEARCH"},
        {"", "Invalid method: empty method"},
        {"   ", "Invalid method: empty method"},
        {"\u00a0", "Invalid method: empty method"},
        {"GE T", "Invalid method: invalid HTTP method"},
        {"GET(", "Invalid method: invalid HTTP method"},
        {"G\u00e9T", "Invalid method: invalid HTTP method"},
    };
    for (auto const& c : cases) {
        auto method = outgoing_method(c.input);
        // The result column holds either the method or the error message, so one comparison covers
        // both outcomes.
        EXPECT_EQ(method ? *method : method.error().message, c.result) << c.input;
    }
}

TEST(OutgoingSend, MethodGoesOutTrimmedAndUpperCased) {
    LoopbackServer server(answer_ok);
    auto seen = send_and_capture(server, request_to(server.url("/m"), " patch "));
    EXPECT_EQ(seen.method, "PATCH");

    // The body follows the method as sent: a padded GET carries none.
    auto padded = request_to(server.url("/m"), " get ");
    padded.body = "dropped";
    seen = send_and_capture(server, padded);
    EXPECT_EQ(seen.method, "GET");
    EXPECT_EQ(seen.body, "");
    EXPECT_FALSE(seen.has_header("Content-Length"));

    auto bad = send_outgoing_request(request_to(server.url("/m"), "GE T"), std::nullopt);
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().message, "Invalid method: invalid HTTP method");
    // Two sends were captured above; a count of 2 shows that the bad method was refused before any
    // request reached the server.
    EXPECT_EQ(server.requests().size(), 2u);
}

TEST(OutgoingSend, ContentTypeRules) {
    LoopbackServer server(answer_ok);
    struct Case {
        char const* name;
        BodyMode mode;
        std::vector<domain::request::KeyValue> headers;
        std::string expected;  // the one Content-Type value sent
    };
    // The lower-case name matters: a case-sensitive check for an existing type would miss this row
    // and add application/json as a second Content-Type.
    auto typed = [](char const* value) {
        return std::vector{row("X-First", "1"), row("content-type", value)};
    };
    Case const cases[] = {
        {"typed text/plain stays for JSON", BodyMode::raw, typed("text/plain"), "text/plain"},
        {"JSON appended after the others", BodyMode::raw, {row("X-First", "1")}, "application/json"},
        {"multipart replaces the typed one", BodyMode::multipart_form, typed("text/plain"), "multipart"},
    };
    for (auto const& c : cases) {
        auto request = request_to(server.url("/ct"), "POST");
        request.headers = c.headers;
        request.body_mode = c.mode;
        request.raw_format = RawFormat::json;
        request.body = R"({"a":1})";
        // Every case carries both a raw body and a form field, so body_mode alone decides which
        // one is sent.
        request.multipart_params.push_back(
            {"field", "value", domain::request::MultipartKind::text, "", "", true});
        auto seen = send_and_capture(server, request);
        auto values = named(seen, "content-type");
        ASSERT_EQ(values.size(), 1u) << c.name;
        if (c.expected == "multipart") {
            EXPECT_TRUE(values[0].second.starts_with("multipart/form-data; boundary=")) << values[0].second;
            // For "multipart/form-data; boundary=abc" this takes "abc", and the body must then
            // contain "--abc", the delimiter that opens a part.
            std::string boundary = values[0].second.substr(values[0].second.find('=') + 1);
            EXPECT_NE(seen.body.find("--" + boundary), std::string::npos) << c.name;
        } else {
            EXPECT_EQ(values[0].second, c.expected) << c.name;
        }
        // Our rows precede what the client adds itself.
        std::size_t first = seen.wire.find("X-First: 1");
        // The search in the raw bytes is case-sensitive, so it uses the name as it was received.
        // If X-First were missing, first would be npos, the largest size_t, and the comparison
        // would fail.
        std::size_t type = seen.wire.find(values[0].first + ": ");
        EXPECT_LT(first, type) << c.name;
    }
}

TEST(OutgoingSend, RepeatedHeaderRowsAreAllSentInOrder) {
    LoopbackServer server(answer_ok);
    auto request = request_to(server.url("/h"));
    // The two tags differ in case and have another header between them, so merging them or keeping
    // only the last would show.
    request.headers = {row("X-Tag", "one"), row("Accept", "*/*"), row("x-tag", "two")};
    request.headers.push_back({"X-Off", "no", "", false});
    auto seen = send_and_capture(server, request);
    auto tags = named(seen, "x-tag");
    ASSERT_EQ(tags.size(), 2u);
    using Pair = std::pair<std::string, std::string>;
    EXPECT_EQ(tags[0], Pair("X-Tag", "one"));
    EXPECT_EQ(tags[1], Pair("x-tag", "two"));
    EXPECT_FALSE(seen.has_header("X-Off"));
}

TEST(OutgoingSend, HeaderValuesWithControlBytesFailTheSend) {
    LoopbackServer server(answer_ok);
    // The NUL case passes its length, since a plain literal would end at the NUL and leave the
    // valid value "a".
    for (std::string value :
         {std::string("a\nb"), std::string("a\rb"), std::string("a\0b", 3), std::string("\x7f")}) {
        auto request = request_to(server.url("/h"));
        request.headers = {row("X-Bad", value)};
        auto sent = send_outgoing_request(request, std::nullopt);
        ASSERT_FALSE(sent);
        EXPECT_FALSE(sent.error().message.empty());
    }
    auto request = request_to(server.url("/h"));
    request.headers = {row("Bad Name", "v")};
    EXPECT_FALSE(send_outgoing_request(request, std::nullopt));
    // Covers all five refused sends: four bad values and one name with a space.
    EXPECT_TRUE(server.requests().empty());

    // Bytes 0x80 and above are UTF-8 text and pass unchanged.
    request.headers = {row("X-Name", "Zo\u00eb")};
    auto seen = send_and_capture(server, request);
    EXPECT_EQ(seen.header("X-Name"), "Zo\u00eb");
}

TEST(OutgoingSend, BodyErrorsFailTheSend) {
    LoopbackServer server(answer_ok);
    auto request = request_to(server.url("/b"), "POST");
    request.body_mode = BodyMode::binary_file;
    request.binary_file = "/nonexistent/velmor-body.bin";
    auto sent = send_outgoing_request(request, std::nullopt);
    ASSERT_FALSE(sent);
    // The message must name the file, so the user can tell which body could not be read.
    EXPECT_NE(sent.error().message.find("velmor-body.bin"), std::string::npos) << sent.error().message;
    EXPECT_TRUE(server.requests().empty());
}

TEST(OutgoingSend, UrlIsNormalisedOnlyWhenEncoding) {
    LoopbackServer server(answer_ok);
    auto request = request_to(server.url("/a b"));
    request.params = {row("q", "x y")};
    std::string const target = send_and_capture(server, request).target;
    // The match stops at "q=", leaving open how the space in the value is escaped.
    EXPECT_TRUE(target.starts_with("/a%20b?q=")) << target;

    // The unspecified address is sent to the loopback address.
    request.url = "http://0.0.0.0:" + std::to_string(server.port()) + "/z";
    request.params.clear();
    EXPECT_EQ(send_and_capture(server, request).header("Host"), "127.0.0.1:" + std::to_string(server.port()));
}

TEST(OutgoingSend, RefusedConnectionGivesTheClientsText) {
    RefusingPort refusing;
    std::string const port = std::to_string(refusing.port);
    auto sent = send_outgoing_request(request_to("http://127.0.0.1:" + port + "/"), std::nullopt);
    ASSERT_FALSE(sent);
    // Leaves out the first letter so that "Connect" and "connect" both match.
    EXPECT_NE(sent.error().message.find("onnect"), std::string::npos) << sent.error().message;
    EXPECT_NE(sent.error().message.find(port), std::string::npos) << sent.error().message;
}

TEST(OutgoingSend, TimeLimitEndsASilentServer) {
    // Declared before the server because its handler uses them by reference: they are destroyed
    // after it.
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    LoopbackServer server([&](WireRequest const&) {
        std::unique_lock lock(m);
        // The 20 second cap keeps a broken time limit from hanging the test; the late answer then
        // fails the assertion below. The predicate also covers a release that happens before the
        // wait begins.
        cv.wait_for(lock, std::chrono::seconds(20), [&] { return release; });
        return response(200, "late");
    });
    auto request = request_to(server.url("/silent"));
    request.settings.timeout_secs = 1;
    auto sent = send_outgoing_request(request, std::nullopt);
    {
        // The handler is released before the first ASSERT, which would return from the test and
        // leave the handler waiting out its cap.
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    ASSERT_FALSE(sent);
    EXPECT_NE(sent.error().message.find("timed out"), std::string::npos) << sent.error().message;
}

TEST(OutgoingSend, HugeTimeLimitsAreNoLimit) {
    LoopbackServer server(answer_ok);
    // The values overflow at different unit conversions. A thousand years is 31,536,000,000
    // seconds, too many for 64-bit nanoseconds; 2^53 seconds still fits signed 64-bit milliseconds
    // but not microseconds; UINT64_MAX fits neither. A wrapped value could turn into a short limit
    // and fail the send.
    for (std::uint64_t seconds : {std::uint64_t{86400} * 365 * 1000, std::uint64_t{1} << 53, UINT64_MAX}) {
        auto request = request_to(server.url("/slow-ok"));
        request.settings.timeout_secs = seconds;
        auto sent = send_outgoing_request(request, std::nullopt);
        ASSERT_TRUE(sent) << seconds << ": " << sent.error().message;
        EXPECT_EQ(*sent->read_to_end(), "ok") << seconds;
    }
}

TEST(OutgoingSend, CertificateCheckFollowsVerifySsl) {
    // The context outlives the inner block, so the server using it is gone before SSL_CTX_free.
    SSL_CTX* tls = platform::http::testing::make_self_signed_context();
    {
        LoopbackServer server([](WireRequest const&) { return response(200, "secure"); }, tls);
        auto request = request_to(server.url("localhost", "/tls"));
        auto checked = send_outgoing_request(request, std::nullopt);
        ASSERT_FALSE(checked);
        EXPECT_FALSE(checked.error().message.empty());

        // Only this setting changes between the two sends, so the first failure comes from the
        // certificate check, which is on by default.
        request.settings.verify_ssl = false;
        auto unchecked = send_outgoing_request(request, std::nullopt);
        ASSERT_TRUE(unchecked) << unchecked.error().message;
        EXPECT_EQ(*unchecked->read_to_end(), "secure");
    }
    SSL_CTX_free(tls);
}

TEST(OutgoingSend, AuthHeaderOfTheConfigurationGoesOut) {
    LoopbackServer server(answer_ok);
    auto request = request_to(server.url("/basic"));
    request.auth.kind = domain::auth::AuthKind::bearer;
    request.auth.token = "tok";
    // No header row is given, so the value comes from the auth settings alone.
    EXPECT_EQ(send_and_capture(server, request).header("Authorization"), "Bearer tok");
}

}  // namespace
}  // namespace app::transport
