/*
 * Turns the loaded commits and their lane rows into the table lines of the graph list, and draws
 * the lane lines and the dot of each commit. The list asks for a range of indices; each index
 * becomes a commit row, the load-more line or an empty element. `graph_commits` and `graph_lanes`
 * are read by the same index, so the two must stay in step. Search matches come in through the
 * `GraphRowsContext`, and the byte ranges to tint are worked out only for rows listed there.
 * Presses are passed on with a copy of the commit's index, hash and subject.
 */
#include "ui/git/graph_rows.h"

#include <algorithm>
#include <cmath>

#include "app/collection_git/commit_dates.h"
#include "app/collection_git/git_text.h"
#include "platform/ui/elements.h"
#include "ui/git/commit_badges.h"
#include "ui/git/row_handlers.h"

namespace ui::git {

namespace pui = platform::ui;
namespace cg = app::collection_git;
using components::EdgePathMap;

// With a page size of 100, 40 commits give 40 items and 100 commits give 101. The extra index
// equals the commit count, which `render_git_graph_rows` takes as the load-more line. A repository
// with exactly 100 commits gets the line too, since only the count is compared.
std::size_t graph_item_count(cg::CollectionGitState const& g) {
    std::size_t const n = g.graph_commits.size();
    return n >= g.graph_page_size ? n + 1 : n;
}

pui::Rgba lane_accent(app::theme::Theme const& palette, std::uint64_t colour) {
    // The cap keeps the index inside the accent array even if the theme reports a larger count. A
    // count of 0 is raised to 1, as a remainder by zero is undefined. With 13 accents, colour 15
    // picks slot 2.
    std::uint64_t n = std::min<std::uint64_t>(palette.accent_count, app::theme::kAccentCount);
    if (n == 0) n = 1;
    return palette.accents[colour % n];
}

// For the subject "Fix the fix" and the query " fix ", ignoring case, the result is (0, 3) and (8,
// 11). Each end is exclusive.
std::vector<std::pair<std::size_t, std::size_t>> subject_match_ranges(std::string_view subject,
                                                                      std::string_view query,
                                                                      bool case_sensitive) {
    auto const space = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!query.empty() && space(query.front())) query.remove_prefix(1);
    while (!query.empty() && space(query.back())) query.remove_suffix(1);
    std::vector<std::pair<std::size_t, std::size_t>> out;
    // An empty needle is found everywhere and would move the search on by 0 bytes, so the loop
    // below would never end. A query of blanks alone also stops here.
    if (query.empty()) return out;
    std::string hay(subject), needle(query);
    if (!case_sensitive) {
        // ASCII only, so byte offsets stay those of the subject.
        auto lower = [](std::string& s) {
            for (char& c : s)
                if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        };
        lower(hay);
        lower(needle);
    }
    // The next search starts at the end of the last hit, so ranges never overlap: "aa" in "aaa"
    // gives just (0, 2). `subject_text` relies on this order.
    for (std::size_t at = hay.find(needle); at != std::string::npos;
         at = hay.find(needle, at + needle.size()))
        out.emplace_back(at, at + needle.size());
    return out;
}

// Lane centres depend only on the cell's left edge and the lane number, and lines run to the very
// top or bottom of the cell, so they meet those of the rows above and below. With the cell at 0
// and a height of 30, lane 0 is at x 20, lane 1 at 36, the dot's centre is at y 15 and `v` is 10.
EdgePathMap graph_lane_paths(pui::Bounds cell, cg::GraphLaneRow const& r) {
    using namespace components;
    float const x0 = cell.left(), y0 = cell.top(), h = cell.size.height, bottom = y0 + h;
    auto X = [&](std::uint64_t k) { return x0 + kLaneMargin + (float(k) + 0.5f) * kLanePitch; };
    float const cy = y0 + h / 2, v = std::min(h / 2, h / 3), dot = X(r.lane);
    EdgePathMap map;
    for (auto [k, c] : r.through)
        add_graph_edge_path(map, c, EdgeThrough{X(k), y0, bottom}, graph_edge_through);
    // Lines from the row above. One in the commit's own lane runs straight down and stops
    // `kDotGap` short of the centre; the others bend towards the dot.
    for (auto [k, c] : r.incoming) {
        if (k == r.lane) {
            add_graph_edge_path(map, c, EdgeIntoNode{X(k), y0, cy, kDotGap}, graph_edge_into_node);
            continue;
        }
        // `s` points from the line to the dot. From lane 2 to a dot in lane 0, x is 52, `dot` is
        // 20 and `s` is -1, so the bend reaches to about 46.67 and the line ends at 25, which is 5
        // px right of the dot's centre.
        float const x = X(k), d = std::min(std::fabs(dot - x), kLaneReach), s = x < dot ? 1.f : -1.f;
        add_graph_edge_path(map, c, EdgeCurveIntoNode{x, y0, cy, v, x + s * d, dot - s * kDotGap},
                            graph_edge_curve_into_node);
    }
    // The mirror case, lines to the row below. Here `s` points away from the dot, and the reach is
    // measured from `start`, where the line leaves the gap. From lane 0 to lane 2 the line starts
    // at 25, runs to about 46.67 and bends down at 52.
    for (auto [k, c] : r.outgoing) {
        if (k == r.lane) {
            add_graph_edge_path(map, c, EdgeOutOfNode{X(k), cy, kDotGap, bottom}, graph_edge_out_of_node);
            continue;
        }
        float const x = X(k), s = x > dot ? 1.f : -1.f, start = dot + s * kDotGap;
        float const d = std::min(std::fabs(x - start), kLaneReach);
        add_graph_edge_path(map, c, EdgeCurveOutOfNode{start, cy, x - s * d, x, v, bottom},
                            graph_edge_curve_out_of_node);
    }
    return map;
}

void paint_graph_lanes(pui::Bounds cell, cg::GraphLaneRow const& r, app::theme::Theme const& palette,
                       pui::Window& w) {
    // Must be matched by the pop at the end; a return added in between would leave the mask in
    // force for whatever is painted next.
    w.push_content_mask(cell);
    for (auto const& [colour, paths] : graph_lane_paths(cell, r)) {
        auto const hsla = pui::from_rgba(lane_accent(palette, colour));
        for (auto const& p : paths) w.paint_path({p.flatten(), {}, hsla, p.width});
    }
    // The same formula as the lane centres in `graph_lane_paths`. Change both together, or the dot
    // leaves its line.
    float const x = cell.left() + kLaneMargin + (float(r.lane) + 0.5f) * kLanePitch;
    float const cy = cell.top() + cell.size.height / 2, half = kDotDiameter / 2;
    pui::QuadPrimitive q;
    q.bounds = {{x - half, cy - half}, {kDotDiameter, kDotDiameter}};
    q.background = pui::from_rgba(lane_accent(palette, r.colour));
    // Radii of half the side turn the square into a circle. Its radius is 3.5 and the lines stop 5
    // px from the centre, so 1.5 px stays free between them.
    q.radii = {half, half, half, half};
    w.paint_quad(q);
    w.pop_content_mask();
}

// The zero basis makes the widths follow the weights and not the text lengths, which keeps the
// columns aligned from row to row.
pui::Div render_graph_row_cell(float fraction, bool emphasised, chrome::Roles const& roles) {
    return pui::div()
        .flex_grow(fraction)
        .flex_basis(pui::px(0))
        .min_w_0()
        .px(4)
        .overflow_hidden()
        .whitespace_nowrap()
        .text_ellipsis()
        .text_size(14)
        .text_color(emphasised ? roles.text : roles.text_muted);
}

// Used by both the graph list and the history list, which differ in id, height and `grow`. The
// hover callback copies the roles, because the caller's may be gone when it runs.
pui::AnyElement render_load_more_row(std::string id, float height, pui::WeakEntity<app::VelmorApp> weak,
                                     void (*grow)(app::VelmorApp&), chrome::Roles const& r) {
    return pui::div()
        .id(std::move(id))
        .flex_row()
        .items_center()
        .justify_center()
        .w_full()
        .h(height)
        .cursor_pointer()
        .text_size(12)
        .text_color(r.text_placeholder)
        .hover([r](pui::StyleRefinement& s) { s.bg(r.element_hover).text_color(r.text); })
        .on_mouse_down(pui::MouseButton::Left,
                       row_press(std::move(weak),
                                 [grow](app::VelmorApp& v, GitCx&, pui::MouseDownEvent const&) { grow(v); }))
        .child(pui::text("Load more commits"))
        .into_any();
}

namespace {

// Runs are given by length, not by offset, so the gaps between hits need plain runs of their own.
// The ranges (0, 3) and (8, 11) become a hit of 3 bytes, a plain run of 5 and a hit of 3. The
// ranges must be ascending.
pui::AnyElement subject_text(std::string const& subject,
                             std::vector<std::pair<std::size_t, std::size_t>> const& ranges, pui::Hsla colour,
                             chrome::Roles const& r) {
    auto t = pui::text(subject);
    if (!ranges.empty()) {
        std::vector<pui::StyledRun> runs;
        std::size_t at = 0;
        for (auto [b, e] : ranges) {
            if (b > at) runs.push_back({b - at, {}});
            pui::TextStyle hit;
            hit.color = r.text;
            hit.background = pui::Hsla{r.text_accent.h, r.text_accent.s, r.text_accent.l, 0.35f};
            runs.push_back({e - b, hit});
            at = e;
        }
        t.runs(std::move(runs));
    }
    return pui::div()
        .flex_1()
        .min_w_0()
        .overflow_hidden()
        .whitespace_nowrap()
        .text_ellipsis()
        .text_size(14)
        .text_color(colour)
        .child(std::move(t))
        .into_any();
}

// `i` must be valid in both `graph_commits` and `graph_lanes`; `render_git_graph_rows` tests this
// before the call.
pui::AnyElement commit_row(GraphRowsContext const& ctx, std::size_t i, chrome::ViewContext const& cx) {
    auto const& g = cx.app.git;
    auto const& c = g.graph_commits[i];
    auto const& lanes = g.graph_lanes[i];
    auto const& r = cx.roles;
    // A row also counts as active while its context menu is open. The menu is matched by hash, so
    // the highlight follows the commit and not the row number.
    bool const active = g.graph_selection == i || (g.history_menu && g.history_menu->sha == c.sha);
    pui::Hsla const text = active ? r.text : r.text_placeholder;
    RowCommit const press{i, c.sha, c.subject};

    auto row = pui::div()
                   .id("git-graph-row-" + std::to_string(i))
                   .flex_row()
                   .items_center()
                   .w_full()
                   .h(kGraphRowHeight)
                   .flex_none()
                   .px(6)
                   .cursor_pointer();
    if (active)
        row.bg(cx.app.any_field_focused() ? r.element_hover : r.element_selected);
    else
        row.hover([hover = r.element_hover](pui::StyleRefinement& s) {
            s.bg({hover.h, hover.s, hover.l, 0.6f});
        });

    if (ctx.graph_width) {
        auto cell = pui::div().w(*ctx.graph_width).h(kGraphRowHeight).flex_none().overflow_hidden();
        // Painting happens after the row is built, so the callback owns copies of the lanes and
        // the palette.
        auto paint = [lanes, palette = ctx.palette](pui::Bounds b, pui::Window& w, pui::App&) {
            paint_graph_lanes(b, lanes, palette, w);
        };
        cell.child(pui::canvas([](pui::Bounds, pui::Window&, pui::App&) {}, std::move(paint)).size_full());
        row.child(std::move(cell));
    }
    auto const& wts = ctx.column_weights;
    if (wts[0] > 0) {
        auto desc = pui::div()
                        .flex_row()
                        .items_center()
                        .gap(8)
                        .flex_grow(wts[0])
                        .flex_basis(pui::px(0))
                        .min_w_0()
                        .px(4)
                        .overflow_hidden();
        if (!c.refs.empty()) {
            // The chips may shrink, so a commit with many refs does not push its subject out of
            // the cell.
            auto chips = pui::div().flex_row().items_center().gap(4).flex_shrink(1).min_w_0();
            auto const lane = lane_accent(ctx.palette, lanes.colour);
            for (std::size_t k = 0; k < c.refs.size(); ++k) {
                auto const& ref = c.refs[k];
                bool const tag = ref.kind == cg::RefKind::Tag;
                auto chip = render_ref_chip(i, k, ref.name, ref.kind == cg::RefKind::Head, lane, r);
                chip.on_mouse_down(
                    pui::MouseButton::Right,
                    row_press(cx.entity, [press, tag, name = ref.name](app::VelmorApp& v, GitCx& gcx,
                                                                       pui::MouseDownEvent const& e) {
                        // With the tags v1 and v2 and the branch main on one commit, a right press
                        // on the v1 chip passes only v1, one on main passes no tags, and one on
                        // the rest of the row passes both tags.
                        open_graph_row_menu(v, gcx, press,
                                            tag ? std::vector<std::string>{name} : std::vector<std::string>{},
                                            e.position, name);
                    }));
                chips.child(std::move(chip));
            }
            desc.child(std::move(chips));
        }
        std::vector<std::pair<std::size_t, std::size_t>> ranges;
        // The binary search needs `match_rows` in ascending order. A listed row whose subject does
        // not contain the query gets no ranges and is drawn plain.
        if (ctx.search_text && ctx.match_rows &&
            std::binary_search(ctx.match_rows->begin(), ctx.match_rows->end(), i))
            ranges = subject_match_ranges(c.subject, *ctx.search_text, ctx.case_sensitive);
        desc.child(subject_text(c.subject, ranges, text, r));
        row.child(std::move(desc));
    }
    // The offset is looked up for the commit's own time, not for the current moment.
    if (wts[1] > 0)
        row.child(render_graph_row_cell(wts[1], active, r)
                      .child(pui::text(cg::format_date_time(c.time, cg::local_offset(c.time)))));
    if (wts[2] > 0) row.child(render_graph_row_cell(wts[2], active, r).child(pui::text(c.author)));
    if (wts[3] > 0) {
        row.child(render_graph_row_cell(wts[3], active, r)
                      .child(pui::text(std::string(cg::first_chars(c.sha, 7)))));
    }

    std::vector<std::string> tags;
    for (auto const& ref : c.refs)
        if (ref.kind == cg::RefKind::Tag) tags.push_back(ref.name);
    row.on_mouse_down(pui::MouseButton::Left,
                      row_press(cx.entity,
                                [press](app::VelmorApp& v, GitCx& gcx, pui::MouseDownEvent const& e) {
                                    press_graph_row(v, gcx, press, e.click_count);
                                }))
        .on_mouse_down(
            pui::MouseButton::Right,
            row_press(cx.entity, [press, tags](app::VelmorApp& v, GitCx& gcx, pui::MouseDownEvent const& e) {
                open_graph_row_menu(v, gcx, press, tags, e.position);
            }));
    return std::move(row).into_any();
}

}  // namespace

pui::AnyElement render_git_graph_rows(GraphRowsContext const& ctx, std::size_t index,
                                      chrome::ViewContext const& cx) {
    auto const& g = cx.app.git;
    std::size_t const n = g.graph_commits.size();
    if (index == n)
        return render_load_more_row("git-graph-load-more", kGraphRowHeight, cx.entity, graph_load_more,
                                    cx.roles);
    // The lanes are tested as well as the commits. A commit without a lane row yet gets an empty
    // element instead of a read past the end.
    if (index < n && index < g.graph_lanes.size()) return commit_row(ctx, index, cx);
    return pui::div().into_any();
}

std::vector<pui::AnyElement> render_git_graph_range(GraphRowsContext const& ctx, std::size_t begin,
                                                    std::size_t end, pui::Window& w, pui::App& ui) {
    // Capturing `ctx` by reference is fine here, because `build_row_range` calls the lambda only
    // before it returns.
    return build_row_range(
        ctx.palette, ctx.app, ctx.slots, begin, end, w, ui,
        [&](std::size_t i, chrome::ViewContext const& cx) { return render_git_graph_rows(ctx, i, cx); });
}

}  // namespace ui::git
