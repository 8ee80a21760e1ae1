// Environments and scopes: the environment in effect, the switcher's rows,
// naming and highlight, switching, creating and deleting by name with the
// panel following, activation, the scope queries and the refresh of the
// variable context.
#include <gtest/gtest.h>

#include "shell_support.h"

namespace app::shell::testing {
namespace {

using model::EnvironmentRow;
using RowKind = EnvironmentRow::Kind;

// A tab on request "r1" in collection "c1" (inside folders "f-outer" and
// "f:inner"), with collection environments and workspace environments.
void with_collection(VelmorApp& app, std::vector<Environment> collection_envs,
                     std::vector<Environment> workspace_envs, bool kept_in_folder = false) {
    RequestCollection c;
    c.id = "c1";
    c.name = "Shop";
    c.environments = std::move(collection_envs);
    // A source folder marks the collection as kept on disk. The test that creates an environment
    // needs this, as it expects one in the collection as well as in the workspace.
    if (kept_in_folder) c.source_folder = "/projects/shop";
    // The inner folder's id contains a colon, the same character that separates the parts of a
    // folder scope id, so every test using this tree also covers ids that cannot be split at each
    // colon.
    c.items.push_back(CollectionItem(folder(
        "f-outer", "Outer", {CollectionItem(folder("f:inner", "Inner", {CollectionItem(saved("r1"))}))})));
    // A second collection with its own environment gives the tests an id that exists but does not
    // belong to the active tab's collection.
    RequestCollection other;
    other.id = "c2";
    other.name = "Other";
    other.environments = {environment_named("c2-env", "Elsewhere")};
    set_collections(app, {c, other});
    app.profile.environments.environments = std::move(workspace_envs);
    open_tabs(app, 1);
    // These two links make "c1" and "r1" the active collection and request. The folder chain, the
    // collection's environment and the default scope all follow from them.
    app.tabs.tabs[0].collection_id = "c1";
    app.tabs.tabs[0].saved_request_id = "r1";
}

// Rows without a name of their own are shown in brackets, so one list of strings checks the kind,
// the name and the order of the rows together.
std::vector<std::string> row_texts(std::vector<EnvironmentRow> const& rows) {
    std::vector<std::string> out;
    for (auto const& r : rows)
        out.push_back(r.kind == RowKind::NoEnvironment ? "(none)"
                      : r.kind == RowKind::Create      ? "(create)"
                                                       : r.name);
    return out;
}

TEST(ShellEnvironments, SwitcherRowsListNamesOnceAndOfferCreation) {
    struct Case {
        char const* name;
        std::string query;
        std::vector<std::string> rows;
    } const cases[] = {
        {"empty query", "", {"(none)", "Dev", "Stage", "Été", "(create)"}},
        {"a name in another case has no create row", "DEV", {"Dev"}},
        {"a part of a name", "de", {"Dev", "(create)"}},
        {"spaces around the query", "  stage ", {"Stage"}},
        {"nothing matches", "prod", {"(create)"}},
        {"non-ASCII lower-casing", "ÉT", {"Été", "(create)"}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Shell s;
        s.with([&](VelmorApp& app) {
            // "Dev" exists on both levels in different case. The expected rows hold it once, in
            // the collection's spelling, ahead of the names found only in the workspace.
            with_collection(app, {environment_named("ce", "Dev")},
                            {environment_named("we", "dev"), environment_named("ws", "Stage"),
                             environment_named("wf", "Été")});
            // The query is set as typed, spaces and case included. "  stage " finds "Stage" and
            // offers no create row because the name exists, while "de" is only part of "Dev" and
            // still offers one. The row for no environment appears here only with an empty query.
            app.boxes.environment_search = c.query;
        });
        EXPECT_EQ(row_texts(s.get().environment_switcher_rows()), c.rows);
    }
}

TEST(ShellEnvironments, CreatingWithAnEmptyQueryAsksForTheName) {
    Shell s;
    auto const before = s.saves();
    s.with([](VelmorApp& app) {
        with_collection(app, {}, {environment_named("we", "Dev")}, true);
        app.open_environment_switcher();
        auto rows = app.environment_switcher_rows();
        // With an empty query the create row comes last: the rows are none, "Dev" and create, so
        // the highlight lands on index 2.
        app.environment_switcher.highlight = rows.size() - 1;
        app.confirm_environment_switcher();
    });
    {
        auto const& app = s.get();
        // Confirming the create row without a name keeps the switcher open and turns it into a
        // name prompt: the rows disappear and the search field takes the focus to receive the
        // name.
        EXPECT_TRUE(app.environment_switcher.open && app.environment_switcher.naming);
        EXPECT_EQ(app.status.text, "Type a name for the new environment");
        EXPECT_TRUE(app.environment_switcher_rows().empty());
        EXPECT_EQ(app.focus.focused_field, InputField(Tag::EnvironmentSearch));
    }
    s.with([](VelmorApp& app) {
        // A query of spaces counts as no name, so the confirmation changes nothing and the prompt
        // stays open.
        app.boxes.environment_search = "   ";
        app.confirm_environment_switcher();
        EXPECT_TRUE(app.environment_switcher.open);
        // The spaces around the name are removed before it is used, as the status and the stored
        // names below show.
        app.boxes.environment_search = "  Stage ";
        app.confirm_environment_switcher();
    });
    auto const& app = s.get();
    EXPECT_FALSE(app.environment_switcher.open || app.environment_switcher.naming);
    EXPECT_EQ(app.status.text, "Created environment Stage");
    EXPECT_EQ(app.boxes.environment_search, "");
    EXPECT_FALSE(app.focus.focused_field);
    auto const& ws = app.profile.environments;
    ASSERT_EQ(ws.environments.size(), 2u);
    EXPECT_EQ(ws.environments[1].name, "Stage");
    // For the workspace only the length of the new id is checked. The collection's environment
    // instead gets an id computed from the collection's id and the name, so that one can be
    // compared exactly.
    EXPECT_EQ(ws.environments[1].id.size(), 36u);
    EXPECT_EQ(ws.active_environment_id, ws.environments[1].id);
    auto const& c = app.profile.collection_list()[0];
    ASSERT_EQ(c.environments.size(), 1u);
    EXPECT_EQ(c.environments[0].id, domain::opencollection::environment_id("c1", "Stage"));
    // The new environment is selected on both levels at once, not just created.
    EXPECT_EQ(c.active_environment_id, c.environments[0].id);
    // The same name on both levels is said once.
    EXPECT_EQ(app.active_environment_label(), "Stage");
    EXPECT_GT(s.saves(), before);
}

TEST(ShellEnvironments, TheHighlightStartsOnTheEnvironmentInEffectAndWraps) {
    Shell s;
    s.with([](VelmorApp& app) {
        with_collection(
            app, {}, {environment_named("a", "A"), environment_named("b", "B"), environment_named("c", "C")});
        app.profile.environments.active_environment_id = "b";
        app.transient.app_menu = true;
        app.open_environment_switcher();
    });
    // Row 0 is no environment, so "A" is 1 and the active "B" is 2. Opening the switcher also
    // closed the app menu.
    EXPECT_EQ(s.get().environment_switcher.highlight, 2u);
    EXPECT_FALSE(s.get().transient.app_menu);
    s.with([](VelmorApp& app) {
        // The highlight is put on the first row so that one step up has to wrap to the last.
        app.environment_switcher.highlight = 0;
        app.move_environment_highlight(-1);
    });
    // Five rows: none, A, B, C, create.
    EXPECT_EQ(s.get().environment_switcher.highlight, 4u);
    // Moving the highlight also asks the list to scroll to it, otherwise the wrapped row could be
    // out of view.
    EXPECT_EQ(s.get().environment_switcher.scroll.state().reveal->first, 4u);
    // Two steps down from row 4 of 5 pass the end and arrive at (4 + 2) mod 5 = 1.
    s.with([](VelmorApp& app) { app.move_environment_highlight(+2); });
    EXPECT_EQ(s.get().environment_switcher.highlight, 1u);
    s.with([](VelmorApp& app) {
        // With nothing selected, opening the switcher again puts the highlight on the row for no
        // environment instead of leaving it at 1.
        app.profile.environments.active_environment_id.reset();
        app.open_environment_switcher();
    });
    EXPECT_EQ(s.get().environment_switcher.highlight, 0u);
}

TEST(ShellEnvironments, SwitchingActsOnEveryLevelByName) {
    struct Case {
        char const* name;
        std::optional<std::string> target;
        std::optional<std::string> collection_env;
        std::optional<std::string> workspace_env;
        std::string status;
    } const cases[] = {
        {"both levels", "dev", "ce", "we", "Environment: dev"},
        {"only in the workspace clears the collection's", "Stage", std::nullopt, "ws", "Environment: Stage"},
        {"no such name clears both", "Prod", std::nullopt, std::nullopt, "Environment: Prod"},
        {"no environment", std::nullopt, std::nullopt, std::nullopt, "No environment"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Shell s;
        s.with([&](VelmorApp& app) {
            with_collection(app, {environment_named("ce", "Dev")},
                            {environment_named("we", "DEV"), environment_named("ws", "Stage")});
            // The collection starts with an environment selected, so an empty result in the table
            // proves that switching cleared it. "Stage" exists only in the workspace and would
            // otherwise leave the collection on "Dev".
            app.profile.collections_mut()[0].active_environment_id = "ce";
            // The panel shows the collection's tab, so the scope being edited is expected to
            // follow the switch on that level.
            app.layout.env_panel_tab = domain::persistence::EnvPanelTab::collection;
            if (c.target)
                app.switch_environment(*c.target);
            else
                app.switch_environment(std::nullopt);
        });
        auto const& app = s.get();
        // The target "dev" matches "Dev" here and "DEV" in the workspace, so names are compared
        // without regard to case. The status repeats the name as it was passed.
        EXPECT_EQ(app.profile.collection_list()[0].active_environment_id, c.collection_env);
        EXPECT_EQ(app.profile.environments.active_environment_id, c.workspace_env);
        EXPECT_EQ(app.status.text, c.status);
        // The panel follows the collection's environment, else the collection.
        EXPECT_EQ(app.layout.env_editing_id, c.collection_env.value_or("c1"));
    }
}

TEST(ShellEnvironments, DeletingMovesThePanelToANeighbour) {
    struct Case {
        char const* name;
        std::vector<Environment> collection_envs, workspace_envs;
        std::string deleted;
        // The scope the panel shows afterwards; empty when the workspace has no environment left
        // to move to.
        std::optional<std::string> selected_after;
    } const cases[] = {
        {"a workspace environment: the one that followed",
         {},
         {environment_named("a", "A"), environment_named("b", "B"), environment_named("c", "C")},
         "b",
         "c"},
        {"the last one: the new last",
         {},
         {environment_named("a", "A"), environment_named("b", "B")},
         "b",
         "a"},
        {"the only one: nothing", {}, {environment_named("a", "A")}, "a", std::nullopt},
        {"a collection's only environment: the collection", {environment_named("ce", "Dev")}, {}, "ce", "c1"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Shell s;
        s.with([&](VelmorApp& app) {
            with_collection(app, c.collection_envs, c.workspace_envs);
            app.layout.env_editing_id = c.deleted;
            // Each case has environments on one level only, so the one to be deleted is made
            // active on that level. Its removal must then clear the selection as well.
            if (c.collection_envs.empty())
                app.profile.environments.active_environment_id = c.deleted;
            else
                app.profile.collections_mut()[0].active_environment_id = c.deleted;
            // The focus is placed in a row of the variable table, which belongs to the scope about
            // to vanish, so it must be released.
            app.focus_field(InputField(Tag::EnvVarKey, 0));
            app.delete_environment(c.deleted);
        });
        auto const& app = s.get();
        EXPECT_EQ(app.layout.env_editing_id, c.selected_after);
        EXPECT_EQ(app.status.text, "Deleted environment");
        EXPECT_FALSE(app.focus.focused_field);
        // The deleted environment is in effect nowhere.
        EXPECT_FALSE(app.profile.environments.active_environment_id);
        EXPECT_FALSE(app.profile.collection_list()[0].active_environment_id);
    }
    // An id no environment has changes nothing.
    Shell s;
    // Covers the whole effect of an unknown id: the status text stays and the existing environment
    // is still there.
    s.with([](VelmorApp& app) {
        with_collection(app, {}, {environment_named("a", "A")});
        app.set_status("before");
        app.delete_environment("nope");
    });
    EXPECT_EQ(s.get().status.text, "before");
    EXPECT_EQ(s.get().profile.environments.environments.size(), 1u);
}

TEST(ShellEnvironments, DeletingByNameTakesItFromEveryLevel) {
    Shell s;
    s.with([](VelmorApp& app) {
        with_collection(app, {environment_named("ce", "Dev"), environment_named("cs", "Stage")},
                        {environment_named("we", "dev")});
        // Neither level spells the name this way, so both "Dev" and "dev" must be found regardless
        // of case, while "Stage" stays.
        app.delete_environments_named("DEV");
    });
    auto const& app = s.get();
    EXPECT_TRUE(app.profile.environments.environments.empty());
    ASSERT_EQ(app.profile.collection_list()[0].environments.size(), 1u);
    EXPECT_EQ(app.profile.collection_list()[0].environments[0].name, "Stage");
}

TEST(ShellEnvironments, ScopeIdsNameWhatExists) {
    struct Case {
        char const* id;
        bool exists;
        // The kind is expected even for ids that do not exist. An id with both a collection and a
        // folder part is a folder scope although the folder or collection is gone, while
        // "__folder__:c1" has no folder part and, like other unknown ids, counts as a collection
        // scope.
        ScopeKind kind;
    } const cases[] = {
        {"__globals__", true, ScopeKind::Workspace},
        {"__request__", false, ScopeKind::Collection},
        {"we", true, ScopeKind::Workspace},
        {"ce", true, ScopeKind::Collection},
        {"c2-env", true, ScopeKind::Collection},
        {"c1", true, ScopeKind::Collection},
        {"__folder__:c1:f-outer", true, ScopeKind::Folder},
        {"__folder__:c1:f:inner", true, ScopeKind::Folder},
        {"__folder__:c1:gone", false, ScopeKind::Folder},
        {"__folder__:c9:f-outer", false, ScopeKind::Folder},
        {"__folder__:c1", false, ScopeKind::Collection},
        {"nothing", false, ScopeKind::Collection},
    };
    // One shell serves all cases, since both queries only read and no case can affect the next.
    Shell s;
    s.with([](VelmorApp& app) {
        with_collection(app, {environment_named("ce", "Dev")}, {environment_named("we", "W")});
    });
    for (auto const& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(s.get().scope_exists(c.id), c.exists);
        EXPECT_EQ(s.get().scope_kind_of(c.id), c.kind);
    }
}

TEST(ShellEnvironments, AFolderScopeSplitsAtTheFirstColonAfterTheCollection) {
    Shell s;
    s.with([](VelmorApp& app) {
        RequestCollection c;
        c.id = "c1";
        // The two folder ids overlap on purpose. Cutting "__folder__:c1:a:b" at each colon would
        // find "a", the folder named "Shallow"; keeping everything after the collection's id finds
        // "a:b", named "Deep".
        c.items.push_back(CollectionItem(folder("a:b", "Deep")));
        c.items.push_back(CollectionItem(folder("a", "Shallow")));
        set_collections(app, {c});
        app.show_folder_variables("c1", "a:b");
    });
    auto const& app = s.get();
    EXPECT_EQ(app.layout.env_editing_id, "__folder__:c1:a:b");
    auto folder = app.selected_folder();
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->second->name, "Deep");
    EXPECT_EQ(app.status.text, "Folder variables: Deep");
    EXPECT_TRUE(app.layout.env_panel_open);
    EXPECT_EQ(app.scope_kind(), ScopeKind::Folder);
}

TEST(ShellEnvironments, ScopeQueriesFollowTheActiveRequest) {
    Shell s;
    s.with([](VelmorApp& app) {
        with_collection(app, {environment_named("ce", "Dev")}, {environment_named("we", "W")});
    });
    auto const& app = s.get();
    auto chain = app.active_folder_chain();
    ASSERT_EQ(chain.size(), 2u);
    // The chain runs from the innermost folder outwards, so the first entry is the folder that
    // directly holds the request.
    EXPECT_EQ(chain[0].second->id, "f:inner");
    EXPECT_EQ(app.scope_id_for_kind(ScopeKind::Folder), "__folder__:c1:f:inner");
    EXPECT_EQ(app.scope_id_for_kind(ScopeKind::Collection), "c1");
    // For the workspace the scope offered is the Globals, although the workspace has an
    // environment; that one is not active here.
    EXPECT_EQ(app.scope_id_for_kind(ScopeKind::Workspace), "__globals__");
    struct Case {
        std::string selected;
        ScopeKind kind;
        bool is;
    } const cases[] = {
        {"__folder__:c1:f-outer", ScopeKind::Folder, true},
        {"__folder__:c1:f-outer", ScopeKind::Collection, false},
        {"ce", ScopeKind::Collection, true},
        // Another collection's environment, chosen in the panel, stays.
        {"c2-env", ScopeKind::Collection, true},
        {"we", ScopeKind::Workspace, true},
        {"gone", ScopeKind::Collection, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.selected);
        // The selected scope is written directly, so the query must judge whatever id is stored,
        // including "gone", which matches no scope and yields false even for the kind that unknown
        // ids fall under.
        s.with([&](VelmorApp& a) { a.layout.env_editing_id = c.selected; });
        EXPECT_EQ(s.get().selected_scope_is(c.kind), c.is);
    }
    s.with([](VelmorApp& a) { a.layout.env_editing_id = "c2-env"; });
    // An environment's id leads to the collection that owns it, even when the active tab belongs
    // to another one.
    EXPECT_EQ(s.get().selected_scope_collection()->id, "c2");
    s.with([](VelmorApp& a) { a.layout.env_editing_id = "__folder__:c2:x"; });
    // Collection "c2" exists but has no folder "x", so the scope is stale and the answer falls
    // back to the active tab's collection "c1".
    EXPECT_EQ(s.get().selected_scope_collection()->id, "c1");
}

// The status bar's label: the collection's environment, then the
// workspace's, a name chosen on both levels said once.
TEST(ShellEnvironments, TheLabelSaysEachNameOnce) {
    // A null name means nothing is selected on that level. The expected labels put the
    // collection's name first and, when the two differ only in case, keep the collection's
    // spelling.
    struct Case {
        char const* collection;
        char const* workspace;
        char const* label;
    } const cases[] = {
        {"Dev", "W", "Dev \xC2\xB7 W"},
        {"Local Dev", "Local Dev", "Local Dev"},
        {"Local Dev", "local dev", "Local Dev"},
        {nullptr, "W", "W"},
        {"Dev", nullptr, "Dev"},
        {nullptr, nullptr, "No environment"},
    };
    for (auto const& c : cases) {
        Shell s;
        s.with([&](VelmorApp& app) {
            // Both environments exist in every case, with a filler name where none is to be
            // selected. A label that listed existing environments instead of selected ones would
            // show "x" or "y".
            with_collection(app, {environment_named("ce", c.collection ? c.collection : "x")},
                            {environment_named("we", c.workspace ? c.workspace : "y")});
            if (c.collection) app.set_collection_environment("c1", "ce");
            if (c.workspace) app.set_workspace_environment("we");
        });
        EXPECT_EQ(s.get().active_environment_label(), c.label);
    }
}

TEST(ShellEnvironments, ActivationNamesWhatWasChosen) {
    Shell s;
    s.with([](VelmorApp& app) {
        with_collection(app, {environment_named("ce", "Dev")}, {environment_named("we", "W")});
        app.set_status("before");
        // An unknown id is ignored without a message, so the earlier status remains.
        app.set_workspace_environment("nope");
        EXPECT_EQ(app.status.text, "before");
        app.set_workspace_environment("we");
        EXPECT_EQ(app.status.text, "Workspace environment: W");
        app.set_workspace_environment(std::nullopt);
        EXPECT_EQ(app.status.text, "No workspace environment selected");
        // The environment "c2-env" exists but belongs to "c2", so "c1" does not accept it. The
        // next call names a collection that does not exist. Neither may touch the status checked
        // afterwards.
        app.set_collection_environment("c1", "c2-env");
        app.set_collection_environment("c9", "ce");
        EXPECT_EQ(app.status.text, "No workspace environment selected");
        app.set_collection_environment("c1", "ce");
        EXPECT_EQ(app.status.text, "Shop: Dev");
        EXPECT_EQ(app.active_environment_name(), "Dev");
        EXPECT_TRUE(app.has_active_environment());
        // Passing no environment is a valid choice and is reported, unlike the unknown ids above.
        app.set_collection_environment("c1", std::nullopt);
        EXPECT_EQ(app.status.text, "Shop: no environment selected");
        EXPECT_EQ(app.active_environment_label(), "No environment");
        // A stale workspace id still counts for the panel's default.
        app.profile.environments.active_environment_id = "deleted";
        // The two queries differ on a stale id: this one requires an environment that exists,
        // while the next returns the stored id as it is.
        EXPECT_FALSE(app.has_active_environment());
        EXPECT_EQ(app.active_environment_id(), "deleted");
    });
}

TEST(ShellEnvironments, OpeningThePanelClosesTheOthersAndFixesAStaleScope) {
    Shell s;
    s.with([](VelmorApp& app) {
        with_collection(app, {environment_named("ce", "Dev")}, {});
        app.profile.collections_mut()[0].active_environment_id = "ce";
        // All three panels start open so that opening the environment panel has something to close
        // in each case.
        app.layout.code_panel_open = app.layout.sync_panel_open = app.layout.scripts_panel_open = true;
        app.boxes.code_editor = "code";
        // The focus sits in the code editor, which goes away with its panel. It must move to the
        // URL field instead of staying on a field that is no longer shown.
        app.focus_field(Tag::CodeEditor);
        app.layout.env_editing_id = "deleted";
        app.toggle_environment_panel();
    });
    auto const& app = s.get();
    EXPECT_TRUE(app.layout.env_panel_open);
    EXPECT_FALSE(app.layout.code_panel_open || app.layout.sync_panel_open || app.layout.scripts_panel_open);
    EXPECT_EQ(app.focus.focused_field, InputField(Tag::Url));
    // The stored scope "deleted" matched nothing, so opening the panel replaced it with the
    // collection's selected environment.
    EXPECT_EQ(app.layout.env_editing_id, "ce");
    EXPECT_EQ(app.scope_kind(), ScopeKind::Collection);
    s.with([](VelmorApp& a) {
        // Collection "c2" is not the active tab's, so this shows that an explicit choice is kept
        // and not pulled back to "c1".
        a.show_collection_variables("c2");
        EXPECT_EQ(a.layout.env_editing_id, "c2");
        EXPECT_EQ(a.status.text, "Collection variables: Other");
    });
}

TEST(ShellEnvironments, TheVariableContextFollowsTheActiveTab) {
    Shell s;
    s.with([](VelmorApp& app) {
        // Each source gets a variable of its own, so every lookup below can be answered from one
        // place only, and a missing source shows up as a missing name.
        with_collection(app, {environment_named("ce", "Dev", {var("host", "dev.example")})},
                        {environment_named("we", "W", {var("token", "t1")})});
        app.profile.collections_mut()[0].active_environment_id = "ce";
        app.profile.environments.active_environment_id = "we";
        app.profile.environments.globals.variables = {var("g", "1")};
        // The value refers to a variable from the collection's environment, so reading "local" as
        // "dev.example/x" shows that references are resolved across sources.
        app.tabs.tabs[0].request.vars.pre_request = {var("local", "{{host}}/x")};
        app.refresh_variables();
    });
    auto const& v = s.get().variables;
    EXPECT_EQ(v.lookup("host"), "dev.example");
    EXPECT_EQ(v.lookup("token"), "t1");
    EXPECT_EQ(v.lookup("g"), "1");
    EXPECT_EQ(v.lookup("local"), "dev.example/x");
    // A tab outside any collection has no collection level.
    s.with([](VelmorApp& app) {
        app.tabs.tabs[0].collection_id.reset();
        app.refresh_variables();
    });
    // Only the collection's environment defines "host", so its absence shows that the refresh
    // dropped that level when the tab lost its collection.
    EXPECT_FALSE(s.get().variables.lookup("host"));
}

}  // namespace
}  // namespace app::shell::testing
