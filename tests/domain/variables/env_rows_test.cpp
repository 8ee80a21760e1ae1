#include "domain/variables/env_rows.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "domain/collection/names.h"
#include "domain/variables/script_variables.h"
#include "domain/variables/variable_context.h"

namespace domain::variables {
namespace {

EnvVar env_row(std::string key, std::string value, bool enabled = true, bool local = false) {
    EnvVar v;
    v.key = std::move(key);
    v.value = std::move(value);
    v.enabled = enabled;
    v.local = local;
    return v;
}

std::vector<EnvVar> rows_of(EnvRows const& rows) {
    std::vector<EnvVar> out;
    for (EnvVar const& r : rows) out.push_back(r);
    return out;
}

// Sets, removals, adds and in-place edits past several folds of the table,
// each checked against the same steps on a plain vector, with copies taken
// along the way: every copy keeps the rows it held, in order, field for
// field, and a lookup agrees with the list rule.
TEST(EnvRows, KeepsTheRowsAVectorWouldThroughChangesAndCopies) {
    EnvRows rows;
    std::vector<EnvVar> model;
    std::vector<std::pair<EnvRows, std::vector<EnvVar>>> copies;
    for (int i = 0; i < 2500; ++i) {
        std::string const key = "v" + std::to_string((i * 7919) % 700);
        std::string const value = "x" + std::to_string(i);
        auto const kind = i % 5 == 0 ? std::optional(request::EnvVarKind::json) : std::nullopt;
        if (i % 89 == 0) {
            EXPECT_EQ(rows.remove(key),
                      std::erase_if(model, [&](EnvVar const& v) { return v.key == key; }) > 0);
        } else if (i % 401 == 0) {
            // An editor's change in place, then a set by name again.
            rows[0].secret = !rows[0].secret;
            model[0].secret = !model[0].secret;
        } else {
            collection::upsert_env_var(rows, key, value, kind);
            collection::upsert_env_var(model, key, value, kind);
        }
        if (i % 300 == 0) copies.emplace_back(rows, model);
    }
    EXPECT_NE(rows.table(), nullptr);
    EXPECT_EQ(rows_of(rows), model);
    EXPECT_EQ(rows.to_vector(), model);
    EXPECT_TRUE(rows == model);
    for (EnvVar const& v : model) {
        ASSERT_NE(rows.find(v.key), nullptr) << v.key;
        EXPECT_EQ(*rows.find(v.key), v);
    }
    for (auto const& [copy, held] : copies) EXPECT_EQ(rows_of(copy), held);
}

// A list that is not one enabled row per name is held as it is, and finds
// by the list rule; any list reads back row for row as given.
TEST(EnvRows, FindsByTheListRuleWhateverTheRows) {
    struct Case {
        char const* what;
        std::vector<EnvVar> list;
        bool in_table;
    };
    std::vector<Case> const cases = {
        {"one enabled row a name",
         {env_row("a", "1"), env_row("b", "2", true, true), env_row("c", "3")},
         true},
        {"a disabled row", {env_row("a", "1", false), env_row("b", "2"), env_row("a", "3")}, false},
        {"a later local row of the name",
         {env_row("a", "1"), env_row("b", "2"), env_row("a", "3", true, true)},
         false},
        {"two rows of a name", {env_row("a", "1"), env_row("a", "2"), env_row("b", "3")}, false},
        {"a row with no name", {env_row("", "1"), env_row("b", "2")}, false},
    };
    for (auto const& c : cases) {
        EnvRows const rows(c.list);
        EXPECT_EQ(rows.table() != nullptr, c.in_table) << c.what;
        EXPECT_EQ(rows_of(rows), c.list) << c.what;
        for (std::string name : {"a", "b", "c", ""}) {
            EnvVar const* want = find_entry_in_list(c.list, name);
            EnvVar const* got = rows.find(name);
            ASSERT_EQ(got != nullptr, want != nullptr) << c.what << " " << name;
            if (want) {
                EXPECT_EQ(*got, *want) << c.what << " " << name;
            }
        }
    }
}

// Mutable access holds the rows as a vector; the next set by name takes a
// plain list back into a table with the edit kept.
TEST(EnvRows, AnEditInPlaceIsKeptAndTheRowsGoBackIntoATable) {
    EnvRows rows(std::vector<EnvVar>{env_row("a", "1"), env_row("b", "2")});
    ASSERT_NE(rows.table(), nullptr);
    for (EnvVar& v : rows) v.secret = true;
    EXPECT_EQ(rows.table(), nullptr);
    rows.upsert("c", "3", std::nullopt);
    ASSERT_NE(rows.table(), nullptr);
    EXPECT_TRUE(rows.find("a")->secret);
    EXPECT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.back().key, "c");
    // Disabling a row keeps the list as a vector, and a set enables it again.
    rows[1].enabled = false;
    EXPECT_EQ(rows.find("b"), nullptr);
    rows.upsert("b", "4", std::nullopt);
    EXPECT_EQ(rows.table(), nullptr);
    EXPECT_EQ(rows.find("b")->value, "4");
    EXPECT_EQ(rows[1].key, "b");
}

// A run's environment scope shares a large environment's table: it reads its
// values and kinds, and what the script sets stays in the run.
TEST(EnvRows, ARunReadsALargeEnvironmentAndLeavesItAsItWas) {
    Environment env;
    env.id = "e";
    for (int i = 0; i < 200; ++i)
        env.variables.push_back(env_row("k" + std::to_string(i), std::to_string(i)));
    env.variables.upsert("k7", R"({"a":1})", request::EnvVarKind::json);
    ASSERT_NE(env.variables.table(), nullptr);
    VariableContext context;
    context.workspace_environments.push_back(env);
    context.active_environment_id = "e";
    auto store = context.merged();
    EXPECT_FALSE(store.no_environment);
    ASSERT_NE(store.environment.find("k150"), nullptr);
    EXPECT_EQ(*store.environment.find("k150"), "150");
    EXPECT_EQ(store.kind_of(VarScope::Environment, "k7"), VariableKind::Json);
    EXPECT_EQ(store.environment.size(), 200u);
    store.environment.insert("k150", "changed");
    store.environment.insert("new", "n");
    EXPECT_EQ(*store.environment.find("k150"), "changed");
    EXPECT_EQ(context.workspace_environments[0].variables.find("k150")->value, "150");
    EXPECT_EQ(context.workspace_environments[0].variables.find("new"), nullptr);
    EXPECT_EQ(context.lookup("k150"), "150");
}

}  // namespace
}  // namespace domain::variables
