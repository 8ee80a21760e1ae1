/*
 * Builds the git panel's element tree from the app's git state and holds the state changes that
 * some of its presses make. `render_git_panel` is the entry: it works out whether a target and a
 * status exist, stacks the tab bar, one content view, the status line and the commit area, then
 * adds the menus and the resize handle. The drawing functions only read `cx.app`; changes happen
 * later, in handlers that reach the app through the weak entity. Pieces owned by other views come
 * through the `GitPanelViews` table, which is passed down so that a caller can swap them. Both
 * scroll handles and the commit card cache outlive a single render.
 */
#include "ui/sync/collection_git/panel_root.h"

#include <ctime>
#include <memory>

#include "app/collection_git/git_errors.h"
#include "app/collection_git/panel/panel_ops.h"
#include "app/collection_git/panel/panel_state.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "platform/ui/list.h"
#include "ui/git/changes_tree.h"
#include "ui/git/git_modal.h"
#include "ui/git/graph_rows.h"
#include "ui/git/history_rows.h"
#include "ui/git/panel_tabs.h"
#include "ui/git/picker.h"
#include "ui/sync/collection_git/changes_header.h"
#include "ui/sync/collection_git/changes_menu.h"
#include "ui/sync/collection_git/commit_editor.h"
#include "ui/sync/collection_git/entry_menu.h"
#include "ui/sync/collection_git/history_menu.h"
#include "ui/sync/collection_git/panel_pieces.h"
#include "ui/sync/collection_git/target_header.h"

namespace ui::sync::collection_git {

namespace git_panel = app::collection_git::panel;

namespace pui = platform::ui;
namespace cg = app::collection_git;
using Cx = chrome::ViewContext const&;
using GitCx = pui::Context<app::VelmorApp>;

namespace {

// The history list's card answers, for the repository they were read from.
std::shared_ptr<git::CommitCardCache> card_cache(std::optional<std::string> const& folder) {
    // Function statics keep one cache for the whole process, so the history rows and the
    // previous-commit bar share the card answers as long as both ask with the same folder.
    static std::optional<std::string> for_folder;
    static std::shared_ptr<git::CommitCardCache> cache;
    // Only the latest folder is remembered. Asking for "/a", "/a", "/b" and "/a" again gives one
    // cache for the first two calls, a second for "/b" and a third, empty one for the return. No
    // folder counts as a value of its own. The old cache lives on while someone still holds its
    // pointer.
    if (!cache || for_folder != folder) {
        cache = std::make_shared<git::CommitCardCache>();
        for_folder = folder;
    }
    return cache;
}

// A list whose stored count differs starts again at its first row.
void follow_count(pui::UniformListScrollHandle const& h, std::size_t count) {
    // Only the offset is written, never the stored count. With 120 rows stored and 8 now, an
    // offset from deep in the old list would point past the new end, so it goes to 0. An equal
    // count keeps the scroll position, even when the rows themselves are different ones.
    auto& s = h.state();
    if (s.count != count) s.offset = 0;
}

pui::AnyElement tab_bar(Cx cx, GitPanelViews const& views) {
    auto const& g = cx.app.git;
    bool const loaded = g.status.has_value();
    // Stays none both before a status is read and for an unchanged working tree, so the tab button
    // gets either a count of 1 or more or no count, not a 0.
    std::optional<std::size_t> count;
    if (loaded && !g.status->entries.empty()) count = g.status->entries.size();
    auto divider = cx.roles.border.opacity(0.6f);
    return pui::div()
        .flex_row()
        .w_full()
        .h(32)
        .flex_none()
        .child(views.tab_button(
            cx, {"git-tab-changes", "Changes", count, !g.history_tab, 0, "Toggle Changes Tab", "ctrl-1"}))
        .child(pui::div().w(1).h_full().bg(divider))
        .child(views.tab_button(cx, {"git-tab-history", "History", std::nullopt, g.history_tab, 1,
                                     "Toggle History Tab", "ctrl-2"}))
        .into_any();
}

pui::AnyElement changes_list(Cx cx, GitPanelViews const& views) {
    auto const& g = cx.app.git;
    // The row count comes from the view made with the panel settings, the same rows that
    // `changes_row` is asked for by index; the tab bar counts the status entries instead.
    std::size_t const n = g.changes_view(cx.app.settings.git_panel)->size();
    follow_count(g.changes_list, n);
    // The row callback gets its own window and app and may run after this function has returned,
    // so it must not hold on to `cx`. It captures copies of what it needs; `slots` is the
    // exception, a plain pointer whose target must still exist when the rows are built.
    auto list = pui::uniform_list("git-entries-list", n,
                                  [views, cx_app = cx.entity, palette = cx.palette, slots = &cx.slots](
                                      std::size_t b, std::size_t e, pui::Window& w, pui::App& ui) {
                                      // Rows are drawn with the context made for the range, `rcx`,
                                      // and not with the one this function was called with.
                                      return git::build_row_range(
                                          palette, cx_app, slots, b, e, w, ui,
                                          [&](std::size_t i, Cx rcx) { return views.changes_row(rcx, i); });
                                  })
                    .track_scroll(g.changes_list);
    return pui::div()
        .id("git-entries")
        .flex_grow()
        .min_w_0()
        .min_h(0.f)
        .flex_col()
        .on_mouse_down(pui::MouseButton::Right,
                       [weak = cx.entity](pui::MouseDownEvent const& e, pui::Window& w, pui::App& ui) {
                           // Keeps the press from also reaching handlers further out.
                           w.stop_propagation();
                           chrome::update_app(weak, ui, [&](app::VelmorApp& v, GitCx&) {
                               // Whatever transient UI is open is cleared first and the new menu
                               // is set last; the other way round the clearing could take away the
                               // menu just opened.
                               v.reset_transient_ui();
                               v.git.clear_transient_ui();
                               v.git.changes_menu = cg::ChangesMenu{std::nullopt, e.position};
                           });
                       })
        .child(std::move(list))
        .into_any();
}

// Shows the reason from `git_empty_text` and at most one button below it. The button that
// initializes a repository also needs `busy_label` to be unset, so it is not offered while an
// operation is running.
pui::AnyElement empty_state(Cx cx, std::optional<bool> git_ok) {
    auto const& g = cx.app.git;
    auto box = pui::div().flex_col().flex_grow().min_h(0.f).items_center().justify_center().gap(6).child(
        pui::div()
            .text_size(14)
            .text_color(cx.roles.text_muted)
            .child(pui::text(git_empty_text(cx.app, git_ok))));
    bool const loaded = git_panel::current_git_target(cx.app) && g.status;
    auto const& base = g.base_branch;
    // The button needs a clean tree on a named branch and a base that was read for this very
    // branch; a base still held from the branch checked out before does not count. On "feature"
    // with base "main" the button shows, on "main" with base "main" it does not, as there is
    // nothing to compare.
    if (loaded && g.status->entries.empty() && g.status->branch && base.for_branch == g.status->branch &&
        base.base && base.base->short_name != *g.status->branch)
        box.child(panel_text_button(
            "git-view-branch-diff", "View Branch Diff", "Compare this branch with the default branch",
            [](app::VelmorApp& v, GitCx& c) { git_panel::open_branch_diff(v, c); }, cx));
    else if (git_panel::current_git_target(cx.app) && g.not_a_repository && !g.busy_label)
        box.child(panel_text_button(
            "git-init", "Initialize Repository", "git init",
            [](app::VelmorApp& v, GitCx& c) { git_panel::git_init_task(v, c); }, cx));
    return std::move(box).into_any();
}

pui::AnyElement history_content(Cx cx, GitPanelViews const& views) {
    auto const& g = cx.app.git;
    auto const& r = cx.roles;
    if (g.history_error)
        return pui::div()
            .id("git-history")
            .flex_col()
            .flex_grow()
            .items_center()
            .justify_center()
            .gap(4)
            .px(12)
            .child(pui::div()
                       .text_size(14)
                       .text_color(r.text_muted)
                       .child(pui::text("Failed to load commit history")))
            .child(pui::div()
                       .id("git-history-error")
                       .text_size(11)
                       .text_color(r.text_placeholder.opacity(0.8f))
                       .child(pui::text(*g.history_error)))
            .into_any();
    // The order of these checks matters: an empty `history` means "no commits" only once loading
    // has finished. Tested the other way round, the panel would claim "No commits yet" while the
    // first read is still running.
    if (!g.history_loaded) return views.history_placeholder(cx, "Loading Commit History\u2026", r.text_muted);
    if (g.history.empty()) return views.history_placeholder(cx, "No commits yet", r.text_muted);
    std::size_t const n = git::history_item_count(g);
    follow_count(g.history_list, n);
    std::optional<std::string> folder;
    if (g.status) folder = g.status->folder;
    // The list callback copies this whole context, so the rows of one list share a single "now"
    // from `std::time` and one card cache. Without a status the ahead count is passed as 0.
    git::HistoryRowsContext ctx{g.history_selection,
                                folder,
                                cx.palette,
                                card_cache(folder),
                                g.status ? g.status->ahead : 0,
                                g.history_keyboard_nav,
                                static_cast<std::int64_t>(std::time(nullptr)),
                                cx.entity,
                                &cx.slots};
    auto list = pui::uniform_list("git-history-list", n,
                                  [ctx](std::size_t b, std::size_t e, pui::Window& w, pui::App& ui) {
                                      return git::render_git_history_range(ctx, b, e, w, ui);
                                  })
                    .track_scroll(g.history_list);
    return pui::div().id("git-history").flex_grow().min_h(0.f).flex_col().child(std::move(list)).into_any();
}

// A running operation takes the line over from the notice. The notice is not cleared by that and
// shows again once the label is gone, if nothing has replaced it. Only the notice can be pressed
// away; the busy line has no handler.
std::optional<pui::AnyElement> status_line(Cx cx) {
    auto const& g = cx.app.git;
    if (g.busy_label)
        return render_panel_status_line(std::string(*g.busy_label) + "\u2026", cx.roles.text_placeholder);
    if (!g.notice.text || g.notice.text->empty()) return std::nullopt;
    return pui::div()
        .id("git-notice")
        .w_full()
        .cursor_pointer()
        .on_mouse_down(pui::MouseButton::Left, panel_press(cx.entity,
                                                           [](app::VelmorApp& v, GitCx&) {
                                                               // Clearing the text is enough to remove the action
                                                               // buttons too, because `notice_actions` draws none
                                                               // without a text.
                                                               v.git.notice.text.reset();
                                                               v.git.notice.shown_at.reset();
                                                           }))
        .child(render_panel_status_line(*g.notice.text,
                                        g.notice.is_error ? cx.roles.error : cx.roles.text_placeholder))
        .into_any();
}

// The missing-author notice is recognised by its exact text and returns its own button before
// `g.notice_actions` is looked at. An unset text compares unequal to the message, so that test
// needs no check of its own.
std::optional<pui::AnyElement> notice_actions(Cx cx) {
    auto const& g = cx.app.git;
    // A commit that git refused for want of an author: the commands that set
    // one, ready to paste into a terminal.
    if (g.notice.text == cg::kNoIdentityMessage)
        return pui::div()
            .id("git-notice-actions")
            .flex_row()
            .w_full()
            .items_center()
            .pl(10)
            .pr(8)
            .pb(4)
            .child(panel_text_button(
                "git-notice-copy-identity", "Copy Commands", std::nullopt,
                [](app::VelmorApp&, GitCx& c) {
                    (void)c.app().platform().write_to_clipboard(std::string(cg::kIdentityCommands));
                },
                cx))
            .into_any();
    // Returning none rather than an empty row keeps a padded blank strip out of the panel.
    if (!g.notice.text || g.notice_actions.empty()) return std::nullopt;
    auto row =
        pui::div().id("git-notice-actions").flex_row().w_full().items_center().gap(6).pl(10).pr(8).pb(4);
    // Every action other than `ViewLog` lands in the else branch, so a new enum value needs a
    // branch of its own here to avoid showing the pull request button.
    for (auto a : g.notice_actions) {
        if (a == cg::GitNoticeAction::ViewLog)
            row.child(panel_text_button(
                "git-notice-view-log", "View Log", std::nullopt,
                [](app::VelmorApp& v, GitCx&) {
                    // Tested at the press and not when the row is drawn, since the log may have
                    // gone in between.
                    if (v.git.remote_log) v.git.remote_log_open = true;
                },
                cx));
        else
            row.child(panel_text_button(
                "git-notice-create-pr", "Create Pull Request", std::nullopt,
                [](app::VelmorApp& v, GitCx& c) { git_panel::open_pull_request_page(v, c); }, cx));
    }
    return std::move(row).into_any();
}

// Returns the pieces separately so that they become direct children of the panel's column and the
// flex settings below act on the panel's height. The commit area comes first, followed by at most
// one bar: the amend bar wins over the previous-commit bar, and with neither an amend nor a last
// commit there is none.
std::vector<pui::AnyElement> commit_area(Cx cx, GitPanelViews const& views, bool expanded) {
    auto const& g = cx.app.git;
    auto const& r = cx.roles;
    std::vector<pui::AnyElement> out;
    auto area =
        pui::div().flex_col().w_full().child(views.target_header(cx, false)).child(views.commit_editor(cx));
    // When expanded, the area fills the height left by the missing changes list, and the zero
    // minimum height lets it shrink below its content. Otherwise it keeps its natural height and
    // the list gets the rest.
    if (expanded)
        area.flex_grow().flex_shrink(1).min_h(0.f);
    else
        area.flex_none();
    out.push_back(std::move(area).into_any());
    if (g.amend) {
        out.push_back(
            pui::div()
                .id("git-amend-bar")
                .flex_row()
                .w_full()
                .items_center()
                .justify_between()
                .gap(6)
                .px(8)
                .py(6)
                .border_t(1)
                .border_color(r.border.opacity(0.8f))
                .child(pui::div().text_size(12).text_color(r.text).child(
                    pui::text("This will update your most recent commit.")))
                .child(pui::div()
                           .id("git-amend-cancel")
                           .h(22)
                           .px(4)
                           .rounded(4)
                           .flex_row()
                           .items_center()
                           .text_size(12)
                           .cursor_pointer()
                           .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
                           .active([a = pui::from_rgba(cx.palette.element_active)](pui::StyleRefinement& s) {
                               s.bg(a);
                           })
                           .on_mouse_down(pui::MouseButton::Left, panel_press(cx.entity,
                                                                              [](app::VelmorApp& v, GitCx&) {
                                                                                  // Leaves amend mode and closes the commit menu; the
                                                                                  // message in the editor is not touched here.
                                                                                  v.git.amend = false;
                                                                                  v.git.commit_menu_open =
                                                                                      false;
                                                                              }))
                           .child(pui::text("Cancel")))
                .into_any());
    } else if (g.last_commit) {
        // A reference into the app state, good for this render only. The press handler below
        // therefore captures its own copy of the subject.
        auto const& last = *g.last_commit;
        // Uses the same cache key as `history_content`, so cards fetched on one tab are still
        // there on the other.
        std::optional<std::string> folder;
        if (g.status) folder = g.status->folder;
        // The id the panel last read for HEAD names the commit the bar shows,
        // also after an amend that kept its subject.
        git::CommitCardRequest head{last.sha.empty() ? "HEAD" : last.sha,
                                    "",
                                    "",
                                    last.subject,
                                    0,
                                    {},
                                    folder,
                                    std::nullopt,
                                    cx.palette,
                                    card_cache(folder)};
        // Takes the free width and may shrink to nothing, so a long subject is cut with an
        // ellipsis instead of pushing the icon buttons out of the row.
        auto previous =
            pui::div()
                .id("git-previous-commit")
                .flex_1()
                .min_w_0()
                .overflow_hidden()
                .whitespace_nowrap()
                .text_ellipsis()
                .text_size(12)
                .px(4)
                .cursor_pointer()
                .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
                .hoverable_tooltip(git::build_commit_tooltip(std::move(head), cx.entity, &cx.slots))
                .on_mouse_down(pui::MouseButton::Left,
                               panel_press(cx.entity,
                                           [subject = last.subject](app::VelmorApp& v, GitCx& c) {
                                               git_panel::open_commit_diff(v, "HEAD", subject, c);
                                           }))
                .child(pui::text(last.subject));
        auto row = pui::div()
                       .id("git-previous-bar")
                       .flex_row()
                       .w_full()
                       .flex_none()
                       .items_center()
                       .justify_between()
                       .p(6)
                       .gap(6)
                       .border_t(1)
                       .border_color(r.border.opacity(0.8f))
                       .child(std::move(previous));
        // A repository's first commit has no parent for HEAD to go back to, so it gets no Uncommit
        // button.
        if (last.has_parent)
            row.child(panel_icon_button(
                "git-uncommit", "icons/zed/undo.svg", uncommit_tooltip(g.pushed_upstream_remote),
                [](app::VelmorApp& v, GitCx& c) { git_panel::request_uncommit(v, c); }, cx));
        row.child(panel_icon_button(
            "git-history-button", "icons/zed/git_graph.svg", "Open Git Graph",
            [](app::VelmorApp& v, GitCx&) { open_graph_from_panel(v); }, cx));
        out.push_back(std::move(row).into_any());
    }
    return out;
}

// The grab strip is 8 px wide and shifted out by 4, so it straddles the panel's edge. The visible
// line starts at 3 and is 2 wide: for a left edge at 0 the strip covers -4 to 4 and the line -1 to
// 1, centred on the edge.
pui::AnyElement resize_handle(Cx cx, bool left_edge) {
    auto accent = cx.roles.accent_translucent;
    // Keeps the line coloured for the whole drag, also when the pointer leaves the strip and the
    // hover style no longer applies.
    bool const dragging = cx.app.layout.drag.kind == app::model::DragKind::GitPanel;
    auto line = pui::div()
                    .absolute()
                    .left(3)
                    .top(10)
                    .bottom(10)
                    .w(2)
                    .bg(dragging ? accent : pui::kTransparent)
                    .group_hover("git-dock-resize", [accent](pui::StyleRefinement& s) { s.bg(accent); });
    auto handle = pui::div()
                      .group("git-dock-resize")
                      .absolute()
                      .top(0)
                      .bottom(0)
                      .w(8)
                      .cursor(pui::CursorStyle::ResizeColumn)
                      .on_mouse_down(pui::MouseButton::Left,
                                     [weak = cx.entity, left_edge](pui::MouseDownEvent const& e,
                                                                   pui::Window& w, pui::App& ui) {
                                         w.stop_propagation();
                                         chrome::update_app(weak, ui, [&](app::VelmorApp& v, GitCx&) {
                                             start_panel_drag(v, e.position.x, left_edge);
                                         });
                                     });
    if (left_edge)
        handle.left(-4);
    else
        handle.right(-4);
    return std::move(handle).child(std::move(line)).into_any();
}

}  // namespace

// The table is built on the first call and lives until the program ends, so the returned reference
// can serve as a default argument. Two of its lambdas call this function again; that works because
// they run at drawing time, after the static is complete. Calling one during the initialisation
// would re-enter it.
GitPanelViews const& product_git_panel_views() {
    // The initialisers are matched to the fields by position. Several fields have the same
    // signature, so swapping two of them would still compile and draw the wrong piece.
    static GitPanelViews const views{
        [](Cx cx, TabButton const& t) { return git::render_git_panel_tab(cx, t); },
        [](Cx cx, std::size_t i) { return git::render_git_changes(cx, i); },
        [](Cx, std::string const& text, pui::Hsla c) { return git::render_git_history_message(text, c); },
        [](Cx cx) { return render_changes_header(cx, product_git_panel_views()); },
        [](Cx cx, bool top) { return render_target_header(cx, top, product_git_panel_views()); },
        [](Cx cx) { return render_commit_editor(cx); },
        [](Cx cx) { return render_entry_menu(cx).value_or(pui::div().into_any()); },
        [](Cx cx) { return render_panel_menu(cx); },
        [](Cx cx, std::string const& id, std::uint64_t added, std::uint64_t removed) {
            return pui::div().id(id).child(git::render_line_stats(added, removed, cx.palette)).into_any();
        },
        [](Cx cx) { return git::render_git_picker_popover(cx); },
    };
    return views;
}

// The first matching reason wins, from the most basic to the most specific. `git_ok == false`
// holds only for a probe that answered no; none compares unequal to false, so an unanswered probe
// falls through, for example to "Reading repository…" while there is no status yet.
std::string git_empty_text(app::VelmorApp const& app, std::optional<bool> git_ok) {
    if (!git_panel::current_git_target(app)) return "Open a collection from a folder to use Git";
    if (git_ok == false) return "git was not found on PATH";
    if (app.git.not_a_repository) return "No Git Repositories";
    if (!app.git.status) return "Reading repository\u2026";
    return "No changes to commit";
}

// With "origin" the text ends in "already pushed to origin."; without a remote it is the bare
// button name.
std::string uncommit_tooltip(std::optional<std::string> const& pushed_to) {
    if (!pushed_to) return "Uncommit";
    return "Uncommit \u00b7 This commit was already pushed to " + *pushed_to + ".";
}

// Records the pointer position and the panel width at the press as the drag's starting values; the
// width itself does not change here.
void start_panel_drag(app::VelmorApp& v, float x, bool left_edge) {
    v.layout.drag = {app::model::DragKind::GitPanel, x, v.git.panel_width, 0, left_edge};
    // Docked left, the panel stands in the sidebar's place.
    if (!left_edge) v.layout.sidebar_collapsed = false;
}

void open_graph_from_panel(app::VelmorApp& v) {
    git_panel::open_git_graph_tab(v);
    auto& g = v.git;
    // Without a path filter the graph keeps its rows, selection and details.
    if (!g.graph_path) return;
    // The selection, details and page size belong to the filtered graph and are dropped together
    // with the filter. Nothing is read here; the flag at the end only asks for a refresh.
    g.graph_path.reset();
    ++g.graph_generation;
    g.graph_page_size = cg::kGraphPageSize;
    g.commit_details.reset();
    g.graph_selection.reset();
    g.refresh_requested = true;
}

pui::AnyElement render_git_panel(Cx cx, GitPanelViews const& views) {
    auto const& g = cx.app.git;
    auto const target = git_panel::current_git_target(cx.app);
    // A status counts only together with a current target, so one left over without a target is
    // not drawn. The code below relies on this before it reads `g.status`.
    bool const loaded = target && g.status;
    bool const changes_view = loaded && !g.history_tab;
    bool const expanded = g.commit_editor_expanded;
    // The expanded editor hides the tabs only in the Changes view. On the History tab the flag is
    // ignored, which leaves the tab bar there to switch back with.
    bool const tabs_hidden = changes_view && expanded;
    bool const right = cx.app.settings.git_panel.dock == domain::persistence::GitPanelDock::right;
    std::optional<bool> git_ok;
    // The probe is asked only when there is a target. Without one `git_ok` stays none, which does
    // no harm, as `git_empty_text` returns its first message before looking at it.
    if (target) git_ok = git_availability(cx.ui, cx.entity);

    auto root = pui::div()
                    .id("collection-git-panel")
                    .flex_col()
                    .relative_position()
                    .w(g.panel_width)
                    .min_w(cg::kGitPanelMinWidth)
                    .flex_shrink_0()
                    .min_h(0.f)
                    .h_full()
                    .bg(cx.roles.panel_background);
    if (cx.app.git_panel_visible() && right) root.border_l(1).border_color(cx.roles.border);
    if (!tabs_hidden) root.child(tab_bar(cx, views));
    // The header stays when the editor is expanded; only the list or the empty state gives way to
    // it.
    if (changes_view) {
        root.child(views.changes_header(cx));
        if (!expanded) {
            if (!g.status->entries.empty())
                root.child(changes_list(cx, views));
            else
                root.child(empty_state(cx, git_ok));
        }
    } else if (loaded) {
        // Loaded but not the Changes view can only mean the History tab.
        root.child(history_content(cx, views));
    } else {
        root.child(empty_state(cx, git_ok));
    }
    if (auto s = status_line(cx)) root.child(std::move(*s));
    if (auto a = notice_actions(cx)) root.child(std::move(*a));
    // The commit area brings its own target header without a top border. The other views have no
    // commit area, so the header is drawn alone and asks for the border.
    if (changes_view)
        root.children(commit_area(cx, views, expanded));
    else
        root.child(views.target_header(cx, true));
    if (g.entry_menu) root.child(views.entry_menu(cx));
    if (g.changes_menu) root.child(views.panel_menu(cx));
    // A menu opened from the graph shows on the graph page.
    if (!g.history_menu_from_graph)
        if (auto menu = render_history_row_menu(cx)) root.child(std::move(*menu));
    // A panel docked right is resized at its left edge, otherwise at its right edge.
    root.child(resize_handle(cx, cx.app.git_panel_visible() && right));
    return std::move(root).into_any();
}

}  // namespace ui::sync::collection_git
