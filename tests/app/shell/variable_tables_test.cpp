// Variable tables: defining an undefined variable in a chosen scope, the
// choices offered, and the rows of the selected scope, the request's own
// variables and its captures with the focus and context that follow.
#include <gtest/gtest.h>

#include "shell_support.h"

namespace app::shell::testing {
namespace {

using Choice = VariableScopeChoice;
using ChoiceKind = VariableScopeChoice::Kind;

// The variable token is defined in Stage, Dev and Active but not in Prod, the collection's active
// environment. Tests rely on it being row 0 wherever it is defined. The tab is tied to c1, which
// brings the collection's environments into play, and kept_in_folder gives that collection a
// source folder.
void setup(VelmorApp& app, bool kept_in_folder = false) {
    RequestCollection c;
    c.id = "c1";
    c.name = "Shop";
    if (kept_in_folder) c.source_folder = "/projects/shop";
    c.environments = {environment_named("ce", "Stage", {var("token", "s")}), environment_named("cp", "Prod")};
    c.active_environment_id = "cp";
    set_collections(app, {c});
    app.profile.environments.environments = {environment_named("we", "Dev", {var("token", "d")}),
                                             environment_named("wa", "Active", {var("token", "a")})};
    app.profile.environments.active_environment_id = "wa";
    open_tabs(app, 1);
    app.tabs.tabs[0].collection_id = "c1";
}

// With the flag set, inactive environments that already define token come first, to be activated:
// Stage and Dev. Active defines it but is active already, and Prod lacks it. Seven places to add
// the variable follow, so Dev appears twice with different meanings. Without the flag the first
// two go, 9 - 2 = 7, and the globals lead.
TEST(ShellVariables, TheMenuOffersActivationThenEveryScope) {
    Shell s;
    s.with([](VelmorApp& app) { setup(app); });
    std::vector<std::string> labels;
    for (auto const& c : s.get().variable_scope_choices("token", true)) labels.push_back(c.label);
    EXPECT_EQ(labels, (std::vector<std::string>{"Stage", "Dev", "Globals", "Collection \xC2\xB7 Shop",
                                                "Shop \xC2\xB7 Stage", "Shop \xC2\xB7 Prod", "Dev", "Active",
                                                "New environment"}));
    auto plain = s.get().variable_scope_choices("token", false);
    EXPECT_EQ(plain.front().kind, ChoiceKind::Globals);
    EXPECT_EQ(plain.size(), 7u);
}

TEST(ShellVariables, ANewEnvironmentTakesTheFirstFreeName) {
    Shell s;
    s.with([](VelmorApp& app) {
        setup(app);
        // The search for a free name ignores case: n1 takes the plain name and the lower-case n2
        // takes number 2, so the new one gets number 3. This list replaces the one from setup
        // while the active id stays wa, which lets the last check tell that nothing was activated.
        app.profile.environments.environments = {environment_named("n1", "New Environment"),
                                                 environment_named("n2", "new environment 2")};
        app.add_variable_to_scope({ChoiceKind::NewEnvironment, {}, {}}, "token");
    });
    auto const& app = s.get();
    auto const& envs = app.profile.environments.environments;
    ASSERT_EQ(envs.size(), 3u);
    EXPECT_EQ(envs[2].name, "New Environment 3");
    EXPECT_EQ(app.layout.env_editing_id, envs[2].id);
    EXPECT_EQ(envs[2].variables.size(), 1u);
    EXPECT_EQ(envs[2].variables[0].key, "token");
    EXPECT_EQ(app.status.text, "Add a value for this variable");
    EXPECT_EQ(app.focus.focused_field, InputField(Tag::EnvVarValue, 0));
    EXPECT_TRUE(app.layout.env_panel_open);
    // Not activated.
    EXPECT_EQ(app.profile.environments.active_environment_id, "wa");
}

// Activation changes the active id of the list that owns the environment: Dev moves the workspace
// from wa to we and leaves the collection at cp, Stage moves the collection from cp to ce and
// leaves the workspace at wa. Both already have token, so its value is focused and no second row
// appears.
TEST(ShellVariables, ActivatingAnEnvironmentFocusesTheRowItHas) {
    struct Case {
        char const* name;
        Choice choice;
        std::string status;
        std::optional<std::string> workspace_active, collection_active;
    } const cases[] = {
        {"a workspace environment",
         {ChoiceKind::ActivateEnvironment, "we", "Dev"},
         "Activated Dev",
         "we",
         "cp"},
        {"a collection environment",
         {ChoiceKind::ActivateEnvironment, "ce", "Stage"},
         "Activated Stage",
         "wa",
         "ce"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Shell s;
        s.with([&](VelmorApp& app) {
            setup(app);
            // Filled in beforehand, so that finding it empty below proves that the call cleared
            // it.
            app.focus.completions.missing_variable = "token";
            app.add_variable_to_scope(c.choice, "token");
        });
        auto const& app = s.get();
        EXPECT_EQ(app.status.text, c.status);
        EXPECT_EQ(app.layout.env_editing_id, c.choice.id);
        EXPECT_EQ(app.focus.focused_field, InputField(Tag::EnvVarValue, 0));
        EXPECT_EQ(app.profile.environments.active_environment_id, c.workspace_active);
        EXPECT_EQ(app.profile.collection_list()[0].active_environment_id, c.collection_active);
        EXPECT_FALSE(app.focus.completions.missing_variable);
        EXPECT_EQ(app.selected_variables()->size(), 1u);
    }
    // The globals get a new row at the end.
    Shell s;
    s.with([](VelmorApp& app) {
        setup(app);
        app.profile.environments.globals.variables = {var("a", "1")};
        app.add_variable_to_scope({ChoiceKind::Globals, {}, {}}, "token");
    });
    EXPECT_EQ(s.get().layout.env_editing_id, "__globals__");
    EXPECT_EQ(s.get().focus.focused_field, InputField(Tag::EnvVarValue, 1));
}

// A focused field names its row by index, and a removal shifts the later rows down. When row 1 of
// a, b, c, d goes, d moves from 3 to 2, and a focus left on row 3 would point past the end. Row 0
// does not move, and the URL field has no row in this table.
TEST(ShellVariables, RemovingARowDropsTheFocusAtOrAfterIt) {
    struct Case {
        std::size_t removed;
        InputField focused;
        bool kept;
    } const cases[] = {
        {1, InputField(Tag::RequestVarValue, 3), false},
        {1, InputField(Tag::RequestVarKey, 1), false},
        {1, InputField(Tag::RequestVarValue, 0), true},
        {1, Tag::Url, true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.focused.row());
        Shell s;
        s.with([&](VelmorApp& app) {
            setup(app);
            app.tabs.tabs[0].request.vars.pre_request = {var("a", "1"), var("b", "2"), var("c", "3"),
                                                         var("d", "4")};
            app.focus_field(c.focused);
            app.remove_request_variable(c.removed);
            // There is no row 9, so this call must change nothing and three rows remain.
            app.remove_request_variable(9);
        });
        EXPECT_EQ(s.get().focus.focused_field.has_value(), c.kept);
        EXPECT_EQ(s.get().active_tab().request.vars.pre_request.size(), 3u);
    }
    Shell s;
    s.with([](VelmorApp& app) {
        setup(app);
        app.layout.env_editing_id = "we";
        app.focus_field(InputField(Tag::EnvVarKey, 0));
        app.remove_scope_variable(0);
    });
    EXPECT_TRUE(s.get().profile.environments.environments[0].variables.empty());
    EXPECT_FALSE(s.get().focus.focused_field);
}

// A row turns local when the selected scope is an environment of a collection and that collection
// has a source folder. The second case lacks the folder; the third has it but selects a workspace
// environment. The toggle of row 5, which does not exist, must be ignored.
TEST(ShellVariables, LocalRowsOnlyInEnvironmentsOfCollectionsInAFolder) {
    struct Case {
        char const* name;
        bool kept_in_folder;
        std::string scope;
        bool flipped;
    } const cases[] = {
        {"an environment of a collection in a folder", true, "ce", true},
        {"an environment of a collection in the profile", false, "ce", false},
        {"a workspace environment", true, "we", false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Shell s;
        s.with([&](VelmorApp& app) {
            setup(app, c.kept_in_folder);
            app.layout.env_editing_id = c.scope;
            app.toggle_scope_variable_local(0);
            app.toggle_scope_variable_local(5);
        });
        EXPECT_EQ(s.get().selected_variables()->at(0).local, c.flipped);
    }
}

TEST(ShellVariables, RequestVariablesRefreshTheContextAndCapturesDoNot) {
    Shell s;
    s.with([](VelmorApp& app) {
        open_tabs(app, 1);
        app.tabs.tabs[0].request.vars.pre_request = {var("host", "a.example")};
        app.tabs.tabs[0].request.vars.post_response = {{"id", "res.body.id", {}, true}};
        // The rows were written straight into the tab, so the lookup context has to be rebuilt by
        // hand here; the toggle below refreshes it by itself.
        app.refresh_variables();
        EXPECT_EQ(app.variables.lookup("host"), "a.example");
        app.toggle_request_variable(0);
        EXPECT_FALSE(app.variables.lookup("host"));
        // The count spans both tables: host is off, so the 1 is the capture, and switching that
        // off gives 0.
        EXPECT_EQ(app.enabled_variable_count(), 1u);
        app.toggle_post_response_variable(0);
        EXPECT_EQ(app.enabled_variable_count(), 0u);
        app.toggle_request_variable_secret(0);
        EXPECT_TRUE(app.tabs.tabs[0].request.vars.pre_request[0].secret);
        app.add_post_response_variable();
        EXPECT_EQ(app.focus.focused_field, InputField(Tag::EnvCaptureName, 1));
        EXPECT_EQ(app.tabs.tabs[0].request.vars.post_response[1].target,
                  domain::request::VarTarget::environment);
        app.focus_field(InputField(Tag::EnvCaptureExpression, 1));
        app.remove_post_response_variable(0);
        EXPECT_FALSE(app.focus.focused_field);
    });
    // With no tab open, adding a variable opens one first.
    Shell empty;
    // Taken before the call, so that earlier saves do not matter. Opening the tab and adding the
    // row cost one save together.
    auto const before = empty.saves();
    empty.with([](VelmorApp& app) { app.add_request_variable(); });
    EXPECT_EQ(tab_ids(empty.get()), std::vector<std::string>{"request-tab-1"});
    EXPECT_EQ(empty.get().focus.focused_field, InputField(Tag::RequestVarKey, 0));
    EXPECT_EQ(empty.saves(), before + 1);
}

}  // namespace
}  // namespace app::shell::testing
