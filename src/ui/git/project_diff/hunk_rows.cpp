/*
 * Wraps the changed lines of a diff in rows that select and hover their hunk, and builds the title
 * bar of a conflict block with its choices. `selected_hunk` and `hovered_hunk` on the page are the
 * shared state: handlers write them through a weak handle, and `hunk_controls_shown` reads them on
 * the next render to decide which row carries the stage and restore tab. A selection redraws at
 * once, while hover changes must first pass `same_hunk` and `tab_may_show`.
 */
#include "ui/git/project_diff/hunk_rows.h"

#include <string>
#include <utility>

#include "app/collection_git/panel/operation_texts.h"
#include "app/collection_git/panel/panel_ops.h"
#include "platform/ui/elements.h"
#include "ui/git/project_diff/hunk_stage_button.h"
#include "ui/git/row_handlers.h"

namespace ui::git::project_diff {

namespace git_panel = app::collection_git::panel;

namespace pui = platform::ui;
namespace cg = app::collection_git;
using app::VelmorApp;
using Cx = pui::Context<VelmorApp>;

namespace {

// The dash between the numbers keeps ids apart: 1 and 12 end in "-1-12", 11 and 2 in "-11-2".
std::string pair_id(std::string_view name, std::size_t a, std::size_t b) {
    return std::string(name) + "-" + std::to_string(a) + "-" + std::to_string(b);
}

// For changes that need a redraw each time. If the page is closed, `f` is not run and nothing is
// redrawn.
template <class F>
void in_page(pui::WeakEntity<VelmorApp> const& weak, pui::App& ui, F&& f) {
    (void)weak.update(ui, [&](VelmorApp& v, Cx& cx) {
        if (!v.git.project_diff) return;
        f(*v.git.project_diff);
        cx.notify();
    });
}

// Leaves out the row, so moving between two rows of one hunk counts as no change. Two empty values
// are the same; one empty and one set are not.
bool same_hunk(std::optional<cg::HoveredHunk> const& a, std::optional<cg::HoveredHunk> const& b) {
    if (!a || !b) return !a && !b;
    return a->file == b->file && a->hunk == b->hunk;
}

// Whether hovering `h` adds a controls tab to what the selection shows.
bool adds_a_tab(cg::ProjectDiffState const& page, std::optional<cg::HoveredHunk> const& h) {
    // Must stay in step with `hunk_controls_shown`, which also refuses the tab for a revision or a
    // range; otherwise hover would redraw for nothing or miss a tab.
    if (!h || page.shows_revision() || page.shows_range()) return false;
    return page.selected_hunk != cg::HunkPosition{h->file, h->hunk};
}

// Whether the tab of `h`, hovered at its row, can be in a view `height` px
// high. The tab sits on the hunk's first changed row, which lies between
// its header row and as many rows after it as the hunk has lines before its
// first change; rows further than a view's height from the hovered row
// cannot show with it. Unknown heights count as 0, so the answer leans
// to yes.
bool tab_may_show(cg::ProjectDiffState const& page, std::optional<cg::HoveredHunk> const& h, float height) {
    if (!adds_a_tab(page, h)) return false;
    // A negative row comes from the tab itself, which passes -1 and is already on screen. Here and
    // below, a position that cannot be looked up answers yes: a needless redraw costs little,
    // while a missed one would leave a stale or absent tab.
    if (h->row < 0 || !page.files || h->file >= page.files->size()) return true;
    auto const& hunks = (*page.files)[h->file].hunks;
    auto const header = page.hunk_header_row({h->file, h->hunk});
    if (h->hunk >= hunks.size() || !header) return true;
    std::size_t lead = 0;
    while (lead < hunks[h->hunk].lines.size() && hunks[h->hunk].lines[lead].kind == cg::DiffLineKind::Context)
        ++lead;
    // With the header at row 10 and 3 context lines before the change, the tab's row lies within
    // 10 to 14: 10 the header, 11 to 13 context, 14 the change.
    std::size_t const first = *header, last = *header + 1 + lead;
    auto const at = static_cast<std::size_t>(h->row);
    if (at >= first && at <= last) return true;
    auto const& heights = page.list.state().heights;
    // Takes only the rows strictly between the hovered row and the range: for a range of 10 to 14,
    // row 20 gives 15 to 19 and row 5 gives 6 to 9.
    std::size_t const from = at < first ? at + 1 : last + 1, to = at < first ? first : at;
    float gap = 0;
    // `gap` grows before it is compared. In a view of 800 px with rows of 24 px, 33 rows between
    // make 792 and the tab may show; a 34th brings 816 and the answer is no.
    for (std::size_t i = from; i < to && i < heights.size(); ++i)
        if ((gap += heights[i].value_or(0.f)) > height) return false;
    return true;
}

// Sets the hovered hunk on enter; on leave clears it only while it is still
// ours. Rows pass the pointer on while the list scrolls under it: only a
// change that can show or hide a controls tab redraws.
std::function<void(bool, pui::Window&, pui::App&)> hover_hunk(pui::WeakEntity<VelmorApp> weak,
                                                              cg::HoveredHunk mine) {
    return [weak = std::move(weak), mine](bool inside, pui::Window& w, pui::App& ui) {
        (void)weak.update(ui, [&](VelmorApp& v, Cx& cx) {
            if (!v.git.project_diff) return;
            auto& page = *v.git.project_diff;
            auto& h = page.hovered_hunk;
            auto const before = h;
            // A leave clears only what this same row set. If the enter of the next row in the hunk
            // came first, the stored row differs and the hover stays.
            if (inside)
                h = mine;
            else if (h && h->file == mine.file && h->hunk == mine.hunk && h->row == mine.row)
                h.reset();
            // The new row is stored even when nothing is redrawn, so that its own leave can match
            // it later.
            if (same_hunk(before, h)) return;
            float const height = w.viewport_size().height;
            // Both sides are tested: the old hunk's tab may have to go and the new one's to
            // appear.
            if (tab_may_show(page, before, height) || tab_may_show(page, h, height)) cx.notify();
        });
    };
}

pui::AnyElement controls_tab(chrome::ViewContext const& cx, HunkRowInput const& in) {
    auto const& app = cx.app;
    auto const& page = *app.git.project_diff;
    auto const& r = cx.roles;
    auto const state = page.hunk_stage_state(in.file, in.hunk);
    bool const stage = state != cg::HunkStageState::Staged;
    bool const restore_ok = git_panel::can_stage_hunk(app, in.file);
    // The busy label names the kind of work and not the hunk, so the selected hunk is taken to be
    // the one worked on. Without that check every visible tab would dim.
    bool const busy =
        app.git.busy_label &&
        (*app.git.busy_label == cg::kStagingHunk || *app.git.busy_label == cg::kUnstagingHunk) &&
        page.selected_hunk == cg::HunkPosition{in.file, in.hunk};
    auto const number = hunk_id_number(in.file, in.hunk);
    HunkRef ref{static_cast<std::uint32_t>(in.file), static_cast<std::uint32_t>(in.hunk), stage};
    auto button = hunk_stage_button(stage ? "stage" : "unstage", number, stage ? "Stage" : "Unstage",
                                    std::nullopt, cx.palette, cx.entity, ref);
    button.tooltip([cx_slots = &cx.slots, roles = r, stage](pui::Window&, pui::App&) {
        return cx_slots->text_tooltip(roles, stage ? "Stage Hunk" : "Unstage Hunk", {"Ctrl+Alt+Y"});
    });
    if (busy) button.opacity(0.66f);

    auto restore = pui::div()
                       .id(pui::ElementId("restore", number))
                       .flex_row()
                       .flex_none()
                       .h(22)
                       .px(4)
                       .gap(4)
                       .items_center()
                       .justify_center()
                       .rounded(4)
                       .tooltip([cx_slots = &cx.slots, roles = r](pui::Window&, pui::App&) {
                           return cx_slots->text_tooltip(roles, "Restore Hunk", {"Ctrl+K Ctrl+R"});
                       });
    // Only an allowed restore gets a press handler; otherwise the button stays in place, greyed,
    // with its tooltip.
    if (restore_ok) {
        restore.cursor_pointer()
            .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
            .on_mouse_down(pui::MouseButton::Left,
                           row_press(cx.entity, [f = in.file, h = in.hunk](VelmorApp& v, Cx& c,
                                                                           pui::MouseDownEvent const&) {
                               git_panel::confirm_restore_hunk(v, f, h, false, c);
                           }));
    } else {
        restore.cursor(pui::CursorStyle::NotAllowed);
    }
    restore.child(pui::div()
                      .text_size(14)
                      .text_color(restore_ok ? r.text : r.text_placeholder)
                      .child(pui::text("Restore")));

    auto shadow = pui::hsla(0, 0, 0, 0.10f);
    // Positioned against the row's wrapper, which is why that one is made relative. The tab has
    // its own hover handler with row -1: moving from the line onto the tab keeps the hunk hovered,
    // and a late leave from the line does not match -1, so it cannot hide the tab.
    auto tab = pui::div()
                   .id(pair_id("git-hunk-controls", in.file, in.hunk))
                   .absolute()
                   .top(0)
                   .right(14)
                   .flex_row()
                   .h(24)
                   .items_center()
                   .gap(4)
                   .px(2)
                   .bg(r.editor_background)
                   .border_l(1)
                   .border_r(1)
                   .border_b(1)
                   .border_color(r.border_variant)
                   .rounded_corners({0, 0, 8, 8})
                   .shadows({{shadow, {0, 4}, 6, -1}, {shadow, {0, 2}, 4, -2}})
                   .on_hover(hover_hunk(cx.entity, {in.file, in.hunk, -1}))
                   .child(std::move(button))
                   .child(std::move(restore));
    return pui::into_any(pui::deferred(std::move(tab)).priority(1));
}

}  // namespace

// `first_change` keeps the tab off the hunk's other rows. A selected hunk and a hovered one can
// each show a tab at the same time.
bool hunk_controls_shown(VelmorApp const& app, HunkRowInput const& in) {
    auto const& page = app.git.project_diff;
    if (!page || !in.changed || !in.first_change) return false;
    if (page->shows_revision() || page->shows_range()) return false;
    if (page->selected_hunk == cg::HunkPosition{in.file, in.hunk}) return true;
    return page->hovered_hunk && page->hovered_hunk->file == in.file && page->hovered_hunk->hunk == in.hunk;
}

// Takes the line ready-made and hands it back unwrapped if the row is not marked changed, so such
// a row gets no select or hover handler here.
AnyElement render_hunk_row(chrome::ViewContext const& cx, HunkRowInput const& in, AnyElement line) {
    if (!in.changed) return line;
    auto wrapper = pui::div()
                       .id(pui::ElementId("git-diff-row", static_cast<std::int64_t>(in.row)))
                       .w_full()
                       .flex_none()
                       .relative_position()
                       .on_mouse_down(pui::MouseButton::Left,
                                      [weak = cx.entity, f = in.file, h = in.hunk](
                                          pui::MouseDownEvent const&, pui::Window&, pui::App& ui) {
                                          in_page(weak, ui, [&](cg::ProjectDiffState& page) {
                                              page.selected_hunk = cg::HunkPosition{f, h};
                                          });
                                      })
                       .on_hover(hover_hunk(cx.entity, {in.file, in.hunk, static_cast<std::int64_t>(in.row)}))
                       .child(std::move(line));
    if (hunk_controls_shown(cx.app, in)) wrapper.child(controls_tab(cx, in));
    return std::move(wrapper).into_any();
}

// An empty label gives "Current" or "Incoming"; a label such as "HEAD" is kept, so the button
// reads "Use HEAD".
std::string conflict_side_label(std::string const& label, bool ours) {
    if (!label.empty()) return label;
    return ours ? "Current" : "Incoming";
}

AnyElement render_conflict_header(chrome::ViewContext const& cx, std::size_t file, std::size_t block,
                                  cg::ConflictBlock const& conflict) {
    auto const& r = cx.roles;
    auto const warning = pui::from_rgba(cx.palette.warning);
    // Captures by reference, which holds because it is called only before the return. The press
    // handler runs later and so copies file, block and choice.
    auto button = [&](std::string_view name, std::string label, cg::ConflictChoice choice) {
        return pui::div()
            .id(pair_id(name, file, block))
            .h(20)
            .px(6)
            .flex_row()
            .items_center()
            .justify_center()
            .rounded(4)
            .border(1)
            .border_color(r.border)
            .text_size(11)
            .text_color(r.text)
            .whitespace_nowrap()
            .cursor_pointer()
            .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
            .on_mouse_down(pui::MouseButton::Left,
                           row_press(cx.entity,
                                     [file, block, choice](VelmorApp& v, Cx& c, pui::MouseDownEvent const&) {
                                         git_panel::resolve_conflict(v, file, block, choice, c);
                                     }))
            .child(pui::text(std::move(label)));
    };
    // Replaces the alpha and does not scale it, on a copy, so one warning colour gives both the
    // 0.14 fill and the 0.40 edge.
    auto tinted = [&](float a) {
        auto c = warning;
        c.a = a;
        return c;
    };
    // `block` counts from 0, so the first conflict is titled "Conflict 1".
    return pui::div()
        .id(pair_id("git-conflict", file, block))
        .flex_row()
        .w_full()
        .flex_none()
        .h(26)
        .items_center()
        .justify_between()
        .gap(6)
        .px(12)
        .bg(tinted(0.14f))
        .border_t(1)
        .border_color(tinted(0.40f))
        .child(pui::div().text_size(11.5f).text_color(r.text).child(
            pui::text("Conflict " + std::to_string(block + 1))))
        .child(pui::div()
                   .flex_row()
                   .items_center()
                   .gap(4)
                   .child(button("git-conflict-ours", "Use " + conflict_side_label(conflict.ours_label, true),
                                 cg::ConflictChoice::Ours))
                   .child(button("git-conflict-theirs",
                                 "Use " + conflict_side_label(conflict.theirs_label, false),
                                 cg::ConflictChoice::Theirs))
                   .child(button("git-conflict-both", "Use Both", cg::ConflictChoice::Both)))
        .into_any();
}

}  // namespace ui::git::project_diff
