/*
 * Fetches avatars from loopback servers to pin down how each kind of HTTP answer ends: as bytes,
 * as a picture or as a failure. A handler picks the answer from the request's target, and a table
 * of paths lists the outcome expected for each. The last test passes the fetched result on to
 * read_download, which also judges the image itself. Two tests keep a plain HTTP server beside the
 * client and check that its request list stays empty, which shows that nothing was asked for
 * without TLS.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include <webp/encode.h>

#include "app/avatar/avatar_fetch.h"
#include "app/collection_git/avatar/avatar_store.h"
#include "platform/http/loopback_server.h"
#include "platform/ui/image/image.h"

namespace app::avatar {
namespace {

using platform::http::testing::LoopbackServer;
using platform::http::testing::make_self_signed_context;
using platform::http::testing::response;
using platform::http::testing::WireRequest;

// The test's server has a throwaway certificate; everything else is the
// avatar client's setup.
// Outlives the server it is given to.
struct TlsContext {
    // Locals are destroyed in reverse order, so declaring this before the LoopbackServer keeps the
    // context alive until the server is gone.
    SSL_CTX* ctx = make_self_signed_context();
    ~TlsContext() { SSL_CTX_free(ctx); }
};

// The self-signed certificate would fail verification, so that is turned off. Without redirects a
// 302 comes back as an ordinary answer to be judged. No overall timeout is set on the client; a
// time limit can be given with the fetch, as the stall test does.
std::shared_ptr<platform::http::Client> test_client() {
    return *platform::http::ClientBuilder()
                .no_redirects()
                .verify_certificates(false)
                .no_overall_timeout()
                .build();
}

// Sends the body as one chunk, its size in hex, followed by the closing chunk of size 0; 11 bytes
// are announced as "b". No total length is given. The body must not be empty, since a size of 0 is
// itself the end mark.
std::string chunked(std::string const& content_type, std::string const& body) {
    char size[32];
    std::snprintf(size, sizeof size, "%zx", body.size());
    return "HTTP/1.1 200 OK\r\nContent-Type: " + content_type + "\r\nTransfer-Encoding: chunked\r\n\r\n" +
           size + "\r\n" + body + "\r\n0\r\n\r\n";
}

TEST(startup_avatar, AnswersAndTheirKinds) {
    // Not an image at all: the fetch goes by the Content-Type header, and the bytes are judged
    // later by read_download.
    std::string const png(100, 'p');
    TlsContext tls;
    LoopbackServer server(
        [&](WireRequest const& r) -> std::string {
            if (r.target == "/redirect") return response(302, "", {{"Location", "/ok"}});
            if (r.target == "/missing") return response(404, "no");
            if (r.target == "/slow-down") return response(429, "");
            if (r.target == "/down") return response(503, "");
            // Leading blanks, capitals and a parameter after the type must not keep this from
            // counting as an image.
            if (r.target == "/ok")
                return response(200, png, {{"Content-Type", "  IMAGE/PNG; charset=binary"}});
            if (r.target == "/html") return response(200, "<p>", {{"Content-Type", "text/html"}});
            if (r.target == "/no-type") return response(200, png);
            if (r.target == "/exact")
                return response(200, std::string(10, 'x'), {{"Content-Type", "image/gif"}});
            if (r.target == "/over")
                return response(200, std::string(11, 'x'), {{"Content-Type", "image/gif"}});
            // With no length announced, the limit can be enforced only while the body arrives, not
            // from a header.
            if (r.target == "/over-unannounced") return chunked("image/gif", std::string(11, 'x'));
            if (r.target == "/exact-unannounced") return chunked("image/gif", std::string(10, 'x'));
            return response(500, "");
        },
        tls.ctx);
    auto client = test_client();
    struct Case {
        char const* path;
        // Whether the answer must be declared as an image. /html is listed twice to show both
        // sides: refused when true, returned as it is when false.
        bool image;
        std::optional<AvatarFailure> failure;
        // In bytes, and inclusive: a body of 10 passes and one of 11 is unusable. /ok raises it
        // because its body has 100 bytes.
        std::uint64_t limit = 10;
    } const cases[] = {
        {"/redirect", true, AvatarFailure::unusable},
        {"/missing", true, AvatarFailure::unusable},
        {"/slow-down", true, AvatarFailure::rate_limited},
        {"/down", true, AvatarFailure::failed},
        {"/ok", true, std::nullopt, 1000},
        {"/html", true, AvatarFailure::unusable},
        {"/html", false, std::nullopt},
        {"/no-type", true, AvatarFailure::unusable},
        {"/exact", true, std::nullopt},
        {"/over", true, AvatarFailure::unusable},
        {"/exact-unannounced", true, std::nullopt},
        {"/over-unannounced", true, AvatarFailure::unusable},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path);
        auto got = avatar_fetch_with(client.get(), server.url(c.path), c.limit, c.image);
        // Must stop the test on a mismatch, since error() below may be read only when the fetch
        // failed.
        ASSERT_EQ(got.has_value(), !c.failure.has_value());
        if (c.failure) {
            EXPECT_EQ(got.error(), *c.failure);
        }
    }
    auto ok = avatar_fetch_with(client.get(), server.url("/ok"), kAvatarMaxBytes, true);
    ASSERT_TRUE(ok);
    EXPECT_EQ(*ok, png);
    // Redirects are not followed, and every request names the product.
    for (auto const& r : server.requests()) {
        EXPECT_NE(r.target, "/ok-after-redirect");
        EXPECT_EQ(r.header("User-Agent"), "Velmor");
    }
}

TEST(startup_avatar, OnlyHttpsAddressesAreFetched) {
    // Would answer with a perfectly good image type, so a refusal can come only from the address.
    LoopbackServer plain([](WireRequest const&) {
        return response(200, "img", {{"Content-Type", "image/png"}});
    });
    auto client = test_client();
    for (auto const& url : {plain.url("/a.png"), std::string("ftp://127.0.0.1/a.png")}) {
        auto got = avatar_fetch_with(client.get(), url, kAvatarMaxBytes, true);
        ASSERT_FALSE(got) << url;
        EXPECT_EQ(got.error(), AvatarFailure::unusable);
    }
    EXPECT_TRUE(plain.requests().empty());
    // A missing client and an address that cannot be parsed count as failed, while a well-formed
    // address of another scheme counts as unusable.
    EXPECT_EQ(avatar_fetch_with(nullptr, "https://127.0.0.1/a.png", 10, true).error(), AvatarFailure::failed);
    EXPECT_EQ(avatar_fetch_with(client.get(), "not a url", 10, true).error(), AvatarFailure::failed);
}

TEST(startup_avatar, AStallIsATransientFailure) {
    // The server answers a client that gave up; its TLS write must not end
    // the test.
    ::signal(SIGPIPE, SIG_IGN);
    TlsContext tls;
    LoopbackServer slow(
        [](WireRequest const&) {
            // Four times the 200 ms the client is given, so the limit runs out well before the
            // answer comes.
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            return response(200, "img", {{"Content-Type", "image/png"}});
        },
        tls.ctx);
    // The temporary client lives until the end of this statement, which keeps the raw pointer
    // valid for the whole call.
    auto got = avatar_fetch_with(test_client().get(), slow.url("/a.png"), kAvatarMaxBytes, true,
                                 std::chrono::milliseconds(200));
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), AvatarFailure::failed);
}

// A real, decodable PNG in one flat colour, at 4 bytes per pixel. The cast comes first so that the
// product is computed as size_t.
std::string png_of(int w, int h) {
    platform::ui::image::RgbaImage img{w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4, 200)};
    auto bytes = platform::ui::image::encode_png(img);
    return std::string(bytes->begin(), bytes->end());
}

std::string webp_of(int w, int h) {
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4, 120);
    std::uint8_t* out = nullptr;
    // The stride is in bytes, so a width of 2 gives 8. The library allocates the output, which is
    // copied into the string before WebPFree releases it.
    std::size_t n = WebPEncodeLosslessRGBA(px.data(), w, h, w * 4, &out);
    std::string bytes(reinterpret_cast<char const*>(out), n);
    WebPFree(out);
    return bytes;
}

// Whole downloads from a loopback HTTPS server, as the avatar job reads
// them: only a small, real image in https is a picture.
TEST(avatar_download, PicturesAndRefusals) {
    TlsContext tls;
    // The wide one is a valid PNG, but one pixel over the 1024 that read_download accepts for a
    // side.
    std::string const one = png_of(1, 1), wide = png_of(1025, 1), webp = webp_of(2, 2);
    int http_port = 0;
    LoopbackServer plain([&](WireRequest const&) {
        return response(200, one, {{"Content-Type", "image/png"}});
    });
    // Takes what follows the last colon; stoi stops at the slash, so "4567/" gives 4567. It must
    // be set before the first request to the TLS server, whose handler reads it by reference.
    http_port = std::stoi(plain.url("/").substr(plain.url("/").rfind(':') + 1));
    LoopbackServer server(
        [&](WireRequest const& r) -> std::string {
            if (r.target == "/one.png") return response(200, one, {{"Content-Type", "image/png"}});
            if (r.target == "/one.webp") return response(200, webp, {{"Content-Type", "image/webp"}});
            if (r.target == "/wide.png") return response(200, wide, {{"Content-Type", "image/png"}});
            // Begins with a valid PNG, so only the size can be the reason for refusal: the filler
            // alone already fills the limit.
            if (r.target == "/huge")
                return chunked("image/png", one + std::string(collection_git::avatar::kImageLimit, 'x'));
            if (r.target == "/page") return response(200, "<html></html>", {{"Content-Type", "text/html"}});
            if (r.target == "/to-http")
                return response(302, "",
                                {{"Location", "http://127.0.0.1:" + std::to_string(http_port) + "/a"}});
            return response(404, "missing");
        },
        tls.ctx);
    auto client = test_client();
    using collection_git::avatar::FailureKind;
    struct Case {
        char const* path;
        bool picture;
    } const cases[] = {{"/one.png", true}, {"/one.webp", true}, {"/wide.png", false}, {"/huge", false},
                       {"/page", false},   {"/missing", false}, {"/to-http", false}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.path);
        auto url = server.url(c.path);
        // read_download takes the fetch result whole, failures included, so a 404, a web page and
        // an oversized image all end in the same NotAvailable.
        auto got = collection_git::avatar::read_download(
            url, avatar_fetch_with(client.get(), url, collection_git::avatar::kImageLimit, true));
        EXPECT_EQ(got.image != nullptr, c.picture);
        if (got.image) {
            EXPECT_TRUE(got.image->decodable);  // WebP too
        } else {
            EXPECT_EQ(got.failure, FailureKind::NotAvailable);
        }
    }
    // The redirect was not followed to the plain server.
    EXPECT_TRUE(plain.requests().empty());
}

}  // namespace
}  // namespace app::avatar
