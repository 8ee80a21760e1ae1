/*
 * Builds the bar above the project diff from the open page, the git status and the settings. Each
 * draw first condenses page and status into a set of facts, and these decide which buttons exist,
 * which are enabled and how they read. Button closures hold copies of the values they need and get
 * the live application when pressed, because a press comes later than the draw that made the
 * button. The left group folds files and switches layout and scope; the right group serves either
 * a revision or a diff with hunks to walk and stage. An open diff is a precondition of both the
 * facts and the drawing.
 */
#include "ui/git/project_diff/toolbar.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "app/collection_git/panel/panel_ops.h"
#include "platform/ui/elements.h"
#include "ui/git/project_diff/diff_lines.h"
#include "ui/git/row_handlers.h"

namespace ui::git::project_diff {

namespace git_panel = app::collection_git::panel;

namespace pui = platform::ui;
namespace cg = app::collection_git;
using app::VelmorApp;
using Cx = pui::Context<VelmorApp>;
using Press = std::function<void(VelmorApp&, Cx&)>;

namespace {

// A disabled button keeps a handler that only stops the press.
pui::Handler<pui::MouseDownEvent> press(pui::WeakEntity<VelmorApp> weak, Press fn, bool enabled = true) {
    // The given function is dropped here, so a disabled button cannot run its action even if the
    // state changes before the next draw.
    if (!enabled) return [](pui::MouseDownEvent const&, pui::Window& w, pui::App&) { w.stop_propagation(); };
    return row_press(std::move(weak),
                     [fn = std::move(fn)](VelmorApp& v, Cx& cx, pui::MouseDownEvent const&) { fn(v, cx); });
}

pui::Div with_tooltip(pui::Div d, chrome::ViewContext const& cx, std::string text,
                      std::optional<std::string> hint) {
    // The tooltip is built later, on demand. Roles, text and hint are therefore copied into the
    // closure, while the slots are held by pointer and must outlive the element.
    return std::move(d).tooltip([slots = &cx.slots, roles = cx.roles, text = std::move(text),
                                 hint = std::move(hint)](pui::Window&, pui::App&) {
        // The hint becomes the tooltip's only extra line; without one the list is empty.
        return slots->text_tooltip(roles, text,
                                   hint ? std::vector<std::string>{*hint} : std::vector<std::string>{});
    });
}

// 24 px icon button; `enabled` false keeps the look but takes no presses.
pui::AnyElement icon_button(chrome::ViewContext const& cx, std::string id, std::string icon, std::string tip,
                            std::optional<std::string> hint, Press fn, bool enabled = true,
                            bool selected = false) {
    auto const& r = cx.roles;
    auto b = pui::div()
                 .id(std::move(id))
                 .size(24)
                 .flex_none()
                 .rounded(4)
                 .flex_row()
                 .items_center()
                 .justify_center()
                 .child(pui::svg().path(std::move(icon)).size(14).color(r.text));
    if (selected) b.bg(r.element_selected);
    if (enabled) b.cursor_pointer().hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); });
    // A disabled navigation button keeps its handler: it stops the press and does nothing.
    b.on_mouse_down(pui::MouseButton::Left, press(cx.entity, std::move(fn), enabled));
    return with_tooltip(std::move(b), cx, std::move(tip), std::move(hint)).into_any();
}

pui::AnyElement text_button(chrome::ViewContext const& cx, std::string id, std::string label, std::string tip,
                            std::optional<std::string> hint, bool enabled, Press fn) {
    auto const& r = cx.roles;
    auto b = pui::div()
                 .id(std::move(id))
                 .flex_row()
                 .flex_none()
                 .h(22)
                 .px(4)
                 .gap(4)
                 .items_center()
                 .rounded(4)
                 .text_size(14)
                 .text_color(enabled ? r.text : r.text_placeholder)
                 .child(pui::text(std::move(label)));
    // Unlike the icon button, a disabled text button gets no press handler at all, only a greyed
    // label and the not-allowed cursor. The press is not stopped here, and the tooltip is still
    // attached below.
    if (enabled)
        b.cursor_pointer()
            .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
            .on_mouse_down(pui::MouseButton::Left, press(cx.entity, std::move(fn)));
    else
        b.cursor(pui::CursorStyle::NotAllowed);
    return with_tooltip(std::move(b), cx, std::move(tip), std::move(hint)).into_any();
}

pui::AnyElement divider(chrome::ViewContext const& cx) {
    return pui::div().w(1).h(16).flex_none().bg(cx.roles.border_variant).into_any();
}

pui::AnyElement scope_pill(chrome::ViewContext const& cx, std::string id, std::string label,
                           cg::DiffScope scope, bool current) {
    auto const& r = cx.roles;
    // The current pill keeps its handler and is told apart only by its border and background, so
    // pressing it calls the scope change again with the same scope.
    auto p = pui::div()
                 .id(std::move(id))
                 .flex_row()
                 .flex_none()
                 .h(20)
                 .px(6)
                 .rounded(4)
                 .items_center()
                 .justify_center()
                 .cursor_pointer()
                 .border(1)
                 .border_color(current ? r.accent_translucent : r.border)
                 .text_size(11)
                 .text_color(r.text)
                 .whitespace_nowrap()
                 .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
                 .on_mouse_down(
                     pui::MouseButton::Left,
                     press(cx.entity,
                           [scope](VelmorApp& v, Cx& c) { git_panel::set_project_diff_scope(v, scope, c); }))
                 .child(pui::text(std::move(label)));
    if (current) p.bg(r.element_selected);
    return std::move(p).into_any();
}

bool unstaged_entry(cg::GitStatusEntry const& e) {
    return e.worktree_status != ' ' || e.index_status == 'U' || e.index_status == ' ';
}

bool staged_entry(cg::GitStatusEntry const& e) {
    char const x = e.index_status, y = e.worktree_status;
    if (x == 'U' || x == '?' || x == ' ' || y == 'U') return false;
    return !((x == 'D' && y == 'D') || (x == 'A' && y == 'A'));
}

}  // namespace

ToolbarFacts toolbar_facts(VelmorApp const& app) {
    ToolbarFacts f;
    // The page is dereferenced without a test, so call this only while a diff is open.
    auto const& page = *app.git.project_diff;
    f.has_files = page.files && !page.files->empty();
    // One collapsed file is enough. With no files loaded, or an empty list, the flag stays false.
    if (page.files)
        f.any_collapsed = std::any_of(page.files->begin(), page.files->end(),
                                      [&](cg::FileDiff const& d) { return page.is_collapsed(d.path); });
    auto const positions = page.hunk_positions();
    f.has_hunks = !positions.empty();
    std::optional<cg::HunkPosition> target = page.selected_hunk;
    // With nothing selected the first hunk stands in, so the Stage and Unstage buttons have a
    // state to go by before the user has picked a hunk.
    if (!target && f.has_hunks) target = positions.front();
    if (target) f.target_state = page.hunk_stage_state(target->first, target->second);
    // A revision and a range both compare fixed content, so neither offers scope pills or staging.
    f.working_tree = !page.shows_revision() && !page.shows_range();
    // Without a status both flags stay false, which leaves the stage-all button disabled.
    if (app.git.status)
        for (auto const& e : app.git.status->entries) {
            f.has_unstaged = f.has_unstaged || unstaged_entry(e);
            f.has_staged = f.has_staged || staged_entry(e);
        }
    // Unstaging everything is offered only when nothing is left to stage. A lone "M " entry gives
    // Unstage All; adding one " M" entry turns it back to Stage All.
    f.unstage_all_mode = !f.has_unstaged && f.has_staged;
    // The link needs the revision's header, as the hash is read from it. A stash is also shown as
    // a revision but gets no link, which hides the graph and host buttons.
    if (page.shows_revision() && page.revision_header && !page.stash_index)
        f.commit_link = page.revision_header->sha;
    return f;
}

// The match is exact and case-sensitive; any other name, "gitlab" included, gets the GitHub icon.
// The returned view points at a literal, so it stays valid.
std::string_view host_icon(std::string_view site) {
    if (site == "Bitbucket") return "icons/zed/bitbucket.svg";
    if (site == "GitLab") return "icons/zed/gitlab.svg";
    if (site == "Codeberg") return "icons/zed/codeberg.svg";
    return "icons/zed/github.svg";
}

bool set_diff_layout(VelmorApp& v, bool split) {
    auto& page = v.git.project_diff;
    // Pressing the button of the current layout ends here, without a rebuild, a refresh or a save.
    if (!page || page->split == split) return false;
    // The preference must be written before the next call, which applies the panel's settings to
    // the page.
    v.settings.git_panel.diff_split = split;
    // Also rebuilds the rows and mirrors the word-diff and avatar switches.
    v.git_host->apply_panel_prefs(v);
    // Checked again because applying the preferences may already have switched the page. The rows
    // are rebuilt here only if it did not, since they depend on the layout.
    if (page->split != split) {
        page->split = split;
        page->rebuild_rows();
    }
    v.git.refresh_requested = true;
    v.save_app_state();
    return true;
}

pui::AnyElement render_diff_toolbar(chrome::ViewContext const& cx, std::uint64_t added,
                                    std::uint64_t removed) {
    auto const& app = cx.app;
    auto const& page = *app.git.project_diff;
    auto const& r = cx.roles;
    auto const f = toolbar_facts(app);
    using S = cg::HunkStageState;

    // Zero minimum width here, on the title's group and on the title itself lets a long title
    // shrink to an ellipsis. If one level lacked it, the text would keep its full width and press
    // against the right group, which does not shrink.
    auto left = pui::div().flex_row().items_center().gap(6).min_w_0();
    // The label follows the collapsed flag: with one of three files folded the button reads Expand
    // All Files, and only with none folded does it offer to collapse.
    if (f.has_files)
        left.child(
            icon_button(cx, "git-diff-fold-all",
                        f.any_collapsed ? "icons/zed/chevron_up_down.svg" : "icons/zed/chevron_down_up.svg",
                        f.any_collapsed ? "Expand All Files" : "Collapse All Files", "Ctrl+Shift+Enter",
                        [](VelmorApp& v, Cx&) { git_panel::toggle_all_diff_files(v); }));
    left.child(pui::div()
                   .flex_row()
                   .gap(4)
                   .child(icon_button(
                       cx, "git-diff-unified", "icons/zed/diff_unified.svg", "Unified", std::nullopt,
                       [](VelmorApp& v, Cx&) { set_diff_layout(v, false); }, true, !page.split))
                   .child(icon_button(
                       cx, "git-diff-split", "icons/zed/diff_split.svg", "Split", std::nullopt,
                       [](VelmorApp& v, Cx&) { set_diff_layout(v, true); }, true, page.split)));
    if (!page.shows_revision())
        left.child(pui::div()
                       .flex_row()
                       .items_center()
                       .gap(4)
                       .min_w_0()
                       .child(pui::svg().path("icons/zed/git_branch.svg").size(14).color(r.text_placeholder))
                       .child(pui::div()
                                  .min_w_0()
                                  .text_size(12.5f)
                                  .text_color(r.text)
                                  .whitespace_nowrap()
                                  .text_ellipsis()
                                  .overflow_hidden()
                                  .child(pui::text(page.title()))));
    // A diff limited to one path gets no scope pills, even in the working tree.
    if (f.working_tree && !page.path)
        left.child(scope_pill(cx, "git-diff-scope-head", "All", cg::DiffScope::Head,
                              page.scope == cg::DiffScope::Head))
            .child(scope_pill(cx, "git-diff-scope-unstaged", "Unstaged", cg::DiffScope::Unstaged,
                              page.scope == cg::DiffScope::Unstaged))
            .child(scope_pill(cx, "git-diff-scope-staged", "Staged", cg::DiffScope::Staged,
                              page.scope == cg::DiffScope::Staged));

    auto right = pui::div().flex_row().items_center().flex_none();
    if (page.shows_revision()) {
        right.gap(4);
        // A revision with no counted lines shows no counts. The divider is added only when commit
        // buttons follow, so it never stands at the end of the bar.
        if (added != 0 || removed != 0) {
            auto counts = pui::div().flex_row().items_center().gap(8).child(
                render_diff_stat(added, removed, cx.palette));
            if (f.commit_link) counts.child(divider(cx));
            right.child(std::move(counts));
        }
        if (f.commit_link) {
            // Copied out because the facts are local to this draw, while the two closures below
            // run on a later press.
            auto sha = *f.commit_link;
            right.child(icon_button(cx, "git-commit-header-graph", "icons/zed/git_graph.svg",
                                    "Show in Git Graph", std::nullopt,
                                    [sha](VelmorApp& v, Cx&) { git_panel::show_commit_in_graph(v, sha); }));
            // The host button needs a known web base for the repository; without one only the
            // graph button is drawn.
            if (auto const& web = app.git.commit_web_base)
                right.child(icon_button(
                    cx, "git-commit-header-host", std::string(host_icon(web->site)), "View on " + web->site,
                    std::nullopt, [sha](VelmorApp& v, Cx& c) { git_panel::open_commit_on_host(v, sha, c); }));
        }
    } else {
        right.gap(6);
        // Here the counts depend on there being files, not on the numbers, so a diff with files
        // and no counted lines still shows them.
        if (f.has_files) right.child(render_diff_stat(added, removed, cx.palette)).child(divider(cx));
        bool const nav = f.has_hunks;
        right
            .child(pui::div()
                       .flex_row()
                       .gap(2)
                       .child(icon_button(
                           cx, "git-diff-prev-hunk", "icons/zed/arrow_up.svg", "Go to Previous Hunk", "Alt+,",
                           [nav](VelmorApp& v, Cx&) {
                               // The page is looked up again at press time, since the diff may
                               // have been closed after this draw.
                               if (nav && v.git.project_diff) v.git.project_diff->move_hunk_selection(false);
                           },
                           nav, false))
                       .child(icon_button(
                           cx, "git-diff-next-hunk", "icons/zed/arrow_down.svg", "Go to Next Hunk", "Alt+.",
                           [nav](VelmorApp& v, Cx&) {
                               if (nav && v.git.project_diff) v.git.project_diff->move_hunk_selection(true);
                           },
                           nav, false)))
            .child(divider(cx));
        if (f.working_tree) {
            // Each button is off only when the target hunk is already in the state it would bring
            // about. A state that is neither Staged nor Unstaged enables both, and with no target
            // both are disabled.
            bool const can_stage = f.target_state && *f.target_state != S::Staged;
            bool const can_unstage = f.target_state && *f.target_state != S::Unstaged;
            // Captured by value so that a press does what the label said when it was drawn, even
            // if the status has changed since.
            bool const unstage_all = f.unstage_all_mode;
            // The two hunk buttons call one function and differ in its second argument, 0 to stage
            // and 1 to unstage. Commit is drawn enabled whatever the status holds.
            right
                .child(text_button(
                    cx, "git-diff-stage-selected", "Stage", "Stage and Go to Next Hunk", "Alt+Y", can_stage,
                    [](VelmorApp& v, Cx& c) { git_panel::toggle_selected_hunk_staged(v, 0, true, c); }))
                .child(text_button(
                    cx, "git-diff-unstage-selected", "Unstage", "Unstage and Go to Next Hunk", "Alt+Shift+Y",
                    can_unstage,
                    [](VelmorApp& v, Cx& c) { git_panel::toggle_selected_hunk_staged(v, 1, true, c); }))
                .child(divider(cx))
                .child(text_button(
                    cx, "git-diff-stage-all", unstage_all ? "Unstage All" : "Stage All",
                    unstage_all ? "Unstage All Changes" : "Stage All Changes", std::nullopt,
                    f.has_unstaged || f.has_staged,
                    [unstage_all](VelmorApp& v, Cx& c) { git_panel::stage_all_entries(v, !unstage_all, c); }))
                .child(divider(cx))
                .child(text_button(cx, "git-diff-commit", "Commit", "Commit", std::nullopt, true,
                                   [](VelmorApp& v, Cx& c) { git_panel::commit_from_toolbar(v, c); }));
        }
    }

    // The bar's free space goes between the two groups, which pins the left one to the start and
    // the right one to the end.
    return pui::div()
        .id("git-diff-toolbar")
        .flex_row()
        .w_full()
        .flex_none()
        .h(32)
        .px(8)
        .gap(6)
        .items_center()
        .justify_between()
        .border_b(1)
        .border_color(r.border)
        .bg(r.panel_background)
        .child(std::move(left))
        .child(std::move(right))
        .into_any();
}

}  // namespace ui::git::project_diff
