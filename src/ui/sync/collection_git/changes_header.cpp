/*
 * Draws the bar above the list of changes from the app's git state and turns presses into panel
 * operations. render_changes_header finds out once whether there are entries and hands the answer
 * to the diff and stage buttons, which get no main press without them. Both menus hang on open
 * flags in the git state: a press toggles the flag, and a later draw builds the menu. The stage
 * menu's place also rests on a position measured during one draw, kept in the chrome's fold_room
 * and read by the next.
 */
#include "ui/sync/collection_git/changes_header.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "app/collection_git/panel/panel_ops.h"
#include "app/collection_git/panel/panel_state.h"
#include "keymap/shortcut.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "ui/chrome/dropdown_menu.h"
#include "ui/chrome/fold_row.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/git/remote_menus.h"
#include "ui/sync/collection_git/changes_menu.h"
#include "ui/sync/collection_git/panel_root.h"
#include "ui/sync/collection_git/split_button.h"

namespace ui::sync::collection_git {

namespace pui = platform::ui;
namespace cg = app::collection_git;
using GitCx = pui::Context<app::VelmorApp>;

// The least room between a menu and the window's left edge.
constexpr float kMenuWindowInset = 4;
// The room left of the stage button's right edge, from the window's left.
constexpr std::string_view kStageMenuRoom = "git-stage-menu-room";

bool all_entries_staged(std::vector<cg::GitStatusEntry> const& entries) {
    // An empty list would run through the loop and count as staged, and the button would then
    // offer "Unstage All" with nothing to unstage.
    if (entries.empty()) return false;
    for (auto const& e : entries)
        if (e.worktree_status != ' ' || e.index_status == ' ' || e.index_status == 'U') return false;
    return true;
}

// Two paths with counts {3, 1} and {10, 4} give {13, 5}; with no counts both sums are 0.
std::pair<std::uint64_t, std::uint64_t> line_totals(app::VelmorApp const& app) {
    std::uint64_t added = 0, removed = 0;
    for (auto const& [path, counts] : app.git.line_counts) {
        added += counts.first;
        removed += counts.second;
    }
    return {added, removed};
}

// Only the first chord goes through the keymap's own label, so its text follows the other
// shortcuts. The second key is appended as plain text.
std::string view_diff_key_text() {
    keymap::Shortcut ctrl_g;
    ctrl_g.key = "g";
    ctrl_g.ctrl = true;
    return ctrl_g.label() + " D";
}

namespace {

// Without entries the button is still drawn with its tooltip, but gets no pointer cursor, hover or
// press handler.
pui::AnyElement view_diff_button(chrome::ViewContext const& cx, GitPanelViews const& views,
                                 bool has_entries) {
    auto const& r = cx.roles;
    auto b = pui::div()
                 .id("git-view-diff")
                 .flex_row()
                 .items_center()
                 .h(22)
                 .px(4)
                 .gap(4)
                 .rounded(4)
                 .child(chrome::icon("icons/zed/diff.svg", 14, r.text_muted))
                 .child(pui::div().text_size(12).text_color(r.text_muted).child(pui::text("View Diff")))
                 .tooltip(panel_tooltip("View Diff", view_diff_key_text(), cx));
    auto const [added, removed] = line_totals(cx.app);
    // One side is enough to show the totals: 0 added and 2 removed lines still appear. With both
    // at 0 they are left out even when the setting is on.
    if (cx.app.settings.git_panel.diff_stats && added + removed != 0)
        b.child(views.diff_stat_total(cx, "git-changes-diff-stat-total", added, removed));
    if (has_entries)
        b.cursor_pointer()
            .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
            .active([a = pui::from_rgba(cx.palette.element_active)](pui::StyleRefinement& s) { s.bg(a); })
            .on_mouse_down(pui::MouseButton::Left, panel_press(cx.entity, [](app::VelmorApp& v, GitCx& c) {
                               app::collection_git::panel::open_project_diff(v, {}, std::nullopt, c);
                           }));
    return std::move(b).into_any();
}

pui::AnyElement view_options_button(chrome::ViewContext const& cx) {
    auto const& r = cx.roles;
    bool const open = cx.app.git.view_options_menu_open;
    // The relative position makes this button the frame for the menu's offsets: top 24 leaves 2
    // below the 22 high button, and right 0 lines up the right edges.
    auto b = pui::div()
                 .id("git-view-options")
                 .relative_position()
                 .size(22)
                 .flex_none()
                 .flex_row()
                 .items_center()
                 .justify_center()
                 .rounded(4)
                 .cursor_pointer()
                 .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
                 .tooltip(panel_tooltip("View Options", std::nullopt, cx))
                 .on_mouse_down(
                     pui::MouseButton::Left,
                     panel_press(cx.entity, toggle_menu(&cg::CollectionGitState::view_options_menu_open)))
                 .child(chrome::icon("icons/zed/filter.svg", 14, r.text));
    // The hover colour stays on as background while the menu is open, wherever the pointer is.
    if (open) {
        b.bg(r.element_hover);
        b.child(overlay(pui::div().absolute().top(24).right(0).child(git::render_git_view_options_menu(cx))));
    }
    return std::move(b).into_any();
}

pui::AnyElement stage_button(chrome::ViewContext const& cx, bool has_entries) {
    auto const& g = cx.app.git;
    // One flag drives the label, the tooltip and the direction of the press, so the three agree.
    // Without a status it is false and the button reads "Stage All".
    bool const all = g.status && all_entries_staged(g.status->entries);
    SplitButton b;
    b.id = "git-stage-all";
    b.content.push_back(pui::into_any(pui::text(all ? "Unstage All" : "Stage All")));
    b.tooltip = all ? "git reset" : "git add --all";
    // While an operation is busy, or without entries, on_press stays empty; the chevron's menu is
    // set up all the same. The direction is captured at draw time, so a press does what the label
    // said.
    if (has_entries && !g.busy_label)
        b.on_press = [stage = !all](app::VelmorApp& v, GitCx& c) {
            app::collection_git::panel::stage_all_entries(v, stage, c);
        };
    b.menu_open = g.stage_menu_open;
    b.on_menu = toggle_menu(&cg::CollectionGitState::stage_menu_open);
    if (b.menu_open) {
        menus::DropdownMenu menu;
        menu.width = kActionMenuWidth;
        menu.entries = changes_menu_entries(changes_menu_model(cx.app, std::nullopt));
        // As wide as its labels, it may not fit left of the button in a
        // narrow panel: then it moves right, to stay in the window. Where
        // the button ends is measured at the menu's hook.
        float const width = std::max(kActionMenuWidth, menus::menu_content_width(menu.entries, cx));
        float const room = chrome::fold_room(cx.app, kStageMenuRoom);
        // With a width of 300 and a room of 250 the shift is 4 - (250 - 300) = 54, which puts the
        // menu's left edge at 250 + 54 - 300 = 4. With a room of 400 the sum is negative and the
        // shift is 0. A room of 0 means nothing has been measured yet, and the menu stays aligned
        // with the button.
        float const shift = room > 0 ? std::max(0.f, kMenuWindowInset - (room - width)) : 0;
        auto hook = pui::div().absolute().top(24).right(0).child(chrome::measuring_box(
            std::string(kStageMenuRoom), [weak = cx.entity](pui::Bounds at, pui::App& ui) {
                (void)weak.update(ui, [&](app::VelmorApp& v, GitCx& c) {
                    auto& known = v.chrome.fold_room[std::string(kStageMenuRoom)];
                    // A new position asks for a redraw, and that redraw measures again. Dropping
                    // differences under a quarter of a unit stops this from going round for ever
                    // on rounding noise. The value is stored before the notify, so the next draw
                    // reads the new one.
                    if (std::abs(known - at.left()) < 0.25f) return;
                    known = at.left();
                    c.notify();
                });
            }));
        hook.child(pui::div().absolute().top(0).right(-shift).child(
            chrome::render_dropdown_menu(menu, "git-stage-menu", cx)));
        b.menu = overlay(std::move(hook));
    }
    return render_split_button(std::move(b), cx);
}

}  // namespace

pui::AnyElement render_changes_header(chrome::ViewContext const& cx, GitPanelViews const& views) {
    auto const& g = cx.app.git;
    bool const has_entries = g.status && !g.status->entries.empty();
    // The height is a minimum, because in a narrow panel the wrap can put the right-hand buttons
    // on a second line.
    return pui::div()
        .id("git-changes-header")
        .flex_row()
        .flex_wrap()
        .w_full()
        .min_h(32)
        .pl(4)
        .pr(8)
        .gap(4)
        .items_center()
        .justify_between()
        .child(view_diff_button(cx, views, has_entries))
        .child(pui::div()
                   .flex_row()
                   .items_center()
                   .gap(4)
                   .child(view_options_button(cx))
                   .child(stage_button(cx, has_entries)))
        .into_any();
}

}  // namespace ui::sync::collection_git
