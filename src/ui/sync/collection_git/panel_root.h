// The git side panel (`render_git_panel`, element id "collection-git-panel"):
// the Changes and History tabs, the chosen tab's content or the empty state
// that says why there is none, the status line of the running operation or
// the last notice with the buttons that follow it, the commit area with its
// amend and previous-commit bars, the panel's menus and its resize handle.
// The pieces other views own are drawn through `GitPanelViews`, whose
// defaults draw an empty box with the piece's id until their owners land.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "ui/chrome/view_context.h"

namespace ui::sync::collection_git {

struct TabButton {
    std::string id;
    std::string label;
    std::optional<std::size_t> count;
    bool active = false;
    std::size_t index = 0;
    std::string tooltip;
    std::string shortcut;  // "ctrl-1"
};

struct GitPanelViews {
    using Cx = chrome::ViewContext const&;
    std::function<platform::ui::AnyElement(Cx, TabButton const&)> tab_button;
    std::function<platform::ui::AnyElement(Cx, std::size_t)> changes_row;
    std::function<platform::ui::AnyElement(Cx, std::string const&, platform::ui::Hsla)> history_placeholder;
    std::function<platform::ui::AnyElement(Cx)> changes_header;
    std::function<platform::ui::AnyElement(Cx, bool top_border)> target_header;
    std::function<platform::ui::AnyElement(Cx)> commit_editor;
    std::function<platform::ui::AnyElement(Cx)> entry_menu;
    std::function<platform::ui::AnyElement(Cx)> panel_menu;
    // Pieces the panel's own views place: the line totals (its id, added,
    // removed) and the branch picker's popover.
    std::function<platform::ui::AnyElement(Cx, std::string const&, std::uint64_t, std::uint64_t)>
        diff_stat_total;
    std::function<platform::ui::AnyElement(Cx)> picker_popover;
};

// The product's pieces: empty boxes for the ones still to come.
GitPanelViews const& product_git_panel_views();

// The empty state's text; `git_ok` none while the probe has not answered.
std::string git_empty_text(app::VelmorApp const& app, std::optional<bool> git_ok);
// The tooltip of the Uncommit button.
std::string uncommit_tooltip(std::optional<std::string> const& pushed_to);
// A left press on the resize handle: the git panel drag starts at `x`.
void start_panel_drag(app::VelmorApp& v, float x, bool left_edge);
// "git-history-button": the graph opens; a path filter is dropped and the
// graph starts over.
void open_graph_from_panel(app::VelmorApp& v);

platform::ui::AnyElement render_git_panel(chrome::ViewContext const& cx,
                                          GitPanelViews const& views = product_git_panel_views());

}  // namespace ui::sync::collection_git
