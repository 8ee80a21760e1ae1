// The git panel's two dropdown menus: the remote menu (fetch, pull and push
// with their chord hints, or the remote picker it turns into for Fetch From
// and Push To) and the changes header's view options (list or tree, sort,
// grouping).
#pragma once

#include <string_view>
#include <vector>

#include "domain/persistence/git_panel_prefs.h"
#include "ui/menus/dropdown_menu.h"

namespace ui::git {

std::vector<menus::DropdownMenuEntry> git_remote_menu_entries(bool has_remotes);
// `operation` is "fetch" or "push".
std::vector<menus::DropdownMenuEntry> git_remote_pick_entries(std::string_view operation,
                                                              std::vector<std::string> const& names);
std::vector<menus::DropdownMenuEntry> git_view_options_entries(bool tree_view, bool sort_by_name,
                                                               domain::persistence::GitGroupBy group_by);

// Element ids "git-remote-menu" and "git-view-options-menu".
platform::ui::AnyElement render_git_remote_menu(chrome::ViewContext const& cx);
platform::ui::AnyElement render_git_view_options_menu(chrome::ViewContext const& cx);

}  // namespace ui::git
