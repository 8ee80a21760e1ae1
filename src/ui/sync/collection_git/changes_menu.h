// The changes menu: `changes_menu_model` (what the menu enables and which
// paths its discard and trash items act on, from the status letters of the
// entries it covers: all, or one folder row's), the menu's entries built from
// that model, and the panel menu that a right press on the Changes list (or
// on one of its folder rows) opens.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/collection_git/status.h"
#include "domain/persistence/git_panel_prefs.h"
#include "ui/chrome/view_context.h"
#include "ui/menus/dropdown_menu.h"

namespace ui::sync::collection_git {

// The changes, panel and entry menus are at least this wide, and wider
// where a label and its key hints need it.
inline constexpr float kActionMenuWidth = 300;

struct ChangesMenuModel {
    std::vector<std::string> discard_paths;
    std::vector<std::string> trash_paths;
    std::optional<std::string> full_path;
    std::optional<std::string> relative_path;
    bool has_tracked_changes = false;
    bool has_staged_tracked = false;
    bool has_staged = false;
    bool has_stageable = false;
    bool has_new_files = false;
    bool has_stashes = false;
    domain::persistence::GitGroupBy group_by = domain::persistence::GitGroupBy::status;
};

struct FolderRowRef {
    std::string group;
    std::string path;
};

// What one entry's letters say, by the menu's rules.
struct EntryMenuFlags {
    bool conflict = false;
    bool is_new = false;          // N: new to the repository
    bool tracked = false;         // T: changes a file already in HEAD
    bool staged_tracked = false;  // D: T with a staged change
    bool staged = false;          // S
    bool stageable = false;       // W
};
EntryMenuFlags entry_menu_flags(char x, char y);

// The status entries, or one folder row's; the empty model without status.
ChangesMenuModel changes_menu_model(app::VelmorApp const& app, std::optional<FolderRowRef> const& row);
// A panel menu's stored folder (the folder row's key, or "group", NUL,
// "path") as a row.
std::optional<FolderRowRef> folder_row_of(std::optional<std::string> const& key);

std::vector<menus::DropdownMenuEntry> changes_menu_entries(ChangesMenuModel const& model);

// The stash dialog opens for kind 0 (all), 1 (tracked) or 2 (staged) with
// an empty message, which takes the focus.
void open_stash_dialog(app::VelmorApp& v, std::uint8_t kind);

// The repository folder joined with a relative path, as text.
std::string absolute_repo_path(std::string const& folder, std::string const& relative);

// "git-panel-menu" at the stored position while the panel menu is open.
platform::ui::AnyElement render_panel_menu(chrome::ViewContext const& cx);

}  // namespace ui::sync::collection_git
