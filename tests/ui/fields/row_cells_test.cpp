// The lookups the field views share (element numbers, tab scoping, the
// expand rule, the inputs' colours without a theme) and the table row
// frame and cells built on them.
#include "ui/fields/row_cells.h"

#include <gtest/gtest.h>

#include <set>

#include "fields_support.h"

namespace ui::testing {
namespace {

using platform::ui::ElementId;

// A row field's number is a base for its kind plus the row index: AuthOAuthParamValue in row 3
// gives 28003, EnvVarValue in row 12 gives 6012. The tests look painted fields up by this number,
// as in ElementId("field", 7000), so a changed base breaks those lookups too.
TEST(fields_lookups, ElementNumbersAndTabScoping) {
    struct Case {
        InputField field;
        std::uint32_t number;
        bool tab_scoped;
    } const cases[] = {
        {InputField(Tag::AuthOAuthParamValue, 3), 28003, true},
        {InputField(Tag::ParamKey, 0), 1000, true},
        {InputField(Tag::EnvVarValue, 12), 6012, false},
        {Tag::Url, 1, true},
        {Tag::SidebarSearch, 2, false},
        {Tag::Body, 3, true},
        {Tag::BulkEdit, 25, true},
        {Tag::AuthEdgeGridTimestamp, 78, true},
        {Tag::GitCommitMessage, 201, false},
        {Tag::SyncEnvUnlock, 208, false},
        {InputField::scope_script(domain::opencollection::ScriptKind::tests), 56, false},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(c.field.element_number(), c.number) << app::model::input_field_tag_name(c.field.tag());
        EXPECT_EQ(c.field.is_tab_scoped(), c.tab_scoped) << app::model::input_field_tag_name(c.field.tag());
    }
    // Every field has a number, and the Auth tab's fields differ from each other.
    std::set<std::uint32_t> auth;
    // Casting each index to a Tag needs tag values that run from 0 without gaps.
    for (std::size_t i = 0; i < app::model::kInputFieldCount; ++i) {
        InputField f(static_cast<Tag>(i));
        EXPECT_NE(f.element_number(), 0u) << app::model::input_field_tag_name(f.tag());
        auto name = app::model::input_field_tag_name(f.tag());
        // Row fields are left out because their numbers vary with the index. The group is picked
        // by name, so an auth field whose tag name starts otherwise is not compared.
        if (name.starts_with("Auth") && !app::model::is_row_field(f.tag())) {
            EXPECT_TRUE(auth.insert(f.element_number()).second) << name;
        }
    }
}

// cell_should_expand works on the model's recorded bounds, settings and focus, so nothing is drawn
// here and an empty view will do.
TEST(fields_lookups, ExpandRuleAndInputColours) {
    Host h([](VelmorApp const&, app::theme::Theme const&, ViewCx const&) {
        return platform::ui::div().into_any();
    });
    InputField const value(Tag::ParamValue, 0), key(Tag::ParamKey, 0);
    std::string const forty(40, 'v');
    // Six characters in twelve bytes. A cell expands when the text needs more than 95% of its
    // width: 285 of 300, 323 of 340. For widths 60 and 70 the limits are 57 and 66.5, so the need
    // measured for six characters has to fall between them.
    std::string const six_wide = "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9";
    struct Case {
        char const* name;
        InputField field;
        std::string const& text;
        float width;
        bool focused;
        bool always;
        bool expands;
    } const cases[] = {
        {"310 > 285", value, forty, 300, true, false, true},
        {"310 < 323", value, forty, 340, true, false, false},
        {"not edited", value, forty, 300, false, false, false},
        {"always shown full", value, forty, 300, false, true, true},
        {"a key never", key, forty, 100, true, true, false},
        {"characters, not bytes", value, six_wide, 60, true, false, true},
        {"characters, not bytes (wider)", value, six_wide, 70, true, false, false},
    };
    for (auto const& c : cases) {
        h.with([&](VelmorApp& v) {
            v.editor.field_bounds[c.field] = {0, c.width};
            v.settings.always_show_full_kv = c.always;
            v.focus.focused_field = c.focused ? std::optional(c.field) : std::nullopt;
        });
        EXPECT_EQ(h.model().cell_should_expand(c.field, c.text), c.expands) << c.name;
    }
    // The last case left the focus on this value, and forty characters would expand at a width of
    // 300. With no recorded width there is nothing to compare with, and the cell does not expand.
    h.with([](VelmorApp& v) { v.editor.field_bounds.clear(); });
    EXPECT_FALSE(h.model().cell_should_expand(value, forty));

    // A theme's selection is its accent at 0.18 alpha.
    h.with([](VelmorApp& v) {
        v.themes.themes.assign(1, app::theme::Theme{});
        v.themes.themes[0].accent = {0.2f, 0.4f, 0.6f, 1};
        v.themes.active = 0;
    });
    auto themed = h.model().text_input_colors().selection.to_rgba();
    EXPECT_NEAR(themed.b, 0.6f, 1e-3);
    EXPECT_NEAR(themed.a, 0.18f, 1e-4);

    // `active` still says 0 while the list is empty, so the colours must come from fixed values: a
    // caret of 135, 55, 237 and a selection alpha of 46/255, about 0.18 as with a theme.
    h.with([](VelmorApp& v) { v.themes.themes.clear(); });
    auto colors = h.model().text_input_colors();
    auto caret = colors.caret->to_rgba();
    EXPECT_NEAR(caret.r * 255, 135, 0.5);
    EXPECT_NEAR(caret.g * 255, 55, 0.5);
    EXPECT_NEAR(caret.b * 255, 237, 0.5);
    EXPECT_NEAR(colors.selection.a, 46 / 255.f, 1e-4);
}

// The width is 7.5 px a character plus 22, divided by 0.95 and held between 96 and 240. Three
// characters give 46.8 and are raised to 96; 28 give 244.2 and are cut to 240, while 27 would
// still fit with 236.3.
TEST(fields_rows, KeyWidthsFollowCharacters) {
    struct Case {
        std::string text;
        float width;
    } const cases[] = {
        {"", 96},
        {std::string(10, 'k'), (10 * 7.5f + 22) / 0.95f},
        {std::string(28, 'k'), 240},
        {std::string(60, 'k'), 240},
        {"\xC3\xA9\xC3\xA9\xC3\xA9", 96},
        // Ten two-byte letters are ten characters, not twenty.
        {"\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87\xD0\xB8\xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87\xD0\xB8",
         (10 * 7.5f + 22) / 0.95f},
    };
    for (auto const& c : cases) EXPECT_NEAR(fields::key_cell_width(c.text), c.width, 0.01f) << c.text;
    // The ten-character case again as a plain number, 97 / 0.95, so a slip in the table's own
    // formula shows.
    EXPECT_NEAR(fields::key_cell_width(std::string(10, 'k')), 102.1f, 0.05f);
}

// A form row's frame with its key and value cells.
struct RowHost : Host {
    RowHost()
        : Host([](VelmorApp const& a, app::theme::Theme const& p, ViewCx const& cx) {
              auto col = platform::ui::div().w(700).flex_col();
              auto const& rows = a.active_tab().request.form_params;
              for (std::size_t i = 0; i < rows.size(); ++i) {
                  InputField k(Tag::FormKey, i), v(Tag::FormValue, i);
                  // The frame gets both fields because it styles the row as a whole: focus on the
                  // value alone lifts the dimming and colours the border.
                  fields::RowField const fs[] = {{k, rows[i].key}, {v, rows[i].value}};
                  col.child(fields::render_row_frame(a, fs, rows[i].enabled, p)
                                .id({"row", static_cast<std::int64_t>(i)})
                                .child(fields::render_row_key_cell(a, k, rows[i].key, "key", p, cx))
                                .child(fields::render_row_value_cell(a, v, rows[i].value, "value", p, cx)));
              }
              return std::move(col).into_any();
          }) {}
};

TEST(fields_rows, FrameFollowsFocusEnabledAndExpansion) {
    RowHost h;
    h.with([](VelmorApp& v) {
        v.tabs.tabs.front().request.form_params = {{"a", "1", "", false},
                                                   {"b", std::string(120, 'z'), "", true}};
    });
    h.draw();
    EXPECT_NEAR(h.bounds(ElementId("field", 7000))->size.width, 96, 0.01f);
    EXPECT_GE(h.bounds(ElementId("row", 0))->size.height, 38);
    // Finds the row's own background by matching bounds exactly. It reads the current scene, so
    // call it after the draw whose result is wanted; a null result means no quad has these bounds.
    auto row_quad = [&](int i) -> platform::ui::QuadPrimitive const* {
        auto b = *h.bounds(ElementId("row", i));
        for (auto const* q : h.scene().all<platform::ui::QuadPrimitive>())
            if (q->bounds == b) return q;
        return nullptr;
    };
    auto palette = h.model().themes.active_palette();
    // The disabled row is dimmed until one of its fields has the focus.
    EXPECT_LT(row_quad(0)->background.a, hsla(palette.editor_background).a);
    // A pill: its corners are half its height.
    EXPECT_EQ(row_quad(0)->radii.top_left, h.bounds(ElementId("row", 0))->size.height / 2);
    h.with([](VelmorApp& v) { v.focus_field(InputField(Tag::FormValue, 0)); });
    h.draw();
    EXPECT_EQ(row_quad(0)->background, hsla(palette.editor_background));
    EXPECT_EQ(row_quad(0)->border_color, hsla(palette.border_focused));
    // Another row's field of the same kind does not count.
    EXPECT_EQ(row_quad(1)->border_color, hsla(palette.border));
    // The long value expands once it is edited: a rounded box, taller.
    h.with([](VelmorApp& v) { v.focus_field(InputField(Tag::FormValue, 1)); });
    // Expansion depends on the cell width an earlier frame recorded, which is one reason draw()
    // runs two frames.
    h.draw();
    EXPECT_EQ(row_quad(1)->radii.top_left, 14);
    EXPECT_GT(h.bounds(ElementId("row", 1))->size.height, 38);
}

}  // namespace
}  // namespace ui::testing
