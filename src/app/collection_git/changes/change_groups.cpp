/*
 * Sorts git status entries into the groups of the chosen mode, reading the pair of letters git
 * reports for index and worktree. Grouping by status also moves a whole top-level folder into one
 * group, so folder views ask `FolderGroups` while flat lists use `group_name` directly.
 * `FolderIndex` does the folder search once for all folders, where `folder_entries` scans the list
 * for a single one. Many results are pointers into the caller's entry vector and are valid only
 * while it is neither changed nor destroyed. The remaining functions follow conflicts between
 * refreshes, pick paths and rows, and predict the letters after staging.
 */
#include "app/collection_git/changes/change_groups.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace app::collection_git::git_changes {
namespace {

constexpr std::array<std::string_view, 3> kStatusGroups = {kConflicts, kTracked, kUntracked};
constexpr std::array<std::string_view, 3> kStagingGroups = {kConflicts, kStaged, kUnstaged};
constexpr std::array<std::string_view, 1> kNoGroups = {""};

bool conflicted(GitStatusEntry const& e) {
    return git_repo::is_conflicted(e.index_status, e.worktree_status);
}

// The rank is also the index into `kStatusGroups`, where `FolderGroups::of` turns it back into a
// name, so the two orders must agree. The lower rank wins when a folder is mixed.
int status_rank(std::string_view group) { return group == kConflicts ? 0 : group == kTracked ? 1 : 2; }

}  // namespace

std::span<std::string_view const> groups_of(GitGroupBy mode) {
    switch (mode) {
        case GitGroupBy::status: return kStatusGroups;
        case GitGroupBy::staging: return kStagingGroups;
        case GitGroupBy::none: break;
    }
    return kNoGroups;
}

std::string_view group_name(GitStatusEntry const& entry, GitGroupBy mode) {
    if (mode == GitGroupBy::none) return "";
    if (conflicted(entry)) return kConflicts;
    char const x = entry.index_status, y = entry.worktree_status;
    // Staged means nothing is left in the worktree: "M " is staged, while "MM" counts as unstaged.
    if (mode == GitGroupBy::staging) return y == ' ' && x != ' ' ? kStaged : kUnstaged;
    if (x == '?' && y == '?') return kUntracked;
    // An A in the worktree column is a file added by intent only, with no content in the index.
    if (y == 'A') return kUntracked;
    // A new file added in full stays with the untracked ones; "AM", changed again since, falls
    // through to tracked.
    if (x == 'A' && y == ' ') return kUntracked;
    return kTracked;
}

std::string_view top_component(std::string_view path) { return path.substr(0, path.find('/')); }

// Gives each top-level folder the lowest rank among its files. With a modified "src/a" (1) and an
// untracked "src/b" (2), "src" gets 1 and both files show as tracked. Files in the root take no
// part.
FolderGroups::FolderGroups(std::vector<GitStatusEntry> const& entries, GitGroupBy mode) : mode_(mode) {
    if (mode != GitGroupBy::status) return;
    for (auto const& e : entries) {
        if (e.path.find('/') == std::string::npos) continue;
        int rank = status_rank(group_name(e, mode));
        auto [it, fresh] = folders_.try_emplace(top_component(e.path), rank);
        if (!fresh) it->second = std::min(it->second, rank);
    }
}

std::string_view FolderGroups::of(GitStatusEntry const& entry) const {
    if (mode_ != GitGroupBy::status || entry.path.find('/') == std::string::npos)
        return group_name(entry, mode_);
    auto it = folders_.find(top_component(entry.path));
    // An entry whose folder was not in the list given to the constructor falls back to its own
    // group.
    if (it == folders_.end()) return group_name(entry, mode_);
    return kStatusGroups[static_cast<std::size_t>(it->second)];
}

std::vector<GitStatusEntry const*> entries_in_group(std::vector<GitStatusEntry> const& entries,
                                                    GitGroupBy mode, std::string_view name) {
    std::vector<GitStatusEntry const*> out;
    for (auto const& e : entries)
        if (group_name(e, mode) == name) out.push_back(&e);
    return out;
}

// Finds one match per call. The caller starts `position` at 0 and passes it back unchanged; null
// means the list is used up. `folder_key` needs its trailing slash, or "src" would also match
// "src2/x".
GitStatusEntry const* next_folder_entry(std::vector<GitStatusEntry> const& entries,
                                        FolderGroups const& groups, std::string_view group,
                                        std::string_view folder_key, std::size_t& position) {
    while (position < entries.size()) {
        // The position moves on before the test, so the next call resumes after a match instead of
        // returning it again.
        auto const& e = entries[position++];
        if (std::string_view(e.path).starts_with(folder_key) && groups.of(e) == group) return &e;
    }
    return nullptr;
}

std::vector<GitStatusEntry const*> folder_entries(std::vector<GitStatusEntry> const& entries, GitGroupBy mode,
                                                  std::string_view group, std::string_view folder) {
    FolderGroups const groups(entries, mode);
    std::string const key = std::string(folder) + "/";
    std::vector<GitStatusEntry const*> out;
    std::size_t position = 0;
    while (auto const* e = next_folder_entry(entries, groups, group, key, position)) out.push_back(e);
    return out;
}

// Files each entry under every folder above it, in list order: "a/b/c.txt" goes under "a" and
// "a/b". A file in the root is under none. The slot is the group's place in `groups_of`, which
// `entries` works out in the same way.
FolderIndex::FolderIndex(std::vector<GitStatusEntry> const& entries, GitGroupBy mode) : mode_(mode) {
    FolderGroups const groups(entries, mode);
    auto const names = groups_of(mode);
    for (auto const& e : entries) {
        auto const group = groups.of(e);
        auto const at = std::find(names.begin(), names.end(), group);
        if (at == names.end()) continue;
        auto const slot = static_cast<std::size_t>(at - names.begin());
        std::string_view const path = e.path;
        for (auto slash = path.find('/'); slash != std::string_view::npos; slash = path.find('/', slash + 1))
            folders_[path.substr(0, slash)][slot].push_back(&e);
    }
}

// An unknown group or folder gives an empty span. Otherwise the span views storage inside this
// index and must not outlive it.
std::span<GitStatusEntry const* const> FolderIndex::entries(std::string_view group,
                                                            std::string_view folder) const {
    auto const names = groups_of(mode_);
    auto const at = std::find(names.begin(), names.end(), group);
    auto const it = folders_.find(folder);
    if (at == names.end() || it == folders_.end()) return {};
    return it->second[static_cast<std::size_t>(at - names.begin())];
}

// Keeps `conflict_paths` as the memory between calls: new conflicts are appended, and paths no
// longer in the status are dropped. Returns the remembered paths that now look resolved. These
// stay remembered, so they are returned on every call until they leave the status or change
// letters.
std::vector<std::string> track_conflicts(std::vector<std::string>& conflict_paths,
                                         std::vector<GitStatusEntry> const& entries) {
    // Every tick runs this; without conflicts, old or new, there is nothing to track.
    if (conflict_paths.empty() && std::none_of(entries.begin(), entries.end(), conflicted)) return {};
    std::unordered_map<std::string_view, GitStatusEntry const*> by_path;
    by_path.reserve(entries.size());
    for (auto const& e : entries) by_path.try_emplace(e.path, &e);

    // The set views the strings inside `conflict_paths`. New paths are gathered in `added` because
    // appending to that vector during the loop could move the strings and leave the views
    // dangling.
    std::unordered_set<std::string_view> known(conflict_paths.begin(), conflict_paths.end());
    std::vector<std::string> added;
    for (auto const& e : entries)
        if (conflicted(e) && known.insert(e.path).second) added.push_back(e.path);
    conflict_paths.insert(conflict_paths.end(), added.begin(), added.end());
    // Has to run before the loop below, where `at` throws for a path missing from the status.
    std::erase_if(conflict_paths, [&](std::string const& p) { return !by_path.contains(p); });

    std::vector<std::string> resolved;
    for (auto const& p : conflict_paths) {
        auto const& e = *by_path.at(p);
        // A file that went from "UU" to "M " passes: no conflict, nothing left in the worktree and
        // a real change in the index.
        if (!conflicted(e) && e.worktree_status == ' ' && e.index_status != ' ' && e.index_status != 'U')
            resolved.push_back(p);
    }
    return resolved;
}

std::vector<std::string> entry_paths(std::vector<GitStatusEntry> const& entries) {
    std::vector<std::string> paths;
    for (auto const& e : entries) {
        paths.push_back(e.path);
        // A renamed file contributes its old path too, right after the new one.
        if (e.orig_path) paths.push_back(*e.orig_path);
    }
    return paths;
}

std::vector<std::string> entry_paths(std::vector<GitStatusEntry const*> const& entries) {
    std::vector<std::string> paths;
    for (auto const* e : entries) {
        paths.push_back(e->path);
        if (e->orig_path) paths.push_back(*e->orig_path);
    }
    return paths;
}

// Returns copies in the order of `entries`, not of `paths`. Paths without an entry are ignored,
// and an entry's old path is not matched.
std::vector<GitStatusEntry> entries_for_paths(std::vector<GitStatusEntry> const& entries,
                                              std::vector<std::string> const& paths) {
    std::unordered_set<std::string_view> wanted(paths.begin(), paths.end());
    std::vector<GitStatusEntry> out;
    for (auto const& e : entries)
        if (wanted.contains(e.path)) out.push_back(e);
    return out;
}

// Returns the second members of the rows from anchor to click, both included, whichever comes
// first. With rows k1 to k4, anchor k3 and click k1 give the values of k1, k2 and k3. If either
// key has no row, the result is empty.
std::vector<std::string> row_range(std::vector<std::pair<std::string, std::string>> const& rows,
                                   std::string_view anchor_key, std::string_view clicked_key) {
    auto find = [&](std::string_view key) {
        return std::find_if(rows.begin(), rows.end(), [&](auto const& r) { return r.first == key; });
    };
    auto a = find(anchor_key), c = find(clicked_key);
    if (a == rows.end() || c == rows.end()) return {};
    if (c < a) std::swap(a, c);
    std::vector<std::string> out;
    for (auto it = a; it <= c; ++it) out.push_back(it->second);
    return out;
}

// Predicts in place the letters git would report, without running it. An entry with an old path is
// left alone. So are conflicts: a U returns early in both directions, and "AA" and "DD" match
// branches that change nothing.
void apply_staging_letters(GitStatusEntry& e, bool stage) {
    if (e.orig_path) return;
    char& x = e.index_status;
    char& y = e.worktree_status;
    auto set = [&](char nx, char ny) {
        x = nx;
        y = ny;
    };
    if (stage) {
        if (x == 'U' || y == 'U') return;
        if (y == 'A') {
            if (x != 'A') set('A', ' ');
        } else if (y == 'D') {
            if (x != 'D') set('D', ' ');
        } else if (x == '?' && y == '?') {
            set('A', ' ');
        } else if (y != ' ') {
            set(y, ' ');
        }
        return;
    }
    // Unstaging leaves an untracked file untracked.
    if (x == 'U' || y == 'U' || (x == '?' && y == '?')) return;
    if (y == 'D') {
        if (x == 'A')
            set('?', '?');
        else if (x != ' ' && x != 'D')
            x = ' ';
    } else if (y == 'A' || x == ' ') {
        // Reached with an A in the worktree or an index that is already blank; " M" therefore
        // stays as it is.
        if (x != ' ' && x != 'A') x = ' ';
    } else if (x == 'A') {
        set('?', '?');
    } else {
        // The index letter moves over only into a blank column: "M " becomes " M", while "MM"
        // keeps its own worktree letter and also ends as " M".
        if (y == ' ') y = x;
        x = ' ';
    }
}

bool is_new_file(GitStatusEntry const& e) {
    // Conflicts are ruled out first because their letters can include an A, as in "AU".
    if (conflicted(e)) return false;
    return (e.index_status == '?' && e.worktree_status == '?') || e.index_status == 'A' ||
           e.worktree_status == 'A';
}

bool is_deleted_file(GitStatusEntry const& e) {
    char const x = e.index_status, y = e.worktree_status;
    // " D", "MD" and "D " count as deleted. "AD" does not, as the file was never committed, and
    // neither do the conflict pairs "DD", "UD" and "DU".
    return (y == 'D' && x != 'A' && x != 'D' && x != 'U') || (x == 'D' && y == ' ');
}

bool is_fully_staged(GitStatusEntry const& e) {
    // "M " passes; "MM" does not, because part of its change is still only in the worktree.
    return !conflicted(e) && e.index_status != ' ' && e.index_status != '?' && e.worktree_status == ' ';
}

}  // namespace app::collection_git::git_changes
