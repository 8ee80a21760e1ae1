/*
 * Turns the status entries and panel preferences into the flat list of rows that the changes list
 * shows. build_view takes the groups in display order, collects their members as positions in the
 * entries, then either sorts them into flat file rows or hangs them in a temporary tree that
 * push_tree_rows lays out depth first, subfolders before files. File rows hold positions, not
 * copies, so a view has to be read with the list it was built from. parent_row relies on the
 * depth-first order.
 */
#include "app/collection_git/changes/change_rows.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_set>

#include "app/collection_git/changes/change_groups.h"
#include "domain/collection/names.h"

namespace app::collection_git::git_changes {
namespace {

using FoldedFolders = std::unordered_set<std::string>;

// Unicode lower case; plain ASCII, the usual case, without the round trip.
std::string lower(std::string_view text) {
    // The cast matters where char is signed: a byte of a multi-byte character would be negative,
    // pass as below 0x80 and skip unicode_lower.
    bool ascii =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii) return domain::collection::unicode_lower(text);
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view file_name(std::string_view path) {
    auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Children are keyed by exact name, so "Src" and "src" stay two folders. Files are positions in
// the entries, unsorted until their rows are pushed.
struct ChangeTreeNode {
    std::vector<std::size_t> files;
    std::map<std::string, std::unique_ptr<ChangeTreeNode>> children;
};

struct TreeInput {
    std::vector<GitStatusEntry> const& entries;
    GitSortBy sort;
    FoldedFolders const& folded;
    std::string_view group;
};

void push_tree_rows(ChangeTreeNode const& node, std::string const& parent, std::size_t depth,
                    TreeInput const& in, ChangesView& rows) {
    std::vector<std::pair<std::string const*, ChangeTreeNode const*>> children;
    for (auto const& [name, child] : node.children) children.emplace_back(&name, child.get());
    // The map gives byte order, where "B" comes before "a"; lower-casing puts "a" first. Names
    // that differ only in case fall back to their bytes.
    if (children.size() >= 2) {
        std::vector<std::pair<std::string, std::size_t>> keys;
        for (std::size_t i = 0; i < children.size(); ++i) keys.emplace_back(lower(*children[i].first), i);
        std::sort(keys.begin(), keys.end(), [&](auto const& a, auto const& b) {
            if (a.first != b.first) return a.first < b.first;
            return *children[a.second].first < *children[b.second].first;
        });
        std::vector<std::pair<std::string const*, ChangeTreeNode const*>> sorted;
        for (auto const& k : keys) sorted.push_back(children[k.second]);
        children = std::move(sorted);
    }
    for (auto const& [name, child] : children) {
        std::string shown = *name;
        ChangeTreeNode const* contents = child;
        std::string joined = *name;
        ChangeTreeNode const* walk = child;
        // With "a/b/c.txt" as the only entry under "a", the walk goes from "a" to "b" and one row
        // "a/b" appears. With a second file in "b" the walk ends there too, but "a" and "b" get a
        // row each.
        while (walk->files.empty() && walk->children.size() == 1) {
            auto const& [next_name, next] = *walk->children.begin();
            joined += "/" + next_name;
            walk = next.get();
        }
        // A chain is compacted only when it ends in one file.
        if (walk != child && walk->files.size() == 1 && walk->children.empty()) {
            shown = std::move(joined);
            contents = walk;
        }
        std::string full = parent.empty() ? shown : parent + "/" + shown;
        // A compacted row is looked up by its whole path, so a fold stored for "a" has no effect
        // on a row "a/b".
        bool const collapsed = in.folded.contains(folder_key(in.group, full));
        rows.emplace_back(FolderRow{full, shown, in.group, depth, collapsed});
        if (!collapsed) push_tree_rows(*contents, full, depth + 1, in, rows);
    }
    std::vector<std::size_t> files = node.files;
    sort_entry_indices(files, in.entries, in.sort);
    for (auto i : files) rows.emplace_back(FileRow{i, depth});
}

bool contains(std::vector<std::string> const& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

}  // namespace

std::string folder_key(std::string_view group, std::string_view path) {
    std::string key(group);
    // Appended as a char: a string literal would end at the NUL and add nothing.
    key += '\0';
    key += path;
    return key;
}

// Comparing by component puts the shorter folder name first: as plain text "a-b/x" sorts before
// "a/x" because '-' is below '/', but the component "a" comes before "a-b".
std::pair<std::vector<std::string>, std::string> path_sort_key(std::string_view path) {
    std::vector<std::string> components;
    std::string_view rest = path;
    for (;;) {
        auto slash = rest.find('/');
        components.push_back(lower(rest.substr(0, slash)));
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return {std::move(components), std::string(path)};
}

void sort_entry_indices(std::vector<std::size_t>& indices, std::vector<GitStatusEntry> const& entries,
                        GitSortBy sort) {
    if (indices.size() < 2) return;
    sort_changes(indices, [&](std::size_t index, std::size_t position) {
        auto const& path = entries[index].path;
        auto [components, bytes] = path_sort_key(path);
        // For path order this text is empty in every key, so the components decide.
        std::string first = sort == GitSortBy::name ? lower(file_name(path)) : std::string();
        return ChangesSortKey{std::move(first), std::move(components), std::move(bytes), position};
    });
}

ChangesView build_view(std::vector<GitStatusEntry> const& entries, GitPanelPrefs const& prefs,
                       std::vector<std::string> const& collapsed_groups,
                       std::vector<std::string> const& collapsed_folders) {
    ChangesView rows;
    if (entries.empty()) return rows;
    auto const mode = prefs.group_by;
    FolderGroups const groups(entries, mode);
    FoldedFolders const folded(collapsed_folders.begin(), collapsed_folders.end());

    for (auto group : groups_of(mode)) {
        std::vector<std::size_t> members;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            auto g = prefs.tree_view ? groups.of(entries[i]) : group_name(entries[i], mode);
            if (g == group) members.push_back(i);
        }
        bool const folded_group = contains(collapsed_groups, group);
        if (members.empty()) {
            // Only staging mode shows empty sections, apart from Conflicts; a folded one gets its
            // header without the note.
            if (mode != GitGroupBy::staging || group == kConflicts) continue;
            rows.emplace_back(GroupHeader{group});
            if (!folded_group)
                rows.emplace_back(EmptyNote{group == kStaged ? kNoStagedChanges : kNoUnstagedChanges});
            continue;
        }
        if (mode != GitGroupBy::none) rows.emplace_back(GroupHeader{group});
        if (folded_group) continue;
        if (!prefs.tree_view) {
            sort_entry_indices(members, entries, prefs.sort_by);
            for (auto i : members) rows.emplace_back(FileRow{i, 0});
            continue;
        }
        // The tree sorts each folder's own files as it lays them out, and
        // paths are unique, so the order they are added in does not matter.
        ChangeTreeNode root;
        for (auto i : members) {
            ChangeTreeNode* node = &root;
            std::string_view rest = entries[i].path;
            // "a/b/c.txt" finds or creates "a", then "b", and is filed under "b"; a path without a
            // slash lands in the root.
            for (auto slash = rest.find('/'); slash != std::string_view::npos; slash = rest.find('/')) {
                auto& child = node->children[std::string(rest.substr(0, slash))];
                if (!child) child = std::make_unique<ChangeTreeNode>();
                node = child.get();
                rest.remove_prefix(slash + 1);
            }
            node->files.push_back(i);
        }
        push_tree_rows(root, "", 0, TreeInput{entries, prefs.sort_by, folded, group}, rows);
    }
    return rows;
}

std::optional<std::size_t> parent_row(ChangesView const& rows, std::size_t index) {
    if (index >= rows.size()) return std::nullopt;
    auto const& row = rows[index];
    if (std::holds_alternative<GroupHeader>(row)) return std::nullopt;
    std::size_t depth = 0;
    if (auto const* f = std::get_if<FolderRow>(&row)) depth = f->depth;
    if (auto const* f = std::get_if<FileRow>(&row)) depth = f->depth;
    // In depth-first rows the nearest folder above that is one level shallower is the parent. A
    // note counts as depth 0 and leads to its header; in mode none there are no headers, so a
    // top-level row has no parent. The test runs before the decrement, so the unsigned index
    // cannot wrap.
    for (std::size_t i = index; i-- > 0;) {
        if (depth == 0) {
            if (std::holds_alternative<GroupHeader>(rows[i])) return i;
        } else if (auto const* f = std::get_if<FolderRow>(&rows[i]); f && f->depth == depth - 1) {
            return i;
        }
    }
    return std::nullopt;
}

std::string entry_row_key(std::string_view path) { return "e:" + std::string(path); }

// Keys come from names and paths, not positions, so an entry keeps its key when the rows are
// rebuilt in another order. A file row whose position is past the end gets the bare prefix.
std::string row_key(ChangeRow const& row, std::vector<GitStatusEntry> const& entries) {
    if (auto const* h = std::get_if<GroupHeader>(&row)) return "h:" + std::string(h->name);
    if (auto const* f = std::get_if<FolderRow>(&row)) return "d:" + folder_key(f->group, f->path);
    if (auto const* f = std::get_if<FileRow>(&row))
        return f->entry < entries.size() ? entry_row_key(entries[f->entry].path) : std::string("e:");
    return "p:" + std::string(std::get<EmptyNote>(row).text);
}

}  // namespace app::collection_git::git_changes
