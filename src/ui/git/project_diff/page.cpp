/*
 * Draws the whole project diff page: toolbar, optional commit header and stash bar, then an error,
 * a spinner, an empty state or the list of rows. `render_project_diff` stacks these parts, and the
 * list calls `render_diff_row` with an index, which turns one entry of `page->rows` into an
 * element. Rows hold only indices into `page->files`, so they are checked against the loaded files
 * before use. Code rows share one sideways offset, `scroll_x`, which the wheel handlers on the
 * list change.
 */
#include "ui/git/project_diff/page.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "app/collection_git/commit_dates.h"
#include "app/collection_git/history.h"
#include "app/collection_git/lookups.h"
#include "app/collection_git/panel/panel_ops.h"
#include "platform/ui/elements.h"
#include "platform/ui/list.h"
#include "ui/chrome/held_context.h"
#include "ui/chrome/widgets.h"
#include "ui/git/author_avatar.h"
#include "ui/git/project_diff/diff_lines.h"
#include "ui/git/project_diff/file_header.h"
#include "ui/git/project_diff/hunk_rows.h"
#include "ui/git/project_diff/toolbar.h"
#include "ui/git/row_handlers.h"
#include "ui/sync/collection_git/remote_button.h"

namespace ui::git::project_diff {

namespace git_panel = app::collection_git::panel;

namespace pui = platform::ui;
namespace cg = app::collection_git;
using app::VelmorApp;
using Cx = pui::Context<VelmorApp>;

namespace {

// Adapts a callback that does not need the mouse event to the three-argument form `row_press`
// takes.
pui::Handler<pui::MouseDownEvent> page_press(pui::WeakEntity<VelmorApp> weak,
                                             std::function<void(VelmorApp&, Cx&)> fn) {
    return row_press(std::move(weak),
                     [fn = std::move(fn)](VelmorApp& v, Cx& cx, pui::MouseDownEvent const&) { fn(v, cx); });
}

// A row of no height. The list needs an element for whatever index it asks for, so an index that
// no longer fits the data is drawn as this and takes no space.
pui::AnyElement empty_row() { return pui::div().w_full().h(0).into_any(); }

// No text cell is wider than the window: what lies past it, scrolled
// sideways, is never shaped.
std::size_t shown_columns(chrome::ViewContext const& cx) {
    // Columns are counted from the start of the line, not from the left edge of the view, so the
    // offset is added: a window 1200 wide scrolled by 300 needs the columns within 1500.
    return columns_within(cx.window.viewport_size().width + cx.app.git.project_diff->scroll_x);
}

float scroll_x(chrome::ViewContext const& cx) { return cx.app.git.project_diff->scroll_x; }

// The longest line of the loaded files, in bytes.
std::size_t longest_line(std::vector<cg::FileDiff> const& files) {
    // Bytes are cheap to count but are not columns: a character stored in three bytes counts as
    // three here. Without any lines the result is 0.
    std::size_t out = 0;
    for (auto const& f : files) {
        for (auto const& h : f.hunks)
            for (auto const& l : h.lines) out = std::max(out, l.text.size());
        // Conflict blocks keep their lines apart from the hunks, so they are counted too;
        // otherwise a long conflict line could not be scrolled to its end.
        for (auto const& c : f.conflicts) {
            for (auto const& l : c.ours_lines) out = std::max(out, l.size());
            for (auto const& l : c.theirs_lines) out = std::max(out, l.size());
        }
    }
    return out;
}

// A sideways turn of the wheel over the list moves every line's code, as
// far as the longest line needs. So does the wheel with Shift held (a
// mouse has no other way), taken before the list would scroll down.
pui::Handler<pui::ScrollWheelEvent> sideways_wheel(pui::WeakEntity<VelmorApp> weak, bool shifted) {
    return [weak = std::move(weak), shifted](pui::ScrollWheelEvent const& e, pui::Window& w, pui::App& ui) {
        // The list registers this handler twice, and exactly one of the two goes on with a given
        // event. Shift with a delta of (0, -3) is taken by the `shifted` one, which reads -3 as
        // sideways. Shift with a delta of (5, 0) is already sideways and goes to the plain one.
        if (shifted != (e.modifiers.shift && e.delta.x == 0)) return;
        float const dx = shifted ? e.delta.y : e.delta.x;
        if (dx == 0) return;
        (void)weak.update(ui, [&](VelmorApp& v, Cx& c) {
            auto& diff = v.git.project_diff;
            // The page may have been closed or be loading again by the time the event arrives.
            if (!diff || !diff->files) return;
            // The id must match the one `body` gives the list's container. Without known bounds
            // the window width stands in for it.
            auto const list = w.bounds_of(pui::ElementId("git-diff-files"));
            float const shown = list ? list->size.width : w.viewport_size().width;
            // In split view a line has half the width, less the inset before its text. A list 1000
            // wide leaves 500 - `kTextInset` in split view and 1000 - `kTextInset` in unified
            // view. A very narrow list would give a negative width, hence the `std::max` with 0
            // below.
            float const cells = shown * (diff->split ? 0.5f : 1.f) - kTextInset;
            float const max = max_scroll_x(longest_line(*diff->files), std::max(cells, 0.f));
            // The delta is subtracted, so a negative one moves further right: an offset of 100
            // with a `dx` of -30 becomes 130, if `max` allows it. `std::clamp` needs `max` to be
            // no less than 0.
            float const next = std::clamp(diff->scroll_x - dx, 0.f, max);
            // Held at an end, Shift and the wheel still scroll nothing down.
            if (shifted) w.stop_propagation();
            // A plain event that moves nothing is not stopped, so its vertical part can still be
            // used by others, and no redraw is asked for.
            if (next == diff->scroll_x) return;
            diff->scroll_x = next;
            w.stop_propagation();
            c.notify();
        });
    };
}

// The first added or removed line of a hunk.
std::optional<std::size_t> first_change(cg::DiffHunk const& hunk) {
    // The result is an index into `hunk.lines`, comparable with a row's line index. A hunk of
    // context lines alone gives no value.
    for (std::size_t i = 0; i < hunk.lines.size(); ++i)
        if (hunk.lines[i].kind != cg::DiffLineKind::Context) return i;
    return std::nullopt;
}

bool changed_line(cg::DiffHunk const& hunk, std::optional<std::size_t> i) {
    // A side of a split row may have no line at all; the index is tested for presence and range
    // before the line is read.
    return i && *i < hunk.lines.size() && hunk.lines[*i].kind != cg::DiffLineKind::Context;
}

pui::AnyElement unified_row(chrome::ViewContext const& cx, std::size_t index, cg::diff_row::Line const& row) {
    auto const& page = *cx.app.git.project_diff;
    auto const& files = *page.files;
    // The file and hunk indices are checked in this order because the second check reads
    // `files[row.file]`.
    if (row.file >= files.size() || row.hunk >= files[row.file].hunks.size()) return empty_row();
    auto const& file = files[row.file];
    auto const& hunk = file.hunks[row.hunk];
    if (row.line >= hunk.lines.size()) return empty_row();
    auto const& line = hunk.lines[row.line];
    // The flags belong to the hunk as a whole, while the style below combines them with the kind
    // of this one line.
    auto flags = paint::hunk_paint_flags(page, row.file, row.hunk, hunk.lines);
    auto style = paint::diff_line_style(line.kind, flags.staged, flags.mixed, cx.palette);
    auto bounds = paint::change_run_bounds(hunk.lines, row.line);
    auto language = paint::language_for_path(file.path);
    auto words = paint::word_ranges_for_line(page.word_diff, file, row.hunk, row.line);
    auto el = render_unified_line(line, language, words, style, bounds, cx.palette, shown_columns(cx),
                                  scroll_x(cx));
    bool const changed = line.kind != cg::DiffLineKind::Context;
    return render_hunk_row(
        cx, {index, row.file, row.hunk, changed, changed && first_change(hunk) == row.line}, std::move(el));
}

pui::AnyElement split_row(chrome::ViewContext const& cx, std::size_t index,
                          cg::diff_row::SplitLine const& row) {
    auto const& page = *cx.app.git.project_diff;
    auto const& files = *page.files;
    if (row.file >= files.size() || row.hunk >= files[row.file].hunks.size()) return empty_row();
    auto const& file = files[row.file];
    auto const& hunk = file.hunks[row.hunk];
    auto flags = paint::hunk_paint_flags(page, row.file, row.hunk, hunk.lines);
    auto language = paint::language_for_path(file.path);
    auto const columns = shown_columns(cx);
    // Builds one half of the row. The text and word ranges go by `side->line`, the index that came
    // back with the style, not by `i`.
    auto half = [&](std::optional<std::size_t> i) {
        auto side = paint::split_side_style(hunk.lines, i, flags, cx.palette);
        // No style means there is no line to show on this side; the half is still rendered, with a
        // null line, so that the row keeps two halves.
        if (!side) return render_split_half(nullptr, std::nullopt, {}, language, cx.palette);
        auto words = paint::word_ranges_for_line(page.word_diff, file, row.hunk, side->line);
        return render_split_half(&hunk.lines[side->line], side, words, language, cx.palette, columns,
                                 scroll_x(cx));
    };
    auto el = render_split_row(half(row.left), half(row.right), cx.palette);
    bool const changed = changed_line(hunk, row.left) || changed_line(hunk, row.right);
    auto const first = first_change(hunk);
    // `first` is tested on its own because two empty optionals compare equal: without the test, a
    // row with one empty side would count as first in a hunk without changes. With a first change
    // at 3, a row with left 3 and right 5 matches through its left side.
    bool const is_first = first && (row.left == first || row.right == first);
    return render_hunk_row(cx, {index, row.file, row.hunk, changed, changed && is_first}, std::move(el));
}

pui::AnyElement no_changes_notice(chrome::ViewContext const& cx, cg::FileDiff const& file) {
    auto const& status = cx.app.git.status;
    // The status may not be there yet, or may not list the file. Either way `e` is null and the
    // neutral wording is used.
    cg::GitStatusEntry const* e = status ? cg::find_status_entry(status->entries, file.path) : nullptr;
    bool const deleted =
        e && cg::git_repo::change_kind(e->index_status, e->worktree_status) == cg::GitChangeKind::Deleted;
    return render_diff_notice(deleted ? "File is empty" : "No textual changes", cx.palette);
}

pui::AnyElement file_note(chrome::ViewContext const& cx, cg::FileDiff const& file) {
    // `skipped` is tested first, so for a file that was not loaded the count of omitted lines is
    // not shown.
    if (file.skipped)
        return render_diff_notice(
            "Not loaded: this diff is already large. Stage or commit some of it to see the rest.",
            cx.palette);
    return render_diff_notice(std::to_string(file.omitted_lines) + " more lines not shown", cx.palette);
}

// Serves both commits and stashes; a page with a `stash_index` gets no button for copying the SHA.
pui::AnyElement commit_header(chrome::ViewContext const& cx, cg::CommitHeader const& c) {
    auto const& app = cx.app;
    auto const& page = *app.git.project_diff;
    auto const& r = cx.roles;
    bool const stash = page.stash_index.has_value();
    auto [subject, body] = cg::git_repo::split_commit_message(c.message);
    bool const has_body = !body.empty();
    // The open state is kept in `app.git` and not in the page, so it is not tied to the commit
    // shown here.
    bool const open = app.git.commit_description_open;
    auto target = git_panel::current_git_target(app);
    // `folder` is a view that owns no text, so `target` has to stay in scope until the avatar has
    // been built from it.
    std::optional<std::string_view> folder;
    if (target) folder = target->folder;

    auto fold_button = [&] {
        return pui::div()
            .id("git-commit-header-fold")
            .size(22)
            .rounded(4)
            .flex_row()
            .items_center()
            .justify_center()
            .cursor_pointer()
            .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
            .tooltip([slots = &cx.slots, roles = r, open](pui::Window&, pui::App&) {
                // Runs later, when the tooltip is shown. It holds a bare pointer to the slots,
                // which must therefore outlive this element, while the roles and `open` are copies
                // from the time of drawing.
                return slots->text_tooltip(
                    roles, open ? "Fold Commit Description" : "Expand Commit Description", {});
            })
            .on_mouse_down(pui::MouseButton::Left, page_press(cx.entity,
                                                              [](VelmorApp& v, Cx&) {
                                                                  v.git.commit_description_open =
                                                                      !v.git.commit_description_open;
                                                              }))
            .child(pui::svg()
                       .path(open ? "icons/zed/fold_vertical.svg" : "icons/zed/expand_vertical.svg")
                       .size(14)
                       .color(r.text_placeholder));
    };

    auto name_row = pui::div().flex_row().items_center().gap(4).child(
        pui::div().text_size(14).text_color(r.text).child(pui::text(c.author)));
    if (has_body) name_row.child(fold_button());
    // The offset is looked up for the commit's own time and not for now, so a date near midnight
    // does not shift when the local clock changes between winter and summer time.
    auto meta = pui::div().flex_row().items_center().gap(6).min_w_0().child(
        pui::div()
            .id("git-commit-header-date")
            .flex_none()
            .text_size(12)
            .text_color(r.text_placeholder)
            .child(pui::text(cg::format_date_day_first(c.time, cg::local_offset(c.time)))));
    if (!c.email.empty()) {
        meta.child(pui::div()
                       .flex_none()
                       .text_size(12)
                       .text_color(r.text_placeholder)
                       .opacity(0.5f)
                       .child(pui::text("\u2022")))
            .child(pui::div()
                       .id("git-commit-header-email")
                       .min_w_0()
                       .flex_shrink()
                       .text_size(12)
                       .text_color(r.text_placeholder)
                       .whitespace_nowrap()
                       .text_ellipsis()
                       .overflow_hidden()
                       .child(pui::text(c.email)));
    }
    // The avatar is centred in a column `kTextInset` wide. The spacer before the message further
    // down has the same width, so name and message start at the same x; change both together.
    auto left = pui::div()
                    .flex_row()
                    .items_center()
                    .min_w_0()
                    .child(pui::div()
                               .w(kTextInset)
                               .flex_none()
                               .flex_row()
                               .justify_center()
                               .child(render_author_avatar("git-commit-header-avatar", folder, c.sha, c.email,
                                                           40, cx)))
                    .child(pui::div().flex_col().min_w_0().child(std::move(name_row)).child(std::move(meta)));
    auto top = pui::div().flex_row().w_full().items_center().justify_between().pr(10).child(std::move(left));
    if (!stash) {
        // The check mark has no state of its own: it shows while the clipboard text equals this
        // SHA. Copying something else brings the copy icon back at the next draw.
        auto clip = cx.ui.platform().read_from_clipboard();
        bool const copied = clip && *clip == c.sha;
        top.child(pui::div()
                      .id("git-commit-header-copy-sha")
                      .flex_row()
                      .flex_none()
                      .h(22)
                      .px(4)
                      .gap(4)
                      .items_center()
                      .rounded(4)
                      .cursor_pointer()
                      .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
                      .tooltip([slots = &cx.slots, roles = r](pui::Window&, pui::App&) {
                          return slots->text_tooltip(roles, "Copy Commit SHA", {});
                      })
                      .on_mouse_down(pui::MouseButton::Left,
                                     [sha = c.sha](pui::MouseDownEvent const&, pui::Window& w, pui::App& ui) {
                                         // The handler does not go through `page_press`, as it
                                         // changes nothing in the app. It owns a copy of the SHA,
                                         // because `c` is a reference that may be gone by then.
                                         w.stop_propagation();
                                         (void)ui.platform().write_to_clipboard(sha);
                                         // The clipboard is not part of the app's state, so
                                         // nothing else here would ask for the redraw that turns
                                         // the icon into a check mark.
                                         w.refresh();
                                     })
                      .child(pui::svg()
                                 .path(copied ? "icons/zed/check.svg" : "icons/zed/copy.svg")
                                 .size(14)
                                 .color(copied ? r.success : r.text_placeholder))
                      .child(pui::div().text_size(14).text_color(r.text).child(pui::text("Commit SHA"))));
    }
    auto header = pui::div()
                      .id("git-commit-header")
                      .flex_col()
                      .w_full()
                      .flex_none()
                      .py(10)
                      .gap(8)
                      .border_b(1)
                      .border_color(r.border_variant)
                      .bg(r.editor_background)
                      .child(std::move(top));
    // The body is added inside this block, so a message without a subject shows no text at all.
    if (!subject.empty()) {
        auto message = pui::div()
                           .id("git-commit-header-message")
                           .flex_col()
                           .flex_grow()
                           .min_w_0()
                           .text_size(14)
                           .text_color(r.text)
                           .child(pui::text(subject));
        if (has_body && open)
            message.child(pui::div().id("git-commit-header-body").mt(8).child(pui::text(body)));
        // Folded, the message has a fixed height and is clipped. Otherwise it grows with its text
        // up to a cap and then scrolls; a subject without a body takes this branch too, so a long
        // one can wrap. The cap is 12 times the folded height (12 × 25.888 = 310.656), so keep the
        // two in step.
        if (has_body && !open)
            message.h(25.888f).overflow_hidden();
        else
            message.max_h(310.656f).overflow_y_scroll();
        header.child(pui::div()
                         .flex_row()
                         .w_full()
                         .pr(10)
                         .child(pui::div().w(kTextInset).flex_none())
                         .child(std::move(message)));
    }
    return std::move(header).into_any();
}

pui::AnyElement stash_bar(chrome::ViewContext const& cx) {
    auto const& r = cx.roles;
    // `kind` goes unchanged to `stash_page_action`: 0 for Apply, 1 for Pop, 2 for Drop. The
    // numbers passed below must agree with what that function expects.
    auto button = [&](std::string id, std::string label, int kind) {
        return pui::div()
            .id(std::move(id))
            .flex_row()
            .flex_none()
            .h(22)
            .px(4)
            .items_center()
            .justify_center()
            .rounded(4)
            .border(1)
            .border_color(r.border_variant)
            .bg(r.element_background)
            .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
            .cursor_pointer()
            .text_size(12)
            .text_color(r.text)
            .on_mouse_down(pui::MouseButton::Left,
                           page_press(cx.entity, [kind](VelmorApp& v,
                                                        Cx& c) { git_panel::stash_page_action(v, kind, c); }))
            .child(pui::text(std::move(label)));
    };
    return pui::div()
        .id("git-stash-page-bar")
        .flex_row()
        .w_full()
        .flex_none()
        .items_center()
        .gap(6)
        .px(8)
        .py(4)
        .border_b(1)
        .border_color(r.border)
        .bg(r.editor_background)
        .child(button("git-stash-page-apply", "Apply", 0))
        .child(button("git-stash-page-pop", "Pop", 1))
        .child(button("git-stash-page-drop", "Drop", 2))
        .into_any();
}

// Shown in place of the list when the files have loaded and there are none. The remote button is
// drawn through `views`, so the caller decides what it is.
pui::AnyElement empty_state(chrome::ViewContext const& cx, ProjectDiffViews const& views) {
    auto const& r = cx.roles;
    auto col =
        pui::div().flex_col().items_center().gap(4).child(pui::div().text_size(14).text_color(r.text).child(
            pui::text(empty_diff_title(*cx.app.git.project_diff))));
    if (!cx.app.git.remote_names.empty())
        col.child(views.remote_status(cx));
    else
        col.child(pui::div().text_size(14).text_color(r.text).child(pui::text("Remote up to date")));
    col.child(
        pui::div()
            .id("git-diff-empty-close")
            .mt(4)
            .flex_row()
            .h(22)
            .px(4)
            .gap(4)
            .items_center()
            .rounded(4)
            .cursor_pointer()
            .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
            .on_mouse_down(pui::MouseButton::Left,
                           page_press(cx.entity, [](VelmorApp& v, Cx&) { git_panel::close_project_diff(v); }))
            .child(pui::div().text_size(14).text_color(r.text).child(pui::text("Close")))
            .child(pui::div().text_size(12).text_color(r.text_placeholder).child(pui::text("Ctrl+W"))));
    return pui::div()
        .flex_grow()
        .min_h(0.f)
        .w_full()
        .flex_col()
        .items_center()
        .justify_center()
        .child(std::move(col))
        .into_any();
}

// Most rows have a fixed height; the list takes it as measured, so that a
// jump to a far hunk or a long wheel step builds only the rows it shows.
// Rows in view are measured again as they are drawn.
std::optional<float> known_row_height(cg::DiffRow const& row) {
    namespace dr = cg::diff_row;
    if (std::holds_alternative<dr::Line>(row) || std::holds_alternative<dr::SplitLine>(row) ||
        std::holds_alternative<dr::ConflictLine>(row))
        return kCodeLine;
    // The header before a file's first hunk takes no height, as there is no earlier hunk to
    // separate it from: hunk 0 gives 0, hunk 1 gives `kCodeLine`. These heights must agree with
    // what the row renderers draw, or positions worked out for rows out of view will be off.
    if (auto const* h = std::get_if<dr::HunkHeader>(&row)) return h->hunk == 0 ? 0.f : kCodeLine;
    if (std::holds_alternative<dr::ConflictHeader>(row)) return 26.f;
    // File headers, notices and the other kinds have no height given here and stay unset until
    // they are measured.
    return std::nullopt;
}

void prefill_row_heights(cg::ProjectDiffState const& page) {
    // The page is const, but the list's state is reached through its handle and can be written. A
    // height that is already set is kept, so a measured value is not replaced by the assumed one.
    // The loop ends at the shorter of the two arrays, since their lengths may differ.
    auto& heights = page.list.state().heights;
    for (std::size_t i = 0; i < heights.size() && i < page.rows.size(); ++i)
        if (!heights[i]) heights[i] = known_row_height(page.rows[i]);
}

// The order of the tests matters: an error wins even when files are present, and `files` must be
// known to exist before `empty()` is asked of it.
pui::AnyElement body(chrome::ViewContext const& cx, ProjectDiffViews const& views) {
    auto const& page = *cx.app.git.project_diff;
    auto const& r = cx.roles;
    auto fill = [] { return pui::div().flex_grow().min_h(0.f).w_full(); };
    if (page.diff_error)
        return fill()
            .flex_col()
            .items_center()
            .justify_center()
            .child(pui::div().text_size(12.5f).text_color(r.error).child(pui::text(*page.diff_error)))
            .into_any();
    if (!page.files)
        return fill()
            .flex_row()
            .items_center()
            .justify_center()
            .gap(6)
            .child(pui::div()
                       .id("git-diff-loading")
                       .child(chrome::render_accent_spinner(pui::ElementId("git-diff-spinner", 0),
                                                            cx.app.settings.animations, r)))
            .into_any();
    if (page.files->empty()) return empty_state(cx, views);
    // Has to run before the list is laid out, as the list uses the heights to place rows it has
    // not built.
    prefill_row_heights(page);
    // The list calls the row builder after this function has returned, when the reference `cx` may
    // no longer be valid. The callback therefore shares ownership of a held context and takes a
    // view from it for each row.
    auto held = std::make_shared<chrome::HeldViewContext>(cx);
    // `sideways_wheel` finds the list's width by this id. The Shift variant is registered for the
    // capture phase to see the event before the list inside does; the plain one runs in the normal
    // phase.
    return fill()
        .id("git-diff-files")
        .flex_col()
        .on_scroll_wheel(sideways_wheel(cx.entity, false))
        .capture_scroll_wheel(sideways_wheel(cx.entity, true))
        .child(pui::list(page.list, [held](std::size_t i, pui::Window&,
                                           pui::App&) { return render_diff_row(held->view(), i); }))
        .into_any();
}

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold on to the
// reference.
ProjectDiffViews const& product_project_diff_views() {
    static ProjectDiffViews const views{
        [](chrome::ViewContext const& cx) { return sync::collection_git::render_remote_status_button(cx); },
    };
    return views;
}

std::string empty_diff_title(cg::ProjectDiffState const& page) {
    // Tested before the scope, because a page that shows a range has a `scope` value as well,
    // which would otherwise pick the wrong title.
    if (page.shows_range()) return "No changes against the default branch";
    switch (page.scope) {
        case cg::DiffScope::Staged: return "No staged changes";
        case cg::DiffScope::Unstaged: return "No unstaged changes";
        default: return "No uncommitted changes";
    }
}

// Checks the page, the files and the index again on its own, since the list calls it later than
// `body` ran and the rows may have changed in between.
pui::AnyElement render_diff_row(chrome::ViewContext const& cx, std::size_t index) {
    auto const& page = cx.app.git.project_diff;
    if (!page || !page->files || index >= page->rows.size()) return empty_row();
    auto const& files = *page->files;
    auto file_of = [&](std::size_t f) -> cg::FileDiff const* {
        return f < files.size() ? &files[f] : nullptr;
    };
    return std::visit(
        [&](auto const& row) -> pui::AnyElement {
            using R = std::decay_t<decltype(row)>;
            namespace dr = cg::diff_row;
            // Handled before the file lookup because this row belongs to no single file. The `if
            // constexpr` chain compiles just the matching branch for a row type, so the lookup
            // with `row.file` is not compiled for this one.
            if constexpr (std::is_same_v<R, dr::MoreFiles>) {
                return render_diff_notice(std::to_string(row.count) + " more changed files not shown",
                                          cx.palette);
            } else if constexpr (std::is_same_v<R, dr::Line>) {
                return unified_row(cx, index, row);
            } else if constexpr (std::is_same_v<R, dr::SplitLine>) {
                return split_row(cx, index, row);
            } else {
                // The remaining row types share this check, so the branches below may use `*file`
                // and test just their own hunk, block or line index.
                auto const* file = file_of(row.file);
                if (!file) return empty_row();
                if constexpr (std::is_same_v<R, dr::FileHeader>) {
                    // The collapsed state is looked up by path, not by the file's index, which can
                    // change when the files are loaded again.
                    return render_diff_file_header(cx, row.file, *file, page->is_collapsed(file->path));
                } else if constexpr (std::is_same_v<R, dr::HunkHeader>) {
                    if (row.hunk >= file->hunks.size()) return empty_row();
                    return render_hunk_separator(row.file, row.hunk, cx.palette);
                } else if constexpr (std::is_same_v<R, dr::Binary>) {
                    return render_diff_notice("Binary file not shown", cx.palette);
                } else if constexpr (std::is_same_v<R, dr::NoTextualChanges>) {
                    return no_changes_notice(cx, *file);
                } else if constexpr (std::is_same_v<R, dr::FileNote>) {
                    return file_note(cx, *file);
                } else if constexpr (std::is_same_v<R, dr::ConflictHeader>) {
                    if (row.block >= file->conflicts.size()) return empty_row();
                    return render_conflict_header(cx, row.file, row.block, file->conflicts[row.block]);
                } else {
                    // Catches a new row type that has no branch of its own: the build fails here
                    // instead of drawing it as a conflict line.
                    static_assert(std::is_same_v<R, dr::ConflictLine>);
                    if (row.block >= file->conflicts.size()) return empty_row();
                    auto const& block = file->conflicts[row.block];
                    // `row.line` counts within one side. A row with `ours` false and `line` 2 is
                    // the third line of `theirs_lines`, whatever the length of the other side.
                    auto const& lines = row.ours ? block.ours_lines : block.theirs_lines;
                    if (row.line >= lines.size()) return empty_row();
                    return render_conflict_line(lines[row.line], row.ours,
                                                paint::language_for_path(file->path), cx.palette,
                                                shown_columns(cx), scroll_x(cx));
                }
            }
        },
        page->rows[index]);
}

pui::AnyElement render_project_diff(chrome::ViewContext const& cx, ProjectDiffViews const& views) {
    auto const& page = cx.app.git.project_diff;
    if (!page) return pui::div().into_any();
    // Totals for the toolbar, summed over the loaded files: +3 -1 and +2 -0 give 5 and 1. While
    // the files are still loading both stay 0.
    std::uint64_t added = 0, removed = 0;
    if (page->files)
        for (auto const& f : *page->files) {
            added += f.added;
            removed += f.removed;
        }
    auto col = pui::div()
                   .id("git-project-diff")
                   .flex_col()
                   .size_full()
                   .flex_grow()
                   .min_w_0()
                   .min_h(0.f)
                   .bg(cx.roles.editor_background)
                   .child(render_diff_toolbar(cx, added, removed));
    // Children stack from top to bottom in the order they are added. The header and the stash bar
    // are independent, so a stash page can show both; the body comes last and grows into the
    // height that is left.
    if (page->revision_header) col.child(commit_header(cx, *page->revision_header));
    if (page->stash_index) col.child(stash_bar(cx));
    col.child(body(cx, views));
    return std::move(col).into_any();
}

}  // namespace ui::git::project_diff
