// Opening, loading and closing the project diff page: the working tree in
// its three scopes, one file of it, the branch against its base, one commit
// and one stash; the background loads and staged rereads with the checks
// that drop a result which no longer belongs to the page; folding.
#include <fmt/format.h>

#include <algorithm>

#include "app/collection_git/diff_jobs.h"
#include "app/collection_git/diff_read.h"
#include "app/collection_git/git_errors.h"
#include "app/collection_git/panel/operation_texts.h"
#include "app/collection_git/panel/ops_support.h"
#include "app/collection_git/panel/shell_links.h"

namespace app {

using collection_git::DiffScope;
using collection_git::FileDiff;
using collection_git::GitStatusEntry;
using collection_git::ProjectDiffRequest;
using collection_git::ProjectDiffState;
namespace git_repo = collection_git::git_repo;
namespace ops = collection_git::ops;
namespace links = collection_git::shell_links;

namespace {

// Each new page, working tree, commit or stash, starts from this blank state, so no files,
// folding, selection or load marks of the page before it carry over. Only the two view settings
// are filled in.
ProjectDiffState new_page(VelmorApp const& app) {
    ProjectDiffState page;
    page.split = app.settings.git_panel.diff_split;
    page.word_diff = app.settings.git_panel.word_diff;
    return page;
}

// The fingerprint a page's files are compared with: paths in scope Head,
// entries in the others.
std::uint64_t current_fingerprint(collection_git::CollectionGitState const& git, DiffScope scope) {
    // Staging can change the entries while the paths stay the same. A page in scope Head then
    // keeps its files and rereads only the staged states; in the other scopes the same change
    // calls for a full load.
    return scope == DiffScope::Head ? git.last_paths_fingerprint : git.last_entries_fingerprint;
}

bool in_scope(GitStatusEntry const& e, DiffScope scope) {
    char const x = e.index_status, y = e.worktree_status;
    bool const conflicted = git_repo::is_conflicted(x, y);
    switch (scope) {
        case DiffScope::Head: return true;
        case DiffScope::Staged: return x != ' ' && x != '?' && x != 'U' && !conflicted;
        case DiffScope::Unstaged: return y != ' ' || x == 'U' || conflicted;
    }
    return true;
}

}  // namespace

namespace collection_git::ops {

// Brings the open page in line with the newest status by the cheapest means: a full load when its
// file list is out of date, otherwise a reread of the staged states alone when only those are. It
// does nothing when both match, so it can be called freely after any change.
void project_diff_follow_up(VelmorApp& app, GitContext& cx) {
    auto& git = app.git;
    if (!git.project_diff) return;
    auto& page = *git.project_diff;
    // A commit or a stash does not depend on the status. Without files there is nothing to
    // compare: the first load is still running or ended in an error.
    if (page.shows_revision() || !page.files) return;
    if (page.page_fingerprint != current_fingerprint(git, page.scope))
        return collection_git::panel::load_project_diff(app, std::nullopt, cx);
    // Only a working tree page in scope Head mixes staged and unstaged hunks. The stale flag
    // forces a reread even when the fingerprints agree, as after a load whose staged states could
    // not be read.
    if (page.scope == DiffScope::Head && !page.shows_range() &&
        (page.hunks_stale || page.hunks_fingerprint != git.last_entries_fingerprint))
        collection_git::panel::refresh_staged_hunks(app, cx);
}

}  // namespace collection_git::ops

// A page that already shows the request is kept with its files, folding and selection and is only
// brought to the front. Otherwise the page is dropped and the request parked in
// `pending_diff_request`, from where `show_project_diff` takes it. Without a status that call
// returns early and the request stays parked.
void collection_git::panel::open_project_diff(VelmorApp& app, ProjectDiffRequest request,
                                              std::optional<std::string> reveal, GitContext& cx) {
    auto& page = app.git.project_diff;
    bool const same = page && page->shows_working_tree() &&
                      collection_git::same_request({page->path, page->base, page->scope}, request);
    if (!same) {
        page.reset();
        app.git.pending_diff_request = std::move(request);
    }
    show_project_diff(app, std::move(reveal), cx);
}

void collection_git::panel::show_project_diff(VelmorApp& app, std::optional<std::string> reveal,
                                              GitContext& cx) {
    if (!app.git.status) return;
    app.reset_transient_ui();
    links::reset_transient_ui(app);
    links::leave_settings_page(app);
    links::show_project_diff_page(app);
    links::scroll_active_tab_into_view(app);
    auto& page = app.git.project_diff;
    // A commit or stash page is replaced here, since this entry point is for the working tree and
    // the branch diff.
    if (!page || page->shows_revision()) {
        page = new_page(app);
        // The exchange empties the slot, so a request is used for one page only. With none parked,
        // the default request shows the whole working tree in scope Head.
        auto request =
            std::exchange(app.git.pending_diff_request, std::nullopt).value_or(ProjectDiffRequest{});
        page->path = std::move(request.path);
        page->base = std::move(request.base);
        page->scope = request.scope;
        page->rebuild_rows();
        // There are no rows to scroll to yet, so `reveal` travels with the load and is carried out
        // once the files are in.
        load_project_diff(app, std::move(reveal), cx);
        return;
    }
    if (reveal) page->reveal_file(*reveal);
    ops::project_diff_follow_up(app, cx);
}

// Loads still running need no cancelling: their handlers find no page, or a later page with
// another number, and drop the result.
void collection_git::panel::close_project_diff(VelmorApp& app) {
    app.git.project_diff.reset();
    links::leave_project_diff_page(app);
    links::scroll_active_tab_into_view(app);
}

void collection_git::panel::open_branch_diff(VelmorApp& app, GitContext& cx) {
    if (!app.git.base_branch.base) {
        ops::show_notice(app, std::string(collection_git::kNoDefaultBranch), true, ops::now(cx));
        return;
    }
    open_project_diff(app, ProjectDiffRequest{std::nullopt, app.git.base_branch.base, DiffScope::Head},
                      std::nullopt, cx);
}

namespace {

// What was true when a load began, carried along to its result. The fingerprints must be those of
// the status the job's input was built from; taking them on arrival would hide a status change
// that happened during the load.
struct LoadMarks {
    std::uint64_t generation = 0;
    DiffScope scope = DiffScope::Head;
    std::uint64_t page_fingerprint = 0;
    std::uint64_t entries_fingerprint = 0;
    std::optional<std::string> reveal;
    std::vector<std::string> folded;
};

// Takes a finished load into the page. A result whose scope or number no longer matches is dropped
// before anything is touched, including `loading`, which by then belongs to a newer load.
void apply_load(VelmorApp& app, LoadMarks const& marks,
                platform::Result<collection_git::ProjectDiffJobOutput>& result, VelmorApp::GitContext& cx) {
    auto& git = app.git;
    if (!git.project_diff) return;
    auto& page = *git.project_diff;
    if (page.scope != marks.scope || page.load_generation != marks.generation) return;
    page.loading = false;
    // On an error the old files and their fingerprint stay, so a page that had files still shows
    // them and a later follow-up can still see that they are out of date.
    if (!result) {
        page.diff_error = result.error().message;
        cx.notify();
        return;
    }
    auto& out = *result;
    page.diff_error.reset();
    bool stage_states_failed = false;
    // In the other scopes and in the branch diff the state of a hunk follows from the page itself,
    // so the map is left alone.
    if (marks.scope == DiffScope::Head && !page.shows_range()) {
        if (out.stage_states)
            page.staged_hunks = std::move(*out.stage_states);
        else
            stage_states_failed = true;
    }
    page.hunks_fingerprint = marks.entries_fingerprint;
    page.hunks_stale = false;
    page.page_fingerprint = marks.page_fingerprint;
    page.more_files = out.hidden;
    // Untracked files are folded only while the page has no files. Doing it on each reload would
    // close files the user had opened.
    if (!page.files)
        page.collapsed_paths.insert(page.collapsed_paths.end(), marks.folded.begin(), marks.folded.end());
    page.set_files(std::move(out.files));
    // This must come after `set_files`, because the scroll target is looked up in the rows built
    // there.
    if (marks.reveal) page.reveal_file(*marks.reveal);
    // The files are good even if the staged states are not, so the page shows them and the flag
    // makes the follow-up below try the states once more on their own. If that fails too, the
    // reread clears the flag, which ends the retries.
    if (stage_states_failed) {
        page.hunks_stale = true;
        ops::show_notice(app,
                         fmt::format(fmt::runtime(collection_git::kStagedHunksUnreadable),
                                     out.stage_states.error().message),
                         true, ops::now(cx));
    }
    // The status may have moved on while the job ran. The fingerprints stored above are those of
    // its start, so the difference shows here and leads to another load.
    ops::project_diff_follow_up(app, cx);
    cx.notify();
}

}  // namespace

// Starts a full load of the files and, with them, the staged states. While one is running further
// calls return at once; the follow-up at its end catches whatever changed in the meantime.
void collection_git::panel::load_project_diff(VelmorApp& app, std::optional<std::string> reveal,
                                              GitContext& cx) {
    if (!app.git.status || !app.git.project_diff) return;
    auto& page = *app.git.project_diff;
    if (page.shows_revision() || page.loading) return;
    page.loading = true;
    page.hunks_loading = false;
    // Both marks take the same fresh number, so an older page load and a staged reread still in
    // flight are both outdated. That is why `hunks_loading` can be cleared just before.
    page.load_generation = page.hunks_request = app.git.next_diff_request();

    collection_git::ProjectDiffJobInput input;
    input.folder = app.git.status->folder;
    input.scope = page.scope;
    LoadMarks marks{page.load_generation,
                    page.scope,
                    current_fingerprint(app.git, page.scope),
                    app.git.last_entries_fingerprint,
                    std::move(reveal),
                    {}};
    // The branch diff runs from the merge base to HEAD and needs no status entries, so neither the
    // file limit nor the folding below applies to it.
    if (page.base) {
        input.range = page.base->merge_base;
        input.range_from = page.base->short_name;
        input.range_to = "HEAD";
    } else {
        for (auto const& e : app.git.status->entries) {
            if (!in_scope(e, page.scope) || (page.path && e.path != *page.path)) continue;
            // Entries past the limit are only counted. With three more matching entries than the
            // limit, `hidden` is 3, which becomes the page's `more_files`.
            if (input.entries.size() < collection_git::kDiffFileLimit)
                input.entries.push_back(e);
            else
                ++input.hidden;
            if (app.settings.git_collapse_untracked && e.index_status == '?' && e.worktree_status == '?')
                marks.folded.push_back(e.path);
        }
        input.total = input.entries.size();
    }
    ops::run_job(
        cx, [input = std::move(input)] { return collection_git::project_diff_job(input); },
        [marks = std::move(marks)](VelmorApp& v,
                                   platform::Result<collection_git::ProjectDiffJobOutput>& result,
                                   GitContext& c) { apply_load(v, marks, result, c); });
}

// Rereads only which hunks are staged and keeps the files, so folding, selection and scroll
// position are not disturbed.
void collection_git::panel::refresh_staged_hunks(VelmorApp& app, GitContext& cx) {
    if (!app.git.status || !app.git.project_diff) return;
    auto& page = *app.git.project_diff;
    if (page.scope != DiffScope::Head || !page.files || page.shows_revision() || page.shows_range() ||
        page.hunks_loading)
        return;
    page.hunks_loading = true;
    page.hunks_request = app.git.next_diff_request();
    std::vector<std::string> paths;
    for (auto const& f : *page.files) paths.push_back(f.path);
    std::vector<GitStatusEntry> entries;
    // Only entries of files on the page are passed on; those hidden by the limit have no hunks
    // here to mark.
    for (auto const& e : app.git.status->entries)
        if (std::find(paths.begin(), paths.end(), e.path) != paths.end()) entries.push_back(e);

    struct Marks {
        std::string folder;
        std::uint64_t request;
        std::vector<std::string> paths;
        std::optional<std::string> page_path;
        std::uint64_t page_fingerprint;
        std::uint64_t entries_fingerprint;
    };
    Marks marks{app.git.status->folder,          page.hunks_request, paths, page.path, page.page_fingerprint,
                app.git.last_entries_fingerprint};
    // The job gets its own copies of the entries and files, because the page may be changed or
    // closed while it runs.
    ops::run_job(
        cx,
        [folder = app.git.status->folder, entries = std::move(entries), files = *page.files] {
            return git_repo::hunk_stage_states(folder, entries, files);
        },
        [marks = std::move(marks)](VelmorApp& v, platform::Result<collection_git::HunkStageMap>& result,
                                   GitContext& c) {
            auto& git = v.git;
            // Another repository may have been opened since; its page must not get these states.
            if (!git.status || !collection_git::same_folder(git.status->folder, marks.folder) ||
                !git.project_diff)
                return;
            auto& page = *git.project_diff;
            if (page.hunks_request != marks.request) return;
            page.hunks_loading = false;
            if (page.scope != DiffScope::Head || page.shows_revision()) return c.notify();
            // The file list itself is out of date, so these states would be put on the wrong
            // files. A full load replaces both at once.
            if (page.page_fingerprint != marks.page_fingerprint ||
                git.last_paths_fingerprint != marks.page_fingerprint) {
                load_project_diff(v, std::nullopt, c);
                return c.notify();
            }
            if (page.loading) return c.notify();
            std::vector<std::string> now_paths;
            if (page.files)
                for (auto const& f : *page.files) now_paths.push_back(f.path);
            // The states are keyed by file and hunk index, so they fit only the same paths in the
            // same order. Otherwise the reread starts again for the present list.
            if (now_paths != marks.paths || page.path != marks.page_path) {
                refresh_staged_hunks(v, c);
                return c.notify();
            }
            // This is set on failure too. Without it each follow-up would repeat the failing read
            // and its notice; now the next try waits until the entries change.
            page.hunks_fingerprint = marks.entries_fingerprint;
            page.hunks_stale = false;
            if (result)
                page.staged_hunks = std::move(*result);
            else
                ops::show_notice(v,
                                 fmt::format(fmt::runtime(collection_git::kStagedHunksUnreadable),
                                             collection_git::classify_git_error(result.error().message)),
                                 true, ops::now(c));
            c.notify();
        });
}

// Replaces whatever page is open and shows the new one at once, with its subject but no files;
// header and files follow from the job.
void collection_git::panel::open_commit_diff(VelmorApp& app, std::string sha, std::string subject,
                                             GitContext& cx) {
    auto folder = app.git.repo_folder(current_git_target(app));
    if (!folder) return;
    app.git.clear_transient_ui();
    app.git.commit_description_open = false;
    look_up_commit_web_base(app);
    links::leave_settings_page(app);
    auto& page = app.git.project_diff;
    page = new_page(app);
    page->commit = sha;
    page->subject = std::move(subject);
    page->load_generation = app.git.next_diff_request();
    page->rebuild_rows();
    links::show_project_diff_page(app);
    links::scroll_active_tab_into_view(app);
    ops::run_job(
        cx, [folder = std::move(*folder), sha] { return collection_git::commit_diff_job(folder, sha); },
        [generation = page->load_generation](VelmorApp& v, collection_git::CommitDiffJobOutput& out,
                                             GitContext& c) {
            auto& page = v.git.project_diff;
            // The number alone identifies the page, since numbers come from the panel's counter
            // and not from the page.
            if (!page || page->load_generation != generation) return c.notify();
            // The header is taken before the files are checked, so it is kept even when the diff
            // could not be read.
            page->revision_header = std::move(out.header);
            if (out.files)
                page->set_files(std::move(*out.files));
            else
                page->diff_error = out.files.error().message;
            c.notify();
        });
}

void collection_git::panel::open_stash_diff(VelmorApp& app, std::size_t n, GitContext& cx) {
    app.git.clear_transient_ui();
    dismiss_git_picker(app);
    links::leave_settings_page(app);
    auto folder = app.git.repo_folder(current_git_target(app));
    if (!folder) return;
    auto& page = app.git.project_diff;
    page = new_page(app);
    page->stash_index = n;
    page->stash_ref = "stash@{" + std::to_string(n) + "}";
    // The message comes from the stash list already loaded; if number n is not in it, the subject
    // stays empty.
    for (auto const& stash : app.git.stashes)
        if (stash.index == n) page->subject = stash.message;
    page->load_generation = app.git.next_diff_request();
    page->rebuild_rows();
    links::show_project_diff_page(app);
    links::scroll_active_tab_into_view(app);

    // Carries both reads back in one result, so that header and files reach the page together.
    struct StashRead {
        platform::Result<std::vector<FileDiff>> files;
        std::optional<collection_git::CommitHeader> header;
    };
    ops::run_job(
        cx,
        [folder = std::move(*folder), n, ref = page->stash_ref] {
            auto files = git_repo::stash_diff(folder, n);
            return StashRead{std::move(files), git_repo::commit_header(folder, ref)};
        },
        [n, generation = page->load_generation](VelmorApp& v, StashRead& read, GitContext& c) {
            auto& page = v.git.project_diff;
            if (page && page->stash_index == n && page->load_generation == generation) {
                page->revision_header = std::move(read.header);
                if (read.files)
                    page->set_files(std::move(*read.files));
                else
                    page->diff_error = read.files.error().message;
            }
            c.notify();
        });
}

void collection_git::panel::toggle_diff_file_collapsed(VelmorApp& app, std::string const& path) {
    if (!app.git.project_diff) return;
    auto& paths = app.git.project_diff->collapsed_paths;
    if (auto it = std::find(paths.begin(), paths.end(), path); it != paths.end())
        paths.erase(it);
    else
        paths.push_back(path);
    app.git.project_diff->rebuild_rows();
}

// One folded file is enough to make this open all. With three files of which one is folded, the
// first call opens everything and the second folds all three.
void collection_git::panel::toggle_all_diff_files(VelmorApp& app) {
    if (!app.git.project_diff) return;
    auto& page = *app.git.project_diff;
    bool any_folded = false;
    if (page.files)
        for (auto const& f : *page.files) any_folded = any_folded || page.is_collapsed(f.path);
    page.collapsed_paths.clear();
    if (!any_folded && page.files)
        for (auto const& f : *page.files) page.collapsed_paths.push_back(f.path);
    page.rebuild_rows();
}

void collection_git::panel::set_project_diff_scope(VelmorApp& app, DiffScope scope, GitContext& cx) {
    if (!app.git.project_diff) return;
    auto& page = *app.git.project_diff;
    if (page.shows_revision() || page.scope == scope) return;
    page.scope = scope;
    // The selection is a pair of indexes into the old scope's files and means nothing in the new
    // list.
    page.selected_hunk.reset();
    page.files.reset();
    page.diff_error.reset();
    page.rebuild_rows();
    // A load for the old scope may still be running, and `load_project_diff` would return at once
    // if this stayed set. The new load draws a new number, so the old result is dropped when it
    // arrives.
    page.loading = false;
    load_project_diff(app, std::nullopt, cx);
    cx.notify();
}

}  // namespace app
