// The ajv and tv4 error objects, the tv4 order, the errors kept per thread
// by the registered validation functions, the strict schema check and the
// type coercion.
#include <gtest/gtest.h>

#include <string>

#include "domain/script/js/convert.h"
#include "domain/script/schema/error_objects.h"
#include "domain/script/schema/json_doc.h"
#include "platform/json/parse.h"
#include "platform/json/writer.h"
#include "platform/rhai/format.h"

namespace {

namespace json = platform::json;
namespace rhai = platform::rhai;
namespace schema = domain::script::schema;

using schema_test::doc;

// Gives the script value that the functions registered for scripts take, whereas doc() gives the
// JSON document that validate() and its helpers take.
rhai::Value script(std::string_view text) { return domain::script::js::json_to_js_value(doc(text)); }

// Comparing the written text also pins the order of the keys, which a script sees when it prints
// the error.
std::string ajv(schema::ValidationError const& e) { return json::write_compact(schema::ajv_error_object(e)); }
std::string tv4(schema::ValidationError const& e) { return json::write_compact(schema::tv4_error_object(e)); }

// One validation error is written in both libraries' forms. The ajv schemaPath is a fragment such
// as #/required, the tv4 one has no # and may go deeper, as in /required/0. For an additional
// property ajv points at the object and tv4 at the property itself, /x. A null tv4 text skips that
// half of the check.
TEST(ScriptSchemaErrorObjects, AjvAndTv4Forms) {
    struct Case {
        char const* name;
        char const* instance;
        char const* schema;
        char const* ajv;
        char const* tv4;
    } const cases[] = {
        {"missing required property", "{}", R"j({"required":["a"]})j",
         R"j({"instancePath":"","schemaPath":"#/required","keyword":"required","params":{"missingProperty":"a"},"message":"must have required property 'a'"})j",
         R"j({"message":"Missing required property: a","params":{"key":"a"},"code":302,"dataPath":"","schemaPath":"/required/0","subErrors":null})j"},
        {"additional property", R"j({"x":1})j", R"j({"additionalProperties":false})j",
         R"j({"instancePath":"","schemaPath":"#/additionalProperties","keyword":"additionalProperties","params":{"additionalProperty":"x"},"message":"must NOT have additional properties"})j",
         R"j({"message":"Additional properties not allowed","params":{"key":"x"},"code":303,"dataPath":"/x","schemaPath":"/additionalProperties","subErrors":null})j"},
        {"escaped pointer and dotted path", R"j({"a/b~c":1})j",
         R"j({"properties":{"a/b~c":{"type":"string"}}})j",
         R"j({"instancePath":"/a~1b~0c","schemaPath":"#/properties/a~1b~0c/type","keyword":"type","params":{"type":"string"},"message":"must be string"})j",
         R"j({"message":"Invalid type: number (expected string)","params":{"type":"number","expected":"string"},"code":0,"dataPath":"/a~1b~0c","schemaPath":"/properties/a~1b~0c/type","subErrors":null})j"},
        {"indices in brackets", R"j({"list":[{"name":1}],"7":{}})j",
         R"j({"properties":{"list":{"items":{"properties":{"name":{"type":"string"}}}},"7":{"required":["q"]}}})j",
         R"j({"instancePath":"/list/0/name","schemaPath":"#/properties/list/items/properties/name/type","keyword":"type","params":{"type":"string"},"message":"must be string"})j",
         nullptr},
        {"false schema at the root", "1", "false",
         R"j({"instancePath":"","schemaPath":"#","keyword":"false schema","params":{},"message":"boolean schema is false"})j",
         R"j({"message":"Schema does not allow any value","params":{},"code":0,"dataPath":"","schemaPath":"","subErrors":null})j"},
    };
    for (auto const& c : cases) {
        auto errors = schema::validate(doc(c.instance), doc(c.schema));
        ASSERT_FALSE(errors.empty()) << c.name;
        EXPECT_EQ(ajv(errors[0]), c.ajv) << c.name;
        if (c.tv4) {
            EXPECT_EQ(tv4(errors[0]), c.tv4) << c.name;
        }
    }
    auto seven = schema::validate(doc(R"j({"7":{}})j"), doc(R"j({"properties":{"7":{"required":["q"]}}})j"));
    ASSERT_EQ(seven.size(), 1u);
    EXPECT_EQ(schema::ajv_data_path(seven[0].instance_path), "[7]");
    // A numeric segment goes in brackets and any other gets a leading dot, so "+5", "-1", "" and
    // "x" become [+5], .-1, a lone dot and .x. Only the text counts: the "7" above is a property
    // name, yet is written like an index.
    EXPECT_EQ(schema::ajv_data_path({"+5", "-1", "", "x"}), "[+5].-1..x");
}

// validate() reports additionalProperties before the property's own type error, and tv4_order
// swaps the two. It matters most in single-error mode, where only the first error after reordering
// is reported: here the type error at /a and not the extra `z`.
TEST(ScriptSchemaErrorObjects, Tv4OrderPutsAdditionalPropertiesLast) {
    auto errors =
        schema::validate(doc(R"j({"z":1,"a":"x"})j"),
                         doc(R"j({"additionalProperties":false,"properties":{"a":{"type":"number"}}})j"));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].keyword, "additionalProperties");
    auto ordered = schema::tv4_order(errors);
    EXPECT_EQ(ordered[0].keyword, "type");
    EXPECT_EQ(ordered[1].keyword, "additionalProperties");

    auto result = schema::tv4_validate_result(
        script(R"j({"z":1,"a":"x"})j"),
        script(R"j({"additionalProperties":false,"properties":{"a":{"type":"number"}}})j"), false);
    EXPECT_EQ(
        domain::script::js::js_value_to_json_text(result),
        R"j({"error":{"message":"Invalid type: string (expected number)","params":{"type":"string","expected":"number"},"code":0,"dataPath":"/a","schemaPath":"/properties/a/type","subErrors":null,"name":"ValidationError"},"missing":[],"valid":false})j");
    // With true as the last argument the result has an `errors` list in place of the single
    // `error`. The value 1 breaks both allOf branches, and each path names its branch by index.
    auto many = schema::tv4_validate_result(script("1"),
                                            script(R"j({"allOf":[{"type":"string"},{"minimum":5}]})j"), true);
    EXPECT_EQ(
        domain::script::js::js_value_to_json_text(many),
        R"j({"errors":[{"message":"Invalid type: number (expected string)","params":{"type":"number","expected":"string"},"code":0,"dataPath":"","schemaPath":"/allOf/0/type","subErrors":null,"name":"ValidationError"},{"message":"Value 1 is less than minimum 5","params":{"value":1,"minimum":5},"code":101,"dataPath":"","schemaPath":"/allOf/1/minimum","subErrors":null,"name":"ValidationError"}],"missing":[],"valid":false})j");
    // A valid instance: `error` is null, which reaches scripts as unit.
    auto valid = schema::tv4_validate_result(script("1"), script("{}"), false);
    // The debug text shows the toString function among the map's own keys; JSON text leaves
    // functions out, which is why the results above begin with the error.
    ASSERT_EQ(valid.kind(), rhai::Kind::Map);
    EXPECT_EQ(rhai::debug_text(valid),
              R"j(#{"toString": Fn(toString), "error": null, "missing": [], "valid": true})j");
}

// Each call replaces the errors of the one before, and a passing call leaves the list empty.
// ajv_validate stops at the first missing name, "a", when its last argument is false, while
// json_schema_valid collects all three. Mind the argument order: ajv_validate takes the schema
// first, json_schema_valid the instance first.
TEST(ScriptSchemaErrorObjects, LastErrorsPerCall) {
    auto three = script(R"j({"type":"object","required":["a","b","c"]})j");
    EXPECT_FALSE(schema::ajv_validate(three, script("{}"), true));
    EXPECT_EQ(schema::last_errors().size(), 3u);
    EXPECT_FALSE(schema::ajv_validate(three, script("{}"), false));
    ASSERT_EQ(schema::last_errors().size(), 1u);
    EXPECT_EQ(schema::last_errors()[0].params.find("missingProperty")->as_string(), "a");
    EXPECT_TRUE(schema::json_schema_valid(script(R"j({"a":1,"b":2,"c":3})j"), three));
    EXPECT_TRUE(schema::last_errors().empty());
    EXPECT_FALSE(schema::json_schema_valid(script("{}"), three));
    EXPECT_EQ(schema::last_errors().size(), 3u);
    // Starts at 99 so that the 0 checked below must have been written by the thread, whose own
    // list is empty although this thread still holds three errors.
    std::size_t seen_elsewhere = 99;
    std::thread([&] { seen_elsewhere = schema::last_errors().size(); }).join();
    EXPECT_EQ(seen_elsewhere, 0u);
    schema::clear_last_errors();
    EXPECT_TRUE(schema::last_errors().empty());
}

// nullopt means the schema is accepted. The strict flag decides only about the unknown keyword
// `foo`; a wrong `type` is refused without it. One bad type name yields three messages, because
// `type` may be a known name or an array of them and both branches fail before the anyOf does. A
// bad entry in `items` given as a list and an empty `type` list are accepted.
TEST(ScriptSchemaErrorObjects, StrictSchemaCheck) {
    struct Case {
        char const* schema;
        bool strict;
        std::optional<std::string> message;
    } const cases[] = {
        {R"j({"type":"strin"})j", false,
         "schema is invalid: data/type must be equal to one of the allowed values, data/type must be array, "
         "data/type must match a schema in anyOf"},
        {R"j({"properties":{"a":{"type":"int"}}})j", false,
         "schema is invalid: data/properties/a/type must be equal to one of the allowed values, "
         "data/properties/a/type must be array, data/properties/a/type must match a schema in anyOf"},
        {R"j({"properties":{"a":5}})j", false, "schema/properties/a is invalid: must be object,boolean"},
        {"5", false, "schema is invalid: must be object,boolean"},
        {R"j({"foo":1})j", false, std::nullopt},
        {R"j({"foo":1})j", true, R"(strict mode: unknown keyword: "foo")"},
        {R"j({"items":[5]})j", true, std::nullopt},
        {R"j({"type":[]})j", false, std::nullopt},
        {R"j({"type":["string",1]})j", false,
         "schema is invalid: data/type must be equal to one of the allowed values, data/type/1 must be equal "
         "to one of the allowed values, data/type must match a schema in anyOf"},
        {R"j({"allOf":[{},{"not":{"type":"x"}}]})j", false,
         "schema is invalid: data/allOf/1/not/type must be equal to one of the allowed values, "
         "data/allOf/1/not/type must be array, data/allOf/1/not/type must match a schema in anyOf"},
        {"true", true, std::nullopt},
    };
    for (auto const& c : cases)
        EXPECT_EQ(schema::validate_keywords(doc(c.schema), c.strict), c.message) << c.schema;
}

// A value that cannot be converted is kept as it is and raises no error: "abc", the empty text and
// "2.5" for an integer stay strings. Blanks around a number are ignored and only lower-case
// boolean words count. "1e400" is too large for a double, and JSON text has no infinity, so it is
// written as null. Elements are treated one by one, so ["1","x"] becomes [1,"x"]; properties the
// schema does not mention are left alone.
TEST(ScriptSchemaErrorObjects, TypeCoercion) {
    struct Case {
        char const* instance;
        char const* schema;
        char const* result;
    } const cases[] = {
        {R"j(" 12 ")j", R"j({"type":"number"})j", "12"},
        {R"j("1e3")j", R"j({"type":"number"})j", "1000"},
        {R"j("abc")j", R"j({"type":"number"})j", "\"abc\""},
        {R"j("")j", R"j({"type":"number"})j", "\"\""},
        {"null", R"j({"type":"number"})j", "0"},
        {"true", R"j({"type":"integer"})j", "1"},
        {R"j("2.5")j", R"j({"type":"integer"})j", "\"2.5\""},
        {R"j("1e400")j", R"j({"type":"number"})j", "null"},
        {R"j("TRUE")j", R"j({"type":"boolean"})j", "\"TRUE\""},
        {"1", R"j({"type":"boolean"})j", "true"},
        {R"j("")j", R"j({"type":"null"})j", "null"},
        {"0", R"j({"type":"null"})j", "null"},
        {"1.5", R"j({"type":"string"})j", "\"1.5\""},
        {"false", R"j({"type":"string"})j", "\"false\""},
        {R"j({"a":"7","b":"8"})j", R"j({"properties":{"a":{"type":"integer"}}})j", R"j({"a":7,"b":"8"})j"},
        {R"j(["1","x"])j", R"j({"items":{"type":"number"}})j", R"j([1,"x"])j"},
        {R"j("1")j", R"j({"type":["number"]})j", "1"},
    };
    for (auto const& c : cases)
        EXPECT_EQ(json::write_compact(schema::coerce_types(doc(c.instance), doc(c.schema))), c.result)
            << c.instance << " " << c.schema;
}

}  // namespace
