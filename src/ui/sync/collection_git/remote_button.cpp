/*
 * Draws the split button that offers the next remote operation for the current branch.
 * `remote_state` decides from plain values alone which label, icon, tooltip and action fit;
 * `render_remote_status_button` feeds it from the git state, lays out the count chips, spinner or
 * icon and the label, and binds the action to the matching panel operation. While an operation is
 * running the main half gets no press handler, but the menu half keeps its own.
 */
#include "ui/sync/collection_git/remote_button.h"

#include "app/collection_git/panel/panel_ops.h"
#include "app/collection_git/panel/panel_state.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/chrome/widgets.h"
#include "ui/git/remote_menus.h"
#include "ui/sync/collection_git/split_button.h"

namespace ui::sync::collection_git {

namespace git_panel = app::collection_git::panel;

namespace pui = platform::ui;
namespace cg = app::collection_git;
using GitCx = pui::Context<app::VelmorApp>;

// The first matching case wins: upstream gone, no upstream, behind, ahead, level. Ahead 2 and
// behind 3 gives Pull, because git refuses a push that is not a fast-forward; ahead 2 and behind 0
// gives Push; 0 and 0 gives Fetch.
RemoteState remote_state(bool has_upstream, bool upstream_gone, bool has_remote, std::uint64_t ahead,
                         std::uint64_t behind) {
    constexpr char const* kUp = "icons/zed/expand_up.svg";
    // Tested before `has_upstream`, so a vanished upstream wins whether or not one is still
    // configured, and the counts play no part.
    if (upstream_gone)
        return {"Republish", kUp,
                "Upstream branch is gone \u00b7 re-publish branch to remote \u00b7 git push --set-upstream",
                RemoteAction::Push, false};
    if (!has_upstream && has_remote)
        return {"Publish", kUp,
                "No Remote Upstream \u00b7 publish branch to remote \u00b7 git push --set-upstream",
                RemoteAction::Push, false};
    // Reached only without any remote; label and action match the case above and just the tooltip
    // differs.
    if (!has_upstream)
        return {"Publish", kUp, "No remote configured for repository \u00b7 add one and publish the branch",
                RemoteAction::Push, false};
    // The Pull and Push cases carry no icon, since their chips already show arrows.
    if (behind > 0 && ahead == 0)
        return {"Pull", "", "Behind remote \u00b7 Pull \u00b7 git pull", RemoteAction::Pull, true};
    if (behind > 0)
        return {"Pull", "", "Ahead and behind remote \u00b7 Pull \u00b7 git pull", RemoteAction::Pull, true};
    if (ahead > 0)
        return {"Push", "", "Ahead of remote \u00b7 push committed changes \u00b7 git push",
                RemoteAction::Push, true};
    return {"Fetch", "icons/zed/arrow_circle.svg",
            "Not Ahead or Behind \u00b7 fetch updates from remote \u00b7 git fetch", RemoteAction::Fetch,
            false};
}

namespace {

pui::AnyElement chip(std::string id, char const* icon, std::uint64_t count, chrome::Roles const& r) {
    return pui::div()
        .id(std::move(id))
        .flex_row()
        .items_center()
        .h(14)
        .px(2)
        .child(chrome::icon(icon, 12, r.text))
        .child(pui::div().text_size(10).line_height(1.f).text_color(r.text).child(
            pui::text(std::to_string(count))))
        .into_any();
}

}  // namespace

pui::AnyElement render_remote_status_button(chrome::ViewContext const& cx) {
    auto const& g = cx.app.git;
    auto const& r = cx.roles;
    // Guards the reads of `g.status` below; without a status the counts are 0 and the upstream
    // flags false.
    bool const loaded = git_panel::current_git_target(cx.app) && g.status;
    std::uint64_t const ahead = loaded ? g.status->ahead : 0;
    std::uint64_t const behind = loaded ? g.status->behind : 0;
    auto const state =
        remote_state(loaded && g.status->upstream.has_value(), loaded && g.status->upstream_gone,
                     !g.remote_names.empty(), ahead, behind);
    // Matches the label by its exact text, so renaming one where it is set would lose the spinner
    // here.
    bool const remote_busy = g.busy_label && (*g.busy_label == "Fetching" || *g.busy_label == "Pulling" ||
                                              *g.busy_label == "Pushing");

    SplitButton b;
    b.id = "git-remote";
    // Behind 3 and ahead 2 gives a down chip with 3, then an up chip with 2, then the label; a
    // zero count gets no chip.
    if (state.chips && ahead + behind > 0) {
        if (behind > 0) b.content.push_back(chip("git-remote-behind", "icons/zed/arrow_down.svg", behind, r));
        if (ahead > 0) b.content.push_back(chip("git-remote-ahead", "icons/zed/arrow_up.svg", ahead, r));
    }
    // The spinner takes the place of the icon, while the chips stay.
    if (remote_busy)
        b.content.push_back(
            pui::div()
                .id("git-remote-spinner")
                .size(12)
                .flex_row()
                .items_center()
                .justify_center()
                .child(chrome::render_accent_spinner(pui::ElementId("git-remote-spinner", 0), true, r))
                .into_any());
    else if (!state.icon.empty())
        b.content.push_back(pui::into_any(chrome::icon(state.icon, 12, r.text)));
    b.content.push_back(
        pui::div().text_color(remote_busy ? r.text_muted : r.text).child(pui::text(state.label)).into_any());
    b.tooltip = state.tooltip;
    // Any running operation leaves `on_press` unset, not just a remote one, so this button cannot
    // start a second one beside it.
    if (!g.busy_label) {
        switch (state.action) {
            case RemoteAction::Fetch:
                b.on_press = [](app::VelmorApp& v, GitCx& c) { git_panel::git_fetch(v, c); };
                break;
            case RemoteAction::Pull:
                b.on_press = [](app::VelmorApp& v, GitCx& c) { git_panel::git_pull(v, false, c); };
                break;
            // Publish and Republish arrive here too, as their action is also Push.
            case RemoteAction::Push:
                b.on_press = [](app::VelmorApp& v, GitCx& c) { git_panel::git_push(v, std::nullopt, c); };
                break;
        }
    }
    b.menu_open = g.remote_menu_open;
    b.on_menu = toggle_menu(&cg::CollectionGitState::remote_menu_open);
    // The menu is built only while open and is anchored from the bottom, so it opens upwards.
    if (b.menu_open)
        b.menu = overlay(pui::div().absolute().bottom(23).right(0).child(git::render_git_remote_menu(cx)));
    return render_split_button(std::move(b), cx);
}

}  // namespace ui::sync::collection_git
