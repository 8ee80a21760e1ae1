/*
 * Checks how a VariableContext is merged into a ScriptVariables store and how lists of changes
 * then alter that store. merged() flattens the lists of each scope into ordered maps and records
 * the kinds beside them, keyed by scope and name. insert_entries and insert_entry_refs apply
 * changes in list order, and lookup_in reads the outcome from the narrowest scope outwards. The
 * no_environment, no_collection and no_folder flags decide where a change lands when its own scope
 * is absent. Order matters throughout, so many checks compare whole name lists rather than single
 * values.
 */
#include "domain/variables/script_variables.h"

#include <gtest/gtest.h>

namespace domain::variables {
namespace {

// The kind passes through stored_kind before it is stored, so an entry holds what that function
// returns. The defaults give an enabled, non-local entry; local comes before enabled in the
// argument list.
EnvVar var(std::string key, std::string value, VariableKind kind = VariableKind::Plain, bool local = false,
           bool enabled = true) {
    EnvVar v;
    v.key = std::move(key);
    v.value = std::move(value);
    v.kind = stored_kind(kind);
    v.local = local;
    v.enabled = enabled;
    return v;
}

// The change is filled by position, with the value ahead of the name. Both are strings, so
// swapping them would still compile and the tests would then set the wrong variable.
VariableChange set(VarScope scope, std::string name, std::string value,
                   VariableKind kind = VariableKind::Plain) {
    return VariableChange{0, std::move(value), std::move(name), false, kind, scope};
}

// The fourth field marks removal, and the value and kind stay empty. A name of "*" stands for the
// whole scope, which the clearing tests rely on.
VariableChange unset(VarScope scope, std::string name) {
    return VariableChange{0, {}, std::move(name), true, {}, scope};
}

// Keeps the map's own order and does not sort, so comparing the result checks positions as well as
// membership.
std::vector<std::string> names(ScopeMap const& m) {
    std::vector<std::string> out;
    for (auto const& [n, v] : m.entries()) out.push_back(n);
    return out;
}

TEST(ScopeNames, RoundTrip) {
    for (VarScope s :
         {VarScope::Request, VarScope::Folder, VarScope::Environment, VarScope::Collection, VarScope::Global})
        EXPECT_EQ(scope_from_name(scope_name(s)), s);
    EXPECT_EQ(scope_name(VarScope::Environment), "environment");
    // Names match by exact case, so "Request" does not give the scope whose name round-trips
    // above.
    EXPECT_EQ(scope_from_name("Request"), std::nullopt);
}

TEST(Merged, BuildsEveryScopeWithTheListRuleAndKinds) {
    VariableContext c;
    // Each pair tries one part of the list rule. For "a" both entries are plain, so the first wins
    // with "1"; for "b" the second is local, so it beats the earlier plain one and gives "y". The
    // entry with an empty name and the disabled one must not reach the map.
    c.request_variables = {var("a", "1", VariableKind::Number),
                           var("a", "2"),
                           var("b", "x", VariableKind::Json),
                           var("b", "y", VariableKind::Plain, true),
                           var("", "empty"),
                           var("off", "z", VariableKind::Plain, false, false)};
    c.collection.folder_variables = {var("f", "folder")};
    c.collection.variables = {var("col", "c", VariableKind::Boolean)};
    c.globals.variables = {var("g", "global")};
    // Both active environments feed the single environment scope. "shared" exists in both, with
    // different values and kinds, so the checks can tell which side won.
    c.collection.environments = {{"ce",
                                  "C",
                                  {var("shared", "from-coll", VariableKind::Number),
                                   var("hidden", "x", VariableKind::Plain, false, false)}}};
    c.collection.active_environment_id = "ce";
    c.workspace_environments = {{"we",
                                 "W",
                                 {var("shared", "from-work", VariableKind::Json), var("w", "work"),
                                  var("hidden", "work-hidden", VariableKind::Boolean)}}};
    c.active_environment_id = "we";

    ScriptVariables s = c.merged();
    EXPECT_EQ(names(s.request), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(*s.request.find("a"), "1");
    EXPECT_EQ(*s.request.find("b"), "y");
    // The kind must come from the entry that supplied the value: the first "a" is a Number, the
    // losing second one is plain.
    EXPECT_EQ(s.kind_of(VarScope::Request, "a"), VariableKind::Number);
    EXPECT_EQ(s.kind_of(VarScope::Request, "b"), VariableKind::Plain);  // the local plain entry won
    // Straight after a merge the declared copy equals the request scope; the two part only once
    // changes are applied.
    EXPECT_EQ(s.request_declared, s.request);
    EXPECT_EQ(*s.folder.find("f"), "folder");
    EXPECT_EQ(s.kind_of(VarScope::Collection, "col"), VariableKind::Boolean);
    // Collection names come first, then the workspace names not already taken. "hidden" therefore
    // sits after "w", in its workspace position, although the collection environment lists it too.
    EXPECT_EQ(names(s.environment), (std::vector<std::string>{"shared", "w", "hidden"}));
    EXPECT_EQ(*s.environment.find("shared"), "from-coll");
    EXPECT_EQ(s.kind_of(VarScope::Environment, "shared"), VariableKind::Number);
    // A disabled collection-environment entry does not hide the workspace one.
    EXPECT_EQ(*s.environment.find("hidden"), "work-hidden");
    EXPECT_EQ(s.kind_of(VarScope::Environment, "hidden"), VariableKind::Boolean);
    EXPECT_FALSE(s.no_environment);
    EXPECT_FALSE(s.no_collection);
    EXPECT_FALSE(s.no_folder);

    EXPECT_TRUE(VariableContext{}.merged().no_environment);
}

TEST(InsertEntries, ChangesGoToTheScopesTheRequestHas) {
    struct Case {
        char const* name;
        bool no_environment, no_collection, no_folder;
        VarScope scope;
        // The scope where the value must be found once the flags have been considered. With no
        // folder, a folder change moves to the collection; with no collection either, it goes on
        // to the globals.
        VarScope lands_in;
    } const cases[] = {
        {"environment without one", true, false, false, VarScope::Environment, VarScope::Global},
        {"environment with one", false, false, false, VarScope::Environment, VarScope::Environment},
        {"folder at the collection root", false, false, true, VarScope::Folder, VarScope::Collection},
        {"folder without a collection", false, true, true, VarScope::Folder, VarScope::Global},
        {"collection without a collection", false, true, true, VarScope::Collection, VarScope::Global},
        {"folder inside a folder", false, false, false, VarScope::Folder, VarScope::Folder},
        {"request stays", true, true, true, VarScope::Request, VarScope::Request},
    };
    for (Case const& k : cases) {
        // A fresh store per case means that a found "x" can only come from this one change.
        ScriptVariables s;
        s.no_environment = k.no_environment;
        s.no_collection = k.no_collection;
        s.no_folder = k.no_folder;
        std::vector<VariableChange> const changes = {set(k.scope, "x", "1", VariableKind::Number)};
        s.insert_entries(changes);
        EXPECT_NE(s.map_of(k.lands_in).find("x"), nullptr) << k.name;
        EXPECT_EQ(s.kind_of(k.lands_in, "x"), VariableKind::Number) << k.name;
        // The store holds nothing else, so the lookup must reach the value wherever it landed,
        // including the wider scope it fell back to.
        auto found = s.lookup_in("x");
        ASSERT_TRUE(found) << k.name;
        EXPECT_EQ(found->first, "1") << k.name;
    }
}

// Setting a value falls back to a wider scope, but clearing does not. If "*" followed the same
// fallback, a request at the collection root that clears its folder variables would wipe the
// collection's.
TEST(InsertEntries, ClearingAMissingScopeLeavesTheWiderOneAlone) {
    ScriptVariables s;
    s.no_folder = true;
    s.collection.insert("keep", "1");
    s.global.insert("g", "1");
    std::vector<VariableChange> const changes = {unset(VarScope::Folder, "*")};
    s.insert_entries(changes);
    EXPECT_NE(s.collection.find("keep"), nullptr);

    s.no_environment = true;
    std::vector<VariableChange> const env_clear = {unset(VarScope::Environment, "*")};
    s.insert_entries(env_clear);
    EXPECT_NE(s.global.find("g"), nullptr);

    // One batch sets a typed variable and then clears the scope. Besides "typed" and the earlier
    // "g", the recorded Json kind has to go, or a later variable of the same name could inherit
    // it.
    std::vector<VariableChange> const global_clear = {set(VarScope::Global, "typed", "1", VariableKind::Json),
                                                      unset(VarScope::Global, "*")};
    s.insert_entries(global_clear);
    EXPECT_TRUE(s.global.entries().empty());
    EXPECT_TRUE(s.kinds.empty());
}

TEST(InsertEntries, RequestScopeOrderKindsAndDeclaredCopy) {
    VariableContext c;
    c.request_variables = {var("a", "1"), var("b", "2"), var("c", "3")};
    ScriptVariables s = c.merged();

    std::vector<VariableChange> const first = {set(VarScope::Request, "a", "10", VariableKind::Number)};
    s.insert_entries(first);
    EXPECT_EQ(names(s.request), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(*s.request.find("a"), "10");
    EXPECT_EQ(*s.request_declared.find("a"), "1");  // script sets leave the declared copy alone
    EXPECT_EQ(s.kind_of(VarScope::Request, "a"), VariableKind::Number);

    // Setting "a" again without a kind makes it Plain. The Number entry is erased rather than
    // overwritten, since kinds ends up empty and kind_of reports Plain for a name without an
    // entry.
    std::vector<VariableChange> const second = {set(VarScope::Request, "a", "11")};
    s.insert_entries(second);
    EXPECT_EQ(s.kind_of(VarScope::Request, "a"), VariableKind::Plain);
    EXPECT_TRUE(s.kinds.empty());

    // Removing and setting again in one batch moves the name to the end: a, b, c becomes b, c, a.
    // The declared copy loses "a" through the removal and does not get it back through the set.
    std::vector<VariableChange> const third = {unset(VarScope::Request, "a"),
                                               set(VarScope::Request, "a", "12")};
    s.insert_entries(third);
    EXPECT_EQ(names(s.request), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(names(s.request_declared), (std::vector<std::string>{"b", "c"}));

    // Changes with another value tag carry nothing this store takes.
    VariableChange other = set(VarScope::Request, "b", "ignored");
    other.value_tag = 1;
    VariableChange const clear = unset(VarScope::Request, "*");
    // This form takes pointers, so the changes have to outlive the call; here they are locals of
    // the test.
    std::vector<VariableChange const*> const refs = {&other};
    s.insert_entry_refs(refs);
    EXPECT_EQ(*s.request.find("b"), "2");
    std::vector<VariableChange const*> const clear_refs = {&clear};
    s.insert_entry_refs(clear_refs);
    EXPECT_TRUE(s.request.entries().empty());
    EXPECT_TRUE(s.request_declared.entries().empty());
}

TEST(LookupIn, NarrowestScopeWithItsKind) {
    ScriptVariables s;
    s.global.insert("x", "global");
    // Kinds are stored apart from the values under scope and name, so "x" can be Json globally and
    // a Number in the request. The lookup has to pair the value with the kind of the same scope.
    s.kinds[{VarScope::Global, "x"}] = VariableKind::Json;
    s.request.insert("x", "request");
    s.kinds[{VarScope::Request, "x"}] = VariableKind::Number;
    auto found = s.lookup_in("x");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->first, "request");
    EXPECT_EQ(found->second, VariableKind::Number);
    EXPECT_EQ(*s.value_of("x"), "request");
    // Names are case-sensitive, and value_of answers with a null pointer when nothing matches, so
    // the result needs checking before it is dereferenced.
    EXPECT_EQ(s.value_of("X"), nullptr);
    EXPECT_FALSE(s.lookup_in("missing"));
}

}  // namespace
}  // namespace domain::variables
