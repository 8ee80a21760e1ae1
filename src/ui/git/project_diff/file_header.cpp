/*
 * Builds a file's header row from its diff, its git status entry and the page's hover and
 * selection state. Rendering changes nothing: presses go through `press` to handlers that hold
 * their own copy of the path and act on the app later. The hover handler writes `hovered_file` on
 * the page, and the next render reads it back to decide whether the row is highlighted. The page
 * must exist while rendering; the hover handler checks for it again, since it runs later.
 */
#include "ui/git/project_diff/file_header.h"

#include <span>

#include "app/collection_git/lookups.h"
#include "app/collection_git/panel/panel_ops.h"
#include "app/collection_git/panel/shell_links.h"
#include "platform/ui/elements.h"
#include "ui/chrome/widgets.h"
#include "ui/git/change_marks.h"
#include "ui/git/project_diff/diff_lines.h"
#include "ui/git/project_diff/stack_tooltip.h"
#include "ui/git/row_handlers.h"

namespace ui::git::project_diff {

namespace git_panel = app::collection_git::panel;

namespace pui = platform::ui;
namespace cg = app::collection_git;
using app::VelmorApp;
using Cx = pui::Context<VelmorApp>;

namespace {

// Shared by the fold button and the header itself, so both treat Alt alike. With Alt held the path
// plays no part, since the toggle covers all files.
void fold(VelmorApp& v, std::string const& path, bool alt) {
    if (alt)
        git_panel::toggle_all_diff_files(v);
    else
        git_panel::toggle_diff_file_collapsed(v, path);
}

// Controls inside the header pass `stop` as true and the header passes false. The header has a
// left press of its own that folds, so a press that went on from an inner control to the header
// would fold the file as well.
pui::Handler<pui::MouseDownEvent> press(pui::WeakEntity<VelmorApp> weak, bool stop, RowPress fn) {
    return row_press(std::move(weak), std::move(fn), stop);
}

// Added and untracked files share one colour. `default` takes the modified kind, which is also
// what a file without a status entry gets.
pui::Hsla name_colour(cg::GitChangeKind kind, app::theme::Theme const& t) {
    switch (kind) {
        case cg::GitChangeKind::Added:
        case cg::GitChangeKind::Untracked: return pui::from_rgba(t.created);
        case cg::GitChangeKind::Renamed: return pui::from_rgba(t.text);
        case cg::GitChangeKind::Conflicted: return pui::from_rgba(t.conflict);
        case cg::GitChangeKind::Deleted: return pui::from_rgba(t.text_disabled);
        default: return pui::from_rgba(t.modified);
    }
}

}  // namespace

// Cuts after the last slash, which stays with the folder, so the two parts joined give the path
// again: "src/ui/a.cpp" becomes "src/ui/" and "a.cpp". Without a slash the folder is empty and the
// whole path is the name.
std::pair<std::string, std::string> split_diff_path(std::string_view path) {
    auto const slash = path.rfind('/');
    if (slash == std::string_view::npos) return {"", std::string(path)};
    return {std::string(path.substr(0, slash + 1)), std::string(path.substr(slash + 1))};
}

// Conflict blocks in the diff settle it alone. `entry` may be null, and then only the blocks
// count.
bool file_conflicted(cg::FileDiff const& file, cg::GitStatusEntry const* entry) {
    if (!file.conflicts.empty()) return true;
    if (!entry) return false;
    char const x = entry->index_status, y = entry->worktree_status;
    // Git marks an unmerged file with a U on either side, or with AA (both added) or DD (both
    // deleted). A single A or D is an ordinary change, so these letters count only as pairs.
    return x == 'U' || y == 'U' || (x == 'A' && y == 'A') || (x == 'D' && y == 'D');
}

pui::AnyElement render_diff_file_header(chrome::ViewContext const& cx, std::size_t n,
                                        cg::FileDiff const& file, bool collapsed) {
    auto const& app = cx.app;
    auto const& r = cx.roles;
    auto const& t = cx.palette;
    auto const& page = *app.git.project_diff;
    // `entry` is null while no status is loaded. A null entry gives the modified colour and an
    // empty stage box.
    cg::GitStatusEntry const* entry =
        app.git.status ? cg::find_status_entry(app.git.status->entries, file.path) : nullptr;
    auto const kind = entry ? cg::git_repo::change_kind(entry->index_status, entry->worktree_status)
                            : cg::GitChangeKind::Modified;
    int const staged = entry ? staged_state(std::span<cg::GitStatusEntry const>(entry, 1)) : 0;
    bool const highlighted = file_has_selected_hunk(page, n) || page.hovered_file == n;
    bool const working_tree = !page.shows_revision() && !page.shows_range();
    auto const [folder, name] = split_diff_path(file.path);
    bool const deleted = kind == cg::GitChangeKind::Deleted;
    auto const id = static_cast<std::int64_t>(n);
    // Handlers outlive this call and `file` is only a reference, so each captures a copy of the
    // path.
    std::string const path = file.path;

    auto fold_button =
        pui::div()
            .id("git-diff-fold-" + std::to_string(n))
            .size(28)
            .flex_none()
            .rounded(2)
            .flex_row()
            .items_center()
            .justify_center()
            .cursor_pointer()
            .hover([h = r.element_selected](pui::StyleRefinement& s) { s.bg(h); })
            .tooltip([slots = &cx.slots, roles = r, collapsed](pui::Window&, pui::App&) {
                return slots->text_tooltip(roles, collapsed ? "Unfold Excerpt" : "Fold Excerpt",
                                           {"Alt+click to toggle all"});
            })
            .on_mouse_down(pui::MouseButton::Left,
                           press(cx.entity, true,
                                 [path](VelmorApp& v, Cx&, pui::MouseDownEvent const& e) {
                                     fold(v, path, e.modifiers.alt);
                                 }))
            .child(render_chevron_icon(collapsed, r.text_placeholder));

    auto header =
        pui::div()
            .id(pui::ElementId("git-diff-header", id))
            .flex_row()
            .w_full()
            .h(34)
            .items_center()
            .gap(6)
            .pl(4)
            .pr(8)
            .rounded(2)
            .border(1)
            .border_color(r.border)
            .bg(r.panel_background)
            .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
            .on_mouse_down(pui::MouseButton::Left,
                           press(cx.entity, false,
                                 [path](VelmorApp& v, Cx&, pui::MouseDownEvent const& e) {
                                     fold(v, path, e.modifiers.alt);
                                 }))
            .on_mouse_down(pui::MouseButton::Right,
                           press(cx.entity, false,
                                 [path](VelmorApp& v, Cx&, pui::MouseDownEvent const& e) {
                                     // The reset runs before the menu is set, so it cannot clear
                                     // the new menu.
                                     cg::shell_links::reset_transient_ui(v);
                                     v.git.entry_menu = cg::EntryMenu{path, e.position};
                                 }))
            .on_hover([weak = cx.entity, n](bool inside, pui::Window&, pui::App& ui) {
                (void)weak.update(ui, [&](VelmorApp& v, Cx& c) {
                    auto& p = v.git.project_diff;
                    if (!p) return;
                    auto const before = p->hovered_file;
                    // Leaving clears the field only while it still names this file. When the
                    // pointer goes from file 2 to file 3 and the enter for 3 is handled first, the
                    // late leave for 2 finds 3 and keeps it.
                    if (inside)
                        p->hovered_file = n;
                    else if (p->hovered_file == n)
                        p->hovered_file.reset();
                    // The selected hunk's file is highlighted either way.
                    auto const selected =
                        p->selected_hunk ? std::optional<std::size_t>(p->selected_hunk->first) : std::nullopt;
                    // Tells whether hover alone lights `f`. An empty value lights nothing, and the
                    // selected hunk's file is lit without hover.
                    auto const lit = [&](std::optional<std::size_t> f) { return f && f != selected; };
                    // Redraws only when the look changes. With the selected hunk in file 2, moving
                    // from no file onto 2 changes `hovered_file` but lights nothing new, so there
                    // is no redraw; moving on from 2 to 5 lights 5 and redraws.
                    if (before != p->hovered_file && (lit(before) || lit(p->hovered_file))) c.notify();
                });
            })
            .child(std::move(fold_button));

    if (working_tree) {
        // 2 checks the box and 1 shows it mixed; anything else, including the 0 used when there is
        // no entry, leaves it empty.
        auto state = staged == 2   ? chrome::CheckState::Checked
                     : staged == 1 ? chrome::CheckState::Mixed
                                   : chrome::CheckState::Unchecked;
        header.child(pui::div()
                         .id("git-diff-stage-" + std::to_string(n))
                         .size(20)
                         .flex_none()
                         .flex_row()
                         .items_center()
                         .justify_center()
                         .cursor_pointer()
                         .on_mouse_down(pui::MouseButton::Left,
                                        press(cx.entity, true,
                                              [path](VelmorApp& v, Cx& c, pui::MouseDownEvent const&) {
                                                  git_panel::toggle_entry_staged(v, path, c);
                                              }))
                         .child(chrome::render_checkbox(state, false, r)));
    }

    // The box is added with or without a dot, so names start at the same offset in conflicted and
    // other rows.
    auto dot_box = pui::div().size(12).flex_none().flex_row().items_center().justify_center();
    if (file_conflicted(file, entry))
        dot_box.child(pui::div()
                          .id("git-diff-conflict-dot")
                          .size(6)
                          .rounded(9999)
                          .bg(pui::from_rgba(t.version_control_conflict)));
    header.child(std::move(dot_box));

    auto open_file = [path](VelmorApp& v, Cx& c, pui::MouseDownEvent const&) {
        git_panel::open_diff_file(v, path, c);
    };
    auto name_button = pui::div()
                           .id(pui::ElementId("git-diff-name", id))
                           .flex_row()
                           .items_center()
                           .gap(4)
                           .px(4)
                           .rounded(2)
                           .flex_none()
                           .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
                           .tooltip([slots = &cx.slots, roles = r, path](pui::Window&, pui::App&) {
                               // The full path is shown here because the folder in the row can be
                               // cut with an ellipsis.
                               return slots->text_tooltip(roles, "Open File", {path});
                           })
                           .on_mouse_down(pui::MouseButton::Left, press(cx.entity, true, open_file));
    if (app.settings.git_panel.file_icons)
        name_button.child(pui::svg().path("icons/file-text.svg").size(14).color(r.text_muted));
    auto name_text = pui::div()
                         .font_family(kCodeFont)
                         .text_size(14)
                         .whitespace_nowrap()
                         .text_color(name_colour(kind, t))
                         .child(pui::text(name));
    if (deleted) {
        pui::TextStyle struck;
        struck.strikethrough = true;
        name_text.text_style(struck);
    }
    name_button.child(std::move(name_text));

    // The name keeps its width (`flex_none`) while the folder may shrink to nothing and ends in an
    // ellipsis, so in a narrow window the folder gives way first.
    auto names = pui::div()
                     .flex_row()
                     .flex_grow()
                     .flex_shrink()
                     .min_w_0()
                     .items_center()
                     .gap(2)
                     .overflow_hidden()
                     .child(std::move(name_button))
                     .child(pui::div()
                                .min_w_0()
                                .font_family(kCodeFont)
                                .text_size(14)
                                .text_color(deleted ? r.text_disabled : r.text_muted)
                                .whitespace_nowrap()
                                .text_ellipsis()
                                .overflow_hidden()
                                .child(pui::text(folder)));
    auto extras = pui::div().flex_row().items_center().gap(8).flex_none();
    if (file.added + file.removed != 0) extras.child(render_diff_stat(file.added, file.removed, t));
    if (highlighted) {
        // Scales the alpha on a copy, since the roles belong to the whole view: 1.0 becomes 0.6,
        // and a border already at 0.5 becomes 0.3.
        auto border = r.border;
        border.a *= 0.6f;
        extras.child(pui::div()
                         .id(pui::ElementId("git-diff-open", id))
                         .flex_row()
                         .h(22)
                         .px(4)
                         .gap(4)
                         .items_center()
                         .rounded(4)
                         .border(1)
                         .border_color(border)
                         .cursor_pointer()
                         .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
                         .on_mouse_down(pui::MouseButton::Left, press(cx.entity, true, open_file))
                         .text_size(14)
                         .text_color(r.text)
                         .child(pui::text("Open File")));
    }
    // This area has no press handler of its own, so a press beside the name or the button is left
    // to the header, which folds.
    header.child(pui::div()
                     .id(pui::ElementId("git-diff-path", id))
                     .flex_row()
                     .flex_grow()
                     .flex_shrink()
                     .min_w_0()
                     .h_full()
                     .items_center()
                     .gap(4)
                     .overflow_hidden()
                     .cursor_pointer()
                     .child(std::move(names))
                     .child(std::move(extras)));

    // The padding lies outside the header's border and hover fill, which leaves a 4 px gap around
    // them.
    return pui::div()
        .id("git-diff-file-" + std::to_string(n))
        .flex_col()
        .w_full()
        .flex_none()
        .child(pui::div().p(4).w_full().child(std::move(header)))
        .into_any();
}

}  // namespace ui::git::project_diff
