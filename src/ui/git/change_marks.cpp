#include "ui/git/change_marks.h"

#include "ui/chrome/shared_pieces.h"

namespace ui::git {

namespace {

bool fully_staged(app::collection_git::GitStatusEntry const& e) {
    return e.index_status != ' ' && e.index_status != 'U' && e.worktree_status == ' ';
}

bool something_staged(app::collection_git::GitStatusEntry const& e) {
    char const x = e.index_status, y = e.worktree_status;
    if (x == ' ' || x == 'U' || y == 'U') return false;
    if (x == '?' && y == '?') return false;
    // Both sides added or deleted: a conflict, nothing of it staged yet.
    return !((x == 'D' && y == 'D') || (x == 'A' && y == 'A'));
}

}  // namespace

int staged_state(std::span<app::collection_git::GitStatusEntry const> entries) {
    if (entries.empty()) return 0;
    bool all = true, some = false;
    for (auto const& e : entries) {
        all = all && fully_staged(e);
        some = some || something_staged(e);
    }
    if (all) return 2;
    return some ? 1 : 0;
}

platform::ui::Svg render_chevron_icon(bool collapsed, platform::ui::Hsla colour) {
    return chrome::icon(collapsed ? "icons/zed/chevron_right.svg" : "icons/zed/chevron_down.svg", 12, colour);
}

}  // namespace ui::git
