/*
 * Converts one Insomnia request mapping at a time and compares the result with a default request,
 * both written as JSON, so an expected text lists just the fields that changed. Most tests go
 * through convert, which parses the text, runs convert_request under a fixed location and hands
 * back the changed fields together with the import notes. An empty expected text therefore means
 * the result equals a new request. Later tests pass in inherited headers and auth, check the notes
 * and their order, and call the row converters directly.
 */
#include "domain/import/insomnia/request.h"

#include <gtest/gtest.h>

#include "dump.h"
#include "platform/records/write.h"

namespace domain::import::insomnia {
namespace {

namespace json = platform::json;

// Keeps both results of one conversion together, so a case can also require that a correct field
// result came without any note.
struct Converted {
    std::string fields;
    std::vector<ImportNote> notes;
};

Converted convert(std::string_view text, InsomniaInherited const& inherited = {}) {
    auto value = json::parse(text);
    // This expectation doesn't end the function on failure, so the steps below still need a value.
    // Text that fails to parse is reported here and then converted as a default json::Value, and
    // the empty result is never dereferenced.
    EXPECT_TRUE(value) << text;
    InsomniaTemplateContext context;
    context.location = "W / R";
    std::vector<ImportNote> notes;
    auto request = convert_request(value ? *value : json::Value(), inherited, context, {"W", "R"}, notes);
    // Built on the first call and reused by later ones, because the default request is the same
    // for every case.
    static auto const base = platform::records::to_json_value(request::RequestState{});
    Converted out;
    insomnia_test::diff_lines(platform::records::to_json_value(request), base, "", "", out.fields);
    out.notes = std::move(notes);
    return out;
}

// The fields text is matched exactly, so its lines must stand in the order in which diff_lines
// writes them.
struct InsomniaRequestCase {
    char const* name;
    std::string request;
    std::string fields;
};

// Spells one key-value row as it appears in the serialised request, with members in the order key,
// value, description, enabled. The texts are joined without JSON escaping, so a key or value
// holding a quote or backslash would not match real output.
std::string header(std::string const& key, std::string const& value, bool enabled = true) {
    return R"({"key":")" + key + R"(","value":")" + value + R"(","description":"","enabled":)" +
           (enabled ? "true" : "false") + "}";
}

// Each row fixes one rule. In the path parameter case the URL names just :id, so the row for
// "other" is dropped although it comes first. The method is upper-cased as plain text, so a tag
// inside it turns from _.m into _.M and stays unconverted.
TEST(ConvertRequest, Fields) {
    // For the disabled spellings, true, 1 and "yes" switch a row off, while "maybe" and a missing
    // flag leave it on. For repeated headers, X-A: 1, B: 2, x-a: 3 becomes x-a: 3, B: 2: the later
    // spelling and value move into the earlier position, and the order of the rest stays.
    std::vector<InsomniaRequestCase> const cases = {
        {"empty request is a new GET request", "{}", ""},
        {"blank method", R"({"method": "  "})", ""},
        {"method trimmed and upper-cased", R"({"method": " patch "})", "method: \"PATCH\"\n"},
        {"method tags are not converted", R"({"method": "{{ _.m }}"})", "method: \"{{ _.M }}\"\n"},
        {"query stays in the URL", R"({"url": "/a?b=1"})", "url: \"/a?b=1\"\n"},
        {"path parameters follow the URL",
         R"({"url": "{{ _.base }}/users/:id", "pathParameters": [{"name": "other", "value": "x"},
             {"name": "id", "value": "{{ _.uid }}", "description": "d"}]})",
         "url: \"{{base}}/users/:id\"\npath_params: "
         "[{\"key\":\"id\",\"value\":\"{{uid}}\",\"description\":\"d\",\"enabled\":true}]\n"},
        {"disabled spellings",
         R"({"parameters": [{"name": "a", "disabled": true}, {"name": "b", "disabled": 1},
             {"name": "c", "disabled": "yes"}, {"name": "d", "disabled": "maybe"}, {"name": "e"}]})",
         "params: [" + header("a", "", false) + "," + header("b", "", false) + "," + header("c", "", false) +
             "," + header("d", "") + "," + header("e", "") + "]\n"},
        {"two headers of one name leave the later at the earlier's place",
         R"({"headers": [{"name": "X-A", "value": "1"}, {"name": "B", "value": "2"}, {"name": "x-a", "value": "3"}]})",
         "headers: [" + header("x-a", "3") + "," + header("B", "2") + "]\n"},
        {"disabled Content-Type does not stop the append",
         R"({"headers": [{"name": "Content-Type", "value": "text/plain", "disabled": true}],
             "body": {"mimeType": "application/json; charset=utf-8", "text": "{}"}})",
         "headers: [" + header("Content-Type", "text/plain", false) + "," +
             header("Content-Type", "application/json") + "]\nbody: \"{}\"\nraw_format: \"json\"\n"},
        {"xml in any case", R"({"body": {"mimeType": "Text/XML", "text": "<a/>"}})",
         "headers: [" + header("Content-Type", "application/xml") +
             "]\nbody: \"<a/>\"\nraw_format: \"xml\"\n"},
        {"other media type keeps its text", R"({"body": {"mimeType": "text/plain", "text": "hi"}})",
         "headers: [" + header("Content-Type", "text/plain") + "]\nbody: \"hi\"\n"},
        {"no media type, a body text and no header", R"({"body": {"text": "hi"}})", "body: \"hi\"\n"},
        {"empty body", R"({"body": {"mimeType": "", "text": ""}})", ""},
        {"body that is not a mapping", R"({"body": "text"})", ""},
        {"multipart type is case-sensitive",
         R"({"body": {"mimeType": "multipart/form-data", "params": [{"name": "f", "type": "File", "value": "v",
             "fileName": "/x"}, {"name": "g", "type": "file", "value": "v", "fileName": "/y"}]}})",
         "body_mode: \"multipart-form\"\nmultipart_params: "
         "[{\"key\":\"f\",\"value\":\"v\",\"kind\":\"text\",\"content_type\":\"\",\"description\":\"\","
         "\"enabled\":"
         "true},{\"key\":\"g\",\"value\":\"/y\",\"kind\":\"file\",\"content_type\":\"\",\"description\":\"\","
         "\"enabled\":true}]\n"},
        {"GraphQL variables as text", R"({"body": {"mimeType": "application/graphql",
             "text": "{\"query\": \"{ a }\", \"variables\": \"{{ _.v }}\"}"}})",
         "body_mode: \"graph-ql\"\ngraphql.query: \"{ a }\"\ngraphql.variables: \"{{v}}\"\n"},
        {"GraphQL null variables", R"({"body": {"mimeType": "application/graphql",
             "text": " {\"query\": \"{ a }\", \"variables\": null} "}})",
         "body_mode: \"graph-ql\"\ngraphql.query: \"{ a }\"\n"},
        {"GraphQL variables as indented JSON", R"({"body": {"mimeType": "application/graphql",
             "text": "{\"query\": \"{ a }\", \"variables\": {\"id\": \"{{ _.id }}\", \"e\": {}, \"l\": [1]}}"}})",
         "body_mode: \"graph-ql\"\ngraphql.query: \"{ a }\"\ngraphql.variables: "
         "\"{\\n  \\\"id\\\": \\\"{{id}}\\\",\\n  \\\"e\\\": {},\\n  \\\"l\\\": [\\n    1\\n  ]\\n}\"\n"},
        {"binary file", R"({"body": {"mimeType": "application/octet-stream", "fileName": "{{ _.dir }}/a.bin",
             "text": "ignored"}})",
         "body_mode: \"binary-file\"\nbinary_file: \"{{dir}}/a.bin\"\n"},
        {"form rows", R"({"body": {"mimeType": "application/x-www-form-urlencoded", "params": [
             {"name": "a", "value": "{{ _.v }}"}, {"name": "", "value": ""}, {"name": "b", "disabled": true}]}})",
         "body_mode: \"form-url-encoded\"\nform_params: [" + header("a", "{{v}}") + "," +
             header("b", "", false) + "]\n"},
        {"empty GraphQL body", R"({"body": {"mimeType": "application/graphql", "text": ""}})",
         "body_mode: \"graph-ql\"\n"},
        {"follow redirects off", R"({"settingFollowRedirects": "off"})",
         "settings.follow_redirects: false\n"},
        {"follow redirects Off", R"({"settingFollowRedirects": "Off"})", ""},
        {"format 5 follow redirects off", R"({"settings": {"followRedirects": "off"}})",
         "settings.follow_redirects: false\n"},
        {"format 5 boolean false", R"({"settings": {"followRedirects": false}})", ""},
        {"format 4 name wins", R"({"settingFollowRedirects": "on", "settings": {"followRedirects": "off"}})",
         ""},
        {"encode URL off", R"({"settingEncodeUrl": "no"})", "settings.encode_url: false\n"},
        {"format 5 encode URL off", R"({"settings": {"encodeUrl": false}})", "settings.encode_url: false\n"},
        {"unreadable encode flag falls back",
         R"({"settingEncodeUrl": "x", "settings": {"encodeUrl": "off"}})", "settings.encode_url: false\n"},
    };
    // The two settings read their text differently. Follow redirects is turned off just by the
    // exact text "off", so "Off" and a boolean false leave it on. Encode URL also accepts "no" and
    // false, and when the format 4 value is unreadable, as with "x", the format 5 value decides. A
    // readable format 4 value wins, as "on" does over "off".
    for (auto const& c : cases) {
        auto out = convert(c.request);
        EXPECT_EQ(out.fields, c.fields) << c.name;
        // Even input that is ignored, such as a body that isn't a mapping, has to pass silently.
        EXPECT_TRUE(out.notes.empty()) << c.name;
    }
}

// The request's own accept: b takes the place of the inherited Accept: a, since names match in any
// case. The inherited Content-Type counts as present, so the body's text/plain is not appended as
// a second one, and the raw format is still json.
TEST(ConvertRequest, InheritedHeadersAndContentType) {
    InsomniaInherited inherited;
    inherited.headers = {{"Accept", "a", "", true}, {"Content-Type", "application/vnd.api+json", "", true}};
    auto out = convert(R"({"headers": [{"name": "accept", "value": "b"}],
                           "body": {"mimeType": "text/plain", "text": "{}"}})",
                       inherited);
    EXPECT_EQ(out.fields, "headers: [" + header("accept", "b") + "," +
                              header("Content-Type", "application/vnd.api+json") +
                              "]\nbody: \"{}\"\nraw_format: \"json\"\n");
}

// A plain application/json type loses its parameters when the header is appended, as the charset
// case above shows. This type must keep "; profile=x", yet still select the json raw format.
TEST(ConvertRequest, LdJsonKeepsTheWholeMimeType) {
    auto out = convert(R"({"body": {"mimeType": "application/ld+json; profile=x", "text": "{}"}})");
    EXPECT_EQ(out.fields, "headers: [" + header("Content-Type", "application/ld+json; profile=x") +
                              "]\nbody: \"{}\"\nraw_format: \"json\"\n");
}

// The text is valid JSON, so the parse check in convert holds, but an array offers no request
// members. The inherited headers and auth must be applied all the same.
TEST(ConvertRequest, NotAMappingKeepsWhatItInherits) {
    InsomniaInherited inherited;
    inherited.headers = {{"X", "1", "", true}};
    inherited.auth.kind = auth::AuthKind::bearer;
    inherited.auth.token = "t";
    auto out = convert("[1, 2]", inherited);
    EXPECT_EQ(out.fields, "headers: [" + header("X", "1") + "]\nauth.kind: \"bearer\"\nauth.token: \"t\"\n");
}

TEST(ConvertRequest, NotesInOrder) {
    auto out = convert(R"({"body": {"mimeType": "application/graphql", "text": "[1]"},
                           "authentication": {"type": "bearer", "prefix": "Token", "token": "t"}})");
    auto unsupported = convert(R"({"authentication": {"type": "hawk"}})");
    // This one has to stop the test on a mismatch, because the next lines index into the notes.
    ASSERT_EQ(out.notes.size(), 2u);
    EXPECT_EQ(out.notes[0].message,
              "GraphQL body isn't the {query, variables} JSON Insomnia writes — imported as the query text");
    EXPECT_EQ(out.notes[1].message,
              "Bearer prefix \"Token\" dropped — Velmor always sends \"Bearer <token>\"");
    ASSERT_EQ(unsupported.notes.size(), 1u);
    // Compares the whole note, so the location set in convert and the false flag are checked along
    // with the message.
    EXPECT_EQ(
        unsupported.notes[0],
        (ImportNote{"W / R",
                    "Auth scheme \"hawk\" recorded, but Velmor has no fields for it — the request is sent "
                    "unauthenticated",
                    false}));
    // The fields also hold the body mode and auth lines, so this only searches for the line that
    // proves the unreadable GraphQL text was kept as the query.
    EXPECT_EQ(out.fields.find("graphql.query: \"[1]\"") != std::string::npos, true);
}

TEST(ConvertRow, KeepsRowsWithEitherText) {
    InsomniaTemplateContext context;
    // Parse results are dereferenced unchecked in this test, which holds because the literals are
    // valid JSON. A row with both texts empty gives nothing, and so does a value that isn't a
    // mapping.
    EXPECT_FALSE(convert_row(*json::parse(R"({"name": "", "value": ""})"), context));
    EXPECT_FALSE(convert_row(*json::parse("3"), context));
    // A single blank counts as a name, so the row is kept and the blank isn't trimmed away. Tags
    // in the description stay as written.
    auto row = convert_row(*json::parse(R"({"name": " ", "description": "{{ _.x }}"})"), context);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->key, " ");
    EXPECT_EQ(row->description, "{{ _.x }}");
    // A multipart row needs a name: with an empty one it is dropped even though it has a value.
    EXPECT_FALSE(convert_multipart_row(*json::parse(R"({"name": "", "value": "v"})"), context));
}

}  // namespace
}  // namespace domain::import::insomnia
