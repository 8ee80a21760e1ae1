/*
 * Checks the text functions that cut a URL into parts, without an engine or a script. The table in
 * Parts pairs input text with a ParsedUrl made by the url helper and compares the two field by
 * field. A second test covers the splitting of host labels and the name held in a path segment.
 * Throughout, a part that is absent is distinct from one that is empty, and a closed {{...}} group
 * stays whole.
 */
#include <gtest/gtest.h>

#include "domain/script/postman/url_text.h"

namespace {

namespace pm = domain::script::postman;
using Labels = std::vector<std::string>;

// Builds an expected result from just the parts a case has. An argument of {} means the part is
// absent, not an empty list or string: "host:" expects port "", while "host" followed by "?"
// leaves the port unset.
pm::ParsedUrl url(std::optional<std::string> protocol, std::optional<Labels> host,
                  std::optional<std::string> port = {}, std::optional<Labels> path = {},
                  std::optional<Labels> query = {}, std::optional<std::string> hash = {},
                  std::optional<Labels> auth = {}) {
    pm::ParsedUrl u;
    u.protocol = std::move(protocol);
    u.host = std::move(host);
    u.port = std::move(port);
    u.path = std::move(path);
    u.query = std::move(query);
    u.hash = std::move(hash);
    u.auth = std::move(auth);
    return u;
}

// Separators inside a closed {{...}} are plain text, so "{{a#b}}/p#h" has the hash "h". Only the
// first colon in the user part divides it: "u:p:q" gives "u" and "p:q". Leading blanks are dropped
// but trailing ones stay in the last segment. With three slashes, file has no host, whereas http
// takes "x" as its host.
TEST(PmUrlText, Parts) {
    struct Case {
        std::string text;
        pm::ParsedUrl expected;
    };
    // Some literals are split before a "0" because a hex escape in C++ takes in every hex digit
    // that follows it.
    Case const cases[] = {
        {"http://a.b.c:8080/a/:id/b?x=1&y#frag",
         url("http", Labels{"a", "b", "c"}, "8080", Labels{"a", ":id", "b"}, Labels{"x=1", "y"}, "frag")},
        {"http://u:p:q@h", url("http", Labels{"h"}, {}, {}, {}, {}, Labels{"u", "p:q"})},
        {"http://u@h", url("http", Labels{"h"}, {}, {}, {}, {}, Labels{"u"})},
        {"{{baseUrl}}/users/{{id}}?q={{q}}",
         url({}, Labels{"{{baseUrl}}"}, {}, Labels{"users", "{{id}}"}, Labels{"q={{q}}"})},
        {"{{host.name}}.com", url({}, Labels{"{{host.name}}", "com"})},
        {"https://[::1]:8443/x", url("https", Labels{"[::1]"}, "8443", Labels{"x"})},
        {"https://[::1]/x", url("https", Labels{"[::1]"}, {}, Labels{"x"})},
        {"file:///C:/dir/f.txt", url("file", {}, {}, Labels{"C:", "dir", "f.txt"})},
        {"FILE:///x", url("file", {}, {}, Labels{"x"})},
        {"http:///x", url("http", Labels{"x"})},
        {"http:\\\\host\\a", url("http", Labels{"host"}, {}, Labels{"a"})},
        {"host:", url({}, Labels{"host"}, "")},
        {"host?", url({}, Labels{"host"}, {}, {}, Labels{""})},
        {"host#", url({}, Labels{"host"}, {}, {}, {}, "")},
        {"  http://h/p  ", url("http", Labels{"h"}, {}, Labels{"p  "})},
        {"a//b/", url({}, Labels{"a"}, {}, Labels{"", "b", ""})},
        {"h/", url({}, Labels{"h"}, {}, Labels{""})},
        {"{{abc", url({}, Labels{"{{abc"})},
        {"{{{a}}}", url({}, Labels{"{{{a}}}"})},
        {"{{{a}}}.x", url({}, Labels{"{{{a}}}", "x"})},
        {"{{a#b}}/p#h", url({}, Labels{"{{a#b}}"}, {}, Labels{"p"}, {}, "h")},
        {"{{a://b}}", url({}, Labels{"{{a://b}}"})},
        {"h/{{x?y}}?q", url({}, Labels{"h"}, {}, Labels{"{{x?y}}"}, Labels{"q"})},
        // Private-use characters are text like any other.
        {"h/\xEE\x80\x80"
         "0\xEE\x80\x81/{{v}}",
         url({}, Labels{"h"}, {},
             Labels{"\xEE\x80\x80"
                    "0\xEE\x80\x81",
                    "{{v}}"})},
        {"", pm::ParsedUrl{}},
        {" \t\n", pm::ParsedUrl{}},
    };
    // Fields are compared one at a time, so a failure shows which part differs and the remaining
    // parts are still checked.
    for (auto const& c : cases) {
        auto got = pm::parse_url_text(c.text);
        EXPECT_EQ(got.protocol, c.expected.protocol) << c.text;
        EXPECT_EQ(got.host, c.expected.host) << c.text;
        EXPECT_EQ(got.port, c.expected.port) << c.text;
        EXPECT_EQ(got.path, c.expected.path) << c.text;
        EXPECT_EQ(got.query, c.expected.query) << c.text;
        EXPECT_EQ(got.hash, c.expected.hash) << c.text;
        EXPECT_EQ(got.auth, c.expected.auth) << c.text;
    }
}

// Splitting never gives an empty list: "" yields one empty label, and "a." yields "a" and an empty
// one. Closing braces without an opening pair protect nothing, so "a}}.b" is cut at its dot.
TEST(PmUrlText, HostLabelsAndPathVariables) {
    EXPECT_EQ(pm::split_host_labels("{{host.name}}.com"), (Labels{"{{host.name}}", "com"}));
    EXPECT_EQ(pm::split_host_labels(""), (Labels{""}));
    EXPECT_EQ(pm::split_host_labels("a."), (Labels{"a", ""}));
    EXPECT_EQ(pm::split_host_labels("a}}.b"), (Labels{"a}}", "b"}));
    struct Case {
        std::string segment;
        // Unset when the segment names no variable. A name runs from the colon to the first dot,
        // so ":id.json" gives "id", while ":" and ":.x" would leave it empty and give none.
        std::optional<std::string> name;
    };
    Case const cases[] = {
        {":id", "id"}, {":id.json", "id"}, {":", std::nullopt}, {":.x", std::nullopt}, {"id", std::nullopt}};
    for (auto const& c : cases) EXPECT_EQ(pm::path_variable_name(c.segment), c.name) << c.segment;
}

}  // namespace
