// The environment panel: folder options in tree order, picker menus and
// their empty texts, the table's empty states, key widths, and the row
// handlers with their saves, renumbering and focus rules.
#include <gtest/gtest.h>

#include "app/environments/variable_table.h"
#include "ui/chrome/chrome_support.h"
#include "ui/environment/env_panel.h"

namespace ui::environment {
namespace {

namespace pui = platform::ui;
namespace env = app::environments;
using chrome::testing::ChromeFixture;
using domain::collection::CollectionFolder;
using domain::collection::CollectionItem;
using domain::persistence::EnvPanelTab;
using Tag = app::model::InputFieldTag;

CollectionFolder folder(std::string id, std::vector<CollectionItem> children = {}, int enabled = 0) {
    CollectionFolder f;
    f.id = id;
    f.name = "F" + id;
    f.children = std::move(children);
    for (int i = 0; i < enabled; ++i) f.variables.push_back({"k", "v", true});
    f.variables.push_back({"off", "v", false});
    return f;
}

struct Panel : ChromeFixture {
    pui::TestWindow w = open({360, 640}, [](chrome::ViewContext const& cx) {
        return pui::div().size_full().flex_col().child(render_env_panel(cx)).into_any();
    });
    Panel() {
        auto& m = model();
        domain::collection::RequestCollection c;
        c.id = "c1";
        c.name = "Payments";
        c.source_folder = std::filesystem::path("/tmp/payments");
        c.variables = {{"base", "https://x", true}, {"off", "1", false}};
        domain::variables::Environment e;
        e.id = "oc-env-dev";
        e.name = "dev";
        e.variables = {{"token", "abc", true, true}, {"host", "h", false}};
        c.environments = {e};
        c.items = {folder("A", {folder("A1", {folder("A1x")})}, 2), folder("B")};
        m.profile.collections_mut().push_back(c);
        m.layout.env_panel_open = true;
        m.layout.env_panel_tab = EnvPanelTab::collection;
        m.layout.env_editing_id = "oc-env-dev";
    }
    void redraw() {
        t.app->notify(app.id());
        w.draw();
        w.draw();
    }
    bool has(pui::ElementId const& id) { return w.bounds(id).has_value(); }
    // The field focused, or none, and the panel drawn again.
    void focus(std::optional<app::model::InputField> field) {
        if (field)
            model().focus_field(*field);
        else
            model().clear_focus();
        redraw();
    }
    std::vector<domain::request::EnvVar> const& vars() { return *read().selected_variables(); }
    bool shows(std::string_view text) {
        for (auto const* t : w.scene().all<pui::TextPrimitive>())
            if (t->text == text) return true;
        return false;
    }
    // Also when the narrow panel wraps it over several lines.
    bool shows_wrapped(std::string_view text) {
        std::string all;
        for (auto const* t : w.scene().all<pui::TextPrimitive>()) all += t->text + " ";
        return all.find(text) != std::string::npos;
    }
};

TEST(EnvPanelModel, FolderOptionsInTreeOrder) {
    std::vector<CollectionItem> items = {folder("A", {folder("A1", {folder("A1x")})}, 2), folder("B")};
    std::vector<EnvFolderOption> out;
    collect_env_folder_options(items, "c1", 0, out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].name, "FA");
    EXPECT_EQ(out[0].scope_id, "__folder__:c1:A");
    EXPECT_EQ(out[0].element_id, "env-folder-menu-A");
    EXPECT_EQ(out[0].enabled_count, 2u);
    EXPECT_EQ(out[2].depth, 2u);
    EXPECT_EQ(out[3].name, "FB");
    EXPECT_EQ(out[3].depth, 0u);
}

TEST(EnvPanelModel, KeyWidths) {
    EXPECT_FLOAT_EQ(env::env_key_width(0), 96.f);
    EXPECT_NEAR(env::env_key_width(10), 102.1f, 0.05f);
    EXPECT_FLOAT_EQ(env::env_key_width(28), 240.f);
    EXPECT_FLOAT_EQ(env::env_key_width(500), 240.f);
}

TEST(EnvPanelView, TableRowsAndLocalToggle) {
    Panel p;
    p.redraw();
    EXPECT_TRUE(p.has("env-collection-picker"));
    EXPECT_TRUE(p.has("env-variables"));
    EXPECT_TRUE(p.has(pui::ElementId("env-var-enabled", 0)));
    EXPECT_TRUE(p.has(pui::ElementId("env-var-local", 1)));
    EXPECT_TRUE(p.has("env-add-variable"));
    // Collection variables have no local-only toggle.
    p.model().layout.env_editing_id = "c1";
    p.redraw();
    EXPECT_TRUE(p.has(pui::ElementId("env-var-enabled", 0)));
    EXPECT_FALSE(p.has(pui::ElementId("env-var-local", 0)));
}

// A value's completion popup opens in that row's value cell; key cells have
// none.
TEST(EnvPanelView, TheValueCellShowsItsCompletionPopup) {
    Panel p;
    p.slots.popup_field = app::model::InputField(Tag::EnvVarValue, 1);
    p.redraw();
    auto popup = p.w.bounds("slot-completion-popup");
    auto row = p.w.bounds(pui::ElementId("env-var-row", 1));
    ASSERT_TRUE(popup && row);
    EXPECT_GE(popup->top(), row->top());
    EXPECT_LE(popup->bottom(), row->bottom());
    p.slots.popup_field = app::model::InputField(Tag::EnvVarKey, 1);
    p.redraw();
    EXPECT_FALSE(p.has("slot-completion-popup"));
}

// A disabled row is drawn at 0.45 until one of its own fields has the
// focus; the focused row has the focused border.
TEST(EnvPanelView, ADisabledRowIsDimmedUntilFocused) {
    Panel p;
    p.model().layout.env_editing_id = "c1";  // "base" enabled, "off" disabled
    auto alpha_of = [&](std::string_view text) -> float {
        for (auto const* t : p.w.scene().all<pui::TextPrimitive>())
            if (t->text == text && !t->runs.empty()) return t->runs.front().color.a;
        return -1;
    };
    auto border_of = [&](std::size_t row) -> std::optional<pui::Hsla> {
        auto b = p.w.bounds(pui::ElementId("env-var-row", static_cast<std::int64_t>(row)));
        if (!b) return std::nullopt;
        for (auto const* q : p.w.scene().all<pui::QuadPrimitive>())
            if (q->bounds == *b && q->border_widths.top == 1) return q->border_color;
        return std::nullopt;
    };
    auto const focused_border = chrome::Roles::from(p.read().themes.active_palette()).border_focused;
    struct Case {
        char const* name;
        std::optional<app::model::InputField> focus;
        float ratio;
        bool off_row_focused;
    } const cases[] = {
        {"nothing focused", std::nullopt, 0.45f, false},
        {"its key focused", app::model::InputField(Tag::EnvVarKey, 1), 1.f, true},
        {"its value focused", app::model::InputField(Tag::EnvVarValue, 1), 1.f, true},
        {"another row focused", app::model::InputField(Tag::EnvVarValue, 0), 0.45f, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        p.focus(c.focus);
        float const live = alpha_of("base"), faint = alpha_of("off");
        ASSERT_GT(live, 0);
        ASSERT_GT(faint, 0);
        EXPECT_NEAR(faint / live, c.ratio, 0.01f);
        auto const border = border_of(1);
        ASSERT_TRUE(border);
        EXPECT_EQ(*border == focused_border, c.off_row_focused);
    }
}

// Key cells are sized by the key's characters, not its bytes, within 96
// and 240 px.
TEST(EnvPanelView, KeyCellsFollowCharacters) {
    std::string cyrillic;
    for (int i = 0; i < 10; ++i) cyrillic += "\u0436";
    struct Case {
        std::string key;
        float width;
    } const cases[] = {{"", 96}, {cyrillic, (10 * 7.5f + 22) / 0.95f}, {std::string(28, 'k'), 240}};
    Panel p;
    p.model().layout.env_editing_id = "c1";
    auto& vars = p.model().profile.collections_mut()[0].variables;
    vars.clear();
    for (auto const& c : cases) vars.push_back({c.key, "v", true, true});
    p.redraw();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto const row = static_cast<std::int64_t>(i);
        auto box = p.w.bounds(pui::ElementId("env-var-enabled", row));
        auto value = p.w.bounds(pui::ElementId("env-var-masked", row));
        ASSERT_TRUE(box && value) << i;
        // The box's 4 px margin and the row's 2 px gaps on both sides.
        EXPECT_NEAR(value->left() - 2 - (box->right() + 4 + 2), cases[i].width, 0.05f) << i;
    }
}

TEST(EnvPanelView, EmptyStatesByTab) {
    Panel p;
    auto& m = p.model();
    m.layout.env_editing_id.reset();
    m.layout.env_panel_tab = EnvPanelTab::folder;
    p.redraw();
    EXPECT_TRUE(p.has("env-variables-empty"));
    EXPECT_TRUE(p.has("env-folder-picker"));
    m.layout.env_panel_tab = EnvPanelTab::global;
    p.redraw();
    EXPECT_FALSE(p.has("env-folder-picker"));
    EXPECT_FALSE(p.has("env-collection-picker"));
    m.layout.env_editing_id = "__globals__";
    m.profile.environments.globals.variables.clear();
    p.redraw();
    EXPECT_TRUE(p.has("env-variables"));
    EXPECT_TRUE(p.has("env-add-variable"));
}

TEST(EnvPanelView, PickerMenusAndOptions) {
    Panel p;
    p.redraw();
    ASSERT_TRUE(p.w.click_on("env-collection-picker"));
    p.redraw();
    EXPECT_TRUE(p.read().transient.env_collection_picker);
    EXPECT_TRUE(p.has("env-collection-menu-card"));
    EXPECT_TRUE(p.has("env-col-opt-0"));
    ASSERT_TRUE(p.w.click_on("env-col-opt-0"));
    p.redraw();
    EXPECT_FALSE(p.read().transient.env_collection_picker);
    EXPECT_EQ(p.read().status.text, "Collection variables: Payments");
    p.model().layout.env_panel_tab = EnvPanelTab::folder;
    p.model().layout.env_editing_id = "__folder__:c1:A";
    p.redraw();
    ASSERT_TRUE(p.w.click_on("env-folder-picker"));
    p.redraw();
    EXPECT_TRUE(p.has("env-folder-menu-A1x"));
    ASSERT_TRUE(p.w.click_on("env-folder-menu-B"));
    p.redraw();
    EXPECT_EQ(p.read().layout.env_editing_id, "__folder__:c1:B");
    EXPECT_FALSE(p.read().transient.env_folder_picker);
}

TEST(EnvPanelHandlers, TogglesAddAndDelete) {
    Panel p;
    p.redraw();
    auto s0 = p.read().saves.save_revision;
    ASSERT_TRUE(p.w.click_on(pui::ElementId("env-var-enabled", 1)));
    p.redraw();
    EXPECT_TRUE(p.vars()[1].enabled);
    EXPECT_GT(p.read().saves.save_revision, s0);
    ASSERT_TRUE(p.w.click_on(pui::ElementId("env-var-secret", 0)));
    ASSERT_TRUE(p.w.click_on(pui::ElementId("env-var-local", 0)));
    p.redraw();
    EXPECT_FALSE(p.vars()[0].secret);
    EXPECT_TRUE(p.vars()[0].local);
    ASSERT_TRUE(p.w.click_on("env-add-variable"));
    p.redraw();
    ASSERT_EQ(p.vars().size(), 3u);
    EXPECT_TRUE(p.vars()[2].enabled);
    EXPECT_TRUE(p.vars()[2].key.empty());
    EXPECT_EQ(p.read().focus.focused_field, app::model::InputField(Tag::EnvVarKey, 2));
    // Deleting a row before the focused one drops the focus.
    ASSERT_TRUE(p.w.click_on(pui::ElementId("env-var-delete", 0)));
    p.redraw();
    EXPECT_EQ(p.vars().size(), 2u);
    EXPECT_EQ(p.vars()[0].key, "host");
    EXPECT_FALSE(p.read().focus.focused_field);
    // Out-of-range rows change nothing.
    auto s1 = p.read().saves.save_revision;
    env::toggle_env_var_enabled(p.model(), 9);
    env::delete_env_var(p.model(), 9);
    EXPECT_EQ(p.read().saves.save_revision, s1);
}

TEST(EnvPanelHandlers, DeleteAfterTheFocusKeepsIt) {
    Panel p;
    auto& m = p.model();
    m.focus_field(app::model::InputField(Tag::EnvVarValue, 0));
    env::delete_env_var(m, 1);
    EXPECT_EQ(m.focus.focused_field, app::model::InputField(Tag::EnvVarValue, 0));
    // The local toggle only acts on environments of folder collections.
    m.layout.env_editing_id = "c1";
    m.toggle_scope_variable_local(0);
    EXPECT_FALSE((*m.selected_variables())[0].local);
}

TEST(EnvPanelView, MenuEmptyTexts) {
    struct Case {
        char const* name;
        std::function<void(app::VelmorApp&)> set_up;
        EnvPanelTab tab;
        char const* picker;
        char const* text;
    };
    Case const cases[] = {
        {"no collections", [](app::VelmorApp& m) { m.profile.collections_mut().clear(); },
         EnvPanelTab::collection, "env-collection-picker", "No collections yet."},
        {"no folder and no request of a collection", [](app::VelmorApp&) {}, EnvPanelTab::folder,
         "env-folder-picker", "Open a request from a collection to see its folders."},
        {"a collection of requests only",
         [](app::VelmorApp& m) {
             m.profile.collections_mut()[0].items.clear();
             m.active_tab_mut().collection_id = "c1";
         },
         EnvPanelTab::folder, "env-folder-picker", "This collection has no folders."},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Panel p;
        p.open_tab();
        c.set_up(p.model());
        p.model().layout.env_panel_tab = c.tab;
        p.model().layout.env_editing_id.reset();
        p.redraw();
        ASSERT_TRUE(p.w.click_on(c.picker));
        p.redraw();
        EXPECT_TRUE(p.shows_wrapped(c.text));
    }
}

TEST(EnvPanelView, OneMenuAtATime) {
    Panel p;
    p.redraw();
    ASSERT_TRUE(p.w.click_on("env-collection-picker"));
    p.redraw();
    p.model().layout.env_panel_tab = EnvPanelTab::folder;
    p.redraw();
    ASSERT_TRUE(p.w.click_on("env-folder-picker"));
    p.redraw();
    EXPECT_TRUE(p.read().transient.env_folder_picker);
    EXPECT_FALSE(p.read().transient.env_collection_picker);
    p.model().layout.env_panel_tab = EnvPanelTab::collection;
    p.redraw();
    ASSERT_TRUE(p.w.click_on("env-collection-picker"));
    EXPECT_TRUE(p.read().transient.env_collection_picker);
    EXPECT_FALSE(p.read().transient.env_folder_picker);
}

// The folder menu lists the selected folder's collection, whatever the
// active request's, and falls back to the active request's collection when
// that folder is gone.
TEST(EnvPanelView, FolderMenuFollowsTheSelectedFolder) {
    Panel p;
    p.open_tab();
    auto& m = p.model();
    domain::collection::RequestCollection other;
    other.id = "c2";
    other.name = "Other";
    other.items = {folder("Z")};
    m.profile.collections_mut().push_back(other);
    m.active_tab_mut().collection_id = "c2";
    m.layout.env_panel_tab = EnvPanelTab::folder;
    m.layout.env_editing_id = "__folder__:c1:A1";
    p.redraw();
    ASSERT_TRUE(p.w.click_on("env-folder-picker"));
    p.redraw();
    EXPECT_TRUE(p.shows("FA1"));
    EXPECT_TRUE(p.has("env-folder-menu-B"));
    EXPECT_FALSE(p.has("env-folder-menu-Z"));
    p.model().profile.collections_mut()[0].items.clear();
    p.redraw();
    EXPECT_TRUE(p.shows("Select folder"));
    EXPECT_TRUE(p.has("env-folder-menu-Z"));
    EXPECT_FALSE(p.has("env-folder-menu-B"));
}

// A collection's count is of its own enabled variables, also while one of
// its environments is edited.
TEST(EnvPanelView, CollectionCountsItsOwnEnabledVariables) {
    Panel p;
    auto& c = p.model().profile.collections_mut()[0];
    c.variables = {{"a", "1", true}, {"b", "2", false}, {"c", "3", true}};
    p.redraw();
    ASSERT_TRUE(p.w.click_on("env-collection-picker"));
    p.redraw();
    EXPECT_TRUE(p.shows("2"));
    EXPECT_FALSE(p.shows("3"));
}

// A secret value is masked one "*" per byte, also while it is edited; a
// press on it puts the caret in its field; the eye shows it again.
TEST(EnvPanelHandlers, SecretValueIsMaskedAndStillEditable) {
    Panel p;
    auto& m = p.model();
    m.layout.env_editing_id = "c1";
    m.profile.collections_mut()[0].variables = {{"pin", "s\u00E9cret", true, true}};
    p.redraw();
    EXPECT_TRUE(p.shows("*******"));
    EXPECT_FALSE(p.shows("s\u00E9cret"));
    ASSERT_TRUE(p.w.click_on(pui::ElementId("env-var-masked", 0)));
    p.redraw();
    auto const field = app::model::InputField(Tag::EnvVarValue, 0);
    EXPECT_EQ(p.read().focus.focused_field, field);
    // Focused, and typed into through its input, it stays masked.
    EXPECT_TRUE(p.shows("*******"));
    EXPECT_FALSE(p.shows_wrapped("cret"));
    p.t.app->update(p.app, [&](app::VelmorApp& v, pui::Context<app::VelmorApp>& cx) {
        v.sync_hosted_inputs(p.w.window(), cx);
    });
    auto const* input = p.read().hosted_input(field);
    ASSERT_TRUE(input);
    p.t.app->update(*input, [](input::TextInput& t, input::TextInput::Cx& cx) { t.insert_text("!", cx); });
    p.redraw();
    EXPECT_EQ(p.vars()[0].value, "s\u00E9cret!");
    EXPECT_TRUE(p.shows("********"));
    EXPECT_FALSE(p.shows_wrapped("cret"));
    p.model().clear_focus();
    ASSERT_TRUE(p.w.click_on(pui::ElementId("env-var-secret", 0)));
    p.redraw();
    EXPECT_FALSE(p.vars()[0].secret);
    EXPECT_FALSE(p.has(pui::ElementId("env-var-masked", 0)));
    EXPECT_FALSE(p.shows("*******"));
}

// The eye says what pressing it does, and a value typed while it is no
// secret says where it is written as plain text.
TEST(EnvPanelView, TheEyeSaysWhatItDoesAndAPlainValueWhereItIsWritten) {
    Panel p;
    // "dev" of a collection with a folder: "token" secret, "host" not.
    p.model().profile.collections_mut()[0].environments[0].variables.push_back(
        {"zone", "eu", true, false, true});
    p.redraw();
    auto tooltip_of = [&](std::int64_t row) {
        p.w.mouse_move(*p.w.center(pui::ElementId("env-var-secret", row)));
        p.t.advance_clock(pui::kTooltipDelay);
        p.w.draw();
        std::string shown;
        if (p.w.window().tooltip_visible())
            for (auto const* t : p.w.scene().all<pui::TextPrimitive>()) shown += t->text + "\n";
        p.w.mouse_move({1, 1});
        p.w.draw();
        return shown;
    };
    EXPECT_NE(tooltip_of(0).find("Secret: kept on this machine only"), std::string::npos);
    EXPECT_NE(tooltip_of(1).find("Make secret: keep the value on this machine only"), std::string::npos);

    std::string const note = "this value is saved as plain text to Payments · environments/dev.yml";
    struct Case {
        char const* name;
        std::optional<app::model::InputField> focus;
        std::int64_t row;
        bool noted;
    } const cases[] = {
        {"a plain value typed", app::model::InputField(Tag::EnvVarValue, 1), 1, true},
        {"its key typed", app::model::InputField(Tag::EnvVarKey, 1), 1, false},
        {"a secret value typed", app::model::InputField(Tag::EnvVarValue, 0), 0, false},
        {"a local value typed", app::model::InputField(Tag::EnvVarValue, 2), 2, false},
        {"nothing typed", std::nullopt, 1, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        p.focus(c.focus);
        EXPECT_EQ(p.has(pui::ElementId("env-var-plain-note", c.row)), c.noted);
        EXPECT_EQ(p.shows_wrapped(note), c.noted);
    }
}

TEST(EnvPanelView, SmallIconKeepsItsBox) {
    Panel p;
    auto w2 = p.open({100, 100}, [](chrome::ViewContext const& cx) {
        return pui::div()
            .flex_col()
            .items_start()
            .child(pui::div().id("probe").flex_none().child(small_icon(std::nullopt, cx.roles)))
            .into_any();
    });
    w2.draw();
    auto b = w2.bounds("probe");
    ASSERT_TRUE(b);
    EXPECT_FLOAT_EQ(b->size.height, 12.f);
}

}  // namespace
}  // namespace ui::environment
