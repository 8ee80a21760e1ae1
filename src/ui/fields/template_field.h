// The one renderer of an editable single-line field whose text lives in the
// model (`render_template_field`): the URL bar, search boxes, table cells,
// auth fields, rename boxes and forms. A focused field with a hosted
// `TextInput` is drawn by that input (hosted); any other is drawn here from
// the model text with the app's caret and selection (static). Both colour
// double-brace placeholders: resolved in the accent colour, unresolved in
// the error colour. Callers add sizing, fonts and fills to the returned box.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "app/theme/palette.h"
#include "app/velmor_app.h"
#include "input/text_input.h"
#include "platform/ui/div.h"
#include "ui/view_cx.h"

namespace ui::fields {

enum class FieldLayout : std::uint8_t { Cell = 0, ExpandedCell = 1, Standalone = 2 };

// The font of code-like texts: keys, values, scripts.
inline constexpr std::string_view kCodeFont = "JetBrains Mono";

// One highlight per placeholder of the text, in text order: the accent
// colour when it resolves, the error colour when not.
std::vector<input::HighlightRange> template_highlights(std::string_view text,
                                                       domain::variables::VariableContext const& variables,
                                                       app::theme::Theme const& palette);

// `secret` masks the static text of a standalone field and of a cell that
// is not being edited; a hosted cell shows its value while it is edited.
platform::ui::Div render_template_field(app::VelmorApp const& app, app::model::InputField field,
                                        std::string_view text, std::string_view placeholder,
                                        FieldLayout layout, bool secret, app::theme::Theme const& palette,
                                        ViewCx const& cx);

// The text as an unfocused field shows it: every relative-date or "now"
// placeholder that has a value reads "{{<name>:<value>}}".
std::string annotate_date_placeholders(std::string_view text,
                                       domain::variables::VariableContext const& variables,
                                       domain::templates::DateTime const& now);

// One "*" per byte.
std::string mask_text(std::string_view text);

// The app's caret and selection for the focused field's text: clamped and
// moved back onto character boundaries, the selection ordered and kept only
// when not empty.
struct CaretState {
    std::size_t caret = 0;
    std::optional<std::pair<std::size_t, std::size_t>> selection;
};
CaretState caret_state(app::VelmorApp const& app, std::string_view text);

}  // namespace ui::fields
