// Runs the parser, the setters and the form encoding over expected results
// recorded from another implementation of the URL Standard (see
// data/make_fixture.mjs).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "platform/json/parse.h"
#include "platform/url/form.h"
#include "platform/url/url.h"
#include "support/test_data.h"

namespace platform::url {
namespace {

// The static is built on the first call and lives until the program ends, so references into it
// stay valid across tests. Opening the file has no check of its own: an unreadable file leaves the
// text empty, and that empty text goes to the JSON parser.
json::Value const& fixture() {
    static json::Value const value = [] {
        std::ifstream in(std::string(VELMOR_TEST_DATA) + "/url_fixture.json", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        auto parsed = json::parse(text.str());
        if (!parsed) fatal("url fixture: " + parsed.error().message);
        return *parsed;
    }();
    return value;
}

// A missing member and a non-string one both come back as an empty string. That lets an absent
// component match a getter that returns nothing, but code that must tell absent from empty has to
// call find itself, as the base lookups do.
std::string text_of(json::Value const& object, char const* key) {
    auto const* v = object.find(key);
    return v && v->is_string() ? v->as_string() : std::string();
}

std::string describe_case(json::Value const& c) {
    std::string out = "input «" + text_of(c, "input") + "»";
    if (auto const* base = c.find("base"); base && base->is_string())
        out += " base «" + base->as_string() + "»";
    return out;
}

// Inputs where the recorded implementation departs from the URL Standard; the
// parser keeps the standard's answer (nullptr: failure).
struct Departure {
    char const* input;
    char const* base;
    char const* href;
};
constexpr Departure departures[] = {
    // ".." at the end of a path leaves an empty segment behind.
    {"foo://h/./..", nullptr, "foo://h/"},
    {"../..", "foo://h/a/b", "foo://h/"},
    {"../..", "foo:/a/b", "foo:/"},
    // UTS #46 rejects an ACE label that decodes to ASCII only.
    {"http://xn--abc-/", nullptr, nullptr},
    // CheckBidi: a left-to-right label cannot hold an Arabic letter.
    {"http://a\u0645.com/", nullptr, nullptr},
    // Only a fragment can follow a base with an opaque path.
    {"g#s", "mailto:x@y", nullptr},
    {"g?y#s", "mailto:x@y", nullptr},
    {"?a b#c d", "mailto:x@y", nullptr},
    {"g#s", "data:text/plain,x", nullptr},
    {"g?y#s", "data:text/plain,x", nullptr},
    {"?a b#c d", "data:text/plain,x", nullptr},
};

// Matches on the exact input and base text and returns a pointer into the static table, or null
// when the recorded result applies. An absent base and a JSON null both count as no base.
Departure const* departure_for(json::Value const& c) {
    auto const* base = c.find("base");
    for (auto const& d : departures) {
        bool const same_base =
            d.base ? base && base->is_string() && base->as_string() == d.base : !base || !base->is_string();
        if (same_base && d.input == text_of(c, "input")) return &d;
    }
    return nullptr;
}

TEST(UrlFixture, ParsesLikeTheRecordedResults) {
    auto const& cases = fixture().find("parse")->as_array();
    // Guards against a fixture cut short, which would otherwise pass with few or no comparisons.
    ASSERT_GT(cases.size(), 300u);
    int mismatches = 0;
    std::size_t departures_seen = 0;
    for (auto const& c : cases) {
        // Declared outside the if because base points into it and must stay valid until the input
        // is parsed.
        Result<Url> base_url;
        Url const* base = nullptr;
        if (auto const* b = c.find("base"); b && b->is_string()) {
            base_url = parse(b->as_string());
            ASSERT_TRUE(base_url) << b->as_string();
            base = &*base_url;
        }
        auto url = parse(text_of(c, "input"), base);
        // Departures are judged first and skip the rest, since the recorded outcome is the one the
        // parser does not follow here.
        if (auto const* d = departure_for(c)) {
            ++departures_seen;
            if (d->href) {
                EXPECT_TRUE(url && href(*url) == d->href) << describe_case(c);
            } else {
                EXPECT_FALSE(url) << describe_case(c);
            }
            continue;
        }
        // The presence of the member is what matters; its value is not read.
        if (c.find("failure")) {
            if (url) {
                // ADD_FAILURE does not end the test, so the loop goes on and one run can list
                // several mismatches.
                ++mismatches;
                ADD_FAILURE() << describe_case(c) << ": expected failure, got " << href(*url);
            }
            continue;
        }
        if (!url) {
            ++mismatches;
            ADD_FAILURE() << describe_case(c) << ": failed with " << url.error().message << ", expected "
                          << text_of(c, "href");
            continue;
        }
        struct Getter {
            char const* name;
            std::string (*get)(Url const&);
        };
        // The name is both the fixture key and the label in messages. A getter added here needs a
        // recorded member of that name, or text_of supplies an empty string to compare with.
        static constexpr Getter getters[] = {
            {"href", href},         {"protocol", protocol}, {"host", host},
            {"hostname", hostname}, {"port", port},         {"pathname", pathname},
            {"search", search},     {"hash", hash},         {"origin", origin},
        };
        for (auto const& g : getters) {
            if (g.get(*url) != text_of(c, g.name)) {
                ++mismatches;
                ADD_FAILURE() << describe_case(c) << ": " << g.name << " is «" << g.get(*url)
                              << "», expected «" << text_of(c, g.name) << "»";
            }
        }
        // These two come straight from the fields and are not counted in mismatches, though a
        // difference still fails the test.
        EXPECT_EQ(url->username, text_of(c, "username")) << describe_case(c);
        EXPECT_EQ(url->password, text_of(c, "password")) << describe_case(c);
    }
    EXPECT_EQ(mismatches, 0);
    // Catches a stale table: an entry that no longer matches a recorded case lowers the count, and
    // a case recorded twice raises it.
    EXPECT_EQ(departures_seen, std::size(departures));
}

// What the serialiser writes parses back to the same URL.
TEST(UrlFixture, SerialisationReparsesToTheSameUrl) {
    for (auto const& c : fixture().find("parse")->as_array()) {
        if (c.find("failure") || departure_for(c)) continue;
        // Starts from the recorded href, not the parser's own output. The test above shows that
        // the two agree, so together they cover the round trip.
        auto const expected = text_of(c, "href");
        auto url = parse(expected);
        ASSERT_TRUE(url) << expected << ": " << url.error().message;
        EXPECT_EQ(href(*url), expected);
    }
}

TEST(UrlFixture, SettersChangeTheUrlLikeTheRecordedResults) {
    using Setter = Result<> (*)(Url&, std::string_view);
    struct Named {
        char const* name;
        Setter set;
    };
    static constexpr Named setters[] = {
        {"href", set_href},         {"protocol", set_protocol}, {"username", set_username},
        {"password", set_password}, {"host", set_host},         {"hostname", set_hostname},
        {"port", set_port},         {"pathname", set_pathname}, {"search", set_search},
        {"hash", set_hash},
    };
    for (auto const& c : fixture().find("setters")->as_array()) {
        auto url = parse(text_of(c, "href"));
        ASSERT_TRUE(url) << text_of(c, "href");
        auto const name = text_of(c, "setter");
        bool found = false;
        for (auto const& s : setters) {
            if (name != s.name) continue;
            found = true;
            (void)s.set(*url, text_of(c, "value"));
        }
        // A setter name missing from the table would otherwise compare a URL that nothing changed.
        // The setter's own result is ignored above: a refused value is judged by the href it
        // leaves behind.
        ASSERT_TRUE(found) << name;
        EXPECT_EQ(href(*url), text_of(c, "expected"))
            << text_of(c, "href") << " with " << name << " = «" << text_of(c, "value") << "»";
    }
}

TEST(UrlFixture, FormEncodingMatchesTheRecordedResults) {
    for (auto const& c : fixture().find("form")->as_array()) {
        auto const input = text_of(c, "input");
        std::vector<FormPair> expected;
        for (auto const& pair : c.find("pairs")->as_array()) {
            expected.emplace_back(pair.as_array()[0].as_string(), pair.as_array()[1].as_string());
        }
        auto pairs = form_urlencoded_parse(input);
        EXPECT_EQ(pairs, expected) << input;
        // Serialises the pairs just parsed, not the expected ones, so a parsing difference can
        // show up in both checks.
        EXPECT_EQ(form_urlencoded_serialize(pairs), text_of(c, "serialized")) << input;
    }
}

}  // namespace
}  // namespace platform::url
