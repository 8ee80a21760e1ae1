// The validator's records for each keyword, in evaluation order, with both
// wordings, and the format checks behind their thread-local switch.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "domain/script/js/convert.h"
#include "domain/script/schema/deep_values.h"
#include "domain/script/schema/error_objects.h"
#include "domain/script/schema/json_doc.h"
#include "domain/script/schema/validation.h"
#include "platform/json/parse.h"
#include "platform/json/writer.h"

namespace {

namespace json = platform::json;
namespace schema = domain::script::schema;

using schema_test::doc;

// Each part gets its own leading slash, so an empty path joins to an empty string and the parts
// items, 0 and type give /items/0/type. Parts go in unescaped, which is why the pattern key ^x
// appears as written in the expected schema paths.
std::string join(std::vector<std::string> const& parts) {
    std::string out;
    for (auto const& p : parts) out += "/" + p;
    return out;
}

// keyword | instance path | schema path | params | ajv message | tv4 code | tv4 message
std::string describe(schema::ValidationError const& e) {
    // Params go through the compact writer, so member order and the written form of a number count
    // too: a limit of 5.0 must come out as 5.0, not 5. An empty path leaves two spaces between its
    // bars, as every row for a failure at the root shows.
    return e.keyword + " | " + join(e.instance_path) + " | " + join(e.schema_path) + " | " +
           json::write_compact(json::Value(e.params)) + " | " + e.message + " | " +
           std::to_string(e.tv4_code) + " | " + e.tv4_message;
}

// Runs one case from its two JSON texts and keeps the errors in the order the validator returned
// them. A text that does not parse is reported by doc and then stands in as a default value, so a
// typo in a case shows up as its own failure.
std::vector<std::string> run(std::string_view instance, std::string_view schema_text) {
    std::vector<std::string> out;
    // Both documents are temporaries. Before C++23 they are gone once validate has returned, so
    // describe depends on the errors owning their paths, params and messages.
    for (auto const& e : schema::validate(doc(instance), doc(schema_text))) out.push_back(describe(e));
    return out;
}

// One row of the table: an instance and a schema, both as JSON text, with the outcome expected of
// validating one against the other.
struct Case {
    // Printed only when the comparison fails, to tell which row it was.
    char const* name;
    // A string instance needs its own JSON quotes inside the C++ literal, as in "\"abc\"".
    char const* instance;
    char const* schema;
    // The lines describe should produce, first error first. An empty list means the schema accepts
    // the instance.
    std::vector<std::string> errors;
};

// Error order belongs to the validator and not to the schema text: additionalProperties is written
// after properties in its row, yet its errors for b and c come before the type error for a. The
// row for switched-off formats also needs the switch to be off on this thread when the test
// starts.
TEST(ScriptSchemaValidation, KeywordsAndWordings) {
    // Rows with an empty list cover unusable keyword values as well as matching data: multipleOf
    // 0, maxLength 2.0 and a pattern that does not compile add no error. Empty lists of choices
    // differ, since an empty enum, anyOf or oneOf rejects. Two rows number things in their own
    // way. For [1,2,1], i is the later index 2 and j the earlier 0, while the messages name 0
    // first. In required ["a",5,"b"], b has tv4Index 1 because the 5 is not counted.
    Case const cases[] = {
        {"failing type hides the rest",
         "3",
         R"({"type":"string","minLength":5})",
         {R"(type |  | /type | {"type":"string"} | must be string | 0 | Invalid type: number (expected string))"}},
        {"type list",
         "true",
         R"({"type":["string","null"]})",
         {R"(type |  | /type | {"type":["string","null"]} | must be string,null | 0 | Invalid type: boolean (expected string/null))"}},
        {"integer takes 2.0", "2.0", R"({"type":"integer"})", {}},
        {"integer refuses 2.5 as a number",
         "2.5",
         R"({"type":"integer"})",
         {R"(type |  | /type | {"type":"integer"} | must be integer | 0 | Invalid type: number (expected integer))"}},
        {"unknown type names match nothing",
         "1",
         R"({"type":["int"]})",
         {R"(type |  | /type | {"type":["int"]} | must be int | 0 | Invalid type: number (expected int))"}},
        {"type without texts is skipped", "1", R"({"type":[5]})", {}},
        {"maximum keeps the limit as written",
         "6",
         R"({"maximum":5.0})",
         {R"(maximum |  | /maximum | {"comparison":"<=","limit":5.0} | must be <= 5.0 | 103 | Value 6 is greater than maximum 5.0)"}},
        {"minimum",
         "-1",
         R"({"minimum":0})",
         {R"(minimum |  | /minimum | {"comparison":">=","limit":0} | must be >= 0 | 101 | Value -1 is less than minimum 0)"}},
        {"boolean exclusiveMaximum is ignored", "5", R"({"exclusiveMaximum":true})", {}},
        {"exclusiveMaximum",
         "5",
         R"({"exclusiveMaximum":5})",
         {R"(exclusiveMaximum |  | /exclusiveMaximum | {"comparison":"<","limit":5} | must be < 5 | 104 | Value 5 is equal to exclusive maximum 5)"}},
        {"exclusiveMinimum",
         "1.5",
         R"({"exclusiveMinimum":1.5})",
         {R"(exclusiveMinimum |  | /exclusiveMinimum | {"comparison":">","limit":1.5} | must be > 1.5 | 102 | Value 1.5 is equal to exclusive minimum 1.5)"}},
        {"multipleOf within 1e-9", "[0.3,19.99]", R"({"items":{"multipleOf":0.01}})", {}},
        {"multipleOf zero is ignored", "3", R"({"multipleOf":0})", {}},
        {"multipleOf",
         "7",
         R"({"multipleOf":2})",
         {R"(multipleOf |  | /multipleOf | {"multipleOf":2.0} | must be multiple of 2 | 100 | Value 7 is not a multiple of 2)"}},
        {"lengths count code points", "\"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\"", R"({"maxLength":2})", {}},
        {"maxLength",
         "\"abc\"",
         R"({"maxLength":2})",
         {R"(maxLength |  | /maxLength | {"limit":2} | must NOT have more than 2 characters | 201 | String is too long (3 chars), maximum 2)"}},
        {"a float limit is skipped", "\"abc\"", R"({"maxLength":2.0})", {}},
        {"minLength",
         "\"a\"",
         R"({"minLength":2})",
         {R"(minLength |  | /minLength | {"limit":2} | must NOT have fewer than 2 characters | 200 | String is too short (1 chars), minimum 2)"}},
        {"pattern",
         "\"abc\"",
         R"({"pattern":"^b"})",
         {R"(pattern |  | /pattern | {"pattern":"^b"} | must match pattern "^b" | 202 | String does not match pattern: ^b)"}},
        {"pattern that does not compile", "\"abc\"", R"({"pattern":"(a"})", {}},
        {"look-ahead does not compile", "\"abc\"", R"x({"pattern":"a(?=x)"})x", {}},
        {"formats off by default", "\"x\"", R"({"format":"email"})", {}},
        {"maxItems and minItems",
         "[1,2,3]",
         R"({"maxItems":2,"minItems":4})",
         {R"(maxItems |  | /maxItems | {"limit":2} | must NOT have more than 2 items | 401 | Array is too long (3), maximum 2)",
          R"(minItems |  | /minItems | {"limit":4} | must NOT have fewer than 4 items | 400 | Array is too short (3), minimum 4)"}},
        {"items for every element",
         "[1,\"a\"]",
         R"({"items":{"type":"number"}})",
         {R"(type | /1 | /items/type | {"type":"number"} | must be number | 0 | Invalid type: string (expected number))"}},
        {"tuple items leave the rest",
         "[1,2,\"x\"]",
         R"({"items":[{"type":"number"},{"type":"number"}]})",
         {}},
        {"tuple items",
         "[\"a\"]",
         R"({"items":[{"type":"number"}]})",
         {R"(type | /0 | /items/0/type | {"type":"number"} | must be number | 0 | Invalid type: string (expected number))"}},
        {"uniqueItems",
         "[1,2,1]",
         R"({"uniqueItems":true})",
         {R"(uniqueItems |  | /uniqueItems | {"i":2,"j":0} | must NOT have duplicate items (items ## 0 and 2 are identical) | 402 | Array items are not unique (indices 0 and 2))"}},
        {"1 and 1.0 are not duplicates", "[1,1.0]", R"({"uniqueItems":true})", {}},
        {"properties counts",
         "{\"a\":1}",
         R"({"maxProperties":0,"minProperties":2})",
         {R"(maxProperties |  | /maxProperties | {"limit":0} | must NOT have more than 0 properties | 301 | Too many properties defined (1), maximum 0)",
          R"(minProperties |  | /minProperties | {"limit":2} | must NOT have fewer than 2 properties | 300 | Too few properties defined (1), minimum 2)"}},
        {"required counts text entries only",
         "{}",
         R"({"required":["a",5,"b"]})",
         {R"(required |  | /required | {"missingProperty":"a","tv4Index":0} | must have required property 'a' | 302 | Missing required property: a)",
          R"(required |  | /required | {"missingProperty":"b","tv4Index":1} | must have required property 'b' | 302 | Missing required property: b)"}},
        {"additional properties before the properties' own errors",
         R"({"a":"x","b":2,"c":3})",
         R"({"properties":{"a":{"type":"number"}},"additionalProperties":false})",
         {R"(additionalProperties |  | /additionalProperties | {"additionalProperty":"b","tv4Path":"b"} | must NOT have additional properties | 303 | Additional properties not allowed)",
          R"(additionalProperties |  | /additionalProperties | {"additionalProperty":"c","tv4Path":"c"} | must NOT have additional properties | 303 | Additional properties not allowed)",
          R"(type | /a | /properties/a/type | {"type":"number"} | must be number | 0 | Invalid type: string (expected number))"}},
        {"patterns excuse keys and validate them",
         R"({"x1":"s","y":1})",
         R"({"patternProperties":{"^x":{"type":"number"},"(":{}},"additionalProperties":{"type":"string"}})",
         {R"(type | /y | /additionalProperties/type | {"type":"string"} | must be string | 0 | Invalid type: number (expected string))",
          R"(type | /x1 | /patternProperties/^x/type | {"type":"number"} | must be number | 0 | Invalid type: string (expected number))"}},
        {"enum compares integers and floats apart",
         "1.0",
         R"({"enum":[1]})",
         {R"(enum |  | /enum | {"allowedValues":[1]} | must be equal to one of the allowed values | 1 | No enum match for: 1.0)"}},
        {"enum compares objects in any order", R"({"a":1,"b":[2]})", R"({"enum":[{"b":[2],"a":1}]})", {}},
        {"an empty enum rejects",
         "null",
         R"({"enum":[]})",
         {R"(enum |  | /enum | {"allowedValues":[]} | must be equal to one of the allowed values | 1 | No enum match for: null)"}},
        {"const",
         "\"a\"",
         R"({"const":"b"})",
         {R"(const |  | /const | {"allowedValue":"b"} | must be equal to constant | 1 | No enum match for: "a")"}},
        {"not of the empty schema",
         "1",
         R"({"not":{}})",
         {R"(not |  | /not | {} | must NOT be valid | 13 | Data matches schema from "not")"}},
        {"not false accepts", "1", R"({"not":false})", {}},
        {"not of a number schema rejects",
         "1",
         R"({"not":5})",
         {R"(not |  | /not | {} | must NOT be valid | 13 | Data matches schema from "not")"}},
        // The branches' failures come first, as ajv lists them.
        {"anyOf",
         "1",
         R"({"anyOf":[{"type":"string"},false]})",
         {R"(type |  | /anyOf/0/type | {"type":"string"} | must be string | 0 | Invalid type: number (expected string))",
          R"(false schema |  | /anyOf/1 | {} | boolean schema is false | 0 | Schema does not allow any value)",
          R"(anyOf |  | /anyOf | {} | must match a schema in anyOf | 10 | Data does not match any schemas from "anyOf")"}},
        {"an empty anyOf rejects",
         "1",
         R"({"anyOf":[]})",
         {R"(anyOf |  | /anyOf | {} | must match a schema in anyOf | 10 | Data does not match any schemas from "anyOf")"}},
        {"oneOf with two passing",
         "1",
         R"({"oneOf":[{},true]})",
         {R"(oneOf |  | /oneOf | {"passingSchemas":[0,1]} | must match exactly one schema in oneOf | 12 | Data is valid against more than one schema from "oneOf": indices 0 and 1)"}},
        {"an empty oneOf rejects",
         "1",
         R"({"oneOf":[]})",
         {R"(oneOf |  | /oneOf | {"passingSchemas":null} | must match exactly one schema in oneOf | 11 | Data does not match any schemas from "oneOf")"}},
        {"allOf keeps the instance path",
         R"({"a":1})",
         R"({"allOf":[{"required":["b"]}]})",
         {R"(required |  | /allOf/0/required | {"missingProperty":"b","tv4Index":0} | must have required property 'b' | 302 | Missing required property: b)"}},
        {"false schema",
         "1",
         "false",
         {R"(false schema |  |  | {} | boolean schema is false | 0 | Schema does not allow any value)"}},
        {"schemas that are no objects accept", "1", "[5]", {}},
        {"local references are followed",
         "1",
         R"({"$ref":"#/definitions/x","definitions":{"x":false}})",
         {R"(false schema |  | /definitions/x | {} | boolean schema is false | 0 | Schema does not allow any value)"}},
        {"a reference that resolves to nothing is skipped", "1", R"({"$ref":"#/definitions/y"})", {}},
        {"dependencies",
         R"({"a":1})",
         R"({"dependencies":{"a":["b"]}})",
         {R"(dependencies |  | /dependencies | {"property":"a","missingProperty":"b","depsCount":1,"deps":"b"} | must have property b when property a is present | 304 | Dependency failed - key must exist: b (due to key: a))"}},
        {"boolean exclusive minimum",
         "5",
         R"({"minimum":5,"exclusiveMinimum":true})",
         {R"(exclusiveMinimum |  | /exclusiveMinimum | {"comparison":">","limit":5} | must be > 5 | 102 | Value 5 is equal to exclusive minimum 5)"}},
    };
    // Whole lists are compared, so a missing, extra or reordered error fails the row just as a
    // changed wording does. EXPECT lets the remaining rows run after a failure.
    for (auto const& c : cases) EXPECT_EQ(run(c.instance, c.schema), c.errors) << c.name;
}

// Calls the two helpers directly, for results that the keyword table would show only through an
// error text.
TEST(ScriptSchemaValidation, DuplicatePairsAndEquality) {
    using Pair = std::pair<std::size_t, std::size_t>;
    // The parsed document lives until the end of the return expression, long enough for the search
    // to read its array. The result holds indices, not references, so it can outlive the document.
    auto pair = [](char const* text) { return schema::find_duplicate_items(doc(text).as_array()); };
    // Both (0,2) and (1,3) are equal pairs here. The first one is expected, with the earlier index
    // in front.
    EXPECT_EQ(pair("[1,2,1,2]"), Pair(0, 2));
    // With three equal items the answer is the first two, not (0,2) or (1,2).
    EXPECT_EQ(pair("[3,3,3]"), Pair(0, 1));
    // No duplicates gives an empty optional, which keeps that result apart from every real pair.
    EXPECT_EQ(pair("[1,2,3]"), std::nullopt);
    EXPECT_FALSE(schema::json_equal(doc("-1"), doc("1")));
    // Equality has to go down through the array and the object, and a null member has to equal
    // another null member.
    EXPECT_TRUE(schema::json_equal(doc(R"([{"a":null}])"), doc(R"([{"a":null}])")));
    // Each member of the left object has an equal in the right one, so only comparing the sizes,
    // or looking from the other side too, tells them apart.
    EXPECT_FALSE(schema::json_equal(doc(R"({"a":1})"), doc(R"({"a":1,"b":2})")));
}

// Uses values nested 5000 levels deep to check that validation ends in an ordinary error, and that
// comparing, copying, converting and writing such values also get through.
TEST(ScriptSchemaValidation, DeepNestingStopsWithAFailure) {
    // A schema nested far deeper than the walk goes, over an instance as deep.
    std::string schema_text, instance_text;
    // Each round opens one level in both texts. An items schema applies to the elements of an
    // array, so the walk goes one level down in the schema for each level in the instance.
    for (int i = 0; i < 5000; ++i) {
        schema_text += R"({"items":)";
        instance_text += "[";
    }
    // The innermost schema is empty and accepts anything, and no level above it has another
    // keyword. The depth limit is therefore the only thing that can produce an error.
    schema_text += "{}";
    instance_text += "1";
    // Closes as many levels as the first loop opened. The two counts must stay equal or the texts
    // will not parse.
    for (int i = 0; i < 5000; ++i) {
        schema_text += "}";
        instance_text += "]";
    }
    // The limit of 10000 leaves room for the 5000 arrays, so the parser does not stop the test
    // before the validator is reached. The doc helper is not used because it has no way to pass a
    // limit.
    auto instance = json::parse(instance_text, {.max_depth = 10000});
    auto schema_value = json::parse(schema_text, {.max_depth = 10000});
    // Both results are dereferenced below, so the test has to end here if either parse failed.
    ASSERT_TRUE(instance && schema_value);
    auto errors = schema::validate(*instance, *schema_value);
    // One error is expected for the whole document, and the size is asserted because errors[0] is
    // read next.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].keyword, "maxDepth");
    // Each array entered adds one part to the instance path, so its length shows how far the walk
    // went. This holds only while kMaxValidationDepth is below the 5000 levels built above.
    EXPECT_EQ(errors[0].instance_path.size(), schema::kMaxValidationDepth);
    // The strict check and the coercion stop there too.
    EXPECT_TRUE(schema::validate_keywords(*schema_value, true).has_value());
    // The schema names no type, so there is nothing to convert and the result must equal the
    // input, including the levels below the point where coercion stops.
    EXPECT_TRUE(schema::json_equal(schema::coerce_types(*instance, *schema_value), *instance));
    // Errors keep and copy deep schema values, and messages write deep instances.
    json::Value deep_const =
        std::move(*json::parse(R"j({"const":)j" + instance_text + "}", {.max_depth = 10000}));
    // The number 1 differs from the constant at once, but the error still has to carry the whole
    // deep constant in its params.
    auto mismatch = schema::validate(json::Value(1), deep_const);
    ASSERT_EQ(mismatch.size(), 1u);
    // The same mismatch through the script-facing entry point, with the schema passed as a
    // JavaScript value.
    EXPECT_FALSE(
        schema::json_schema_valid(platform::rhai::Value::integer(1),
                                  domain::script::js::json_to_js_value(schema::deep_copy(deep_const))));
    // The call above returns only a bool, and the errors behind it are read from here, so this has
    // to come after it.
    auto kept = schema::last_errors();
    ASSERT_EQ(kept.size(), 1u);
    // The constant was built from instance_text, so the parsed instance serves as the expected
    // value.
    EXPECT_TRUE(schema::json_equal(*kept[0].params.find("allowedValue"), *instance));
    EXPECT_TRUE(schema::json_equal(*mismatch[0].params.find("allowedValue"), *instance));
    // The ajv form of the error has its own params object, and the deep value has to arrive there
    // whole as well.
    auto object = schema::ajv_error_object(mismatch[0]);
    EXPECT_TRUE(schema::json_equal(*object.find("params")->find("allowedValue"), *instance));
    // The roles are swapped here: the schema is shallow and the instance is deep, so now the
    // message has to write the deep value.
    auto against_deep = schema::validate(*instance, doc(R"j({"enum":[1]})j"));
    ASSERT_EQ(against_deep.size(), 1u);
    // The message is the 19-character prefix plus the instance in full. That is 5000 opening
    // brackets, the digit and 5000 closing brackets, 10001 characters, so a shortened instance
    // would fail here.
    EXPECT_EQ(against_deep[0].tv4_message.size(),
              std::string("No enum match for: ").size() + instance_text.size());
}

// One format check: the format name, an instance as JSON text, and whether it should pass.
struct FormatCase {
    char const* format;
    char const* instance;
    // True means that no error is expected, which also covers formats the validator does not know
    // and formats that do not apply to the instance's type.
    bool valid;
};

TEST(ScriptSchemaFormats, ChecksWhileSwitchedOn) {
    // The rows mostly pair an accepted value with a near miss. February 29 passes in 2024 but not
    // in 2023, and int32 takes 2147483647 but not 2147483648. A whole float such as -2147483648.0
    // counts as an integer. A time may leave out its zone while a date-time may not. Format names
    // are case-sensitive, so Email is unknown and lets any text pass, and int32 ignores a string.
    FormatCase const cases[] = {
        {"date", R"("2024-02-29")", true},
        {"date", R"("2024-02-30")", false},
        {"date", R"("2023-02-29")", false},
        {"date", R"("2024-1-01")", false},
        {"time", R"("23:59:60")", true},
        {"time", R"("24:00:00")", false},
        {"time", R"("10:00:00.5+02:00")", true},
        {"date-time", R"("2024-01-01T10:00:00")", false},
        {"date-time", R"("2024-01-01t10:00:00z")", true},
        {"date-time", R"("2024-01-01 10:00:00+0100")", true},
        {"date-time", R"("2024-01-01")", false},
        {"ipv4", R"("192.168.0.1")", true},
        {"ipv4", R"("192.168.0.01")", false},
        {"ipv4", R"("256.1.1.1")", false},
        {"ipv4", R"("1.2.3")", false},
        {"ipv6", R"("::1")", true},
        {"ipv6", R"("2001:db8::ffff:1.2.3.4")", true},
        {"ipv6", R"("[::1]")", false},
        {"ipv6", R"("1::2::3")", false},
        {"ipv6", R"("fe80::1%eth0")", false},
        {"uuid", R"("urn:uuid:123E4567-e89b-12d3-a456-426614174000")", true},
        {"uuid", R"("123e4567e89b12d3a456426614174000")", false},
        {"email", R"("A.B@Example.com")", true},
        {"email", R"("a@b")", false},
        {"uri-template", R"("http://x/{id}{?q,r}")", true},
        {"uri-template", R"("http://x/{id")", false},
        {"byte", R"("aGk=")", true},
        {"byte", R"("aGk")", false},
        {"json-pointer", R"("/a~1b/0")", true},
        {"json-pointer", R"("a")", false},
        {"regex", R"("a+")", true},
        {"regex", R"("(")", false},
        {"hostname", R"("a.b.")", true},
        {"hostname", R"("a..b")", false},
        {"hostname", R"("-a.b")", false},
        {"hostname", "\"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa.b\"", false},
        {"uri", R"("mailto:")", true},
        {"uri", R"("s://[::1]:8080/x")", true},
        {"uri", R"("s://a b")", false},
        {"uri", R"("/relative")", false},
        {"uri", R"("http://u:p@h/a{b}")", false},
        {"uri-reference", R"("/relative")", true},
        {"uri-reference", R"("")", true},
        {"duration", R"("P1W")", true},
        {"duration", R"("PT1H")", true},
        {"duration", R"("P1Y2M3DT4H5M6S")", true},
        {"duration", R"("P")", false},
        {"duration", R"("PT")", false},
        {"duration", R"("P1DT")", false},
        {"duration", R"("p1D")", false},
        {"duration", R"("P1.5D")", false},
        {"int32", "2147483647", true},
        {"int32", "2147483648", false},
        {"int32", "-2147483648.0", true},
        {"int32", "1.5", false},
        {"int64", "1e300", true},
        {"int64", "0.5", false},
        {"int32", R"("text")", true},
        {"Email", R"("nope")", true},
        {"unknown", R"("x")", true},
    };
    // Checks stay on for as long as this object lives, here to the end of the test. It needs a
    // name, since an unnamed temporary would be destroyed before the loop and every row marked
    // false would then fail.
    schema::FormatChecks on;
    for (auto const& c : cases) {
        // The schema is built as an object because the format name comes from the row, which saves
        // pasting it into JSON text.
        json::Object s;
        s.set("format", c.format);
        auto found = schema::validate(doc(c.instance), json::Value(s));
        EXPECT_EQ(found.empty(), c.valid) << c.format << " " << c.instance;
        // EXPECT does not stop the test, so this guard keeps found[0] from being read on an empty
        // list. An error on a row that should pass still gets its wording checked.
        if (!found.empty()) {
            EXPECT_EQ(found[0].message, std::string("must match format \"") + c.format + "\"");
            EXPECT_EQ(found[0].tv4_message, std::string("Format validation failed (") + c.format + ")");
        }
    }
}

// Follows the switch through its life: off at first, on inside the scope, still off on another
// thread meanwhile, and off again afterwards.
TEST(ScriptSchemaFormats, SwitchIsPerThreadAndRestored) {
    auto const s = doc(R"({"format":"date"})");
    // Month 13 is wrong under any reading of a date, so the result depends on the switch alone.
    auto const bad = doc(R"("2024-13-01")");
    // The same pair is accepted while checks are off, which also shows that no earlier test on
    // this thread left them on.
    EXPECT_TRUE(schema::validate(bad, s).empty());
    {
        schema::FormatChecks on;
        EXPECT_EQ(schema::validate(bad, s).size(), 1u);
        // Starts as true, the failing value, so the expectation below passes only if the thread
        // really ran and found no errors.
        bool other_thread_checked = true;
        // The new thread has its own switch, still off, although this thread's is on. Joining in
        // the same statement makes the result ready to read and keeps the captured references
        // valid while the thread runs.
        std::thread([&] { other_thread_checked = !schema::validate(bad, s).empty(); }).join();
        EXPECT_FALSE(other_thread_checked);
    }
    // The scope has closed, so the destructor of the FormatChecks object has already put the
    // switch back.
    EXPECT_FALSE(schema::format_checks_enabled());
}

}  // namespace
