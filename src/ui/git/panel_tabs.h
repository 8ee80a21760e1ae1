// The git panel's Changes and History tab buttons, with the change count
// and the key hint in their tooltips, and the message the History tab shows
// while it has no commits to list.
#pragma once

#include <string>

#include "ui/sync/collection_git/panel_root.h"

namespace ui::git {

// "Ctrl+1" for the key "1".
std::string panel_tab_key_hint(std::string const& key);

platform::ui::AnyElement render_git_panel_tab(chrome::ViewContext const& cx,
                                              sync::collection_git::TabButton const& tab);
platform::ui::AnyElement render_git_history_message(std::string text, platform::ui::Hsla colour);

}  // namespace ui::git
