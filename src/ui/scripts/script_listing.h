// Read-only, syntax-coloured listings of scripts, one element per line
// (`render_script_listing_line`), over the lines of a text as `ScriptLines`
// yields them: split at line feeds, each line without its line feed and one
// carriage return before it, no empty line after a final line feed, none
// at all for an empty text.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/ui/color.h"
#include "platform/ui/element.h"

namespace ui::scripts {

class ScriptLines {
public:
    explicit ScriptLines(std::string_view text) : rest_(text) {}
    std::optional<std::string_view> next();

private:
    std::string_view rest_;
};

// Colour 0 is the plain text's; colours 1 to 7 those of the highlighter's
// token kinds 1 to 7.
using ListingColors = std::array<platform::ui::Hsla, 8>;

// The next line as a row at least 16 px high, coloured as a script; none
// once the text is exhausted.
std::optional<platform::ui::AnyElement> render_script_listing_line(ScriptLines& lines,
                                                                   ListingColors const& colors);

}  // namespace ui::scripts
