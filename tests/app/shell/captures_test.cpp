// Applying a run's variable changes: where each target lands with its
// fallbacks, clears that never fall back, failures that hide the messages
// but not the changes, and an empty list that touches nothing.
#include <gtest/gtest.h>

#include "shell_support.h"

namespace app::shell::testing {
namespace {

using domain::request::VarTarget;
using domain::variables::VariableChange;
using domain::variables::VarScope;

// The cast carries the target's number straight over, so it relies on VarTarget and VarScope
// numbering the same scopes alike. Reordering the enumerators of one would send these changes to
// another scope and still compile.
VariableChange set(std::string name, std::string value, VarTarget target) {
    VariableChange c;
    c.name = std::move(name);
    c.value = std::move(value);
    c.scope = static_cast<VarScope>(static_cast<std::uint8_t>(target));
    return c;
}

// Builds on set() with an empty value, so it shares the same scope cast. Passing "*" as the name
// is how the cases below ask for a whole scope to be cleared instead of one variable.
VariableChange unset(std::string name, VarTarget target) {
    auto c = set(std::move(name), "", target);
    c.unset = true;
    return c;
}

// A failed capture carries its error text in the value, and value_tag 1 marks it as a failure. The
// target is the environment, so if a failure were applied by mistake without an active
// environment, its text would show up as a row in the Globals.
VariableChange failed(std::string name, std::string error) {
    auto c = set(std::move(name), std::move(error), VarTarget::environment);
    c.value_tag = 1;
    return c;
}

// Collection "c1" with request "top" at its top level, "deep" in folder
// "f1" and "deeper" in its folder "f2"; workspace environment "we" ("Dev");
// one open tab.
void setup(VelmorApp& app, bool collection_env_selected, bool workspace_env_active) {
    RequestCollection c;
    c.id = "c1";
    c.name = "Shop";
    // The environment is present in every case, selected or not. That separates an environment
    // that exists from one that is in effect, and its row "old" shows that a set appends instead
    // of replacing the list.
    c.environments = {environment_named("ce", "Stage", {var("old", "1")})};
    if (collection_env_selected) c.active_environment_id = "ce";
    // This row proves two things: a set on the collection leaves existing rows alone, and a clear
    // aimed at a folder does not reach the collection above it.
    c.variables = {var("kept", "k")};
    c.items.push_back(CollectionItem(saved("top")));
    c.items.push_back(
        CollectionItem(folder("f1", "F",
                              {CollectionItem(saved("deep")),
                               CollectionItem(folder("f2", "G", {CollectionItem(saved("deeper"))}))})));
    set_collections(app, {c});
    app.profile.environments.environments = {environment_named("we", "Dev")};
    if (workspace_env_active) app.profile.environments.active_environment_id = "we";
    // The tab is opened but not tied to "c1". The captures need no such link, because the run's
    // collection and request are passed in as arguments; a test that reads variables through the
    // tab has to set its collection itself.
    open_tabs(app, 1);
}

// Works on any list whose rows have a key and a value, and keeps their order, so comparisons check
// the position of a new row too. The enabled and secret flags and the kind are dropped; tests that
// care about those look at the row directly.
template <class Rows>
std::vector<std::string> keys(Rows const& rows) {
    std::vector<std::string> out;
    for (auto const& r : rows) out.push_back(r.key + "=" + r.value);
    return out;
}

TEST(ShellCaptures, EachTargetLandsInItsScopeOrTheNextOneAvailable) {
    using Rows = std::vector<std::string>;
    using Read = Rows (*)(VelmorApp const&);
    struct Case {
        char const* name;
        VariableChange change;
        // When false, no tab id is passed although the tab is still open, so the change has to go
        // to the saved request.
        bool pass_tab;
        std::string request;
        bool collection_env, workspace_env;
        // The value "before" means the call must not have reported anything, since that is the
        // text set just ahead of it.
        std::string status;
        // A plain function pointer, so the readers in the table must be lambdas without captures
        // and take everything they need from the app.
        Read read;
        Rows rows;
    } const cases[] = {
        {"environment with none in effect: the globals",
         set("token", "abc", VarTarget::environment),
         true,
         "top",
         false,
         false,
         "Captured token \xE2\x86\x92 Globals",
         [](VelmorApp const& a) { return keys(a.profile.environments.globals.variables); },
         {"g=1", "token=abc"}},
        {"environment: the run's collection's selected one",
         set("token", "abc", VarTarget::environment),
         true,
         "top",
         true,
         true,
         "Captured token \xE2\x86\x92 Stage",
         [](VelmorApp const& a) { return keys(a.profile.collection_list()[0].environments[0].variables); },
         {"old=1", "token=abc"}},
        {"environment: else the workspace's",
         set("token", "abc", VarTarget::environment),
         true,
         "top",
         false,
         true,
         "Captured token \xE2\x86\x92 Dev",
         [](VelmorApp const& a) { return keys(a.profile.environments.environments[0].variables); },
         {"token=abc"}},
        {"folder of a top-level request: the collection",
         set("id", "7", VarTarget::folder),
         true,
         "top",
         false,
         false,
         "Captured id \xE2\x86\x92 collection",
         [](VelmorApp const& a) { return keys(a.profile.collection_list()[0].variables); },
         {"kept=k", "id=7"}},
        {"folder of a nested request",
         set("id", "7", VarTarget::folder),
         true,
         "deep",
         false,
         false,
         "Captured id \xE2\x86\x92 folder",
         [](VelmorApp const& a) {
             // The row is read from the stored folder in the collection tree, found by id, and not
             // from anything the tab holds.
             return keys(
                 domain::collection::find_folder(a.profile.collection_list()[0].items, "f1")->variables);
         },
         {"id=7"}},
        {"folder of a request two folders deep: the innermost",
         set("id", "7", VarTarget::folder),
         true,
         "deeper",
         false,
         false,
         "Captured id \xE2\x86\x92 folder",
         [](VelmorApp const& a) {
             auto const& items = a.profile.collection_list()[0].items;
             auto rows = keys(domain::collection::find_folder(items, "f2")->variables);
             // Rows that landed in the outer folder are added with a prefix. Had the change gone
             // to "f1" as well, the result would be "id=7" and "f1:id=7" and no longer match the
             // single expected row, so this checks both where it landed and where it did not.
             for (auto const& outer : keys(domain::collection::find_folder(items, "f1")->variables))
                 rows.push_back("f1:" + outer);
             return rows;
         },
         {"id=7"}},
        {"request with its tab: the open tab",
         set("r", "1", VarTarget::request),
         true,
         "top",
         false,
         false,
         "Captured r \xE2\x86\x92 request",
         [](VelmorApp const& a) { return keys(a.tabs.tabs[0].request.vars.pre_request); },
         {"r=1"}},
        {"request without a tab: the saved request",
         set("r", "1", VarTarget::request),
         false,
         "deep",
         false,
         false,
         "Captured r \xE2\x86\x92 request",
         [](VelmorApp const& a) {
             // Looks at the request saved in the collection, two levels into the tree, while the
             // open tab's own copy plays no part in this case.
             return keys(domain::collection::find_request(a.profile.collection_list()[0].items, "deep")
                             ->request.vars.pre_request);
         },
         {"r=1"}},
        {"a clear of the environment with none in effect is skipped",
         unset("*", VarTarget::environment),
         true,
         "top",
         false,
         false,
         "before",
         [](VelmorApp const& a) { return keys(a.profile.environments.globals.variables); },
         {"g=1"}},
        {"a single unset with the same target acts on the globals",
         unset("g", VarTarget::environment),
         true,
         "top",
         false,
         false,
         "Captured g removed from Globals",
         [](VelmorApp const& a) { return keys(a.profile.environments.globals.variables); },
         {}},
        {"a clear of the globals",
         unset("*", VarTarget::global),
         true,
         "top",
         false,
         false,
         "Captured Globals cleared",
         [](VelmorApp const& a) { return keys(a.profile.environments.globals.variables); },
         {}},
        {"a clear of the open request",
         unset("*", VarTarget::request),
         true,
         "top",
         false,
         false,
         "Captured request cleared",
         [](VelmorApp const& a) { return keys(a.tabs.tabs[0].request.vars.pre_request); },
         {}},
        {"a clear of the folder",
         unset("*", VarTarget::folder),
         true,
         "deep",
         false,
         false,
         "Captured folder cleared",
         [](VelmorApp const& a) { return keys(a.profile.collection_list()[0].variables); },
         {"kept=k"}},
        {"a clear of the folder of a top-level request is skipped",
         unset("*", VarTarget::folder),
         true,
         "top",
         false,
         false,
         "before",
         [](VelmorApp const& a) { return keys(a.profile.collection_list()[0].variables); },
         {"kept=k"}},
        {"a clear of the collection",
         unset("*", VarTarget::collection),
         true,
         "top",
         false,
         false,
         "Captured collection cleared",
         [](VelmorApp const& a) { return keys(a.profile.collection_list()[0].variables); },
         {}},
        {"an unset of a name nobody has still reports",
         unset("nope", VarTarget::collection),
         true,
         "top",
         false,
         false,
         "Captured nope removed from collection",
         [](VelmorApp const& a) { return keys(a.profile.collection_list()[0].variables); },
         {"kept=k"}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // A new shell for each case, because every case edits the same globals, collection and
        // tab, and leftovers would change the rows the next one expects.
        Shell s;
        s.with([&](VelmorApp& app) {
            setup(app, c.collection_env, c.workspace_env);
            // Gives the Globals one known row. A set that falls back to them then yields "g=1"
            // followed by "token=abc", a skipped clear leaves "g=1", and a real clear leaves
            // nothing.
            app.profile.environments.globals.variables = {var("g", "1")};
            // A skipped clear says nothing, so only a status known beforehand can show that the
            // call left it untouched.
            app.set_status("before");
            app.apply_captured_variables(
                c.pass_tab ? std::optional<std::string_view>("request-tab-1") : std::nullopt, "c1", c.request,
                {c.change});
        });
        EXPECT_EQ(s.get().status.text, c.status);
        // Skipped clears and unsets of unknown names count as ordinary outcomes here, not as
        // errors.
        EXPECT_FALSE(s.get().status.is_error);
        EXPECT_EQ(c.read(s.get()), c.rows);
    }
}

TEST(ShellCaptures, AFailureHidesTheMessagesButNotTheChanges) {
    Shell s;
    // The shell may already have saved while starting, so the tests compare against this count
    // instead of a fixed number.
    auto const before = s.saves();
    s.with([](VelmorApp& app) {
        setup(app, false, false);
        app.apply_captured_variables(
            "request-tab-1", "c1", "top",
            {set("a", "1", VarTarget::global), failed("b", "no such path"), failed("c", "bad expression")});
    });
    auto const& app = s.get();
    // Failures are listed in the order they came, as name and error joined by commas. The
    // successful "a" is not mentioned, although it was applied.
    EXPECT_EQ(app.status.text, "Capture failed \xE2\x80\x94 b: no such path, c: bad expression");
    EXPECT_TRUE(app.status.is_error);
    // The two failures were aimed at the environment, which falls back to the Globals here.
    // Finding "a=1" alone shows that neither error text was stored as a value.
    EXPECT_EQ(keys(app.profile.environments.globals.variables), std::vector<std::string>{"a=1"});
    // Three changes in one call cost one save, not one for each change.
    EXPECT_EQ(s.saves(), before + 1);
}

TEST(ShellCaptures, ASetEnablesAnExistingRowAndKeepsItsFlags) {
    Shell s;
    s.with([](VelmorApp& app) {
        setup(app, false, false);
        auto row = var("token", "old");
        // The row starts disabled, secret and of kind json, so each of the three differs from what
        // a fresh plain row would show and the checks below can tell a kept flag from a reset one.
        row.enabled = false;
        row.secret = true;
        row.kind = domain::request::EnvVarKind::json;
        app.profile.environments.globals.variables = {row};
        auto change = set("token", "42", VarTarget::global);
        change.kind = domain::variables::VariableKind::Number;
        // A change to the Globals needs no tab, collection or request, so all three are left out.
        app.apply_captured_variables(std::nullopt, std::nullopt, std::nullopt, {change});
    });
    auto const& row = s.get().profile.environments.globals.variables.at(0);
    EXPECT_EQ(row.value, "42");
    // Setting a value turns the disabled row back on, while the secret mark from before survives
    // even though the change says nothing about it.
    EXPECT_TRUE(row.enabled && row.secret);
    // The kind is not among the things kept: it follows the change, here from json to number.
    EXPECT_EQ(row.kind, domain::request::EnvVarKind::number);
}

TEST(ShellCaptures, VaultEntriesLandInTheGlobalsAsSecrets) {
    Shell s;
    s.with([](VelmorApp& app) {
        setup(app, false, false);
        app.apply_captured_variables(
            std::nullopt, std::nullopt, std::nullopt,
            {set("vault:key", "s3cret", VarTarget::global), set("plain", "p", VarTarget::global),
             set("vault:env", "e", VarTarget::environment)});
    });
    // Without an active environment the third change falls back to the
    // Globals, where it is a secret too.
    auto const& globals = s.get().profile.environments.globals.variables;
    // The size is asserted first because the checks below index the list, and a missing row would
    // otherwise be read out of range.
    ASSERT_EQ(globals.size(), 3u);
    EXPECT_EQ(globals[0].key, "vault:key");
    EXPECT_TRUE(globals[0].secret);
    // The plain name sits between two "vault:" names in the same call, which shows that the secret
    // mark is decided for each change by its name and does not carry over to the next.
    EXPECT_FALSE(globals[1].secret);
    EXPECT_TRUE(globals[2].secret);
}

TEST(ShellCaptures, NothingHappensForAnEmptyListOrAScopeThatWent) {
    Shell s;
    auto const before = s.saves();
    s.with([](VelmorApp& app) {
        setup(app, false, false);
        app.set_status("before");
        app.apply_captured_variables("request-tab-1", "c1", "top", {});
        // The tab closed and the collection was deleted meanwhile.
        app.apply_captured_variables("request-tab-9", "c1", "top", {set("r", "1", VarTarget::request)});
    });
    // Collection "c1" and request "top" still exist, yet the change for the missing tab
    // "request-tab-9" did not land in the saved request. That fallback applies when no tab id is
    // given, not when the given one is gone.
    EXPECT_EQ(s.get().status.text, "before");
    EXPECT_EQ(s.saves(), before);
    // No collection has the id "c9", so a collection target resolves to the Globals, with nothing
    // in the other two members of the scope.
    EXPECT_EQ(
        s.get().resolve_capture_scope(VarTarget::collection, std::nullopt, "c9", std::nullopt, std::nullopt),
        (CaptureScope{CaptureScope::Kind::Globals, {}, {}}));
}

// A Bruno runtime variable stays in memory for the session: no environment
// takes it, nothing is saved, and the collection's next sends read it with
// its kind; a request-scope unset drops it again.
TEST(ShellCaptures, BrunoRuntimeVariablesStayInTheSessionWithTheirKind) {
    Shell s;
    auto const before = s.saves();
    auto runtime = set("a", "1", VarTarget::environment);
    runtime.kind = domain::variables::VariableKind::Number;
    // Both flags are set on a change whose target is the environment. Without them it would land
    // in the selected "Stage", as in the table of the first test.
    runtime.runtime = runtime.session = true;
    s.with([&](VelmorApp& app) {
        // Environments are selected on both levels on purpose, so there are two places that could
        // wrongly take the variable.
        setup(app, true, true);
        app.apply_captured_variables("request-tab-1", "c1", "top", {runtime});
    });
    auto const& app = s.get();
    EXPECT_EQ(app.status.text, "Captured a \xE2\x86\x92 runtime variables");
    EXPECT_EQ(s.saves(), before);
    EXPECT_EQ(keys(app.profile.collection_list()[0].environments[0].variables),
              std::vector<std::string>{"old=1"});
    EXPECT_TRUE(app.profile.environments.environments[0].variables.empty());
    // Runtime variables are kept per collection: "c1" gets the row with its number kind, and "c2"
    // has none.
    auto const rows = environments::runtime_rows(app.runtime_variables, "c1");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].kind, domain::request::EnvVarKind::number);
    EXPECT_TRUE(environments::runtime_rows(app.runtime_variables, "c2").empty());

    s.with([](VelmorApp& v) {
        // The variable context is built for the active tab, which setup() left without a
        // collection. It must be tied to "c1" before the refresh, or the runtime row of that
        // collection would not be part of the result.
        v.tabs.tabs[0].collection_id = "c1";
        v.refresh_variables();
    });
    auto const store = s.get().variables.merged();
    // The lookup gives the value together with its kind, so the check covers that the number did
    // not turn into plain text on the way through the merged store.
    auto const read = store.lookup_in("a");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->first, "1");
    EXPECT_EQ(read->second, domain::variables::VariableKind::Number);

    s.with([](VelmorApp& v) {
        // This unset has the request as its target and carries no runtime flag, yet it must still
        // remove the runtime variable of the same name.
        v.apply_captured_variables("request-tab-1", "c1", "top", {unset("a", VarTarget::request)});
    });
    EXPECT_TRUE(environments::runtime_rows(s.get().runtime_variables, "c1").empty());
}

}  // namespace
}  // namespace app::shell::testing
