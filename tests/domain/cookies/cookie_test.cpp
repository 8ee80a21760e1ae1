/*
 * Checks how one cookie is read from JSON and written back, and how the jar's file text and its
 * list of live cookies are formed. The reader cases compare a whole outcome as text, either ok
 * with the cookie in full form or error with the exact message and column. The jar cases use fixed
 * expiry times around one moment, and the last test sends generated cookies through a round trip.
 */
#include "domain/cookies/cookie.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "domain/json_cases.h"

namespace domain::cookies {
namespace {

using testing::JsonCase;

// These four fields are the ones a cookie can't be read without; all others have a default, as
// kPlain shows.
constexpr char kTexts[] = R"("name":"a","value":"1","domain":"d","path":"/")";

std::string cookie(std::string_view rest) {
    std::string s = "{";
    s += kTexts;
    // The comma goes in only when more fields follow, so cookie("") is still valid JSON.
    if (!rest.empty()) (s += ",") += rest;
    return s + "}";
}

constexpr char kPlain[] =
    R"(ok {"name":"a","value":"1","domain":"d","path":"/","host_only":false,"secure":false,)"
    R"("http_only":false,"same_site":"","expires_at":null,"created_at":0})";

TEST(CookieReader, Cases) {
    struct Case {
        char const* name;
        std::string input;
        std::string expected;
    };
    // The columns follow from the helper: the brace, 46 characters of kTexts and the comma take 48
    // columns, so the extra field starts at 49. "same_site":null is 16 characters long and ends at
    // column 64, so changing kTexts shifts these numbers.
    Case const cases[] = {
        {"four texts", cookie(""), kPlain},
        {"null expiry", cookie(R"("expires_at":null)"), kPlain},
        {"same site null", cookie(R"("same_site":null)"),
         "error invalid type: null, expected a string at line 1 column 64"},
        {"same site kept", cookie(R"("same_site":"lax")"),
         R"(ok {"name":"a","value":"1","domain":"d","path":"/","host_only":false,"secure":false,)"
         R"("http_only":false,"same_site":"lax","expires_at":null,"created_at":0})"},
        {"created fraction", cookie(R"("created_at":1.5)"),
         "error invalid type: floating point `1.5`, expected u64 at line 1 column 64"},
        {"created negative", cookie(R"("created_at":-1)"),
         "error invalid value: integer `-1`, expected u64 at line 1 column 63"},
        {"created null", cookie(R"("created_at":null)"),
         "error invalid type: null, expected u64 at line 1 column 65"},
        {"flag as text", cookie(R"("secure":"true")"),
         "error invalid type: string \"true\", expected a boolean at line 1 column 63"},
        {"secure twice", cookie(R"("secure":true,"secure":true)"),
         "error duplicate field `secure` at line 1 column 70"},
        {"extra key", cookie(R"("comment":"x")"), kPlain},
        {"array of four", R"(["a","1","d","/"])", kPlain},
        {"array of three", R"(["a","1","d"])",
         "error invalid length 3, expected struct Cookie with 10 elements at line 1 column 13"},
        {"no domain", R"({"name":"a","value":"1","path":"/"})",
         "error missing field `domain` at line 1 column 35"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(testing::outcome(platform::records::read_json<Cookie>(c.input)), c.expected) << c.name;
}

// The file's text, and the live cookies kept of what it read; the file
// itself is read by the start (app/cookies), whose tests hold the read form.
TEST(CookieJar, LiveCookiesAndFileForm) {
    std::vector<Cookie> jar = {
        {"gone", "1", "d", "/", false, false, false, "", 1000, 1},
        {"stays", "2", "d", "/", true, true, true, "Strict", 1001, 2},
        {"session", "3", "d", "/", false, false, false, "", std::nullopt, 3},
    };
    auto text = cookie_jar_text(jar);
    // The first 30 characters pin the layout, two spaces per level.
    EXPECT_EQ(text.substr(0, 30), "{\n  \"cookies\": [\n    {\n      \"");
    EXPECT_EQ(text.back(), '\n');
    // At 1000 the cookie that expires at 1000 is already out, the one at 1001 stays, and one
    // without an expiry always stays.
    auto loaded = live_cookies(CookieJarFile{jar}, 1000);
    ASSERT_EQ(loaded.size(), 2u);
    EXPECT_EQ(loaded[0], jar[1]);
    EXPECT_EQ(loaded[1], jar[2]);
    // One millisecond earlier all three are live and keep their order.
    EXPECT_EQ(live_cookies(CookieJarFile{jar}, 999), jar);
}

TEST(CookieJar, RandomRoundTrip) {
    // A fixed seed lets a failure be repeated.
    testing::Gen g(122);
    for (int i = 0; i < 200; ++i) {
        Cookie c{g.text(),
                 g.text(),
                 g.text(),
                 g.text(),
                 g.flag(),
                 g.flag(),
                 g.flag(),
                 g.text(),
                 g.maybe<std::uint64_t>([&] { return g.integer<std::uint64_t>(); }),
                 g.integer<std::uint64_t>()};
        testing::expect_round_trip(c);
    }
}

}  // namespace
}  // namespace domain::cookies
