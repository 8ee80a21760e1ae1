// The title bar's page tabs (`render_page_tabs`): one tab per open page in
// strip order (request, runner, Extensions, project diff and git graph
// tabs), each with its badge or icon, label, separator, close button and
// reveal animation, and `render_git_page_tab` for the two git pages. The
// strip around them (folding, add button) is the root view's.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ui/chrome/fold_row.h"
#include "ui/chrome/view_context.h"

namespace ui::chrome {

inline constexpr float kTabWidth = 190;
inline constexpr float kTabMinWidth = 112;
inline constexpr float kTabMaxWidth = 232;
// The reveal: 0.16 s, eased 1 - (1 - t)^5.
inline constexpr float kTabRevealSeconds = 0.16f;
// The strip's row as it folds: its menu button is "<row>-more".
inline constexpr std::string_view kPageTabRow = "titlebar-tabs";

struct TabFlags {
    bool is_active = false;
    bool is_first = true;
    bool after_inactive = false;
};

// The flags of each tab that is drawn, in strip order; entries whose id
// names no open tab get none and leave the flags of the next unchanged.
struct DrawnTab {
    app::model::ActivePage page;
    TabFlags flags;
};
std::vector<DrawnTab> drawn_page_tabs(app::VelmorApp const& app);

// The graph tab's label: the last "/" part of the path filter (the whole
// filter when that part is empty), else the repository folder's name, else
// "Git Graph". The tooltip: "Path History" or "Git Graph", then the path
// and the folder name where set.
std::string git_graph_tab_label(GitPageTexts const& t);
std::vector<std::string> git_graph_tab_tooltip(GitPageTexts const& t);
// "Commit <commit>" for one commit's diff, else "Uncommitted Changes".
std::string project_diff_tab_label(GitPageTexts const& t);

std::vector<AnyElement> render_page_tabs(ViewContext const& cx);
// Only the tabs at those places of `drawn_page_tabs`, the others folded
// into the strip's menu: the menu's entries for them, and what a press on
// one does.
std::vector<AnyElement> render_page_tabs(ViewContext const& cx, std::span<std::size_t const> shown);
std::vector<FoldEntry> page_tab_fold_entries(ViewContext const& cx, std::span<std::size_t const> folded);
void activate_page_tab(app::VelmorApp& app, std::size_t index);
AnyElement render_git_page_tab(bool graph, std::string label, std::vector<std::string> tooltip,
                               TabFlags flags, ViewContext const& cx);

}  // namespace ui::chrome
