/*
 * Reduces a set of git status entries to the state of one tick box, with one loop for entries held
 * directly and by pointer, and picks the fold chevron.
 */
#include "ui/git/change_marks.h"

#include "ui/chrome/shared_pieces.h"

namespace ui::git {

namespace {

// The change is in the index and the worktree adds nothing: `M` with a blank counts, `MM` does
// not.
bool fully_staged(app::collection_git::GitStatusEntry const& e) {
    return e.index_status != ' ' && e.index_status != 'U' && e.worktree_status == ' ';
}

// Also true for `MM`, where a staged file was changed again; untracked files and conflicts do not
// count.
bool something_staged(app::collection_git::GitStatusEntry const& e) {
    char const x = e.index_status, y = e.worktree_status;
    if (x == ' ' || x == 'U' || y == 'U') return false;
    if (x == '?' && y == '?') return false;
    // Both sides added or deleted: a conflict, nothing of it staged yet.
    return !((x == 'D' && y == 'D') || (x == 'A' && y == 'A'));
}

}  // namespace

namespace {

template <class Entries, class Deref>
int state_of(Entries const& entries, Deref deref) {
    // Without this an empty set would give 2, as `all` starts out true.
    if (entries.empty()) return 0;
    bool all = true, some = false;
    for (auto const& e : entries) {
        all = all && fully_staged(deref(e));
        some = some || something_staged(deref(e));
        // The answer is settled at 1: neither flag can change back.
        if (!all && some) break;
    }
    if (all) return 2;
    return some ? 1 : 0;
}

}  // namespace

int staged_state(std::span<app::collection_git::GitStatusEntry const> entries) {
    return state_of(
        entries, [](auto const& e) -> auto const& { return e; });
}

int staged_state_of(std::span<app::collection_git::GitStatusEntry const* const> entries) {
    return state_of(
        entries, [](auto const* e) -> auto const& { return *e; });
}

platform::ui::Svg render_chevron_icon(bool collapsed, platform::ui::Hsla colour) {
    return chrome::icon(collapsed ? "icons/zed/chevron_right.svg" : "icons/zed/chevron_down.svg", 12, colour);
}

}  // namespace ui::git
