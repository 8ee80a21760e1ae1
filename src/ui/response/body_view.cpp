/*
 * Draws the response area for the active tab: a message, a failure box, header rows, or the body
 * as a virtual list with search, folding and copying. The entry point picks one of these on each
 * render, and the body case captures copies of what its rows need, because the list asks for rows
 * later. Each row then looks up its line again in the app, cuts it to the visible width and splits
 * it into styled runs. Scroll position, fade, drag, folds and selection live in the app state, so
 * the elements can be rebuilt freely.
 */
#include "ui/response/body_view.h"

#include <algorithm>
#include <cmath>

#include "app/response/body_rows.h"
#include "app/response/search_copy.h"
#include "components/scrollbars.h"
#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "platform/ui/list.h"
#include "ui/chrome/shared_pieces.h"
#include "ui/fields/code_field.h"
#include "ui/response/lists.h"

namespace ui::response {

namespace pui = platform::ui;
namespace ar = app::response;
using chrome::Roles;
using chrome::ViewContext;
using Tag = app::model::InputFieldTag;

namespace {

// A multiple of the font size, so one line of body text is exactly kRowHeight tall and lines up
// with the fixed row boxes.
constexpr float kLineHeightFactor = ar::kRowHeight / ar::kBodyFontSize;

// Replaces the colour's own alpha; it does not multiply the two.
pui::Hsla alpha(pui::Hsla c, float a) { return {c.h, c.s, c.l, a}; }

// Half-open ranges: {5, 8} does not overlap 8..12, because 8 > 8 fails. An empty range strictly
// inside a..b does count as overlapping.
bool overlaps(std::pair<std::size_t, std::size_t> r, std::size_t a, std::size_t b) {
    return r.first < b && r.second > a;
}

// What the rows are drawn with; the list builds them after the view returned.
struct RowEnv {
    // Members are held by value, so the list callback can keep a copy after the ViewContext is
    // gone. The handle is weak and has to be read through the app each time.
    pui::WeakEntity<app::VelmorApp> entity;
    Roles roles;
    app::theme::Theme palette;
};

// Chevron that folds or unfolds the block starting at `line`. Both the element id and the click
// use the body line, not the row index, so they keep meaning the same block when a fold higher up
// shifts the rows.
pui::AnyElement fold_button(RowEnv const& cx, std::size_t line, bool folded) {
    auto const& r = cx.roles;
    return pui::div()
        .id(pui::ElementId("response-fold", static_cast<std::int64_t>(line)))
        .w(16)
        .h(16)
        .flex_row()
        .items_center()
        .justify_center()
        .rounded(3)
        .cursor_pointer()
        .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
        .on_mouse_down(pui::MouseButton::Left,
                       chrome::press_action_listener(
                           cx.entity, [line](auto& v, auto&) { ar::toggle_response_fold(v, line); }))
        .child(chrome::icon(folded ? "icons/chevron-right.svg" : "icons/chevron-down.svg", 12,
                            r.text_placeholder))
        .into_any();
}

// A band 45 % of the row wide sweeping left to right: the editor
// background fades in across its first half and out across the second.
pui::AnyElement shimmer(pui::AnyElement row, float phase, float width, Roles const& r) {
    // `phase` runs from 0 to 1 and moves the band from just outside the left edge to just outside
    // the right. With a width of 400 the band is 180 wide and its left edge is at -180 for phase
    // 0, 110 for 0.5 and 400 for 1; overflow_hidden clips what sticks out.
    auto const bg = r.editor_background;
    float const left = (phase * 1.45f - 0.45f) * width;
    float const band = 0.45f * width;
    return pui::div()
        .relative_position()
        .h(ar::kRowHeight)
        .w_full()
        .overflow_hidden()
        .child(std::move(row))
        .child(pui::div()
                   .absolute()
                   .top(0)
                   .bottom(0)
                   .left(left)
                   .w(band)
                   .flex_row()
                   .child(pui::div().w(band / 2).h_full().bg_gradient(alpha(bg, 0), alpha(bg, 0.75f)))
                   .child(pui::div().w(band / 2).h_full().bg_gradient(alpha(bg, 0.75f), alpha(bg, 0))))
        .into_any();
}

// Builds one list row: gutter, styled text, fold summary and, while loading, the shimmer. `row`
// counts visible rows and is mapped to a body line first, since folded lines take no row. Returns
// an empty element when the row or line no longer exists, which the list callback skips. `in.view`
// and `in.matches` must be set.
pui::AnyElement body_row(RowEnv const& cx, app::VelmorApp const& app, app::model::VisibleRows const& rows,
                         std::size_t row, RowInputs const& in) {
    auto const& r = cx.roles;
    if (row >= rows.size()) return {};
    auto const line = rows.line_at(row);
    auto const shown = ar::shown_row(*in.view, line);
    if (!shown) return {};
    // Byte offsets of the whole line in the body, the same scale as matches and selection. `piece`
    // may be cut shorter below, while the range keeps its full length.
    auto const range = std::pair{shown->start, shown->end};
    auto piece = shown->text;
    piece = piece.substr(0, prefix_of_chars(piece, in.max_chars));
    // Rows are built by the list after the view, outside the root's text style.
    auto out = pui::div()
                   .flex_row()
                   .h(ar::kRowHeight)
                   .flex_none()
                   .font_family(std::string(ar::kCodeFont))
                   .text_size(ar::kBodyFontSize)
                   .line_height(kLineHeightFactor)
                   .text_color(r.text);
    // Folds are looked up only when there is a gutter, so without one a row shows neither chevron
    // nor summary.
    auto const fold = in.gutter > 0 ? ar::fold_at(*in.view, line) : std::nullopt;
    if (in.gutter > 0) {
        bool const folded = fold && app.response_viewer.collapsed_blocks.contains(line);
        // The chevron column is laid out even for lines that cannot fold, which keeps the line
        // numbers aligned. It takes 16 of the gutter and the number gets the rest, less 14 of
        // padding on its right.
        auto col =
            pui::div().w(16).h(ar::kRowHeight).flex_shrink_0().flex_row().items_center().justify_center();
        if (fold) col.child(fold_button(cx, line, folded));
        out.child(pui::div()
                      .flex_row()
                      .items_center()
                      .h(ar::kRowHeight)
                      .flex_shrink_0()
                      .child(std::move(col))
                      .child(pui::div()
                                 .w(in.gutter - 16)
                                 .pr(14)
                                 .flex_row()
                                 .justify_end()
                                 .text_color(r.text_placeholder)
                                 .child(pui::text(std::to_string(line + 1)).nowrap())));
    } else {
        // Keeps a zero-width gutter element, so the text box is the second child in both cases.
        out.child(pui::div().w(0).flex_shrink_0());
    }
    auto box = pui::div().flex_row().items_center().h(ar::kRowHeight).whitespace_nowrap();
    if (!piece.empty()) {
        std::vector<std::pair<std::size_t, std::size_t>> line_matches;
        // Matches are in text order: only those near this line are looked at.
        auto const& all = *in.matches;
        auto it = std::lower_bound(all.begin(), all.end(), range.first,
                                   [](auto const& m, std::size_t at) { return m.first < at; });
        while (it != all.begin() && std::prev(it)->second > range.first) --it;
        for (; it != all.end() && it->first < range.second; ++it)
            if (overlaps(*it, range.first, range.second)) line_matches.push_back(*it);
        auto pieces = line_pieces(piece, range.first, in.mode, in.selection, line_matches);
        // One run per piece, in text order; their lengths add up to the length of `piece`. With no
        // pieces the text keeps the row's plain colour.
        std::vector<pui::StyledRun> runs;
        for (auto const& p : pieces) {
            pui::StyledRun run{p.len, {}};
            if (p.cls) run.style.color = fields::syntax_color(cx.palette, *p.cls);
            // Selection wins over a match where both cover a piece, so a selected match shows the
            // accent tint only.
            if (p.selected)
                run.style.background = alpha(r.text_accent, 0.18f);
            else if (p.matched)
                run.style.background = alpha(r.warning, 0.30f);
            runs.push_back(run);
        }
        auto t = pui::text(std::string(piece)).nowrap();
        t.runs(std::move(runs));
        box.child(std::move(t));
    }
    // Sits after the text and outside the check for an empty piece, so a folded line gets its
    // summary either way.
    if (fold && app.response_viewer.collapsed_blocks.contains(line))
        box.child(pui::text(ar::fold_summary(*fold)).color(r.text_placeholder).nowrap());
    out.child(std::move(box));
    if (in.loading)
        return shimmer(std::move(out).into_any(), in.phase,
                       app.response_ui.body_scroll.state().bounds.size.width, r);
    return std::move(out).into_any();
}

// Small text button for a search option. `flip` is a plain function pointer and is copied into the
// listener, so nothing from this call has to outlive it.
pui::AnyElement search_toggle(ViewContext const& cx, char const* id, char const* label, bool on,
                              void (*flip)(app::VelmorApp&)) {
    auto const& r = cx.roles;
    return pui::div()
        .id(id)
        .w(20)
        .h(20)
        .flex_none()
        .flex_row()
        .items_center()
        .justify_center()
        .rounded(4)
        .cursor_pointer()
        .font_family("Inter")
        .text_size(11)
        .font_weight(pui::FontWeight::Semibold)
        .text_color(on ? r.text_accent : r.text_placeholder)
        .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
        .on_mouse_down(pui::MouseButton::Left,
                       chrome::press_action_listener(cx.entity, [flip](auto& v, auto&) { flip(v); }))
        .child(pui::text(label))
        .into_any();
}

// Arrow button that moves to the previous or next match and scrolls its line into view.
pui::AnyElement search_step(ViewContext const& cx, char const* id, char const* icon_path, bool backwards,
                            bool enabled) {
    auto const& r = cx.roles;
    return pui::div()
        .id(id)
        .w(24)
        .h(24)
        .flex_none()
        .flex_row()
        .items_center()
        .justify_center()
        .rounded(4)
        .cursor_pointer()
        .hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); })
        .on_mouse_down(pui::MouseButton::Left, chrome::press_action_listener(
                                                   cx.entity,
                                                   [backwards, enabled](auto& v, auto&) {
                                                       // `enabled` is the value from the render that built
                                                       // the button. A disabled button keeps its listener
                                                       // and hover tint, so this check is what makes the
                                                       // press do nothing.
                                                       if (!enabled) return;
                                                       if (auto line = ar::step_response_search(v, backwards))
                                                           ar::reveal_response_line(v, *line);
                                                   }))
        .child(chrome::icon(icon_path, 13, enabled ? r.text_muted : r.text_placeholder))
        .into_any();
}

// Search field, match count, the two option toggles and the step arrows. The arrows are enabled
// only when there are matches.
pui::AnyElement search_bar(ViewContext const& cx, ar::Matches const& matches) {
    auto const& r = cx.roles;
    auto const& ui = cx.app.response_ui;
    auto const& query = cx.app.boxes.response_search;
    auto const current = ar::current_response_match(cx.app, matches);
    // Three states: placeholder colour with no query, error colour for a query without matches,
    // muted text for one with matches.
    pui::Hsla count_colour = r.text_placeholder;
    if (!query.empty()) count_colour = matches.empty() ? r.error : r.text_muted;
    bool const enabled = !matches.empty();
    return pui::div()
        .id("response-search-bar")
        .flex_row()
        .items_center()
        .gap(6)
        .pb(10)
        .flex_none()
        .child(pui::div().w(260).h(28).flex_none().child(
            cx.slots.template_field(cx, Tag::ResponseSearch, query, std::string(ar::kSearchPlaceholder))))
        .child(pui::div()
                   .id("response-search-count")
                   .font_family("Inter")
                   .text_size(11)
                   .text_color(count_colour)
                   .child(pui::text(ar::search_count_text(query.empty() ? std::nullopt : current,
                                                          query.empty() ? 0 : matches.size()))))
        .child(search_toggle(cx, "response-search-case", "Aa", ui.search_case_sensitive,
                             ar::toggle_response_search_case))
        .child(search_toggle(cx, "response-search-word", "W", ui.search_whole_word,
                             ar::toggle_response_search_word))
        .child(pui::div().w(1).h(16).flex_none().bg(r.border_variant))
        .child(search_step(cx, "response-search-prev", "icons/arrow-up.svg", true, enabled))
        .child(search_step(cx, "response-search-next", "icons/arrow-down.svg", false, enabled))
        .into_any();
}

// Content height less viewport height, never below 0. A hundred rows of 23 px in a 400 px viewport
// give 1900; ten rows give 230 - 400, so 0, and the body counts as not scrollable.
float max_body_offset(app::model::ResponseUi const& ui) {
    auto const& s = ui.body_scroll.state();
    return std::max(0.f, s.item_height * static_cast<float>(s.count) - s.bounds.size.height);
}

// Builds the body list with its scrollbar and copy button. What depends on the whole response (row
// count, gutter, syntax mode, matches, phase) is worked out here once per render; what depends on
// a single line waits until the list asks for it.
pui::AnyElement body_surface(ViewContext const& cx, domain::response::ParkedResponse const& resp,
                             domain::response::ResponseBodyView const& view) {
    auto const& r = cx.roles;
    auto const& app = cx.app;
    auto rows = ar::visible_response_rows(app);
    auto matches = ar::response_search_matches(app);
    auto const now = cx.ui.dispatcher().now();
    bool loading = false;
    float phase = 0;
    // The shimmer needs both a send in progress and its start time; without the time the old body
    // is drawn as it stands.
    if (app.active_tab_sending())
        if (auto started = app.active_send_started_at()) {
            loading = true;
            float const secs = std::chrono::duration<float>(now - *started).count();
            // Fraction of the current 1.4 s sweep. After 3.5 s, 3.5 / 1.4 is 2.5, so the third
            // sweep is halfway, at 0.5.
            phase = secs / 1.4f - std::floor(secs / 1.4f);
        }
    RowInputs in;
    in.view = &view;
    in.selection = app.response_ui.selection;
    in.loading = loading;
    in.phase = phase;
    in.gutter = ar::gutter_width(ar::line_count(view), loading);
    in.mode = ar::response_syntax_kind(resp.headers, view);
    // Long rows (up to 512 bytes) are shaped only as far as the list shows
    // them; the narrowest glyph of the code font is wider than this.
    constexpr float kNarrowestAdvance = 6.f;
    // Takes the larger of the list's recorded width and the panel's, so a list without a recorded
    // width can still use the panel's. If both are 0, max_chars keeps its SIZE_MAX default and
    // rows are not cut.
    float const width =
        std::max(app.response_ui.body_scroll.state().bounds.size.width,
                 app.response_ui.panel_bounds ? app.response_ui.panel_bounds->size.width : 0.f);
    // Two extra characters cover the fraction lost in the cast and a glyph cut by the edge: a
    // width of 600 gives 100 + 2 = 102.
    if (width > 0) in.max_chars = static_cast<std::size_t>(width / kNarrowestAdvance) + 2;
    RowEnv env{cx.entity, cx.roles, cx.palette};
    // Cleared before `in` is copied into the list callback, so the callback cannot carry a pointer
    // to a view that may be replaced before the rows are built.
    in.view = nullptr;
    auto list =
        pui::uniform_list("response-body-rows", rows->size(),
                          [env, matches, in](std::size_t begin, std::size_t end, pui::Window&, pui::App& ui) {
                              std::vector<pui::AnyElement> out;
                              (void)env.entity.read_with(ui, [&](app::VelmorApp const& a) {
                                  // Fills in a local copy, since the captured `in` is const here.
                                  // The view comes fresh from the app, while the matches come from
                                  // the captured handle, which outlives this render.
                                  RowInputs row_in = in;
                                  row_in.view = ar::active_view(a);
                                  row_in.matches = matches.get();
                                  if (!row_in.view) return;
                                  // The visible rows are read again, so they may be fewer than the
                                  // count given to the list. body_row returns nothing for an index
                                  // past the end.
                                  auto rows_now = ar::visible_response_rows(a);
                                  for (auto i = begin; i < end; ++i)
                                      if (auto e = body_row(env, a, *rows_now, i, row_in))
                                          out.push_back(std::move(e));
                              });
                              return out;
                          })
            .track_scroll(app.response_ui.body_scroll);
    // The fade is sampled at this render's time; the hover handler below only sets the target, 1
    // inside the surface and 0 outside.
    auto const fade = app.response_ui.scrollbar_fade.value_at(now);
    bool const scrollable = max_body_offset(app.response_ui) > 0;
    auto weak = cx.entity;
    auto surface =
        pui::div()
            .id("response-body-surface")
            .relative_position()
            .flex_grow()
            .min_h(0.f)
            .w_full()
            .on_hover([weak](bool in_surface, pui::Window&, pui::App& ui) {
                chrome::update_app(weak, ui, [&](app::VelmorApp& v, auto&) {
                    v.response_ui.scrollbar_fade.set_target(in_surface ? 1.f : 0.f, ui.dispatcher().now());
                });
            })
            .child(std::move(list))
            .child(components::render_scrollbar(
                "response-body-scrollbar", body_scroll_source(app.response_ui.body_scroll),
                components::ScrollbarStyle{r.border, r.element_background, fade},
                components::ScrollbarHooks{[weak](pui::App& ui) {
                                               // The drag is kept in the app state because the
                                               // scrollbar element is rebuilt on each render. If
                                               // the app cannot be read, the default value `d` is
                                               // returned.
                                               components::ScrollbarDrag d;
                                               (void)weak.read_with(ui, [&](app::VelmorApp const& v) {
                                                   d = v.response_ui.scrollbar_drag;
                                               });
                                               return d;
                                           },
                                           [weak](components::ScrollbarDrag d, pui::App& ui) {
                                               chrome::update_app(weak, ui, [&](app::VelmorApp& v, auto&) {
                                                   v.response_ui.scrollbar_drag = d;
                                               });
                                           },
                                           {}}))
            .child(pui::div()
                       .absolute()
                       .top(8)
                       .right(scrollable ? 20 : 8)
                       .child(render_response_copy_button(cx, view.shown_size() > 0)));
    return std::move(surface).into_any();
}

}  // namespace

// Pairs a reader, which gives the largest offset and the current one, with a setter. Each lambda
// holds its own copy of the handle and reads its state when called, so later changes to row count
// or height are picked up. The setter limits only the lower end, at 0; the upper limit is the
// first value the reader returns.
components::ScrollSource body_scroll_source(pui::UniformListScrollHandle h) {
    return {[h] {
                auto const& s = h.state();
                float const max =
                    std::max(0.f, s.item_height * static_cast<float>(s.count) - s.bounds.size.height);
                return std::pair{max, s.offset};
            },
            [h](float d) { h.state().offset = std::max(0.f, d); }};
}

// Counts code points, not bytes, and returns a cut that never splits one. For "aéb" (4 bytes) and
// 2 characters, starts are seen at bytes 0 and 1, byte 2 is skipped as a continuation, and the
// start at byte 3 returns 3. Text with no more than `chars` characters returns its full size.
std::size_t prefix_of_chars(std::string_view text, std::size_t chars) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A character starts at every byte that is not a UTF-8 continuation.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (seen == chars) return i;
        ++seen;
    }
    return text.size();
}

// Cuts the line at each point where styling changes and describes the stretches between. For 10
// bytes at start 100 with a syntax span 0..4, selection 102..120 and match 106..108, the cuts are
// 100, 102, 104, 106, 108 and 110. That gives five pieces of 2 bytes: syntax, syntax and selected,
// selected, selected and matched, selected.
std::vector<LinePiece> line_pieces(std::string_view text, std::size_t start,
                                   components::syntax::SyntaxMode mode,
                                   std::optional<std::pair<std::size_t, std::size_t>> selection,
                                   std::vector<std::pair<std::size_t, std::size_t>> const& matches) {
    std::size_t const end = start + text.size();
    // The line is highlighted on its own, so spans count from its first byte and need `start`
    // added before they are compared with selection or matches.
    auto spans = components::syntax::highlight_syntax(mode, text);
    std::optional<std::pair<std::size_t, std::size_t>> sel;
    // Clipped to the line, since a selection can span many lines and an unclipped end would add a
    // cut outside the text.
    if (selection && overlaps(*selection, start, end))
        sel = std::pair{std::max(selection->first, start), std::min(selection->second, end)};
    std::vector<LinePiece> out;
    // Nothing to style: the empty result tells the caller to draw the text without runs.
    if (spans.empty() && !sel && matches.empty()) return out;
    std::vector<std::size_t> cuts{start, end};
    for (auto const& s : spans) {
        cuts.push_back(start + s.start);
        cuts.push_back(start + s.end);
    }
    if (sel) {
        cuts.push_back(sel->first);
        cuts.push_back(sel->second);
    }
    for (auto const& m : matches) {
        // `text` may be a shortened line while the matches were chosen for the full one. A match
        // past the cut collapses to `end` on both sides and disappears with the duplicates below.
        cuts.push_back(std::clamp(m.first, start, end));
        cuts.push_back(std::clamp(m.second, start, end));
    }
    std::sort(cuts.begin(), cuts.end());
    // Needs the sort before it, as unique drops only neighbouring duplicates. Without this step
    // pieces of length 0 would appear.
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        auto const a = cuts[i], b = cuts[i + 1];
        LinePiece p;
        p.len = b - a;
        // Each span edge is a cut, so a piece lies either wholly inside a span or wholly outside,
        // and testing containment is enough. Where spans overlap, the later one sets the class.
        for (auto const& s : spans)
            if (start + s.start <= a && start + s.end >= b) p.cls = s.cls;
        p.selected = sel && sel->first <= a && sel->second >= b;
        p.matched =
            std::ranges::any_of(matches, [&](auto const& m) { return m.first <= a && m.second >= b; });
        out.push_back(p);
    }
    return out;
}

// Copy button for the response, used over the body and in the failure box. `enabled` affects
// colours, cursor, hover and the press itself.
pui::AnyElement render_response_copy_button(ViewContext const& cx, bool enabled) {
    auto const& r = cx.roles;
    bool const copied = ar::recently_copied(cx.app.response_ui.copied_at, cx.ui.dispatcher().now());
    pui::Hsla icon_colour = enabled ? r.text_muted : r.text_placeholder;
    pui::Hsla border = enabled ? r.border : r.border_variant;
    pui::Hsla bg = enabled ? r.elevated_surface : r.element_background;
    // For a while after a copy, as recently_copied decides, the accent icon and border replace the
    // enabled or disabled ones; the background stays as chosen above.
    if (copied) {
        icon_colour = r.text_accent;
        border = alpha(r.text_accent, 0.32f);
    }
    return pui::div()
        .id("response-copy-body")
        .w(28)
        .h(28)
        .flex_row()
        .items_center()
        .justify_center()
        .rounded(6)
        .border(1)
        .border_color(border)
        .bg(bg)
        .when(enabled,
              [&](pui::Div& d) {
                  d.cursor_pointer().hover([h = r.element_hover](pui::StyleRefinement& s) { s.bg(h); });
              })
        .on_mouse_down(
            pui::MouseButton::Left,
            chrome::press_action_listener(cx.entity,
                                          [enabled](app::VelmorApp& v, pui::Context<app::VelmorApp>& c) {
                                              // The listener is attached whether or not the button
                                              // is enabled, so the check has to be made here.
                                              if (enabled) ar::copy_response(v, c);
                                          }))
        .child(chrome::icon(copied ? "icons/check.svg" : "icons/copy.svg", 14, icon_colour))
        .into_any();
}

// Error box with the copy button in its top right corner. The right padding of 44 is set after the
// general 14 and keeps the text clear of the button, which takes up 8 + 28 = 36 from that side.
pui::AnyElement render_send_failure(ViewContext const& cx, std::string const& error) {
    auto const& r = cx.roles;
    return pui::div()
        .id("response-error")
        .relative_position()
        .flex_none()
        .rounded(8)
        .border(1)
        .border_color(r.error)
        .bg(r.error_tint)
        .p(14)
        .pr(44)
        .text_color(r.error)
        .child(pui::text(std::string(ar::kRequestFailedPrefix) + error))
        .child(pui::div().absolute().top(8).right(8).child(render_response_copy_button(cx, true)))
        .into_any();
}

// Chooses what to show, and the order of the checks matters: no response, then a failed send, then
// the headers panel, then the body. The error is tested before the panel choice, so a failed send
// shows its box in either panel.
pui::AnyElement render_response_body(ViewContext const& cx) {
    auto const& r = cx.roles;
    auto root = pui::div()
                    .id("response-body")
                    .flex_col()
                    .flex_grow()
                    .min_h(0.f)
                    .w_full()
                    .p(16)
                    .bg(r.editor_background)
                    .font_family(std::string(ar::kCodeFont))
                    .text_size(ar::kBodyFontSize)
                    .line_height(kLineHeightFactor)
                    .text_color(r.text);
    auto const* resp = ar::active_response(cx.app);
    if (!resp) {
        // With no response yet, a send in progress takes precedence over an earlier cancel of the
        // same tab, and the general hint comes last.
        root.child(pui::div()
                       .id("response-empty")
                       .font_family("Inter")
                       .text_size(13)
                       .text_color(r.text_placeholder)
                       .child(pui::text(std::string(cx.app.active_tab_sending() ? kWaitingForResponse
                                                    : cx.app.sends.cancelled.contains(cx.app.active_tab().id)
                                                        ? kSendCancelled
                                                        : kSendToSee))));
        return std::move(root).into_any();
    }
    if (resp->error) {
        root.child(render_send_failure(cx, *resp->error));
        return std::move(root).into_any();
    }
    if (cx.app.layout.response_panel == domain::persistence::ResponsePanel::headers) {
        root.child(pui::div()
                       .id("response-headers")
                       .flex_col()
                       .flex_grow()
                       .min_h(0.f)
                       .overflow_scroll()
                       .children(render_response_header_rows(r, resp->headers)));
        return std::move(root).into_any();
    }
    auto const* view = ar::active_view(cx.app);
    // A response without a body view leaves just the padded background, with no search bar even if
    // search is open.
    if (!view) return std::move(root).into_any();
    if (cx.app.response_ui.search_open) root.child(search_bar(cx, *ar::response_search_matches(cx.app)));
    root.child(body_surface(cx, *resp, *view));
    return std::move(root).into_any();
}

}  // namespace ui::response
