/*
 * Checks the HTTP side of the gallery: how addresses are built, and how each kind of answer
 * becomes a listing or an error message. An ExtensionServer pairs a base address with a function
 * that makes the client, so the same fetch can be pointed at a loopback peer, a closed port or a
 * client that cannot be built. Separate wordings tell apart a failed connection, an error status
 * and a body that does not parse.
 */
#include "app/theme_gallery/server.h"

#include <gtest/gtest.h>

#include "gallery_fixture.h"

namespace app::theme_gallery {
namespace {

using gallery_test::ExtensionServerPeer;
using platform::http::testing::response;

TEST(gallery_server, Addresses) {
    struct Case {
        char const* query;
        char const* url;
    };
    Case const cases[] = {
        {"", "https://x/extensions?max_schema_version=1&provides=themes"},
        {"   ", "https://x/extensions?max_schema_version=1&provides=themes"},
        {"dark mode", "https://x/extensions?max_schema_version=1&provides=themes&filter=dark%20mode"},
        {"  dark  ", "https://x/extensions?max_schema_version=1&provides=themes&filter=dark"},
        {"a&b=c/d~e_f.g-h",
         "https://x/extensions?max_schema_version=1&provides=themes&filter=a%26b%3Dc%2Fd~e_f.g-h"},
        {"caf\u00e9", "https://x/extensions?max_schema_version=1&provides=themes&filter=caf%C3%A9"},
    };
    for (auto const& c : cases) EXPECT_EQ(listing_url("https://x", c.query), c.url) << c.query;
    // Id and version each fill one path segment, so a `/` inside them has to become `%2F`; dots
    // are left as they are.
    EXPECT_EQ(download_url("https://x", "my theme/..", "1.0+b"),
              "https://x/extensions/my%20theme%2F../1.0%2Bb/download");
    EXPECT_EQ(default_extension_server().base_address.substr(0, 8), "https://");
}

TEST(gallery_server, ListingAnswers) {
    ExtensionServerPeer peer;
    auto const base = "/extensions?max_schema_version=1&provides=themes";
    peer.on_json(base, gallery_test::listing_json({{"b", "1.0"}, {"a", "2.0"}}));
    peer.on_json(std::string(base) + "&filter=dark%20mode", gallery_test::listing_json({{"dark", "0.1"}}));
    peer.on_json(std::string(base) + "&filter=html", "<html>no</html>");
    peer.on_json(std::string(base) + "&filter=nodata", R"({"items": []})");
    // The JSON value is complete, but text follows it. The whole body has to parse, not just its
    // beginning.
    peer.on_json(std::string(base) + "&filter=trailing", R"({"data": []} // done)");
    // The location has no host and is resolved against the request's own address. The client
    // follows it, so the two cards of the plain listing come back.
    peer.on(std::string(base) + "&filter=moved", response(302, "", {{"Location", base}}));

    auto all = fetch_listing(peer.server(), "  ");
    ASSERT_TRUE(all) << all.error().message;
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ((*all)[0].id, "b");
    EXPECT_EQ((*all)[1].version, "2.0");
    EXPECT_EQ((*all)[0].download_count, 5u);
    auto dark = fetch_listing(peer.server(), "dark mode");
    ASSERT_TRUE(dark);
    EXPECT_EQ(dark->at(0).id, "dark");
    auto moved = fetch_listing(peer.server(), "moved");
    ASSERT_TRUE(moved) << moved.error().message;
    EXPECT_EQ(moved->size(), 2u);

    struct Case {
        char const* query;
        char const* error_start;
    };
    // `missing` has no registered answer and gets the peer's 404. The parser's own wording is
    // checked only for `nodata`; the other cases compare the fixed beginning.
    Case const failures[] = {
        {"missing", "Zed's extension server answered 404"},
        {"html", "unexpected answer from Zed's extension server: "},
        {"nodata", "unexpected answer from Zed's extension server: missing field `data`"},
        {"trailing", "unexpected answer from Zed's extension server: "},
    };
    for (auto const& c : failures) {
        auto r = fetch_listing(peer.server(), c.query);
        ASSERT_FALSE(r) << c.query;
        EXPECT_TRUE(r.error().message.starts_with(c.error_start)) << c.query << ": " << r.error().message;
    }
    // The first query was all spaces, so its request must have gone out without a filter.
    EXPECT_EQ(peer.targets().front(), base);
}

TEST(gallery_server, UnreachableAndUntrustedServers) {
    // The test counts on nothing listening on port 1, so that the connection fails.
    ExtensionServer closed = {"https://127.0.0.1:1", gallery_client};
    auto r = fetch_listing(closed, "");
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.error().message.starts_with("couldn't reach Zed's extension server: "))
        << r.error().message;

    // The server's certificate is checked: the shared client does not know it.
    ExtensionServerPeer peer;
    // The peer does have an answer for this target, so the failure below comes from the connection
    // and not from a 404.
    peer.on_json("/extensions?max_schema_version=1&provides=themes", gallery_test::listing_json({}));
    ExtensionServer untrusted = {peer.server().base_address, gallery_client};
    auto u = fetch_listing(untrusted, "");
    ASSERT_FALSE(u);
    EXPECT_TRUE(u.error().message.starts_with("couldn't reach Zed's extension server: "))
        << u.error().message;

    // The address is never contacted. Building the client fails first, and that message is passed
    // on without the `couldn't reach` wording.
    ExtensionServer broken = {"https://x", [] {
                                  return platform::Result<std::shared_ptr<platform::http::Client>>(
                                      platform::fail("Invalid proxy URL: nope"));
                              }};
    EXPECT_EQ(fetch_listing(broken, "").error().message, "Invalid proxy URL: nope");
}

}  // namespace
}  // namespace app::theme_gallery
