// The body a Bruno request goes out with under a JSON content type.
#include "domain/script/bruno_body.h"

#include <gtest/gtest.h>

namespace domain::script {
namespace {

// A body that is valid JSON is only trimmed, and one that is not goes out whole as a single JSON
// string, so {a: 1} gains quotes. This holds for application/json with or without parameters, but
// not for vendor types.
TEST(BrunoJsonBody, TextUnderAJsonTypeGoesAsTheCliWritesIt) {
    struct Case {
        char const* name;
        char const* content_type;  // the typed row; none gives the format's own
        request::RawFormat format;
        char const* body;
        char const* sent;
    } const cases[] = {
        {"JSON is trimmed", nullptr, request::RawFormat::json, "  {\"a\": 1}\n ", "{\"a\": 1}"},
        {"a line break in a string is no JSON", nullptr, request::RawFormat::json, "{\"ml\": \"a\nb\"}",
         "\"{\\\"ml\\\": \\\"a\\nb\\\"}\""},
        {"a typed JSON type with a charset", "application/json; charset=utf-8", request::RawFormat::text,
         "{a: 1}", "\"{a: 1}\""},
        {"another type is left alone", "text/plain", request::RawFormat::json, "{a: 1}", "{a: 1}"},
        {"a vendor JSON type is left alone", "application/vnd.api+json", request::RawFormat::json, "{a: 1}",
         "{a: 1}"},
        {"a text body is left alone", nullptr, request::RawFormat::text, " x ", " x "},
        {"a blank body stays blank", nullptr, request::RawFormat::json, "  ", "  "},
    };
    for (auto const& c : cases) {
        request::RequestState r;
        r.raw_format = c.format;
        r.body = c.body;
        // Without a typed header, the raw format alone decides the content type.
        if (c.content_type) r.headers = {{"Content-Type", c.content_type, "", true}};
        bruno_json_body(r);
        EXPECT_EQ(r.body, c.sent) << c.name;
    }
    // The body mode outranks the header: a form request keeps its raw text even under a JSON type.
    request::RequestState form;
    form.body_mode = request::BodyMode::form_url_encoded;
    form.headers = {{"content-type", "application/json", "", true}};
    form.body = "{a";
    bruno_json_body(form);
    EXPECT_EQ(form.body, "{a");
}

// The CLI's comment removal: what a comment leaves on its line stays, a
// comment alone on its lines goes with them, and strings keep theirs.
TEST(BrunoJsonBody, CommentsGoAsTheCliTakesThemOut) {
    // The block comment leaves the spaces on both sides of it, hence the two before "b".
    EXPECT_EQ(strip_json_comments(
                  "{\n  // line\n  \"a\": \"http://x//y\", /* block */ \"b\": 2, \"c\": \"/* not */\"\n"
                  "  /* multi\n     line */\n}"),
              "{\n  \"a\": \"http://x//y\",  \"b\": 2, \"c\": \"/* not */\"\n}");
    EXPECT_EQ(strip_json_comments(R"({"a": 1} // tail)"), R"({"a": 1} )");
    // An escaped quote does not end the string, so the slashes after it are still text.
    EXPECT_EQ(strip_json_comments(R"({"q": "say \"//\""})"), R"({"q": "say \"//\""})");
    // Comments go because the raw format is JSON, even under text/plain, but the trailing space
    // stays since trimming needs the JSON type.
    request::RequestState typed;
    typed.raw_format = request::RawFormat::json;
    typed.headers = {{"Content-Type", "text/plain", "", true}};
    typed.body = R"({"a": 1} // tail)";
    bruno_json_body(typed);
    EXPECT_EQ(typed.body, R"({"a": 1} )");
    request::RequestState json;
    json.raw_format = request::RawFormat::json;
    json.body = "{\"a\": 1 // note\n}";
    // Comments are removed before the body is tested as JSON; otherwise the note would get the
    // whole body quoted as a string.
    bruno_json_body(json);
    EXPECT_EQ(json.body, "{\"a\": 1 \n}");
}

}  // namespace
}  // namespace domain::script
