// What the changes list does with its files: the stage box (with Shift for a
// range), opening a file as the preference says, discarding, ignore rules,
// the collection item a file stores, and the lookup of the branch the
// current one is compared with.
#include <fmt/format.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "app/collection_git/changes/change_groups.h"
#include "app/collection_git/discard.h"
#include "app/collection_git/panel/item_lookup.h"
#include "app/collection_git/panel/operation.h"
#include "app/collection_git/panel/operation_texts.h"
#include "app/collection_git/panel/panel_ops.h"
#include "app/collection_git/panel/shell_links.h"
#include "app/collection_git/repo_queries.h"

namespace app {

using collection_git::AskpassSession;
using collection_git::DiffScope;
using collection_git::ProjectDiffRequest;
using domain::persistence::GitEntryClick;
using platform::Result;
namespace git_repo = collection_git::git_repo;
namespace git_changes = collection_git::git_changes;
namespace ops = collection_git::ops;

// A plain click toggles one file and makes its row the anchor. A click with Shift stages the rows
// between the anchor and the clicked one.
void collection_git::panel::click_entry_stage_box(VelmorApp& app, std::string path, GitContext& cx) {
    // A path listed in resolved_conflicts ignores the click, and the anchor and the selection stay
    // as they were.
    if (std::find(app.git.resolved_conflicts.begin(), app.git.resolved_conflicts.end(), path) !=
        app.git.resolved_conflicts.end())
        return;
    std::string const key = git_changes::entry_row_key(path);
    // Reading the flag also clears it, so a Shift press counts for one click and the next is plain
    // unless the flag is set again.
    bool const shift = std::exchange(app.git.shift_held, false);
    if (shift && app.git.selection_anchor && app.git.status) {
        auto view = app.git.changes_view(app.settings.git_panel);
        auto const& entries = app.git.status->entries;
        std::vector<std::pair<std::string, std::string>> rows;
        // Only file rows go into the list, so other kinds of rows in the view cannot become part
        // of a range. The bounds test skips a row whose entry index lies past the current status.
        for (auto const& row : *view)
            if (auto const* f = std::get_if<git_changes::FileRow>(&row); f && f->entry < entries.size())
                rows.emplace_back(git_changes::entry_row_key(entries[f->entry].path), entries[f->entry].path);
        auto range = git_changes::row_range(rows, *app.git.selection_anchor, key);
        // An empty range falls through to the plain click below, which makes the clicked row the
        // new anchor.
        if (!range.empty()) {
            // The selection is copied before the range is moved away. The call passes true, so a
            // range is staged and not toggled file by file. The anchor stays, letting the next
            // click with Shift start from the same row.
            app.git.selected_paths = range;
            stage_paths(app, std::move(range), true, cx);
            return;
        }
    }
    app.git.selected_paths.clear();
    app.git.selection_anchor = key;
    toggle_entry_staged(app, path, cx);
}

void collection_git::panel::open_entry(VelmorApp& app, std::string const& path, bool modifier,
                                       GitContext& cx) {
    auto mode = app.settings.git_panel.entry_click;
    // The modifier swaps the target: project_diff becomes file_diff, while file_diff and view_file
    // both become project_diff.
    if (modifier)
        mode = mode == GitEntryClick::project_diff ? GitEntryClick::file_diff : GitEntryClick::project_diff;
    if (mode == GitEntryClick::project_diff) return open_project_diff(app, ProjectDiffRequest{}, path, cx);
    // view_file needs a status entry and a collection item for the path. If either is missing, the
    // file's diff opens instead.
    if (mode == GitEntryClick::view_file && app.git.status &&
        collection_git::find_status_entry(app.git.status->entries, path) &&
        collection_git::item_for_path(app, path))
        return open_changed_item(app, path);
    open_file_diff(app, path, cx);
}

void collection_git::panel::open_file_diff(VelmorApp& app, std::string path, GitContext& cx) {
    // The path is given twice: inside the request, which limits the diff to that file, and as the
    // path to show.
    open_project_diff(app, ProjectDiffRequest{path, std::nullopt, DiffScope::Head}, path, cx);
}

void collection_git::panel::discard_paths(VelmorApp& app, std::vector<std::string> const& paths,
                                          GitContext& cx) {
    if (!app.git.status) return;
    // The entries are looked up again in the current status, so a path that lost its entry since
    // the question was asked drops out.
    auto entries = git_changes::entries_for_paths(app.git.status->entries, paths);
    std::size_t const trashed =
        static_cast<std::size_t>(std::count_if(entries.begin(), entries.end(), git_changes::is_new_file));
    if (app.git.busy_label) return;
    auto folder = app.git.repo_folder(current_git_target(app));
    if (!folder) return;
    // The count is read before the entries are moved into the closure, as both texts and
    // comparisons below depend on it.
    std::size_t const n = entries.size();
    ops::start_operation(app, cx,
                         {collection_git::kDiscarding,
                          std::move(*folder),
                          [entries = std::move(entries), trashed, n](
                              std::string const& f, AskpassSession const*) -> Result<std::string> {
                              TRY(git_repo::discard_entries(f, entries));
                              // The wording depends on how many entries are new files. One new
                              // file alone gets the first text, 3 new out of 3 the second with 3,
                              // and 1 new out of 3 the last, also with 3.
                              if (trashed == n && n == 1)
                                  return std::string(collection_git::kMovedOneToTrash);
                              if (trashed == n)
                                  return fmt::format(fmt::runtime(collection_git::kMovedToTrash), n);
                              return fmt::format(fmt::runtime(collection_git::kDiscardedChanges), n);
                          },
                          false,
                          false,
                          {}});
}

void collection_git::panel::ignore_path(VelmorApp& app, std::string path, bool exclude, GitContext& cx) {
    if (app.git.busy_label) return;
    auto folder = app.git.repo_folder(current_git_target(app));
    if (!folder) return;
    // The name of the rules file as the final message shows it; the choice matches the call made
    // in the job.
    std::string_view const shown = exclude ? collection_git::kInfoExclude : collection_git::kGitignore;
    ops::start_operation(
        app, cx,
        {collection_git::kUpdatingIgnoreRules, std::move(*folder),
         [path, exclude, shown](std::string const& f, AskpassSession const*) -> Result<std::string> {
             // A trailing slash already marks a folder, so the disk is asked only for paths
             // without one.
             bool is_folder = path.ends_with('/');
             if (!is_folder) {
                 struct stat st {};
                 auto full = (std::filesystem::path(f) / path).string();
                 // lstat does not follow links, so a link to a folder counts as a file, as it does
                 // for git's ignore patterns. A failed lstat gives the same answer.
                 is_folder = ::lstat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
             }
             auto outcome = TRY(exclude ? git_repo::add_to_info_exclude(f, path, is_folder)
                                        : git_repo::add_to_gitignore(f, path, is_folder));
             // An existing rule is not an error: the job succeeds and says that the path was
             // already ignored.
             auto text = outcome == collection_git::IgnoreOutcome::Added ? collection_git::kAddedIgnore
                                                                         : collection_git::kAlreadyIgnored;
             return fmt::format(fmt::runtime(text), path, shown);
         }});
}

void collection_git::panel::lookup_base_branch(VelmorApp& app, std::string folder,
                                               std::optional<std::string> branch, GitContext& cx) {
    // Set before the job starts and cleared in its end handler, so it covers the whole lookup.
    app.git.base_lookup_running = true;
    ops::run_job(
        cx,
        [folder = std::move(folder), branch] {
            // Without a branch there is nothing to compare, and the job ends with an empty result
            // without asking git.
            if (!branch) return std::optional<collection_git::BaseBranch>();
            return git_repo::base_branch(folder, *branch);
        },
        [branch](VelmorApp& v, std::optional<collection_git::BaseBranch>& base, GitContext& c) {
            // The branch is stored next to the result even when no base was found, so an empty
            // base can be told apart from one looked up for a different branch.
            v.git.base_branch.for_branch = branch;
            v.git.base_branch.base = std::move(base);
            v.git.base_lookup_running = false;
            c.notify();
        });
}

void collection_git::panel::open_changed_item(VelmorApp& app, std::string const& path) {
    if (!current_git_target(app) || !app.git.status) return;
    if (!collection_git::find_status_entry(app.git.status->entries, path)) return;
    auto item = collection_git::item_location_for_path(app, path);
    if (!item) return;
    // The diff page closes only after the item was found, so a failed lookup leaves the user where
    // they were.
    close_project_diff(app);
    collection_git::shell_links::open_request_in_tab(app, item->collection_id, item->item_id);
}

}  // namespace app
