// The two small labels of commit rows: the ref chip (one branch, tag or HEAD
// name of a graph commit, tinted in its lane's colour, stronger and with a
// check for the checked-out branch) and the monospace label badge of the
// history rows and the commit card (tag names, "+N").
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "platform/ui/color.h"
#include "platform/ui/div.h"
#include "ui/chrome/roles.h"

namespace ui::git {

// The row number the details panel gives all of its chips.
inline constexpr std::uint64_t kDetailsChipRow = std::numeric_limits<std::uint64_t>::max();

// Element id "git-graph-chip-<row>-<index>"; `lane` supplies the hue, the
// chip its own alpha. A div, so that callers can add their handlers.
platform::ui::Div render_ref_chip(std::uint64_t row, std::uint64_t index, std::string const& name, bool head,
                                  platform::ui::Rgba lane, chrome::Roles const& roles);
// `bg` in place of `element.background` when given; the border stays.
platform::ui::AnyElement render_label_badge(std::string text, std::optional<platform::ui::Hsla> bg,
                                            chrome::Roles const& roles);

}  // namespace ui::git
