// The shared-scripts panel: which scope it opens on, the panels it closes,
// the scopes above the active request, editing a scope's script, switching
// levels, and the request's skip list of inherited scripts.
#include "app/shared_scripts/shared_scripts.h"

#include <gtest/gtest.h>

#include "app/startup/startup_support.h"
#include "app/velmor_app.h"
#include "domain/collection/tree.h"

namespace app::shared_scripts {
namespace {

using domain::collection::CollectionFolder;
using domain::collection::CollectionItem;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;
using domain::opencollection::RuntimeScript;
using domain::opencollection::ScriptKind;
using domain::opencollection::ScriptSyntax;
using model::InputField;
using model::ScriptsScope;
using Tag = model::InputFieldTag;

// "shop": scripts on the collection; folder "outer" (blank scripts only)
// holding folder "inner" (a tests script) holding request "req"; and a
// second collection "other" with one top-level folder.
model::CollectionList collections() {
    // Built from the inside out, because each level is moved into its parent's list once it is
    // finished.
    CollectionFolder inner;
    inner.id = "inner";
    inner.name = "Inner";
    inner.runtime.scripts = {{ScriptKind::tests, "check()"}};
    inner.children.emplace_back(SavedRequest::make("req", "Req", {}, 0));
    CollectionFolder outer;
    outer.id = "outer";
    outer.name = "Outer";
    outer.runtime.scripts = {{ScriptKind::before_request, "  \n"}};
    outer.children.emplace_back(std::move(inner));
    RequestCollection shop;
    shop.id = "shop";
    shop.name = "Shop";
    // Two tests scripts with another kind between them, so that a summary has a repeated kind to
    // merge.
    shop.runtime.scripts = {
        {ScriptKind::tests, "t()"}, {ScriptKind::before_request, "p()"}, {ScriptKind::tests, "u()"}};
    shop.items.emplace_back(std::move(outer));
    RequestCollection other;
    other.id = "other";
    other.name = "Other";
    CollectionFolder lone;
    lone.id = "lone";
    other.items.emplace_back(std::move(lone));
    return {shop, other};
}

// An app without a window, whose single tab shows the saved request "req" of "shop". The tab names
// the collection and the request but no folder; the folders in between have to be found in the
// tree.
struct Panel {
    // Must stay ahead of app: the environment takes a raw pointer to this writer, so it has to be
    // constructed first and destroyed last.
    startup::testing::CountingWriter w;
    VelmorApp app{[&] {
        AppEnvironment e;
        e.writer = w.writer.get();
        return e;
    }()};

    explicit Panel(bool with_collections = true) {
        // The list is held through a pointer to const, so code that edits a collection cannot
        // write through this pointer. Tests fetch the list again after an edit.
        if (with_collections)
            app.profile.collections = std::make_shared<model::CollectionList const>(collections());
        model::RequestTab tab;
        tab.id = "request-tab-1";
        tab.collection_id = "shop";
        tab.saved_request_id = "req";
        app.tabs.tabs = {tab};
        app.tabs.active_id = "request-tab-1";
    }
};

// The candidates are tried in order: the scope given, the one kept from before, the active
// request's collection, and the first collection. One that no longer exists is passed over: in the
// second case the folder "gone" is missing, so the kept "other"/"lone" is opened.
TEST(SharedScripts, OpensOnTheFirstScopeThatExists) {
    struct Case {
        char const* name;
        std::optional<ScriptsScope> given;
        std::optional<ScriptsScope> kept;
        bool request_in_tree;
        std::optional<ScriptsScope> opened;
    } const cases[] = {
        {"the given folder", ScriptsScope{"shop", "inner"}, std::nullopt, true,
         ScriptsScope{"shop", "inner"}},
        {"a folder gone: the kept scope", ScriptsScope{"shop", "gone"}, ScriptsScope{"other", "lone"}, true,
         ScriptsScope{"other", "lone"}},
        {"nothing given: the request's collection", std::nullopt, std::nullopt, true,
         ScriptsScope{"shop", std::nullopt}},
        {"a request in no collection: the first collection", std::nullopt, ScriptsScope{"gone", std::nullopt},
         false, ScriptsScope{"shop", std::nullopt}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Panel p;
        // An id found in no collection takes the request out of the choice, though the tab still
        // names "shop" as its collection.
        if (!c.request_in_tree) p.app.tabs.tabs[0].saved_request_id = "nowhere";
        p.app.boxes.scripts_scope = c.kept;
        p.app.open_scripts_panel(c.given, ScriptKind::tests);
        EXPECT_TRUE(p.app.layout.scripts_panel_open);
        EXPECT_EQ(p.app.boxes.scripts_scope, c.opened);
        // The level switch has to agree with the scope that was opened, not with the one asked
        // for.
        EXPECT_EQ(p.app.scripts_panel.folder_level, c.opened && c.opened->folder_id.has_value());
        EXPECT_EQ(p.app.scripts_panel.kind, ScriptKind::tests);
    }
    // No collections at all: open, with no scope.
    Panel empty(false);
    empty.app.open_scripts_panel(std::nullopt, std::nullopt);
    EXPECT_TRUE(empty.app.layout.scripts_panel_open);
    EXPECT_FALSE(empty.app.boxes.scripts_scope);
    // With no kind given, the panel starts on the script that runs before the request.
    EXPECT_EQ(empty.app.scripts_panel.kind, ScriptKind::before_request);
}

TEST(SharedScripts, OpeningClosesThePanelsThatShareItsPlace) {
    Panel p;
    p.app.layout.env_panel_open = true;
    p.app.layout.sync_panel_open = true;
    p.app.layout.code_panel_open = true;
    p.app.transient.scripts_scope_picker = true;
    // Counted first so that the check below sees writes caused by opening the panel. It asks for
    // at least one more and leaves room for others.
    int const saves = p.w.count();
    p.app.toggle_scripts_panel();
    EXPECT_FALSE(p.app.layout.env_panel_open || p.app.layout.sync_panel_open || p.app.layout.code_panel_open);
    EXPECT_FALSE(p.app.transient.scripts_scope_picker);
    EXPECT_GE(p.w.count(), saves + 1);

    // The focused field belongs to the panel, so closing the panel must drop the focus; otherwise
    // typing would go on into a script that is no longer on screen.
    p.app.focus_field(InputField::scope_script(ScriptKind::tests));
    p.app.toggle_scripts_panel();
    EXPECT_FALSE(p.app.layout.scripts_panel_open);
    EXPECT_FALSE(p.app.focus.focused_field);
    // Reopened, it keeps its scope.
    p.app.select_script_scope({"shop", "inner"});
    p.app.toggle_scripts_panel();
    // The scope was picked while the panel was closed. A plain toggle must keep it and not fall
    // back to the request's collection.
    EXPECT_EQ(p.app.boxes.scripts_scope, (ScriptsScope{"shop", "inner"}));
}

TEST(SharedScripts, ScopesAboveTheActiveRequest) {
    Panel p;
    // From the outside in: the collection, then each folder on the way down to the request. The
    // blank outer folder is listed here because its scripts can still be edited, while
    // shared_script_scopes leaves it out.
    std::vector<ScriptScopeChoice> const choices{
        {{"shop", std::nullopt}, "Collection", "Shop"},
        {{"shop", "outer"}, "Folder", "Outer"},
        {{"shop", "inner"}, "Folder", "Inner"},
    };
    EXPECT_EQ(p.app.script_scope_choices(), choices);
    auto const scopes = p.app.shared_script_scopes();
    ASSERT_EQ(scopes.size(), 2u);  // the outer folder's scripts are blank
    EXPECT_EQ(scopes[0].name, "Shop");
    EXPECT_EQ(scopes[0].scripts.size(), 3u);
    // The kinds are stored as tests, before-request, tests. The summary names each once, in the
    // order in which it first appears.
    EXPECT_EQ(script_kind_summary(scopes[0]), "Tests, Pre-request");
    EXPECT_EQ(script_kind_summary(scopes[1]), "Tests");
    EXPECT_EQ(scopes[1].label, "Folder");
    EXPECT_TRUE(p.app.scope_has_script({"shop", "inner"}, ScriptKind::tests));
    // The outer folder does have an entry of this kind, but a script of nothing but white space
    // counts as none.
    EXPECT_FALSE(p.app.scope_has_script({"shop", "outer"}, ScriptKind::before_request));
    EXPECT_FALSE(p.app.scope_has_script({"shop", "gone"}, ScriptKind::tests));
    // A tab without a saved request has none.
    p.app.tabs.tabs[0].saved_request_id.reset();
    // The tab still names its collection, yet without a saved request there is no path through the
    // tree to follow.
    EXPECT_TRUE(p.app.script_scope_choices().empty());
    EXPECT_TRUE(p.app.shared_script_scopes().empty());
}

TEST(SharedScripts, EditingAScopesScript) {
    Panel p;
    // Set before any script is edited, because the edit stamps the current setting on the script.
    p.app.settings.script_syntax = ScriptSyntax::postman;
    p.app.open_scripts_panel(ScriptsScope{"shop", "outer"}, ScriptKind::tests);
    auto const field = InputField::scope_script(ScriptKind::tests);
    // A scope that exists but has no script of this kind reads as empty text, not as null. Null is
    // kept for a scope that is gone, as the end of this test checks.
    EXPECT_EQ(*p.app.field_text(field), "");
    *p.app.field_text_mut(field) = "pm.test()";
    auto const* outer = domain::collection::find_folder(p.app.profile.collection_list()[0].items, "outer");
    // The folder began with one blank before-request script. Editing the missing tests script adds
    // an entry behind it, hence index 1 for the new one.
    ASSERT_EQ(outer->runtime.scripts.size(), 2u);
    EXPECT_EQ(outer->runtime.scripts[1],
              (RuntimeScript{ScriptKind::tests, "pm.test()", ScriptSyntax::postman}));
    // A blank script takes the syntax of new scripts when edited.
    *p.app.field_text_mut(InputField::scope_script(ScriptKind::before_request)) = "x";
    // Looked up again because the edit may have put a new list in place, which would leave the
    // earlier pointer dangling.
    outer = domain::collection::find_folder(p.app.profile.collection_list()[0].items, "outer");
    EXPECT_EQ(outer->runtime.scripts[0].syntax, ScriptSyntax::postman);
    // A scope that is gone has no text to edit.
    p.app.boxes.scripts_scope = ScriptsScope{"shop", "gone"};
    EXPECT_EQ(p.app.field_text(field), nullptr);
}

// Going to folder level needs a folder to land on. In "shop" the request sits in "inner" within
// "outer", so the nearest one is taken; "other" does not hold the request, so its first top-level
// folder is used.
TEST(SharedScripts, SwitchingLevels) {
    struct Case {
        char const* name;
        ScriptsScope from;
        bool folder;
        std::optional<ScriptsScope> to;
    } const cases[] = {
        {"to folder level: the request's innermost folder",
         {"shop", std::nullopt},
         true,
         ScriptsScope{"shop", "inner"}},
        {"to folder level elsewhere: the first top-level folder",
         {"other", std::nullopt},
         true,
         ScriptsScope{"other", "lone"}},
        {"to collection level keeps the collection",
         {"shop", "inner"},
         false,
         ScriptsScope{"shop", std::nullopt}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Panel p;
        p.app.open_scripts_panel(c.from, std::nullopt);
        // Focus is set beforehand so that the switch can be seen to clear it: the field now stands
        // for another scope's script.
        p.app.focus_field(InputField::scope_script(ScriptKind::tests));
        p.app.set_scope_level(c.folder);
        EXPECT_EQ(p.app.boxes.scripts_scope, c.to);
        EXPECT_EQ(p.app.scripts_panel.folder_level, c.folder);
        EXPECT_FALSE(p.app.focus.focused_field);
        // The same level again changes nothing.
        p.app.focus_field(InputField::scope_script(ScriptKind::tests));
        // Focus serves as the probe here: had the repeated call run the switch again, the focus
        // would be gone.
        p.app.set_scope_level(c.folder);
        EXPECT_TRUE(p.app.focus.focused_field);
    }
}

TEST(SharedScripts, SkipListOfTheActiveRequest) {
    Panel p;
    p.app.toggle_inherited_script_skip(std::nullopt, ScriptKind::before_request);
    p.app.toggle_inherited_script_skip("inner", ScriptKind::tests);
    auto const& skips = p.app.active_tab().request.runtime.skip_inherited;
    // An entry is the owner, a bar and the script kind. No folder id stands for the collection,
    // and entries keep the order in which they were added.
    EXPECT_EQ(skips, (std::vector<std::string>{"collection|before-request", "inner|tests"}));
    p.app.toggle_inherited_script_skip("inner", ScriptKind::tests);
    p.app.toggle_inherited_script_skip("inner", ScriptKind::tests);
    // The first repeat removes the "inner" entry and the second adds it again, so the count goes
    // from 2 to 1 and back to 2.
    EXPECT_EQ(p.app.active_tab().request.runtime.skip_inherited.size(), 2u);
    // With no tab, one is opened first.
    p.app.tabs.tabs.clear();
    // The active id still names the tab that was just cleared away, so the toggle cannot rely on
    // it to find a request.
    p.app.toggle_inherited_script_skip("inner", ScriptKind::after_response);
    ASSERT_EQ(p.app.tabs.tabs.size(), 1u);
    EXPECT_EQ(p.app.active_tab().request.runtime.skip_inherited,
              std::vector<std::string>{"inner|after-response"});
}

}  // namespace
}  // namespace app::shared_scripts
