/*
 * Tells which text a row of the shown response body holds, which rows the folds leave visible,
 * where a pointer lands in the text and what a drag selects. Three measures run through it: the
 * line number in the body, the position among the visible rows, and the byte offset in the shown
 * text. A pointer is turned into a line by `response_body_hit`, then into an offset by
 * `response_body_char_at`; the selection keeps offsets. Pretty views are printed in windows on
 * demand, others are cut by their row table.
 */
#include "app/response/body_rows.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "app/velmor_app.h"
#include "domain/response/char_start.h"

namespace app::response {

namespace {

using domain::response::FoldRegion;
using domain::response::ResponseBodyView;

bool is_boundary(std::string_view text, std::size_t at) { return domain::response::is_char_start(text, at); }

std::string lower_ascii(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string_view trim_ascii(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r' || s.front() == '\n'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return s;
}

std::size_t digits(std::size_t n) {
    std::size_t d = 1;
    while (n >= 10) {
        n /= 10;
        ++d;
    }
    return d;
}

}  // namespace

std::size_t floor_boundary(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    while (offset > 0 && offset < text.size() && !is_boundary(text, offset)) --offset;
    return offset;
}

domain::response::ParkedResponse const* active_response(VelmorApp const& app) {
    auto const& tab = app.active_tab();
    return tab.response ? &*tab.response : nullptr;
}

ResponseBodyView const* active_view(VelmorApp const& app) {
    if (!active_response(app) || !app.active_response_view) return nullptr;
    return &*app.active_response_view;
}

std::string_view viewable_text(VelmorApp const& app) {
    auto const* v = active_view(app);
    return v ? v->shown_text() : std::string_view{};
}

std::size_t line_count(ResponseBodyView const& view) {
    if (view.pretty) return view.pretty->rows;
    // An empty table stands for one row, in step with `row_range`, which gives the whole text for
    // row 0 then.
    return view.line_index.rows.empty() ? 1 : view.line_index.rows.size();
}

namespace {

// Rows printed past the one asked for: a screenful and more, so that the
// rows of one frame come from one printing.
constexpr std::size_t kPrettyWindowRows = 160;

// The window of printed rows that holds `line`, of the view's pretty form.
domain::response::PrettyRows const& pretty_window(ResponseBodyView const& view, std::size_t line) {
    // One window is kept per thread and printed anew when the index, the version, the body or the
    // wanted row no longer fits. The next such printing overwrites the rows, so the returned
    // reference must not be kept across calls.
    struct Window {
        domain::response::PrettyIndex const* index = nullptr;
        std::uint64_t version = 0;
        char const* body = nullptr;
        domain::response::PrettyRows rows;
    };
    thread_local Window window;
    if (window.index != view.pretty.get() || window.version != view.view_version ||
        window.body != view.body.data() || !window.rows.holds(line)) {
        window.rows = domain::response::print_pretty_rows(view.body, *view.pretty, line, kPrettyWindowRows);
        window.index = view.pretty.get();
        window.version = view.view_version;
        window.body = view.body.data();
    }
    return window.rows;
}

}  // namespace

std::optional<ShownRow> shown_row(ResponseBodyView const& view, std::size_t line) {
    if (view.pretty) {
        if (line >= view.pretty->rows) return std::nullopt;
        auto const& window = pretty_window(view, line);
        if (!window.holds(line)) return std::nullopt;
        auto const& row = window.rows[line - window.first];
        if (!row.whole) return std::nullopt;
        return ShownRow{static_cast<std::size_t>(row.start), static_cast<std::size_t>(row.end),
                        window.text(line)};
    }
    auto const text = view.shown_text();
    auto const range = row_range(text, view.line_index.rows, line);
    if (!range) return std::nullopt;
    return ShownRow{range->first, range->second, text.substr(range->first, range->second - range->first)};
}

std::optional<std::pair<std::size_t, std::size_t>> line_range(ResponseBodyView const& view,
                                                              std::size_t line) {
    auto const row = shown_row(view, line);
    if (!row) return std::nullopt;
    return std::pair{row->start, row->end};
}

std::size_t row_at_offset(ResponseBodyView const& view, std::size_t offset) {
    if (view.pretty) return domain::response::pretty_row_at(view.body, *view.pretty, offset);
    auto const& rows = view.line_index.rows;
    if (rows.empty()) return 0;
    // Finds the first row that starts after the offset and takes the one before it. With rows
    // starting at 0, 10 and 25, offset 9 is in row 0 and offset 10 in row 1.
    auto it = std::upper_bound(rows.begin(), rows.end(), static_cast<std::uint32_t>(offset));
    return it == rows.begin() ? 0 : static_cast<std::size_t>(it - rows.begin()) - 1;
}

std::string shown_bytes(ResponseBodyView const& view, std::size_t from, std::size_t to) {
    if (view.pretty) return domain::response::print_pretty_range(view.body, *view.pretty, from, to);
    auto const text = view.shown_text();
    // `to` is cut to the size before `from` is cut to `to`, so a reversed or too long range gives
    // an empty or shorter string instead of an exception from `substr`.
    to = std::min(to, text.size());
    from = std::min(from, to);
    return std::string(text.substr(from, to - from));
}

std::size_t shown_floor_boundary(ResponseBodyView const& view, std::size_t offset) {
    if (!view.pretty) return floor_boundary(view.shown_text(), offset);
    // A character start is at most three bytes back, each told by the three
    // bytes before it.
    std::size_t const size = view.shown_size();
    offset = std::min(offset, size);
    std::size_t const from = offset > 8 ? offset - 8 : 0;
    // Only a few bytes are printed, not the whole body: for offset 100, bytes 92 up to 101, where
    // it sits at index 8. The one byte past the offset is needed, since `floor_boundary` would
    // otherwise take the offset for the end of the text and leave it unchecked.
    auto const near = shown_bytes(view, from, std::min(size, offset + 1));
    if (offset == size) return offset;
    return from + floor_boundary(near, offset - from);
}

std::optional<std::pair<std::size_t, std::size_t>> row_range(std::string_view text,
                                                             std::span<std::uint32_t const> rows,
                                                             std::size_t line) {
    if (rows.empty()) {
        if (line != 0) return std::nullopt;
        return std::pair<std::size_t, std::size_t>{0, text.size()};
    }
    if (line >= rows.size()) return std::nullopt;
    std::size_t const start = std::min<std::size_t>(rows[line], text.size());
    std::size_t end =
        line + 1 < rows.size() ? std::min<std::size_t>(rows[line + 1], text.size()) : text.size();
    // A row's own line feed is left out, but only where another row follows. For "ab\ncd" with
    // rows at 0 and 3, row 0 is 0 to 2 and row 1 is 3 to 5.
    if (line + 1 < rows.size() && end > start && text[end - 1] == '\n') --end;
    // A range that would cut a character in two is refused rather than handed on as broken text.
    if (end < start || !is_boundary(text, start) || !is_boundary(text, end)) return std::nullopt;
    return std::pair{start, end};
}

// The content type decides first, and the text is looked at only when the type is missing or
// matches none of the tests. A "text/plain" body that starts with "{" is therefore coloured as
// JSON.
components::syntax::SyntaxMode response_syntax_kind(std::span<domain::response::HeaderPair const> headers,
                                                    std::string_view text) {
    using components::syntax::SyntaxMode;
    std::string type;
    if (auto const* h = domain::response::find_header(headers, "content-type")) {
        std::string_view v = h->second;
        v = v.substr(0, v.find(';'));
        type = lower_ascii(trim_ascii(v));
    }
    auto has = [&](std::string_view s) { return type.find(s) != std::string::npos; };
    if (!type.empty()) {
        if (has("json")) return SyntaxMode::Json;
        // The order matters for types that match twice: "application/xhtml+xml" holds both words
        // and is HTML because this test comes before the one for XML.
        if (has("html")) return SyntaxMode::Html;
        if (has("xml")) return SyntaxMode::Xml;
        if (type.ends_with("/css")) return SyntaxMode::Css;
        if (has("javascript") || has("ecmascript") || type == "text/js") return SyntaxMode::Script;
        if (has("markdown")) return SyntaxMode::Markdown;
        if (has("yaml") || has("yml")) return SyntaxMode::Yaml;
        if (type.ends_with("/csv")) return SyntaxMode::Csv;
    }
    auto t = domain::response::fast_trim_start(text);
    if (t.empty()) return SyntaxMode::Plain;
    if (t.front() == '{' || t.front() == '[') return SyntaxMode::Json;
    if (t.starts_with("<?xml")) return SyntaxMode::Xml;
    if (t.starts_with("<!DOCTYPE html") || t.starts_with("<!doctype html") || t.starts_with("<html") ||
        t.starts_with("<HTML"))
        return SyntaxMode::Html;
    if (t.front() == '<' && t.find('>') != std::string_view::npos) return SyntaxMode::Html;
    return SyntaxMode::Plain;
}

components::syntax::SyntaxMode response_syntax_kind(std::span<domain::response::HeaderPair const> headers,
                                                    ResponseBodyView const& view) {
    if (!view.pretty || view.pretty->checkpoints.empty())
        return response_syntax_kind(headers, view.shown_text());
    // The printed text starts with the value's first byte, never "<": that
    // byte tells what the whole text would.
    std::size_t const first = view.pretty->checkpoints.front().token;
    return response_syntax_kind(headers,
                                std::string_view(view.body).substr(std::min(first, view.body.size()), 1));
}

float gutter_width(std::size_t lines, bool loading) {
    if (loading) return 0;
    // For 1,200 lines there are four digits: 8.5 * 4 + 30 = 64. `response_body_char_at` adds up
    // the same width itself, so a change here must be made there too, or clicks land beside the
    // character.
    return 8.5f * static_cast<float>(digits(lines)) + 30.f;
}

std::string fold_summary(FoldRegion const& fold) {
    bool const object = fold.bracket == '{';
    bool const one = fold.child_count == 1;
    return fmt::format(" \u2026 {}  {} {}", object ? '}' : ']', fold.child_count,
                       object ? (one ? "key" : "keys") : (one ? "item" : "items"));
}

std::optional<FoldRegion> fold_at(ResponseBodyView const& view, std::size_t line) {
    if (view.pretty) return view.pretty->folds.starting_at(line);
    auto const& folds = view.line_index.folds;
    // The binary search needs the folds sorted by `start_row`.
    auto it = std::lower_bound(folds.begin(), folds.end(), line,
                               [](FoldRegion const& f, std::size_t l) { return f.start_row < l; });
    if (it == folds.end() || it->start_row != line) return std::nullopt;
    return *it;
}

// Lists the lines that collapsed folds leave visible. The result is cached under the view's
// version and the fold generation, so whoever changes the folds has to raise the generation. A
// view with version 0 is neither served from the cache nor stored in it.
std::shared_ptr<model::VisibleRows const> visible_response_rows(VelmorApp const& app) {
    auto const* view = active_view(app);
    if (!view) return std::make_shared<model::VisibleRows const>();
    auto& cache = app.response_ui.row_cache;
    auto const generation = app.response_viewer.generation;
    if (view->view_version != 0 && cache.rows && cache.version == view->view_version &&
        cache.generation == generation)
        return cache.rows;
    auto rows = std::make_shared<model::VisibleRows>();
    auto const count = line_count(*view);
    auto const& folded = app.response_viewer.collapsed_blocks;
    if (folded.empty()) {
        // With nothing folded the count alone is enough, which spares a list as long as the body.
        rows->count = count;
    } else {
        rows->all = false;
        for (std::size_t j = 0; j < count; ++j) {
            rows->lines.push_back(static_cast<std::uint32_t>(j));
            if (folded.contains(j))
                if (auto const f = fold_at(*view, j); f && f->end_row > j) j = f->end_row;
        }
    }
    std::shared_ptr<model::VisibleRows const> out = std::move(rows);
    if (view->view_version != 0) cache = {view->view_version, generation, out};
    return out;
}

void toggle_response_fold(VelmorApp& app, std::size_t line) {
    auto& folded = app.response_viewer.collapsed_blocks;
    // `erase` returns how many entries it removed, so zero means that the fold was open and is now
    // to be collapsed.
    if (!folded.erase(line)) folded.insert(line);
    ++app.response_viewer.generation;
}

void reveal_response_line(VelmorApp& app, std::size_t line) {
    for (;;) {
        auto const* view = active_view(app);
        if (!view) return;
        auto rows = visible_response_rows(app);
        if (rows->all) {
            if (line < rows->count)
                app.response_ui.body_scroll.scroll_to_item(line, platform::ui::ScrollStrategy::Top);
            return;
        }
        auto const& lines = rows->lines;
        auto it = std::lower_bound(lines.begin(), lines.end(), line);
        if (it != lines.end() && *it == line) {
            // The list scrolls by position among the visible rows, which is smaller than the line
            // number once rows above are hidden.
            app.response_ui.body_scroll.scroll_to_item(static_cast<std::size_t>(it - lines.begin()),
                                                       platform::ui::ScrollStrategy::Top);
            return;
        }
        if (it == lines.begin()) return;
        auto const before = *(it - 1);
        if (!app.response_viewer.collapsed_blocks.erase(before)) return;
        // Without a new generation the next pass would get the cached rows, find the same fold
        // already erased and return without scrolling.
        ++app.response_viewer.generation;
    }
}

bool scroll_response_body_by_key(VelmorApp& app, std::string_view key, bool control) {
    bool const page = !control && (key == "pagedown" || key == "pageup");
    bool const edge = control && (key == "home" || key == "end");
    if (!page && !edge) return false;
    if (app.layout.response_panel != domain::persistence::ResponsePanel::body) return false;
    auto const* resp = active_response(app);
    if (!resp || resp->error || !active_view(app)) return false;
    auto& s = app.response_ui.body_scroll.state();
    float const row = s.item_height > 0 ? s.item_height : kRowHeight;
    float const shown = s.bounds.size.height;
    float const end = std::max(0.f, static_cast<float>(s.count) * row - shown);
    // A page keeps one row of the last one in sight: with rows of 20 and a height of 400 it moves
    // 380. In a very low panel it still moves one row.
    float const step = std::max(row, shown - row);
    float next = s.offset;
    if (key == "pagedown") next += step;
    if (key == "pageup") next -= step;
    if (key == "home") next = 0;
    if (key == "end") next = end;
    s.offset = std::clamp(next, 0.f, end);
    // The key counts as used even when the body was already at the edge and did not move.
    return true;
}

std::optional<std::pair<std::size_t, float>> response_body_hit(VelmorApp const& app, platform::ui::Point at) {
    auto rows = visible_response_rows(app);
    auto const count = rows->size();
    if (count == 0) return std::nullopt;
    auto const& s = app.response_ui.body_scroll.state();
    float height = s.item_height;
    // Written as "not greater" so that a NaN height is replaced as well as zero.
    if (!(height > 0)) height = kRowHeight;
    // With rows of 20, a scroll offset of 50 and a pointer 15 below the top, 65 / 20 gives visible
    // row 3. Pointers above or below the rows are held to the first or last one, so a drag that
    // leaves the text still has a position.
    float y = at.y - s.bounds.origin.y + s.offset;
    if (y < 0) y = 0;
    auto row = static_cast<std::size_t>(std::floor(y / height));
    row = std::min(row, count - 1);
    return std::pair{rows->line_at(row), at.x - s.bounds.origin.x};
}

std::optional<std::size_t> response_body_char_at(VelmorApp const& app, std::size_t line, float x,
                                                 platform::ui::TextSystem& text) {
    auto const* view = active_view(app);
    if (!view || line >= line_count(*view)) return std::nullopt;
    auto const row = shown_row(*view, line);
    if (!row) return std::nullopt;
    // An empty row has one possible offset, so there is nothing to shape.
    if (row->start == row->end) return row->start;
    auto const piece = row->text;
    platform::ui::TextRun run;
    run.len = piece.size();
    run.font.family = std::string(kCodeFont);
    auto shaped = text.shape_line(piece, kBodyFontSize, std::span(&run, 1));
    float const gutter = 8.5f * static_cast<float>(digits(line_count(*view))) + 14.f + 16.f;
    float const pos = std::max(0.f, x - gutter);
    auto const ix = shaped.closest_index_for_x(pos);
    if (ix > piece.size()) return row->end;
    // The index is within the row's own text; moving it to a character start before adding the
    // row's start keeps a selection from splitting a character.
    return row->start + floor_boundary(piece, ix);
}

bool pointer_in_response_body(VelmorApp const& app, platform::ui::Point at) {
    if (app.layout.response_panel != domain::persistence::ResponsePanel::body || !active_view(app))
        return false;
    auto const& s = app.response_ui.body_scroll.state();
    auto const& b = s.bounds;
    if (!(at.x >= b.origin.x && at.x < b.origin.x + b.size.width && at.y >= b.origin.y &&
          at.y < b.origin.y + b.size.height))
        return false;
    float const max_offset = static_cast<float>(s.count) * s.item_height - b.size.height;
    // The strip at the right edge is left to the scrollbar only when the rows are taller than the
    // panel; otherwise text there can be pressed too.
    if (max_offset > 0 && at.x > b.origin.x + b.size.width - kScrollbarStrip) return false;
    return true;
}

// Half the distance, within limits: 2 outside gives 6, 40 gives 20, and 200 gives 48.
float autoscroll_step(float distance) { return std::clamp(distance * 0.5f, 6.f, 48.f); }

namespace {

// Orders the two ends, so dragging back past the anchor works: anchor 10 and offset 4 select 4 to
// 10. Back on the anchor itself there is no selection, not an empty one.
void select_between(VelmorApp& app, std::size_t offset) {
    auto& ui = app.response_ui;
    auto const a = ui.drag_anchor;
    if (offset == a)
        ui.selection.reset();
    else
        ui.selection = std::pair{std::min(a, offset), std::max(a, offset)};
}

std::optional<std::size_t> offset_at(VelmorApp const& app, platform::ui::Point at,
                                     platform::ui::TextSystem& text) {
    auto hit = response_body_hit(app, at);
    if (!hit) return std::nullopt;
    return response_body_char_at(app, hit->first, hit->second, text);
}

}  // namespace

// Takes one scroll step for a drag held above or below the panel. The pointer's last place is
// looked up again after the scroll, because the same point now lies over another row.
void autoscroll_response_drag(VelmorApp& app, platform::ui::TextSystem& text) {
    auto& ui = app.response_ui;
    if (!ui.drag) {
        ui.autoscroll = false;
        return;
    }
    auto& s = ui.body_scroll.state();
    float const top = s.bounds.origin.y, height = s.bounds.size.height;
    float const above = top - ui.last_pointer.y, below = ui.last_pointer.y - (top + height);
    if (above <= 0 && below <= 0) {
        ui.autoscroll = false;
        return;
    }
    float const max_offset = std::max(0.f, static_cast<float>(s.count) * s.item_height - height);
    // The pointer cannot be above and below at once, so the larger value is the distance outside.
    float const step = autoscroll_step(std::max(above, below));
    float const before = s.offset;
    s.offset = std::clamp(above > 0 ? s.offset - step : s.offset + step, 0.f, max_offset);
    if (auto off = offset_at(app, ui.last_pointer, text)) select_between(app, *off);
    // The offset did not move, so the edge is reached and further steps would do nothing. The
    // selection was extended before this test and so takes in the last row.
    if (s.offset == before) ui.autoscroll = false;
}

bool begin_response_drag(VelmorApp& app, platform::ui::Point at, platform::ui::TextSystem& text) {
    if (!pointer_in_response_body(app, at)) return false;
    auto off = offset_at(app, at, text);
    // Nothing has been changed up to here, so a press that hits no text leaves the focus and the
    // old selection alone.
    if (!off) return false;
    app.clear_focus();
    // A press elsewhere puts the code panel's "Copied" back to "Copy".
    app.code_copied = false;
    auto& ui = app.response_ui;
    ui.drag = true;
    ui.drag_anchor = *off;
    ui.selection.reset();
    ui.autoscroll = false;
    return true;
}

void extend_response_drag(VelmorApp& app, platform::ui::Point at, platform::ui::TextSystem& text) {
    auto& ui = app.response_ui;
    if (!ui.drag) return;
    auto const& b = ui.body_scroll.state().bounds;
    // Only leaving by the top or bottom scrolls. A pointer off to the side goes on selecting in
    // its row, since the lookup takes positions left of the text as its start.
    if (at.y < b.origin.y || at.y > b.origin.y + b.size.height) {
        ui.autoscroll = true;
        ui.last_pointer = at;
        autoscroll_response_drag(app, text);
        return;
    }
    ui.autoscroll = false;
    if (auto off = offset_at(app, at, text)) select_between(app, *off);
}

// The selection is left as it is; only the dragging stops.
void end_response_drag(VelmorApp& app) {
    app.response_ui.drag = false;
    app.response_ui.autoscroll = false;
}

}  // namespace app::response
