// Small pieces of the branch and stash picker that its rows, filter and
// footer share: the 14 px icon, the dot separator, the muted note, the
// label with its matched characters in the accent colour, the empty-state
// line and the footer bar.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/div.h"
#include "platform/ui/style.h"
#include "ui/chrome/roles.h"
#include "ui/widgets/tooltips.h"

namespace ui::git {

using widgets::stack_tooltip;

platform::ui::AnyElement render_picker_icon(std::string path, platform::ui::Hsla colour);
// "•" at 12 px in `text.muted` at half alpha.
platform::ui::AnyElement render_dot_separator(chrome::Roles const& roles);
platform::ui::Div render_picker_note(std::string text, chrome::Roles const& roles);

struct MatchRange {
    std::size_t start = 0, end = 0;
    friend bool operator==(MatchRange const&, MatchRange const&) = default;
};
// One range per matched character; positions past the end or inside a
// character (or whose character runs past the end) are skipped.
std::vector<MatchRange> picker_match_highlights(std::vector<std::size_t> const& positions,
                                                std::string const& text);
// One line of 14 px text cut with "…"; matched characters in `text.accent`.
platform::ui::Div render_highlighted_label(std::string text, std::vector<std::size_t> const& positions,
                                           platform::ui::Hsla colour, chrome::Roles const& roles);

platform::ui::AnyElement render_picker_empty(std::string id, std::string text, chrome::Roles const& roles);
// Full width, a top border, its buttons at the right end.
platform::ui::Div render_picker_footer(chrome::Roles const& roles);

}  // namespace ui::git
