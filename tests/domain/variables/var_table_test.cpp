/*
 * Compares VarTable, and the large scopes of a ScriptVariables store, with plainer structures that
 * must give the same answers. One test drives a table and a simple ordered list through the same
 * changes; another feeds the same runtime rows to two contexts, once as ordinary rows and once
 * through the shared table. The last works out by hand what a scope of 139 names should hold.
 * Copies are taken along the way, because a change to one copy must not show in another.
 */
#include "domain/variables/var_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "domain/templates/date_time.h"
#include "domain/variables/script_variables.h"

namespace domain::variables {
namespace {

// Rows are local unless the caller says otherwise. Tests that stand for a request's own or an
// environment's rows pass false explicitly.
EnvVar row(std::string key, std::string value, VariableKind kind = VariableKind::Plain, bool local = true) {
    EnvVar v;
    v.key = std::move(key);
    v.value = std::move(value);
    v.kind = stored_kind(kind);
    v.local = local;
    return v;
}

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Follows the order of rows(), so a comparison with the model covers order as well as content.
Pairs pairs_of(VarTable const& t) {
    Pairs out;
    for (EnvVar const* r : t.rows()) out.emplace_back(r->key, r->value);
    return out;
}

// The behaviour a table must keep: an ordered list of unique names.
struct Model {
    Pairs rows;
    // An existing name keeps its place and only its value changes; a new name goes to the end.
    void set(std::string const& k, std::string const& v) {
        auto it = std::find_if(rows.begin(), rows.end(), [&](auto const& p) { return p.first == k; });
        if (it != rows.end())
            it->second = v;
        else
            rows.emplace_back(k, v);
    }
    // Removing an absent name does nothing. A name removed and then set again counts as new and
    // moves to the end.
    void remove(std::string const& k) {
        std::erase_if(rows, [&](auto const& p) { return p.first == k; });
    }
};

// Many changes past several folds, with copies taken along the way: every
// copy keeps what it held, and finds agree with the order.
TEST(VarTable, CopiesKeepTheirRowsThroughChangesAndFolds) {
    VarTable table;
    Model model;
    std::vector<std::pair<VarTable, Pairs>> copies;
    for (int i = 0; i < 3000; ++i) {
        // 7919 shares no factor with 1200, so each run of 1200 steps visits every key once in
        // scattered order: v0, v719, v238 and so on. Over 3000 steps each key comes up at least
        // twice, which mixes inserts with replacements.
        std::string const key = "v" + std::to_string((i * 7919) % 1200);
        // The first removal, at step 0, hits an empty table, so removing an absent name is covered
        // too.
        if (i % 97 == 0) {
            table.remove(key);
            model.remove(key);
        } else {
            table.set(row(key, "x" + std::to_string(i)));
            model.set(key, "x" + std::to_string(i));
        }
        // Twelve copies are taken, at steps 0, 250 and so on up to 2750. Each is paired with the
        // model's rows at that moment, which are a true deep copy.
        if (i % 250 == 0) copies.emplace_back(table, model.rows);
    }
    EXPECT_EQ(pairs_of(table), model.rows);
    EXPECT_EQ(table.size(), model.rows.size());
    for (auto const& [k, v] : model.rows) {
        ASSERT_NE(table.find(k), nullptr) << k;
        EXPECT_EQ(table.find(k)->value, v);
    }
    EXPECT_EQ(table.find("absent"), nullptr);
    for (auto const& [copy, rows] : copies) EXPECT_EQ(pairs_of(copy), rows);
    table.clear();
    EXPECT_TRUE(table.empty());
    // The last copy must outlive the clearing of the table it was taken from.
    EXPECT_FALSE(copies.back().first.empty());
}

TEST(VarTable, TemplatedRowsAreTheOnesHoldingAPlaceholder) {
    VarTable table;
    // Only the multiples of 50 get a placeholder: k0, k50, k100 and k150. The next two changes
    // then add k1 and take k0 away, so the set has to follow replacements in both directions.
    for (int i = 0; i < 200; ++i) table.set(row("k" + std::to_string(i), i % 50 ? "plain" : "{{host}}/x"));
    table.set(row("k1", "{{late}}"));
    table.set(row("k0", "no longer"));
    std::vector<std::string> keys;
    for (EnvVar const* r : table.templated_rows()) keys.push_back(r->key);
    // Sorting drops any dependence on the order of templated_rows. The order is textual, which is
    // why "k100" comes before "k50".
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"k1", "k100", "k150", "k50"}));
}

// The runtime rows as a shared table behave as they did as local rows after
// the request's own: lookups, the request scope's order, values and kinds,
// and the scope after script changes.
TEST(VarTable, RuntimeRowsReadAsLocalRowsAfterTheRequestsOwn) {
    // The three rows differ in how they meet the runtime rows, which are all local. Runtime "a"
    // beats the plain own row, own "b" is local and comes first so it stays, and "c" has no
    // runtime rival.
    std::vector<EnvVar> const own = {row("a", "own-a", VariableKind::Plain, false),
                                     row("b", "own-b", VariableKind::Plain, true),
                                     row("c", "own-c", VariableKind::Plain, false)};
    std::vector<EnvVar> runtime;
    for (int i = 0; i < 40; ++i) runtime.push_back(row("r" + std::to_string(i), "rt" + std::to_string(i)));
    runtime.push_back(row("a", "rt-a", VariableKind::Number));
    runtime.push_back(row("b", "rt-b"));
    runtime.push_back(row("t", "{{g}}-filled"));
    runtime.push_back(row("j", "{\"x\":1}", VariableKind::Json));

    VariableContext as_rows, as_table;
    for (auto* c : {&as_rows, &as_table}) c->globals.variables = {row("g", "G", VariableKind::Plain, false)};
    auto rows = own;
    rows.insert(rows.end(), runtime.begin(), runtime.end());
    // The reference context gets the runtime rows appended after the request's own in one list.
    // The row "t" is thereby filled to "G-filled", and the table context has to read the same.
    as_rows.set_request_scope(std::nullopt, rows, templates::DateTime{});
    for (auto const& r : runtime) as_table.runtime.set(r);
    as_table.set_request_scope(std::nullopt, own, templates::DateTime{});

    // The names cover overlaps, the first and last plain runtime rows, a filled value, a typed
    // one, a global and one that exists nowhere.
    for (std::string name : {"a", "b", "c", "r0", "r39", "t", "j", "g", "none"}) {
        auto x = as_rows.lookup(name), y = as_table.lookup(name);
        EXPECT_EQ(x, y) << name;
    }
    auto a = as_rows.merged(), b = as_table.merged();
    EXPECT_EQ(a.request.entries(), b.request.entries());
    EXPECT_EQ(a.request_declared.entries(), b.request_declared.entries());
    for (std::string name : {"a", "b", "c", "r5", "t", "j"})
        EXPECT_EQ(a.kind_of(VarScope::Request, name), b.kind_of(VarScope::Request, name)) << name;

    auto change = [](std::string name, std::string value, bool unset = false) {
        return VariableChange{0,     std::move(value),    std::move(name),
                              unset, VariableKind::Plain, VarScope::Request};
    };
    // One batch mixes a replacement, a removal followed by a new set of the same name, a new name
    // and a plain removal. Each has its own effect on order, and "j" and "fresh" should end up
    // last, in that order.
    std::vector<VariableChange> const changes = {change("r3", "new"),    change("j", "", true),
                                                 change("j", "back"),    change("fresh", "1"),
                                                 change("a", "changed"), change("r7", "", true)};
    a.insert_entries(changes);
    b.insert_entries(changes);
    EXPECT_EQ(a.request.entries(), b.request.entries());
    EXPECT_EQ(a.request_declared.entries(), b.request_declared.entries());
    // "r8" is untouched, so it shows that unaffected rows still read alike.
    for (std::string name : {"r3", "j", "fresh", "a", "r7", "r8"}) {
        EXPECT_EQ(a.lookup_in(name), b.lookup_in(name)) << name;
    }
    a.insert_entries(std::vector<VariableChange>{change("*", "", true)});
    b.insert_entries(std::vector<VariableChange>{change("*", "", true)});
    EXPECT_TRUE(b.request.entries().empty());
    EXPECT_EQ(b.lookup_in("r1"), std::nullopt);
}

// A large scope is held as a shared tail; read and changed, it behaves as a
// short one built row by row does.
TEST(VarTable, ALargeScopeReadsAndChangesAsAShortOne) {
    std::vector<EnvVar> coll, work;
    for (int i = 0; i < 120; ++i) {
        auto kind = i % 3 == 0 ? VariableKind::Number : VariableKind::Plain;
        coll.push_back(row("c" + std::to_string(i), std::to_string(i), kind, false));
    }
    // A second "c5", this time local, wins over the plain one 115 places earlier. The result must
    // still stand at the position of the first.
    coll.push_back(row("c5", "local five", VariableKind::Json, true));
    // "c7" is disabled and the workspace list starts at c100, so no other entry can stand in for
    // it and the name disappears.
    coll[7].enabled = false;
    for (int i = 100; i < 140; ++i)
        work.push_back(row("c" + std::to_string(i), "work", VariableKind::Plain, false));
    VariableContext context;
    context.collection.environments = {{"ce", "C", coll}};
    context.collection.active_environment_id = "ce";
    context.workspace_environments = {{"we", "W", work}};
    context.active_environment_id = "we";
    auto store = context.merged();

    // What the list rule gives, name by name.
    Pairs expected;
    std::vector<VariableKind> kinds;
    for (int i = 0; i < 140; ++i) {
        if (i == 7) continue;
        std::string const key = "c" + std::to_string(i);
        if (i == 5) {
            expected.emplace_back(key, "local five");
            kinds.push_back(VariableKind::Json);
        } else {
            // Names c100 to c119 are in both environments and the collection's value wins; c120 to
            // c139 exist only in the workspace, so they read "work".
            expected.emplace_back(key, i < 120 ? std::to_string(i) : "work");
            kinds.push_back(i < 120 && i % 3 == 0 ? VariableKind::Number : VariableKind::Plain);
        }
    }
    EXPECT_EQ(store.environment.entries(), expected);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(store.kind_of(VarScope::Environment, expected[i].first), kinds[i]) << expected[i].first;

    auto change = [](std::string name, std::string value, bool unset = false,
                     VariableKind kind = VariableKind::Plain) {
        return VariableChange{0, std::move(value), std::move(name), unset, kind, VarScope::Environment};
    };
    auto copy = store;
    // The changes run in order: "c9" goes, "new" is appended, and only then does "c9" return. It
    // therefore ends after "new".
    copy.insert_entries(std::vector<VariableChange>{change("c3", "three"), change("c9", "", true),
                                                    change("new", "n", false, VariableKind::Boolean),
                                                    change("c9", "again")});
    auto after = expected;
    // Index 3 is still "c3", as the one gap in the numbering comes later, at 7.
    after[3].second = "three";  // c3 keeps its place
    std::erase_if(after, [](auto const& p) { return p.first == "c9"; });
    after.emplace_back("new", "n");
    after.emplace_back("c9", "again");
    EXPECT_EQ(copy.environment.entries(), after);
    // "c3" was a Number because 3 is divisible by 3; a plain set has to override the kind held for
    // the large scope.
    EXPECT_EQ(copy.kind_of(VarScope::Environment, "c3"), VariableKind::Plain);
    EXPECT_EQ(copy.kind_of(VarScope::Environment, "new"), VariableKind::Boolean);
    EXPECT_EQ(copy.lookup_in("c9"), std::pair(std::string("again"), VariableKind::Plain));
    // The copy's changes leave the store it came from as it was.
    EXPECT_EQ(store.environment.entries(), expected);
    copy.insert_entries(std::vector<VariableChange>{change("*", "", true)});
    EXPECT_TRUE(copy.environment.entries().empty());
    EXPECT_EQ(copy.lookup_in("c1"), std::nullopt);
}

}  // namespace
}  // namespace domain::variables
