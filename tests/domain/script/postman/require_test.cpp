/*
 * Checks how scripts load packages through `pm.require`, and how module and stub objects look from
 * a script. Packages come from a small in-memory library in the run context. A loaded module is
 * kept in the sandbox's cache, so the tests count cache entries and journal changes to tell a
 * second load from a cached one.
 */
#include <gtest/gtest.h>

#include <string>

#include "domain/script/postman/module.h"
#include "pm_fixture.h"

namespace {

using platform::rhai::Value;
using pm_test::PmRun;
namespace pm = domain::script::postman;

// `package_library` switches `pm.require` on. Each entry holds a source text and an error text,
// one of them empty: "off" has no source and just a reason. "counter" also sets a global, which
// leaves a trace in the journal each time its source is run.
pm::PmRunContext with_packages() {
    pm::PmRunContext context;
    context.package_library = true;
    context.packages["counter"] = {"pm.globals.set('runs', 1); module.exports = { n: 41 };", std::nullopt};
    context.packages["adder"] = {"exports.add = 2;", std::nullopt};
    context.packages["thrower"] = {"throw new TypeError('bad thing');", std::nullopt};
    context.packages["broken"] = {"let = ;", std::nullopt};
    context.packages["off"] = {std::nullopt, "not published"};
    context.packages["@team:util"] = {"module.exports = [pm];", std::nullopt};
    context.packages["plain"] = {"module.exports = [tests, postman, CryptoJS];", std::nullopt};
    return context;
}

// The rows share one run on purpose, since the cache lives in its sandbox. A package's thrown
// error is wrapped with the package name and keeps its message but not its type. The legacy names
// read as undefined inside "plain", and so does `pm` inside "@team:util".
TEST(PmRequirePackage, LoadsOncePerRun) {
    PmRun run(false, with_packages());
    struct Case {
        char const* script;
        char const* expected;
    } const cases[] = {
        {"pm.require(\"counter\").n", "41"},
        {"pm.require(\"adder\").add", "2"},
        {"pm.require(\"missing\")", "error: Error: Cannot find package 'missing'"},
        {"pm.require(\"off\")", "error: Error: Error while loading package 'off': not published"},
        {"pm.require(\"thrower\")", "error: Error: Error in package 'thrower': bad thing"},
        {"pm.require(\"@team:util\")", "[()]"},
        {"pm.require(\"plain\")", "[(), (), ()]"},
    };
    for (auto const& c : cases) EXPECT_EQ(run.run(c.script), c.expected) << c.script;
    std::string broken = run.run("pm.require(\"broken\")");
    EXPECT_EQ(broken.find("Error in package"), std::string::npos) << broken;
    // Source that doesn't parse gives the plain syntax error without the package name; `rfind` at
    // position 0 tests for a prefix.
    EXPECT_EQ(broken.rfind("error: Syntax error", 0), 0u) << broken;
    // The second require runs nothing: the package's one write stays one.
    auto cached = run.sandbox.state->module_cache.size();
    EXPECT_EQ(run.run("pm.require(\"counter\").n"), "41");
    EXPECT_EQ(run.sandbox.state->module_cache.size(), cached);
    // "counter" was required twice by now, yet its `pm.globals.set` appears once.
    EXPECT_EQ(run.journal->snapshot().changes.size(), 1u);
}

// A module's `id` ignores assignment. A stub can be called with arguments and gives an object,
// while its properties and its `load` call give undefined.
TEST(PmRequirePackage, ModuleAndStubObjects) {
    PmRun run;
    auto module = std::make_shared<pm::PmModule>("m", Value::integer(3));
    // The test keeps its own pointer, so it can ask the same module for its JSON once the scripts
    // have run.
    run.scope.push("m", pm::pm_object_value(module));
    run.scope.push("stub", pm::pm_object_value(std::make_shared<pm::PmStubFunction>()));
    struct Case {
        char const* script;
        char const* expected;
    } const cases[] = {
        {"m.id = \"x\"; [m.id, m.exports, js_object_keys(m)]", "[\"m\", 3, [\"id\", \"exports\"]]"},
        {"type_of(pm_invoke(stub, 1, 2))", "\"Object\""},
        {"[stub.length, stub.name, stub.load(\"<p>\")]", "[(), (), ()]"},
        {"to_string(stub)", "\"[object Object]\""},
        {"pm_invoke(m)", "error: TypeError: Object is not a function"},
    };
    for (auto const& c : cases) EXPECT_EQ(run.run(c.script), c.expected) << c.script;
    EXPECT_EQ(run.engine.debug(module->to_json()), "#{\"id\": \"m\", \"exports\": 3}");
}

}  // namespace
