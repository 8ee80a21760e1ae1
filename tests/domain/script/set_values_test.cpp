// What before-request scripts set, as the placeholders of the request read
// it: the values in order, their String() for Postman, the context with
// them in front.
#include "domain/script/set_values.h"

#include <gtest/gtest.h>

#include "domain/templates/interpolate.h"

namespace domain::script {
namespace {
using variables::VariableChange;
using variables::VariableKind;
using variables::VarScope;

VariableChange set(std::string name, std::string value, VariableKind kind = VariableKind::Plain) {
    VariableChange c;
    c.name = std::move(name);
    c.value = std::move(value);
    c.kind = kind;
    c.scope = VarScope::Environment;
    return c;
}

TEST(ScriptSetValues, LastSetWinsAnUnsetTakesTheNameOutAndRuntimeValuesComeLast) {
    std::vector<VariableChange> changes = {set("a", "1"), set("b", "2"), set("a", "3")};
    VariableChange gone = set("b", "");
    gone.unset = true;
    changes.push_back(gone);
    RuntimeValues runtime;
    runtime.values = {{"r", "[1]"}};
    runtime.kinds["r"] = VariableKind::Json;
    auto values = script_set_values(changes, runtime);
    ASSERT_EQ(values.size(), 2u);
    EXPECT_EQ(values[0].name, "a");
    EXPECT_EQ(values[0].value, "3");
    EXPECT_EQ(values[1].name, "r");
    EXPECT_EQ(values[1].kind, VariableKind::Json);
}

TEST(ScriptSetValues, JsonReadsAsJavaScriptsString) {
    struct Case {
        char const* json;
        char const* text;
    } const cases[] = {
        {R"(["Red","Blue"])", "Red,Blue"},
        {R"({"a":1})", "[object Object]"},
        {R"([1,[2,3],null,{"b":2},true,1.5])", "1,2,3,,[object Object],true,1.5"},
        {R"("text")", "text"},
        {"not json", "not json"},
    };
    for (auto const& c : cases) EXPECT_EQ(js_text_of_json(c.json), c.text) << c.json;
}

// Script values come before every scope, nested names included; for Postman
// a JSON value (set now or kept from before) is its String() and no longer
// walked by a path, for Bruno it stays JSON and walks.
TEST(ScriptSetValues, ContextPutsTheValuesInFront) {
    variables::VariableContext base;
    request::EnvVar kept{"kept", R"([3,[4,5]])", true};
    kept.kind = request::EnvVarKind::json;
    base.globals.variables = {kept, {"x", "old", true}, {"val.b", "global", true}};
    std::vector<SetValue> values = {
        {"x", "new"}, {"two", "b"}, {"obj", R"({"a":{"b":"c"}})", VariableKind::Json}, {"val.b", "scripted"}};
    auto const now = templates::local_now();
    auto fill = [&](bool postman, std::string_view text) {
        return templates::interpolate(text, now, context_with_script_values(base, values, postman));
    };
    EXPECT_EQ(fill(true, "{{x}}|{{val.{{two}}}}|{{obj}}|{{obj.a.b}}|{{kept}}"),
              "new|scripted|[object Object]|{{obj.a.b}}|3,4,5");
    EXPECT_EQ(fill(false, "{{x}}|{{val.{{two}}}}|{{obj}}|{{obj.a.b}}|{{kept}}"),
              R"(new|scripted|{"a":{"b":"c"}}|c|[3,[4,5]])");
}

// For Postman each value goes in front of its own scope: a value of a
// narrower scope, set now or before, still wins over it. `by_scope` keeps
// a name's last value in each scope that set it.
TEST(ScriptSetValues, PostmanValuesRankByTheirScopes) {
    auto scoped = [](std::string name, std::string value, VarScope scope) {
        VariableChange c = set(std::move(name), std::move(value));
        c.scope = scope;
        return c;
    };
    std::vector<VariableChange> changes = {
        scoped("a", "env", VarScope::Environment), scoped("a", "collection", VarScope::Collection),
        scoped("b", "global", VarScope::Global), scoped("c", "first", VarScope::Collection),
        scoped("c", "second", VarScope::Collection)};
    auto values = script_set_values(changes, {}, true);
    ASSERT_EQ(values.size(), 4u);
    EXPECT_EQ(values[3].value, "second");
    EXPECT_EQ(script_set_values(changes, {}).size(), 3u);

    variables::VariableContext base;
    base.request_variables = {{"b", "local", true}};
    base.collection.variables = {{"c", "stored", true}};
    base.collection.environments = {{"e", "local", {{"host", "h", true}}}};
    base.collection.active_environment_id = "e";
    auto const now = templates::local_now();
    auto fill = [&](std::vector<SetValue> const& set, std::string_view text) {
        return templates::interpolate(text, now, context_with_script_values(base, set, true));
    };
    EXPECT_EQ(fill(values, "{{a}}|{{b}}|{{c}}|{{host}}"), "env|local|second|h");
    // Without an environment the environment's values stand in the globals.
    base.collection.active_environment_id.reset();
    EXPECT_EQ(fill({{"a", "env", VariableKind::Plain, VarScope::Environment},
                    {"a", "global", VariableKind::Plain, VarScope::Global}},
                   "{{a}}"),
              "env");
    EXPECT_EQ(fill({{"b", "set", VariableKind::Plain, VarScope::Request}}, "{{b}}"), "set");
}

// A large collection's rows are a shared table: a run's values go in front
// of it and JSON reads as its String() for Postman, while the collection the
// run copied keeps its rows as they were; its store reads the same rows.
TEST(ScriptSetValues, ALargeCollectionStaysAsItWasUnderTheRunsValues) {
    variables::VariableContext base;
    for (int i = 0; i < 200; ++i) base.collection.variables.push_back({"c" + std::to_string(i), "v", true});
    base.collection.variables.upsert("list", R"(["Red","Blue"])", request::EnvVarKind::json);
    ASSERT_NE(base.collection.variables.table(), nullptr);
    auto const held = base.collection.variables.to_vector();
    std::vector<SetValue> const values = {{"c7", "set", VariableKind::Plain, VarScope::Collection},
                                          {"new", "n", VariableKind::Plain, VarScope::Collection}};
    auto const context = context_with_script_values(base, values, true);
    auto const now = templates::local_now();
    EXPECT_EQ(templates::interpolate("{{c7}}|{{new}}|{{list}}|{{c150}}", now, context), "set|n|Red,Blue|v");
    EXPECT_EQ(base.collection.variables.to_vector(), held);
    EXPECT_EQ(templates::interpolate("{{c7}}|{{new}}|{{list}}", now, base), R"(v|{{new}}|["Red","Blue"])");

    auto store = base.merged();
    EXPECT_EQ(store.collection.size(), 201u);
    EXPECT_EQ(store.kind_of(VarScope::Collection, "list"), VariableKind::Json);
    store.collection.insert("c7", "changed");
    EXPECT_EQ(*store.collection.find("c7"), "changed");
    EXPECT_EQ(base.collection.variables.find("c7")->value, "v");
}

}  // namespace
}  // namespace domain::script
