/*
 * Turns the loaded file diffs into one flat list of rows and keeps selection, folding and scroll
 * position in step with it. New files come in through `set_files`, which first moves the selection
 * to a hunk that still exists and then calls `rebuild_rows`; a change to the folding needs only
 * the latter. Files, hunks and lines are referred to by index, so rows and selection are valid
 * only for the present `files`. Lookups by path or hunk go through the rows, which must therefore
 * be rebuilt before anything is scrolled to.
 */
#include "app/collection_git/panel/project_diff_state.h"

#include <fmt/format.h>

#include <algorithm>

namespace app::collection_git {

// Two missing bases are equal, a missing and a present one are not. The merge base counts too, so
// the same branch with a moved merge base is a different request.
bool same_base(std::optional<BaseBranch> const& a, std::optional<BaseBranch> const& b) {
    if (!a || !b) return a.has_value() == b.has_value();
    return a->full == b->full && a->short_name == b->short_name && a->merge_base == b->merge_base;
}

bool same_request(ProjectDiffRequest const& a, ProjectDiffRequest const& b) {
    return a.path == b.path && same_base(a.base, b.base) && a.scope == b.scope;
}

// The branch comes before the path and the path before the scope, so a page for one file is titled
// by its path in whichever scope.
std::string ProjectDiffState::title() const {
    if (base) return fmt::format(fmt::runtime(kBranchDiffTitle), base->short_name);
    if (path) return *path;
    switch (scope) {
        case DiffScope::Head: return std::string(kUncommittedChanges);
        case DiffScope::Staged: return std::string(kStagedChanges);
        case DiffScope::Unstaged: return std::string(kUnstagedChanges);
    }
    return std::string(kUncommittedChanges);
}

bool ProjectDiffState::is_collapsed(std::string_view p) const {
    return std::find(collapsed_paths.begin(), collapsed_paths.end(), p) != collapsed_paths.end();
}

// The hunks that can be selected, in page order. Hunks of folded files are left out, which makes
// moves skip them.
std::vector<HunkPosition> ProjectDiffState::hunk_positions() const {
    std::vector<HunkPosition> out;
    if (!files) return out;
    for (std::size_t f = 0; f < files->size(); ++f) {
        auto const& file = (*files)[f];
        if (is_collapsed(file.path)) continue;
        for (std::size_t h = 0; h < file.hunks.size(); ++h) out.emplace_back(f, h);
    }
    return out;
}

// Commits, stashes and the branch diff report Staged throughout. In scope Head the map decides,
// and a hunk it does not hold counts as unstaged.
HunkStageState ProjectDiffState::hunk_stage_state(std::size_t file, std::size_t hunk) const {
    if (shows_revision() || shows_range()) return HunkStageState::Staged;
    if (scope == DiffScope::Staged) return HunkStageState::Staged;
    if (scope == DiffScope::Unstaged) return HunkStageState::Unstaged;
    auto it = staged_hunks.find({file, hunk});
    return it == staged_hunks.end() ? HunkStageState::Unstaged : it->second;
}

std::optional<std::size_t> ProjectDiffState::file_header_row(std::size_t file) const {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (auto const* r = std::get_if<diff_row::FileHeader>(&rows[i]); r && r->file == file) return i;
    return std::nullopt;
}

// Finds nothing for a hunk in a folded file, which has a file header row but no hunk rows.
std::optional<std::size_t> ProjectDiffState::hunk_header_row(HunkPosition hunk) const {
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (auto const* r = std::get_if<diff_row::HunkHeader>(&rows[i]);
            r && r->file == hunk.first && r->hunk == hunk.second)
            return i;
    return std::nullopt;
}

std::optional<std::size_t> ProjectDiffState::file_index(std::string_view p) const {
    if (!files) return std::nullopt;
    for (std::size_t f = 0; f < files->size(); ++f)
        if ((*files)[f].path == p) return f;
    return std::nullopt;
}

bool ProjectDiffState::reveal_file(std::string_view p) {
    auto f = file_index(p);
    if (!f) return false;
    auto row = file_header_row(*f);
    if (!row) return false;
    list.scroll_to(platform::ui::ListOffset{*row, 0});
    return true;
}

// Moves to the next or previous hunk without wrapping round; false means that nothing moved. With
// hunks (0,0), (0,1) and (2,0) and (0,1) selected, forward gives (2,0) and a further forward
// returns false. With no valid selection, forward starts at the first hunk and backward at the
// last.
bool ProjectDiffState::move_hunk_selection(bool forward) {
    auto const positions = hunk_positions();
    if (positions.empty()) return false;
    auto at = selected_hunk ? std::find(positions.begin(), positions.end(), *selected_hunk) : positions.end();
    HunkPosition next;
    if (at != positions.end()) {
        if (forward && at + 1 == positions.end()) return false;
        if (!forward && at == positions.begin()) return false;
        next = forward ? *(at + 1) : *(at - 1);
    } else {
        next = forward ? positions.front() : positions.back();
    }
    selected_hunk = next;
    if (auto row = hunk_header_row(next)) list.scroll_to_reveal_item(std::min(*row, rows.size() - 1));
    return true;
}

namespace {

// Pairs each run of removed lines with the added run right after it, side by side. For context,
// removed, removed, added, context the left and right indexes are 0/0, 1/3, 2/none and 4/4. The
// longer run sets the number of rows, and the shorter side is left empty.
void push_split_lines(std::vector<DiffRow>& rows, DiffHunk const& hunk, std::size_t f, std::size_t h) {
    auto const& lines = hunk.lines;
    std::size_t i = 0;
    while (i < lines.size()) {
        if (lines[i].kind == DiffLineKind::Context) {
            rows.emplace_back(diff_row::SplitLine{i, i, f, h});
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < lines.size() && lines[j].kind == DiffLineKind::Removed) ++j;
        std::size_t k = j;
        while (k < lines.size() && lines[k].kind == DiffLineKind::Added) ++k;
        std::size_t const removed = j - i, added = k - j;
        for (std::size_t m = 0; m < std::max(removed, added); ++m) {
            diff_row::SplitLine row{std::nullopt, std::nullopt, f, h};
            if (m < removed) row.left = i + m;
            if (m < added) row.right = j + m;
            rows.emplace_back(row);
        }
        // Continues behind both runs. An added run with no removed lines before it gives rows with
        // only a right side.
        i = k;
    }
}

}  // namespace

void ProjectDiffState::rebuild_rows() {
    // Taken before the rows are cleared, since the splice at the end has to know how many old rows
    // to replace.
    std::size_t const old_count = rows.size();
    rows.clear();
    // Measurements and hover state refer to rows or files by index and would point at the wrong
    // ones after the rebuild.
    row_heights.clear();
    row_widths.clear();
    hovered_hunk.reset();
    hovered_file.reset();
    // Folding a file hides its hunks, so a selection inside it is dropped here.
    if (selected_hunk) {
        auto positions = hunk_positions();
        if (std::find(positions.begin(), positions.end(), *selected_hunk) == positions.end())
            selected_hunk.reset();
    }
    if (files) {
        for (std::size_t f = 0; f < files->size(); ++f) {
            auto const& file = (*files)[f];
            rows.emplace_back(diff_row::FileHeader{f});
            if (is_collapsed(file.path)) continue;
            if (file.binary)
                rows.emplace_back(diff_row::Binary{f});
            else if (file.hunks.empty() && file.conflicts.empty() && !file.skipped)
                rows.emplace_back(diff_row::NoTextualChanges{f});
            for (std::size_t b = 0; b < file.conflicts.size(); ++b) {
                rows.emplace_back(diff_row::ConflictHeader{f, b});
                auto const& block = file.conflicts[b];
                for (std::size_t i = 0; i < block.ours_lines.size(); ++i)
                    rows.emplace_back(diff_row::ConflictLine{f, b, i, true});
                for (std::size_t i = 0; i < block.theirs_lines.size(); ++i)
                    rows.emplace_back(diff_row::ConflictLine{f, b, i, false});
            }
            for (std::size_t h = 0; h < file.hunks.size(); ++h) {
                rows.emplace_back(diff_row::HunkHeader{f, h});
                if (split) {
                    push_split_lines(rows, file.hunks[h], f, h);
                } else {
                    for (std::size_t i = 0; i < file.hunks[h].lines.size(); ++i)
                        rows.emplace_back(diff_row::Line{f, h, i});
                }
            }
            if (file.omitted_lines > 0 || file.skipped) rows.emplace_back(diff_row::FileNote{f});
        }
    }
    // This row belongs to no file; it stands for the files that were left out of the load.
    if (more_files != 0) rows.emplace_back(diff_row::MoreFiles{more_files});
    // From an empty list a splice at 0 counts as "above the top" and would
    // open the page scrolled to its last row.
    if (list.item_count() == 0)
        list.reset(rows.size());
    else
        list.splice(0, std::min(old_count, list.item_count()), rows.size());
    // The list and `rows` must have the same length, because the list addresses rows by index. If
    // the splice did not achieve that, the list starts afresh.
    if (list.item_count() != rows.size()) list.reset(rows.size());
}

// Replaces the files and keeps the selection near its place: the same position if it exists,
// otherwise the next one after it, otherwise the last. With (1,2) selected and (1,0), (1,1) and
// (2,0) left, it becomes (2,0). This has to happen before `rebuild_rows`, which would simply clear
// a selection that is gone.
void ProjectDiffState::set_files(std::vector<FileDiff> new_files) {
    files = std::move(new_files);
    if (selected_hunk) {
        auto const positions = hunk_positions();
        auto const old = *selected_hunk;
        if (std::find(positions.begin(), positions.end(), old) == positions.end()) {
            auto later = std::find_if(positions.begin(), positions.end(), [&](HunkPosition p) {
                return (p.first == old.first && p.second >= old.second) || p.first > old.first;
            });
            if (later != positions.end())
                selected_hunk = *later;
            else if (!positions.empty())
                selected_hunk = positions.back();
            else
                selected_hunk.reset();
        }
    }
    rebuild_rows();
    // A request for one scroll, cleared even if nothing is selected, so that later reloads do not
    // move the list. It waits until here because the row of the hunk is known only after the
    // rebuild.
    if (scroll_to_selection) {
        scroll_to_selection = false;
        if (selected_hunk)
            if (auto row = hunk_header_row(*selected_hunk)) list.scroll_to_reveal_item(*row);
    }
}

}  // namespace app::collection_git
