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

DiffKeyAction diff_key_action(std::string_view key, bool control, bool alt, bool shift) {
    std::string k(key);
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

std::shared_ptr<git_changes::ChangesView const> rows_of(VelmorApp& app) {
    return app.git.changes_view(app.settings.git_panel);
}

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

std::optional<std::pair<ChangeRow, std::size_t>> VelmorApp::selected_change_row() {
    if (!git.selected_row_key || !git.status) return std::nullopt;
    auto rows = rows_of(*this);
    for (std::size_t i = 0; i < rows->size(); ++i)
        if (git_changes::row_key((*rows)[i], git.status->entries) == *git.selected_row_key)
            return std::pair{(*rows)[i], i};
    return std::nullopt;
}

std::optional<std::string> VelmorApp::change_row_key_at(std::size_t index) {
    if (!git.status) return std::nullopt;
    auto rows = rows_of(*this);
    if (index >= rows->size()) return std::nullopt;
    return git_changes::row_key((*rows)[index], git.status->entries);
}

std::vector<std::string> VelmorApp::paths_of_row(ChangeRow const& row) {
    if (!git.status) return {};
    auto const& entries = git.status->entries;
    if (auto const* f = std::get_if<git_changes::FileRow>(&row))
        return f->entry < entries.size() ? std::vector<std::string>{entries[f->entry].path}
                                         : std::vector<std::string>{};
    if (std::holds_alternative<git_changes::EmptyNote>(row)) return {};
    return git_changes::entry_paths(
        git.entries_of_group(git_changes::row_key(row, entries), settings.git_panel));
}

void VelmorApp::scroll_change_selection() {
    auto at = selected_change_row();
    auto& state = git.changes_list.state();
    auto const count = rows_of(*this)->size();
    if (state.count != count) state.count = count;
    if (at) git.changes_list.scroll_to_item(at->second);
}

void VelmorApp::select_change_row(std::string key, bool keep_anchor) {
    if (!keep_anchor || !git.selection_anchor) git.selection_anchor = key;
    git.selected_row_key = std::move(key);
}

void VelmorApp::move_change_selection(ChangeMove mode, bool keep_anchor) {
    auto rows = rows_of(*this);
    if (rows->empty() || !git.status) return;
    std::size_t const last = rows->size() - 1;
    auto at = selected_change_row();
    std::size_t target = 0;
    switch (mode) {
        case ChangeMove::Next: target = at ? std::min(at->second + 1, last) : 0; break;
        case ChangeMove::Previous: target = at ? (at->second == 0 ? 0 : at->second - 1) : last; break;
        case ChangeMove::First: target = 0; break;
        case ChangeMove::Last: target = last; break;
    }
    select_change_row(git_changes::row_key((*rows)[target], git.status->entries), keep_anchor);
    scroll_change_selection();
}

void VelmorApp::set_change_row_folded(ChangeRow const& row, bool fold) {
    auto apply = [fold](std::vector<std::string>& list, std::string key) {
        auto it = std::find(list.begin(), list.end(), key);
        if (fold && it == list.end()) list.push_back(std::move(key));
        if (!fold && it != list.end()) list.erase(it);
    };
    if (auto const* g = std::get_if<git_changes::GroupHeader>(&row))
        apply(git.collapsed_groups, std::string(g->name));
    if (auto const* f = std::get_if<git_changes::FolderRow>(&row))
        apply(git.collapsed_folders, git_changes::folder_key(f->group, f->path));
}

void VelmorApp::toggle_change_folder(std::string_view group, std::string_view path) {
    auto key = git_changes::folder_key(group, path);
    bool const is_folded = std::find(git.collapsed_folders.begin(), git.collapsed_folders.end(), key) !=
                           git.collapsed_folders.end();
    git_changes::FolderRow row{std::string(path), {}, group, 0, is_folded};
    set_change_row_folded(row, !is_folded);
}

void VelmorApp::select_first_change_row() {
    if (git.selected_row_key && selected_change_row()) return;
    git.selected_row_key.reset();
    move_change_selection(ChangeMove::First, false);
}

void VelmorApp::focus_commit_message_from_list() {
    git.commit_editor_expanded = false;
    focus_field(Tag::GitCommitMessage);
}

bool VelmorApp::enter_git_changes(std::string_view key, bool alt, GitContext&) {
    bool const panel_quiet =
        !git.has_transient_ui() && !git.pending_confirmation && !git.commit_editor_expanded;
    if (!((key == "up" && alt) || key == "tab" || (key == "escape" && panel_quiet))) return false;
    set_git_panel_tab(false);
    focus_field(Tag::GitChanges);
    select_first_change_row();
    return true;
}

bool VelmorApp::handle_git_key(platform::ui::Keystroke const& stroke, GitContext& cx) {
    auto const& m = stroke.modifiers;
    std::string_view const key = stroke.key;
    auto selected = selected_change_row();
    if (m.control && m.alt && key.size() == 1) {
        if (key == "y") {
            if (selected) stage_rows(paths_of_row(selected->first), 2, cx);
            return true;
        }
        if (key == "c") {
            auto const* file = selected ? std::get_if<git_changes::FileRow>(&selected->first) : nullptr;
            if (file && git.status && file->entry < git.status->entries.size()) {
                auto const& rel = git.status->entries[file->entry].path;
                std::string text =
                    m.shift ? rel
                            : (std::filesystem::path(git.status->folder) / rel).lexically_normal().string();
                (void)cx.app().platform().write_to_clipboard(std::move(text));
            }
            return true;
        }
    }
    bool const stage_key = keymap.table.shortcut_for(Command::GitStageEntry).matches(stroke);
    if (stage_key || keymap.table.shortcut_for(Command::GitUnstageEntry).matches(stroke)) {
        if (selected) stage_rows(paths_of_row(selected->first), stage_key ? 0 : 1, cx);
        return true;
    }
    if (m.control || m.platform) return false;
    if ((key == "up" || key == "down") && !m.alt) {
        move_change_selection(key == "up" ? ChangeMove::Previous : ChangeMove::Next, m.shift);
        return true;
    }
    if (key == "home" || key == "end") {
        move_change_selection(key == "home" ? ChangeMove::First : ChangeMove::Last, m.shift);
        return true;
    }
    if (key == "tab") {
        focus_commit_message_from_list();
        return true;
    }
    if (key == "escape") {
        if (!git.selected_paths.empty())
            git.selected_paths.clear();
        else if (git.has_transient_ui())
            git.clear_transient_ui();
        else
            clear_focus();
        return true;
    }
    bool const known = key == "space" || key == "enter" || key == "left" || key == "right" ||
                       key == "delete" || key == "backspace";
    if (!known) return false;
    if (!selected) return true;
    auto const& [row, index] = *selected;
    if (key == "space") {
        if (!m.shift) {
            stage_rows(paths_of_row(row), 2, cx);
            return true;
        }
        // The file rows from the anchor to the selection, both included.
        auto rows = rows_of(*this);
        std::size_t from = index;
        for (std::size_t i = 0; git.selection_anchor && i < rows->size(); ++i)
            if (git_changes::row_key((*rows)[i], git.status->entries) == *git.selection_anchor) from = i;
        std::vector<std::string> paths;
        for (std::size_t i = std::min(from, index); i <= std::max(from, index); ++i)
            if (auto const* f = std::get_if<git_changes::FileRow>(&(*rows)[i]);
                f && f->entry < git.status->entries.size())
                paths.push_back(git.status->entries[f->entry].path);
        stage_rows(std::move(paths), 0, cx);
        return true;
    }
    if (key == "enter") {
        if (foldable(row)) {
            set_change_row_folded(row, !folded(*this, row));
        } else if (auto const* f = std::get_if<git_changes::FileRow>(&row)) {
            auto const path = git.status->entries[f->entry].path;
            if (m.alt)
                open_file_diff(path, cx);
            else
                open_entry(path, false, cx);
        }
        return true;
    }
    if (key == "left") {
        if (foldable(row) && !folded(*this, row)) {
            set_change_row_folded(row, true);
        } else if (auto parent = git_changes::parent_row(*rows_of(*this), index)) {
            git.selected_row_key = git.selection_anchor = change_row_key_at(*parent);
        }
        scroll_change_selection();
        return true;
    }
    if (key == "right") {
        if (foldable(row) && folded(*this, row)) set_change_row_folded(row, false);
        scroll_change_selection();
        return true;
    }
    // delete, backspace
    auto const key_of_row = git_changes::row_key(row, git.status->entries);
    if (std::holds_alternative<git_changes::GroupHeader>(row)) {
        discard_group(key_of_row, cx);
    } else if (std::holds_alternative<git_changes::FolderRow>(row)) {
        auto paths = paths_of_row(row);
        if (!paths.empty()) request_discard(paths, action::DiscardFiles{paths}, cx);
    } else if (auto const* f = std::get_if<git_changes::FileRow>(&row)) {
        discard_path(git.status->entries[f->entry].path, cx);
    }
    return true;
}

bool VelmorApp::run_git_key_action(std::string_view key, bool shift, GitContext& cx) {
    if (key == "d") {
        open_project_diff(collection_git::ProjectDiffRequest{}, std::nullopt, cx);
    } else if (key == "g") {
        git_fetch(cx);
    } else if (key == "up") {
        shift ? confirm_force_push() : git_push(std::nullopt, cx);
    } else if (key == "down") {
        git_pull(shift, cx);
    } else if (key == "backspace") {
        discard_group(shift ? "Untracked" : "Tracked", cx);
    } else {
        return false;
    }
    cx.notify();
    return true;
}

bool VelmorApp::handle_menu_key(std::string_view key, platform::ui::Modifiers const& m, GitContext& cx) {
    namespace nav = collection_git::menu_nav;
    if (m.control || m.alt || m.platform || !(git.has_transient_ui() || git_sync::sync_menu_open(*this)))
        return false;
    bool used = false;
    if (key == "up" || key == "down")
        used = nav::move_highlight(key == "up" ? -1 : 1);
    else if (key == "home" || key == "end")
        used = nav::highlight_edge(key == "end");
    else if (key == "enter") {
        used = true;
        if (auto run = nav::highlighted_action()) {
            if (!nav::highlight_stays_open()) {
                reset_transient_ui();
                git.clear_transient_ui();
            }
            (*run)(*this, cx);
        }
    }
    if (used) cx.notify();
    return used;
}

bool VelmorApp::git_keys_active() const {
    if (focus.focused_field || !git.status || git.has_transient_ui()) return false;
    bool const graph = pages.git_graph_page_active && pages.git_graph_open;
    return graph || (!pages.project_diff_page_active && git_panel_visible() && git.history_tab);
}

namespace {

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

bool VelmorApp::move_git_history_selection(int delta, GitContext* cx) {
    auto choice = history_list_choice(*this);
    if (!choice) return false;
    std::size_t const n = choice->graph ? git.graph_commits.size() : git.history.size();
    if (n == 0) return true;
    auto& selection = choice->graph ? git.graph_selection : git.history_selection;
    std::size_t next = 0;
    if (selection) {
        long long const moved = static_cast<long long>(*selection) + delta;
        next = static_cast<std::size_t>(std::clamp<long long>(moved, 0, static_cast<long long>(n) - 1));
    } else {
        next = delta < 0 ? n - 1 : 0;
    }
    selection = next;
    if (choice->graph) {
        git.graph_list.scroll_to_item(next);
        if (cx) load_commit_details(*cx);
    } else {
        git.history_list.scroll_to_item(next);
        git.history_keyboard_nav = true;
    }
    return true;
}

namespace {

struct SelectedCommit {
    std::string sha, subject;
    std::vector<std::string> names;
};

std::optional<SelectedCommit> selected_commit(VelmorApp const& app) {
    auto choice = history_list_choice(app);
    if (!choice) return std::nullopt;
    auto const& git = app.git;
    if (choice->graph) {
        if (!git.graph_selection || *git.graph_selection >= git.graph_commits.size()) return std::nullopt;
        auto const& c = git.graph_commits[*git.graph_selection];
        SelectedCommit out{c.sha, c.subject, {}};
        for (auto const& r : c.refs)
            if (r.kind == collection_git::RefKind::Tag) out.names.push_back(r.name);
        return out;
    }
    if (!git.history_selection || *git.history_selection >= git.history.size()) return std::nullopt;
    auto const& c = git.history[*git.history_selection];
    return SelectedCommit{c.sha, c.subject, c.tags};
}

}  // namespace

void VelmorApp::load_commit_details(GitContext& cx) {
    if (!git.status || !git.graph_selection || *git.graph_selection >= git.graph_commits.size()) return;
    std::string const sha = git.graph_commits[*git.graph_selection].sha;
    if (git.commit_details && git.commit_details->sha == sha) return;
    namespace git_repo = collection_git::git_repo;
    collection_git::ops::run_job(
        cx,
        [folder = git.status->folder, sha] {
            std::optional<collection_git::CommitDetails> details;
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
            if (!details || !g.graph_selection || *g.graph_selection >= g.graph_commits.size() ||
                g.graph_commits[*g.graph_selection].sha != sha)
                return;
            v.git.commit_details = std::move(*details);
            c.notify();
        });
}

void VelmorApp::open_selected_commit_diff(GitContext& cx) {
    if (auto c = selected_commit(*this)) open_commit_diff(c->sha, c->subject, cx);
}

void VelmorApp::open_selected_commit_menu() {
    if (auto c = selected_commit(*this)) open_commit_menu(c->sha, c->subject, c->names, {120, 120});
}

void VelmorApp::open_commit_menu(std::string sha, std::string subject, std::vector<std::string> names,
                                 platform::ui::Point at) {
    reset_transient_ui();
    git.clear_transient_ui();
    git.history_menu = collection_git::HistoryMenu{std::move(sha), std::move(subject), std::move(names), at};
    look_up_commit_web_base();
}

void VelmorApp::look_up_commit_web_base() {
    if (!git.status) return;
    std::uint64_t const request = git.web_base_request = ++git.answer_requests;
    collection_git::ops::run_job_from(
        *this,
        [folder = git.status->folder, remotes = git.remote_names, upstream = git.status->upstream] {
            return collection_git::git_repo::remote_web_base(
                folder, remotes, upstream ? std::optional<std::string_view>(*upstream) : std::nullopt);
        },
        [request](VelmorApp& v, std::optional<collection_git::HostingWebBase>& base, GitContext& c) {
            // Still wanted: no newer look-up for another commit since.
            if (v.git.web_base_request != request) return;
            v.git.commit_web_base = std::move(base);
            c.notify();
        });
}

namespace {

// A selected hunk that is no longer shown is dropped; without one the first
// hunk is selected. Whether a hunk is selected now.
bool repair_hunk_selection(std::optional<collection_git::ProjectDiffState>& page) {
    if (!page) return false;
    auto positions = page->hunk_positions();
    if (page->selected_hunk &&
        std::find(positions.begin(), positions.end(), *page->selected_hunk) == positions.end())
        page->selected_hunk.reset();
    if (!page->selected_hunk) page->move_hunk_selection(true);
    return page->selected_hunk.has_value();
}

}  // namespace

void VelmorApp::toggle_selected_hunk_staged(int mode, bool advance, GitContext& cx) {
    auto& page = git.project_diff;
    if (!repair_hunk_selection(page)) return;
    auto const [file, hunk] = *page->selected_hunk;
    auto const state = page->hunk_stage_state(file, hunk);
    bool const move_on = advance && mode != 2;
    if (mode == 1 || (mode == 2 && state == collection_git::HunkStageState::Staged)) {
        if (state != collection_git::HunkStageState::Unstaged) return unstage_hunk(file, hunk, move_on, cx);
    } else if (state != collection_git::HunkStageState::Staged) {
        return stage_hunk(file, hunk, move_on, cx);
    }
    if (move_on) page->move_hunk_selection(true);
}

void VelmorApp::restore_selected_hunk(GitContext& cx) {
    auto& page = git.project_diff;
    if (!repair_hunk_selection(page)) return;
    auto const [file, hunk] = *page->selected_hunk;
    if (can_stage_hunk(file)) confirm_restore_hunk(file, hunk, false, cx);
}

void VelmorApp::commit_from_toolbar(GitContext& cx) {
    if (!git_panel_visible()) {
        git_host->panel_shown = true;
        if (!git_host->panel_kept) layout.sidebar_collapsed = false;
        git.git_panel_open = true;
        git.refresh_requested = true;
        save();
    }
    if (!collection_git::trim_unicode(git.message).empty() && !git.commit_blocker()) return git_commit(cx);
    git.commit_editor_expanded = false;
    focus_field(Tag::GitCommitMessage);
}

}  // namespace app
