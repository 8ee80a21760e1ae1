// Code and multi-line fields: the gutter, rows and the caret of the static
// presentation, what wins where syntax, placeholders, matches and the
// selection meet, warning tints, rows built only in view, and the hosted
// layers with the syntax layer kept per edit version.
#include "ui/fields/code_field.h"

#include <gtest/gtest.h>

#include "fields_support.h"

namespace ui::testing {
namespace {

using fields::CodeFieldMode;
using fields::render_code_field;
using platform::ui::ElementId;

// Warnings on chosen lines for the script fields; other fields get none.
struct WarningServices : app::ViewServices {
    std::vector<std::size_t> lines;
    std::optional<app::ScriptFieldAnalysis> script_field_analysis(VelmorApp const&,
                                                                  InputField f) const override {
        if (f.tag() != Tag::ScriptTests) return std::nullopt;
        app::ScriptFieldAnalysis a;
        for (auto l : lines) a.warnings.push_back({l, "no such thing"});
        return a;
    }
};

struct CodeHost : Host {
    InputField field;
    CodeFieldMode mode;
    explicit CodeHost(InputField f, CodeFieldMode m = CodeFieldMode::NoWrap, float height = 400)
        : Host([this, height](VelmorApp const& a, app::theme::Theme const& p, ViewCx const& cx) {
              auto const* text = a.field_text(field);
              return render_code_field(a, field, text ? *text : "", "{ }", mode, p, cx)
                  .w(600)
                  .h(height)
                  .into_any();
          }),
          field(f),
          mode(m) {}
    void set_text(std::string text) {
        with([&](VelmorApp& v) { *v.field_text_mut(field) = std::move(text); });
        draw();
    }
    void focus(std::uint64_t caret, std::optional<std::pair<std::uint64_t, std::uint64_t>> sel = {}) {
        with([&](VelmorApp& v) {
            v.focus.focused_field = field;
            v.focus.field_caret = caret;
            v.focus.field_selection = sel;
        });
        draw();
    }
};

std::string lines_of(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) s += (i ? "\n" : "") + std::to_string(i);
    return s;
}

TEST(fields_code, GutterWidthFollowsTheDigitsOfTheLineCount) {
    struct Case {
        std::size_t lines;
        float width;
    } const cases[] = {{1, 22.5f}, {9, 22.5f}, {10, 31}, {99, 31}, {100, 39.5f}};
    for (auto c : cases) EXPECT_FLOAT_EQ(fields::gutter_width(c.lines), c.width) << c.lines;

    CodeHost h(Tag::CodeEditor, CodeFieldMode::LineNumbers);
    h.with([](VelmorApp& v) { v.boxes.code_editor = lines_of(10); });
    h.draw();
    // The gutter's numbers, right-aligned in 31 px less 14 px padding.
    auto const* ten = h.text_with("10");
    ASSERT_NE(ten, nullptr);
    auto const* nine = h.text_with("9");
    ASSERT_NE(nine, nullptr);
    EXPECT_NEAR(ten->origin.x + ten->line.width, nine->origin.x + nine->line.width, 0.01f);
}

// The generated code (curl quotes its values in single quotes) is coloured
// as a script, where both quote kinds make strings; the body stays JSON,
// where a single-quoted word is no string.
TEST(fields_code, TheCodeViewColoursBothQuoteKinds) {
    struct Case {
        Tag field;
        bool string;
    } const cases[] = {{Tag::CodeEditor, true}, {Tag::Body, false}};
    for (auto const& c : cases) {
        CodeHost h(c.field);
        // The code view holds text only once its edit has started.
        if (c.field == Tag::CodeEditor) h.with([](VelmorApp& v) { v.boxes.code_editor.emplace(); });
        h.set_text("curl 'https://example.com'");
        auto const* t = h.text_with("curl");
        ASSERT_NE(t, nullptr);
        auto const run = run_at(*t, 6);
        ASSERT_TRUE(run);
        bool const coloured = run->color == hsla(h.model().themes.active_palette().syntax_string);
        EXPECT_EQ(coloured, c.string) << (c.string ? "code view" : "body");
    }
}

TEST(fields_code, CaretAfterAFinalLineFeedSitsInTheEmptyLastRow) {
    CodeHost h(Tag::Body);
    h.set_text("{}\n");
    h.focus(3);
    auto carets = h.quads_of(2, 18);
    ASSERT_EQ(carets.size(), 1u);
    auto first = h.text_with("{}");
    ASSERT_NE(first, nullptr);
    // One 23 px row below the first.
    EXPECT_NEAR(carets[0]->bounds.top(), first->origin.y + 23 + 2.5f, 0.01f);
    EXPECT_EQ(carets[0]->background, hsla(h.model().themes.active_palette().accent));
}

TEST(fields_code, SelectionAndCaretBothShow) {
    CodeHost h(Tag::Body);
    h.set_text("abcdef");
    h.focus(4, std::pair{1, 4});
    auto const* t = h.text_with("abcdef");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(run_at(*t, 2)->background, hsla(h.model().themes.active_palette().selection));
    EXPECT_EQ(h.quads_of(2, 18).size(), 1u);
}

TEST(fields_code, MatchesWinOverTheSelectionAndPlaceholdersOverStrings) {
    CodeHost h(Tag::Body);
    h.with([](VelmorApp& v) {
        v.body_search.open = true;
        v.boxes.body_search = "ab";
        v.body_search.match_active = true;
        v.body_search.match_index = 1;
    });
    h.set_text(R"({"k": "ab {{nope}} ab"})");
    h.focus(0, std::pair{0, 22});
    auto palette = h.model().themes.active_palette();
    auto warning = hsla(palette.warning);
    auto const* t = h.text_with("nope");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(run_at(*t, 7)->background, warning.opacity(0.3f));
    EXPECT_EQ(run_at(*t, 19)->background, warning.opacity(0.55f));
    EXPECT_EQ(run_at(*t, 10)->background, hsla(palette.selection));
    // The string's colour, but the placeholder's inside it.
    EXPECT_EQ(run_at(*t, 9)->color, hsla(palette.syntax_string));
    EXPECT_EQ(run_at(*t, 13)->color, hsla(palette.error));
    EXPECT_EQ(run_at(*t, 1)->color, hsla(palette.syntax_property));
}

TEST(fields_code, WarningLinesAreTinted) {
    auto services = std::make_shared<WarningServices>();
    services->lines = {0, 7};
    CodeHost h(Tag::ScriptTests, CodeFieldMode::Wrap);
    h.with([&](VelmorApp& v) { v.services = services; });
    h.set_text("let a = 1;\nfoo();");
    auto tint = hsla(h.model().themes.active_palette().warning).opacity(0.14f);
    std::size_t tinted = 0;
    for (auto const* q : h.scene().all<platform::ui::QuadPrimitive>())
        if (q->background == tint) ++tinted;
    EXPECT_EQ(tinted, 1u);
    // Script fields colour as scripts.
    auto const* t = h.text_with("let a");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(run_at(*t, 0)->color, hsla(h.model().themes.active_palette().syntax_boolean));
}

TEST(fields_code, ALargeBodyBuildsOnlyTheRowsInView) {
    CodeHost h(Tag::Body, CodeFieldMode::NoWrap, 460);
    std::string body = lines_of(100000);
    h.set_text(body);
    EXPECT_TRUE(h.painted("0"));
    EXPECT_FALSE(h.painted("99999"));
    EXPECT_LT(h.texts().size(), 200u);
    // The lines not built still map presses by their 23 px bands.
    auto const& lines = h.model().editor.field_lines.at(InputField(Tag::Body));
    EXPECT_EQ(lines.size(), 100000u);
    EXPECT_EQ(lines.back().layout, nullptr);

    std::string one(1 << 20, 'x');
    h.set_text(one);
    auto const* t = h.text_with("xxx");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text.size(), fields::kStaticLineLimit);
}

// A left press on the body's first row at the first x that maps to byte
// `at`; the point pressed.
platform::ui::Point press_body_at(CodeHost& h, std::string const& text, std::uint64_t at) {
    auto const* line = h.text_with(text.substr(0, 6));
    EXPECT_TRUE(line);
    if (!line) return {};
    float const y = line->origin.y + line->line_height / 2;
    for (float x = line->origin.x; x < line->origin.x + 600; x += 0.5f) {
        if (h.model().field_offset_at(Tag::Body, x, y) != at) continue;
        platform::ui::Point p{x + 0.5f, y};
        h.win->mouse_down(p);
        h.t.run_until_parked();
        h.draw();
        return p;
    }
    ADD_FAILURE() << "no x for byte " << at;
    return {};
}

TEST(fields_code, APressOnAPlaceholderOfTheBody) {
    struct Case {
        char const* name;
        std::string text;
        std::uint64_t at;
        std::optional<std::string> suggestion;
    } const cases[] = {
        {"unresolved", R"({"a": "{{missing}}"})", 12, "missing"},
        {"dynamic value", R"({"a": "{{$timestamp}}"})", 12, std::nullopt},
        {"known variable", R"({"a": "{{known}}"})", 11, std::nullopt},
        {"plain text", R"({"abc": 1})", 3, std::nullopt},
    };
    for (auto const& c : cases) {
        CodeHost h(Tag::Body);
        h.with([](VelmorApp& v) {
            domain::variables::EnvVar known;
            known.key = "known";
            known.value = "yes";
            v.profile.environments.globals.variables = {known};
            v.refresh_variables();
        });
        h.set_text(c.text);
        auto at = press_body_at(h, c.text, c.at);
        auto const& m = h.model();
        EXPECT_EQ(m.focus.focused_field, InputField(Tag::Body)) << c.name;
        EXPECT_EQ(m.focus.completions.missing_variable, c.suggestion) << c.name;
        // A placeholder's press stays with the model; any other goes to the hosted input.
        EXPECT_EQ(m.hosted_input(Tag::Body) == nullptr, c.suggestion.has_value()) << c.name;
        if (!c.suggestion) continue;
        EXPECT_EQ(m.focus.field_caret, m.field_offset_at(Tag::Body, at.x, at.y)) << c.name;
        // A later press on plain text keeps the suggestion until the transient UI goes.
        press_body_at(h, c.text, 2);
        EXPECT_EQ(h.model().focus.completions.missing_variable, c.suggestion) << c.name;
        h.with([](VelmorApp& v) { v.reset_transient_ui(); });
        EXPECT_FALSE(h.model().focus.completions.missing_variable) << c.name;
    }
}

TEST(fields_code, HostedLayersAndTheCachedSyntaxLayer) {
    auto services = std::make_shared<WarningServices>();
    services->lines = {1, 5};
    CodeHost h(Tag::ScriptTests, CodeFieldMode::Wrap);
    h.host_inputs = true;
    h.with([&](VelmorApp& v) {
        v.services = services;
        v.tabs.tabs.front().request.runtime.scripts = {{domain::opencollection::ScriptKind::tests,
                                                        "let x = {{v}};\nx",
                                                        domain::opencollection::ScriptSyntax::rhai}};
        v.focus_field(Tag::ScriptTests);
    });
    h.draw();
    auto const* input = h.model().hosted_input(Tag::ScriptTests);
    ASSERT_NE(input, nullptr);
    auto const& t = input->read(*h.t.app);
    EXPECT_FALSE(t.highlights().at(0).empty());
    EXPECT_EQ(t.highlights().at(1).size(), 1u);
    ASSERT_EQ(t.line_markers().size(), 1u);
    EXPECT_EQ(t.line_markers()[0].line, 1u);
    EXPECT_TRUE(t.soft_wrap());
    EXPECT_EQ(t.placeholder(), "{ }");
    auto stamp = t.layer_stamp(0);
    ASSERT_TRUE(stamp.has_value());
    h.draw();
    EXPECT_EQ(input->read(*h.t.app).layer_stamp(0), stamp);
    h.with([](VelmorApp& v) { v.tabs.tabs.front().request.runtime.scripts[0].code += "y"; });
    h.draw();
    EXPECT_NE(input->read(*h.t.app).layer_stamp(0), stamp);
}

}  // namespace
}  // namespace ui::testing
