/*
 * Builds the element tree of one script editor from the app's current state: a syntax line, then a
 * dialect notice or a caption where one applies, then the code field, then any warnings. The
 * analysis of the field decides the syntax, the notice and the warnings; without one the script
 * counts as Rhai. Nothing is kept here between renders: the press in the notice changes the app
 * entity and notifies it, and a later render reads the new state.
 */
#include "ui/scripts/script_editor.h"

#include <fmt/format.h>

#include "app/script_translate/completions.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/fields/code_field.h"

namespace ui::scripts {

using app::VelmorApp;
using domain::opencollection::ScriptSyntax;
using platform::ui::AnyElement;
using platform::ui::from_rgba;
using Tag = app::model::InputFieldTag;

// The result is a view: into string literals for Postman and Bruno, into the caller's
// `rhai_example` for Rhai, so that text must outlive the result. For the two JavaScript dialects,
// a field tag other than `ScriptPreRequest` gets the example that checks the response.
std::string_view script_example(ScriptSyntax syntax, app::model::InputField field,
                                std::string_view rhai_example) {
    bool const pre = field.tag() == Tag::ScriptPreRequest;
    switch (syntax) {
        case ScriptSyntax::postman:
            return pre ? R"(pm.request.headers.add({key: "X-Trace", value: pm.variables.get("trace")});)"
                       : R"(pm.test("ok", () => pm.response.to.have.status(200));)";
        case ScriptSyntax::bruno:
            return pre ? R"(req.setHeader("X-Trace", bru.getVar("trace"));)"
                       : R"(test("ok", () => expect(res.getStatus()).to.equal(200));)";
        // Falls through to the return after the switch, which also catches a value outside the
        // listed cases, so each path returns a view.
        case ScriptSyntax::rhai: break;
    }
    return rhai_example;
}

std::string script_syntax_line(ScriptSyntax syntax) {
    return "Script syntax: " + std::string(app::script_translate::script_syntax_label(syntax));
}

// The heading counts all warnings while the bullets stop at `kWarningRows`: 12 warnings give a
// heading with 12 and 8 bullets, 9 rows in all. The order of the warnings is kept.
std::vector<std::string> script_warning_rows(
    std::vector<domain::script::translate::ScriptWarning> const& warnings) {
    std::vector<std::string> rows;
    if (warnings.empty()) return rows;
    rows.push_back(fmt::format("{} line(s) won't run as written in Rhai:", warnings.size()));
    for (std::size_t i = 0; i < warnings.size() && i < kWarningRows; ++i) {
        auto const& w = warnings[i];
        rows.push_back(w.line ? fmt::format("\u2022 Line {}: {}", *w.line + 1, w.message)
                              : fmt::format("\u2022 {}", w.message));
    }
    return rows;
}

// `found` and `palette` are read only while the notice is built. The press handler runs after this
// call has returned, so it holds its own copies of the app handle and `field`.
AnyElement render_dialect_notice(app::model::InputField field,
                                 domain::script::translate::ForeignDialect const& found,
                                 app::theme::Theme const& palette, ViewCx const& cx) {
    namespace translate = domain::script::translate;
    std::string const dialect(app::script_translate::script_syntax_label(found.syntax));
    auto hover = from_rgba(palette.element_hover);
    auto button =
        platform::ui::div()
            .id("script-dialect-switch")
            .flex_none()
            .h(24)
            .px(10)
            .flex_row()
            .items_center()
            .rounded(4)
            .border(1)
            .border_color(from_rgba(palette.warning_border))
            .bg(from_rgba(palette.element_background))
            .text_color(from_rgba(palette.text))
            .cursor_pointer()
            .hover([hover](platform::ui::StyleRefinement& st) { st.bg(hover); })
            .child(platform::ui::text(translate::dialect_switch_label(found.syntax)).nowrap())
            .on_mouse_down(platform::ui::MouseButton::Left,
                           [app = cx.app, field](platform::ui::MouseDownEvent const&, platform::ui::Window&,
                                                 platform::ui::App& ui) {
                               (void)app.update(ui, [&](VelmorApp& a, platform::ui::Context<VelmorApp>& c) {
                                   // The switch runs inside the entity update, and `notify` then
                                   // announces the change; without it the old notice could stay on
                                   // screen until something else caused a redraw.
                                   a.switch_script_to_written_dialect(field);
                                   c.notify();
                               });
                           });
    return platform::ui::div()
        .id("script-dialect-notice")
        .flex_none()
        .flex_row()
        .items_center()
        .gap(10)
        .px(10)
        .py(6)
        .rounded(6)
        .border(1)
        .border_color(from_rgba(palette.warning_border))
        .bg(from_rgba(palette.warning_background))
        .text_size(12)
        .child(platform::ui::div()
                   .flex_grow()
                   .min_w_0()
                   .text_color(from_rgba(palette.warning))
                   .child(platform::ui::text("This is " + dialect +
                                             " JavaScript, not Rhai: it won't run as it is.")))
        .child(std::move(button))
        .into_any();
}

AnyElement render_script_editor(VelmorApp const& app, app::model::InputField field, std::string_view caption,
                                std::string_view rhai_example, app::theme::Theme const& palette,
                                ViewCx const& cx) {
    auto analysis = app.services->script_field_analysis(app, field);
    ScriptSyntax const syntax = analysis ? analysis->syntax : ScriptSyntax::rhai;
    auto root = platform::ui::div().flex_col().flex_grow().min_h(0.f).gap(6);
    root.child(platform::ui::div()
                   .id({"script-syntax-line", 0})
                   .text_size(11.5f)
                   .text_color(from_rgba(palette.text_placeholder))
                   .child(platform::ui::text(script_syntax_line(syntax))));
    // Tested before the syntax, so a Rhai script found to be in another dialect gets the notice in
    // place of the caption. A Postman or Bruno script without such a finding gets neither.
    if (analysis && analysis->written_in)
        root.child(render_dialect_notice(field, *analysis->written_in, palette, cx));
    else if (syntax == ScriptSyntax::rhai)
        root.child(platform::ui::div()
                       .text_size(11.5f)
                       .text_color(from_rgba(palette.text_placeholder))
                       .child(platform::ui::text(std::string(caption))));
    // A null pointer is treated as an empty script, so the code field is drawn in either case.
    auto const* text = app.field_text(field);
    std::string const code = text ? *text : std::string();
    root.child(fields::render_code_field(app, field, code, script_example(syntax, field, rhai_example),
                                         fields::CodeFieldMode::Wrap, palette, cx)
                   .flex_grow()
                   .min_w_0()
                   .min_h(220));
    if (analysis) {
        auto rows = script_warning_rows(analysis->warnings);
        // An empty block would still be a child of the column and take its 6 px gap, so it is
        // added only when there are rows.
        if (!rows.empty()) {
            auto block = platform::ui::div()
                             .id({"script-syntax-warnings", 0})
                             .flex_col()
                             .gap(2)
                             .text_size(11.5f)
                             .text_color(from_rgba(palette.warning));
            for (auto& row : rows) block.child(platform::ui::text(std::move(row)));
            root.child(std::move(block));
        }
    }
    return std::move(root).into_any();
}

}  // namespace ui::scripts
