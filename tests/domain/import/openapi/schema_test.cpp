/*
 * Checks how sample values are made from OpenAPI schemas. Most tests are tables: a schema is
 * parsed from text, sample_value turns it into a JSON value, and write_compact gives the text that
 * is compared, so member order counts as well as content. The cases run from following $ref and
 * choosing a value for a plain schema to what ends a sample early: a cycle, the depth limit or the
 * node budget. kDocument is the read-only document against which references are resolved; tests
 * that need recursive or very wide schemas build their own.
 */
#include "domain/import/openapi/schema.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "domain/import/yaak/fixture.h"
#include "platform/json/parse.h"
#include "platform/json/writer.h"

namespace {

using import_test::parse_json;
using namespace domain::import::openapi;

// Keys with a slash, a tilde or no characters at all are here because a JSON Pointer needs special
// forms to reach them: ~1 for a slash, ~0 for a tilde, and a trailing slash for the empty key.
// LoopA and LoopB refer only to each other, so following them never reaches a real schema.
Value const kDocument = parse_json(R"({"components": {"schemas": {
    "Pet": {"type": "string", "format": "date"},
    "Pet/Rir": {"type": "integer", "example": 7},
    "A~B": {"type": "boolean"},
    "Alias": {"$ref": "#/components/schemas/Pet"},
    "Chain": {"$ref": "#/components/schemas/Alias"},
    "LoopA": {"$ref": "#/components/schemas/LoopB"},
    "LoopB": {"$ref": "#/components/schemas/LoopA"},
    "All": {"allOf": [{"type": "number"}, {"type": "string"}]},
    "": {"type": "boolean"}
}}})");

TEST(OpenApiSchema, References) {
    struct Case {
        char const* ref;
        // Compact JSON text, so an expected string carries its own quotes.
        char const* sample;
    };
    // Array positions are read leniently: +1 and 01 both reach the second allOf entry, the string.
    // By contrast -0, an index past the end and one too large for an integer resolve to nothing,
    // which samples as null, as do a missing name, a reference to another file and the bare root.
    // All, taken whole, gives the string of its later entry rather than the number of its first.
    Case const cases[] = {
        {"#/components/schemas/Pet", R"("1970-01-01")"},
        {"#/components/schemas/Pet~1Rir", "7"},
        {"#/components/schemas/A~0B", "true"},
        {"#/components/schemas/All/allOf/0", "0"},
        {"#/components/schemas/All/allOf/+1", R"("string")"},
        {"#/components/schemas/All/allOf/-0", "null"},
        {"#/components/schemas/All/allOf/2", "null"},
        {"#/components/schemas/All/allOf/01", R"("string")"},
        {"#/components/schemas/All/allOf/99999999999999999999999", "null"},
        {"#/components/schemas/Chain", R"("1970-01-01")"},
        {"#/components/schemas/LoopA", "null"},
        {"#/components/schemas/", "true"},
        {"#/components/schemas/Missing", "null"},
        {"other.yaml#/Pet", "null"},
        {"#", "null"},
        {"#/components/schemas/All", R"("string")"},
    };
    for (auto const& c : cases) {
        // Doubled braces are how fmt writes a literal brace; only the inner pair is replaced by
        // the reference.
        Value schema = parse_json(fmt::format(R"({{"$ref": "{}"}})", c.ref));
        EXPECT_EQ(platform::json::write_compact(sample_value(schema, kDocument)), c.sample) << c.ref;
    }
    // A cycle stops where the chain comes back: at B, which still refers to A.
    auto const& loop = resolve_ref(parse_json(R"({"$ref": "#/components/schemas/LoopA"})"), kDocument);
    EXPECT_EQ(platform::json::write_compact(loop), R"({"$ref":"#/components/schemas/LoopA"})");
    // Comparing addresses shows that the result is the node inside kDocument, not a copy. The
    // reference schema passed in was a temporary that is already gone, so the result is usable
    // here only because it points into the document.
    EXPECT_EQ(&loop, kDocument.find("components")->find("schemas")->find("LoopB"));
}

TEST(OpenApiSchema, Samples) {
    struct Case {
        char const* schema;
        char const* sample;
    };
    // An example wins over a default even when it is null, while an empty enum or an examples that
    // is not an array is passed over for the next source. Required properties come first: b is
    // declared before a, but a is required, so the sample is a then b, and the stray 3 in required
    // is ignored. Format names are case-sensitive, so Date falls back to the plain string. A $ref
    // that is not a string gives null even with a type beside it.
    Case const cases[] = {
        {R"({"type": ["string", "null"], "format": "date"})", R"("1970-01-01")"},
        {R"({"type": ["null"]})", "null"},
        {R"({"type": "integer", "example": 7})", "7"},
        {R"({"type": "integer", "default": 3, "example": null})", "null"},
        {R"({"enum": ["a", "b"]})", R"("a")"},
        {R"({"enum": [], "examples": [4]})", "4"},
        {R"({"examples": {"a": 1}, "type": "number"})", "0"},
        {R"({"type": "boolean"})", "true"},
        {R"({"type": "number"})", "0"},
        {R"({"type": "array"})", "[null]"},
        {R"({"type": "object"})", "{}"},
        {R"({"properties": {"n": {"type": "number"}}})", R"({"n":0})"},
        {R"({"type": "object", "properties": {"b": {"type": "integer"}, "a": {"type": "string"}}, "required": ["a", 3]})",
         R"({"a":"string","b":0})"},
        {R"({"type": "string", "format": "date-time"})", R"("1970-01-01T00:00:00Z")"},
        {R"({"type": "string", "format": "uuid"})", R"("00000000-0000-0000-0000-000000000000")"},
        {R"({"type": "string", "format": "byte"})", R"("base64string")"},
        {R"({"type": "string", "format": "iri"})", R"("https://example.com")"},
        {R"({"type": "string", "format": "email"})", R"("user@example.com")"},
        {R"({"type": "string", "format": "Date"})", R"("string")"},
        {R"({"allOf": [{"type": "string"}]})", R"("string")"},
        {R"({"type": "string", "const": "fixed"})", R"("fixed")"},
        {R"({"$ref": 5, "type": "string"})", "null"},
        {"7", "null"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(platform::json::write_compact(sample_value(parse_json(c.schema), kDocument)), c.sample)
            << c.schema;
    // Lengths of the bare text without JSON quotes: 8 characters of scheme and 11 of host make 19,
    // and 5 up to the at sign and 11 after it make 16. No type is given, so the format alone
    // decides.
    EXPECT_EQ(sample_string(parse_json(R"({"format": "uri"})")).size(), 19u);
    EXPECT_EQ(sample_string(parse_json(R"({"format": "email"})")).size(), 16u);
}

// A schema met again inside itself stops there, with a value its holder
// accepts: an optional property is left out, items make an empty array, a
// required property is empty or null when the schema allows null.
TEST(OpenApiSchema, Recursion) {
    auto document = parse_json(R"({"components": {"schemas": {
        "Node": {"type": "object", "properties": {
            "children": {"type": "array", "items": {"$ref": "#/components/schemas/Node"}}}},
        "Chain": {"type": "object", "required": ["next", "id"], "properties": {
            "id": {"type": "integer"}, "next": {"$ref": "#/components/schemas/Chain"},
            "prev": {"$ref": "#/components/schemas/Chain"}}},
        "Nullable": {"type": "object", "required": ["up"], "properties": {
            "up": {"oneOf": [{"$ref": "#/components/schemas/Nullable"}, {"type": "null"}]},
            "side": {"allOf": [{"$ref": "#/components/schemas/Nullable"}]}}},
        "Wrapped": {"type": "object", "required": ["up"], "properties": {
            "up": {"allOf": [{"$ref": "#/components/schemas/Wrapped"}], "nullable": true}}},
        "Tree": {"type": "array", "items": {"$ref": "#/components/schemas/Tree"}},
        "A": {"type": "object", "properties": {"b": {"$ref": "#/components/schemas/B"}}},
        "B": {"type": "object", "required": ["a"], "properties": {"a": {"$ref": "#/components/schemas/A"},
            "n": {"type": "number"}}},
        "Self": {"allOf": [{"$ref": "#/components/schemas/Self"}, {"properties": {"s": {"type": "string"}}}]}
    }}})");
    struct Case {
        // Here a component name, not schema text; the loop wraps it in a $ref.
        char const* schema;
        char const* sample;
    };
    // For A, the walk enters B, whose required a leads back to A and becomes an empty object,
    // while n is still filled in. Chain keeps its required next as an empty object and drops the
    // optional prev. Self loses only the allOf entry that names itself; the other entry still
    // supplies s.
    Case const cases[] = {
        {"Node", R"({"children":[]})"},
        {"Chain", R"({"id":0,"next":{}})"},
        {"Nullable", R"({"up":null})"},
        {"Wrapped", R"({"up":null})"},
        {"Tree", "[]"},
        {"A", R"({"b":{"a":{},"n":0}})"},
        {"Self", R"({"s":"string"})"},
    };
    for (auto const& c : cases) {
        auto ref = parse_json(fmt::format(R"({{"$ref": "#/components/schemas/{}"}})", c.schema));
        EXPECT_EQ(platform::json::write_compact(sample_value(ref, document)), c.sample) << c.schema;
    }
}

// Nesting the document spells out is followed far below any real document;
// where the bound stops it, the value is still of the schema's type.
TEST(OpenApiSchema, DepthLimit) {
    std::string nested = R"({"type": "integer"})";
    // Each pass wraps the previous text in one more array, so nine passes give nine brackets
    // around the integer's 0. The braces already in the text are safe, since fmt does not
    // reinterpret its arguments.
    for (int i = 0; i < 9; ++i) nested = fmt::format(R"({{"type": "array", "items": {}}})", nested);
    EXPECT_EQ(platform::json::write_compact(sample_value(parse_json(nested), kDocument)),
              "[[[[[[[[[0]]]]]]]]]");
    struct Case {
        char const* schema;
        char const* sample;
    };
    // Sampling starts at the limit itself, so nothing may be nested further: arrays and objects
    // come out empty, scalars keep their usual value. The object type is also found through
    // properties or allOf alone; with no hint of a type the value is null.
    Case const at_limit[] = {
        {R"({"type": "boolean"})", "true"},
        {R"({"type": "array", "items": {"type": "string"}})", "[]"},
        {R"({"properties": {"a": {"type": "string"}}})", "{}"},
        {R"({"allOf": [{"type": "object"}]})", "{}"},
        {R"({"description": "anything"})", "null"},
    };
    for (auto const& c : at_limit)
        EXPECT_EQ(
            platform::json::write_compact(sample_value(parse_json(c.schema), kDocument, kSampleDepthLimit)),
            c.sample)
            << c.schema;
}

// Seven levels of 30 properties, each naming the next level, would give
// 30^6 values; the budget ends the sample instead.
TEST(OpenApiSchema, NodeBudget) {
    std::string schemas;
    for (int level = 0; level < 7; ++level) {
        std::string properties;
        for (int i = 0; i < 30; ++i)
            properties +=
                fmt::format(R"({}"p{}": {{"$ref": "#/components/schemas/L{}"}})", i ? "," : "", i, level + 1);
        // Every level ends with a comma, so L7 must be appended last, without one, for the JSON to
        // parse.
        schemas += fmt::format(R"("L{}": {{"type": "object", "properties": {{{}}}}},)", level, properties);
    }
    schemas += R"("L7": {"type": "string"})";
    auto document = parse_json(fmt::format(R"({{"components": {{"schemas": {{{}}}}}}})", schemas));
    // Passed by reference and drawn down by the whole walk, so what is left can be read
    // afterwards.
    SampleBudget budget;
    auto sample = sample_value(parse_json(R"({"$ref": "#/components/schemas/L0"})"), document, 0, budget);
    EXPECT_EQ(budget.remaining, 0u);
    std::size_t values = 0;
    std::size_t empty_objects = 0;
    // Walks the sample with an explicit stack of pointers into it, so sample must stay unchanged
    // meanwhile. Only object members are followed, which is enough because these schemas hold no
    // arrays.
    std::vector<Value const*> pending{&sample};
    while (!pending.empty()) {
        auto const* v = pending.back();
        pending.pop_back();
        ++values;
        EXPECT_FALSE(v->is_null());
        if (v->is_object() && v->as_object().empty()) ++empty_objects;
        if (v->is_object())
            for (auto const& m : v->as_object()) pending.push_back(&m.value);
    }
    // Every value the budget paid for, and the bare values of the members of
    // the objects still open when it ran out (at most 30 for each of 7 levels).
    EXPECT_LE(values, SampleBudget::kDefaultNodes + 7 * 30);
    // Objects reached after the budget ran out are present but empty, which keeps them of the
    // schema's type.
    EXPECT_GT(empty_objects, 0u);
    ASSERT_TRUE(sample.is_object());
    EXPECT_EQ(sample.as_object().size(), 30u);
    // The top object keeps all 30 members, but the earlier ones used up the budget, so the last is
    // a bare object.
    EXPECT_EQ(platform::json::write_compact(*sample.as_object().find("p29")), "{}");
}

// A small recursive schema must end through the cycle rule, not the budget: nodes are left over,
// and the result equals that of the call given no budget. The optional b is dropped and c becomes
// an empty array.
TEST(OpenApiSchema, BudgetLeavesOrdinarySamplesAlone) {
    auto document = parse_json(R"({"components": {"schemas": {"Node": {"type": "object", "properties": {
        "a": {"type": "string"}, "b": {"$ref": "#/components/schemas/Node"}, "c": {"type": "array", "items": {"$ref": "#/components/schemas/Node"}}}}}}})");
    SampleBudget small{};
    auto sample = sample_value(parse_json(R"({"$ref": "#/components/schemas/Node"})"), document, 0, small);
    EXPECT_GT(small.remaining, 0u);
    EXPECT_EQ(sample, sample_value(parse_json(R"({"$ref": "#/components/schemas/Node"})"), document));
    EXPECT_EQ(platform::json::write_compact(sample), R"({"a":"string","c":[]})");
}

// In a list of types, the first string other than null counts, so null, 3, integer gives integer.
// A list of null alone, a type that is neither string nor list, and a schema that is not an object
// give no type.
TEST(OpenApiSchema, SchemaType) {
    EXPECT_EQ(schema_type(parse_json(R"({"type": "string"})")), "string");
    EXPECT_EQ(schema_type(parse_json(R"({"type": ["null", 3, "integer"]})")), "integer");
    EXPECT_EQ(schema_type(parse_json(R"({"type": ["null"]})")), std::nullopt);
    EXPECT_EQ(schema_type(parse_json(R"({"type": 3})")), std::nullopt);
    EXPECT_EQ(schema_type(parse_json(R"("string")")), std::nullopt);
}

}  // namespace
