// The commit split button: its main part commits (or amends) while nothing
// blocks the commit; its chevron opens the options menu (amend, sign-off,
// skip hooks). Drawn as "git-commit" in the commit editor and as
// "git-modal-commit" in the commit modal; both share one state.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/collection_git/status.h"
#include "ui/chrome/view_context.h"
#include "ui/menus/dropdown_menu.h"

namespace ui::sync::collection_git {

// Entries with a staged change that is no conflict, untracked file, "AA" or
// "DD".
std::size_t staged_count(std::vector<app::collection_git::GitStatusEntry> const& entries);
std::string commit_label(std::size_t staged, bool amend);
std::string commit_tooltip(app::collection_git::CollectionGitState const& g);
std::vector<menus::DropdownMenuEntry> commit_menu_entries(app::collection_git::CollectionGitState const& g);

platform::ui::AnyElement render_commit_split_button(chrome::ViewContext const& cx, std::string const& id);

}  // namespace ui::sync::collection_git
