// The keyboard of the git panel: the Changes list's keys (selection, range
// selection, folding, staging, discarding, copying paths), the moves between
// the commit message and the list, the second key of the ctrl-g chord, the
// menu keys, the project diff page's hunk keys and the history and graph
// list moves. Rows are found by their keys in the current list, so a key
// that names no row does nothing.
#include "app/collection_git/panel/keys.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <tuple>

#include "app/collection_git/changes/change_groups.h"
#include "app/collection_git/commit_log.h"
#include "app/collection_git/git_text.h"
#include "app/collection_git/history.h"
#include "app/collection_git/menu_nav.h"
#include "app/collection_git/panel/ops_support.h"
#include "app/collection_git/panel/shell_links.h"
#include "app/git_sync/menu_state.h"

namespace app {

namespace git_changes = collection_git::git_changes;
namespace links = collection_git::shell_links;
namespace action = collection_git::confirm_action;
using collection_git::ChangeMove;
using collection_git::DiffKeyAction;
using git_changes::ChangeRow;
using Tag = model::InputFieldTag;
using Command = keymap::KeymapCommand;

namespace collection_git {

// Translates a key on the diff page into its action without doing anything itself. Modifiers must
// match as listed: ctrl-alt-y toggles the hunk, while ctrl-alt-shift-y gives None.
DiffKeyAction diff_key_action(std::string_view key, bool control, bool alt, bool shift) {
    std::string k(key);
    // With shift held a letter may arrive as a capital; lowering it lets alt-shift-y match "y" and
    // give UnstageAndNext.
    for (auto& c : k) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (alt && !control && !shift && k == ",") return DiffKeyAction::PreviousHunk;
    if (alt && !control && !shift && k == ".") return DiffKeyAction::NextHunk;
    if (k == "y" && alt && !control)
        return shift ? DiffKeyAction::UnstageAndNext : DiffKeyAction::StageAndNext;
    if (k == "y" && alt && control && !shift) return DiffKeyAction::ToggleStaged;
    if (k == "enter" && control && shift && !alt) return DiffKeyAction::ToggleAllFiles;
    if (k == "k" && control && !alt && !shift) return DiffKeyAction::ArmRestoreChord;
    return DiffKeyAction::None;
}

}  // namespace collection_git

namespace {

// The shared pointer keeps this view alive for the caller. Row indexes belong to the view they
// were found in, so folding or a new status can make them stale.
std::shared_ptr<git_changes::ChangesView const> rows_of(VelmorApp& app) {
    return app.git.changes_view(app.settings.git_panel);
}

// A group's fold state is looked up by name in collapsed_groups, while a folder row carries its
// own flag from when the view was built. Rows of other kinds are never folded.
bool folded(VelmorApp const& app, ChangeRow const& row) {
    if (auto const* g = std::get_if<git_changes::GroupHeader>(&row))
        return std::find(app.git.collapsed_groups.begin(), app.git.collapsed_groups.end(), g->name) !=
               app.git.collapsed_groups.end();
    if (auto const* f = std::get_if<git_changes::FolderRow>(&row)) return f->collapsed;
    return false;
}

bool foldable(ChangeRow const& row) {
    return std::holds_alternative<git_changes::GroupHeader>(row) ||
           std::holds_alternative<git_changes::FolderRow>(row);
}

}  // namespace

// The selection is stored as a row key, not an index, so it survives a rebuilt list. A key whose
// row is gone, for example inside a folded folder, gives none.
std::optional<std::pair<ChangeRow, std::size_t>> collection_git::panel::selected_change_row(VelmorApp& app) {
    if (!app.git.selected_row_key || !app.git.status) return std::nullopt;
    auto rows = rows_of(app);
    for (std::size_t i = 0; i < rows->size(); ++i)
        if (git_changes::row_key((*rows)[i], app.git.status->entries) == *app.git.selected_row_key)
            return std::pair{(*rows)[i], i};
    return std::nullopt;
}

// Turns a position in the current view into a key that can be stored as selection or anchor; a
// position past the end gives none.
std::optional<std::string> collection_git::panel::change_row_key_at(VelmorApp& app, std::size_t index) {
    if (!app.git.status) return std::nullopt;
    auto rows = rows_of(app);
    if (index >= rows->size()) return std::nullopt;
    return git_changes::row_key((*rows)[index], app.git.status->entries);
}

// A file row gives its own path, and a group or folder row gives the paths of the entries found
// under its key. The note of an empty group gives nothing, so callers can pass any row.
std::vector<std::string> collection_git::panel::paths_of_row(VelmorApp& app, ChangeRow const& row) {
    if (!app.git.status) return {};
    auto const& entries = app.git.status->entries;
    // The row holds an index into the status entries, which is checked in case the entries are
    // fewer now.
    if (auto const* f = std::get_if<git_changes::FileRow>(&row))
        return f->entry < entries.size() ? std::vector<std::string>{entries[f->entry].path}
                                         : std::vector<std::string>{};
    if (std::holds_alternative<git_changes::EmptyNote>(row)) return {};
    return git_changes::entry_paths(
        app.git.entries_of_group(git_changes::row_key(row, entries), app.settings.git_panel));
}

// Brings the selected row into view. Without a selected row the count is still brought up to date.
void collection_git::panel::scroll_change_selection(VelmorApp& app) {
    auto at = selected_change_row(app);
    auto& state = app.git.changes_list.state();
    auto const count = rows_of(app)->size();
    // Folding changes the number of rows, so the list's count is corrected before it is asked to
    // scroll to a position from the new view.
    if (state.count != count) state.count = count;
    if (at) app.git.changes_list.scroll_to_item(at->second);
}

// The anchor is the fixed end of a shift range. A plain move sets it to the new row, and a move
// that keeps it changes the selection alone. If there is no anchor yet, the range starts at this
// row.
void collection_git::panel::select_change_row(VelmorApp& app, std::string key, bool keep_anchor) {
    // The key is copied into the anchor before the next line moves it away; in the other order the
    // anchor would be empty.
    if (!keep_anchor || !app.git.selection_anchor) app.git.selection_anchor = key;
    app.git.selected_row_key = std::move(key);
}

// Moves stop at the ends and do not wrap.
void collection_git::panel::move_change_selection(VelmorApp& app, ChangeMove mode, bool keep_anchor) {
    auto rows = rows_of(app);
    if (rows->empty() || !app.git.status) return;
    // The check for an empty list above keeps this subtraction from wrapping around.
    std::size_t const last = rows->size() - 1;
    auto at = selected_change_row(app);
    std::size_t target = 0;
    switch (mode) {
        // Of 5 rows, row 4 stays at 4. With nothing selected, Next starts at the top and Previous
        // at the bottom.
        case ChangeMove::Next: target = at ? std::min(at->second + 1, last) : 0; break;
        case ChangeMove::Previous: target = at ? (at->second == 0 ? 0 : at->second - 1) : last; break;
        case ChangeMove::First: target = 0; break;
        case ChangeMove::Last: target = last; break;
    }
    select_change_row(app, git_changes::row_key((*rows)[target], app.git.status->entries), keep_anchor);
    scroll_change_selection(app);
}

// Writes the wanted state into the stored lists, so repeating a call changes nothing. A row that
// is neither group nor folder is ignored.
void collection_git::panel::set_change_row_folded(VelmorApp& app, ChangeRow const& row, bool fold) {
    // A key present in the list means folded. It is added only if absent, so a single erase is
    // enough to unfold.
    auto apply = [fold](std::vector<std::string>& list, std::string key) {
        auto it = std::find(list.begin(), list.end(), key);
        if (fold && it == list.end()) list.push_back(std::move(key));
        if (!fold && it != list.end()) list.erase(it);
    };
    if (auto const* g = std::get_if<git_changes::GroupHeader>(&row))
        apply(app.git.collapsed_groups, std::string(g->name));
    if (auto const* f = std::get_if<git_changes::FolderRow>(&row))
        apply(app.git.collapsed_folders, git_changes::folder_key(f->group, f->path));
}

// For callers that know a folder by group and path and have no row from the view.
void collection_git::panel::toggle_change_folder(VelmorApp& app, std::string_view group,
                                                 std::string_view path) {
    auto key = git_changes::folder_key(group, path);
    bool const is_folded = std::find(app.git.collapsed_folders.begin(), app.git.collapsed_folders.end(),
                                     key) != app.git.collapsed_folders.end();
    // A stand-alone row is enough, as set_change_row_folded uses just its group and path to form
    // the key.
    git_changes::FolderRow row{std::string(path), {}, group, 0, is_folded};
    set_change_row_folded(app, row, !is_folded);
}

// A selection that still names a row is left alone, together with its anchor.
void collection_git::panel::select_first_change_row(VelmorApp& app) {
    if (app.git.selected_row_key && selected_change_row(app)) return;
    // A stale key is dropped first, so that an empty list ends with no selection.
    app.git.selected_row_key.reset();
    move_change_selection(app, ChangeMove::First, false);
}

// The expanded editor is closed before its field gets the keyboard, so typing goes into the
// panel's message box.
void collection_git::panel::focus_commit_message_from_list(VelmorApp& app) {
    app.git.commit_editor_expanded = false;
    app.focus_field(Tag::GitCommitMessage);
}

// Leaves the commit message for the Changes list on alt-up, tab or escape. Other keys give false
// and stay with the message field.
bool collection_git::panel::enter_git_changes(VelmorApp& app, std::string_view key, bool alt, GitContext&) {
    // Escape leads to the list when nothing else is open. With a menu, a confirmation or the
    // expanded editor showing, it is refused here so that it can still close that.
    bool const panel_quiet =
        !app.git.has_transient_ui() && !app.git.pending_confirmation && !app.git.commit_editor_expanded;
    if (!((key == "up" && alt) || key == "tab" || (key == "escape" && panel_quiet))) return false;
    // The Changes tab is brought forward before the focus moves, since the list lives there and
    // not in History.
    set_git_panel_tab(app, false);
    app.focus_field(Tag::GitChanges);
    select_first_change_row(app);
    return true;
}

// Handles a key in the Changes list and returns whether it was used. The ctrl-alt keys come first,
// then the configurable shortcuts, then the plain keys. A key that belongs to the list counts as
// used even when no row is selected.
bool collection_git::panel::handle_git_key(VelmorApp& app, platform::ui::Keystroke const& stroke,
                                           GitContext& cx) {
    auto const& m = stroke.modifiers;
    std::string_view const key = stroke.key;
    auto selected = selected_change_row(app);
    // Tested before the shortcut table, so ctrl-alt-y and ctrl-alt-c keep their meaning here
    // whatever is configured.
    if (m.control && m.alt && key.size() == 1) {
        if (key == "y") {
            if (selected) stage_rows(app, paths_of_row(app, selected->first), 2, cx);
            return true;
        }
        if (key == "c") {
            // Only a file row has a path to copy; on other rows the key is used up without
            // touching the clipboard.
            auto const* file = selected ? std::get_if<git_changes::FileRow>(&selected->first) : nullptr;
            if (file && app.git.status && file->entry < app.git.status->entries.size()) {
                auto const& rel = app.git.status->entries[file->entry].path;
                // With the folder "/repo" and the entry "src/a.cpp", shift copies "src/a.cpp" and
                // the plain chord "/repo/src/a.cpp".
                std::string text =
                    m.shift
                        ? rel
                        : (std::filesystem::path(app.git.status->folder) / rel).lexically_normal().string();
                (void)cx.app().platform().write_to_clipboard(std::move(text));
            }
            return true;
        }
    }
    // The stage and unstage shortcuts come from the user's keymap and may contain ctrl, so they
    // have to be matched before ctrl keys are turned away below.
    bool const stage_key = app.keymap.table.shortcut_for(Command::GitStageEntry).matches(stroke);
    if (stage_key || app.keymap.table.shortcut_for(Command::GitUnstageEntry).matches(stroke)) {
        // The last number is the mode: 0 from the stage shortcut, 1 from the unstage shortcut.
        // Space and ctrl-alt-y pass 2.
        if (selected) stage_rows(app, paths_of_row(app, selected->first), stage_key ? 0 : 1, cx);
        return true;
    }
    // No remaining key uses these modifiers, so such combinations are left to the caller.
    if (m.control || m.platform) return false;
    if ((key == "up" || key == "down") && !m.alt) {
        // Shift keeps the anchor and so extends the range, which shift-space stages later.
        move_change_selection(app, key == "up" ? ChangeMove::Previous : ChangeMove::Next, m.shift);
        return true;
    }
    if (key == "home" || key == "end") {
        move_change_selection(app, key == "home" ? ChangeMove::First : ChangeMove::Last, m.shift);
        return true;
    }
    if (key == "tab") {
        focus_commit_message_from_list(app);
        return true;
    }
    // Each press undoes one layer: first the set of selected paths, then an open menu, and last
    // the list's own focus.
    if (key == "escape") {
        if (!app.git.selected_paths.empty())
            app.git.selected_paths.clear();
        else if (app.git.has_transient_ui())
            app.git.clear_transient_ui();
        else
            app.clear_focus();
        return true;
    }
    bool const known = key == "space" || key == "enter" || key == "left" || key == "right" ||
                       key == "delete" || key == "backspace";
    // Unknown keys go back to the caller, whereas a known key without a row ends here as used.
    if (!known) return false;
    if (!selected) return true;
    // A selected row implies a status, because selected_change_row gives none without one. The
    // branches below rely on that when they read status.
    auto const& [row, index] = *selected;
    if (key == "space") {
        if (!m.shift) {
            stage_rows(app, paths_of_row(app, row), 2, cx);
            return true;
        }
        // The file rows from the anchor to the selection, both included.
        auto rows = rows_of(app);
        // If the anchor is unset or its row is gone, the range is the selected row alone.
        std::size_t from = index;
        for (std::size_t i = 0; app.git.selection_anchor && i < rows->size(); ++i)
            if (git_changes::row_key((*rows)[i], app.git.status->entries) == *app.git.selection_anchor)
                from = i;
        std::vector<std::string> paths;
        // The anchor may lie on either side: with the anchor at row 6 and the selection at row 3,
        // rows 3 to 6 are taken. Headers and folders in between add nothing, so a folded folder's
        // files are not included.
        for (std::size_t i = std::min(from, index); i <= std::max(from, index); ++i)
            if (auto const* f = std::get_if<git_changes::FileRow>(&(*rows)[i]);
                f && f->entry < app.git.status->entries.size())
                paths.push_back(app.git.status->entries[f->entry].path);
        // A range is passed with mode 0, as from the stage shortcut, where a single row uses 2.
        stage_rows(app, std::move(paths), 0, cx);
        return true;
    }
    if (key == "enter") {
        // Enter switches the fold of a group or folder; on a file it opens the entry, or with alt
        // the file's diff.
        if (foldable(row)) {
            set_change_row_folded(app, row, !folded(app, row));
        } else if (auto const* f = std::get_if<git_changes::FileRow>(&row)) {
            // The path is copied out, so it does not depend on the status entries while the file
            // is being opened.
            auto const path = app.git.status->entries[f->entry].path;
            if (m.alt)
                open_file_diff(app, path, cx);
            else
                open_entry(app, path, false, cx);
        }
        return true;
    }
    if (key == "left") {
        // An open group or folder is folded first. A second press, or a press on a file, goes to
        // the parent row.
        if (foldable(row) && !folded(app, row)) {
            set_change_row_folded(app, row, true);
        } else if (auto parent = git_changes::parent_row(*rows_of(app), index)) {
            // Selection and anchor move together, so a later shift range starts at the parent. The
            // key is read from the current view, the one the parent's index came from.
            app.git.selected_row_key = app.git.selection_anchor = change_row_key_at(app, *parent);
        }
        scroll_change_selection(app);
        return true;
    }
    if (key == "right") {
        // Right only unfolds; it does not step into the children.
        if (foldable(row) && folded(app, row)) set_change_row_folded(app, row, false);
        scroll_change_selection(app);
        return true;
    }
    // delete, backspace
    auto const key_of_row = git_changes::row_key(row, app.git.status->entries);
    // A group is discarded by its key, a folder by the paths under it and a file by its own path.
    // On the note of an empty group the key is used without effect.
    if (std::holds_alternative<git_changes::GroupHeader>(row)) {
        discard_group(app, key_of_row, cx);
    } else if (std::holds_alternative<git_changes::FolderRow>(row)) {
        // The paths serve both as the target of the request and as the action stored with it, so
        // both name the same files.
        auto paths = paths_of_row(app, row);
        if (!paths.empty()) request_discard(app, paths, action::DiscardFiles{paths}, cx);
    } else if (auto const* f = std::get_if<git_changes::FileRow>(&row)) {
        discard_path(app, app.git.status->entries[f->entry].path, cx);
    }
    return true;
}

// Runs the action for the second key of the chord. Shift picks the stronger or other variant: up
// asks about a force push instead of pushing, and backspace takes the untracked group instead of
// the tracked one.
bool collection_git::panel::run_git_key_action(VelmorApp& app, std::string_view key, bool shift,
                                               GitContext& cx) {
    if (key == "d") {
        open_project_diff(app, collection_git::ProjectDiffRequest{}, std::nullopt, cx);
    } else if (key == "g") {
        git_fetch(app, cx);
    } else if (key == "up") {
        shift ? confirm_force_push(app) : git_push(app, std::nullopt, cx);
    } else if (key == "down") {
        git_pull(app, shift, cx);
    } else if (key == "backspace") {
        discard_group(app, shift ? "Untracked" : "Tracked", cx);
    } else {
        // An unknown key returns before the notify, as nothing has changed.
        return false;
    }
    cx.notify();
    return true;
}

// Moves through and runs the entries of an open menu. With no menu open the keys are refused, so
// the lists behind can use them.
bool collection_git::panel::handle_menu_key(VelmorApp& app, std::string_view key,
                                            platform::ui::Modifiers const& m, GitContext& cx) {
    namespace nav = collection_git::menu_nav;
    // Shift is not tested, so it does not stop a menu key.
    if (m.control || m.alt || m.platform || !(app.git.has_transient_ui() || git_sync::sync_menu_open(app)))
        return false;
    bool used = false;
    if (key == "up" || key == "down")
        used = nav::move_highlight(key == "up" ? -1 : 1);
    else if (key == "home" || key == "end")
        used = nav::highlight_edge(key == "end");
    else if (key == "enter") {
        // Enter is used up even with no entry highlighted; otherwise it would reach the list
        // behind the menu.
        used = true;
        // The action is fetched while the menu is still open and run after it has closed. A menu
        // that the action itself opens is therefore not closed again.
        if (auto run = nav::highlighted_action()) {
            if (!nav::highlight_stays_open()) {
                app.reset_transient_ui();
                app.git.clear_transient_ui();
            }
            (*run)(app, cx);
        }
    }
    if (used) cx.notify();
    return used;
}

// Whether plain keys go to a commit list: the graph page, or the History tab when no diff page
// covers it. A focused field or an open menu takes precedence.
bool collection_git::panel::git_keys_active(VelmorApp const& app) {
    if (app.focus.focused_field || !app.git.status || app.git.has_transient_ui()) return false;
    bool const graph = app.pages.git_graph_page_active && app.pages.git_graph_open;
    return graph || (!app.pages.project_diff_page_active && app.git_panel_visible() && app.git.history_tab);
}

namespace {

// True for the graph page's list and false for the panel's History tab. It picks which commits,
// selection and scroll state the callers use.
struct ListChoice {
    bool graph = false;
};

// The list that has the keyboard: the graph page first, then the panel's
// History tab; none while the project diff page is shown.
std::optional<ListChoice> history_list_choice(VelmorApp const& app) {
    if (app.pages.git_graph_page_active && app.pages.git_graph_open) return ListChoice{true};
    if (app.pages.project_diff_page_active) return std::nullopt;
    if (app.git_panel_visible() && app.git.history_tab) return ListChoice{false};
    return std::nullopt;
}

}  // namespace

// Moves the selection of whichever commit list is in front. True means such a list exists, even if
// the selection stayed where it was.
bool collection_git::panel::move_git_history_selection(VelmorApp& app, int delta, GitContext* cx) {
    auto choice = history_list_choice(app);
    if (!choice) return false;
    std::size_t const n = choice->graph ? app.git.graph_commits.size() : app.git.history.size();
    // An empty list still uses the key. The return also guarantees n - 1 is not negative in the
    // clamp below.
    if (n == 0) return true;
    auto& selection = choice->graph ? app.git.graph_selection : app.git.history_selection;
    std::size_t next = 0;
    if (selection) {
        // Signed arithmetic lets the sum go below zero before it is clamped: index 2 with a delta
        // of -5 gives -3 and ends at 0.
        long long const moved = static_cast<long long>(*selection) + delta;
        next = static_cast<std::size_t>(std::clamp<long long>(moved, 0, static_cast<long long>(n) - 1));
    } else {
        // With nothing selected, an upward move enters at the last commit and a downward one at
        // the first, whatever the size of delta.
        next = delta < 0 ? n - 1 : 0;
    }
    selection = next;
    if (choice->graph) {
        app.git.graph_list.scroll_to_item(next);
        // Details are loaded for the graph alone and need a context; without one the selection
        // moves and the details stay as they were.
        if (cx) load_commit_details(app, *cx);
    } else {
        app.git.history_list.scroll_to_item(next);
        app.git.history_keyboard_nav = true;
    }
    return true;
}

namespace {

// Copies of what the diff and the menu need, so the result stays valid when the commit lists are
// reloaded.
struct SelectedCommit {
    std::string sha, subject;
    std::vector<std::string> names;
};

// Gives both lists' selected commit in one shape, so callers need not know which list is in front.
std::optional<SelectedCommit> selected_commit(VelmorApp const& app) {
    auto choice = history_list_choice(app);
    if (!choice) return std::nullopt;
    auto const& git = app.git;
    if (choice->graph) {
        // A list that was reloaded with fewer commits can leave the stored index past its end.
        if (!git.graph_selection || *git.graph_selection >= git.graph_commits.size()) return std::nullopt;
        auto const& c = git.graph_commits[*git.graph_selection];
        SelectedCommit out{c.sha, c.subject, {}};
        // Graph commits carry refs of several kinds. Just the tags are taken, to match the tags
        // that a history commit lists.
        for (auto const& r : c.refs)
            if (r.kind == collection_git::RefKind::Tag) out.names.push_back(r.name);
        return out;
    }
    if (!git.history_selection || *git.history_selection >= git.history.size()) return std::nullopt;
    auto const& c = git.history[*git.history_selection];
    return SelectedCommit{c.sha, c.subject, c.tags};
}

}  // namespace

// Loads the selected graph commit's details in a job and stores them if the selection still fits
// when the answer arrives.
void collection_git::panel::load_commit_details(VelmorApp& app, GitContext& cx) {
    if (!app.git.status || !app.git.graph_selection ||
        *app.git.graph_selection >= app.git.graph_commits.size())
        return;
    // The commit is remembered by hash, because its index may mean another commit once the graph
    // has been reloaded.
    std::string const sha = app.git.graph_commits[*app.git.graph_selection].sha;
    // Details already held for this commit are not loaded again.
    if (app.git.commit_details && app.git.commit_details->sha == sha) return;
    namespace git_repo = collection_git::git_repo;
    // The job gets the folder and hash by value and uses no application state; the second function
    // is what writes the result back.
    collection_git::ops::run_job(
        cx,
        [folder = app.git.status->folder, sha] {
            std::optional<collection_git::CommitDetails> details;
            // If the commit's header cannot be read, details stays empty and the details held so
            // far are left in place.
            if (auto header = git_repo::commit_header(folder, sha)) {
                details.emplace();
                details->sha = header->sha;
                details->author = header->author;
                details->email = header->email;
                details->time = header->time;
                details->message = header->message;
                details->files = git_repo::commit_files(folder, sha);
                std::tie(details->added, details->removed) = git_repo::commit_line_totals(folder, sha);
            }
            return details;
        },
        [sha](VelmorApp& v, std::optional<collection_git::CommitDetails>& details, GitContext& c) {
            // Only while that commit is still the selected one.
            auto const& g = v.git;
            // When the user moves from commit A to B before A's answer arrives, the hashes differ
            // and A's details are dropped.
            if (!details || !g.graph_selection || *g.graph_selection >= g.graph_commits.size() ||
                g.graph_commits[*g.graph_selection].sha != sha)
                return;
            v.git.commit_details = std::move(*details);
            c.notify();
        });
}

// Does nothing without a valid selection.
void collection_git::panel::open_selected_commit_diff(VelmorApp& app, GitContext& cx) {
    if (auto c = selected_commit(app)) open_commit_diff(app, c->sha, c->subject, cx);
}

// No pointer position is known here, so the menu opens at a fixed point.
void collection_git::panel::open_selected_commit_menu(VelmorApp& app) {
    if (auto c = selected_commit(app)) open_commit_menu(app, c->sha, c->subject, c->names, {120, 120});
}

// Shows the menu at once and starts the look-up of the web address its commit links build on.
void collection_git::panel::open_commit_menu(VelmorApp& app, std::string sha, std::string subject,
                                             std::vector<std::string> names, platform::ui::Point at) {
    // Clearing comes before the new menu is set, so it cannot take that menu away again.
    app.reset_transient_ui();
    app.git.clear_transient_ui();
    app.git.history_menu =
        collection_git::HistoryMenu{std::move(sha), std::move(subject), std::move(names), at};
    look_up_commit_web_base(app);
}

// Until the answer arrives commit_web_base keeps its earlier value. Without a status there is no
// folder to ask about and nothing starts.
void collection_git::panel::look_up_commit_web_base(VelmorApp& app) {
    if (!app.git.status) return;
    // The number marks this look-up as the latest. If look-up 7 is followed by 8, the answer to 7
    // no longer matches web_base_request and is dropped.
    std::uint64_t const request = app.git.web_base_request = ++app.git.answer_requests;
    collection_git::ops::run_job_from(
        app,
        [folder = app.git.status->folder, remotes = app.git.remote_names,
         upstream = app.git.status->upstream] {
            // The view points into the job's own copy of the upstream name, which lives as long as
            // the call.
            return collection_git::git_repo::remote_web_base(
                folder, remotes, upstream ? std::optional<std::string_view>(*upstream) : std::nullopt);
        },
        [request](VelmorApp& v, std::optional<collection_git::HostingWebBase>& base, GitContext& c) {
            // Still wanted: no newer look-up for another commit since.
            if (v.git.web_base_request != request) return;
            // An answer without a base is stored too, which removes one left from an earlier
            // look-up.
            v.git.commit_web_base = std::move(base);
            c.notify();
        });
}

namespace {

// A selected hunk that is no longer shown is dropped; without one the first
// hunk is selected. Whether a hunk is selected now.
bool repair_hunk_selection(std::optional<collection_git::ProjectDiffState>& page) {
    // False, for no page or a page without hunks, tells the callers to stop before they read
    // selected_hunk.
    if (!page) return false;
    auto positions = page->hunk_positions();
    if (page->selected_hunk &&
        std::find(positions.begin(), positions.end(), *page->selected_hunk) == positions.end())
        page->selected_hunk.reset();
    if (!page->selected_hunk) page->move_hunk_selection(true);
    return page->selected_hunk.has_value();
}

}  // namespace

// Mode 0 stages the selected hunk, 1 unstages it and 2 decides by its state: a staged hunk is
// unstaged, any other is staged.
void collection_git::panel::toggle_selected_hunk_staged(VelmorApp& app, int mode, bool advance,
                                                        GitContext& cx) {
    auto& page = app.git.project_diff;
    if (!repair_hunk_selection(page)) return;
    // File and hunk are copied, so they stay the same if the selection moves during the call.
    auto const [file, hunk] = *page->selected_hunk;
    auto const state = page->hunk_stage_state(file, hunk);
    // A toggle stays on its hunk even when asked to advance, so pressing it again reverses it.
    bool const move_on = advance && mode != 2;
    if (mode == 1 || (mode == 2 && state == collection_git::HunkStageState::Staged)) {
        // A hunk that is neither fully staged nor unstaged passes both state tests: mode 1
        // unstages it and mode 0 stages it.
        if (state != collection_git::HunkStageState::Unstaged)
            return unstage_hunk(app, file, hunk, move_on, cx);
    } else if (state != collection_git::HunkStageState::Staged) {
        return stage_hunk(app, file, hunk, move_on, cx);
    }
    // Reached when the hunk was already in the wanted state. Moving on here lets repeated
    // stage-and-next presses pass over staged hunks.
    if (move_on) page->move_hunk_selection(true);
}

void collection_git::panel::restore_selected_hunk(VelmorApp& app, GitContext& cx) {
    auto& page = app.git.project_diff;
    if (!repair_hunk_selection(page)) return;
    auto const [file, hunk] = *page->selected_hunk;
    // The hunk is not restored directly: a file that passes can_stage_hunk goes on to the
    // confirmation, and for others the key has no effect.
    if (can_stage_hunk(app, file)) confirm_restore_hunk(app, file, hunk, false, cx);
}

// Commits if nothing blocks it and otherwise leads the user to the message field. A hidden panel
// is shown first in both cases.
void collection_git::panel::commit_from_toolbar(VelmorApp& app, GitContext& cx) {
    if (!app.git_panel_visible()) {
        // The shell's flag is set here and the panel's own below, so the next sync finds the two
        // in agreement.
        app.git_host->panel_shown = true;
        // The sidebar's state is saved before the next line may change it.
        app.git.sidebar_collapsed_under_git = app.layout.sidebar_collapsed;
        if (!app.git_host->panel_kept) app.layout.sidebar_collapsed = false;
        app.git.git_panel_open = true;
        app.git.refresh_requested = true;
        app.save();
    }
    if (!app.git.commit_blocker()) return git_commit(app, cx);
    // A blocked commit puts the cursor in the panel's message box, with the expanded editor
    // closed.
    app.git.commit_editor_expanded = false;
    app.focus_field(Tag::GitCommitMessage);
}

}  // namespace app
