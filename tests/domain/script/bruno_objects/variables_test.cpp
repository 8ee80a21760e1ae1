/*
 * Checks the variable functions that scripts call under the rhai, postman and bruno syntaxes,
 * which differ in lookup order, name checks and the result for an unset name. A `BrunoRun` takes a
 * syntax and optional starting scopes, and the scripts evaluated on it work on that one set of
 * variables. Writes carry over from one case to the next, so the order of cases matters. Several
 * tests also read the journal to see which changes and kinds were recorded.
 */
#include "bruno_run.h"

namespace bruno_test {
namespace {

using variables::VarScope;

// `x` has different values in the request and the environment, so a read shows which scope won.
// `auth` and `obj` hold placeholders that name other collection variables.
variables::ScriptVariables scopes(bool no_environment = false) {
    variables::ScriptVariables v;
    v.request.insert("x", "request-x");
    v.environment.insert("x", "env-x");
    v.environment.insert("e", "env-e");
    v.environment.insert("__name__", "Staging");
    v.global.insert("g", "global-g");
    v.collection.insert("host", "h.test");
    v.collection.insert("token", "T");
    v.collection.insert("auth", "Bearer {{token}}");
    v.collection.insert("obj", R"({"url":"{{host}}/api"})");
    // The kind lets the stored text of `obj` read back as a map.
    v.kinds[{VarScope::Collection, "obj"}] = variables::VariableKind::Json;
    v.no_environment = no_environment;
    return v;
}

TEST(ScriptVarsApi, UnsetVariablesBySyntax) {
    BrunoRun rhai_run(ScriptSyntax::rhai);
    BrunoRun postman(ScriptSyntax::postman);
    BrunoRun bruno(ScriptSyntax::bruno);
    // Whichever scope a getter names, an unset name gives an empty string under rhai and unit
    // under the other two syntaxes.
    for (char const* get : {"get_var", "get_env_var", "get_global_var", "get_request_var", "get_folder_var",
                            "get_collection_var", "env_get", "globals_get", "collection_get", "vars_get"}) {
        std::string call = std::string(get) + "(\"nobody\")";
        EXPECT_EQ(rhai_run.eval(call), R"("")") << call;
        EXPECT_EQ(postman.eval(call), "()") << call;
        EXPECT_EQ(bruno.eval(call), "()") << call;
    }
    EXPECT_EQ(rhai_run.eval("bru_get_var(\"nobody\")"), R"("")");
    EXPECT_EQ(postman.eval("bru_get_var(\"nobody\")"), "()");
    EXPECT_EQ(bruno.eval("bru_get_var(\"nobody\")"), "()");
}

TEST(ScriptVarsApi, RuntimeValuesKeepTheirKinds) {
    BrunoRun run(ScriptSyntax::postman);
    // The kind is kept with the value, so the string "5" does not come back as the number 5. The
    // first case also shows that `set_var` trims the name.
    expect_cases(run, {
                          {"set_var(\" token \", 5); get_var(\"token\")", "5"},
                          {"set_var(\"f\", 1.5); get_var(\"f\")", "1.5"},
                          {"set_var(\"b\", true); get_var(\"b\")", "true"},
                          {"set_var(\"m\", #{a: 1}); get_var(\"m\")", R"(#{"a": 1})"},
                          {"set_var(\"t\", \"5\"); get_var(\"t\")", R"("5")"},
                      });
}

TEST(ScriptVarsApi, ScopesRedirectsAndClears) {
    BrunoRun run(ScriptSyntax::postman, scopes());
    // `clear_env_vars` removes `__name__` along with the rest, which is why `get_env_name` gives
    // the fallback further down and `e` is then the sole entry of the environment.
    expect_cases(run,
                 {
                     {"get_var(\"x\")", R"("request-x")"},
                     {"set_env_var(\"x\", \"1\"); get_env_var(\"x\")", R"("1")"},
                     {"get_global_var(\"x\")", "()"},
                     {"set_var(\"x\", \"run\"); get_var(\"x\")", R"("run")"},
                     {"get_request_var(\"x\")", R"("request-x")"},
                     {"env_has(\"e\")", "true"},
                     {"clear_env_vars(); [get_env_var(\"e\"), env_has(\"e\")]", "[(), false]"},
                     {"set_env_var(\"e\", 2); get_env_var(\"e\")", "2"},
                     {"globals_has(\"g\")", "true"},
                     {"unset_global_var(\"g\"); [globals_has(\"g\"), vars_has(\"g\")]", "[false, false]"},
                     {"get_env_name(\"fallback\")", R"("fallback")"},
                     {"env_vars_object()", R"(#{"e": 2})"},
                     {"unset_var(\"x\"); get_var(\"x\")", "()"},
                 });
    // With no environment, a value set by `set_env_var` can be read from the globals too, so both
    // getters return "1". The stored `__name__` is not used as a name here.
    BrunoRun no_env(ScriptSyntax::postman, scopes(true));
    expect_cases(no_env, {
                             {"set_env_var(\"x\", \"1\"); [get_env_var(\"x\"), get_global_var(\"x\")]",
                              R"(["1", "1"])"},
                             {"get_env_name(\"fallback\")", R"("fallback")"},
                         });
    // This needs a new run, as the first one has lost its `__name__`.
    BrunoRun named(ScriptSyntax::postman, scopes());
    auto vars = scopes();
    EXPECT_EQ(named.eval("get_env_name(\"fallback\")"), R"("Staging")");
}

TEST(ScriptVarsApi, ReplaceInAndIterationData) {
    BrunoRun run(ScriptSyntax::postman);
    auto data = std::make_shared<IterationData>(IterationData{{"a", "row-a"}});
    run.run.iteration_data = data;
    BrunoRun fresh(ScriptSyntax::postman);
    // The data row belongs to the registration: register again with it.
    rhai::Engine engine;
    register_variables_api(engine, run.journal, run.run);
    rhai::Scope scope;
    // The calls share one engine and one scope, so variables set by one script are there for the
    // next.
    auto eval = [&](std::string const& s) {
        auto r = engine.eval_with_scope(scope, s);
        return r ? engine.debug(*r) : "error: " + js_test::error_text(r.error());
    };
    // `vars_get` prefers the data row and gives `row-a`, whereas `replace_in` below fills `{{a}}`
    // with the runtime value "1".
    EXPECT_EQ(eval("set_var(\"a\", \"1\"); set_var(\"b\", \"2\"); vars_get(\"a\")"), R"("row-a")");
    EXPECT_EQ(eval("[data_get(\"a\"), data_get(\"zz\"), data_has(\" a \"), vars_has(\"a\")]"),
              R"(["row-a", "", true, true])");
    // A name that is not set stays in the text with its braces, as does an opening brace pair that
    // is never closed.
    EXPECT_EQ(eval("replace_in(\"{{a}}/{{ b }}/{{zzz}}\")"), R"("1/2/{{zzz}}")");
    EXPECT_EQ(eval("replace_in(\"{{a\")"), R"("{{a")");
    // The inserted value is expanded in turn: `{{p}}` becomes `{{b}}`, which becomes "2".
    EXPECT_EQ(eval("set_var(\"p\", \"{{b}}\"); replace_in(\"{{p}}\")"), R"("2")");
    // Lists and maps are walked down to the strings in them, and the number 3 passes through.
    EXPECT_EQ(eval("replace_in([\"{{a}}\", 3, #{k: \"{{a}}\"}])"), R"(["1", 3, #{"k": "1"}])");
    EXPECT_EQ(eval("data_to_map()"), R"(#{"a": "row-a"})");
    // The timestamp differs from run to run, so the check is just that the placeholder is gone.
    EXPECT_NE(eval("replace_in(\"{{$timestamp}}\")"), R"("{{$timestamp}}")");
}

TEST(ScriptVarsApi, ClearsAndObjects) {
    BrunoRun run(ScriptSyntax::rhai, scopes());
    // Under rhai `get_var` finds `env-x` although the request holds `x` too, while the same read
    // under postman gives `request-x`. `collection_vars_object` parses `obj` but leaves `{{host}}`
    // unexpanded.
    expect_cases(run, {
                          {"set_var(\"r\", 1); clear_vars(); get_var(\"r\")", R"("")"},
                          {"get_var(\"x\")", R"("env-x")"},
                          {"vars_object()[\"g\"]", R"("global-g")"},
                          {"collection_vars_object()[\"obj\"]", R"(#{"url": "{{host}}/api"})"},
                          {"bru_all_vars()[\"g\"]", R"("global-g")"},
                      });
}

TEST(ScriptVarsApi, ClearsAndUnsetsForgetTheKinds) {
    // The kinds are handed on with the values: one left behind would type a
    // value that a later script or request sets again.
    BrunoRun run(ScriptSyntax::rhai);
    run.eval("set_var(\"m\", #{a: 1}); set_var(\"n\", 5); set_var(\"keep\", true)");
    // Each of the three values must have its kind first, or the later checks for absent kinds
    // would pass without proving anything.
    ASSERT_EQ(run.journal->contents.runtime.kinds.size(), 3u);
    run.eval("unset_var(\"n\")");
    EXPECT_FALSE(run.journal->contents.runtime.kinds.contains("n"));
    EXPECT_TRUE(run.journal->contents.runtime.kinds.contains("keep"));
    run.eval("clear_vars()");
    EXPECT_TRUE(run.journal->contents.runtime.values.empty());
    EXPECT_TRUE(run.journal->contents.runtime.kinds.empty());
}

TEST(BrunoVariables, NameChecks) {
    BrunoRun run(ScriptSyntax::bruno);
    std::string const invalid =
        R"(error: Error: Variable name: "a b" contains invalid characters! Names must only contain )"
        R"(alpha-numeric characters, "-", "_", ".")";
    // Names that count as false in JavaScript, here an empty string, unit, null and 0, are
    // rejected as no name, while 7 becomes the name "7". Leaving out the value gives a TypeError.
    // `bru_set_env_var` takes options as a third argument, but a third argument to `bru_set_var`
    // is an error.
    expect_cases(
        run,
        {
            {"bru_set_env_var(\"\", 1)",
             "error: Error: Creating a env variable without specifying a name is not allowed."},
            {"bru_set_global_var((), 1)",
             "error: Error: Creating a env variable without specifying a name is not allowed."},
            {"bru_set_collection_var(js_null(), 1)",
             "error: Error: Creating a variable without specifying a name is not allowed."},
            {"bru_set_var(0, 1)",
             "error: Error: Creating a variable without specifying a name is not allowed."},
            {"bru_set_env_var(\"a b\", 1)", invalid},
            {"bru_get_var(\"a b\")", invalid},
            {"bru_set_env_var(\"a-b_c.D9\", 1)", "()"},
            {"bru_set_env_var(7, 1)", "()"},
            {"bru_set_env_var(\"x\")",
             "error: TypeError: Cannot read properties of undefined (reading 'owner')"},
            {"bru_set_env_var()", "error: TypeError: Cannot read properties of undefined (reading 'owner')"},
            {"bru_set_var(\"x\")", "error: TypeError: Cannot read properties of undefined (reading 'owner')"},
            {"bru_set_env_var(\"o\", 1, #{persist: true})", "()"},
            {"bru_set_var(\"a\", 1, 2)", "error"},
        });
    // Rejected calls record nothing, so the three changes are `a-b_c.D9`, `7` and `o`, in the
    // order of the calls.
    auto changes = run.journal->snapshot().changes;
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[1].name, "7");
    EXPECT_EQ(changes[2].name, "o");
}

TEST(BrunoVariables, BrunoReadsExpandAndUseMergedVariables) {
    BrunoRun run(ScriptSyntax::bruno, scopes());
    // Placeholders are expanded on reading, also inside JSON. The runtime value beats the
    // request's, which beats the environment's `new`. After `unset_var` the read gives unit and
    // does not fall back to either of those. Names are not trimmed here, so ` a ` and `a` are
    // different names.
    expect_cases(run,
                 {
                     {"bru_get_var(\"auth\")", R"("Bearer T")"},
                     {"bru_get_var(\"obj\")", R"(#{"url": "h.test/api"})"},
                     {"bru_set_env_var(\"x\", \"new\"); bru_get_var(\"x\")", R"("request-x")"},
                     {"bru_set_var(\"x\", \"run\"); bru_get_var(\"x\")", R"("run")"},
                     {"unset_var(\"x\"); bru_get_var(\"x\")", "()"},
                     {"bru_set_var(\"a\", 1); [bru_has_var(\" a \"), bru_has_var(\"a\")]", "[false, true]"},
                     {"bru_all_vars()[\"a\"]", "1"},
                 });
}

TEST(BrunoVariables, ForwardingFormsTrimAndNeverCheck) {
    BrunoRun run(ScriptSyntax::postman);
    // An empty name is stored like any other, and ` a ` becomes `a` both on writing and on lookup.
    expect_cases(run, {
                          {"bru_set_env_var(\" a \", 1); get_env_var(\"a\")", "1"},
                          {"bru_set_var(\"\", 2); get_var(\"\")", "2"},
                          {"bru_set_var(\"a\", 3); bru_has_var(\" a \")", "true"},
                          {"bru_get_var(\"a\")", "3"},
                      });
    // The environment write is recorded as a change and the two runtime writes are not.
    auto changes = run.journal->snapshot().changes;
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0].name, "a");
}

TEST(BrunoVariables, ASetValueThatHoldsItselfIsStoredAsEmptyJson) {
    BrunoRun run(ScriptSyntax::bruno);
    // A value that contains itself has no finite JSON text. Both setters still succeed and an
    // empty text is kept, while the nested but finite value given to `z` is stored whole.
    run.bind_cycle("o");
    expect_cases(run,
                 {
                     {"bru_set_var(\"x\", o); bru_set_env_var(\"y\", o)", "()"},
                     {"bru_get_var(\"x\")", R"("")"},
                     {"bru_set_var(\"z\", [[1], #{a: [2]}]); bru_get_var(\"z\")", R"([[1], #{"a": [2]}])"},
                 });
    // The one change is the environment's `y`. It keeps the kind Json although its text is empty,
    // so a reader must be ready for Json that does not parse.
    auto recorded = run.journal->snapshot();
    ASSERT_EQ(recorded.changes.size(), 1u);
    EXPECT_EQ(recorded.changes[0].value, "");
    EXPECT_EQ(recorded.changes[0].kind, variables::VariableKind::Json);
}

}  // namespace
}  // namespace bruno_test
