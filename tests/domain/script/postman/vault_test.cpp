/*
 * Tests `pm.vault` with its two backings, and the argument checks of `pm.visualizer`. When the run
 * context carries a vault store, values are entries of that store. Without one, reads come from
 * the run's globals under a "vault:" prefix, and writes go through set_global_var and
 * unset_global_var, which the test registers itself. Scripts pass the vault calls to js_await to
 * get the value or the error. In each test one PmRun serves all the scripts in turn.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "domain/script/js/error.h"
#include "domain/script/postman/sandbox.h"
#include "domain/script/postman/vault.h"
#include "pm_fixture.h"

namespace {

using platform::rhai::Value;
using pm_test::PmRun;
namespace pm = domain::script::postman;
namespace rhai = platform::rhai;

TEST(PmVault, WithAStore) {
    pm::PmRunContext context;
    // The test keeps its own hold on the store through `context`, to look into it after the
    // scripts have run.
    context.vault_store = std::make_shared<pm::PmVaultStore>();
    PmRun run(false, context);
    // The rows depend on their order, as each works on what earlier ones left in the store. The
    // number 5 is read back as the text "5", `()` is stored as an empty string, and a missing name
    // becomes "undefined".
    struct Case {
        char const* script;
        char const* expected;
    } const cases[] = {
        {"js_await(pm.vault.get(\"never\"))", "null"},
        {"js_await(pm.vault.set(\"n\", 5))", "null"},
        {"js_await(pm.vault.get(\"n\"))", "\"5\""},
        {"js_await(pm.vault.set(\"n\", ())); js_await(pm.vault.get(\"n\"))", "\"\""},
        {"js_await(pm.vault.unset(\"n\")); js_await(pm.vault.get(\"n\"))", "null"},
        {"js_await(pm.vault.set(())); js_await(pm.vault.get())", "\"\""},
        {"js_object_keys(pm.vault)", "[\"get\", \"set\", \"unset\"]"},
        {"pm_invoke(pm.vault)", "error: TypeError: Vault is not a function"},
        {"pm.vault.clear()", "error: TypeError: Vault.clear is not a function"},
    };
    for (auto const& c : cases) EXPECT_EQ(run.run(c.script), c.expected) << c.script;
    // Holds the store's own lock while the entries are read, until the test ends.
    std::lock_guard lock(context.vault_store->vault_lock);
    // n was unset again, so the one entry left is that of set(()).
    ASSERT_EQ(context.vault_store->entries.size(), 1u);
    EXPECT_EQ(context.vault_store->entries[0].first, "undefined");
}

TEST(PmVault, ThroughTheGlobals) {
    // Both native functions below capture this pointer by copy, so they and the test see one list.
    auto calls = std::make_shared<std::vector<std::string>>();
    PmRun run(false, {}, [](auto& r) {
        domain::variables::ScriptVariables v;
        v.global.insert("vault:old", "kept");
        r.variables = std::make_shared<domain::variables::ScriptVariables const>(std::move(v));
    });
    // Records the name and stores nothing, so a value set here could not be read back with get.
    run.engine.register_fn(
        "set_global_var", {rhai::ParamType::any_value(), rhai::ParamType::any_value()},
        [calls](rhai::CallContext&, std::span<Value* const> a) -> rhai::NativeResult {
            std::string name = a[0]->deref().text();
            calls->push_back("set " + name);
            // One name fails, to show that an error of the write reaches the script that awaits
            // it.
            if (name == "vault:bad")
                return platform::unexpected(domain::script::js::make_js_error("TypeError", "no"));
            return Value();
        });
    run.engine.register_fn("unset_global_var", {rhai::ParamType::any_value()},
                           [calls](rhai::CallContext&, std::span<Value* const> a) -> rhai::NativeResult {
                               calls->push_back("unset " + a[0]->deref().text());
                               return Value();
                           });
    EXPECT_EQ(run.run("js_await(pm.vault.get(\"old\"))"), "\"kept\"");
    EXPECT_EQ(run.run("js_await(pm.vault.get(\"missing\"))"), "null");
    EXPECT_EQ(run.run("js_await(pm.vault.set(\"k\", 1))"), "null");
    EXPECT_EQ(run.run("js_await(pm.vault.unset(\"k\"))"), "null");
    EXPECT_EQ(run.run("js_await(pm.vault.set(\"bad\", 1))"), "error: TypeError: no");
    // The two gets leave no entry, because they read the run's globals without a call to either
    // function. The names arrive with the prefix already added.
    EXPECT_EQ(*calls, (std::vector<std::string>{"set vault:k", "unset vault:k", "set vault:bad"}));
}

// Data of 0 or null passes without an error, while 5 is refused for not being an object. A list
// counts as an object, so the call with [1] fails on its options instead. Surplus arguments to
// clear are ignored.
TEST(PmVisualizer, ChecksArguments) {
    PmRun run;
    struct Case {
        char const* script;
        char const* expected;
    } const cases[] = {
        {"pm.visualizer.set()",
         "error: Error: Invalid template. Template must be of type string, found undefined"},
        {"pm.visualizer.set(\"t\", 5)", "error: Error: Invalid data. Data must be an object, found number"},
        {"[pm.visualizer.set(\"t\", 0), pm.visualizer.set(\"t\", js_null())]", "[(), ()]"},
        {"pm.visualizer.set(\"t\", [1], || 1)",
         "error: Error: Invalid options. Options must be an object, found function"},
        {"pm.visualizer.set(\"t\", #{a: 1}, #{})", "()"},
        {"pm.visualizer.clear(1, 2)", "()"},
        {"js_object_keys(pm.visualizer)", "[\"set\", \"clear\"]"},
    };
    for (auto const& c : cases) EXPECT_EQ(run.run(c.script), c.expected) << c.script;
}

}  // namespace
