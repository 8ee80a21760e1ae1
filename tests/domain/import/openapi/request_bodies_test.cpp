// Request bodies built from schemas send what the API reads: the
// discriminator names the schema chosen as the API tells them apart, the
// schema's own properties stay beside the alternative chosen, and what the
// server sets itself (readOnly) is not sent.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "domain/import/openapi/import.h"
#include "domain/import/yaak/fixture.h"
#include "platform/json/writer.h"

namespace {

using domain::import::openapi::import_spec;

// One operation per entry of `bodies` (its summary, then its request body
// schema), over the component schemas given.
platform::json::Value document(std::map<std::string, std::string> const& bodies, std::string const& schemas,
                               std::string const& media_type = "application/json") {
    std::string paths;
    for (auto const& [summary, schema] : bodies) {
        if (!paths.empty()) paths += ',';
        paths += "\"/" + std::to_string(paths.size()) + "\": {\"post\": {\"summary\": \"" + summary +
                 "\", \"requestBody\": {\"content\": {\"" + media_type + "\": {\"schema\": " + schema +
                 "}}}}}";
    }
    return import_test::parse_json(R"({"openapi": "3.1.0", "info": {"title": "Bodies"}, "paths": {)" + paths +
                                   R"(}, "components": {"schemas": {)" + schemas + "}}}");
}

std::map<std::string, domain::request::RequestState> requests(platform::json::Value const& doc) {
    auto result = import_spec(doc);
    EXPECT_TRUE(result) << result.error().message;
    std::map<std::string, domain::request::RequestState> out;
    if (!result) return out;
    for (auto const& item : result->collections.at(0).items)
        out[item.request()->name] = item.request()->request;
    return out;
}

std::string compact(std::string const& body) {
    return platform::json::write_compact(import_test::parse_json(body));
}

// The alternatives of a chat message, each fixing its role, as chat APIs
// list them; a holder of options with properties of its own beside them.
constexpr char const* kSchemas = R"(
    "Holder": {"type": "object", "required": ["kind", "note"],
        "properties": {"kind": {"type": "string"}, "note": {"type": "string"}},
        "oneOf": [{"$ref": "#/components/schemas/OptionOne"}, {"$ref": "#/components/schemas/OptionTwo"}],
        "discriminator": {"propertyName": "kind", "mapping": {
            "Option One": "#/components/schemas/OptionOne", "Option Two": "#/components/schemas/OptionTwo"}}},
    "OptionOne": {"type": "object", "properties": {"kind": {"type": "string"}, "one": {"type": "number"}}},
    "OptionTwo": {"type": "object", "properties": {"kind": {"type": "string"}, "two": {"type": "boolean"}}},
    "Chat": {"type": "object", "required": ["messages"], "properties": {"messages": {"type": "array",
        "items": {"$ref": "#/components/schemas/Message"}}}},
    "Message": {"oneOf": [{"$ref": "#/components/schemas/DeveloperMessage"},
                          {"$ref": "#/components/schemas/UserMessage"}],
                "discriminator": {"propertyName": "role"}},
    "DeveloperMessage": {"type": "object", "required": ["role", "content"], "properties": {
        "role": {"type": "string", "enum": ["developer"]}, "content": {"type": "string"}}},
    "UserMessage": {"type": "object", "required": ["role"], "properties": {"role": {"const": "user"}}},
    "Shape": {"oneOf": [{"$ref": "#/components/schemas/Square"}, {"$ref": "#/components/schemas/Circle"}],
              "discriminator": {"propertyName": "kind"}},
    "Square": {"allOf": [{"$ref": "#/components/schemas/ShapeBase"},
                         {"type": "object", "properties": {"side": {"type": "number"}}}]},
    "Circle": {"allOf": [{"$ref": "#/components/schemas/ShapeBase"}]},
    "ShapeBase": {"type": "object", "required": ["kind"],
                  "properties": {"kind": {"type": "string", "enum": ["Circle", "Square"]}}},
    "Pet": {"type": "object", "required": ["petType", "name"],
            "properties": {"petType": {"type": "string"}, "name": {"type": "string"}},
            "discriminator": {"propertyName": "petType", "mapping": {"dog": "Dog"}}},
    "Dog": {"type": "object", "properties": {"bark": {"type": "boolean"}}},
    "Account": {"type": "object", "required": ["id", "name", "created"], "properties": {
        "id": {"type": "integer", "readOnly": true},
        "name": {"type": "string"},
        "created": {"$ref": "#/components/schemas/Stamp"},
        "owner": {"$ref": "#/components/schemas/Owner", "readOnly": true},
        "password": {"type": "string", "writeOnly": true}}},
    "Stamp": {"type": "string", "format": "date-time", "readOnly": true},
    "Owner": {"type": "object", "properties": {"id": {"type": "integer"}}},
    "Tagged": {"oneOf": [{"$ref": "#/components/schemas/TaggedOne"}],
               "discriminator": {"propertyName": "tag"}},
    "TaggedOne": {"type": "object", "properties": {"tag": {"type": "string", "readOnly": true},
                                                   "v": {"type": "integer"}}}
)";

TEST(OpenApiRequestBodies, SendWhatTheApiReads) {
    struct Case {
        char const* summary;
        char const* schema;
        char const* body;
    };
    Case const cases[] = {
        // The mapping key names the option, and the holder's own note stays.
        {"Options", R"({"$ref": "#/components/schemas/Holder"})",
         R"({"kind":"Option One","note":"string","one":0})"},
        // No mapping: the role each message schema fixes, not its name.
        {"Chat", R"({"$ref": "#/components/schemas/Chat"})",
         R"({"messages":[{"role":"developer","content":"string"}]})"},
        {"User message", R"({"oneOf": [{"$ref": "#/components/schemas/UserMessage"}],
                             "discriminator": {"propertyName": "role"}})",
         R"({"role":"user"})"},
        // The name where the property's choices hold it.
        {"Shape", R"({"$ref": "#/components/schemas/Shape"})", R"({"kind":"Square","side":0})"},
        // A base type sent as its mapped subtype keeps its own members.
        {"Pet", R"({"$ref": "#/components/schemas/Pet"})",
         R"({"petType":"dog","name":"string","bark":true})"},
        // What the server sets is left out, however it is marked.
        {"Account", R"({"$ref": "#/components/schemas/Account"})",
         R"({"name":"string","password":"string"})"},
        {"Tagged", R"({"$ref": "#/components/schemas/Tagged"})", R"({"v":0})"},
    };
    std::map<std::string, std::string> bodies;
    for (auto const& c : cases) bodies[c.summary] = c.schema;
    auto const got = requests(document(bodies, kSchemas));
    ASSERT_EQ(got.size(), std::size(cases));
    for (auto const& c : cases) {
        ASSERT_TRUE(got.contains(c.summary)) << c.summary;
        EXPECT_EQ(compact(got.at(c.summary).body), c.body) << c.summary;
    }
}

// Form and multipart bodies have no row for what the server sets.
TEST(OpenApiRequestBodies, FormsLeaveOutReadOnlyFields) {
    for (auto const* type : {"application/x-www-form-urlencoded", "multipart/form-data"}) {
        auto const got =
            requests(document({{"Sign up", R"({"$ref": "#/components/schemas/Account"})"}}, kSchemas, type));
        ASSERT_EQ(got.size(), 1u) << type;
        auto const& request = got.begin()->second;
        std::vector<std::string> keys;
        for (auto const& row : request.form_params) keys.push_back(row.key);
        for (auto const& row : request.multipart_params) keys.push_back(row.key);
        EXPECT_EQ(keys, (std::vector<std::string>{"name", "password"})) << type;
    }
}

}  // namespace
