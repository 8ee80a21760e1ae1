// The popups under a field and the save-target menu, drawn headless: the
// variable completion's rows and a press that accepts one, the popup that
// adds an unresolved variable, and the menu's create entry.
#include <gtest/gtest.h>

#include "app/collection_menu/picker.h"
#include "ui/request_panels/completion_popup.h"
#include "ui/request_panels/editor_support.h"

namespace ui::request_panels::testing {
namespace {

using domain::request::KeyValue;
using pui::ElementId;
using Tag = app::model::InputFieldTag;
using app::model::InputField;

// Gives the app one active environment, "Local", with `base_url` in it. The profile is edited
// directly, so `refresh_variables()` comes last, once the environment is both present and active.
void with_variables(VelmorApp& v) {
    v.profile.environments.environments.push_back(
        {"env-1", "Local", {{"base_url", "http://localhost", true, false, false, {}}}, 0});
    v.profile.environments.active_environment_id = "env-1";
    v.refresh_variables();
}

TEST(RequestPanelsPopups, VariableCompletionAcceptsAPressedRow) {
    EditorHost h;
    h.with([&](VelmorApp& v) {
        with_variables(v);
        // The row must exist before its value field can be focused, and the focus must be set
        // before `insert_text`, which types into the focused field. Typing this way opens the
        // completion by itself, without a call to `update_completions()`.
        h.tab(v).request.headers = {KeyValue{"Host", "", "", true}};
        v.select_request_section(1);
        v.focus_field(InputField(Tag::HeaderValue, 0));
        v.insert_text("{{ba");
    });
    // Checked on the model before drawing, so a failure here points at the completion logic and a
    // later one at the popup's view.
    ASSERT_TRUE(h.model().focus.completions.template_completion);
    h.draw();
    ASSERT_TRUE(h.bounds(ElementId("template-completions")));
    ASSERT_TRUE(h.bounds(ElementId("template-suggestion", 0)));
    EXPECT_TRUE(h.painted("http://localhost"));
    h.press(ElementId("template-suggestion", 0));
    auto const& value = h.model().tabs.tabs.front().request.headers[0].value;
    // Accepting replaces the typed prefix instead of adding to it. The inserted text is also more
    // than the bare name in braces, since `{{base_url}}` would contain `{{ba` and fail this check.
    EXPECT_EQ(value.find("{{ba"), std::string::npos);
    EXPECT_EQ(value.substr(0, 2), "{{");
    EXPECT_EQ(value.substr(value.size() - 2), "}}");
    // The caret lands after the closing braces, counted in bytes like `size()`, so typing goes on
    // behind the placeholder.
    EXPECT_EQ(h.model().focus.field_caret, value.size());
    EXPECT_FALSE(h.model().focus.completions.template_completion);
    h.draw();
    EXPECT_FALSE(h.bounds(ElementId("template-completions")));
}

TEST(RequestPanelsPopups, MissingVariableOffersItsScopes) {
    EXPECT_EQ(variable_suggestion_header("token"), "Add \u201ctoken\u201d to\u2026");
    EditorHost h;
    h.with([&](VelmorApp& v) {
        with_variables(v);
        h.tab(v).request.params = {KeyValue{"q", "{{token}}", "", true}};
        v.focus_field(InputField(Tag::ParamValue, 0));
        // Sets the popup's state by hand in place of a press on the placeholder. The name and its
        // field belong together: the field decides where the popup hangs.
        v.focus.completions.missing_variable = "token";
        v.focus.completions.missing_variable_field = InputField(Tag::ParamValue, 0);
    });
    h.draw();
    ASSERT_TRUE(h.bounds(ElementId("variable-suggestion")));
    EXPECT_TRUE(h.painted("Globals"));
    EXPECT_TRUE(h.painted("New environment"));
    // Entry 0 is the Globals row, as the variable turning up among the globals below shows. The
    // press also clears the missing name, which closes the popup.
    h.press(ElementId("var-suggestion", 0));
    EXPECT_FALSE(h.model().focus.completions.missing_variable);
    auto const& globals = h.model().profile.environments.globals.variables;
    ASSERT_EQ(globals.size(), 1u);
    EXPECT_EQ(globals[0].key, "token");
}

// A plain name also offers the environments that define it; a reference
// that names its environment offers none of them.
TEST(RequestPanelsPopups, ActivationOnlyForAPlainName) {
    struct Case {
        char const* value;
        bool activation;
    } const cases[] = {{"{{token}}", true}, {"{{env.Local.token}}", false}};
    // Each value gets a host of its own, so the environments and the popup state of one case do
    // not reach the next.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.value);
        EditorHost h;
        h.with([&](VelmorApp& v) {
            with_variables(v);
            // "Prod" defines `token` but "Local" stays active, so `{{token}}` is unresolved and
            // yet could be resolved by activating another environment.
            v.profile.environments.environments.push_back(
                {"env-2", "Prod", {{"token", "t", true, false, false, {}}}, 0});
            v.refresh_variables();
            h.tab(v).request.params = {KeyValue{"q", c.value, "", true}};
            InputField const field(Tag::ParamValue, 0);
            // What a press on the placeholder records.
            auto missing = v.template_variable_at(field, 3);
            // A failed assertion here leaves only the lambda; the code after `with()` still runs.
            ASSERT_TRUE(missing);
            EXPECT_EQ(missing->first, "token");
            EXPECT_EQ(missing->second, c.activation);
            v.focus_field(field);
            v.focus.completions.missing_variable = missing->first;
            v.focus.completions.missing_variable_field = field;
            v.focus.completions.missing_variable_activation = missing->second;
        });
        h.draw();
        ASSERT_TRUE(h.bounds(ElementId("variable-suggestion")));
        // Compares both ways: the word must be painted for the plain name and absent for the
        // scoped one, while Globals is offered to both.
        EXPECT_EQ(h.painted("Activate"), c.activation);
        EXPECT_TRUE(h.painted("Globals"));
    }
}

// The popup stays under the field whose placeholder was pressed, also when
// the focus moves to another field.
TEST(RequestPanelsPopups, TheSuggestionStaysUnderItsOwnField) {
    EditorHost h;
    h.with([&](VelmorApp& v) {
        with_variables(v);
        // With the grid off each parameter has a line of its own. Side by side, the two rows would
        // share one height and the comparison at the end would tell nothing.
        v.settings.kv_grid_layout = false;
        h.tab(v).request.params = {KeyValue{"q", "{{token}}", "", true}, KeyValue{"r", "", "", true}};
        InputField const first(Tag::ParamValue, 0);
        v.focus_field(first);
        v.focus.completions.missing_variable = "token";
        v.focus.completions.missing_variable_field = first;
        // The focus moves after the popup's field was recorded, so the two now differ: the popup
        // belongs to row 0 and the focus to row 1.
        v.focus_field(InputField(Tag::ParamValue, 1));
    });
    h.draw();
    auto popup = h.bounds(ElementId("variable-suggestion"));
    // The delete button of row 1 serves as the mark for that row's height. A popup that followed
    // the focus would hang under row 1, and its top would be lower than the button's.
    auto second = h.bounds(ElementId("kv-delete", 1));
    ASSERT_TRUE(popup);
    ASSERT_TRUE(second);
    EXPECT_LT(popup->top(), second->top());
}

TEST(RequestPanelsCollectionMenu, OpensWithSearchAndCreateEntry) {
    EditorHost h;
    h.with([](VelmorApp& v) {
        domain::collection::RequestCollection c;
        c.id = "c1";
        c.name = "shop";
        v.profile.collections_mut().push_back(c);
    });
    h.draw();
    h.press(ElementId("request-collection-button"));
    EXPECT_TRUE(h.model().transient.new_collection_popover);
    ASSERT_TRUE(h.bounds(ElementId("collection-menu")));
    EXPECT_TRUE(h.bounds(ElementId("collection-menu-option", 0)));
    // Opening the menu also focuses its search field, which is why the `insert_text` calls below
    // need no focus of their own.
    EXPECT_EQ(h.model().focus.focused_field, InputField(Tag::NewCollection));
    h.with([](VelmorApp& v) { v.insert_text(" shop "); });
    h.draw();
    // The search text is trimmed before it is compared: " shop " names the existing "shop", so no
    // second collection of that name is offered.
    EXPECT_FALSE(h.bounds(ElementId("collection-menu-create-collection")));
    h.with([](VelmorApp& v) {
        // Selecting first makes the new text replace the old; otherwise "auth" would be added to "
        // shop ".
        v.select_all();
        v.insert_text("auth");
    });
    h.draw();
    EXPECT_TRUE(h.painted("Create collection \"auth\""));
    // "shop" does not match "auth", so the list has no row left and only the create entry remains.
    EXPECT_FALSE(h.bounds(ElementId("collection-menu-option", 0)));
    // The button is a toggle: a second press closes the menu.
    h.press(ElementId("request-collection-button"));
    EXPECT_FALSE(h.model().transient.new_collection_popover);
}

TEST(RequestPanelsCollectionMenu, ToggleFolderRowsAndPresses) {
    EditorHost h;
    h.with([&](VelmorApp& v) {
        domain::collection::RequestCollection c;
        c.id = "c1";
        c.name = "Shop";
        domain::collection::CollectionFolder orders;
        orders.id = "f-orders";
        orders.name = "Orders";
        c.items.emplace_back(orders);
        v.profile.collections_mut().push_back(c);
        // The URL marks this request, so that the copy found in the folder later can be recognised
        // as the one from the tab.
        h.tab(v).request.url = "https://shop.example/orders";
    });
    h.draw();
    h.press(ElementId("request-collection-button"));
    // Collections start collapsed, and their folders have no row until the toggle is pressed.
    EXPECT_FALSE(h.bounds(ElementId("collection-menu-folder-f-orders")));
    h.press(ElementId("collection-menu-toggle", 0));
    // The toggle only expands. The menu stays open and the folder stays empty, so the press did
    // not also count as choosing the collection.
    EXPECT_TRUE(h.model().transient.new_collection_popover);
    EXPECT_TRUE(h.model().request_editor.collection_menu_expanded.contains("c1"));
    ASSERT_TRUE(h.bounds(ElementId("collection-menu-folder-f-orders")));
    EXPECT_TRUE(h.model().profile.collection_list()[0].items[0].folder()->children.empty());

    // Pressing a folder row saves the request into that folder and closes the menu. The status
    // names the collection, not the folder, and the tab is now tied to collection `c1`.
    h.press(ElementId("collection-menu-folder-f-orders"));
    EXPECT_FALSE(h.model().transient.new_collection_popover);
    EXPECT_EQ(h.model().status.text, "Added request to collection: Shop");
    auto const& orders = *h.model().profile.collection_list()[0].items[0].folder();
    ASSERT_EQ(orders.children.size(), 1u);
    EXPECT_EQ(orders.children[0].request()->request.url, "https://shop.example/orders");
    EXPECT_EQ(h.model().tabs.tabs.front().collection_id, "c1");

    // The expanded set outlives the menu; Favorites toggles and closes.
    h.press(ElementId("request-collection-button"));
    EXPECT_TRUE(h.bounds(ElementId("collection-menu-folder-f-orders")));
    h.press(ElementId("collection-menu-favorites"));
    // The one press adds the favorite and closes the menu, unlike the expand toggle above.
    EXPECT_EQ(h.model().profile.favorites.size(), 1u);
    EXPECT_FALSE(h.model().transient.new_collection_popover);

    h.press(ElementId("request-collection-button"));
    // The phrase is recognised whatever its case and brings up the folder entry in place of the
    // one that creates a collection.
    h.with([](VelmorApp& v) { v.insert_text("New FOLDER"); });
    h.draw();
    EXPECT_FALSE(h.bounds(ElementId("collection-menu-create-collection")));
    h.press(ElementId("collection-menu-create-folder"));
    // No row matches the text, so the folder goes to the top of the first
    // collection.
    auto const& items = h.model().profile.collection_list()[0].items;
    // "Orders" keeps index 0 and the new folder is appended after it. Its name is "New Folder",
    // not the "New FOLDER" that was typed.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].folder()->name, "New Folder");
    EXPECT_EQ(h.model().status.text, "Created new folder");
}

// Moving the highlight down a long list scrolls the highlighted row into
// the menu.
TEST(RequestPanelsCollectionMenu, HighlightedRowScrollsIntoView) {
    EditorHost h;
    h.with([&](VelmorApp& v) {
        // Thirty rows are more than the menu can show, so row 25 starts out of view.
        for (int i = 0; i < 30; ++i) {
            domain::collection::RequestCollection c;
            c.id = "c" + std::to_string(i);
            c.name = "Collection " + std::to_string(i);
            v.profile.collections_mut().push_back(c);
        }
    });
    h.draw();
    h.press(ElementId("request-collection-button"));
    // Measured once, before scrolling. The list's own frame is the window through which rows are
    // seen; only the rows move within it, so later checks can go on using it.
    auto const list = h.bounds(ElementId("collection-menu-target-list"));
    ASSERT_TRUE(list);
    auto const menu = h.bounds(ElementId("collection-menu"));
    ASSERT_TRUE(menu);
    EXPECT_LE(list->origin.y + list->size.height, menu->origin.y + menu->size.height);
    // True only for a row that lies wholly within the list, give or take half a pixel for
    // rounding. A row without bounds counts as outside.
    auto inside = [&](std::int64_t i) {
        auto b = h.bounds(ElementId("collection-menu-option", i));
        return b && b->origin.y >= list->origin.y - 0.5f &&
               b->origin.y + b->size.height <= list->origin.y + list->size.height + 0.5f;
    };
    EXPECT_TRUE(inside(0));
    EXPECT_FALSE(inside(25));
    h.with([](VelmorApp& v) {
        // Row 24 is set directly, and the call below then takes one step down among 30 rows, to
        // 25. That single step has to bring the row into view.
        v.transient.collection_menu_selection = 24;
        app::collection_menu::move_collection_menu_selection(v, 30, 1);
    });
    h.draw();
    EXPECT_TRUE(inside(25));
}

// Under a script editor (drawn line by line, or by its hosted input) and
// under an assertion cell, every script candidate is one line high and
// shows inside the popup: the popup's host there is narrow or empty, and
// its rows must still be laid out at the popup's own width.
TEST(RequestPanelsPopups, ScriptCompletionShowsEveryRowWhateverItsHost) {
    struct Case {
        char const* name;
        bool hosted;
        InputField field;
    };
    Case const cases[] = {
        {"script editor", false, InputField(Tag::ScriptPreRequest)},
        {"hosted script editor", true, InputField(Tag::ScriptPreRequest)},
        {"assertion cell", false, InputField(Tag::AssertExpression, 0)},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EditorHost h;
        // Set before the first draw, because the frame callback reads the flag on each frame.
        h.host_inputs = c.hosted;
        h.with([&](VelmorApp& v) {
            auto& r = h.tab(v).request;
            v.layout.request_panel = domain::persistence::RequestPanel::script;
            // The two kinds of field keep their text in different places: a script's code under
            // `runtime.scripts`, an assertion's expression in its own list.
            if (c.field.tag() == Tag::ScriptPreRequest) {
                v.settings.script_syntax = domain::opencollection::ScriptSyntax::postman;
                v.layout.script_tab = domain::persistence::ScriptTab::pre;
                r.runtime.scripts = {{domain::opencollection::ScriptKind::before_request,
                                      "x;\npm.request.url.get",
                                      domain::opencollection::ScriptSyntax::postman}};
                v.focus_field(c.field);
                // The caret goes to the end of the second line, right after `pm.request.url.get`.
                // It is set after the focus, so that the focus call cannot overwrite it.
                v.focus.field_caret = r.runtime.scripts[0].code.size();
            } else {
                r.runtime.assertions = {{"res.s", "eq", "200", "", false}};
                v.focus_field(c.field);
                // The end of `res.s`, five characters.
                v.focus.field_caret = 5;
            }
            // Nothing was typed through `insert_text` here: text and caret were set directly, so
            // the candidates have to be computed by an explicit call.
            v.update_completions();
        });
        ASSERT_TRUE(h.model().focus.completions.script_completion);
        h.draw();
        auto popup = h.bounds(ElementId("script-completions"));
        ASSERT_TRUE(popup);
        EXPECT_GE(popup->size.width, 380);
        int shown = 0;
        float bottom = popup->origin.y;
        // Rows are numbered without gaps, so the first id without bounds ends the walk. Each row
        // must start at or below the end of the previous one, which catches overlaps, and only
        // rows ending inside the popup count as shown.
        for (std::int64_t i = 0;; ++i) {
            auto row = h.bounds(ElementId("script-completion", i));
            if (!row) break;
            // One line of 11.5 px text and 6 px of padding.
            EXPECT_LT(row->size.height, 32) << "row " << i;
            EXPECT_GE(row->origin.y, bottom) << "row " << i;
            bottom = row->origin.y + row->size.height;
            if (bottom <= popup->origin.y + popup->size.height) ++shown;
        }
        // Also guards the loop itself: with no rows at all, the checks inside it would pass
        // without having run.
        EXPECT_GE(shown, 3);
    }
}

// A script row shows its kind, its detail and its note: a call with its
// signature, a path of the last response with the value found there, and an
// entry that will not translate dimmed with the reason in front.
TEST(RequestPanelsPopups, ScriptRowsShowKindDetailAndNote) {
    EditorHost h;
    h.with([&](VelmorApp& v) {
        v.layout.request_panel = domain::persistence::RequestPanel::script;
        v.layout.script_tab = domain::persistence::ScriptTab::pre;
        h.tab(v).request.runtime.scripts = {{domain::opencollection::ScriptKind::before_request, "set_hea",
                                             domain::opencollection::ScriptSyntax::rhai}};
        v.focus_field(InputField(Tag::ScriptPreRequest));
        // Right after `set_hea`, seven characters, which leaves `set_header` as a match.
        v.focus.field_caret = 7;
        v.update_completions();
    });
    ASSERT_TRUE(h.model().focus.completions.script_completion);
    h.draw();
    ASSERT_TRUE(h.bounds(ElementId("script-completion", 0)));
    EXPECT_TRUE(h.painted("\u0192"));
    EXPECT_TRUE(h.painted("set_header(name, value)"));
    EXPECT_TRUE(h.painted("Add or replace"));

    // A second host keeps the script and its completion from the first half out of the assertion
    // case.
    EditorHost r;
    r.with([&](VelmorApp& v) {
        domain::response::ParkedResponse parked;
        parked.status = 200;
        parked.ok = true;
        parked.headers = {{"Content-Type", "application/json"}};
        parked.body = R"({"token": "abc123"})";
        auto& req = r.tab(v).request;
        // The response belongs to the tab. Its JSON body is where the candidates for `res.body.`
        // come from, so `tok` finds `token` and the row can show its value, `abc123`.
        r.tab(v).response = parked;
        req.runtime.assertions = {{"res.body.tok", "eq", "", "", false}};
        v.layout.request_panel = domain::persistence::RequestPanel::script;
        v.layout.script_tab = domain::persistence::ScriptTab::assert;
        v.focus_field(InputField(Tag::AssertExpression, 0));
        // `res.body.tok` has twelve characters, so the caret stands at its end.
        v.focus.field_caret = 12;
        v.update_completions();
    });
    ASSERT_TRUE(r.model().focus.completions.script_completion);
    r.draw();
    EXPECT_TRUE(r.painted("From the last response"));
    EXPECT_TRUE(r.painted("abc123"));

    // `completion_detail` needs no window, so the row is built by hand around a real vocabulary
    // entry. Only `supported` changes between the two checks.
    app::script_translate::CompletionRow unsupported;
    unsupported.candidate.entry =
        &app::script_translate::vocabulary(app::script_translate::Vocabulary::postman_before_request).front();
    unsupported.supported = false;
    // The reason stands before the entry's own description, joined by a dash; once the row is
    // supported, the description appears alone.
    EXPECT_EQ(completion_detail(unsupported),
              "Not supported in Velmor \u2014 " + std::string(unsupported.candidate.description()));
    unsupported.supported = true;
    EXPECT_EQ(completion_detail(unsupported), unsupported.candidate.description());
}

}  // namespace
}  // namespace ui::request_panels::testing
