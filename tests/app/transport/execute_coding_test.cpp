// What request execution makes of coded bodies, of declared lengths, of
// credentials over redirects and of certificate failures.
#include <gtest/gtest.h>

#include "app/transport/execute.h"
#include "app/transport/outgoing.h"
#include "app/transport/transfer.h"
#include "app/transport/transfer_thread.h"
#include "domain/script/stand_ins.h"
#include "execute_fixture.h"
#include "platform/compress/coded_bodies.h"
#include "platform/debug_text.h"
#include "platform/http/loopback_server.h"

namespace app::transport {
namespace {

using domain::auth::ApiKeyLocation;
using domain::auth::AuthKind;
using domain::request::RequestState;
using domain::script::testing::InstalledStandIns;
using domain::script::testing::level;
using domain::script::testing::row_texts;
using domain::script::testing::tests;
using platform::http::testing::LoopbackServer;
using platform::http::testing::response;
using platform::http::testing::WireRequest;
namespace coded = platform::compress::testing;

// Gives 2001 rows: ids 0 to 1999, each followed by a comma, then a last row with id -1 that closes
// the list without a trailing comma. Row n holds id n for the first 2000, which is what the
// script's check of rows[2] relies on.
std::string const kJson = [] {
    std::string s = "{\"rows\":[";
    for (int i = 0; i < 2000; ++i) s += "{\"id\":" + std::to_string(i) + "},";
    return s + "{\"id\":-1}]}";
}();

// One coding of kJson. The body holds the coded bytes, so its size is the count on the wire and
// not the length of the JSON.
struct CodedCase {
    char const* encoding;
    std::string body;
};

// The HTTP coding named deflate is the zlib format, not a bare deflate stream, hence zlib_of for
// it.
std::vector<CodedCase> coded_cases() {
    return {
        {"gzip", coded::gzip_of(kJson)}, {"deflate", coded::zlib_of(kJson)}, {"br", coded::brotli_of(kJson)}};
}

TEST(ExecuteCoding, ScriptsReadCompressedJsonDecodedAndTheSizeIsTheWires) {
    InstalledStandIns stand_ins;
    for (auto const& c : coded_cases()) {
        SCOPED_TRACE(c.encoding);
        LoopbackServer server([&](WireRequest const&) {
            return response(200, c.body,
                            {{"Content-Type", "application/json"}, {"Content-Encoding", c.encoding}});
        });
        RequestState request = testing::get(server.url("/data"));
        // The script indexes into the parsed body, so its row reads "decoded ok" only if decoding
        // came before the tests ran.
        request.runtime = level({tests(R"(test("decoded", res.body.rows[2].id == 2);)")});
        auto record = execute_request(request, std::nullopt, domain::script::new_script_run_state());
        // The message dereferences the error, which is fine because gtest evaluates it only when
        // the assertion fails, and then the error is set.
        ASSERT_FALSE(record.error) << *record.error;
        EXPECT_EQ(row_texts(record.test_results), (std::vector<std::string>{"decoded ok"}));
        EXPECT_EQ(record.view.body, kJson);
        // The two measures differ on purpose: the view holds decoded text, while the size counts
        // the coded bytes received.
        EXPECT_EQ(record.size, c.body.size());
        // The request asked for no coding, so the decoding is driven by the answer's
        // Content-Encoding alone.
        EXPECT_FALSE(server.requests().front().has_header("accept-encoding"));
    }
}

TEST(ExecuteCoding, AStreamedBodyArrivesDecoded) {
    for (auto const& c : coded_cases()) {
        SCOPED_TRACE(c.encoding);
        LoopbackServer server([&](WireRequest const&) {
            return response(200, c.body, {{"Content-Encoding", c.encoding}});
        });
        auto [tx, rx] = platform::thread::make_channel<TransferEvent>();
        transfer_thread(testing::get(server.url("/")), std::nullopt, domain::script::new_script_run_state(),
                        std::move(tx), send::CancelFlag{});
        std::string body;
        std::optional<TransferEvent::Done> done;
        // Runs until recv yields nothing. Chunks are joined in order of arrival, and Done is kept
        // aside so that the whole body can be compared first; a Failed event ends the test at
        // once.
        while (auto e = rx.recv()) {
            if (auto* chunk = std::get_if<TransferEvent::Chunk>(&e->value)) body += chunk->bytes;
            if (auto* d = std::get_if<TransferEvent::Done>(&e->value)) done = *d;
            if (auto* f = std::get_if<TransferEvent::Failed>(&e->value)) FAIL() << f->error;
        }
        EXPECT_EQ(body, kJson);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->wire_bytes, std::optional<std::uint64_t>(c.body.size()));
    }
}

// A few kilobytes that decode to far more than the cap end with the cap's
// text, having held no more than the cap.
TEST(ExecuteCoding, ACompressionBombEndsAtTheCap) {
    // 16 << 20 is 16777216 zero bytes, sixteen times the cap of 1048576 passed to read_whole_body
    // below.
    std::string const bomb = coded::gzip_of(std::string(16 << 20, '\0'));
    LoopbackServer server([&](WireRequest const&) {
        return response(200, bomb, {{"Content-Encoding", "gzip"}});
    });
    // The client is built by hand, with decoding on, so that the test can hand read_whole_body a
    // small cap of its own.
    auto client = *platform::http::ClientBuilder().decode_content(true).build();
    auto res = client->send(platform::http::Request{"GET", server.url("/"), {}, {}, {}});
    // Sending succeeds because the coded body is small. Only the count of decoded bytes can pass
    // the cap, and that happens while the body is read.
    ASSERT_TRUE(res) << res.error().message;
    auto body = read_whole_body(*res, std::uint64_t{1} << 20);
    ASSERT_FALSE(body);
    EXPECT_EQ(body.error().message, kBodyTooLarge);
}

// Unreadable lengths end in one of two texts. The transport's own text quotes the value it could
// not take, such as 2a, or 3 when a second header disagrees with a first of 2. The HTTP layer's
// text stands alone for -5, abc and an empty value, and quotes the whole header line when white
// space precedes the colon. 1073741825 is 2^30 + 1 and already counts as over the cap. A repeated
// but equal "2, 2" is read as 2.
TEST(ExecuteHead, LengthsThatCannotBeReadOrAreOverTheCapFailAtTheHead) {
    struct Case {
        char const* name;
        std::string method;
        std::string head;   // status line and headers, before the blank line
        std::string error;  // empty: the exchange is done
    } const cases[] = {
        {"over the cap", "GET", "HTTP/1.1 200 OK\r\nContent-Length: 1073741825", std::string(kBodyTooLarge)},
        {"far past counting", "GET", "HTTP/1.1 200 OK\r\nContent-Length: 100000000000000000000000",
         std::string(kUnreadableLength) + platform::debug_quoted("100000000000000000000000")},
        {"not a number", "GET", "HTTP/1.1 200 OK\r\nContent-Length: 2a",
         std::string(kUnreadableLength) + platform::debug_quoted("2a")},
        {"signed", "GET", "HTTP/1.1 200 OK\r\nContent-Length: +2",
         std::string(kUnreadableLength) + platform::debug_quoted("+2")},
        {"two that differ", "GET", "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3",
         std::string(kUnreadableLength) + platform::debug_quoted("3")},
        {"negative", "GET", "HTTP/1.1 200 OK\r\nContent-Length: -5",
         std::string(platform::http::kUnreadableContentLength)},
        {"letters", "GET", "HTTP/1.1 200 OK\r\nContent-Length: abc",
         std::string(platform::http::kUnreadableContentLength)},
        {"empty", "GET",
         "HTTP/1.1 200 OK\r\nContent-Length: ", std::string(platform::http::kUnreadableContentLength)},
        {"white space before the colon", "GET", "HTTP/1.1 200 OK\r\nContent-Length : 2",
         std::string(platform::http::kUnreadableContentLength) + ": " +
             platform::debug_quoted("Content-Length : 2")},
        {"one said twice", "GET", "HTTP/1.1 200 OK\r\nContent-Length: 2, 2", ""},
        {"a HEAD answer may declare any size", "HEAD", "HTTP/1.1 200 OK\r\nContent-Length: 5000000000", ""},
        {"a 304 carries no body", "GET", "HTTP/1.1 304 Not Modified\r\nContent-Length: 5000000000", ""},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server([&](WireRequest const& req) {
            // Answers to HEAD and 304 answers have no body whatever length they declare, so no
            // bytes follow their heads. The others send "ab", which fits the declared length in
            // the "2, 2" case.
            bool const bodiless = req.method == "HEAD" || c.head.find(" 304 ") != std::string::npos;
            return c.head + "\r\nConnection: close\r\n\r\n" + (bodiless ? "" : "ab");
        });
        RequestState request = testing::get(server.url("/"));
        request.method = c.method;
        auto record = perform_transfer(request, std::nullopt);
        if (c.error.empty()) {
            EXPECT_FALSE(record.error) << *record.error;
        } else {
            ASSERT_TRUE(record.error);
            EXPECT_EQ(*record.error, c.error);
            // A refused length leaves no status in the record, even though the peer sent a 200
            // status line.
            EXPECT_FALSE(record.status);
        }
    }
}

// Both servers run on the same host and differ only in port, so the port alone must be enough to
// hold the credentials back.
TEST(ExecuteRedirects, AuthCredentialsDoNotFollowARedirectToAnotherPort) {
    struct Case {
        char const* name;
        AuthKind kind;
        ApiKeyLocation location;
    } const cases[] = {
        {"API key in a header", AuthKind::api_key, ApiKeyLocation::header},
        {"API key in the query", AuthKind::api_key, ApiKeyLocation::query},
        {"bearer token", AuthKind::bearer, ApiKeyLocation::header},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Echoes the target and the name of any credential header it received, so one comparison
        // of the body shows a leak by either route. It is declared before the home server, whose
        // handler refers to it.
        LoopbackServer other([](WireRequest const& req) {
            return response(200, req.target + (req.has_header("X-Key") ? " X-Key" : "") +
                                     (req.has_header("Authorization") ? " Authorization" : ""));
        });
        // With the key in the query, the copied part holds X-Key=secret besides page=1, so the key
        // comes back inside Location. The expected "/landed?page=1" means the client removes it
        // there too and keeps the caller's own parameter.
        LoopbackServer home([&](WireRequest const& req) {
            // The server sends the query on, as many do.
            std::string const query = req.target.substr(
                req.target.find('?') == std::string::npos ? req.target.size() : req.target.find('?'));
            return response(307, "", {{"Location", other.url("/landed") + query}});
        });
        RequestState request = testing::get(home.url("/start?page=1"));
        // Every credential field is filled in for each case; the kind and the location decide
        // which one is used.
        request.auth.kind = c.kind;
        request.auth.api_key_name = "X-Key";
        request.auth.api_key_value = "secret";
        request.auth.api_key_location = c.location;
        request.auth.token = "secret";
        auto record = perform_transfer(request, std::nullopt);
        ASSERT_FALSE(record.error) << *record.error;
        EXPECT_EQ(record.view.body, "/landed?page=1");
        // The first hop carried it.
        auto const first = home.requests().front();
        // Without this check the test would also pass if no credential had been sent at all.
        EXPECT_TRUE(first.has_header("X-Key") || first.has_header("Authorization") ||
                    first.target.find("X-Key=secret") != std::string::npos)
            << first.target;
    }
}

TEST(ExecuteTls, ACertificateFailureNamesTheSwitchThatTurnsTheCheckOff) {
    // Both offsets are negative, so the certificate's validity lies in the past. It is self-signed
    // as well, yet the expiry is the failure expected in the message.
    SSL_CTX* tls = platform::http::testing::make_self_signed_context(-7200, -3600);
    {
        // The server lives in an inner scope so that it is gone before the context it uses is
        // freed.
        LoopbackServer server([](WireRequest const&) { return response(200, "tls"); }, tls);
        auto record = perform_transfer(testing::get(server.url("localhost", "/")), std::nullopt);
        ASSERT_TRUE(record.error);
        std::string const lead =
            std::string(platform::http::kCertificateExpired) + std::string(kVerifyOffHint) + ": ";
        EXPECT_TRUE(record.error->starts_with(lead)) << *record.error;
        // Some detail must follow the colon; its wording is left open.
        EXPECT_GT(record.error->size(), lead.size());
    }
    SSL_CTX_free(tls);
}

}  // namespace
}  // namespace app::transport
