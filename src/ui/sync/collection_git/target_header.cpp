/*
 * Draws the panel's top row from the app state: collection button, branch button and remote status
 * button. Nothing is kept between renders; the presses change v.git or go through git_panel, and
 * the next render shows the outcome. Both menus hang as children of their own button and replace
 * its tooltip while open. The collection menu is a flag flipped by toggle_menu, while the branch
 * picker is opened and dismissed through git_panel and drawn by the popover builder in
 * GitPanelViews.
 */
#include "ui/sync/collection_git/target_header.h"

#include <memory>

#include "app/collection_git/panel/panel_ops.h"
#include "app/collection_git/panel/panel_state.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/chrome/widgets.h"
#include "ui/sync/collection_git/panel_root.h"
#include "ui/sync/collection_git/remote_button.h"
#include "ui/sync/collection_git/split_button.h"

namespace ui::sync::collection_git {

namespace git_panel = app::collection_git::panel;

namespace pui = platform::ui;
namespace cg = app::collection_git;
using GitCx = pui::Context<app::VelmorApp>;

// With no current target the result is empty even if a status is still held. render_target_header
// then leaves out the slash, the branch button and the remote button together.
std::optional<std::string> branch_text(app::VelmorApp const& app) {
    auto const& g = app.git;
    if (!git_panel::current_git_target(app) || !g.status) return std::nullopt;
    if (g.status->branch) return *g.status->branch;
    if (g.short_head) return *g.short_head;
    return std::string("(no branch)");
}

namespace {

void choose_target(app::VelmorApp& v, GitCx& c, std::string const& id) {
    git_panel::select_git_target(v, id, c);
    v.reset_transient_ui();
    v.git.clear_transient_ui();
}

pui::AnyElement target_menu(chrome::ViewContext const& cx, std::vector<cg::GitTarget> const& targets,
                            std::optional<cg::GitTarget> const& current) {
    auto const& r = cx.roles;
    auto surface = chrome::render_menu_surface(r).id("git-target-menu").bottom(22).left(0);
    // The hint is a plain div, not a check row: it has no press handler and is not registered for
    // the menu keys.
    if (targets.empty()) {
        surface.child(pui::div()
                          .px(6)
                          .py(2)
                          .rounded(8)
                          .whitespace_nowrap()
                          .bg(r.element_background)
                          .text_size(11)
                          .text_color(r.text_placeholder)
                          .child(pui::text("Open a collection from a folder")));
        return overlay(std::move(surface));
    }
    for (std::size_t i = 0; i < targets.size(); ++i) {
        auto const& t = targets[i];
        // Built from the position, so ids stay unique when two collections share a name. The check
        // mark compares the targets' own ids instead.
        std::string const id = "git-target-" + std::to_string(i);
        bool const is_current = current && current->id == t.id;
        // The handler keeps a copy of the id, because the target list is a local of
        // render_target_header and is gone by the time of a press.
        surface.child(render_check_row(
            id, t.name, is_current, false,
            [tid = t.id](app::VelmorApp& v, GitCx& c) { choose_target(v, c, tid); }, cx));
    }
    return overlay(std::move(surface));
}

// Toggles by hand instead of through toggle_menu, since opening and closing the picker are
// git_panel calls and not just a flag. Closing also puts both list selections back to the first
// row.
void press_branch(app::VelmorApp& v, GitCx&) {
    auto& g = v.git;
    if (g.picker_open) {
        g.picker_selection = 0;
        g.picker_other_selection = 0;
        git_panel::dismiss_git_picker(v);
        return;
    }
    git_panel::open_git_picker(v, cg::GitPickerTab::Branches, false);
}

}  // namespace

pui::AnyElement render_target_header(chrome::ViewContext const& cx, bool top_border,
                                     GitPanelViews const& views) {
    auto const& r = cx.roles;
    auto const& g = cx.app.git;
    auto const targets = git_panel::git_targets(cx.app);
    auto const current = git_panel::current_git_target(cx.app);
    auto const branch = branch_text(cx.app);

    // Holds the colour by value and is shared by both buttons.
    auto hover = [h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); };
    auto target_button =
        pui::div()
            .id("git-target")
            .relative_position()
            .min_w_0()
            .h(16)
            .px(1)
            .rounded(4)
            .flex_row()
            .items_center()
            .cursor_pointer()
            .hover(hover)
            .on_mouse_down(pui::MouseButton::Left,
                           panel_press(cx.entity, toggle_menu(&cg::CollectionGitState::target_menu_open)))
            .child(one_line_text(current ? current->name : "Select Collection", 12, r.text));
    // The open menu stands where the tooltip would, over its last row.
    if (g.target_menu_open)
        target_button.child(target_menu(cx, targets, current));
    else
        target_button.tooltip(panel_tooltip("Switch Collection", std::nullopt, cx));

    // Takes the free width and may shrink below its content, so in a narrow panel the names are
    // cut before the remote button loses its place. The branch icon has the disabled shade with no
    // or one collection and the muted one from two on; the collection button stays pressable in
    // either case.
    auto left = pui::div()
                    .flex_row()
                    .flex_1()
                    .min_w_0()
                    .gap(1)
                    .items_center()
                    .overflow_hidden()
                    .child(chrome::icon("icons/zed/git_branch.svg", 14,
                                        targets.size() >= 2 ? r.text_muted : r.text_disabled))
                    .child(std::move(target_button));
    if (branch) {
        left.child(pui::div().text_size(12).text_color(r.text_muted).child(pui::text("/")));
        // The popover is attached here when the picker is open, its tabs are not switchable and
        // the commit modal is closed. If one of these fails, this button keeps its tooltip even
        // though the picker may be open.
        auto branch_button = pui::div()
                                 .id("git-branch")
                                 .relative_position()
                                 .min_w_0()
                                 .h(16)
                                 .px(1)
                                 .flex_row()
                                 .items_center()
                                 .cursor_pointer()
                                 .hover(hover)
                                 .on_mouse_down(pui::MouseButton::Left, panel_press(cx.entity, press_branch))
                                 .child(one_line_text(*branch, 12, r.text));
        // As for the collection: the open picker takes the tooltip's place.
        if (g.picker_open && !g.picker_tabs_switchable && !g.commit_modal_open)
            branch_button.child(views.picker_popover(cx));
        else
            branch_button.tooltip(panel_tooltip("Switch Branch", std::nullopt, cx));
        left.child(std::move(branch_button));
    }

    auto row = pui::div()
                   .id("git-target-header")
                   .flex_row()
                   .w_full()
                   .flex_none()
                   .py(6)
                   .px(8)
                   .gap(4)
                   .items_center()
                   .justify_between()
                   .child(std::move(left));
    if (top_border) row.border_t(1).border_color(r.border.opacity(0.8f));
    // Depends on the branch text alone, so the button is also there for a branch without an
    // upstream; its states cover that case.
    if (branch) row.child(render_remote_status_button(cx));
    return std::move(row).into_any();
}

}  // namespace ui::sync::collection_git
