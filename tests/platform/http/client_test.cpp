/*
 * Drives a real Client over sockets against a LoopbackServer in the same process and checks both
 * ends: the bytes and headers the server recorded, and the status, headers, body or error message
 * the caller gets back. Most tests give the server a handler that builds its answer, make a client
 * with built_client, send a Request, and then compare. The echo handler turns what arrived into
 * the response body, so one string comparison covers method, target, body and credentials. send
 * reports a failure to connect, to send or to get a head, while a body that breaks off later shows
 * only when it is read.
 */
#include "platform/http/client.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>

#include "loopback_server.h"

namespace platform::http {
namespace {

using testing::LoopbackServer;
using testing::response;
using testing::WireRequest;

// Turns off the overall timeout last, on top of whatever the caller's builder holds, so a test
// that wants a limit puts it on the request, as PerRequestTimeLimit does. The check is EXPECT
// because gtest's ASSERT macros return without a value and cannot be used in a function that
// returns one.
std::shared_ptr<Client> built_client(ClientBuilder builder = ClientBuilder()) {
    auto built = builder.no_overall_timeout().build();
    EXPECT_TRUE(built) << built.error().message;
    return *built;
}

// Request is filled by position: method, URL, headers, body, then a last field that the tests
// leave empty here.
Request get_request(std::string url) { return Request{"GET", std::move(url), {}, {}, {}}; }

// Names the method, target and body, and the credential headers it received.
std::string echo(WireRequest const& req) {
    // A POST of "a=1" to /echo comes back as "POST /echo body=a=1", with one more line for each
    // listed header that arrived. An absent header adds no line, so an exact comparison also
    // proves that a header was dropped.
    std::string out = req.method + " " + req.target + " body=" + req.body;
    // The lines follow this list and not the order on the wire, so expected strings must use the
    // same order.
    for (auto const& name : {"Authorization", "Cookie", "Proxy-Authorization", "X-Keep", "Content-Type"})
        if (req.has_header(name)) out += std::string("\n") + name + ": " + req.header(name);
    return response(200, out);
}

TEST(HttpClient, MethodsReachTheServerWithTheirBodies) {
    LoopbackServer server(echo);
    // One client sends every case in turn, so state left over from the case before would show: the
    // DELETE without a body comes right after a PATCH that had one.
    auto c = built_client();
    struct Case {
        char const* method;
        char const* body;
        char const* expected;
    } const cases[] = {
        {"GET", "", "GET /echo body="},
        {"POST", "a=1", "POST /echo body=a=1"},
        {"PUT", "put body", "PUT /echo body=put body"},
        {"PATCH", "{}", "PATCH /echo body={}"},
        {"DELETE", "", "DELETE /echo body="},
        {"DELETE", "gone", "DELETE /echo body=gone"},
        {"OPTIONS", "", "OPTIONS /echo body="},
        {"PROPFIND", "<a/>", "PROPFIND /echo body=<a/>"},
    };
    for (Case const& k : cases) {
        auto res = c->send(Request{k.method, server.url("/echo"), {}, k.body, {}});
        ASSERT_TRUE(res) << k.method << ": " << res.error().message;
        EXPECT_EQ(res->status(), 200) << k.method;
        EXPECT_EQ(*res->read_to_end(), k.expected) << k.method;
    }
    // HEAD stands outside the table because its response carries no body to echo the method in;
    // the server's record of the request shows the method instead.
    auto head = c->send(Request{"HEAD", server.url("/echo"), {}, {}, {}});
    ASSERT_TRUE(head) << head.error().message;
    EXPECT_EQ(head->status(), 200);
    EXPECT_EQ(*head->read_to_end(), "");
    EXPECT_EQ(server.requests().back().method, "HEAD");
}

// Without a body, a method that may take one says it is empty, as Node's
// built_client (newman's, the Bruno CLI's) does; GET, DELETE, OPTIONS and TRACE
// say nothing. The response tells what length went out.
TEST(HttpClient, ABodilessRequestSaysItIsEmptyUnlessItsMethodTakesNone) {
    LoopbackServer server(echo);
    auto c = built_client();
    struct Case {
        char const* method;
        char const* body;
        // nullopt means that no Content-Length header goes out at all, which differs from 0, where
        // the header is sent and says 0.
        std::optional<std::uint64_t> length;
    } const cases[] = {
        {"POST", "", 0},
        {"PUT", "", 0},
        {"PATCH", "", 0},
        {"PURGE", "", 0},
        {"LOCK", "", 0},
        {"FOO", "", 0},
        {"GET", "", std::nullopt},
        {"DELETE", "", std::nullopt},
        {"OPTIONS", "", std::nullopt},
        {"TRACE", "", std::nullopt},
        {"PURGE", "abc", 3},
        {"DELETE", "gone", 4},
    };
    for (Case const& k : cases) {
        auto res = c->send(Request{k.method, server.url("/len"), {}, k.body, {}});
        ASSERT_TRUE(res) << k.method << ": " << res.error().message;
        (void)res->read_to_end();
        // The client's own account of the length is checked first, then the header the server saw;
        // both must agree with the table, including on "no length" against "length 0".
        EXPECT_EQ(res->sent_body_bytes(), k.length) << k.method << " " << k.body;
        // Cases run one at a time, so the last recorded request is the one just sent.
        auto const seen = server.requests().back();
        EXPECT_EQ(seen.method, k.method);
        EXPECT_EQ(seen.has_header("Content-Length"), k.length.has_value()) << k.method << " " << k.body;
        if (k.length) {
            EXPECT_EQ(seen.header("Content-Length"), std::to_string(*k.length)) << k.method;
        }
    }
}

TEST(HttpClient, HeadersGoOutInOrderWithRepeatsAndNothingAdded) {
    LoopbackServer server([](WireRequest const&) { return response(204, ""); });
    // X-B appears twice with X-A between, so both sorting the names and merging the repeats would
    // change the order found below.
    Request r{"POST",
              server.url("/dav?x=1"),
              {{"X-B", "2"}, {"X-A", "1"}, {"X-B", "3"}, {"X-Empty", ""}},
              "<a/>",
              {}};
    auto res = built_client()->send(r);
    ASSERT_TRUE(res) << res.error().message;
    EXPECT_EQ(res->status(), 204);
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    // The raw request text is searched rather than the parsed headers, since order, repeats and
    // additions are what is being tested.
    std::string const& wire = seen[0].wire;
    EXPECT_TRUE(wire.starts_with("POST /dav?x=1 HTTP/1.1\r\n")) << wire;
    auto b2 = wire.find("X-B: 2\r\n"), a1 = wire.find("X-A: 1\r\n"), b3 = wire.find("X-B: 3\r\n");
    ASSERT_NE(b2, std::string::npos) << wire;
    ASSERT_NE(a1, std::string::npos) << wire;
    ASSERT_NE(b3, std::string::npos) << wire;
    EXPECT_LT(b2, a1);
    EXPECT_LT(a1, b3);
    // libcurl takes a header line with nothing after the colon as an order to remove that header,
    // so an empty value needs its own form to reach the server.
    EXPECT_NE(wire.find("X-Empty:"), std::string::npos) << wire;
    // The body "<a/>" is 4 bytes long.
    EXPECT_NE(wire.find("Content-Length: 4\r\n"), std::string::npos) << wire;
    // libcurl labels a POST body as a URL-encoded form unless told otherwise, which would be wrong
    // for this XML.
    EXPECT_EQ(wire.find("Content-Type"), std::string::npos) << "no form content type of its own: " << wire;
    // libcurl can also add "Expect: 100-continue" to a request with a body, and nothing here asked
    // for it.
    EXPECT_EQ(wire.find("Expect"), std::string::npos) << wire;
    EXPECT_TRUE(wire.ends_with("\r\n\r\n<a/>")) << wire;
}

// Bodies sent compressed because the request asked so read decoded; the
// request's own Accept-Encoding is the one that goes out.
TEST(HttpClient, CompressedBodiesTheRequestAskedForReadDecoded) {
    // The length is given because the data holds zero bytes; without it the string would end at
    // the first one, after three bytes.
    std::string const gzipped(
        "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xcb\x48\xcd\xc9\xc9\xd7\x51\x48\x49\x4d"
        "\xce\x4f\x49\x4d\x01\x00\x77\xad\xb6\x30\x0e\x00\x00\x00",
        34);
    // Compresses only when asked, so one URL serves both halves of the test: the answer itself
    // shows whether Accept-Encoding arrived.
    LoopbackServer server([&](WireRequest const& req) {
        if (req.has_header("Accept-Encoding")) return response(200, gzipped, {{"Content-Encoding", "gzip"}});
        return response(200, "plain");
    });
    // decode_content lets the client decode but must not make it ask: the second request below
    // sets no Accept-Encoding, and none may go out.
    auto c = built_client(ClientBuilder().decode_content(true));
    auto asked = c->send(Request{"GET", server.url("/z"), {{"Accept-Encoding", "gzip"}}, {}, {}});
    ASSERT_TRUE(asked) << asked.error().message;
    EXPECT_EQ(*asked->read_to_end(), "hello, decoded");
    EXPECT_EQ(server.requests().back().header("Accept-Encoding"), "gzip");
    auto plain = c->send(get_request(server.url("/z")));
    ASSERT_TRUE(plain) << plain.error().message;
    EXPECT_EQ(*plain->read_to_end(), "plain");
    EXPECT_FALSE(server.requests().back().has_header("Accept-Encoding"));
}

TEST(HttpClient, ResponseHeadersAreLowerCasedAndGroupedInFirstSeenOrder) {
    // The answer is written out by hand because the test needs mixed case, a repeated name and a
    // value folded over two lines, exactly as given.
    LoopbackServer server([](WireRequest const&) {
        return std::string(
            "HTTP/1.1 200 OK\r\nX-B: one\r\nX-A: two\r\nx-b: three\r\nSet-Cookie: a=1\r\nX-Folded: first\r\n"
            "  second\r\nContent-Length: 2\r\n\r\nok");
    });
    // The client is a temporary that is gone after this statement, while the headers and body are
    // read later, so a response has to keep alive whatever it still reads from.
    auto res = built_client()->send(get_request(server.url("/")));
    ASSERT_TRUE(res) << res.error().message;
    std::vector<std::pair<std::string, std::vector<std::string>>> got;
    for (auto const& e : res->headers().entries()) got.emplace_back(e.name, e.values);
    // "X-B: one" and "x-b: three" share one entry at the place of the first, ahead of x-a. The
    // folded line loses its leading blanks and joins with a single space, giving "first second".
    std::vector<std::pair<std::string, std::vector<std::string>>> const want = {
        {"x-b", {"one", "three"}},      {"x-a", {"two"}},          {"set-cookie", {"a=1"}},
        {"x-folded", {"first second"}}, {"content-length", {"2"}},
    };
    EXPECT_EQ(got, want);
    // Stored names are lower case, yet a lookup accepts any case.
    EXPECT_EQ(*res->headers().first("X-A"), "two");
    EXPECT_EQ(*res->read_to_end(), "ok");
}

// libcurl's own word for a line past its buffer is "Out of memory"; the
// user is told what the server did. Lines just inside the limit arrive whole.
TEST(HttpClient, HeadLinesTooLongForTheClientSaySo) {
    std::string const over(kMaxHeadLineBytes + 50'000, 'a');
    // The 1000 bytes of slack hold the rest of the line: "X-Long: " and the line ending take 10 of
    // them.
    std::string const inside(kMaxHeadLineBytes - 1000, 'b');
    // The same overlong text is placed in the status line, in the first header and after other
    // headers, because the message must name the right kind of line wherever it comes.
    struct Case {
        char const* name;
        std::string answer;
        char const* error;  // null: the answer arrives
    } const cases[] = {
        {"status line", "HTTP/1.1 200 " + over + "\r\nContent-Length: 2\r\n\r\nok",
         "The server sent a status line longer than 102400 bytes"},
        {"header line", "HTTP/1.1 200 OK\r\nX-Long: " + over + "\r\nContent-Length: 2\r\n\r\nok",
         "The server sent a header line longer than 102400 bytes"},
        {"header line after others",
         "HTTP/1.1 200 OK\r\nX-A: 1\r\nX-B: 2\r\nX-Long: " + over + "\r\nContent-Length: 2\r\n\r\nok",
         "The server sent a header line longer than 102400 bytes"},
        {"long line inside the limit",
         "HTTP/1.1 200 OK\r\nX-Long: " + inside + "\r\nContent-Length: 2\r\n\r\nok", nullptr},
    };
    for (auto const& c : cases) {
        // Each case gets its own server, whose handler refers to the case by reference; the server
        // ends with the iteration, before the case can go away.
        LoopbackServer server([&](WireRequest const&) { return c.answer + "\r\n"; });
        auto res = built_client()->send(get_request(server.url("/")));
        if (!c.error) {
            ASSERT_TRUE(res) << c.name << ": " << res.error().message;
            // Comparing the whole value shows that a long line under the limit is not cut.
            EXPECT_EQ(res->headers().first("x-long"), inside) << c.name;
            EXPECT_EQ(*res->read_to_end(), "ok") << c.name;
            continue;
        }
        ASSERT_FALSE(res) << c.name;
        EXPECT_EQ(res.error().message, c.error) << c.name;
    }
}

// libcurl refuses a URL over its input limit when it is set, and a request
// whose line and headers do not fit its buffer before writing anything, with
// "No URL set" and "Out of memory": the user is told what was too large.
TEST(HttpClient, RequestsTooLargeToSendSaySoAndSendNothing) {
    LoopbackServer server([](WireRequest const&) { return response(200, "ok"); });
    std::string const base = server.url("/");
    std::string const fits = "the request line and headers must fit in 1048576 bytes";
    // 7 << 20 is 7340032, below the 8000000 that libcurl takes for a URL but above the 1048576
    // allowed for the request line and headers. 9 << 20 is 9437184 and passes libcurl's limit too,
    // so the two URLs end in different messages.
    std::string const seven_mb = base + std::string(7 << 20, 'a');
    std::string const nine_mb = base + std::string(9 << 20, 'a');
    // The size in the expected message is the value's size plus 7, the length of "X-Big: ", so it
    // counts the name as well as the value.
    std::string const large_value(100 << 20, 'v');
    // 400 << 10 is 409600, so one or two such headers fit in 1048576 bytes and three, at 1228800,
    // do not. No single header is at fault, and the message therefore speaks of the request line
    // and headers together.
    std::string const part(400 << 10, 'p');
    struct Case {
        char const* name;
        Request request;
        std::string error;
    } const cases[] = {
        {"7 MB URL", get_request(seven_mb),
         "The URL is too long to send (" + std::to_string(seven_mb.size()) + " bytes): " + fits},
        {"9 MB URL", get_request(nine_mb),
         "The URL is too long to send (" + std::to_string(nine_mb.size()) +
             " bytes): libcurl takes at most "
             "8000000"},
        {"100 MB header value", Request{"GET", base, {{"X-Big", large_value}}, {}, {}},
         "The header X-Big is too long to send (" + std::to_string(large_value.size() + 7) +
             " bytes): " + fits},
        {"headers that fit alone",
         Request{"GET", base, {{"X-A", part}, {"X-B", part}, {"X-C", part}}, {}, {}},
         "The request line and headers are too long to send (" +
             std::to_string(base.size() + 3 * (part.size() + 7) + 7 + 2) + " bytes): " + fits},
    };
    auto c = built_client();
    for (auto const& k : cases) {
        auto res = c->send(k.request);
        ASSERT_FALSE(res) << k.name;
        EXPECT_EQ(res.error().message, k.error) << k.name;
    }
    // Checked once after all the cases: not one of them may have put a request on the wire.
    EXPECT_TRUE(server.requests().empty());
    // Just inside the limit a request goes.
    auto near = c->send(get_request(base + std::string(1000 * 1000, 'a')));
    // A million bytes of path leave 48576 bytes of the limit for the rest of the head.
    ASSERT_TRUE(near) << near.error().message;
    EXPECT_EQ(*near->read_to_end(), "ok");
}

TEST(HttpClient, InterimResponsesAreNotTheHead) {
    LoopbackServer server([](WireRequest const&) {
        return std::string(
            "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\nX-Final: yes\r\nContent-Length: 0\r\n\r\n");
    });
    // Both heads arrive in one piece, and the caller must see only the second: neither the status
    // 100 nor a merged header list.
    auto res = built_client()->send(Request{"POST", server.url("/"), {}, "x", {}});
    ASSERT_TRUE(res) << res.error().message;
    EXPECT_EQ(res->status(), 201);
    // X-Final and Content-Length, the two headers of the 201 head.
    ASSERT_EQ(res->headers().entries().size(), 2u);
    EXPECT_EQ(res->headers().entries()[0].name, "x-final");
}

// CR, LF and other controls in a header, or a method that is not a token, fail
// the send before anything is written.
TEST(HttpClient, BadHeadersAndMethodsNeverReachTheWire) {
    LoopbackServer server([](WireRequest const&) { return response(200, ""); });
    auto c = built_client();
    // Shared by all the bad-value cases: it names the header but does not repeat the value,
    // whereas the messages for names, methods and URLs quote the bad text with its controls
    // escaped.
    std::string const value_message =
        "invalid HTTP header value for X-A: control characters such as CR or LF are not allowed";
    // Strings with a NUL are built with an explicit length, since a plain literal would end there
    // and the case would test nothing. In the messages a control shows as an escape such as \r, \n
    // or \0.
    struct Case {
        char const* name;
        Request request;
        std::string message;
    } const cases[] = {
        {"LF in value", Request{"GET", server.url("/"), {{"X-A", "1\nX-Injected: 1"}}, {}, {}},
         value_message},
        {"CR LF in value", Request{"GET", server.url("/"), {{"X-A", "1\r\n\r\nGET / HTTP/1.1"}}, {}, {}},
         value_message},
        {"NUL in value", Request{"GET", server.url("/"), {{"X-A", std::string("a\0b", 3)}}, {}, {}},
         value_message},
        {"DEL in value", Request{"GET", server.url("/"), {{"X-A", "a\x7F"}}, {}, {}}, value_message},
        {"CR in name", Request{"GET", server.url("/"), {{"X-A\r\nX-B", "1"}}, {}, {}},
         "invalid HTTP header name \"X-A\\r\\nX-B\""},
        {"colon in name", Request{"GET", server.url("/"), {{"X:A", "1"}}, {}, {}},
         "invalid HTTP header name \"X:A\""},
        {"empty name", Request{"GET", server.url("/"), {{"", "1"}}, {}, {}}, "invalid HTTP header name \"\""},
        {"space in method", Request{"GE T", server.url("/"), {}, {}, {}}, "invalid HTTP method \"GE T\""},
        {"LF in method", Request{"GET\n", server.url("/"), {}, {}, {}}, "invalid HTTP method \"GET\\n\""},
        {"LF in URL", Request{"GET", server.url("/a\r\nX-Injected: 1"), {}, {}, {}},
         "invalid URL \"" + server.url("/a\\r\\nX-Injected: 1") + "\": control characters are not allowed"},
        {"NUL in URL", Request{"GET", server.url("/a") + std::string(1, '\0') + "b", {}, {}, {}},
         "invalid URL \"" + server.url("/a\\0b") + "\": control characters are not allowed"},
    };
    // The same client goes on after each refusal, and the valid request below uses it too, so a
    // refused send must leave it usable.
    for (Case const& k : cases) {
        auto res = c->send(k.request);
        ASSERT_FALSE(res) << k.name;
        EXPECT_EQ(res.error().message, k.message) << k.name;
    }
    EXPECT_TRUE(server.requests().empty());
    // Tabs and bytes from 0x80 up are ordinary value bytes.
    auto ok = c->send(Request{"GET", server.url("/"), {{"X-A", "a\tb \xC3\xA9"}}, {}, {}});
    ASSERT_TRUE(ok) << ok.error().message;
    // Exactly one recorded request: the valid one arrived, and none of the refused ones came late.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].header("X-A"), "a\tb \xC3\xA9");
}

// Writes a chunked response by hand: each chunk is its size in hex, 3e8 for 1000, then 1000 copies
// of one digit. The digit is the chunk's index modulo 10, so chunk 0 is all "0" and chunk 299 all
// "9", and a lost or swapped chunk can be seen.
std::string chunked_answer(int chunks) {
    std::string out = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    for (int i = 0; i < chunks; ++i)
        out += "3e8\r\n" + std::string(1000, static_cast<char>('0' + i % 10)) + "\r\n";
    // A chunk of size zero ends the body; without it the client would go on waiting for more.
    return out + "0\r\n\r\n";
}

TEST(HttpClient, LargeAndChunkedBodiesArriveInPieces) {
    // The extra 17 bytes make 5242897 in all, which is not a multiple of the 1000-byte buffer, so
    // at least one read comes back short.
    std::string large(5 * 1024 * 1024 + 17, '\0');
    // Neighbouring bytes differ, running a, h, o, v, c and so on with a period of 26, so a piece
    // that is lost, repeated or moved will generally break the comparison.
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>('a' + (i * 7) % 26);
    LoopbackServer server([&](WireRequest const& req) {
        return req.target == "/large" ? response(200, large) : chunked_answer(300);
    });
    auto c = built_client();

    auto res = c->send(get_request(server.url("/large")));
    ASSERT_TRUE(res) << res.error().message;
    std::string body;
    std::size_t reads = 0;
    char buf[1000];
    for (;;) {
        auto n = res->read(buf);
        ASSERT_TRUE(n) << n.error().message;
        // Zero bytes means the end of the body; a failure comes as an error instead, caught by the
        // assertion above.
        if (*n == 0) break;
        ASSERT_LE(*n, sizeof buf);
        body.append(buf, *n);
        ++reads;
    }
    EXPECT_EQ(body.size(), large.size());
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both five-megabyte strings on a
    // mismatch.
    EXPECT_TRUE(body == large);
    // A read gives at most 1000 bytes, so 5242 is the least number of reads that could be right;
    // smaller pieces only raise it.
    EXPECT_GE(reads, large.size() / sizeof buf);
    // Reading again after the end is allowed and reports the end once more, not an error.
    auto again = res->read(buf);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, 0u);

    auto chunked = c->send(get_request(server.url("/chunked")));
    ASSERT_TRUE(chunked) << chunked.error().message;
    EXPECT_EQ(*chunked->headers().first("transfer-encoding"), "chunked");
    std::string text = *chunked->read_to_end();
    // 300 chunks of 1000 bytes, with the size lines and the closing chunk removed.
    ASSERT_EQ(text.size(), 300000u);
    EXPECT_EQ(text.substr(0, 3), "000");
    EXPECT_EQ(text.substr(299997), "999");
}

TEST(HttpClient, ABodyCutShortIsAReadError) {
    LoopbackServer server([](WireRequest const&) {
        // Promises 100 bytes, sends 9 and closes the connection.
        return std::string("HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nonly this");
    });
    auto res = built_client()->send(get_request(server.url("/")));
    // The head arrived whole, so send succeeds; the missing bytes can be noticed only while
    // reading the body.
    ASSERT_TRUE(res) << res.error().message;
    auto body = res->read_to_end();
    ASSERT_FALSE(body);
    EXPECT_FALSE(body.error().message.empty());
}

TEST(HttpClient, ABodyLeftUnreadDoesNotSpoilTheNextRequest) {
    LoopbackServer server([](WireRequest const& req) {
        return req.target == "/big" ? response(200, std::string(2 * 1024 * 1024, 'x')) : echo(req);
    });
    auto c = built_client();
    {
        // The response goes out of scope with nearly all of its 2 MiB unread, before the next
        // send. The leftover bytes must not be taken for the start of the next answer.
        auto res = c->send(get_request(server.url("/big")));
        ASSERT_TRUE(res);
        char buf[10];
        ASSERT_TRUE(res->read(buf));
    }
    auto next = c->send(get_request(server.url("/echo")));
    ASSERT_TRUE(next) << next.error().message;
    EXPECT_EQ(*next->read_to_end(), "GET /echo body=");
}

TEST(HttpClient, KeepsTheConnectionAcrossRequests) {
    // The body is the client's port as the server sees it, so equal ports mean that the same
    // connection was used again.
    LoopbackServer server(
        [](WireRequest const& req) { return response(200, std::to_string(req.peer_port)); });
    auto c = built_client();
    std::vector<std::string> ports;
    // Each body is read to its end before the next send, as an HTTP/1.1 connection can carry
    // another request only once the previous answer is finished.
    for (int i = 0; i < 3; ++i) ports.push_back(*c->send(get_request(server.url("/port")))->read_to_end());
    EXPECT_EQ(ports[0], ports[1]);
    EXPECT_EQ(ports[1], ports[2]);
}

// One built_client serves several threads at once through its shared caches.
TEST(HttpClient, OneClientServesManyThreads) {
    LoopbackServer server(echo);
    auto c = built_client();
    // Four threads each make 50 requests, so 200 good answers are expected; the counter is atomic
    // because they all add to it.
    std::atomic<int> ok{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                // The path is unique to thread and round, such as /t2/17, so an answer delivered
                // to the wrong thread does not match.
                std::string path = "/t" + std::to_string(t) + "/" + std::to_string(i);
                auto res = c->send(get_request(server.url(path)));
                // A failed send or a wrong body is just not counted, and the total then falls
                // short of 200.
                if (res && *res->read_to_end() == "GET " + path + " body=") ++ok;
            }
        });
    // Joined before the count is read, and before the client and server that the threads refer to
    // go away.
    for (auto& t : threads) t.join();
    EXPECT_EQ(ok, 200);
}

// /away sends the built_client from 127.0.0.1 to localhost: another origin.
struct RedirectServer {
    // The handler captures this and uses server itself, which works because it runs only once a
    // request comes in. The object must stay where it was made, since a copy's handler would still
    // point at the first one.
    LoopbackServer server{[this](WireRequest const& req) { return answer(req); }};

    // The path picks the redirect: /away changes host, /near, /see-other and /keep differ in
    // status but stay on the same origin, and /loop points at itself without end. Any other
    // target, /echo among them, shows what reached the last hop.
    std::string answer(WireRequest const& req) {
        if (req.target == "/away")
            return response(302, "",
                            {{"Set-Cookie", "away=1"}, {"Location", server.url("localhost", "/echo")}});
        if (req.target == "/near") return response(301, "moved", {{"Location", "/echo"}});
        if (req.target == "/see-other") return response(303, "", {{"Location", "/echo"}});
        if (req.target == "/keep") return response(307, "", {{"Location", "/echo"}});
        if (req.target == "/loop") return response(302, "", {{"Location", "/loop"}});
        return echo(req);
    }
};

TEST(HttpClient, RedirectToAnotherOriginDropsCredentials) {
    RedirectServer r;
    auto c = built_client();
    // Three credentials and one ordinary header, so the test can tell dropping the credentials
    // from dropping everything.
    std::vector<Header> const secrets = {{"Authorization", "Bearer t"},
                                         {"Cookie", "s=1"},
                                         {"Proxy-Authorization", "Basic p"},
                                         {"X-Keep", "k"}};

    auto away = c->send(Request{"GET", r.server.url("/away"), secrets, {}, {}});
    ASSERT_TRUE(away) << away.error().message;
    EXPECT_EQ(away->status(), 200);
    // url() gives the address that finally answered, not the one first asked for.
    EXPECT_EQ(away->url(), r.server.url("localhost", "/echo"));
    EXPECT_EQ(*away->read_to_end(), "GET /echo body=\nX-Keep: k");

    // The same headers on a redirect within one origin all arrive, credentials included.
    auto near = c->send(Request{"GET", r.server.url("/near"), secrets, {}, {}});
    ASSERT_TRUE(near) << near.error().message;
    EXPECT_EQ(
        *near->read_to_end(),
        "GET /echo body=\nAuthorization: Bearer t\nCookie: s=1\nProxy-Authorization: Basic p\nX-Keep: k");
}

TEST(HttpClient, RedirectMethodsFollowTheStatus) {
    RedirectServer r;
    auto c = built_client();
    std::vector<Header> const typed = {{"Content-Type", "text/plain"}};
    auto see_other = c->send(Request{"POST", r.server.url("/see-other"), typed, "data", {}});
    ASSERT_TRUE(see_other) << see_other.error().message;
    // 303 turns the POST into a GET without a body, and Content-Type goes with the body it
    // described.
    EXPECT_EQ(*see_other->read_to_end(), "GET /echo body=");
    auto keep = c->send(Request{"POST", r.server.url("/keep"), typed, "data", {}});
    ASSERT_TRUE(keep) << keep.error().message;
    // 307 repeats the request as it was: method, body and Content-Type.
    EXPECT_EQ(*keep->read_to_end(), "POST /echo body=data\nContent-Type: text/plain");
}

TEST(HttpClient, RedirectPolicyLimitsOrStopsFollowing) {
    RedirectServer r;
    auto limited = built_client(ClientBuilder().redirect_limit(3))->send(get_request(r.server.url("/loop")));
    ASSERT_FALSE(limited);
    EXPECT_EQ(limited.error().message,
              "too many redirects: more than 3 followed from " + r.server.url("/loop"));
    // The first request and the three redirects followed make four; the fourth answer is again a
    // redirect, and following it would exceed the limit, so the send fails.
    EXPECT_EQ(r.server.requests().size(), 4u);

    // A limit of zero behaves like no_redirects: the redirect itself is the answer, with its
    // status, Location and body, while running past a positive limit is an error.
    for (auto builder : {ClientBuilder().no_redirects(), ClientBuilder().redirect_limit(0)}) {
        auto res = built_client(builder)->send(get_request(r.server.url("/near")));
        ASSERT_TRUE(res) << res.error().message;
        EXPECT_EQ(res->status(), 301);
        EXPECT_EQ(*res->headers().first("location"), "/echo");
        EXPECT_EQ(*res->read_to_end(), "moved");
    }
}

TEST(HttpClient, CookieProviderRunsOnEveryHop) {
    RedirectServer r;
    std::vector<std::string> asked;
    std::vector<std::pair<std::string, std::vector<std::string>>> stored;
    auto provider = std::make_shared<CookieProvider>();
    // Each call records its URL before building the value, so the first hop gets "hop=1" and the
    // second "hop=2".
    provider->cookie_header = [&](std::string_view url) -> std::optional<std::string> {
        asked.emplace_back(url);
        return "hop=" + std::to_string(asked.size());
    };
    provider->store = [&](std::string_view url, std::vector<std::string> const& values) {
        stored.emplace_back(std::string(url), values);
    };
    auto res =
        built_client(ClientBuilder().cookie_provider(provider))->send(get_request(r.server.url("/away")));
    ASSERT_TRUE(res) << res.error().message;
    // The second hop asks the provider afresh; the cookie made for the first host is not carried
    // over.
    EXPECT_EQ(*res->read_to_end(), "GET /echo body=\nCookie: hop=2");
    EXPECT_EQ(asked, (std::vector<std::string>{r.server.url("/away"), r.server.url("localhost", "/echo")}));
    // Two responses came in but one call was made: the echoed answer sets no cookie, so there was
    // nothing to store.
    ASSERT_EQ(stored.size(), 1u);
    // Cookies are stored under the URL whose response set them, not the one where the redirects
    // ended.
    EXPECT_EQ(stored[0].first, r.server.url("/away"));
    EXPECT_EQ(stored[0].second, std::vector<std::string>{"away=1"});
}

TEST(HttpClient, PerRequestTimeLimit) {
    // Declared before the server, and so destroyed after it, because the handler uses all three.
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    LoopbackServer server([&](WireRequest const&) {
        std::unique_lock lock(m);
        // The predicate covers a release that comes before the wait begins, and the ten-second
        // bound lets the handler end even if none ever comes.
        cv.wait_for(lock, std::chrono::seconds(10), [&] { return release; });
        return response(200, "late");
    });
    Request r = get_request(server.url("/slow"));
    r.timeout = std::chrono::milliseconds(200);
    auto res = built_client()->send(r);
    {
        // Released before the assertions, so a failing one cannot return early and leave the
        // handler waiting out its ten seconds.
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    ASSERT_FALSE(res);
    EXPECT_NE(res.error().message.find("timed out"), std::string::npos) << res.error().message;
}

TEST(HttpClient, ConnectionFailureIsAnError) {
    // A bound socket that never listens: connections are refused, and no other
    // test can take the port meanwhile.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroing the address leaves port 0, which asks the system for a free port; getsockname then
    // tells which one it chose.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    auto res =
        built_client()->send(get_request("http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/"));
    ::close(fd);
    // The socket is closed by now, so returning here on a failure leaves no descriptor open.
    ASSERT_FALSE(res);
    // The missing first letter lets the check match both "Connect" and "connect".
    EXPECT_NE(res.error().message.find("onnect"), std::string::npos) << res.error().message;
}

// Answers absolute-form requests itself, naming the target it was asked for.
std::string proxy_answer(WireRequest const& req) {
    // A client using a proxy for plain HTTP puts the full URL in the request line, so the target
    // recorded here shows whether it knew it was talking to a proxy.
    return response(200, "proxied " + req.target + " host=" + req.header("Host"));
}

TEST(HttpClient, ExplicitProxyCarriesEveryRequestWhateverNoProxySays) {
    LoopbackServer proxy(proxy_answer);
    ::setenv("NO_PROXY", "*", 1);
    // NO_PROXY set to * tells libcurl to bypass proxies for every host, yet an explicit proxy must
    // win. Names under .invalid never resolve, so an answer can only have come through the proxy.
    auto res = built_client(ClientBuilder().proxy(proxy.url("")))
                   ->send(get_request("http://api.velmor.invalid/items?q=1"));
    ::unsetenv("NO_PROXY");
    // The variable is already unset, so a failure here does not carry it into later tests.
    ASSERT_TRUE(res) << res.error().message;
    EXPECT_EQ(*res->read_to_end(), "proxied http://api.velmor.invalid/items?q=1 host=api.velmor.invalid");
}

TEST(HttpClient, EnvironmentProxiesApplyByDefault) {
    LoopbackServer proxy(proxy_answer);
    ::setenv("http_proxy", proxy.url("").c_str(), 1);
    // The variable has to be set through both build and send, and no proxy is named on the
    // builder. libcurl reads this one in lower case only.
    auto res = built_client()->send(get_request("http://env.velmor.invalid/x"));
    ::unsetenv("http_proxy");
    ASSERT_TRUE(res) << res.error().message;
    EXPECT_EQ(*res->read_to_end(), "proxied http://env.velmor.invalid/x host=env.velmor.invalid");
}

// A proxy that is down is named as the proxy; a server that is down, with
// no proxy or behind one that answers, is not.
TEST(HttpClient, AProxyThatIsDownIsSaidToBeTheProxy) {
    // A bound socket that never listens: connections are refused.
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    std::string const down = "127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
    LoopbackServer up(proxy_answer);
    // The same dead address serves first as the proxy and then as the server, so only its role can
    // account for the different messages.
    struct Case {
        char const* name;
        std::optional<std::string> proxy;
        std::string url;
        bool says_proxy;
    } const cases[] = {
        {"the proxy down", "http://" + down, "http://api.velmor.invalid/x", true},
        {"the server down, no proxy", std::nullopt, "http://" + down + "/x", false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ClientBuilder b;
        if (c.proxy) b.proxy(*c.proxy);
        auto res = built_client(std::move(b))->send(get_request(c.url));
        ASSERT_FALSE(res);
        auto const& message = res.error().message;
        // Compared as a boolean so that the second case also fails if the proxy prefix appears
        // where no proxy was used.
        EXPECT_EQ(message.starts_with(std::string(kProxyUnreachable) + ": "), c.says_proxy) << message;
        // Both messages must still name the port that refused the connection.
        EXPECT_NE(message.find("port " + std::to_string(ntohs(addr.sin_port))), std::string::npos) << message;
    }
    ::close(fd);
    // Behind a proxy that answers, its answer comes back.
    auto res =
        built_client(ClientBuilder().proxy(up.url("")))->send(get_request("http://api.velmor.invalid/x"));
    ASSERT_TRUE(res) << res.error().message;
}

TEST(HttpClient, BadProxyUrlFailsTheBuild) {
    // An unclosed IPv6 bracket, a trailing CR LF and an embedded NUL; the length 10 keeps the NUL
    // and the b after it in the string.
    for (std::string proxy : {std::string("http://[::1"), std::string("http://127.0.0.1:1\r\n"),
                              std::string("http://a\0b", 10)}) {
        // Calls build directly because built_client expects success; a bad proxy has to be refused
        // here, before any request is made.
        auto built = ClientBuilder().proxy(proxy).build();
        ASSERT_FALSE(built) << proxy;
        EXPECT_TRUE(built.error().message.starts_with("invalid proxy URL: ")) << built.error().message;
    }
}

TEST(HttpClient, HttpsVerificationSwitch) {
    SSL_CTX* tls = testing::make_self_signed_context();
    {
        // The inner block ends the server before the TLS context it was given is freed.
        LoopbackServer server([](WireRequest const&) { return response(200, "tls"); }, tls);
        std::string const url = server.url("localhost", "/secure");

        // The certificate is self-signed and no known authority vouches for it, so the default
        // client must refuse it.
        auto checked = built_client()->send(get_request(url));
        ASSERT_FALSE(checked);
        EXPECT_FALSE(checked.error().message.empty());

        auto unchecked = built_client(ClientBuilder().verify_certificates(false))->send(get_request(url));
        ASSERT_TRUE(unchecked) << unchecked.error().message;
        EXPECT_EQ(*unchecked->read_to_end(), "tls");
        auto t = unchecked->timings();
        // The timings are compared as points on one clock and not as separate durations: name
        // lookup, then connection, then TLS handshake, then the end.
        EXPECT_LE(t.dns_ms, t.connect_ms);
        EXPECT_LE(t.connect_ms, t.tls_ms);
        EXPECT_LE(t.tls_ms, t.total_ms);

        // Trusting the server's own certificate checks it instead of skipping.
        auto trusted = built_client(ClientBuilder().trusted_certificates(testing::certificate_pem(tls)))
                           ->send(get_request(url));
        ASSERT_TRUE(trusted) << trusted.error().message;
        EXPECT_EQ(*trusted->read_to_end(), "tls");
        // Accepting a different self-signed certificate must still fail, which shows that naming
        // certificates keeps the check on rather than switching it off.
        SSL_CTX* other = testing::make_self_signed_context();
        auto wrong = built_client(ClientBuilder().trusted_certificates(testing::certificate_pem(other)))
                         ->send(get_request(url));
        EXPECT_FALSE(wrong);
        SSL_CTX_free(other);
    }
    SSL_CTX_free(tls);
}

}  // namespace
}  // namespace platform::http
