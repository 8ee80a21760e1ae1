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

}  // namespace
}  // namespace ui::request_panels::testing
