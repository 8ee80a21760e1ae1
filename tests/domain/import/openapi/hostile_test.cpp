// Documents built to make the OpenAPI importer do far more work than their
// size: long reference chains, examples copied into many places of a sample,
// server variables whose defaults name further variables.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>

#include "domain/import/openapi/import.h"
#include "domain/import/openapi/schema.h"
#include "domain/import/yaak/fixture.h"
#include "platform/json/writer.h"

namespace {

using import_test::parse_json;
using namespace domain::import::openapi;

// A chain of `links` references ending in a schema with an example.
Value chain_document(std::size_t links) {
    std::string text = R"({"components": {"schemas": {)";
    for (std::size_t i = 0; i < links; ++i)
        text += fmt::format(R"("S{}": {{"$ref": "#/components/schemas/S{}"}},)", i, i + 1);
    text += fmt::format(R"("S{}": {{"type": "integer", "example": 7}}}}}}}})", links);
    return parse_json(text);
}

TEST(OpenApiHostile, ReferenceChainsStopAtTheLimit) {
    struct Case {
        std::size_t links;
        char const* sample;
    };
    Case const cases[] = {
        {1, "7"}, {kMaxReferenceChain - 1, "7"}, {kMaxReferenceChain, "null"}, {50'000, "null"}};
    Value start = parse_json(R"({"$ref": "#/components/schemas/S0"})");
    for (auto const& c : cases)
        EXPECT_EQ(platform::json::write_compact(sample_value(start, chain_document(c.links))), c.sample)
            << c.links;
}

TEST(OpenApiHostile, CopiedExamplesCountAgainstTheBudget) {
    // One example of 2,000 values, named by 2,000 properties.
    std::string big = "[0";
    for (int i = 1; i < 2'000; ++i) big += ",0";
    big += "]";
    std::string text = fmt::format(
        R"({{"components": {{"schemas": {{"Big": {{"example": {}}}, "Wide": {{"properties": {{)", big);
    for (int i = 0; i < 2'000; ++i)
        text += fmt::format(R"({}"p{}": {{"$ref": "#/components/schemas/Big"}})", i ? "," : "", i);
    text += "}}}}}";
    auto document = parse_json(text);
    auto sample = sample_value(parse_json(R"({"$ref": "#/components/schemas/Wide"})"), document);
    ASSERT_TRUE(sample.is_object());
    auto const& members = sample.as_object();
    ASSERT_EQ(members.size(), 2'000u);
    // Each copy costs 2,000 of the 10,000: four fit, the fifth uses up the
    // rest and is still whole, and every later one is null.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(members.find(fmt::format("p{}", i))->as_array().size(), 2'000u) << i;
    EXPECT_TRUE(members.find("p5")->is_null());
    EXPECT_TRUE(members.find("p1999")->is_null());
    EXPECT_LT(platform::json::write_compact(sample).size(), 200'000u);
}

// A discriminator's property is looked for through allOf parts that each
// name the schema again: every part once, not every path through them.
TEST(OpenApiHostile, PartsNamingTheirSchemaAreSearchedOnce) {
    auto document = parse_json(R"({"components": {"schemas": {
        "Holder": {"oneOf": [{"$ref": "#/components/schemas/Twice"}], "discriminator": {"propertyName": "k"}},
        "Twice": {"allOf": [{"$ref": "#/components/schemas/Twice"}, {"$ref": "#/components/schemas/Twice"},
                            {"properties": {"v": {"type": "integer"}}}]},
        "Only": {"allOf": [{"$ref": "#/components/schemas/Only"}]}
    }}})");
    auto sample = sample_value(parse_json(R"({"$ref": "#/components/schemas/Holder"})"), document);
    EXPECT_EQ(platform::json::write_compact(sample), R"({"v":0,"k":"Twice"})");
    // A schema that is nothing but itself still gives a value of its kind.
    sample = sample_value(parse_json(R"({"$ref": "#/components/schemas/Only"})"), document);
    EXPECT_EQ(platform::json::write_compact(sample), "{}");
}

TEST(OpenApiHostile, ServerVariablesDoNotMultiplyTheUrl) {
    // Each default names the next variable many times over.
    std::string variables;
    for (char v = 'a'; v <= 'h'; ++v) {
        std::string next;
        for (int i = 0; i < 50; ++i) next += fmt::format("{{{}}}", static_cast<char>(v + 1));
        variables += fmt::format(R"({}"{}": {{"default": "{}"}})", v == 'a' ? "" : ",", v, next);
    }
    auto document = parse_json(fmt::format(
        R"({{"openapi": "3.0.0", "servers": [{{"url": "https://{{a}}.example.com", "variables": {{{}}}}}]}})",
        variables));
    auto result = import_spec(document);
    ASSERT_TRUE(result);
    // a and b fit; c would pass the limit and stays as written, and so does
    // everything it would have led to.
    std::string expected = "https://";
    for (int i = 0; i < 50 * 50; ++i) expected += "{c}";
    expected += ".example.com";
    EXPECT_EQ(result->collections[0].variables[0].value, expected);
}

}  // namespace
