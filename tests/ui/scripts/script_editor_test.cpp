// The request's script editor: the caption and placeholder by dialect and
// field, and the translation warnings block (count, eight bullets, line
// numbers from one).
#include "ui/scripts/script_editor.h"

#include <gtest/gtest.h>

#include "ui/fields/fields_support.h"

namespace ui::testing {
namespace {

using domain::opencollection::ScriptKind;
using domain::opencollection::ScriptSyntax;
using domain::script::translate::ScriptWarning;
using platform::ui::ElementId;

// Reports the syntax and warnings a test sets, for the script fields only.
class FixedAnalysis : public app::ViewServices {
public:
    // Tests may change this after the service is installed. It is returned by value at each call,
    // so the next call reports the change.
    app::ScriptFieldAnalysis analysis;
    std::optional<app::ScriptFieldAnalysis> script_field_analysis(VelmorApp const&,
                                                                  InputField field) const override {
        auto t = field.tag();
        if (t != Tag::ScriptPreRequest && t != Tag::ScriptAfterResponse && t != Tag::ScriptTests)
            return std::nullopt;
        return analysis;
    }
};

// Draws the editor alone in a scrolling column of a set height. The example text and the code are
// fixed here, so what varies between frames is the syntax and the warnings found for the field.
struct EditorHost : Host {
    // The default of 120 px is less than the code field's own height, which is what lets a test
    // see whether the field gets squeezed.
    explicit EditorHost(Tag field, float height = 120)
        : Host([field, height](VelmorApp const& a, app::theme::Theme const& p, ViewCx const& cx) {
              return platform::ui::div()
                  .size_full()
                  .flex_col()
                  .h(height)
                  .overflow_y_scroll()
                  .child(scripts::render_script_editor(a, field, "Runs before the request.", "let x = 1;", p,
                                                       cx))
                  .into_any();
          }) {}
};

TEST(SharedScriptsEditor, ExamplesByDialect) {
    char const* const pm_pre =
        R"(pm.request.headers.add({key: "X-Trace", value: pm.variables.get("trace")});)";
    char const* const pm_test = R"(pm.test("ok", () => pm.response.to.have.status(200));)";
    char const* const bru_pre = R"(req.setHeader("X-Trace", bru.getVar("trace"));)";
    char const* const bru_test = R"(test("ok", () => expect(res.getStatus()).to.equal(200));)";
    // Three fields but two sorts of example: the pre-request field gets one that sets a header,
    // the other two get a test.
    InputField pre(Tag::ScriptPreRequest), post(Tag::ScriptAfterResponse), tests(Tag::ScriptTests);
    EXPECT_EQ(scripts::script_example(ScriptSyntax::postman, pre, "r"), pm_pre);
    EXPECT_EQ(scripts::script_example(ScriptSyntax::postman, post, "r"), pm_test);
    EXPECT_EQ(scripts::script_example(ScriptSyntax::bruno, pre, "r"), bru_pre);
    EXPECT_EQ(scripts::script_example(ScriptSyntax::bruno, post, "r"), bru_test);
    EXPECT_EQ(scripts::script_example(ScriptSyntax::bruno, tests, "r"), bru_test);
    // For Rhai the caller's own text comes back unchanged, here "r".
    EXPECT_EQ(scripts::script_example(ScriptSyntax::rhai, pre, "r"), "r");

    // Through the app's own analysis: the default syntax, then Bruno code.
    EditorHost h(Tag::ScriptPreRequest);
    // The tab has no script of its own yet, so the syntax in the settings decides which example is
    // shown.
    h.with([](VelmorApp& v) { v.settings.script_syntax = ScriptSyntax::postman; });
    h.draw();
    EXPECT_TRUE(h.painted("pm.request.headers.add"));
    EXPECT_FALSE(h.painted("Runs before the request."));
    h.with([](VelmorApp& v) { v.settings.script_syntax = ScriptSyntax::rhai; });
    h.draw();
    // With Rhai the example is the text that the host passed in. It is drawn along with the
    // caption and the code.
    EXPECT_TRUE(h.painted("Runs before the request."));
    EXPECT_TRUE(h.painted("Script syntax: Velmor (Rhai)"));
    EXPECT_TRUE(h.painted("let x = 1;"));
    // The setting is still Rhai. The script's own syntax wins over it, so the caption changes to
    // Bruno and the Rhai example goes.
    h.with([](VelmorApp& v) {
        v.tabs.tabs.front().request.runtime.scripts = {
            {ScriptKind::before_request, "bru.setVar(\"a\", 1);", ScriptSyntax::bruno}};
    });
    h.draw();
    EXPECT_FALSE(h.painted("Runs before the request."));
    EXPECT_TRUE(h.painted("Script syntax: Bruno"));
    // The code field keeps its 220 px in a shorter panel.
    auto field = h.bounds(ElementId("field", InputField(Tag::ScriptPreRequest).element_number()));
    ASSERT_TRUE(field);
    // The panel is 120 px high, so the field runs past its end and the column scrolls.
    EXPECT_GE(field->size.height, 220);
}

TEST(SharedScriptsEditor, WarningsBlock) {
    std::vector<ScriptWarning> warnings;
    // Ten warnings with line indices 0 to 9, and an eleventh that belongs to no line.
    for (std::size_t i = 0; i < 11; ++i) warnings.push_back({i == 10 ? std::nullopt : std::optional(i), "m"});
    auto rows = scripts::script_warning_rows(warnings);
    // One heading and eight bullets. The heading still counts all 11, so the three left out are
    // not lost from the number.
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows[0], "11 line(s) won't run as written in Rhai:");
    EXPECT_EQ(rows[1], "\u2022 Line 1: m");
    EXPECT_EQ(scripts::script_warning_rows({{std::nullopt, "no line"}}).back(), "\u2022 no line");
    // No warnings means no rows, not a heading that counts 0.
    EXPECT_TRUE(scripts::script_warning_rows({}).empty());

    EditorHost h(Tag::ScriptTests, 600);
    // The test keeps its own pointer to the service, so it can change the answer after the model
    // has taken it.
    auto services = std::make_shared<FixedAnalysis>();
    services->analysis = {ScriptSyntax::postman, warnings};
    h.with([&](VelmorApp& v) { v.services = services; });
    h.draw();
    ASSERT_TRUE(h.bounds(ElementId("script-syntax-warnings", 0)));
    int bullets = 0;
    // rfind with position 0 matches only at the start of the text, so this counts the lines that
    // begin with a bullet.
    for (auto const* t : h.texts()) bullets += t->text.rfind("\u2022 ", 0) == 0;
    EXPECT_EQ(bullets, 8);
    // Nothing in the model changes here. The block must vanish because drawing asks the service
    // again.
    services->analysis.warnings.clear();
    h.draw();
    EXPECT_FALSE(h.bounds(ElementId("script-syntax-warnings", 0)));
}

}  // namespace
}  // namespace ui::testing
