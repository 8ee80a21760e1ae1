/*
 * Keeps the ticks and folded groups of the import dialog and turns the ticks into work for the
 * import. A selection is a set of positions in its source's list, so it means something only
 * beside the list it was made for. Bruno differs from the other sources: only folders of a known
 * kind that no open collection is linked to can be ticked, and every Bruno path here goes through
 * that one test. Group toggles tick a partly ticked group in full and untick only a full one.
 */
#include "app/import/selection.h"

#include <algorithm>
#include <cctype>

#include "platform/text/white_space.h"

namespace app::import {

namespace {

// Drops empty parts and ".", so "/a/./b/" and "/a/b" both give "/", "a", "b". A ".." is kept as it
// stands, and case counts.
std::vector<std::string> components(std::filesystem::path const& p) {
    std::vector<std::string> out;
    for (auto const& part : p) {
        auto const& text = part.native();
        if (text.empty() || text == ".") continue;
        out.push_back(text);
    }
    return out;
}

// A folder stored as "\\?\C:\..." names the same folder as "C:\...".
std::filesystem::path without_verbatim_prefix(std::filesystem::path const& p) {
    std::string_view text = p.native();
    // Seven characters are the least that fit: four of prefix, the letter, the colon and a slash.
    // Other names with the prefix, such as "\\?\UNC\...", have no colon at that place and stay
    // whole. The cast is needed because `isalpha` is undefined for negative char values.
    bool const drive = text.size() >= 7 && text.starts_with("\\\\?\\") &&
                       std::isalpha(static_cast<unsigned char>(text[4])) && text[5] == ':' &&
                       (text[6] == '\\' || text[6] == '/');
    // Four characters go, so "\\?\C:\work" becomes "C:\work".
    return drive ? std::filesystem::path(text.substr(4)) : p;
}

// `erase` gives the number removed: 0 means the index was not ticked, so it is added.
void flip(Selection& selection, std::size_t index) {
    if (!selection.erase(index)) selection.insert(index);
}

// Clears first, so indices beyond the present list do not survive either way.
template <class List>
void set_all(Selection& selection, List const& list, bool selected) {
    selection.clear();
    if (!selected) return;
    for (std::size_t i = 0; i < list.size(); ++i) selection.insert(i);
}

bool selectable(ImportHost& host, BrunoFolderEntry const& folder) {
    return is_selectable_bruno_folder(host.collections(), folder);
}

// Ticks all of `group`, or unticks all of it when `all_ticked`.
void toggle_all(Selection& selection, std::vector<std::size_t> const& group, bool all_ticked) {
    for (auto i : group) {
        if (all_ticked)
            selection.erase(i);
        else
            selection.insert(i);
    }
}

// True for an empty group, which is why the group toggles return early when there is nothing in
// it.
bool holds_all(Selection const& selection, std::vector<std::size_t> const& group) {
    return std::all_of(group.begin(), group.end(), [&](std::size_t i) { return selection.contains(i); });
}

template <class Set, class Value>
void flip_member(Set& set, Value value) {
    if (!set.erase(value)) set.insert(value);
}

}  // namespace

// Compares the text only and never asks the disk, so it works for folders that are gone, but a
// symbolic link and its target count as different.
bool same_path(std::filesystem::path const& a, std::filesystem::path const& b) {
    return components(a) == components(b);
}

// Collections without a source folder never match.
bool is_linked_path(std::span<RequestCollection const> collections, std::filesystem::path const& folder) {
    return std::any_of(collections.begin(), collections.end(), [&](RequestCollection const& c) {
        return c.source_folder && same_path(without_verbatim_prefix(*c.source_folder), folder);
    });
}

// A linked folder is already open as a collection, so it is not offered again. The answer changes
// as collections are opened or closed, so it is worked out at each call and not stored.
bool is_selectable_bruno_folder(std::span<RequestCollection const> collections,
                                BrunoFolderEntry const& folder) {
    return (folder.kind == BrunoFolderKind::OpenCollection || folder.kind == BrunoFolderKind::NativeBruno) &&
           !is_linked_path(collections, folder.path);
}

// Without a kind, all kinds are taken. The indices point into the full `bruno_folders` list, not
// into the group, and come in ascending order.
std::vector<std::size_t> selectable_bruno_items(ImportHost& host, std::optional<BrunoFolderKind> kind) {
    auto& state = host.import_state();
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < state.bruno_folders.size(); ++i) {
        auto const& f = state.bruno_folders[i];
        if ((!kind || f.kind == *kind) && selectable(host, f)) out.push_back(i);
    }
    return out;
}

void set_all_postman_items_selected(ImportHost& host, bool selected) {
    auto& s = host.import_state();
    set_all(s.postman_selection, s.postman_items, selected);
}

// Does not use `set_all`, which would also tick missing, unrecognized and linked folders.
void set_all_bruno_items_selected(ImportHost& host, bool selected) {
    auto& s = host.import_state();
    s.bruno_selection.clear();
    if (!selected) return;
    for (auto i : selectable_bruno_items(host, std::nullopt)) s.bruno_selection.insert(i);
}

void set_all_yaak_workspaces_selected(ImportHost& host, bool selected) {
    auto& s = host.import_state();
    set_all(s.yaak_selection, s.yaak_workspaces, selected);
}

void set_all_insomnia_workspaces_selected(ImportHost& host, bool selected) {
    auto& s = host.import_state();
    set_all(s.insomnia_selection, s.insomnia_workspaces, selected);
}

void toggle_bruno_item(ImportHost& host, std::size_t index) {
    auto& s = host.import_state();
    // The range test must stay first, as the second test reads the entry. A folder that cannot be
    // selected ignores the click.
    if (index >= s.bruno_folders.size() || !selectable(host, s.bruno_folders[index])) return;
    flip(s.bruno_selection, index);
}

void toggle_bruno_group(ImportHost& host, BrunoFolderKind kind) {
    auto group = selectable_bruno_items(host, kind);
    if (group.empty()) return;
    auto& selection = host.import_state().bruno_selection;
    // With folders 1 and 3 in the group and only 1 ticked, the first call ticks both and the next
    // one unticks both. Ticks of other groups are not touched.
    toggle_all(selection, group, holds_all(selection, group));
}

void toggle_postman_item(ImportHost& host, std::size_t index) {
    flip(host.import_state().postman_selection, index);
}

void toggle_postman_group(ImportHost& host, PostmanItemKind kind) {
    auto& s = host.import_state();
    std::vector<std::size_t> group;
    // Every item of the kind counts here, as Postman items have no test of their own for being
    // selectable.
    for (std::size_t i = 0; i < s.postman_items.size(); ++i)
        if (s.postman_items[i].kind == kind) group.push_back(i);
    if (group.empty()) return;
    toggle_all(s.postman_selection, group,
               !s.postman_selection.empty() && holds_all(s.postman_selection, group));
}

// The set holds the folded groups, so a kind that is absent from it is shown open.
void toggle_postman_group_collapsed(ImportHost& host, PostmanItemKind kind) {
    flip_member(host.import_state().collapsed_postman_groups, kind);
}

void toggle_bruno_group_collapsed(ImportHost& host, BrunoFolderKind kind) {
    flip_member(host.import_state().collapsed_bruno_groups, kind);
}

void toggle_yaak_workspace(ImportHost& host, std::size_t index) {
    auto& s = host.import_state();
    // An index past the list, as from a list since replaced by a shorter one, is ignored.
    if (index < s.yaak_workspaces.size()) flip(s.yaak_selection, index);
}

void toggle_insomnia_workspace(ImportHost& host, std::size_t index) {
    auto& s = host.import_state();
    if (index < s.insomnia_workspaces.size()) flip(s.insomnia_selection, index);
}

// Sorted so that imports run in the order of the list, whatever order the set yields.
std::vector<std::size_t> selection_indices(Selection const& selection) {
    std::vector<std::size_t> out(selection.begin(), selection.end());
    std::sort(out.begin(), out.end());
    return out;
}

// Pairs each ticked workspace with the key at the same index. The items hold copies, so they stay
// valid when a later scan replaces the lists and wipes the keys.
std::vector<YaakWorkItem> selected_yaak_workspaces(ImportState const& state) {
    std::vector<YaakWorkItem> out;
    for (auto i : selection_indices(state.yaak_selection)) {
        if (i >= state.yaak_workspaces.size()) continue;
        auto const& w = state.yaak_workspaces[i];
        YaakWorkItem item{w.id, w.name, std::nullopt};
        if (i < state.yaak_workspace_keys.size()) {
            // Blanks around a key are dropped, and a key of blanks only counts as none, so the
            // reader gets no key rather than an empty one.
            auto key = platform::text::trim(state.yaak_workspace_keys[i]);
            if (!key.empty()) item.key = std::string(key);
        }
        out.push_back(std::move(item));
    }
    return out;
}

}  // namespace app::import
