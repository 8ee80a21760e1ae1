/*
 * Checks how a variable name is resolved, from a single list up to a whole VariableContext.
 * find_in_list settles duplicates within one list, lookup walks the scopes from request to
 * globals, and lookup_qualified looks only in environments and understands an environment name as
 * prefix. set_request_scope installs a request with its collection and fills the placeholders in
 * their values once, at the time of the call. Later lookups therefore return the stored text and
 * do not expand it again.
 */
#include "domain/variables/variable_context.h"

#include <gtest/gtest.h>

namespace domain::variables {
namespace {

// A fixed time instead of the clock, so that each run passes set_request_scope the same argument.
templates::DateTime const kNow{1714566896, 0, 7200};

// Here enabled comes before local, so the arguments "true, true" in the tables below mean an
// enabled local entry. The kind keeps its default.
EnvVar context_var(std::string key, std::string value, bool enabled = true, bool local = false) {
    EnvVar v;
    v.key = std::move(key);
    v.value = std::move(value);
    v.enabled = enabled;
    v.local = local;
    return v;
}

TEST(ListRule, Table) {
    struct Case {
        char const* name;
        std::vector<EnvVar> list;
        std::string_view key;
        // No value and an empty value are different results: nullopt means that nothing matched,
        // while "" is a variable found with empty text.
        std::optional<std::string_view> expected;
    } const cases[] = {
        {"first wins", {context_var("a", "1"), context_var("a", "2")}, "a", "1"},
        {"later local wins", {context_var("a", "1"), context_var("a", "2", true, true)}, "a", "2"},
        {"first local wins over later local",
         {context_var("a", "1", true, true), context_var("a", "2", true, true)},
         "a",
         "1"},
        {"first local wins over later plain",
         {context_var("a", "1", true, true), context_var("a", "2")},
         "a",
         "1"},
        {"first of two locals after a plain",
         {context_var("a", "1"), context_var("a", "2", true, true), context_var("a", "3", true, true)},
         "a",
         "2"},
        {"disabled is invisible", {context_var("a", "1", false), context_var("a", "2")}, "a", "2"},
        {"disabled local is invisible",
         {context_var("a", "1"), context_var("a", "2", false, true)},
         "a",
         "1"},
        {"case-sensitive", {context_var("A", "1")}, "a", std::nullopt},
        {"empty name", {context_var("", "1")}, "", std::nullopt},
        {"absent", {context_var("b", "1")}, "a", std::nullopt},
        {"empty value is a value", {context_var("a", "")}, "a", ""},
    };
    for (Case const& k : cases) EXPECT_EQ(find_in_list(k.list, k.key), k.expected) << k.name;
}

// One scope filled per step, narrowest to widest; each case lists which scopes
// hold "x" and names the value that must win.
TEST(Lookup, PrecedenceNarrowestFirst) {
    // The environment scope is split in two here, because the collection's active environment
    // takes precedence over the workspace's.
    enum Scope { Request, Folder, CollectionEnv, WorkspaceEnv, CollectionVars, Globals };
    auto context_with = [](std::vector<Scope> const& scopes) {
        VariableContext c;
        // Both environments exist and are active in every case, even with no variables. An empty
        // one must be passed over, not end the search.
        c.collection.environments = {{"ce", "Coll Env", {}}};
        c.collection.active_environment_id = "ce";
        c.workspace_environments = {{"we", "Work Env", {}}};
        c.active_environment_id = "we";
        for (Scope s : scopes) {
            switch (s) {
                case Request: c.request_variables.push_back(context_var("x", "request")); break;
                case Folder: c.collection.folder_variables.push_back(context_var("x", "folder")); break;
                case CollectionEnv:
                    c.collection.environments[0].variables.push_back(context_var("x", "coll-env"));
                    break;
                case WorkspaceEnv:
                    c.workspace_environments[0].variables.push_back(context_var("x", "work-env"));
                    break;
                case CollectionVars: c.collection.variables.push_back(context_var("x", "collection")); break;
                case Globals: c.globals.variables.push_back(context_var("x", "global")); break;
            }
        }
        return c;
    };
    struct Case {
        std::vector<Scope> scopes;
        std::optional<std::string_view> expected;
    } const cases[] = {
        {{Request, Folder, CollectionEnv, WorkspaceEnv, CollectionVars, Globals}, "request"},
        {{Folder, CollectionEnv, WorkspaceEnv, CollectionVars, Globals}, "folder"},
        {{CollectionEnv, WorkspaceEnv, CollectionVars, Globals}, "coll-env"},
        {{WorkspaceEnv, CollectionVars, Globals}, "work-env"},
        {{CollectionVars, Globals}, "collection"},
        {{Globals}, "global"},
        {{}, std::nullopt},
    };
    // Each case drops the narrowest scope of the one before, so the number of scopes, 6 down to 0,
    // identifies a failing case.
    for (Case const& k : cases) EXPECT_EQ(context_with(k.scopes).lookup("x"), k.expected) << k.scopes.size();
}

TEST(Lookup, DisabledEntriesAndMissingEnvironments) {
    VariableContext c;
    // A disabled entry in a narrow scope does not hide an enabled one further out.
    c.request_variables = {context_var("x", "request", false)};
    c.globals.variables = {context_var("x", "global")};
    EXPECT_EQ(c.lookup("x"), "global");

    c.collection.environments = {{"ce", "Env", {context_var("y", "env")}}};
    // The active id matches no environment, which counts as having none: "y" comes from the
    // collection variables until the id is corrected below.
    c.collection.active_environment_id = "gone";
    c.collection.variables = {context_var("y", "collection")};
    EXPECT_EQ(c.lookup("y"), "collection");
    c.collection.active_environment_id = "ce";
    EXPECT_EQ(c.lookup("y"), "env");
    EXPECT_EQ(c.lookup(""), std::nullopt);

    // A local entry of an outer folder overrides an inner folder's plain entry.
    c.collection.folder_variables = {context_var("z", "inner"), context_var("z", "outer"),
                                     context_var("w", "inner"), context_var("w", "outer-local", true, true)};
    // Both folders' entries share one list with the inner ones first, so a plain duplicate
    // resolves to the inner folder.
    EXPECT_EQ(c.lookup("z"), "inner");
    EXPECT_EQ(c.lookup("w"), "outer-local");
}

TEST(LookupQualified, Table) {
    VariableContext c;
    // This environment and the workspace's "shared" differ only in case. Prefixes match regardless
    // of case, so both fit "shared.token", and the collection's is tried first.
    c.collection.environments = {{"c1", "Shared", {context_var("token", "coll-shared")}}};
    c.collection.active_environment_id = "c1";
    c.workspace_environments = {
        {"w1", "Production", {context_var("token", "prod"), context_var("off", "x", false)}},
        {"w2", "Staging", {context_var("token", "staging"), context_var("only", "staging-only")}},
        {"w3", "shared", {context_var("token", "work-shared")}}};
    c.active_environment_id = "w2";
    // Request variables stay out of qualified lookup, even one whose own name contains a dot.
    c.request_variables = {context_var("req", "r"), context_var("a.b", "dotted")};
    struct Case {
        char const* name;
        std::optional<std::string_view> expected;
    } const cases[] = {
        {"production.token", "prod"},
        {"PRODUCTION.token", "prod"},
        {"Production.only", std::nullopt},  // named environment chosen; nothing else consulted
        {"Production.off", std::nullopt},
        {"shared.token", "coll-shared"},  // collection environments first
        {"token", "coll-shared"},         // active collection environment before workspace
        {"only", "staging-only"},
        {"req", std::nullopt},  // request variables are not consulted
        {"a.b", std::nullopt},
        {"Nowhere.only", std::nullopt},  // unknown prefix: the whole name in the active ones
    };
    for (Case const& k : cases) EXPECT_EQ(c.lookup_qualified(k.name), k.expected) << k.name;
    // No environment is called "Nowhere", so the dot does not split the name. Once a variable with
    // that full name exists in the active collection environment, it is found.
    c.collection.environments[0].variables.push_back(context_var("Nowhere.only", "literal"));
    EXPECT_EQ(c.lookup_qualified("Nowhere.only"), "literal");
}

CollectionScope sample_collection() {
    CollectionScope s;
    s.variables = {context_var("base", "https://api.test")};
    s.environments = {{"e", "Dev", {context_var("env_host", "dev.test")}}};
    s.active_environment_id = "e";
    // "root" needs a collection variable, "chained" needs another folder value, and "off" is
    // disabled. Together they show which folder values get filled and from what.
    s.folder_variables = {context_var("root", "{{base}}/v1"), context_var("chained", "{{root}}/x"),
                          context_var("off", "{{base}}", false)};
    return s;
}

TEST(SetRequestScope, InterpolatesFolderThenRequestValuesOnce) {
    VariableContext c;
    // The globals have to be in place first, because values are filled during the call and a
    // global added later would not reach "env".
    c.globals.variables = {context_var("g", "global")};
    c.set_request_scope(sample_collection(),
                        {context_var("url", "{{root}}/items"), context_var("second", "{{url}}"),
                         context_var("off", "{{g}}", false), context_var("env", "{{env_host}}-{{g}}")},
                        kNow);
    // Stops the test if the list is shorter, as the lines below index into it.
    ASSERT_EQ(c.collection.folder_variables.size(), 3u);
    EXPECT_EQ(c.collection.folder_variables[0].value, "https://api.test/v1");
    EXPECT_EQ(c.collection.folder_variables[1].value, "{{root}}/x");  // folders see no folder values
    EXPECT_EQ(c.collection.folder_variables[2].value, "{{base}}");    // disabled entries copied unchanged
    EXPECT_EQ(c.lookup("url"), "https://api.test/v1/items");
    EXPECT_EQ(c.lookup("second"), "{{url}}");  // request values see no request values
    EXPECT_EQ(c.request_variables[2].value, "{{g}}");
    EXPECT_EQ(c.lookup("env"), "dev.test-global");
}

TEST(SetRequestScope, KeepsAnUnchangedCollectionSideAndReplacesAChangedOne) {
    VariableContext c;
    c.set_request_scope(sample_collection(), {}, kNow);
    // Comparing addresses shows whether the stored elements were kept, which equal values alone
    // could not. std::as_const selects read-only access to the list.
    auto const* before = &std::as_const(c.collection.variables)[0];
    c.set_request_scope(sample_collection(), {}, kNow);
    EXPECT_EQ(&std::as_const(c.collection.variables)[0], before);

    CollectionScope changed = sample_collection();
    changed.variables[0].value = "https://other.test";
    c.set_request_scope(changed, {context_var("u", "{{base}}")}, kNow);
    EXPECT_EQ(c.lookup("u"), "https://other.test");
    EXPECT_EQ(c.collection.folder_variables[0].value, "https://other.test/v1");
}

TEST(SetRequestScope, RequestOutsideAnyCollection) {
    VariableContext c;
    // Installs a collection first, so that the second call has something to remove.
    c.set_request_scope(sample_collection(), {}, kNow);
    c.globals.variables = {context_var("g", "global")};
    // With no collection given, the old one is reset before the request values are filled. "{{g}}"
    // still resolves from the globals, whereas "{{base}}" has lost its source and stays as
    // written.
    c.set_request_scope(std::nullopt, {context_var("r", "{{g}}/{{base}}")}, kNow);
    EXPECT_EQ(c.collection, CollectionScope{});
    EXPECT_EQ(c.lookup("r"), "global/{{base}}");
    EXPECT_EQ(c.lookup("root"), std::nullopt);
    EXPECT_EQ(c.lookup("env_host"), std::nullopt);
}

}  // namespace
}  // namespace domain::variables
