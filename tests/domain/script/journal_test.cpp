/*
 * Exercises a journal that holds the variable changes a script makes, separately from the stored
 * variables it was started with. Each test fills a `ScriptVariables` store, records sets and
 * unsets in a `ScriptVarJournal`, then reads through the journal. Runtime values and scoped
 * changes are kept apart, and the journal puts both on top of the store at read time. The later
 * tests build on such reads by filling `{{name}}` placeholders in texts and containers. The last
 * one checks the removal of undefined members on very deep and cyclic values.
 */
#include "domain/script/journal.h"

#include <gtest/gtest.h>

#include "domain/script/js/null.h"
#include "platform/rhai/format.h"

namespace domain::script {
namespace {

namespace rhai = platform::rhai;
using rhai::Value;
using variables::VariableKind;
using variables::VarScope;

// Entries of an initializer list are const, so each value is copied into the map. A shared cell
// passed in still refers to the same content as the caller's cell, which the cycle test at the end
// needs.
Value map_of(std::initializer_list<std::pair<std::string_view, Value>> entries) {
    rhai::Map m;
    for (auto const& [k, v] : entries) m.set(k, v);
    return Value::map(std::move(m));
}

// Gives the thrown value alone as text, without any position or prefix, so the tests can compare
// the whole message exactly.
std::string thrown_text(rhai::EvalError const& error) { return rhai::display_text(error.value); }

TEST(ScriptJournal, RuntimeVariablesAreTrimmedTypedAndKeepTheirPlace) {
    ScriptVarJournal journal;
    variables::ScriptVariables vars;
    journal.set("  count  ", Value::integer(5));
    EXPECT_EQ(journal.get(vars, "count"), std::pair(std::string("5"), VariableKind::Number));
    journal.set("count", Value::string("five"));
    EXPECT_EQ(journal.get(vars, "count"), std::pair(std::string("five"), VariableKind::Plain));
    // Plain is the kind of a name with no entry in `kinds`. The Number entry from the first set
    // has to go, or the text "five" would be read back as a number.
    EXPECT_FALSE(journal.contents.runtime.kinds.contains("count"));

    journal.set("a", Value::integer(1));
    journal.set("b", Value::integer(2));
    // Setting `a` again replaces its value in the slot it already has, so the expected list is
    // count, a, b and not count, b, a.
    journal.set("a", Value::integer(3));
    NamedValues expected = {{"count", "five"}, {"a", "3"}, {"b", "2"}};
    EXPECT_EQ(journal.contents.runtime.values, expected);
}

TEST(ScriptJournal, ScopedSetsCheckTheNameAndRecordStrippedValues) {
    struct Case {
        char const* name;
        Value var;
        char const* error;  // empty when accepted
    } const cases[] = {
        {"undefined", Value(), "Error: Creating a env variable without specifying a name is not allowed."},
        {"null", js::js_null(), "Error: Creating a env variable without specifying a name is not allowed."},
        {"false", Value::boolean(false),
         "Error: Creating a env variable without specifying a name is not allowed."},
        {"zero", Value::integer(0),
         "Error: Creating a env variable without specifying a name is not allowed."},
        {"empty text", Value::string(""),
         "Error: Creating a env variable without specifying a name is not allowed."},
        {"a space", Value::string("my var"),
         "Error: Variable name: \"my var\" contains invalid characters! Names must only contain "
         "alpha-numeric "
         "characters, \"-\", \"_\", \".\""},
        {"non-ASCII", Value::string("café"),
         "Error: Variable name: \"café\" contains invalid characters! Names must only contain alpha-numeric "
         "characters, \"-\", \"_\", \".\""},
        {"every allowed character", Value::string("a-Z.9_x"), ""},
        {"the number 1.5", Value::floating(1.5), ""},
        {"the text 0", Value::string("0"), ""},
    };
    // Each case gets a fresh journal, so the size checks below count only what this one call
    // recorded.
    for (auto const& c : cases) {
        ScriptVarJournal journal;
        auto result = journal.set_checked("env variable", VarScope::Environment, c.var, Value::string("v"));
        // An empty `error` text starts with the terminating zero, which makes this test false for
        // the accepted cases. Names follow JavaScript truthiness: the number 0 counts as no name
        // given, while the text "0" is a valid name.
        if (*c.error) {
            ASSERT_FALSE(result) << c.name;
            EXPECT_EQ(thrown_text(result.error()), c.error) << c.name;
            // A refused name must leave nothing behind, as a recorded change would still be
            // applied by later reads.
            EXPECT_TRUE(journal.contents.changes.empty()) << c.name;
        } else {
            ASSERT_TRUE(result) << c.name;
            ASSERT_EQ(journal.contents.changes.size(), 1u) << c.name;
            EXPECT_EQ(journal.contents.changes[0].scope, VarScope::Environment) << c.name;
        }
    }

    ScriptVarJournal journal;
    // The undefined member `b` disappears from the JSON, but the undefined array element becomes
    // null, because dropping it would shift the elements after it. The result is
    // {"a":1,"c":[null]}.
    auto value = map_of({{"a", Value::integer(1)}, {"b", Value()}, {"c", Value::array({Value()})}});
    ASSERT_TRUE(journal.set_checked("variable", VarScope::Collection, Value::string("obj"), value));
    auto const& change = journal.contents.changes.at(0);
    EXPECT_EQ(change.value, R"({"a":1,"c":[null]})");
    EXPECT_EQ(change.kind, VariableKind::Json);
    EXPECT_EQ(change.name, "obj");
    EXPECT_FALSE(change.unset);
}

TEST(ScriptJournal, ReadsSeeRuntimeValuesThenTheScopesWithEveryChangeApplied) {
    variables::ScriptVariables vars;
    vars.environment.insert("host", "env-host");
    vars.global.insert("host", "global-host");
    vars.global.insert("only", "global");
    ScriptVarJournal journal;
    EXPECT_EQ(journal.get(vars, "host")->first, "env-host");
    // An unknown name gives an empty optional, not an empty text, so callers can tell it from a
    // variable that is set to "".
    EXPECT_FALSE(journal.get(vars, "missing"));

    variables::VariableChange unset;
    unset.name = "host";
    unset.unset = true;
    unset.scope = VarScope::Environment;
    // The unset hides the environment's `host`, so the lookup goes on to the global scope and
    // finds "global-host" there. It does not make the name missing everywhere.
    journal.contents.changes.push_back(unset);
    EXPECT_EQ(journal.get(vars, "host")->first, "global-host");
    EXPECT_EQ(vars.environment.find("host") ? *vars.environment.find("host") : "", "env-host");  // only read

    journal.set("host", Value::string("runtime"));
    // A runtime value wins even while an unset of the same name is pending in a scope, since
    // runtime values are looked at first.
    EXPECT_EQ(journal.get(vars, "host")->first, "runtime");
    EXPECT_EQ(journal.get(vars, "only")->first, "global");
}

TEST(ScriptJournal, RuntimeVariablesAfterAClearHoldOnlyLaterOnes) {
    variables::ScriptVariables vars;
    vars.request_declared.insert("old", "1");
    vars.request_declared.insert("kept", "2");
    // Kinds are keyed by scope and name together. `kept` has no entry here and is therefore listed
    // as Plain.
    vars.kinds[{VarScope::Request, "old"}] = VariableKind::Number;

    ScriptVarJournal journal;
    auto listed = journal.runtime_variables(vars);
    // The fatal form ends the test before `listed[0]` is read from a list that may be empty.
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0], ScriptVarJournal::RuntimeVariable("old", "1", VariableKind::Number));

    variables::VariableChange remove;
    remove.name = "old";
    remove.unset = true;
    // No scope is set on this change, so the default one applies, and it reaches the request
    // variables: `old` is gone from the next listing.
    journal.contents.changes.push_back(remove);
    journal.set("new", Value::boolean(true));
    journal.set("kept", Value::string("3"));
    listed = journal.runtime_variables(vars);
    // `kept` was set after `new` but still comes first, because a declared variable keeps its
    // place and only takes the new value. Names that were not declared follow it.
    std::vector<ScriptVarJournal::RuntimeVariable> expected = {{"kept", "3", VariableKind::Plain},
                                                               {"new", "true", VariableKind::Boolean}};
    EXPECT_EQ(listed, expected);

    variables::VariableChange clear;
    // The name "*" with `unset` stands for every variable of the scope, so neither `old` nor
    // `kept` may show up again.
    clear.name = "*";
    clear.unset = true;
    journal.contents.changes.push_back(clear);
    // Runtime values live outside `changes`, so the test empties them along with recording the
    // clear. The set of `after` has to come later, or it would be wiped too.
    journal.contents.runtime = {};
    journal.set("after", Value::string("x"));
    listed = journal.runtime_variables(vars);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(std::get<0>(listed[0]), "after");
}

TEST(ScriptJournal, InterpolationFillsKnownNamesInTurnAndThenRunsTheInterpolator) {
    variables::ScriptVariables vars;
    vars.environment.insert("user", "Ann");
    vars.environment.insert("a", "{{b}}");
    vars.environment.insert("b", "never");
    ScriptVarJournal journal;
    // The angle brackets show that the interpolator runs once, over the whole text, after the
    // names are filled in. For "{{a}}" the text becomes "{{b}}", then "never", and only then
    // "<never>".
    Interpolator marks = [](std::string_view text) { return "<" + std::string(text) + ">"; };
    struct Case {
        char const* text;
        char const* expected;
    } const cases[] = {
        {"Hello {{ user }}!", "<Hello Ann!>"},
        {"{{nobody}} here", "<{{nobody}} here>"},
        {"open {{user and the rest", "<open {{user and the rest>"},
        {"{{user}}{{user}}", "<AnnAnn>"},
        // A value that holds a placeholder is filled in turn.
        {"{{a}}", "<never>"},
        {"{{ {{x}} }}", "<{{ {{x}} }}>"},
        {"{{a {{b}}", "<{{a {{b}}>"},
        {"plain", "<plain>"},
        {"{{}}", "<{{}}>"},
    };
    // Text that does not form a known name is passed on unchanged. In "{{a {{b}}" not even the
    // known `b` is filled, as it stands behind an opening that was not closed.
    for (auto const& c : cases)
        EXPECT_EQ(interpolate_script_vars(c.text, journal, vars, marks), c.expected) << c.text;
}

TEST(ScriptJournal, ReplaceInRebuildsContainersAndKeepsOtherValues) {
    variables::ScriptVariables vars;
    vars.environment.insert("id", "42");
    ScriptVarJournal journal;
    auto value = map_of({{"url", Value::string("/items/{{id}}")},
                         {"n", Value::integer(7)},
                         {"list", Value::array({Value::string("{{id}}"), Value::boolean(true)})}});
    // With an empty `Interpolator`, filling in the names is the only step that can change a text.
    // The number and the boolean come back with their types, and the "{{id}}" inside the list is
    // reached as well.
    auto replaced = replace_in(value, journal, vars, Interpolator());
    EXPECT_EQ(rhai::debug_text(replaced), R"(#{"url": "/items/42", "n": 7, "list": ["42", true]})");
    EXPECT_EQ(rhai::debug_text(replace_in(Value::integer(3), journal, vars, Interpolator())), "3");
}

TEST(ScriptJournal, StrippingWalksDeepAndSelfHoldingValuesWithoutRecursion) {
    // 100,000 nested maps, each with one undefined member.
    Value deep = Value::integer(0);
    // Every pass wraps the previous map under `x`, so a walk that called itself once per level
    // would need 100,000 nested calls and could run out of stack.
    for (int i = 0; i < 100'000; ++i) deep = map_of({{"x", deep}, {"gone", Value()}});
    auto stripped = strip_undefined_members(deep);
    Value const* v = &stripped;
    int depth = 0;
    while (v->kind() == rhai::Kind::Map) {
        // One entry per level means `gone` was dropped at that depth and `x` was kept. Checking
        // only the outermost map would miss a strip that stops early.
        ASSERT_EQ(v->entries().size(), 1u);
        v = v->entries().find("x");
        ++depth;
    }
    EXPECT_EQ(depth, 100'000);

    // A shared cell that comes to hold the map it is in.
    Value cell = Value::shared(Value());
    Value holder = map_of({{"self", cell}, {"u", Value()}});
    // `holder` already contains the cell, so this assignment closes the cycle: holder, self,
    // holder. Stripping has to notice this, as following `self` again and again would never end.
    cell.cell().value = holder;
    auto once = strip_undefined_members(holder);
    // Only `u` is removed. The member `self` stays, since its cell holds a map by now and not an
    // undefined value.
    EXPECT_EQ(once.entries().size(), 1u);
    cell.cell().value = Value();  // lets the cycle go
}

}  // namespace
}  // namespace domain::script
