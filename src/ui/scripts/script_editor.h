// One request script editor (`render_script_editor`): the caption for a
// Rhai script, the code field with an example in the script's own dialect
// as its placeholder, the lines the translation to Rhai cannot carry over
// (`script_warning_rows`), and for a Rhai script that is another dialect's
// JavaScript the notice with its switch (`render_dialect_notice`).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/theme/palette.h"
#include "app/velmor_app.h"
#include "platform/ui/element.h"
#include "ui/view_cx.h"

namespace ui::scripts {

inline constexpr std::size_t kWarningRows = 8;

platform::ui::AnyElement render_script_editor(app::VelmorApp const& app, app::model::InputField field,
                                              std::string_view caption, std::string_view rhai_example,
                                              app::theme::Theme const& palette, ViewCx const& cx);

// The placeholder of a Postman or Bruno editor; the Rhai example for Rhai.
std::string_view script_example(domain::opencollection::ScriptSyntax syntax, app::model::InputField field,
                                std::string_view rhai_example);

// "Script syntax: Postman": which syntax the script in an editor is in.
std::string script_syntax_line(domain::opencollection::ScriptSyntax syntax);

// What a Rhai script written in Postman or Bruno JavaScript shows under its
// syntax line: that it won't run as Rhai, and the press that switches it to
// the dialect it is in ("script-dialect-switch").
platform::ui::AnyElement render_dialect_notice(app::model::InputField field,
                                               domain::script::translate::ForeignDialect const& found,
                                               app::theme::Theme const& palette, ViewCx const& cx);

// "<n> line(s) won't run as written in Rhai:", then a bullet for each of the
// first eight warnings; nothing without warnings.
std::vector<std::string> script_warning_rows(
    std::vector<domain::script::translate::ScriptWarning> const& warnings);

}  // namespace ui::scripts
