/*
 * Builds the commit history list: two text lines for each commit, a load-more line after a full
 * page, and the tooltip card shown on hover. The list asks for a range of indices, and each one is
 * resolved against `git.history` at the time of drawing. Range building and the load-more line are
 * shared with the graph list. Handlers and tooltips run later than the drawing, so they hold
 * copies of the commit's data and a weak handle to the application.
 */
#include "ui/git/history_rows.h"

#include "app/collection_git/commit_dates.h"
#include "app/collection_git/git_text.h"
#include "platform/ui/elements.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/git/author_avatar.h"
#include "ui/git/commit_badges.h"
#include "ui/git/graph_rows.h"
#include "ui/git/row_handlers.h"

namespace ui::git {

namespace pui = platform::ui;
namespace cg = app::collection_git;

// This must agree with `render_git_history_rows`, where the index equal to the commit count is the
// load-more line. With a page size of 50, 49 commits give 49 items and 50 give 51.
std::size_t history_item_count(cg::CollectionGitState const& g) {
    std::size_t const n = g.history.size();
    return n >= g.history_page_size ? n + 1 : n;
}

// A bullet at half the opacity of the text it stands between.
pui::AnyElement render_meta_separator(pui::Hsla colour) {
    return pui::div()
        .flex_none()
        .text_size(12)
        .text_color(colour.opacity(0.5f))
        .child(pui::text("\u2022"))
        .into_any();
}

// `row` is part of the element ids, so chips of different commits do not collide. A right press on
// a chip passes all tags of the commit, including those beyond the cap that have no chip.
std::vector<pui::AnyElement> history_tag_chips(std::size_t row, cg::HistoryCommit const& c,
                                               chrome::ViewContext const& cx) {
    std::vector<pui::AnyElement> out;
    RowCommit const press{row, c.sha, c.subject};
    // Stops at the cap; `commit_row` shows how many tags are left over.
    for (std::size_t k = 0; k < c.tags.size() && k < kHistoryTagBadges; ++k) {
        out.push_back(pui::div()
                          .id("git-commit-" + std::to_string(row) + "-tag-" + std::to_string(k))
                          .flex_row()
                          .min_w_0()
                          .on_mouse_down(pui::MouseButton::Right,
                                         row_press(cx.entity,
                                                   [press, tags = c.tags](app::VelmorApp& v, GitCx&,
                                                                          pui::MouseDownEvent const& e) {
                                                       open_history_tag_menu(v, press, tags, e.position);
                                                   }))
                          .child(render_label_badge(c.tags[k], std::nullopt, cx.roles))
                          .into_any());
    }
    return out;
}

// The returned function may be called long after the row is gone. It therefore owns the request
// with its palette, and makes the roles and the view context anew on each call. `slots` is only a
// pointer, so what it points to must outlive the function; null selects the product's slots.
std::function<pui::AnyElement(pui::Window&, pui::App&)> build_commit_tooltip(
    CommitCardRequest request, pui::WeakEntity<app::VelmorApp> weak, chrome::ViewSlots const* slots) {
    return [request = std::move(request), weak = std::move(weak), slots](pui::Window& w, pui::App& ui) {
        auto entity = weak.upgrade();
        // The application may have closed in the meantime; the tooltip is then an empty element.
        if (!entity) return pui::div().into_any();
        auto const roles = chrome::Roles::from(request.palette);
        chrome::ViewContext const cx{
            entity->read(ui), request.palette, roles, weak, w, ui, slots ? *slots : chrome::product_slots()};
        // The slot may return no card, which also gives an empty element.
        if (auto card = cx.slots.commit_card(cx, request)) return std::move(*card);
        return pui::div().into_any();
    };
}

// The zero minimum width lets the line shrink below its text inside a flex row; without it the
// text would push its neighbours aside instead of ending in an ellipsis.
pui::AnyElement ellipsis_line(std::string text, float size, pui::Hsla colour) {
    return pui::div()
        .min_w_0()
        .overflow_hidden()
        .whitespace_nowrap()
        .text_ellipsis()
        .text_size(size)
        .text_color(colour)
        .child(pui::text(std::move(text)))
        .into_any();
}

namespace {

std::string short_sha(std::string const& sha) { return std::string(cg::first_chars(sha, 7)); }

// `i` must be below the size of `git.history`; `render_git_history_rows` tests this. The first
// line holds the subject, tags and the ahead mark, the second the avatar, author, age and short
// hash.
pui::AnyElement commit_row(HistoryRowsContext const& ctx, std::size_t i, chrome::ViewContext const& cx) {
    auto const& c = cx.app.git.history[i];
    auto const& r = cx.roles;
    RowCommit const press{i, c.sha, c.subject};
    // The selected row is outlined only during keyboard navigation; a selection without it leaves
    // the row unmarked.
    bool const outlined = ctx.history_selection == i && ctx.keyboard_nav;

    auto first = pui::div().flex_row().items_center().gap(4).w_full().min_w_0();
    first.child(ellipsis_line(c.subject, 14, r.text));
    if (!c.tags.empty()) {
        auto tags =
            pui::div().flex_row().items_center().gap(4).min_w_0().children(history_tag_chips(i, c, cx));
        // If the cap were 2, a commit with five tags would show two chips and "+3". At or below
        // the cap there is no count, and the subtraction cannot wrap around.
        if (c.tags.size() > kHistoryTagBadges) {
            auto const active = pui::from_rgba(cx.palette.element_active);
            // The count stays readable when the names are cut.
            tags.child(pui::div().flex_none().child(render_label_badge(
                "+" + std::to_string(c.tags.size() - kHistoryTagBadges), active.opacity(0.8f), r)));
        }
        first.child(std::move(tags));
    }
    // Marks the first `ahead` rows: with a value of 2, rows 0 and 1 get the arrow. This relies on
    // the unpushed commits being at the top of the list.
    if (i < ctx.ahead)
        first.child(pui::div()
                        .id("git-commit-" + std::to_string(i) + "-ahead")
                        .flex_none()
                        .size(16)
                        .rounded(4)
                        .border(1)
                        .border_color(r.border)
                        .bg(r.element_background)
                        .flex()
                        .items_center()
                        .justify_center()
                        .child(chrome::icon("icons/zed/arrow_up.svg", 12, r.text)));

    auto second = pui::div().flex_row().items_center().gap(6).w_full().min_w_0();
    second.child(
        render_author_avatar("git-commit-avatar-" + std::to_string(i), ctx.folder, c.sha, c.email, 14, cx));
    // Without an author the separator is left out too, so the line does not begin with a stray
    // bullet.
    if (!c.author.empty()) {
        second.child(ellipsis_line(c.author, 12, r.text_muted));
        second.child(render_meta_separator(r.text_muted));
    }
    // The age is counted from the context's `now_unix` and not from the clock, so all rows drawn
    // from one context agree.
    second.child(pui::div()
                     .flex_none()
                     .text_size(12)
                     .text_color(r.text_muted)
                     .child(pui::text(cg::format_age_short(ctx.now_unix, c.time))));
    second.child(render_meta_separator(r.text_muted));
    second.child(
        pui::div().flex_none().text_size(12).text_color(r.text_muted).child(pui::text(short_sha(c.sha))));

    // The values are matched to the fields by position, so their order must follow the declaration
    // of `CommitCardRequest`.
    CommitCardRequest request{c.sha,  c.author,   c.email,      c.subject,   c.time,
                              c.tags, ctx.folder, std::nullopt, ctx.palette, ctx.card_cache};
    // The border is 1 px wide on every row and merely transparent when not outlined, so the text
    // does not move as the selection passes.
    return pui::div()
        .id("git-commit-" + std::to_string(i))
        .flex_col()
        .w_full()
        .flex_none()
        .gap(2)
        .pt(4)
        .pb(4)
        .px(8)
        .border(1)
        .border_color(outlined ? pui::from_rgba(cx.palette.panel_focused_border) : pui::kTransparent)
        .cursor_pointer()
        .hover([hover = r.element_hover](pui::StyleRefinement& s) { s.bg(hover); })
        .hoverable_tooltip(build_commit_tooltip(std::move(request), cx.entity, &cx.slots))
        .on_mouse_down(
            pui::MouseButton::Left,
            row_press(cx.entity, [press](app::VelmorApp& v, GitCx& gcx,
                                         pui::MouseDownEvent const&) { press_history_row(v, gcx, press); }))
        .on_mouse_down(
            pui::MouseButton::Right,
            row_press(cx.entity,
                      [press, tags = c.tags](app::VelmorApp& v, GitCx&, pui::MouseDownEvent const& e) {
                          // Passes the full tag list, not just the tags that have a chip.
                          open_history_row_menu(v, press, tags, e.position);
                      }))
        .child(std::move(first))
        .child(std::move(second))
        .into_any();
}

}  // namespace

// The index one past the last commit is the load-more line. Anything beyond it gets an empty
// element, which covers a history that became shorter after the list took its count.
pui::AnyElement render_git_history_rows(HistoryRowsContext const& ctx, std::size_t index,
                                        chrome::ViewContext const& cx) {
    std::size_t const n = cx.app.git.history.size();
    if (index == n)
        return render_load_more_row("git-history-load-more", kHistoryLoadMoreHeight, cx.entity,
                                    history_load_more, cx.roles);
    if (index < n) return commit_row(ctx, index, cx);
    return pui::div().into_any();
}

std::vector<pui::AnyElement> render_git_history_range(HistoryRowsContext const& ctx, std::size_t begin,
                                                      std::size_t end, pui::Window& w, pui::App& ui) {
    return build_row_range(
        ctx.palette, ctx.app, ctx.slots, begin, end, w, ui,
        [&](std::size_t i, chrome::ViewContext const& cx) { return render_git_history_rows(ctx, i, cx); });
}

}  // namespace ui::git
