// The renderers of multi-line fields whose text lives in the model
// (`render_code_field`, `render_multiline_field`): bodies, GraphQL texts,
// bulk edit, script editors, the generated code and commit messages. In
// "JetBrains Mono" 13.5 px on 23 px lines, coloured by syntax and by
// placeholders (which win), with body search matches and the lines that
// carry script translation warnings tinted. A focused field with a hosted
// input is drawn by the input (its syntax layer cached per edit version);
// any other is drawn here line by line, only the rows in view of a field
// that does not wrap.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/theme/palette.h"
#include "app/velmor_app.h"
#include "components/syntax/highlight.h"
#include "platform/ui/div.h"
#include "ui/fields/text_layout.h"
#include "ui/view_cx.h"

namespace ui::fields {

enum class CodeFieldMode : std::uint8_t { NoWrap = 0, LineNumbers = 1, Wrap = 2 };

inline constexpr float kCodeFontSize = 13.5f;
inline constexpr float kCodeLineHeight = 23;
// A static row shows at most this much of a longer line; the hosted input
// shows all of it.
inline constexpr std::size_t kStaticLineLimit = 20000;

platform::ui::Div render_code_field(app::VelmorApp const& app, app::model::InputField field,
                                    std::string_view text, std::string_view placeholder, CodeFieldMode mode,
                                    app::theme::Theme const& palette, ViewCx const& cx);
// `render_code_field` that never wraps.
platform::ui::Div render_multiline_field(app::VelmorApp const& app, app::model::InputField field,
                                         std::string_view text, std::string placeholder,
                                         app::theme::Theme const& palette, ViewCx const& cx);
platform::ui::Div render_hosted_code_field(app::VelmorApp const& app, app::model::InputField field,
                                           platform::ui::Entity<input::TextInput> const& input,
                                           std::string_view placeholder, CodeFieldMode mode,
                                           app::theme::Theme const& palette, ViewCx const& cx);

// The k-th of the palette's eight syntax colours.
platform::ui::Hsla syntax_color(app::theme::Theme const& palette, components::syntax::SyntaxClass cls);

// Script editors colour as scripts, every other field as JSON.
components::syntax::SyntaxMode syntax_mode_for(app::VelmorApp const& app, app::model::InputField field);

using Range = std::pair<std::size_t, std::size_t>;

struct CodeLine {
    std::string_view text;
    // Where the line starts in the whole text.
    std::size_t start = 0;
    bool caret_allowed = false;
    std::size_t caret = 0;
    std::optional<Range> selection;
    std::vector<Range> const* matches = nullptr;
    std::optional<Range> current_match;
    struct Gutter {
        std::size_t index = 0;
        float width = 0;
    };
    std::optional<Gutter> gutter;
    bool wrap = false;
    components::syntax::SyntaxMode mode = components::syntax::SyntaxMode::Json;
};

struct CodeRow {
    platform::ui::Div row;
    // None for an empty line.
    SharedLayout layout;
};

CodeRow render_code_line(CodeLine const& line, domain::variables::VariableContext const& variables,
                         app::theme::Theme const& palette);

// 8.5 px per digit of the line count (one at least) and 14 px.
float gutter_width(std::size_t lines);

// The coloured runs of one line: syntax colours under placeholder colours,
// and the current match over matches over the selection as background.
std::vector<platform::ui::StyledRun> code_line_runs(CodeLine const& line,
                                                    domain::variables::VariableContext const& variables,
                                                    app::theme::Theme const& palette);

}  // namespace ui::fields
