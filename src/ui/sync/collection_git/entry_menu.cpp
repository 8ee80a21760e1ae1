/*
 * Turns the two status letters of one changed file into menu rows and ties each row to a panel
 * operation. render_entry_menu finds the entry by the path kept in the git state, packs it into an
 * EntryMenuInput, and entry_menu_entries builds the rows from that input alone. Rows are made by
 * item, which wraps the action so that transient git UI state is cleared before it runs.
 */
#include "ui/sync/collection_git/entry_menu.h"

#include <memory>

#include "app/collection_git/panel/item_lookup.h"
#include "app/collection_git/panel/panel_ops.h"
#include "app/collection_git/panel/panel_state.h"
#include "platform/ui/elements.h"
#include "ui/chrome/dropdown_menu.h"
#include "ui/sync/collection_git/changes_menu.h"

namespace ui::sync::collection_git {

namespace git_panel = app::collection_git::panel;

namespace pui = platform::ui;
namespace cg = app::collection_git;
using cg::DiffScope;
using GitCx = pui::Context<app::VelmorApp>;
using menus::DropdownMenuEntry;

namespace {

// Every item acts on a fresh copy of the path.
using PathAction = void (*)(app::VelmorApp&, std::string, GitCx&);

// The action is a plain function pointer, so a lambda passed here cannot capture anything:
// whatever it needs must travel in the path string. A disabled row gets a null handler as well as
// the disabled flag.
DropdownMenuEntry item(std::string id, std::string label, std::vector<std::string> keys, bool enabled,
                       std::string path, PathAction fn) {
    std::shared_ptr<menus::MenuHandler const> handler;
    if (enabled)
        handler = std::make_shared<menus::MenuHandler const>(
            [path = std::move(path), fn](app::VelmorApp& v, pui::Window&, GitCx& c) {
                // Clears first, so transient state that the action itself sets is not wiped
                // afterwards. The path is the closure's own copy and does not depend on the state
                // being cleared.
                v.git.clear_transient_ui();
                // The captured path is const inside the closure, so each run gets a new copy and
                // the handler can run again.
                fn(v, std::string(path), c);
            });
    return {menus::MenuItem{std::move(id), std::move(label), std::move(keys), std::move(handler), !enabled,
                            std::nullopt}};
}

// The filter and the path are separate: the filter goes into the request, while the path is handed
// over beside it. Without a filter the request names no single file.
void open_diff(app::VelmorApp& v, DiffScope scope, std::optional<std::string> filter, std::string path,
               GitCx& c) {
    git_panel::open_project_diff(v, cg::ProjectDiffRequest{std::move(filter), std::nullopt, scope},
                                 std::move(path), c);
}

// Passes the path twice, as the filter and as the path. Both parameters are taken by value, so
// each gets its own copy.
void open_file_diff(app::VelmorApp& v, std::string path, GitCx& c) {
    open_diff(v, DiffScope::Head, path, path, c);
}

void copy_text(GitCx& c, std::string const& text) { (void)c.app().platform().write_to_clipboard(text); }

}  // namespace

// The order of the tests decides. A conflict keeps "Discard Changes" even when y is 'D', and a new
// file is trashed before deletion is looked at. With neither flag set, ' ' 'D', 'M' 'D' and 'D' '
// ' give "Restore File", and ' ' 'M' falls through to the last line.
std::string revert_label(char x, char y) {
    auto const f = entry_menu_flags(x, y);
    if (f.conflict) return "Discard Changes";
    if (f.is_new) return "Trash File";
    if (y == 'D' || (x == 'D' && y == ' ')) return "Restore File";
    return "Discard Changes";
}

std::vector<DropdownMenuEntry> entry_menu_entries(EntryMenuInput const& in) {
    auto const& e = in.entry;
    char const x = e.index_status, y = e.worktree_status;
    auto const f = entry_menu_flags(x, y);
    // True when the index has a change and the worktree has none: 'M' ' ' offers "Unstage File",
    // while 'M' 'M' and ' ' 'M' offer "Stage File". It picks the label; the action is the same
    // toggle either way.
    bool const staged_only = !f.conflict && !(x == '?' && y == '?') && x != ' ' && y == ' ';
    auto const& p = e.path;
    std::vector<DropdownMenuEntry> out;
    auto sep = [&] { out.push_back({menus::MenuSeparator{}}); };
    out.push_back(item(
        "git-entry-menu-stage", staged_only ? "Unstage File" : "Stage File", {"space"}, true, p,
        [](app::VelmorApp& v, std::string path, GitCx& c) { git_panel::toggle_entry_staged(v, path, c); }));
    out.push_back(
        item("git-entry-menu-revert", revert_label(x, y), {"ctrl-delete"}, true, p,
             [](app::VelmorApp& v, std::string path, GitCx& c) { git_panel::discard_path(v, path, c); }));
    sep();
    out.push_back(item("git-entry-menu-unstaged", "Unstaged Changes", {}, true, p,
                       [](app::VelmorApp& v, std::string path, GitCx& c) {
                           open_diff(v, DiffScope::Unstaged, std::nullopt, std::move(path), c);
                       }));
    out.push_back(item("git-entry-menu-staged", "Staged Changes", {}, true, p,
                       [](app::VelmorApp& v, std::string path, GitCx& c) {
                           open_diff(v, DiffScope::Staged, std::nullopt, std::move(path), c);
                       }));
    sep();
    // The absolute path rides in the path slot of its own item.
    out.push_back(item("git-entry-menu-copy-path", "Copy Path", {"ctrl-alt-c"}, true, in.absolute_path,
                       [](app::VelmorApp&, std::string text, GitCx& c) { copy_text(c, text); }));
    out.push_back(item("git-entry-menu-copy-relative", "Copy Relative Path", {"ctrl-alt-shift-c"}, true, p,
                       [](app::VelmorApp&, std::string text, GitCx& c) { copy_text(c, text); }));
    sep();
    // The two ignore rows stay in the menu for a file that is not new, but disabled. The bool
    // passed to ignore_path tells them apart: false for .gitignore, true for .git/info/exclude.
    out.push_back(item(
        "git-entry-menu-gitignore", "Add to .gitignore", {}, f.is_new, p,
        [](app::VelmorApp& v, std::string path, GitCx& c) { git_panel::ignore_path(v, path, false, c); }));
    out.push_back(item(
        "git-entry-menu-exclude", "Add to .git/info/exclude", {}, f.is_new, p,
        [](app::VelmorApp& v, std::string path, GitCx& c) { git_panel::ignore_path(v, path, true, c); }));
    sep();
    out.push_back(item("git-entry-menu-diff", "Open Diff", {"enter"}, true, p,
                       [](app::VelmorApp& v, std::string path, GitCx& c) {
                           open_diff(v, DiffScope::Head, std::nullopt, std::move(path), c);
                       }));
    out.push_back(item("git-entry-menu-file-diff", "Open File Diff", {"alt-enter"}, true, p, open_file_diff));
    // Without a stored item this row does the same as "Open File Diff". Both branches are
    // converted to PathAction because a lambda and a function have different types.
    out.push_back(item("git-entry-menu-view-file", "View File", {}, true, p,
                       in.stores_item ? PathAction([](app::VelmorApp& v, std::string path, GitCx&) {
                           git_panel::open_changed_item(v, path);
                       })
                                      : PathAction(open_file_diff)));
    // Unlike the ignore rows, the history row is left out for a new file, and its separator goes
    // with it, so the menu does not end in a line.
    if (!f.is_new) {
        sep();
        out.push_back(
            item("git-entry-menu-history", "View File History", {}, true, p,
                 [](app::VelmorApp& v, std::string path, GitCx&) { git_panel::open_path_history(v, path); }));
    }
    return out;
}

// Looks the path up again on each call, since the status can change while the menu is open. The
// pointer into the entries stays within this call; the input takes a copy of the entry.
std::optional<pui::AnyElement> render_entry_menu(chrome::ViewContext const& cx) {
    auto const& g = cx.app.git;
    if (!g.entry_menu || !g.status) return std::nullopt;
    cg::GitStatusEntry const* found = nullptr;
    for (auto const& e : g.status->entries)
        if (e.path == g.entry_menu->path) {
            found = &e;
            break;
        }
    if (!found) return std::nullopt;
    EntryMenuInput in{*found, absolute_repo_path(g.status->folder, found->path), false};
    // An entry with an earlier path also counts as storing an item when just that earlier path is
    // known to the app.
    in.stores_item = cg::item_for_path(cx.app, found->path) ||
                     (found->orig_path && cg::item_for_path(cx.app, *found->orig_path));
    menus::DropdownMenu menu;
    menu.width = kActionMenuWidth;
    menu.entries = entry_menu_entries(in);
    return pui::into_any(pui::deferred(pui::anchored()
                                           .position(g.entry_menu->at)
                                           .child(chrome::render_dropdown_menu(menu, "git-entry-menu", cx))));
}

}  // namespace ui::sync::collection_git
