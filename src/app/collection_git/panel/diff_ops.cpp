// The project diff page's operations on single hunks and conflict blocks:
// staging and unstaging a hunk (shown staged at once in scope Head),
// restoring one after a confirmation, keeping one side of a conflict block,
// the gate that says whether hunk actions apply, and opening a file from the
// page.
#include <fmt/format.h>

#include "app/collection_git/changes/change_groups.h"
#include "app/collection_git/conflicts.h"
#include "app/collection_git/git_errors.h"
#include "app/collection_git/git_runner.h"
#include "app/collection_git/panel/item_lookup.h"
#include "app/collection_git/panel/operation_texts.h"
#include "app/collection_git/panel/ops_support.h"
#include "app/linked_watcher/linked_collections.h"

namespace app {

using collection_git::ConflictBlock;
using collection_git::ConflictChoice;
using collection_git::DiffScope;
using collection_git::FileDiff;
using collection_git::HunkStageState;
using platform::Result;
namespace git_repo = collection_git::git_repo;
namespace ops = collection_git::ops;

namespace {

std::string_view file_name(std::string_view path) { return collection_git::git_confirm::display_name(path); }

// What the common end of a hunk operation needs to know.
struct HunkEnd {
    // Together these form the key into staged_hunks. They are read only when saved is set, so
    // restores and resolutions can leave them at 0.
    std::size_t file = 0, hunk = 0;
    // The mark the hunk had before the click, filled in scope Head only. When it holds a value, a
    // failed job puts it back.
    std::optional<HunkStageState> saved;
    bool advance = false;
    // The scope when the operation started. The success path asks the page for its scope again
    // instead, because the user may have switched while the job ran.
    bool head_scope = false;
    // A stage or unstage (not a restore or a resolution).
    bool staging = false;
    // Where a restore or a resolution changed files.
    std::string folder = {};
};

// Makes the page drop the loads and rereads in flight; the next ones start
// fresh.
void advance_generation(collection_git::CollectionGitState& git) {
    // Dereferences the page without a test, so callers must have checked that project_diff is
    // open.
    auto& page = *git.project_diff;
    // Both counters take the same fresh number, so loads and rereads that carry an older one no
    // longer match.
    page.load_generation = page.hunks_request = git.next_diff_request();
    // The dropped loads no longer count as running. Left set, loading would keep can_stage_hunk
    // answering false.
    page.loading = false;
    page.hunks_loading = false;
}

// The common end of staging, restoring and resolving. It frees the busy label, shows the outcome,
// then either marks the hunk states stale or reloads the diff, and finally refreshes the status.
// The page may have been closed while the job ran, so each direct use of project_diff tests it
// first.
void end_hunk_operation(VelmorApp& app, HunkEnd const& end, Result<std::string> const& result,
                        VelmorApp::GitContext& cx) {
    auto& git = app.git;
    // Cleared on success and failure alike; while it is set, may_run turns down further hunk
    // operations.
    git.busy_label.reset();
    if (!result) {
        // Undoes the mark shown ahead of the result. If hunk 0 of file 2 was Unstaged and staging
        // it failed, {2, 0} goes from Staged back to Unstaged.
        if (git.project_diff && end.saved) git.project_diff->staged_hunks[{end.file, end.hunk}] = *end.saved;
        ops::show_notice(app, collection_git::classify_git_error(result.error().message), true, ops::now(cx));
        // The generation moves on before the reload below is requested, so older replies are
        // dropped and the new load is not.
        if (git.project_diff && end.head_scope && end.staging) {
            git.project_diff->hunks_stale = true;
            advance_generation(git);
        }
        collection_git::panel::load_project_diff(app, std::nullopt, cx);
    } else {
        ops::show_notice(app, *result, false, ops::now(cx));
        if (git.project_diff && git.project_diff->scope == DiffScope::Head) {
            // The selection moves on only after success, so a failed hunk stays selected.
            if (end.advance) git.project_diff->move_hunk_selection(true);
            // Staging moves content into the index and leaves the working tree alone, so the diff
            // against HEAD keeps its text and only the hunk states need rereading. A restore or a
            // resolution changes the files and needs the full load.
            if (end.staging) {
                git.project_diff->hunks_stale = true;
                advance_generation(git);
            } else {
                collection_git::panel::load_project_diff(app, std::nullopt, cx);
            }
        } else {
            collection_git::panel::load_project_diff(app, std::nullopt, cx);
        }
    }
    // The folder is filled by restores and resolutions, which write to the working tree. The
    // reload does not depend on the result, so it also follows a failed job.
    if (!end.folder.empty()) linked_watcher::reload_after_own_change(app, std::filesystem::path(end.folder));
    collection_git::panel::refresh_git_status(app, cx);
    cx.notify();
}

// The page's file when the indices name a loaded file (and hunk).
FileDiff const* loaded_file(VelmorApp const& app, std::size_t file) {
    auto const& page = app.git.project_diff;
    if (!page || !page->files || file >= page->files->size()) return nullptr;
    // The pointer reaches into the page's own list and is good only until that list is replaced,
    // so callers copy what a job needs.
    return &(*page->files)[file];
}

// One operation runs at a time, and it needs a git target. Callers ask this before they set
// busy_label.
bool may_run(VelmorApp const& app) {
    return !app.git.busy_label && collection_git::panel::current_git_target(app);
}

// Both directions share this path: check the indices, select the hunk, show the new mark in scope
// Head, then run git in a job on a copy of the file's diff.
void stage_or_unstage(VelmorApp& app, std::size_t f, std::size_t h, bool advance, bool stage,
                      VelmorApp::GitContext& cx) {
    auto const* file = loaded_file(app, f);
    if (!file || h >= file->hunks.size()) return;
    auto& page = *app.git.project_diff;
    bool untracked = false;
    if (app.git.status)
        if (auto const* e = collection_git::find_status_entry(app.git.status->entries, file->path))
            untracked = e->index_status == '?' && e->worktree_status == '?';
    FileDiff copy = *file;
    // Selecting comes before the may_run test, so the hunk is selected even while another
    // operation blocks the staging.
    page.selected_hunk = {f, h};
    if (!may_run(app)) return;
    auto folder = app.git.repo_folder(collection_git::panel::current_git_target(app));
    app.git.busy_label = stage ? collection_git::kStagingHunk : collection_git::kUnstagingHunk;
    bool const head = page.scope == DiffScope::Head;
    HunkEnd end{f, h, std::nullopt, advance, head, true};
    if (head) {
        auto it = page.staged_hunks.find({f, h});
        // A hunk without an entry in staged_hunks counts as Unstaged, and that is what a failure
        // would write back.
        end.saved = it == page.staged_hunks.end() ? HunkStageState::Unstaged : it->second;
        page.staged_hunks[{f, h}] = stage ? HunkStageState::Staged : HunkStageState::Unstaged;
    }
    app.git.notice.text.reset();
    ops::run_job(
        cx,
        [folder = *folder, copy = std::move(copy), h, untracked, head, stage]() -> Result<std::string> {
            if (stage) {
                // A hunk in scope Head is a difference from the last commit, so part of it may
                // already be in the index; such hunks go through the in-parts calls. The narrower
                // scopes hand over the hunk as one piece.
                TRY(head ? git_repo::stage_hunk_in_parts(folder, copy, h, untracked)
                         : git_repo::stage_hunk(folder, copy, h, untracked));
                return std::string(collection_git::kStagedHunk);
            }
            TRY(head ? git_repo::unstage_hunk_in_parts(folder, copy, h)
                     : git_repo::unstage_hunk(folder, copy, h));
            return std::string(collection_git::kUnstagedHunk);
        },
        [end](VelmorApp& v, Result<std::string>& result, VelmorApp::GitContext& c) {
            end_hunk_operation(v, end, result, c);
        });
}

}  // namespace

void collection_git::panel::stage_hunk(VelmorApp& app, std::size_t f, std::size_t h, bool advance,
                                       GitContext& cx) {
    stage_or_unstage(app, f, h, advance, true, cx);
}

void collection_git::panel::unstage_hunk(VelmorApp& app, std::size_t f, std::size_t h, bool advance,
                                         GitContext& cx) {
    stage_or_unstage(app, f, h, advance, false, cx);
}

void collection_git::panel::confirm_restore_hunk(VelmorApp& app, std::size_t f, std::size_t h, bool advance,
                                                 GitContext& cx) {
    auto const* file = loaded_file(app, f);
    if (!file || h >= file->hunks.size()) return;
    // The patch is built from the hunk on screen and travels inside the action. What gets restored
    // is therefore what was asked about, even if the page reloads while the dialog is open.
    auto patch = git_repo::build_hunk_patch(*file, h);
    if (!patch) {
        ops::show_notice(app, std::string(collection_git::kHunkNotRestorable), true, ops::now(cx));
        return;
    }
    app.git.project_diff->selected_hunk = {f, h};
    auto title = fmt::format(fmt::runtime(collection_git::kRestoreHunkTitle), file_name(file->path));
    collection_git::GitConfirmAction action =
        advance ? collection_git::GitConfirmAction(collection_git::confirm_action::RestoreHunkAndNext{*patch})
                : collection_git::GitConfirmAction(collection_git::confirm_action::RestoreHunk{*patch});
    open_git_confirmation(app, std::move(title), std::string(collection_git::kRestoreHunkMessage),
                          advance ? collection_git::kRestoreAndNextButton : collection_git::kRestoreButton,
                          std::move(action));
    // As with discarding files, the setting turned off means the question is opened and answered
    // in one call.
    if (!app.settings.git_confirm_discard) confirm_git_action(app, cx);
}

void collection_git::panel::restore_hunk(VelmorApp& app, std::string patch, GitContext& cx) {
    if (!may_run(app)) return;
    auto folder = app.git.repo_folder(current_git_target(app));
    app.git.busy_label = collection_git::kRestoringHunk;
    app.git.notice.text.reset();
    ops::run_job(
        cx,
        [folder = *folder, patch = std::move(patch)]() -> Result<std::string> {
            // -R applies the patch backwards: lines the hunk added go away and lines it removed
            // come back.
            TRY(git_repo::apply_patch(folder, patch, {"-R"}));
            return std::string(collection_git::kRestoredHunk);
        },
        [folder = *folder](VelmorApp& v, Result<std::string>& result, GitContext& c) {
            // Only the folder is set, so the end finds no mark to put back, does not move the
            // selection and does a full load.
            end_hunk_operation(v, HunkEnd{.folder = folder}, result, c);
        });
}

// Here b counts the file's conflict blocks, not its hunks, and is checked against that list.
void collection_git::panel::resolve_conflict(VelmorApp& app, std::size_t f, std::size_t b,
                                             ConflictChoice choice, GitContext& cx) {
    auto const* file = loaded_file(app, f);
    if (!file || b >= file->conflicts.size()) return;
    if (!may_run(app)) return;
    auto folder = app.git.repo_folder(current_git_target(app));
    std::string path = file->path;
    std::string name(file_name(path));
    // A copy of the block as displayed goes along with its index, because the page's list may be
    // replaced before the job ends.
    ConflictBlock shown = file->conflicts[b];
    app.git.busy_label = collection_git::kResolvingConflict;
    app.git.notice.text.reset();
    ops::run_job(
        cx,
        [folder = *folder, path, name, b, choice, shown]() -> Result<std::string> {
            auto left = TRY(git_repo::resolve_conflict_in_file(folder, path, b, choice, &shown));
            // The count of remaining conflicts picks the text: 0 names the file, 1 has its own
            // wording, and 3 is put into the general one.
            if (left == 0) return fmt::format(fmt::runtime(collection_git::kAllConflictsResolved), name);
            if (left == 1) return std::string(collection_git::kOneConflictLeft);
            return fmt::format(fmt::runtime(collection_git::kConflictsLeft), left);
        },
        [folder = *folder](VelmorApp& v, Result<std::string>& result, GitContext& c) {
            end_hunk_operation(v, HunkEnd{.folder = folder}, result, c);
        });
}

// Answers from the page first and the status second. Revisions, ranges, a running load and scope
// Staged rule hunk actions out; a missing target, status or entry does not.
bool collection_git::panel::can_stage_hunk(VelmorApp const& app, std::size_t f) {
    auto const& page = app.git.project_diff;
    if (!page || page->shows_revision() || page->shows_range() || page->loading) return false;
    if (page->scope == DiffScope::Staged || !page->files || f >= page->files->size()) return false;
    if (!current_git_target(app) || !app.git.status) return true;
    auto const* e = collection_git::find_status_entry(app.git.status->entries, (*page->files)[f].path);
    if (!e) return true;
    if (e->index_status == '?' && e->worktree_status == '?') return false;
    // A file new in the index is refused whatever the second column says, so 'A' with 'M' ends
    // here and does not reach change_kind.
    if (e->index_status == 'A') return false;
    return git_repo::change_kind(e->index_status, e->worktree_status) != collection_git::GitChangeKind::Added;
}

void collection_git::panel::open_diff_file(VelmorApp& app, std::string path, GitContext& cx) {
    // The collection item opens only if the path has both a status entry and an item; otherwise
    // the file's own diff opens in scope Head.
    if (app.git.status && collection_git::find_status_entry(app.git.status->entries, path) &&
        collection_git::item_for_path(app, path))
        return open_changed_item(app, path);
    open_project_diff(app, collection_git::ProjectDiffRequest{path, std::nullopt, DiffScope::Head}, path, cx);
}

}  // namespace app
