/*
 * Lists what a sync would change on a branch, using a temporary tree and index in place of the
 * working copy's own. The workspace is exported into the tree, the index is filled from the
 * fetched branch, and git's staged name-status diff becomes rows sorted for display. The task
 * functions flush storage, run this for the job's branch and, when settings are synced, again for
 * the settings branch. Each run holds the work lock and compares with the last fetch, not with the
 * remote as it is now.
 */
#include "app/git_sync/diff/preview.h"

#include <unistd.h>

#include <algorithm>
#include <system_error>

#include <fmt/format.h>

#include "app/collection_git/git_text.h"
#include "app/git_sync/commit_message.h"
#include "app/git_sync/diff/settings_compare.h"
#include "app/git_sync/git_runners.h"
#include "app/git_sync/path_kind.h"
#include "app/git_sync/temp_dirs.h"
#include "app/git_sync/tree_commit.h"
#include "app/git_sync/tree_export.h"
#include "app/git_sync/work_lock.h"
#include "app/storage/coordinator/storage_writer.h"
#include "app/storage/root/file_read.h"
#include "app/storage/root/paths.h"

namespace app::git_sync {

namespace {

namespace fs = std::filesystem;
using domain::sync::PendingChange;
using domain::sync::PendingChangeKind;

// Rows sort by path kind, then by change in the order added, updated, renamed, removed. The
// defaulted comparison follows the order of the fields, so swapping them would change the
// grouping.
struct SortKey {
    std::uint8_t path_rank = 0;
    std::uint8_t change = 0;
    auto operator<=>(SortKey const&) const = default;
};

struct Row {
    SortKey key;
    PendingChange change;
};

// Removes the preview folder however the preview ends.
struct FolderGuard {
    fs::path path;
    ~FolderGuard() { remove_quietly(path); }
};

// The id follows the last pair of dashes: "get-users--a1b2" gives "a1b2" and "a--b--c9" gives
// "c9". A name without a pair has no id.
std::optional<std::string> after_last_dashes(std::string_view text) {
    auto at = text.rfind("--");
    if (at == std::string_view::npos) return std::nullopt;
    return std::string(text.substr(at + 2));
}

// An added or removed settings file is compared with "{}" in place of the side that doesn't exist.
// A side that can't be read or parsed gives an empty list, and the caller then drops the row.
std::vector<domain::sync::SettingChange> settings_changes(SyncChange const& change, std::string_view branch,
                                                          bool fetched, fs::path const& repo,
                                                          fs::path const& tree, fs::path const& index) {
    std::optional<std::string> local_text;
    if (auto text = storage::root::read_collection_folder_file(tree / kSettingsFileName))
        local_text = std::move(*text);
    else if (change.change == SyncChangeKind::Removed)
        local_text = "{}";
    std::optional<std::string> remote_text;
    if (change.change == SyncChangeKind::Added) {
        remote_text = "{}";
    } else if (fetched) {
        auto shown = run_git_in_dir(
            repo, tree, index, {"show", fmt::format("refs/remotes/origin/{}:{}", branch, kSettingsFileName)});
        if (shown) remote_text = std::move(*shown);
    }
    if (!local_text || !remote_text) return {};
    auto local = read_settings_document(*local_text);
    auto remote = read_settings_document(*remote_text);
    if (!local || !remote) return {};
    return compare_settings(*remote, *local);
}

platform::Result<std::vector<PendingChange>> preview_locked(PreviewJob const& job) {
    auto const profile = storage::root::profile_dir(job.data_root);
    std::error_code ec;
    if (!fs::is_regular_file(fs::status(profile / kManifestName, ec)))
        return platform::fail(std::string(kProfileNotSaved));
    auto const repo = sync_work_dir(job.data_root);
    if (!fs::exists(fs::symlink_status(repo / ".git", ec)))
        return platform::fail(std::string(kNothingFetched));
    TRY(check_branch_name(job.branch));

    auto const root = TRY(sync_temp_root());
    FolderGuard guard{root / preview_folder_name(job.branch)};
    // A folder left behind under the same name would add its files to the diff, so it is cleared
    // first.
    remove_quietly(guard.path);
    TRY(make_sync_temp_dir(guard.path.filename().string()));
    auto const tree = guard.path / "tree";
    auto const index = guard.path / "index";
    fs::create_directories(tree, ec);
    if (ec) return platform::fail(ec.message());
    TRY(export_sync_tree(profile, tree, job.scope, job.workspace_folder, job.env_key));

    auto git = [&](std::vector<std::string> args) { return run_git_in_dir(repo, tree, index, args); };
    // The index starts as the branch was last fetched, so files missing from the export show up as
    // removals. For a branch the remote doesn't have it starts empty, and exported files are
    // additions.
    if (remote_branch_exists(repo, job.branch))
        TRY(git({"read-tree", "refs/remotes/origin/" + job.branch}));
    else
        TRY(git({"read-tree", "--empty"}));
    // The tree id is taken before anything is staged: it is the old side of the diff, and for a
    // new branch it is the empty tree.
    auto const base = std::string(collection_git::trim_unicode(TRY(git({"write-tree"}))));
    TRY(git({"add", "-A"}));
    // An unticked part is not synced, so its index entries go back to base; otherwise a part
    // missing from the export would be listed as removed. A failed reset doesn't stop the preview.
    if (job.workspace_folder) {
        std::pair<std::string_view, bool> const parts[] = {{kHistoryName, job.scope.history},
                                                           {kFavoritesName, job.scope.favorites},
                                                           {kCollectionsName, job.scope.collections}};
        for (auto const& [name, ticked] : parts)
            if (!ticked) (void)git({"reset", "-q", base, "--", std::string(name)});
    }
    auto output = TRY(git({"diff", "--cached", "--name-status", "-M", "--no-color", base}));
    return parse_pending_changes(output, job.branch, remote_branch_exists(repo, job.branch), repo, tree,
                                 index);
}

}  // namespace

// The table's order must match SyncPathKind's numbering; a number past the end is shown as "Other
// files".
std::string_view category_text(std::uint8_t path_kind) {
    static constexpr std::string_view kCategories[] = {"Requests",  "Collections", "Folders",  "Environments",
                                                       "Favorites", "History",     "Settings", "Other files"};
    return kCategories[std::min<std::size_t>(path_kind, 7)];
}

// "feature/login" gives the tag "feature_login", so the result is a single folder name. Branches
// "a/b" and "a_b" share a tag, which works because previews in one process run one at a time under
// the lock; the process id keeps processes apart.
std::string preview_folder_name(std::string_view branch) {
    std::string tag(branch);
    for (auto& c : tag) {
        bool const keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!keep) c = '_';
    }
    return fmt::format("velmor-sync-preview-{}-{}", ::getpid(), tag);
}

std::vector<PendingChange> parse_pending_changes(std::string_view output, std::string_view branch,
                                                 bool fetched, fs::path const& repo,
                                                 fs::path const& work_tree, fs::path const& index_file) {
    std::vector<Row> rows;
    while (!output.empty()) {
        auto end = output.find('\n');
        std::string_view line = output.substr(0, end);
        output.remove_prefix(end == std::string_view::npos ? output.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        auto change = parse_name_status_line(line);
        if (!change) continue;
        std::string_view const path = change->path;
        std::string_view const file =
            path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
        // The stem ends at the first dot, not the last, so "a1b2.request.json" gives "a1b2".
        std::string_view const stem = file.substr(0, file.find('.'));

        PendingChange row;
        row.category = category_text(static_cast<std::uint8_t>(change->kind));
        switch (change->change) {
            case SyncChangeKind::Added: row.kind = PendingChangeKind::added; break;
            case SyncChangeKind::Updated:
            case SyncChangeKind::Renamed: row.kind = PendingChangeKind::modified; break;
            case SyncChangeKind::Removed: row.kind = PendingChangeKind::deleted; break;
        }
        // A request's file name carries the id after its dashes; for favourites and history the
        // whole stem is the id.
        if (change->kind == SyncPathKind::Requests) row.id = after_last_dashes(stem);
        if (change->kind == SyncPathKind::Favorites || change->kind == SyncPathKind::History)
            row.id = std::string(stem);

        if (change->kind == SyncPathKind::Settings) {
            // Other files of the settings kind get no row, nor does a settings file whose
            // comparison finds nothing to show.
            if (path != kSettingsFileName) continue;
            row.settings = settings_changes(*change, branch, fetched, repo, work_tree, index_file);
            if (row.settings.empty()) continue;
            row.label = std::string(kSettingsFileName);
        } else {
            // The first label found wins: the new name, then "Globals", then an environment's file
            // name. A row left without one is titled by its id or category unless the lookup finds
            // its request.
            row.label = change->new_name;
            if (!row.label && path == kGlobalsName) row.label = "Globals";
            if (!row.label && change->kind == SyncPathKind::Environments) row.label = std::string(file);
        }
        if (change->kind == SyncPathKind::Environments && path != kGlobalsName &&
            path.starts_with("collections/")) {
            // "collections/Shop--c9/dev.json" belongs to collection "c9". A folder without the
            // dashes leaves the collection empty, and the row is then grouped under "Workspace".
            std::string_view rest = path.substr(std::string_view("collections/").size());
            if (auto slash = rest.find('/'); slash != std::string_view::npos)
                row.collection = after_last_dashes(rest.substr(0, slash));
        }
        rows.push_back({{static_cast<std::uint8_t>(change->kind), static_cast<std::uint8_t>(change->change)},
                        std::move(row)});
    }
    // The sort is stable, so rows with equal keys keep the order git listed them in.
    std::stable_sort(rows.begin(), rows.end(), [](Row const& a, Row const& b) { return a.key < b.key; });
    std::vector<PendingChange> out;
    out.reserve(rows.size());
    for (auto& r : rows) out.push_back(std::move(r.change));
    return out;
}

platform::Result<std::vector<PendingChange>> preview_sync_changes(PreviewJob const& job) {
    std::lock_guard lock(sync_work_lock());
    return preview_locked(job);
}

std::vector<PendingChange> preview_settings_branch(fs::path const& data_root,
                                                   domain::sync::SyncScope const& scope) {
    auto rows = preview_sync_changes(
        PreviewJob{data_root, std::string(kSettingsBranch), std::nullopt, scope, std::nullopt});
    // Failure becomes an empty list, so a problem with the settings branch doesn't hide the
    // workspace's rows.
    if (!rows) return {};
    std::vector<PendingChange> out;
    for (auto& row : *rows)
        if (row.category == category_text(static_cast<std::uint8_t>(SyncPathKind::Settings)) &&
            !row.settings.empty())
            out.push_back(std::move(row));
    return out;
}

platform::Result<std::vector<PendingChange>> close_preview_task(PreviewJob const& job) {
    // The export reads the profile on disk, so pending writes have to be there first.
    storage::coordinator::flush_storage();
    auto rows = TRY(preview_sync_changes(job));
    if (job.scope.settings) {
        auto settings = preview_settings_branch(job.data_root, job.scope);
        rows.insert(rows.end(), std::make_move_iterator(settings.begin()),
                    std::make_move_iterator(settings.end()));
    }
    return rows;
}

platform::Result<std::vector<PendingChange>> pending_changes_task(PreviewJob const& job) {
    // With nothing ticked the answer is an empty list, without a flush or a git call.
    auto const& s = job.scope;
    if (!s.history && !s.favorites && !s.collections && !s.environments && !s.settings)
        return std::vector<PendingChange>{};
    return close_preview_task(job);
}

}  // namespace app::git_sync
