// The frame of the git panel's dialogs, which the root view lays over the
// whole window: the dimmed backdrop whose press closes the stash and git
// output dialogs, the centred card and its title; and the pair of added and
// removed line counts that the changes header, the changes tree and the
// commit details show.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/div.h"
#include "ui/chrome/view_context.h"

namespace ui::git {

// Covers the window in black at 42 %; the caller adds the card. A press
// that reaches it closes both git dialogs and gives up the stash message's
// focus.
platform::ui::Div render_git_modal_backdrop(std::string id, chrome::ViewContext const& cx);
// `width` px wide, at most 92 % of the backdrop; presses inside stay inside.
platform::ui::Div render_git_modal_card(float width, chrome::ViewContext const& cx);
platform::ui::AnyElement render_git_modal_title(std::string text, chrome::Roles const& roles);

// "+ 12" in `created` and "‒ 3" in `error`, thin spaces after the signs.
platform::ui::AnyElement render_line_stats(std::uint64_t added, std::uint64_t removed,
                                           app::theme::Theme const& palette);

}  // namespace ui::git
