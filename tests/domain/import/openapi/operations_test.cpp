/*
 * Checks the steps that turn one OpenAPI operation into a request: parameter rows, body fields and
 * auth. parameter_rows handles one parameter, and assemble_parameters merges the lists of a path
 * item and an operation into query, header and path rows. request_body picks one media type and
 * may add a Content-Type row to the header list passed to it, so headers have to be gathered
 * before the body. security_auth reduces the listed requirements to one scheme. These four also
 * take the whole document, because references are looked up in it. What is dropped or only partly
 * carried over is reported as a note, and the tests compare those too.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "domain/import/openapi/body.h"
#include "domain/import/openapi/parameters.h"
#include "domain/import/openapi/security.h"
#include "domain/import/yaak/fixture.h"
#include "platform/json/parse.h"
#include "platform/json/writer.h"

namespace {

using import_test::parse_json;
using namespace domain::import::openapi;
using domain::auth::AuthKind;
using domain::request::BodyMode;
using domain::request::KeyValue;
using domain::request::RawFormat;
using platform::json::Value;

// A document without components, for calls whose input contains no references.
Value const kEmpty = parse_json("{}");

// An enum gives one row per value with at most one switched on: the default if it is listed, else
// the first when the parameter is required, else none. With values 1, 2, 3 and default 2 the rows
// are off, on, off. A default written as 2.0 does not count as the listed 2, so that case switches
// on the row for 1.
TEST(OpenApiParameters, RowsByParameter) {
    struct Case {
        char const* name;
        char const* parameter;
        // The fields of a row are key, value, description and whether it is enabled. An empty list
        // means the parameter gives no row, as for a blank name.
        std::vector<KeyValue> rows;
    };
    // An object gives a row per property, on when it has a value or is required. The object's
    // example wins over a property's default, so filter.b is "from example" and not 1. The key
    // depends on the style: "gt" for an exploded query, "effective_at[gt]" for deepObject,
    // "X-Filter.a" in a header. Without explode all goes into one row as name,value pairs:
    // "from,1,to," has the required "to" with an empty value, and the optional "step" without one
    // is left out.
    Case const cases[] = {
        {"no name", R"({"name": " ", "in": "query"})", {}},
        {"enum with default",
         R"({"name": "n", "schema": {"enum": [1, 2, 3], "default": 2}})",
         {{"n", "1", "", false}, {"n", "2", "", true}, {"n", "3", "", false}}},
        {"enum required",
         R"({"name": "n", "required": true, "schema": {"enum": [1, 2]}})",
         {{"n", "1", "", true}, {"n", "2", "", false}}},
        {"enum neither",
         R"({"name": "n", "schema": {"enum": [1, 2]}})",
         {{"n", "1", "", false}, {"n", "2", "", false}}},
        {"enum default not listed",
         R"({"name": "n", "required": "yes", "schema": {"enum": [1, 2], "default": 2.0}})",
         {{"n", "1", "", true}, {"n", "2", "", false}}},
        {"object",
         R"({"name": "filter", "description": "d", "schema": {"type": "object", "required": ["c"],
                       "example": {"b": "from example"},
                       "properties": {"a": {"default": 5}, "b": {"default": 1}, "c": {}, "d": {"example": [1]}}}})",
         {{"filter.a", "5", "", true},
          {"filter.b", "from example", "", true},
          {"filter.c", "", "", true},
          {"filter.d", "[1]", "", true}}},
        // A query object goes as its style says: form and exploded by default.
        {"query object, exploded form",
         R"({"name": "effective_at", "in": "query", "schema": {"type": "object",
                       "properties": {"gt": {"example": 1}, "lt": {}}}})",
         {{"gt", "1", "", true}, {"lt", "", "", false}}},
        {"query object, deepObject",
         R"({"name": "effective_at", "in": "query", "style": "deepObject", "schema": {"type": "object",
                       "properties": {"gt": {"example": 1}, "lt": {}}}})",
         {{"effective_at[gt]", "1", "", true}, {"effective_at[lt]", "", "", false}}},
        {"query object, form not exploded",
         R"({"name": "range", "in": "query", "explode": false, "schema": {"type": "object", "required": ["to"],
                       "properties": {"from": {"default": 1}, "to": {}, "step": {}}}})",
         {{"range", "from,1,to,", "", true}}},
        {"header object stays dotted",
         R"({"name": "X-Filter", "in": "header", "schema": {"type": "object", "properties": {"a": {}}}})",
         {{"X-Filter.a", "", "", false}}},
        {"object without properties",
         R"({"name": "o", "schema": {"type": "object"}})",
         {{"o", "", "", false}}},
        {"example first",
         R"({"name": "e", "example": "a", "examples": {"x": {"value": "b"}}, "schema": {"default": "c"}})",
         {{"e", "a", "", true}}},
        {"examples object",
         R"({"name": "e", "examples": {"x": {"value": 3}}, "schema": {"default": "c"}})",
         {{"e", "3", "", true}}},
        {"examples without value",
         R"({"name": "e", "examples": {"x": {"summary": "s"}}, "schema": {"default": "c"}})",
         {{"e", "c", "", true}}},
        {"examples naming a shared one",
         R"({"name": "e", "examples": {"x": {"$ref": "#/components/examples/Three"}}, "schema": {"default": "c"}})",
         {{"e", "3", "", true}}},
        {"examples naming none there",
         R"({"name": "e", "examples": {"x": {"$ref": "#/components/examples/None"}}, "schema": {"default": "c"}})",
         {{"e", "c", "", true}}},
        {"schema example", R"({"name": "e", "schema": {"example": true}})", {{"e", "true", "", true}}},
        {"items example",
         R"({"name": "e", "schema": {"type": "array", "items": {"example": "i", "enum": ["x"]}}})",
         {{"e", "i", "", true}}},
        {"items enum",
         R"({"name": "e", "schema": {"type": "array", "items": {"enum": ["x", "y"]}}})",
         {{"e", "x", "", true}}},
        {"schema examples",
         R"({"name": "e", "schema": {"examples": ["first"]}})",
         {{"e", "first", "", true}}},
        {"minimum", R"({"name": "e", "schema": {"type": "integer", "minimum": 1}})", {{"e", "1", "", true}}},
        {"nothing, required",
         R"({"name": "e", "required": true, "description": "d"})",
         {{"e", "", "d", true}}},
        {"nothing, optional", R"({"name": "e"})", {{"e", "", "", false}}},
        {"null example", R"({"name": "e", "example": null})", {{"e", "", "", true}}},
    };
    // Holds one shared example. The case that refers to Three gets 3 from it, while the reference
    // to None finds nothing and falls back to the schema's default.
    auto const document =
        parse_json(R"({"components": {"examples": {"Three": {"summary": "s", "value": 3}}}})");
    // For plain values the parameter's own example comes first, then the first entry of its
    // examples, then the schema. An entry without a value is passed over. For arrays an example on
    // the items comes before their enum. An explicit null example still counts as given: its row
    // has empty text but is enabled, unlike the row of an optional parameter with nothing at all.
    for (auto const& c : cases)
        EXPECT_EQ(parameter_rows(parse_json(c.parameter), document), c.rows) << c.name;
}

TEST(OpenApiParameters, Assembly) {
    auto document = parse_json(
        R"({"components": {"parameters": {"Limit": {"name": "limit", "in": "query", "example": 1}}}})");
    // The name dup occurs twice in the same list, to show what an operation's parameter replaces
    // when there is more than one match.
    auto path_item =
        parse_json(R"({"parameters": [{"$ref": "#/components/parameters/Limit"}, {"name": "p", "in": "path"},
                                             {"name": "dup", "in": "query", "example": "first"}, {"name": "dup", "in": "query", "example": "second"}]})");
    // A parameter is identified by its name together with its place, so limit in the query
    // replaces the shared one while limit in the header is added beside it. The last two have no
    // recognised place, since "Query" is compared with its case and "nothing" names none; neither
    // gives a row.
    auto operation = parse_json(R"({"parameters": [{"name": "limit", "in": "query", "example": 2},
                                              {"name": "limit", "in": "header", "example": 3},
                                              {"name": "dup", "in": "query", "example": "op"},
                                              {"name": "session", "in": "cookie"},
                                              {"name": "q", "in": "Query"},
                                              {"name": "nothing"}]})");
    domain::import::ImportResult result;
    auto rows = assemble_parameters(path_item, operation, document, "L", result);
    // A replacement takes the position of the parameter it replaces: limit stays first with 2
    // instead of 1. The operation's dup takes the place of the first dup only, and the second one
    // survives.
    EXPECT_EQ(rows.query,
              (std::vector<KeyValue>{
                  {"limit", "2", "", true}, {"dup", "op", "", true}, {"dup", "second", "", true}}));
    EXPECT_EQ(rows.headers, (std::vector<KeyValue>{{"limit", "3", "", true}}));
    // The path parameter has no value and is not marked required, so its row is present but
    // disabled.
    EXPECT_EQ(rows.path, (std::vector<KeyValue>{{"p", "", "", false}}));
    // Only the cookie parameter is reported. The two without a recognised place are dropped
    // silently.
    ASSERT_EQ(result.notes.size(), 1u);
    EXPECT_EQ(result.notes[0].message,
              "Skipped cookie parameter \"session\" — the jar is not a request-authoring surface");
    EXPECT_TRUE(result.notes[0].skipped);
    EXPECT_EQ(result.notes[0].location, "L");
}

// What one body import leaves behind: the fields it returns, the header list it may have extended,
// and the text of its notes.
struct Body {
    BodyFields fields;
    std::vector<KeyValue> headers;
    std::vector<std::string> notes;
};

// Runs request_body for an operation given as text. The headers are taken by value and moved into
// the result, because the call changes the list in place and the tests look at it afterwards. The
// document is empty, so operations with references have to call request_body directly.
Body body(std::string_view operation, std::vector<KeyValue> headers = {}) {
    Body out;
    out.headers = std::move(headers);
    domain::import::ImportResult result;
    out.fields = request_body(parse_json(operation), kEmpty, out.headers, "L", result);
    for (auto const& n : result.notes) out.notes.push_back(n.message);
    return out;
}

// A named example that is a reference to the document's shared examples,
// beside a schema made of allOf, as the museum tickets example has it.
TEST(OpenApiBody, NamedExampleByReference) {
    // The example has a ticketDate that no part of the schema lists, which shows below whether an
    // example is sent whole or cut down to the schema.
    auto const document = parse_json(R"({"components": {
        "examples": {"BuyGeneralTicketsRequestExample": {"summary": "General entry ticket",
            "value": {"ticketType": "general", "ticketDate": "2023-09-07", "email": "todd@example.com"}}},
        "schemas": {"Ticket": {"type": "object", "properties": {"ticketType": {"type": "string"}}},
            "BuyMuseumTickets": {"allOf": [{"$ref": "#/components/schemas/Ticket"},
                {"type": "object", "properties": {"email": {"type": "string"}}}]}}}})");
    auto const operation = parse_json(R"({"requestBody": {"content": {"application/json": {
        "schema": {"$ref": "#/components/schemas/BuyMuseumTickets"},
        "examples": {"general_entry": {"$ref": "#/components/examples/BuyGeneralTicketsRequestExample"}}}}}})");
    std::vector<KeyValue> headers;
    domain::import::ImportResult result;
    // The example wins over a sample built from the schema and is written whole, in its own member
    // order and indented by two spaces.
    auto fields = request_body(operation, document, headers, "L", result);
    EXPECT_EQ(fields.raw_format, RawFormat::json);
    EXPECT_EQ(fields.body,
              "{\n  \"ticketType\": \"general\",\n  \"ticketDate\": \"2023-09-07\",\n  \"email\": "
              "\"todd@example.com\"\n}");
    EXPECT_TRUE(result.notes.empty());

    // A form whose example is named the same way fills its rows from it.
    auto const form = parse_json(R"({"requestBody": {"content": {"application/x-www-form-urlencoded": {
        "schema": {"type": "object", "properties": {"email": {"type": "string"}}},
        "examples": {"general_entry": {"$ref": "#/components/examples/BuyGeneralTicketsRequestExample"}}}}}})");
    auto form_fields = request_body(form, document, headers, "L", result);
    // A form takes its rows from the schema's properties, not from the example. The example has
    // three members, but only email is declared, so there is one row.
    ASSERT_EQ(form_fields.form_params.size(), 1u);
    EXPECT_EQ(form_fields.form_params[0].value, "todd@example.com");
}

// One media type is imported and the others are named in a note. The choice goes by kind before
// document order: XML is taken over plain text listed ahead of it, and the URL-encoded form over
// the multipart form and an unknown type that both come earlier.
TEST(OpenApiBody, MediaTypeChoice) {
    struct Case {
        char const* content;
        BodyMode mode;
        RawFormat format;
        std::string text;
        std::vector<std::string> notes;
    };
    Case const cases[] = {
        {R"({"text/plain": {"example": "t"}, "application/xml": {"example": "<a/>"}})",
         BodyMode::raw,
         RawFormat::xml,
         "<a/>",
         {"Only \"application/xml\" was imported — also documented as: text/plain"}},
        {R"({"application/json; charset=utf-8": {}})",
         BodyMode::raw,
         RawFormat::text,
         "",
         {"Request body media type \"application/json; charset=utf-8\" has no editor — left empty"}},
        {R"({"application/problem+json": {"example": {"a": [1]}}})",
         BodyMode::raw,
         RawFormat::json,
         "{\n  \"a\": [\n    1\n  ]\n}",
         {}},
        {R"({"application/vnd.api+json; charset=utf-8": {"example": "abc"}})",
         BodyMode::raw,
         RawFormat::json,
         "\"abc\"",
         {}},
        {R"({"application/json": {}})", BodyMode::raw, RawFormat::json, "null", {}},
        {R"({"application/json": {"schema": {"example": 4, "default": 5}}})",
         BodyMode::raw,
         RawFormat::json,
         "4",
         {}},
        {R"({"application/json": {"schema": {"default": 5}}})", BodyMode::raw, RawFormat::json, "5", {}},
        {R"({"text/csv": {"example": 12}, "x/y": {}})",
         BodyMode::raw,
         RawFormat::text,
         "12",
         {"Only \"text/csv\" was imported — also documented as: x/y"}},
        {R"({"text/plain": {"schema": {}}})",
         BodyMode::raw,
         RawFormat::text,
         "",
         {"No example for the text body — left empty"}},
        {R"({"Application/Octet-Stream": {}})",
         BodyMode::binary_file,
         RawFormat::text,
         "",
         {"Request body is `application/octet-stream` — choose a file"}},
        {R"({"MULTIPART/FORM-DATA": {}})", BodyMode::multipart_form, RawFormat::text, "", {}},
        {R"({"x/y": {}, "multipart/form-data": {}, "application/x-www-form-urlencoded": {}})",
         BodyMode::form_url_encoded,
         RawFormat::text,
         "",
         {"Only \"application/x-www-form-urlencoded\" was imported — also documented as: x/y, "
          "multipart/form-data"}},
        {R"({})", BodyMode::raw, RawFormat::text, "", {}},
        // Any media type: what the example or schema holds.
        {R"({"*/*": {"schema": {"type": "object", "properties": {"n": {"type": "integer", "example": 2}}}}})",
         BodyMode::raw,
         RawFormat::json,
         "{\n  \"n\": 2\n}",
         {}},
        {R"({"*/*": {"example": "plain words"}})", BodyMode::raw, RawFormat::text, "plain words", {}},
        {R"({"*/*": {}})", BodyMode::raw, RawFormat::text, "", {"No example for the text body — left empty"}},
    };
    for (auto const& c : cases) {
        auto out = body(fmt::format(R"({{"requestBody": {{"content": {}}}}})", c.content));
        EXPECT_EQ(out.fields.body_mode, c.mode) << c.content;
        EXPECT_EQ(out.fields.raw_format, c.format) << c.content;
        EXPECT_EQ(out.fields.body, c.text) << c.content;
        // Comparing the whole list also checks that the cases with an empty list stay silent.
        EXPECT_EQ(out.notes, c.notes) << c.content;
    }
    // An operation without a body, or with content of the wrong type, gives an empty raw body and
    // no failure.
    EXPECT_EQ(body("{}").fields.body_mode, BodyMode::raw);
    EXPECT_EQ(body(R"({"requestBody": {"content": []}})").fields.body, "");
}

// Form and multipart rows carry the values the document gives, as a JSON
// body does, and go out when they have one; a row without is switched on
// only when the property is required.
TEST(OpenApiBody, FormRowsCarryTheDocumentsValues) {
    // The part of a row that this test compares. It leaves out the description, and it lets form
    // and multipart rows be collected in one list.
    struct Row {
        std::string key;
        std::string value;
        bool enabled;
        bool operator==(Row const&) const = default;
    };
    struct Case {
        char const* media_type;
        // The sources are tried for each property separately. In the second case tag comes from
        // the media type's example, age from the schema's example as 9, and tags from its own
        // example, so an example that covers only some properties does not hide the rest. An array
        // becomes compact JSON text. An empty examples list counts as no value, which leaves the
        // optional row off.
        std::vector<Row> rows;
    } const cases[] = {
        {R"({"schema": {"type": "object", "required": ["name"], "properties": {
              "name": {"type": "string"}, "tag": {"type": "string", "example": "dog"},
              "age": {"type": "integer", "default": 3}, "note": {"type": "string"}}}})",
         {{"name", "", true}, {"tag", "dog", true}, {"age", "3", true}, {"note", "", false}}},
        // The media type's example object, then the schema's, then the property's own.
        {R"({"example": {"tag": "cat"}, "schema": {"example": {"tag": "owl", "age": 9},
              "properties": {"tag": {"example": "dog"}, "age": {}, "tags": {"example": ["a", "b"]}}}})",
         {{"tag", "cat", true}, {"age", "9", true}, {"tags", "[\"a\",\"b\"]", true}}},
        {R"({"examples": {"first": {"value": {"tag": "elk"}}},
              "schema": {"properties": {"tag": {"example": "dog"}}}})",
         {{"tag", "elk", true}}},
        {R"({"schema": {"$ref": "#/components/schemas/Pet"}})", {{"tag", "ref", true}}},
        // The examples arrays of 3.1 schemas: the property's after its
        // default, the schema's first example object after its example.
        {R"({"schema": {"properties": {"tag": {"examples": ["elk", "owl"]}, "age": {"default": 3, "examples": [4]},
              "none": {"examples": []}}}})",
         {{"tag", "elk", true}, {"age", "3", true}, {"none", "", false}}},
        {R"({"schema": {"examples": [{"tag": "fox"}, {"tag": "cat"}], "properties": {"tag": {"example": "dog"},
              "age": {"examples": [2]}}}})",
         {{"tag", "fox", true}, {"age", "2", true}}},
        {R"({"schema": {"example": {"tag": "owl"}, "examples": [{"tag": "fox"}], "properties": {"tag": {}}}})",
         {{"tag", "owl", true}}},
    };
    // Pet refers on to Tag, so the value "ref" is found only if references are followed both for
    // the schema and for its property.
    auto const document = parse_json(R"({"components": {"schemas": {
        "Pet": {"properties": {"tag": {"$ref": "#/components/schemas/Tag"}}},
        "Tag": {"type": "string", "example": "ref"}}}})");
    for (auto const& c : cases) {
        // Both form types must give the same rows from the same description, so each case runs
        // once for each.
        for (auto const* type : {"application/x-www-form-urlencoded", "multipart/form-data"}) {
            std::vector<KeyValue> headers;
            domain::import::ImportResult result;
            auto fields =
                request_body(parse_json(fmt::format(R"({{"requestBody": {{"content": {{"{}": {}}}}}}})", type,
                                                    c.media_type)),
                             document, headers, "L", result);
            std::vector<Row> rows;
            // Each media type is expected to fill just one of these two lists. Joining them avoids
            // a branch, and if both were filled the rows would appear twice and the comparison
            // would fail.
            for (auto const& r : fields.form_params) rows.push_back({r.key, r.value, r.enabled});
            for (auto const& r : fields.multipart_params) rows.push_back({r.key, r.value, r.enabled});
            EXPECT_EQ(rows, c.rows) << type << " " << c.media_type;
        }
    }
    // A file part takes no value from an example, and is chosen by the user.
    std::vector<KeyValue> headers;
    domain::import::ImportResult result;
    // The binary format marks the property as a file. Its example "x.png" is ignored, and as the
    // property is not required the row stays off.
    auto upload = request_body(parse_json(R"({"requestBody": {"content": {"multipart/form-data": {"schema": {
        "properties": {"file": {"type": "string", "format": "binary", "example": "x.png"}}}}}}})"),
                               kEmpty, headers, "L", result);
    ASSERT_EQ(upload.multipart_params.size(), 1u);
    EXPECT_EQ(upload.multipart_params[0].value, "");
    EXPECT_FALSE(upload.multipart_params[0].enabled);
}

// JSON and XML bodies add a Content-Type row unless an enabled one is already there, and a plain
// text body adds none.
TEST(OpenApiBody, ContentTypeHeaders) {
    auto json = R"({"requestBody": {"content": {"application/json": {"example": 1}}}})";
    EXPECT_EQ(body(json).headers, (std::vector<KeyValue>{{"Content-Type", "application/json", "", true}}));
    // The existing header is found although its case differs, and its value is kept.
    EXPECT_EQ(body(json, {{"content-type", "x", "", true}}).headers,
              (std::vector<KeyValue>{{"content-type", "x", "", true}}));
    // A disabled header is not sent, so it does not count as present: the list holds it and the
    // added row.
    EXPECT_EQ(body(json, {{"Content-Type", "x", "", false}}).headers.size(), 2u);
    auto xml = body(R"({"requestBody": {"content": {"application/xml": {"schema": {"type": "object"}}}}})");
    EXPECT_EQ(xml.headers, (std::vector<KeyValue>{{"Content-Type", "application/xml", "", true}}));
    // The schema alone does not produce XML text. The body stays empty with a note, and the header
    // is added all the same.
    EXPECT_EQ(xml.notes, std::vector<std::string>{"No example for the xml body — left empty"});
    EXPECT_TRUE(body(R"({"requestBody": {"content": {"text/plain": {"example": "t"}}}})").headers.empty());
}

TEST(OpenApiSecurity, Requirements) {
    // The schemes cover spellings and shapes as well as kinds: capitals in "Basic" and "COOKIE", a
    // flow key in snake case under P, a flow that is a number under Q, a reference under R, and a
    // scheme that is no object under S.
    auto schemes = parse_json(R"({
        "A": {"type": "http", "scheme": "Basic"}, "B": {"type": "http", "scheme": "bearer"},
        "C": {"type": "apiKey", "in": "query", "name": "key"},
        "H": {"type": "apiKey", "in": "header", "name": "X-Key"},
        "K": {"type": "apiKey", "in": "COOKIE", "name": "k"},
        "D": {"type": "http", "scheme": "Digest"},
        "O": {"type": "oauth2", "flows": {"implicit": {"authorizationUrl": "i"}, "password": {"tokenUrl": "p"}}},
        "P": {"type": "oauth2", "flows": {"client_credentials": {}}},
        "Q": {"type": "oauth2", "flows": {"clientCredentials": 3}},
        "R": {"$ref": "#/components/securitySchemes/B"},
        "S": 7
    })");
    // The same schemes are also placed inside a document, because R refers to B by its path from
    // the document's root and could not be resolved from the bare list.
    auto document = parse_json(fmt::format(R"({{"components": {{"securitySchemes": {}}}}})",
                                           platform::json::write_compact(schemes)));
    struct Case {
        char const* requirements;
        AuthKind kind;
        std::string unsupported;
        std::vector<std::string> notes;
    };
    // The first entry decides: an empty object or a number there means no auth, even when a usable
    // scheme follows. If one entry names two schemes, the first is applied. Later entries are
    // named in a note, leaving out the number 5 and the empty object. P has no flow under a known
    // key and is recorded as "oauth2 (no flow)", while for Q the key is enough and its value does
    // not matter.
    Case const cases[] = {
        {R"([{}, {"A": []}])", AuthKind::none, "", {}},
        {R"([3, {"A": []}])", AuthKind::none, "", {}},
        {R"([{"A": [], "B": []}])", AuthKind::basic, "", {}},
        {R"([{"A": []}, {"B": []}, 5, {"C": []}])",
         AuthKind::basic,
         "",
         {"note: Multiple security requirements listed (OR) — only \"A\" was applied; also documented: B, "
          "C"}},
        {R"([{"A": []}, {}])", AuthKind::basic, "", {}},
        {R"([{"Z": []}])",
         AuthKind::none,
         "",
         {"skipped: Security requirement names undefined scheme \"Z\""}},
        {R"([{"C": []}])", AuthKind::api_key, "", {}},
        {R"([{"H": []}])", AuthKind::api_key, "", {}},
        {R"([{"K": []}])",
         AuthKind::none,
         "apiKey (cookie)",
         {"note: Security scheme \"K\" (apiKey (cookie)) recorded, but Velmor has no fields for it"}},
        {R"([{"D": []}])",
         AuthKind::none,
         "http (digest)",
         {"note: Security scheme \"D\" (http (digest)) recorded, but Velmor has no fields for it"}},
        {R"([{"O": ["a", 1, "b"]}])", AuthKind::oauth2, "", {}},
        {R"([{"P": []}])",
         AuthKind::none,
         "oauth2 (no flow)",
         {"note: Security scheme \"P\" (oauth2 (no flow)) recorded, but Velmor has no fields for it"}},
        {R"([{"Q": []}])", AuthKind::oauth2, "", {}},
        {R"([{"R": []}])", AuthKind::bearer, "", {}},
        {R"([{"S": []}])", AuthKind::none, "", {}},
    };
    for (auto const& c : cases) {
        auto list = parse_json(c.requirements);
        // A fresh list for each case, so that notes of one case cannot show up in the next.
        std::vector<domain::import::ImportNote> notes;
        auto auth = security_auth(list.as_array(), schemes, document, "L", notes);
        EXPECT_EQ(auth.kind, c.kind) << c.requirements;
        // A scheme that is recognised but has no matching fields keeps kind none and leaves its
        // description here in lower case, such as "http (digest)". That sets it apart from an
        // operation that needs no auth.
        EXPECT_EQ(auth.unsupported_scheme, c.unsupported) << c.requirements;
        std::vector<std::string> texts;
        // The prefix puts the skipped flag into the compared text. An undefined scheme is skipped,
        // while an unsupported one is only noted.
        for (auto const& n : notes) texts.push_back((n.skipped ? "skipped: " : "note: ") + n.message);
        EXPECT_EQ(texts, c.notes) << c.requirements;
    }

    std::vector<domain::import::ImportNote> notes;
    // The parsed list is a temporary that lives until the end of this statement, so its array
    // stays valid for the whole call.
    auto basic = security_auth(parse_json(R"([{"A": []}])").as_array(), schemes, document, "L", notes);
    // The document holds no credentials, so the fields are filled with variable placeholders for
    // the user to define.
    EXPECT_EQ(basic.username, "{{username}}");
    EXPECT_EQ(basic.password, "{{password}}");
    auto query = security_auth(parse_json(R"([{"C": []}])").as_array(), schemes, document, "L", notes);
    // The name comes from the scheme, while the value is again a placeholder.
    EXPECT_EQ(query.api_key_name, "key");
    EXPECT_EQ(query.api_key_value, "{{apiKey}}");
    EXPECT_EQ(query.api_key_location, domain::auth::ApiKeyLocation::query);
    auto oauth =
        security_auth(parse_json(R"([{"O": ["a", 1, "b"]}])").as_array(), schemes, document, "L", notes);
    // The implicit flow is listed first in O, but password is picked, and its tokenUrl "p" is the
    // address used.
    EXPECT_EQ(oauth.oauth2->grant_type, domain::auth::OAuth2GrantType::password);
    EXPECT_EQ(oauth.oauth2->access_token_url, "p");
    // The scopes are the strings of the requirement joined by a space; the number between them is
    // dropped.
    EXPECT_EQ(oauth.oauth2->scope, "a b");
    EXPECT_TRUE(oauth.oauth2->pkce);
    EXPECT_EQ(oauth.oauth2->client_auth, domain::auth::OAuth2ClientAuth::basic_header);
    EXPECT_EQ(oauth.oauth2->client_secret, "{{oauth_client_secret}}");
    auto odd_flow = security_auth(parse_json(R"([{"Q": []}])").as_array(), schemes, document, "L", notes);
    EXPECT_EQ(odd_flow.oauth2->grant_type, domain::auth::OAuth2GrantType::client_credentials);
    // The flow's value is a number and has no tokenUrl, so the address is empty while the grant
    // type still follows from the key.
    EXPECT_EQ(odd_flow.oauth2->access_token_url, "");
}

TEST(OpenApiSecurity, FlowPreference) {
    // The authorization code flow wins although it is listed last, so the choice follows a fixed
    // preference and not the order of the document.
    auto picked =
        pick_oauth2_flow(parse_json(R"({"implicit": {}, "password": {}, "authorizationCode": {}})"));
    ASSERT_TRUE(picked);
    // The grant is given in snake case, unlike the camel case key it was found under.
    EXPECT_EQ(picked->grant, "authorization_code");
    // Flow keys are matched exactly as OpenAPI spells them. Snake case or a hyphen matches
    // nothing, and the result is empty.
    EXPECT_FALSE(pick_oauth2_flow(parse_json(R"({"authorization_code": {}, "client-credentials": {}})")));
}

}  // namespace
