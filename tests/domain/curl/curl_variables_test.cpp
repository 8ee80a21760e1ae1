/*
 * Checks how curl's --variable definitions end up in the values of --expand- options after
 * parse_curl_command. A table row supplies the definitions and one header value, the loop joins
 * them into a command line, and the parsed header and notes must match the row. File variables
 * come from a fake reader handed to the parser, so no disk is touched. A second test mixes
 * expanding and plain options in one command.
 */
#include "domain/curl/curl_variables.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace domain::curl {
namespace {

// Stands in for the disk. nullopt means the file cannot be read, and the blank and tab around
// "secret" let one row show the value both as read and trimmed.
std::optional<std::string> read(std::string const& path) {
    if (path == "key.txt") return " secret\t";
    // The length has to be given: built from the bare literal, the string would end at the inner
    // zero byte and hold just "a", and the zero byte row would get no note.
    if (path == "zero.bin") return std::string("a\0b", 3);
    return std::nullopt;
}

// "--variable" definitions, then an "--expand-header" value, as curl fills it in.
TEST(CurlVariables, ExpandedAsCurlDoes) {
    struct Case {
        char const* variables;
        char const* header;  // the value after "X: "
        char const* sent;
        std::vector<std::string> notes;
    };
    // Functions run from left to right: " x y " through trim:url becomes "x y" and then "x%20y",
    // while url first would encode the outer blanks too.
    Case const cases[] = {
        {"--variable API_KEY=abc", "Bearer {{API_KEY}}", "Bearer abc", {}},
        {"--variable a=1 --variable a=2", "{{a}}{{a}}", "22", {}},
        {"--variable 'a= x y '", "{{a:trim:url}}", "x%20y", {}},
        {"--variable 'a=say \"hi\"\\'", "{{a:json}}", "say \\\"hi\\\"\\\\", {}},
        {"--variable a=abc", "{{a:b64}}.{{a:url:b64}}", "YWJj.YWJj", {}},
        {"--variable a=@x", "{{a}}", "@x", {}},
        {"--variable a@key.txt", "[{{a}}] [{{a:trim}}]", "[ secret\t] [secret]", {}},
        {"--variable a@none.txt", "[{{a}}]", "[]", {fmt::format(kUnreadVariableFileNote, "none.txt", "a")}},
        {"--variable a@zero.bin", "[{{a}}]", "[]", {fmt::format(kZeroByteVariableNote, "a")}},
        {"", "[{{nope}}]", "[]", {fmt::format(kUnsetVariableNote, "nope")}},
        // Braces that name no variable stay; "\{{" is "{{" once anything expanded.
        {"--variable a=1", "{{a-b}} {{}} {{a", "{{a-b}} {{}} {{a", {}},
        {"--variable a=1", "\\{{a}} {{a}}", "{{a}} 1", {}},
        {"--variable a=1", "\\{{a}}", "\\{{a}}", {}},
        {"--variable a=1",
         "{{a:upper}}",
         "{{a:upper}}",
         {fmt::format(kUnknownVariableFunctionNote, "{{a:upper}}")}},
        // The environment curl would run in is not read.
        {"--variable %TOKEN",
         "Bearer {{TOKEN}}",
         "Bearer {{TOKEN}}",
         {fmt::format(kEnvironmentVariableNote, "TOKEN")}},
        {"--variable %TOKEN=fallback",
         "Bearer {{TOKEN}}",
         "Bearer fallback",
         {fmt::format(kEnvironmentDefaultNote, "TOKEN")}},
        // A definition curl refuses names only its name, never its value.
        {"--variable my-key=secret",
         "[{{my}}]",
         "[]",
         {fmt::format(kBadVariableNote, "my-key"), fmt::format(kUnsetVariableNote, "my")}},
        {"--variable a",
         "[{{a}}]",
         "[]",
         {fmt::format(kBadVariableNote, "a"), fmt::format(kUnsetVariableNote, "a")}},
    };
    for (auto const& c : cases) {
        // The header is put in single quotes here, so a row's header must not hold one itself; the
        // definitions go in bare and bring their own quotes.
        auto const text = fmt::format("curl {} --expand-header 'X: {}' http://h", c.variables, c.header);
        auto parsed = parse_curl_command(text, read);
        ASSERT_TRUE(parsed) << text << ": " << parsed.error().message;
        ASSERT_EQ(parsed->headers.size(), 1u) << text;
        EXPECT_EQ(parsed->headers[0].second, c.sent) << text;
        EXPECT_EQ(parsed->notes, c.notes) << text;
    }
}

// Every "--expand-" option takes its value filled in; the others take it as written.
TEST(CurlVariables, OnlyExpandOptionsExpand) {
    // q holds a blank, so each use shows its treatment: "a%20b" through url, "a b" as the
    // password, and untouched braces under -H.
    auto parsed = parse_curl_command(
        "curl --variable host=h --variable q='a b' --expand-url 'http://{{host}}/p' "
        "--expand-data 'k={{q:url}}' -H 'X: {{q}}' --expand-user 'u:{{q}}'");
    ASSERT_TRUE(parsed) << parsed.error().message;
    EXPECT_EQ(parsed->url, "http://h/p");
    EXPECT_EQ(parsed->body, "k=a%20b");
    EXPECT_EQ(parsed->headers, (std::vector<CurlHeader>{{"X", "{{q}}"}}));
    EXPECT_EQ(parsed->credentials, (CurlCredentials{"u", "a b"}));
    EXPECT_TRUE(parsed->notes.empty());
}

}  // namespace
}  // namespace domain::curl
