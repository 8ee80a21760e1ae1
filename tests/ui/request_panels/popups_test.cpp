// The popups under a field and the save-target menu, drawn headless: the
// variable completion's rows and a press that accepts one, the popup that
// adds an unresolved variable, and the menu's create entry.
#include <gtest/gtest.h>

#include "ui/request_panels/completion_popup.h"
#include "ui/request_panels/editor_support.h"

namespace ui::request_panels::testing {
namespace {

using domain::request::KeyValue;
using pui::ElementId;
using Tag = app::model::InputFieldTag;
using app::model::InputField;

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
        h.tab(v).request.headers = {KeyValue{"Host", "", "", true}};
        v.select_request_section(1);
        v.focus_field(InputField(Tag::HeaderValue, 0));
        v.insert_text("{{ba");
    });
    ASSERT_TRUE(h.model().focus.completions.template_completion);
    h.draw();
    ASSERT_TRUE(h.bounds(ElementId("template-completions")));
    ASSERT_TRUE(h.bounds(ElementId("template-suggestion", 0)));
    EXPECT_TRUE(h.painted("http://localhost"));
    h.press(ElementId("template-suggestion", 0));
    auto const& value = h.model().tabs.tabs.front().request.headers[0].value;
    EXPECT_EQ(value.find("{{ba"), std::string::npos);
    EXPECT_EQ(value.substr(0, 2), "{{");
    EXPECT_EQ(value.substr(value.size() - 2), "}}");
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
        v.focus.completions.missing_variable = "token";
    });
    h.draw();
    ASSERT_TRUE(h.bounds(ElementId("variable-suggestion")));
    EXPECT_TRUE(h.painted("Globals"));
    EXPECT_TRUE(h.painted("New environment"));
    h.press(ElementId("var-suggestion", 0));
    EXPECT_FALSE(h.model().focus.completions.missing_variable);
    auto const& globals = h.model().profile.environments.globals.variables;
    ASSERT_EQ(globals.size(), 1u);
    EXPECT_EQ(globals[0].key, "token");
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
    EXPECT_EQ(h.model().focus.focused_field, InputField(Tag::NewCollection));
    h.with([](VelmorApp& v) { v.insert_text(" shop "); });
    h.draw();
    EXPECT_FALSE(h.bounds(ElementId("collection-menu-create-collection")));
    h.with([](VelmorApp& v) {
        v.select_all();
        v.insert_text("auth");
    });
    h.draw();
    EXPECT_TRUE(h.painted("Create collection \"auth\""));
    EXPECT_FALSE(h.bounds(ElementId("collection-menu-option", 0)));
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
        h.tab(v).request.url = "https://shop.example/orders";
    });
    h.draw();
    h.press(ElementId("request-collection-button"));
    EXPECT_FALSE(h.bounds(ElementId("collection-menu-folder-f-orders")));
    h.press(ElementId("collection-menu-toggle", 0));
    EXPECT_TRUE(h.model().transient.new_collection_popover);
    EXPECT_TRUE(h.model().request_editor.collection_menu_expanded.contains("c1"));
    ASSERT_TRUE(h.bounds(ElementId("collection-menu-folder-f-orders")));
    EXPECT_TRUE(h.model().profile.collection_list()[0].items[0].folder()->children.empty());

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
    EXPECT_EQ(h.model().profile.favorites.size(), 1u);
    EXPECT_FALSE(h.model().transient.new_collection_popover);

    h.press(ElementId("request-collection-button"));
    h.with([](VelmorApp& v) { v.insert_text("New FOLDER"); });
    h.draw();
    EXPECT_FALSE(h.bounds(ElementId("collection-menu-create-collection")));
    h.press(ElementId("collection-menu-create-folder"));
    // No row matches the text, so the folder goes to the top of the first
    // collection.
    auto const& items = h.model().profile.collection_list()[0].items;
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1].folder()->name, "New Folder");
    EXPECT_EQ(h.model().status.text, "Created new folder");
}

// Moving the highlight down a long list scrolls the highlighted row into
// the menu.
TEST(RequestPanelsCollectionMenu, HighlightedRowScrollsIntoView) {
    EditorHost h;
    h.with([&](VelmorApp& v) {
        for (int i = 0; i < 30; ++i) {
            domain::collection::RequestCollection c;
            c.id = "c" + std::to_string(i);
            c.name = "Collection " + std::to_string(i);
            v.profile.collections_mut().push_back(c);
        }
    });
    h.draw();
    h.press(ElementId("request-collection-button"));
    auto const list = h.bounds(ElementId("collection-menu-target-list"));
    ASSERT_TRUE(list);
    auto const menu = h.bounds(ElementId("collection-menu"));
    ASSERT_TRUE(menu);
    EXPECT_LE(list->origin.y + list->size.height, menu->origin.y + menu->size.height);
    auto inside = [&](std::int64_t i) {
        auto b = h.bounds(ElementId("collection-menu-option", i));
        return b && b->origin.y >= list->origin.y - 0.5f &&
               b->origin.y + b->size.height <= list->origin.y + list->size.height + 0.5f;
    };
    EXPECT_TRUE(inside(0));
    EXPECT_FALSE(inside(25));
    h.with([](VelmorApp& v) { v.transient.collection_menu_selection = 25; });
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
        h.host_inputs = c.hosted;
        h.with([&](VelmorApp& v) {
            auto& r = h.tab(v).request;
            v.layout.request_panel = domain::persistence::RequestPanel::script;
            if (c.field.tag() == Tag::ScriptPreRequest) {
                v.settings.script_syntax = domain::opencollection::ScriptSyntax::postman;
                v.layout.script_tab = domain::persistence::ScriptTab::pre;
                r.runtime.scripts = {{domain::opencollection::ScriptKind::before_request,
                                      "x;\npm.request.url.get",
                                      domain::opencollection::ScriptSyntax::postman}};
                v.focus_field(c.field);
                v.focus.field_caret = r.runtime.scripts[0].code.size();
            } else {
                r.runtime.assertions = {{"res.s", "eq", "200", "", false}};
                v.focus_field(c.field);
                v.focus.field_caret = 5;
            }
            v.update_completions();
        });
        ASSERT_TRUE(h.model().focus.completions.script_completion);
        h.draw();
        auto popup = h.bounds(ElementId("script-completions"));
        ASSERT_TRUE(popup);
        EXPECT_GE(popup->size.width, 380);
        int shown = 0;
        float bottom = popup->origin.y;
        for (std::int64_t i = 0;; ++i) {
            auto row = h.bounds(ElementId("script-completion", i));
            if (!row) break;
            // One line of 11.5 px text and 6 px of padding.
            EXPECT_LT(row->size.height, 32) << "row " << i;
            EXPECT_GE(row->origin.y, bottom) << "row " << i;
            bottom = row->origin.y + row->size.height;
            if (bottom <= popup->origin.y + popup->size.height) ++shown;
        }
        EXPECT_GE(shown, 3);
    }
}

}  // namespace
}  // namespace ui::request_panels::testing
