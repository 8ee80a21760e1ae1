/*
 * Turns git's status letters into a menu in three steps. entry_menu_flags judges the two letters
 * of one entry, changes_menu_model gathers flags and paths over the covered entries, and
 * changes_menu_entries builds the items from that model alone. The handlers hold their own copies
 * of the paths, so a press acts on what the menu was built from. Items that stash lead to a dialog
 * through open_stash_dialog, and discard and trash share one request that asks first.
 */
#include "ui/sync/collection_git/changes_menu.h"

#include <filesystem>
#include <memory>

#include "app/collection_git/changes/change_groups.h"
#include "app/collection_git/git_text.h"
#include "app/collection_git/panel/panel_ops.h"
#include "app/collection_git/panel/panel_state.h"
#include "platform/ui/elements.h"
#include "ui/chrome/dropdown_menu.h"

namespace ui::sync::collection_git {

namespace git_panel = app::collection_git::panel;

namespace pui = platform::ui;
namespace cg = app::collection_git;
using domain::persistence::GitGroupBy;
using menus::DropdownMenuEntry;
using menus::MenuItem;
using GitCx = pui::Context<app::VelmorApp>;

namespace {

using Action = std::function<void(app::VelmorApp&, GitCx&)>;

// The panel's transient UI closes before the action runs.
DropdownMenuEntry item(std::string id, std::string label, std::vector<std::string> keys, bool enabled,
                       Action fn) {
    // One bool decides both the handler and the disabled mark, so a disabled item has no handler
    // to run.
    std::shared_ptr<menus::MenuHandler const> handler;
    if (enabled)
        handler = std::make_shared<menus::MenuHandler const>(
            [fn = std::move(fn)](app::VelmorApp& v, pui::Window&, GitCx& c) {
                // Clearing also closes the menu this handler belongs to, so the action must own
                // its data and not refer to the menu's state. It runs second, so this call cannot
                // close what the action opens.
                v.git.clear_transient_ui();
                fn(v, c);
            });
    return {MenuItem{std::move(id), std::move(label), std::move(keys), std::move(handler), !enabled,
                     std::nullopt}};
}

Action copy(std::string text) {
    return [text = std::move(text)](app::VelmorApp&, GitCx& c) {
        (void)c.app().platform().write_to_clipboard(text);
    };
}

// Asks first, as the shortcut shown beside the entry does.
Action discard(std::vector<std::string> paths) {
    // The list is copied on each run, not moved out, so the handler can run more than once. It
    // goes both into the request and into the action to be confirmed.
    return [paths = std::move(paths)](app::VelmorApp& v, GitCx& c) {
        git_panel::request_discard(v, paths, cg::confirm_action::DiscardFiles{paths}, c);
    };
}

Action stash(std::uint8_t kind) {
    return [kind](app::VelmorApp& v, GitCx&) { open_stash_dialog(v, kind); };
}

}  // namespace

EntryMenuFlags entry_menu_flags(char x, char y) {
    EntryMenuFlags f;
    // "AA" and "DD" are unmerged states in git although they contain no U. They have to be caught
    // first, or "AA" would count as a new file and "DD" as a tracked change.
    f.conflict = x == 'U' || y == 'U' || (x == 'A' && y == 'A') || (x == 'D' && y == 'D');
    f.is_new = !f.conflict && (x == 'A' || y == 'A' || (x == '?' && y == '?'));
    f.tracked = !f.conflict && !f.is_new;
    f.staged_tracked = f.tracked && x != ' ';
    f.staged = !f.conflict && x != ' ' && x != '?';
    f.stageable = y != ' ' || f.conflict;
    return f;
}

// The join follows std::filesystem: "/repo" and "src/a.cpp" give "/repo/src/a.cpp", while a second
// part that is itself absolute replaces the folder.
std::string absolute_repo_path(std::string const& folder, std::string const& relative) {
    return cg::decode_lossy((std::filesystem::path(folder) / relative).string());
}

ChangesMenuModel changes_menu_model(app::VelmorApp const& app, std::optional<FolderRowRef> const& row) {
    ChangesMenuModel m;
    auto const& g = app.git;
    // The default model has every flag false, so without a status "View Stash" is the only item
    // enabled. The stash count is not read in that case either.
    if (!g.status) return m;
    auto const& prefs = app.settings.git_panel;
    m.group_by = prefs.group_by;
    m.has_stashes = g.stash_count != 0;
    // These point into the status entries and are used only within this function; the model gets
    // copies of the paths.
    std::vector<cg::GitStatusEntry const*> covered;
    if (row) {
        covered = cg::git_changes::folder_entries(g.status->entries, prefs.group_by, row->group, row->path);
        m.full_path = absolute_repo_path(g.status->folder, row->path);
        m.relative_path = row->path;
    } else {
        for (auto const& e : g.status->entries) covered.push_back(&e);
    }
    // An entry adds its path to at most one list, since a new file is never tracked. A conflict
    // sets has_stageable and no other flag unless another entry does.
    for (auto const* e : covered) {
        auto const f = entry_menu_flags(e->index_status, e->worktree_status);
        if (f.staged_tracked) m.discard_paths.push_back(e->path);
        if (f.is_new) m.trash_paths.push_back(e->path);
        m.has_tracked_changes |= f.tracked;
        m.has_staged |= f.staged;
        m.has_stageable |= f.stageable;
    }
    // Both flags are taken from the lists, so an item is enabled exactly when it has paths to act
    // on.
    m.has_staged_tracked = !m.discard_paths.empty();
    m.has_new_files = !m.trash_paths.empty();
    return m;
}

std::optional<FolderRowRef> folder_row_of(std::optional<std::string> const& key) {
    if (!key) return std::nullopt;
    // The view takes its length from the string, so the NUL inside the key does not cut it short.
    std::string_view k(*key);
    // The folder row's own key ("d:" first) or the folder key alone.
    if (k.starts_with("d:")) k.remove_prefix(2);
    auto const nul = k.find('\0');
    // A key without a NUL names no folder row, and the caller then builds the menu for all
    // entries.
    if (nul == std::string_view::npos) return std::nullopt;
    return FolderRowRef{std::string(k.substr(0, nul)), std::string(k.substr(nul + 1))};
}

std::vector<DropdownMenuEntry> changes_menu_entries(ChangesMenuModel const& m) {
    using K = std::vector<std::string>;
    std::vector<DropdownMenuEntry> out;
    out.push_back(item("git-menu-stage-all", "Stage All", K{"ctrl-space"}, m.has_stageable,
                       [](app::VelmorApp& v, GitCx& c) { git_panel::stage_all_entries(v, true, c); }));
    out.push_back(item("git-menu-unstage-all", "Unstage All", K{"ctrl-shift-space"}, m.has_staged,
                       [](app::VelmorApp& v, GitCx& c) { git_panel::stage_all_entries(v, false, c); }));
    out.push_back(item("git-menu-restore-all", "Restore All Changes", K{"ctrl-g", "backspace"},
                       m.has_staged_tracked, discard(m.discard_paths)));
    out.push_back({menus::MenuSeparator{}});
    // Conflicts set neither flag, so a status made up of conflicts alone leaves this item
    // disabled.
    out.push_back(
        item("git-menu-stash", "Stash All", {}, m.has_new_files || m.has_tracked_changes, stash(0)));
    // The second stash item follows the grouping: staged or tracked, and none under any other
    // grouping.
    if (m.group_by == GitGroupBy::staging)
        out.push_back(item("git-menu-stash-staged", "Stash Staged", {}, m.has_staged, stash(2)));
    else if (m.group_by == GitGroupBy::status)
        out.push_back(item("git-menu-stash-tracked", "Stash Tracked", {}, m.has_tracked_changes, stash(1)));
    out.push_back(item("git-menu-stash-pop", "Stash Pop", {}, m.has_stashes,
                       [](app::VelmorApp& v, GitCx& c) { git_panel::pop_latest_stash(v, c); }));
    out.push_back(item("git-menu-stashes", "View Stash", {}, true, [](app::VelmorApp& v, GitCx&) {
        git_panel::open_git_picker(v, cg::GitPickerTab::Stashes, true);
    }));
    // Only a model built for a folder row has these paths, so the copy items are missing from the
    // menu for all entries.
    if (m.full_path && m.relative_path) {
        out.push_back({menus::MenuSeparator{}});
        out.push_back(item("git-menu-copy-path", "Copy Path", K{"ctrl-alt-c"}, true, copy(*m.full_path)));
        out.push_back(item("git-menu-copy-relative-path", "Copy Relative Path", K{"ctrl-alt-shift-c"}, true,
                           copy(*m.relative_path)));
    }
    out.push_back({menus::MenuSeparator{}});
    out.push_back(item("git-menu-discard-tracked", "Discard Tracked Changes", K{"ctrl-g", "backspace"},
                       m.has_staged_tracked, discard(m.discard_paths)));
    out.push_back(item("git-menu-trash-untracked", "Trash Untracked Files", K{"ctrl-g", "shift-backspace"},
                       m.has_new_files, discard(m.trash_paths)));
    return out;
}

// The closing calls come first, so that they cannot undo the kind, the empty message and the focus
// set after them.
void open_stash_dialog(app::VelmorApp& v, std::uint8_t kind) {
    v.reset_transient_ui();
    v.git.clear_transient_ui();
    git_panel::close_git_picker(v);
    v.git_host->stash_modal = kind;
    v.boxes.git_stash_message.clear();
    v.focus_field(app::model::InputFieldTag::GitStashMessage);
}

pui::AnyElement render_panel_menu(chrome::ViewContext const& cx) {
    auto const& g = cx.app.git;
    if (!g.changes_menu) return pui::div().into_any();
    menus::DropdownMenu menu;
    menu.width = kActionMenuWidth;
    // The model is worked out anew on each draw, so the enabled items follow the status while the
    // menu stays open.
    menu.entries = changes_menu_entries(changes_menu_model(cx.app, folder_row_of(g.changes_menu->folder)));
    return pui::into_any(pui::deferred(pui::anchored()
                                           .position(g.changes_menu->at)
                                           .child(chrome::render_dropdown_menu(menu, "git-panel-menu", cx))));
}

}  // namespace ui::sync::collection_git
