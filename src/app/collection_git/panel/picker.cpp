// The branch and stash picker's state: opening it, the per-frame upkeep that
// keeps the selection on the same row across rebuilt lists, moving the
// selection, the tabs with their own queries, and the memoised row lists.
#include <algorithm>

#include "app/collection_git/panel/ops_support.h"

namespace app {

namespace collection_git {

// The memo key names each input of the rows: the generation, the sizes of both branch lists, the
// filter, the query and the remote URL. A list edited in place at the same length shows only
// through `branches_generation`, so such an edit must bump it or the old rows stay.
BranchRows CollectionGitState::filtered_branches() const {
    BranchRowsKey key{branches_generation, branches.size(), local_branch_list.size(),
                      branch_filter,       picker_query,    picker_remote_url};
    return branch_rows_memo.get(std::move(key), [&] {
        // While a remote URL is waiting for its name, the branch lists and the filter play no
        // part: the rows come from the URL and the query alone.
        if (picker_remote_url) return picker_match::add_remote_rows(*picker_remote_url, picker_query);
        return picker_match::branch_rows(branch_entries(), branch_filter, picker_query);
    });
}

StashRows CollectionGitState::filtered_stashes() const {
    return stash_rows_memo.get(StashRowsKey{stashes_generation, stashes.size(), picker_query},
                               [&] { return picker_match::filter_stashes(stashes, picker_query); });
}

std::vector<GitBranchInfo> CollectionGitState::branch_entries() const {
    // The fallback knows only names and which branch is current; the other fields of each entry
    // keep their defaults.
    if (!branches.empty()) return branches;
    std::vector<GitBranchInfo> out;
    out.reserve(local_branch_list.size());
    for (auto const& [name, current] : local_branch_list) {
        GitBranchInfo b;
        b.name = name;
        b.is_current = current;
        out.push_back(std::move(b));
    }
    return out;
}

std::size_t CollectionGitState::picker_row_count() const {
    return picker_tab == GitPickerTab::Stashes ? filtered_stashes()->size() : filtered_branches()->size();
}

// With 3 rows a stored selection of 7 reads as 2. An empty tab gives 0, which is not a valid row,
// so callers still compare the result with the row count.
std::size_t CollectionGitState::git_picker_selection() const {
    auto const n = picker_row_count();
    return n == 0 ? 0 : std::min(picker_selection, n - 1);
}

// The selection is clamped to the rows of the shown tab, so this is meaningful only while the
// stash tab is shown.
std::optional<StashPickerRow> CollectionGitState::picked_stash() const {
    auto rows = filtered_stashes();
    auto const i = git_picker_selection();
    if (i >= rows->size()) return std::nullopt;
    return (*rows)[i];
}

// The stash's own number, not its row: with a query typed, the first row may well be stash 3.
std::optional<std::size_t> CollectionGitState::picked_stash_index() const {
    if (auto s = picked_stash()) return s->stash.index;
    return std::nullopt;
}

std::optional<std::string> CollectionGitState::picker_row_label(std::size_t index) const {
    if (picker_tab == GitPickerTab::Stashes) {
        auto rows = filtered_stashes();
        if (index >= rows->size()) return std::nullopt;
        return picker_state::stash_row_key((*rows)[index]);
    }
    auto rows = filtered_branches();
    if (index >= rows->size()) return std::nullopt;
    return picker_state::branch_row_key((*rows)[index]);
}

// Name and remoteness must both match, so a local branch and a remote one with equal names are
// told apart. The early local list is trimmed too, because `branch_entries` falls back to it once
// `branches` is empty.
void CollectionGitState::forget_branch(std::string const& name, bool is_remote) {
    std::erase_if(branches,
                  [&](GitBranchInfo const& b) { return b.name == name && b.is_remote == is_remote; });
    if (!is_remote) std::erase_if(local_branch_list, [&](auto const& l) { return l.first == name; });
    ++branches_generation;
}

void CollectionGitState::forget_stash(std::size_t index) {
    std::erase_if(stashes, [&](GitStashInfo const& s) { return s.index == index; });
    // Git closes the gap a drop leaves. After stash 1 of 0, 1, 2, 3 goes, the old 2 and 3 become 1
    // and 2, and later commands must use these numbers.
    for (auto& s : stashes)
        if (s.index > index) --s.index;
    stash_count = stashes.size();
    ++stashes_generation;
}

}  // namespace collection_git

using collection_git::GitPickerTab;
using Tag = model::InputFieldTag;

void collection_git::panel::open_git_picker(VelmorApp& app, GitPickerTab tab, bool tabs_switchable) {
    std::optional<model::InputField> saved;
    // The focus is copied before the resets below and stored after them. The picker's own query
    // field is not worth returning to, so reopening from it saves nothing.
    if (app.focus.focused_field && app.focus.focused_field->tag() != Tag::GitPickerQuery)
        saved = app.focus.focused_field;
    app.reset_transient_ui();
    app.git.clear_transient_ui();
    app.git.picker_open = true;
    app.git.picker_tab = tab;
    app.git.picker_tabs_switchable = tabs_switchable;
    app.git.picker_query.clear();
    app.git.picker_query_seen.clear();
    app.git.picker_other_query.clear();
    app.git.picker_other_selection = 0;
    app.git.picker_other_key.reset();
    app.git.picker_selection = 0;
    app.git.picker_selected_key.reset();
    app.git.picker_remote_url.reset();
    app.git.picker_scrollbar_drag = {};
    app.git.branch_filter_menu_open = false;
    app.git.branch_filter_highlight = 0;
    app.git.picker_saved_focus = saved;
    app.focus_field(Tag::GitPickerQuery);
}

// The row key, not the position, is what survives a rebuilt list: if the keyed row moves from 2 to
// 3, the selection follows it to 3. If the row is gone, the clamped position stays and its row's
// key is adopted at the end.
void collection_git::panel::sync_git_picker(VelmorApp& app, bool alt_held) {
    app.git.picker_force_modifier = alt_held;
    if (!app.git.picker_open) return close_git_picker(app);
    // A new query asks for new rows, so the old key is dropped instead of being searched for; the
    // position is kept, within range.
    if (app.git.picker_query != app.git.picker_query_seen) {
        app.git.picker_query_seen = app.git.picker_query;
        app.git.picker_selected_key.reset();
    } else if (app.git.picker_selected_key) {
        auto const s = app.git.git_picker_selection();
        if (app.git.picker_row_label(s) != app.git.picker_selected_key) {
            app.git.picker_selection = s;
            for (std::size_t i = 0, n = app.git.picker_row_count(); i < n; ++i)
                if (app.git.picker_row_label(i) == app.git.picker_selected_key) {
                    app.git.picker_selection = i;
                    break;
                }
        }
    }
    // Clamp first, then take the key, so that position and key describe the same row for the next
    // sync.
    app.git.picker_selection = app.git.git_picker_selection();
    app.git.picker_selected_key = app.git.picker_row_label(app.git.picker_selection);
}

void collection_git::panel::set_git_picker_tab(VelmorApp& app, GitPickerTab tab) {
    if (tab != app.git.picker_tab) {
        std::swap(app.git.picker_query, app.git.picker_other_query);
        std::swap(app.git.picker_selection, app.git.picker_other_selection);
        std::swap(app.git.picker_selected_key, app.git.picker_other_key);
        // The query swapped in counts as already seen. Otherwise the next sync would take it for
        // an edit and drop the key just restored with it.
        app.git.picker_query_seen = app.git.picker_query;
        app.git.picker_tab = tab;
        app.git.picker_remote_url.reset();
    }
    app.git.branch_filter_menu_open = false;
    app.focus_field(Tag::GitPickerQuery);
}

void collection_git::panel::move_git_picker_selection(VelmorApp& app, std::int64_t step) {
    auto const n = static_cast<std::int64_t>(app.git.picker_row_count());
    if (n == 0) return;
    auto const from = std::min<std::int64_t>(static_cast<std::int64_t>(app.git.picker_selection), n - 1);
    // The selection wraps at both ends. With 5 rows, a step of 1 from row 4 gives 0; a step of -1
    // from row 0 gives -1, which the next line turns into 4, since `%` keeps the sign.
    auto next = (from + step % n) % n;
    if (next < 0) next += n;
    app.git.picker_selection = static_cast<std::size_t>(next);
    // Position and key change together: with the old key left in place, the next sync would move
    // the selection back to the old row.
    app.git.picker_selected_key = app.git.picker_row_label(app.git.picker_selection);
    scroll_git_picker_to_selection(app);
}

void collection_git::panel::select_git_picker_edge(VelmorApp& app, bool last) {
    auto const n = app.git.picker_row_count();
    if (n == 0) return;
    app.git.picker_selection = last ? n - 1 : 0;
    app.git.picker_selected_key = app.git.picker_row_label(app.git.picker_selection);
    scroll_git_picker_to_selection(app);
}

void collection_git::panel::scroll_git_picker_to_selection(VelmorApp& app) {
    auto const selected = app.git.git_picker_selection();
    if (app.git.picker_tab == GitPickerTab::Stashes) {
        // The list state may still hold the count of an earlier draw, so a row it does not know
        // yet is not scrolled to.
        if (selected < app.git.stash_list_state.item_count())
            app.git.stash_list_state.scroll_to_reveal_item(selected);
        return;
    }
    // The drawn branch list also holds items that are not rows, so the selected row's number must
    // be translated into its place among the drawn items. With one such item on top, row 0 is item
    // 1.
    auto const items = collection_git::picker_match::branch_display_rows(
        *app.git.filtered_branches(), app.git.branch_filter != collection_git::BranchFilter::All);
    auto at = std::find_if(items.begin(), items.end(), [&](auto const& item) {
        return item.kind == collection_git::BranchDisplayItem::Kind::Entry && item.row == selected;
    });
    if (at == items.end()) return;
    auto const index = static_cast<std::size_t>(at - items.begin());
    if (index < app.git.branch_list_state.item_count())
        app.git.branch_list_state.scroll_to_reveal_item(index);
}

}  // namespace app
