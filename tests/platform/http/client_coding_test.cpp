// The client's reading of coded bodies, of what a head declares, of
// credentials over redirects and of TLS failures.
#include <gtest/gtest.h>

#include "loopback_server.h"
#include "platform/compress/coded_bodies.h"
#include "platform/http/client.h"

namespace platform::http {
namespace {

using testing::LoopbackServer;
using testing::response;
using testing::WireRequest;
namespace coded = compress::testing;

std::shared_ptr<Client> client(ClientBuilder builder = ClientBuilder()) {
    auto built = builder.no_overall_timeout().build();
    EXPECT_TRUE(built) << built.error().message;
    return *built;
}

Request get(std::string url) { return Request{"GET", std::move(url), {}, {}, {}}; }

// About 35 kB of repetitive JSON, which compresses well, so coded and decoded sizes differ
// clearly. The closing "{}" follows the last row's comma and keeps the array valid.
std::string const kJson = [] {
    std::string s = "{\"rows\":[";
    for (int i = 0; i < 3000; ++i) s += "{\"id\":" + std::to_string(i) + "},";
    return s + "{}]}";
}();

TEST(HttpClientCoding, DecodesGzipDeflateAndBrotliWhenAsked) {
    // The deflate rows cover both forms in use, with the zlib wrapper and raw, and "Deflate" shows
    // that the case of the header value does not matter.
    struct Case {
        char const* encoding;
        std::string body;
        char const* name;  // as the response names its decoding
    } const cases[] = {
        {"gzip", coded::gzip_of(kJson), "gzip"},       {"x-gzip", coded::gzip_of(kJson), "gzip"},
        {"deflate", coded::zlib_of(kJson), "deflate"}, {"Deflate", coded::raw_deflate_of(kJson), "deflate"},
        {"br", coded::brotli_of(kJson), "br"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.encoding);
        LoopbackServer server([&](WireRequest const&) {
            return response(200, c.body, {{"Content-Encoding", c.encoding}});
        });
        auto decoding = client(ClientBuilder().decode_content(true))->send(get(server.url("/")));
        ASSERT_TRUE(decoding) << decoding.error().message;
        EXPECT_EQ(*decoding->read_to_end(), kJson);
        // Counts the compressed bytes received, not the longer decoded text.
        EXPECT_EQ(decoding->wire_bytes(), c.body.size());
        EXPECT_EQ(decoding->decoded_coding(), std::optional<std::string_view>(c.name));
        // Decoding leaves the header as the server sent it: for "x-gzip" the header still says so
        // while decoded_coding reports "gzip".
        EXPECT_EQ(*decoding->headers().first("content-encoding"), c.encoding);

        // The same server asked by a client without decode_content: the body arrives still
        // compressed and no decoding is reported.
        auto raw = client()->send(get(server.url("/")));
        ASSERT_TRUE(raw) << raw.error().message;
        EXPECT_EQ(*raw->read_to_end(), c.body);
        EXPECT_FALSE(raw->decoded_coding());
        // Nothing asked the server to compress.
        for (auto const& req : server.requests()) EXPECT_FALSE(req.has_header("accept-encoding"));
    }
}

TEST(HttpClientCoding, PlainAndUndecodableBodiesPassAsSentAndBadOnesFail) {
    std::string const gz = coded::gzip_of(kJson);
    // An unknown coding or a list of two is passed through untouched, even though gzip alone would
    // be decoded. The cut-short answer has no Content-Length and ends when the connection closes,
    // so only the decoder can notice that data is missing.
    struct Case {
        char const* name;
        std::string answer;
        std::string body;   // when it reads
        std::string error;  // when it does not
    } const cases[] = {
        {"identity", response(200, kJson, {{"Content-Encoding", "identity"}}), kJson, ""},
        {"unknown coding", response(200, "zz", {{"Content-Encoding", "zstd"}}), "zz", ""},
        {"two codings", response(200, gz, {{"Content-Encoding", "gzip, br"}}), gz, ""},
        {"no body", "HTTP/1.1 204 No Content\r\nContent-Encoding: gzip\r\n\r\n", "", ""},
        {"corrupt", response(200, "not gzip at all", {{"Content-Encoding", "gzip"}}), "",
         "The response body could not be decoded as gzip: compressed data is corrupt"},
        {"cut short",
         "HTTP/1.1 200 OK\r\nContent-Encoding: br\r\nConnection: close\r\n\r\n" +
             coded::brotli_of(kJson).substr(0, 40),
         "", "The response body could not be decoded as br: compressed data ends early"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackServer server([&](WireRequest const&) { return c.answer; });
        auto res = client(ClientBuilder().decode_content(true))->send(get(server.url("/")));
        // The send succeeds even for the corrupt bodies; a decoding error appears when the body is
        // read.
        ASSERT_TRUE(res) << res.error().message;
        auto body = res->read_to_end();
        if (c.error.empty()) {
            ASSERT_TRUE(body) << body.error().message;
            EXPECT_EQ(*body, c.body);
        } else {
            ASSERT_FALSE(body);
            EXPECT_EQ(body.error().message, c.error);
        }
    }
}

// Two servers on different ports, hence two origins. A request for /away is redirected from home
// to other, and one for /near back to home. The list and mutex come before the servers so that
// they are built first and destroyed last, as the handlers use them.
struct TwoOrigins {
    std::vector<std::string> seen;  // target and credential headers of each request
    std::mutex mutex;
    LoopbackServer other{[this](WireRequest const& req) { return note(req); }};
    LoopbackServer home{[this](WireRequest const& req) {
        // Redirected requests return here without being noted, so seen holds just the requests
        // that landed.
        if (req.target.starts_with("/away"))
            return response(302, "", {{"Location", other.url("/landed?key=k1&page=2&sig=s")}});
        if (req.target.starts_with("/near"))
            return response(302, "", {{"Location", "/landed?key=k1&page=2"}});
        return note(req);
    }};

    // Records the target followed by the names of the listed headers present, in this fixed order,
    // for example "/landed?page=2 X-Plain".
    std::string note(WireRequest const& req) {
        std::string line = req.target;
        for (char const* name : {"X-Api-Key", "X-Amz-Date", "Authorization", "X-Plain"})
            if (req.has_header(name)) line += std::string(" ") + name;
        std::lock_guard lock(mutex);
        seen.push_back(line);
        return response(200, "ok");
    }
};

TEST(HttpClientRedirects, CredentialsTheAuthAddedStayWithTheirOrigin) {
    TwoOrigins peers;
    auto c = client();
    Request r = get(peers.home.url("/away"));
    r.headers = {{"X-Api-Key", "secret"}, {"X-Amz-Date", "20260101T000000Z"}, {"X-Plain", "p"}};
    // Spelled in another case than the header itself, so the match must ignore case.
    r.credential_headers = {"x-api-key", "X-Amz-Date"};
    r.credential_query = {"key", "sig"};
    ASSERT_TRUE(c->send(r));
    r.url = peers.home.url("/near");
    ASSERT_TRUE(c->send(r));
    // Leaving the origin drops both credential headers and also key and sig from the redirect's
    // own query, keeping page=2 and X-Plain. The redirect within home keeps them all.
    EXPECT_EQ(peers.seen, (std::vector<std::string>{"/landed?page=2 X-Plain",
                                                    "/landed?key=k1&page=2 X-Api-Key X-Amz-Date X-Plain"}));
}

TEST(HttpClientRedirects, FromHttpsToPlainHttpIsNotFollowed) {
    LoopbackServer plain([](WireRequest const&) { return response(200, "in the clear"); });
    SSL_CTX* tls = testing::make_self_signed_context();
    {
        LoopbackServer secure(
            [&](WireRequest const&) {
                return response(301, "", {{"Location", plain.url("/x")}});
            },
            tls);
        // Verification is off so that the self-signed certificate does not end the exchange before
        // the redirect arrives.
        auto res =
            client(ClientBuilder().verify_certificates(false))->send(get(secure.url("localhost", "/")));
        ASSERT_FALSE(res);
        EXPECT_EQ(res.error().message, std::string(kInsecureRedirect) + " " + plain.url("/x") + " from " +
                                           secure.url("localhost", "/"));
        EXPECT_TRUE(plain.requests().empty());
    }
    // Freed after the inner block, once the server using it is destroyed.
    SSL_CTX_free(tls);
}

TEST(HttpClientTls, FailuresSayWhatFailedBeforeLibcurlsText) {
    struct Case {
        char const* name;
        // Start and end of validity in seconds relative to now: -7200 to -3600 ended an hour ago,
        // 3600 to 7200 starts in an hour.
        long from_s, until_s;
        bool trusted;
        std::string_view prefix;
    } const cases[] = {
        {"self-signed", -3600, 3600, false, kCertificateUnverified},
        {"self-signed and expired", -7200, -3600, false, kCertificateExpired},
        {"trusted but expired", -7200, -3600, true, kCertificateExpired},
        {"not valid yet", 3600, 7200, false, kCertificateNotYetValid},
    };
    // The second and last rows are untrusted as well as out of date, and the date must be the
    // reason given. The third is trusted, so its date alone makes it fail.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        SSL_CTX* tls = testing::make_self_signed_context(c.from_s, c.until_s);
        {
            LoopbackServer server([](WireRequest const&) { return response(200, "tls"); }, tls);
            ClientBuilder builder;
            if (c.trusted) builder.trusted_certificates(testing::certificate_pem(tls));
            auto res = client(builder)->send(get(server.url("localhost", "/")));
            ASSERT_FALSE(res);
            std::string const& text = res.error().message;
            EXPECT_TRUE(text.starts_with(std::string(c.prefix) + ": ")) << text;
            // libcurl's own words follow.
            EXPECT_NE(text.find("certificate"), std::string::npos) << text;
            // Beyond the prefix there must be at least 11 characters: the colon and space plus 9
            // of detail.
            EXPECT_GT(text.size(), c.prefix.size() + 10) << text;
        }
        SSL_CTX_free(tls);
    }
}

}  // namespace
}  // namespace platform::http
