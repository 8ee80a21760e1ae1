/*
 * Checks URL parsing, setters, host handling, percent encoding and form encoding, mostly against
 * small tables of hand-written cases. The parser tests go from text to a Result<Url>, then look at
 * its fields, its getters or the exact error message. The host, percent and form tests call the
 * lower-level functions directly, so a difference there shows without the parser in between. The
 * tests share no state; the setter test alone changes one parsed URL step by step.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/url/form.h"
#include "platform/url/host.h"
#include "platform/url/percent.h"
#include "platform/url/url.h"

namespace platform::url {
namespace {

TEST(UrlParse, FailuresCarryTheParserTexts) {
    struct Case {
        char const* name;
        char const* input;
        char const* base;
        char const* message;
    };
    Case const cases[] = {
        {"special scheme without host", "http://", nullptr, "empty host"},
        {"credentials without host", "http://user@/x", nullptr, "empty host"},
        {"port without host", "http://:80/", nullptr, "empty host"},
        {"bidi rule broken", "http://a\u0645.com/", nullptr, "invalid international domain name"},
        {"right-to-left label starting with a digit", "http://\u0661/", nullptr,
         "invalid international domain name"},
        {"ACE label that is not punycode", "http://xn--a.com/", nullptr, "invalid international domain name"},
        {"port too large", "http://h:65536/", nullptr, "invalid port number"},
        {"letter in port", "http://h:8a/", nullptr, "invalid port number"},
        {"IPv4 part too large", "http://1.256.0.0/", nullptr, "invalid IPv4 address"},
        {"IPv4 with five parts", "http://1.2.3.4.5/", nullptr, "invalid IPv4 address"},
        {"IPv4 with a bad last number", "http://1.2.3.08/", nullptr, "invalid IPv4 address"},
        {"unclosed IPv6", "http://[::1/", nullptr, "invalid IPv6 address"},
        {"two compressions", "http://[1::2::3]/", nullptr, "invalid IPv6 address"},
        {"space in domain", "http://a b/", nullptr, "invalid domain character"},
        {"percent in domain", "http://a%25b/", nullptr, "invalid domain character"},
        {"forbidden byte in opaque host", "foo://a<b/", nullptr, "invalid domain character"},
        {"no scheme, no base", "/x", nullptr, "relative URL without a base"},
        {"empty input", "", nullptr, "relative URL without a base"},
        {"opaque base", "x", "mailto:a@b", "relative URL with a cannot-be-a-base base"},
    };
    for (auto const& c : cases) {
        Result<Url> base_url;
        // A base in the table has to parse, because the next line dereferences its result.
        if (c.base) base_url = parse(c.base);
        auto url = parse(c.input, c.base ? &*base_url : nullptr);
        ASSERT_FALSE(url) << c.name << ": " << href(*url);
        EXPECT_EQ(url.error().message, c.message) << c.name;
    }
}

TEST(UrlParse, HostKindsAndComponents) {
    struct Case {
        char const* input;
        HostKind kind;
        char const* host;
    };
    Case const cases[] = {
        {"http://EXAMPLE.com/", HostKind::domain, "example.com"},
        {"http://0x7f.1/", HostKind::ipv4, "127.0.0.1"},
        {"http://[0:0:0:0:0:0:0:0]/", HostKind::ipv6, "[::]"},
        {"foo://Ex%41/", HostKind::opaque, "Ex%41"},
        {"foo:///x", HostKind::empty, ""},
        {"file://localhost/x", HostKind::empty, ""},
        {"foo:/x", HostKind::none, ""},
        {"mailto:x", HostKind::none, ""},
    };
    for (auto const& c : cases) {
        auto url = parse(c.input);
        ASSERT_TRUE(url) << c.input;
        EXPECT_EQ(url->host_kind, c.kind) << c.input;
        EXPECT_EQ(url->host, c.host) << c.input;
    }
    auto url = parse("https://u:p@h:8443/a/b?q=1#f");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme, "https");
    EXPECT_EQ(url->port, 8443);
    EXPECT_EQ(url->path, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(url->query, "q=1");
    EXPECT_EQ(url->fragment, "f");
    EXPECT_EQ(serialize(*url, true), "https://u:p@h:8443/a/b?q=1");
}

TEST(UrlParse, EmptyQueryAndFragmentAreKeptApartFromAbsentOnes) {
    auto with = parse("http://h/?#");
    auto without = parse("http://h/");
    ASSERT_TRUE(with && without);
    EXPECT_EQ(href(*with), "http://h/?#");
    EXPECT_EQ(search(*with), "");
    EXPECT_EQ(hash(*with), "");
    // The getters return an empty string either way; the difference survives in href and in
    // equality.
    EXPECT_NE(*with, *without);
}

TEST(UrlParse, HugeInputsParseWithoutBlowingUp) {
    std::string deep = "http://h/" + std::string(200000, '.') + "/";
    // The first ../ removes the long segment of dots; the others find an empty path and must leave
    // it alone.
    for (int i = 0; i < 20000; ++i) deep += "../";
    EXPECT_TRUE(parse(deep));
    // A number this long would overflow an integer, so it has to be refused, not wrapped into
    // range. Leading zeros add nothing, so the next port is 81.
    EXPECT_FALSE(parse("http://h:" + std::string(100000, '9') + "/"));
    auto zeros = parse("http://h:" + std::string(100000, '0') + "81/");
    ASSERT_TRUE(zeros);
    EXPECT_EQ(port(*zeros), "81");
    EXPECT_FALSE(parse("http://" + std::string(100000, '1') + "/"));
    EXPECT_FALSE(parse("http://[" + std::string(100000, ':') + "]/"));
}

TEST(UrlSetters, RewriteHostPathAndQueryInPlace) {
    auto url = parse("http://0.0.0.0:8080/x?y#z");
    ASSERT_TRUE(url);
    // The hostname setter keeps port 8080, set_search accepts a query without its question mark,
    // and an empty hash removes the fragment together with its # sign.
    ASSERT_TRUE(set_hostname(*url, "127.0.0.1"));
    ASSERT_TRUE(set_pathname(*url, "/a b"));
    ASSERT_TRUE(set_search(*url, "k=v w"));
    ASSERT_TRUE(set_hash(*url, ""));
    EXPECT_EQ(href(*url), "http://127.0.0.1:8080/a%20b?k=v%20w");
    EXPECT_EQ(url->host_kind, HostKind::ipv4);
    auto rejected = set_port(*url, "99999");
    ASSERT_FALSE(rejected);
    EXPECT_EQ(rejected.error().message, "invalid port number");
    EXPECT_EQ(port(*url), "8080");
}

TEST(UrlHost, Ipv6CompressesTheFirstLongestZeroRun) {
    struct Case {
        std::array<std::uint16_t, 8> address;
        char const* text;
    };
    // In 1:0:2::3:0 the run of three zeros wins over the single ones, in 1::2:0:0:3:4 the first of
    // two equal runs wins, and a lone zero is written out as 0.
    Case const cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0}, "::"},
        {{0, 0, 0, 0, 0, 0, 0, 1}, "::1"},
        {{1, 0, 0, 0, 0, 0, 0, 0}, "1::"},
        {{1, 0, 2, 0, 0, 0, 3, 0}, "1:0:2::3:0"},
        {{1, 0, 0, 2, 0, 0, 3, 4}, "1::2:0:0:3:4"},
        {{1, 0, 2, 3, 4, 5, 6, 7}, "1:0:2:3:4:5:6:7"},
        {{0xABCD, 0, 0, 0, 0, 0, 0, 0xEF}, "abcd::ef"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(serialize_ipv6(c.address), c.text);
        auto back = parse_ipv6(c.text);
        ASSERT_TRUE(back) << c.text;
        EXPECT_EQ(*back, c.address) << c.text;
    }
}

TEST(UrlHost, EndsInNumberDecidesWhetherIpv4Applies) {
    struct Case {
        char const* domain;
        bool number;
    };
    // One trailing dot is ignored, so "1." counts, but "a.." still ends in an empty label and does
    // not. 0x without digits counts as a number. So does 09, although 9 is not octal: digits alone
    // are enough here.
    Case const cases[] = {
        {"1.2.3.4", true}, {"a.1", true}, {"a.0x", true},   {"a.0x1f", true}, {"1.", true}, {"a.1.", true},
        {"1.a", false},    {"a", false},  {"a.0xg", false}, {"a..", false},   {".", false}, {"a.09", true},
    };
    for (auto const& c : cases) EXPECT_EQ(ends_in_number(c.domain), c.number) << c.domain;
}

TEST(UrlPercent, EachSetEscapesWhatItAdds) {
    // Each probe byte with the first set that escapes it. The chain is not
    // strict everywhere ('`' is in the fragment set but not the query set), so
    // the probes avoid those bytes.
    struct Case {
        char byte;
        EncodeSet first;
    };
    Case const cases[] = {
        {'\x1f', EncodeSet::c0_control},
        {'"', EncodeSet::fragment},
        {'#', EncodeSet::query},
        {'\'', EncodeSet::special_query},
        {'?', EncodeSet::path},
        {'@', EncodeSet::userinfo},
        {'|', EncodeSet::userinfo},
        {'&', EncodeSet::component},
        {'+', EncodeSet::component},
        {'~', EncodeSet::form_urlencoded},
        {'!', EncodeSet::form_urlencoded},
    };
    EncodeSet const chain[] = {EncodeSet::c0_control,     EncodeSet::fragment, EncodeSet::query,
                               EncodeSet::path,           EncodeSet::userinfo, EncodeSet::component,
                               EncodeSet::form_urlencoded};
    for (auto const& c : cases) {
        auto b = static_cast<unsigned char>(c.byte);
        // The special query set is a side branch: the path set does not escape the apostrophe, so
        // this probe cannot go through the chain.
        if (c.first == EncodeSet::special_query) {
            EXPECT_FALSE(in_encode_set(b, EncodeSet::query));
            EXPECT_TRUE(in_encode_set(b, EncodeSet::special_query));
            continue;
        }
        bool reached = false;
        for (auto set : chain) {
            // Once the first escaping set is met, reached stays true for the rest of the chain.
            // For '@' the sets up to path must let it through, while userinfo, component and
            // form_urlencoded must escape it.
            reached = reached || set == c.first;
            EXPECT_EQ(in_encode_set(b, set), reached) << "byte " << int(b) << " set " << int(set);
        }
    }
    EXPECT_EQ(percent_encode("a b\xC3\xBC", EncodeSet::path), "a%20b%C3%BC");
    EXPECT_EQ(percent_decode("%41%4g%%2"), "A%4g%%2");
}

TEST(UrlPercent, InvalidUtf8BecomesReplacementCharacters) {
    struct Case {
        char const* name;
        std::string bytes;
        std::string text;
    };
    std::string const r = "\xEF\xBF\xBD";
    // A truncated but valid start gives one replacement, so E2 82 yields one. C0 can never start a
    // character, so C0 AF yields two, and ED does not allow A0 after it, so the surrogate yields
    // three. The byte-order mark is split from its letter because a hex escape would swallow the a
    // as another digit.
    Case const cases[] = {
        {"valid two-byte", "\xC3\xBC", "\xC3\xBC"},
        {"lone continuation", "a\x80z", "a" + r + "z"},
        {"truncated three-byte", "\xE2\x82z", r + "z"},
        {"overlong", "\xC0\xAF", r + r},
        {"surrogate", "\xED\xA0\x80", r + r + r},
        {"above U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"truncated at end", "a\xF0\x9F\x98", "a" + r},
        {"byte-order mark kept",
         "\xEF\xBB\xBF"
         "a",
         "\xEF\xBB\xBF"
         "a"},
    };
    for (auto const& c : cases) EXPECT_EQ(utf8_decode_lossy(c.bytes), c.text) << c.name;
}

TEST(UrlForm, SerialiserEscapesAllButTheUnreservedFew) {
    EXPECT_EQ(form_urlencoded_encode("aZ09*-._ ~!'()/\xC3\xBC"), "aZ09*-._+%7E%21%27%28%29%2F%C3%BC");
    EXPECT_EQ(form_urlencoded_serialize({{"q", "a b&c"}, {"e", ""}}), "q=a+b%26c&e=");
    EXPECT_EQ(form_urlencoded_parse("a&&b=&=c"), (std::vector<FormPair>{{"a", ""}, {"b", ""}, {"", "c"}}));
    // A bare plus becomes a space but %2B must stay a plus, so plus signs cannot be replaced after
    // the escapes are decoded.
    EXPECT_EQ(form_urlencoded_decode("%FF+%2B"), "\xEF\xBF\xBD +");
}

}  // namespace
}  // namespace platform::url
