// The Branches tab: one row per branch of the remote with its workspace
// name and where it lives, the current one checked, a spinner while an
// operation runs on it, and a delete button that needs two presses.
#include <algorithm>

#include "app/git_sync/ops/ops_support.h"
#include "app/git_sync/ops/sync_ops.h"
#include "platform/ui/elements.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/chrome/widgets.h"
#include "ui/sync/sync_panel.h"
#include "ui/widgets/tooltips.h"

namespace ui::sync {

namespace pui = platform::ui;
using app::VelmorApp;
using Tag = app::model::SyncOp::Tag;

// Rebuilds the tab from the app's state on each call. Two cases return before the loop: without a
// remote the empty card takes the place of the rows, and with a remote that has no branches a
// single message line does. For each row the status slot and the delete button are built first,
// because the row takes both by move.
AnyElement render_sync_branch_list(ViewContext const& cx) {
    auto const& app = cx.app;
    auto const& r = cx.roles;
    auto list = pui::div().id("sync-branches").flex_col().flex_grow().min_h(0.f).overflow_y_scroll();
    if (!app.sync.remote) return std::move(list).child(render_sync_empty_card(cx)).into_any();
    if (app.sync.branches.empty()) {
        list.child(render_message_line("No branches on the remote yet \u2014 Push to upload this workspace.",
                                       r.text_placeholder));
        return std::move(list).into_any();
    }
    // Neither value depends on the row, so both are worked out once before the loop. current may
    // be empty, and then no row gets the check or the selected background.
    auto const current = app::git_sync::ops::active_branch(app);
    auto const remote_only = app::git_sync::ops::foreign_sync_branches(app);
    for (std::size_t n = 0; n < app.sync.branches.size(); ++n) {
        auto const& branch = app.sync.branches[n];
        // The exact name "settings" sets a branch apart: it changes the label, the cursor and what
        // a press does. The label tests it first, so this branch reads "settings" even when it is
        // also in remote_only.
        bool const settings = branch == "settings";
        bool const on_remote_only = std::ranges::find(remote_only, branch) != remote_only.end();
        bool const is_current = current && *current == branch;
        // The running operation is matched to a row by its text, which has to equal the branch
        // name exactly. An operation with any other text spins no row.
        bool const busy = app.sync.op.is(Tag::Running) && app.sync.op.text == branch;
        // The name waiting for its second press lives in the app's state, so the armed look lasts
        // across redraws.
        bool const armed = app.sync.branch_pending_delete == branch;
        // The id comes from the position, so the third row is "sync-branch-2". The same string
        // names the row's hover group, which the delete button refers to.
        auto const id = "sync-branch-" + std::to_string(n);

        // The slot is added to every row at a fixed size, even when it is empty, so that the
        // branch names line up.
        auto slot = pui::div().size(12).flex_none().flex_row().items_center().justify_center();
        // Busy is tested before current: while an operation runs on the current branch, the
        // spinner takes the place of the check.
        if (busy)
            slot.child(chrome::render_accent_spinner(
                pui::ElementId("sync-branch-spinner", static_cast<std::int64_t>(n)), app.settings.animations,
                r));
        else if (is_current)
            slot.child(chrome::icon("icons/check.svg", 12, r.text_accent));

        auto hover = r.element_hover;
        auto del = pui::div()
                       .id("sync-branch-delete-" + std::to_string(n))
                       .size(20)
                       .rounded(4)
                       .flex_row()
                       .items_center()
                       .justify_center()
                       .cursor_pointer()
                       .hover([hover](pui::StyleRefinement& s) { s.background = hover; })
                       .tooltip(build_tooltip(armed ? "Press again to delete this branch from the remote"
                                                    : "Delete this branch from the remote",
                                              r))
                       .on_mouse_down(pui::MouseButton::Left,
                                      chrome::press_action_listener(
                                          cx.entity,
                                          [branch](VelmorApp& v, auto& c) {
                                              // The first and the second press make this same
                                              // call. The armed flag only picks the tooltip and
                                              // the visibility here. The branch name is captured
                                              // as a copy, so the handler does not depend on the
                                              // list staying as it was.
                                              app::git_sync::ops::delete_remote_sync_branch(v, branch, c);
                                          }))
                       .child(chrome::icon("icons/x.svg", 12, r.text_placeholder));
        // An unarmed button is made transparent, not left out, so it keeps its room and appears
        // when the pointer is over the row. An armed one skips this and stays visible wherever the
        // pointer is.
        if (!armed) del.opacity(0).group_hover(id, [](pui::StyleRefinement& s) { s.opacity = 1.f; });

        auto row =
            pui::div()
                .id(id)
                .group(id)
                .h(28)
                .pl(10)
                .pr(4)
                .gap(6)
                .flex_row()
                .items_center()
                .child(std::move(slot))
                .child(pui::div()
                           .flex_grow()
                           .min_w_0()
                           .flex_row()
                           .items_center()
                           .gap(6)
                           .child(pui::div().text_size(12).text_color(r.text).child(
                               pui::text(app::git_sync::ops::sync_branch_display_name(app, branch)).nowrap()))
                           .child(pui::div()
                                      .text_size(11)
                                      .text_color(r.text_placeholder)
                                      .text_ellipsis()
                                      .child(pui::text(settings         ? "settings"
                                                       : on_remote_only ? "on remote only"
                                                                        : "this machine")
                                                 .nowrap())))
                .child(std::move(del));
        if (is_current)
            row.bg(r.element_selected);
        else
            row.hover([hover](pui::StyleRefinement& s) { s.background = hover; });
        if (!settings) row.cursor_pointer();
        row.on_mouse_down(pui::MouseButton::Left,
                          chrome::press_action_listener(cx.entity, [branch, settings](VelmorApp& v, auto& c) {
                              // The settings branch is not opened as a workspace: a press on its
                              // row pulls the settings instead.
                              if (settings)
                                  app::git_sync::ops::pull_sync_settings(v, c);
                              else
                                  app::git_sync::ops::open_sync_workspace(v, branch, c);
                          }));
        list.child(std::move(row));
    }
    return std::move(list).into_any();
}

}  // namespace ui::sync
