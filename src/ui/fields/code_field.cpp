/*
 * Draws code and body fields line by line, with syntax colours, template placeholders, search
 * matches and script warnings. `render_code_field` is the entry: a focused field that has a hosted
 * input goes to `render_hosted_code_field`, which hands the same decorations to the input as
 * highlight layers, and any other field is built here as a stack of rows. For a row,
 * `code_line_runs` cuts the text into styled pieces and `render_code_line` adds gutter and caret.
 * Offsets are bytes into the whole text unless they are taken relative to a line, and line indices
 * count from zero. Both paths use the same scroll handles, so the position carries over when the
 * focus changes.
 */
#include "ui/fields/code_field.h"

#include <algorithm>
#include <cmath>

#include "app/editor/text.h"
#include "domain/templates/interpolate.h"
#include "platform/ui/elements.h"
#include "ui/fields/field_callbacks.h"
#include "ui/fields/template_field.h"

namespace ui::fields {

using app::VelmorApp;
using app::model::InputField;
using components::syntax::SyntaxClass;
using components::syntax::SyntaxMode;
using platform::ui::AnyElement;
using platform::ui::Div;
using platform::ui::from_rgba;
using platform::ui::Hsla;
using platform::ui::MouseButton;
using Tag = app::model::InputFieldTag;

namespace {

// `line_height` takes a multiple of the font size, so the pixel height is turned into one here.
constexpr float kLineHeightMultiple = kCodeLineHeight / kCodeFontSize;
// Rows built beyond the visible ones on each side, and before the first
// layout tells how tall the field is.
constexpr std::size_t kRowMargin = 20;
constexpr std::size_t kRowsBeforeLayout = 100;

// A half-open byte range of one line within the whole text, without its line feed.
struct LineSpan {
    std::size_t start, end;
};

// There is always at least one line, even for an empty text, and a trailing line feed opens an
// empty last one. "a\n" gives {0, 1} and {2, 2}, so a caret behind the final line feed has a line
// to stand on.
std::vector<LineSpan> split_lines(std::string_view text) {
    std::vector<LineSpan> lines;
    std::size_t start = 0;
    for (;;) {
        auto lf = text.find('\n', start);
        if (lf == std::string_view::npos) {
            lines.push_back({start, text.size()});
            return lines;
        }
        lines.push_back({start, lf});
        start = lf + 1;
    }
}

// The generated code is shown beside the body editor, so it scrolls on a
// handle of its own, the one its scrollbar reads.
platform::ui::ScrollHandle const& scroll_handle(VelmorApp const& app, InputField field, CodeFieldMode mode) {
    // The mode counts as well as the tag: any field shown with line numbers uses the code panel's
    // handle, and all the others share the one of the body.
    bool const code = field.tag() == Tag::CodeEditor || mode == CodeFieldMode::LineNumbers;
    return code ? app.code_panel.scroll : app.body_search.body_scroll;
}

// Matches are byte ranges in the whole text. `current` is a copy of one of them, which lets the
// hosted path find it again by comparing ranges.
struct SearchState {
    std::vector<Range> matches;
    std::optional<Range> current;
};

// Only the body field is searched; the others get an empty state and so draw no match backgrounds.
SearchState search_state(VelmorApp const& app, InputField field) {
    SearchState s;
    if (field.tag() != Tag::Body) return s;
    s.matches = app.body_search_matches();
    // The stored index may be larger than the present list, for instance after an edit removed
    // matches. It is then held at the last one: index 5 with three matches picks match 2.
    if (app.body_search.match_active && !s.matches.empty())
        s.current = s.matches[std::min<std::size_t>(app.body_search.match_index, s.matches.size() - 1)];
    return s;
}

// Gives the zero-based lines to tint. A field without an analysis yields none, and a warning that
// names no line is left out.
std::vector<std::size_t> warning_lines(VelmorApp const& app, InputField field) {
    std::vector<std::size_t> out;
    if (auto analysis = app.services->script_field_analysis(app, field))
        for (auto const& w : analysis->warnings)
            if (w.line) out.push_back(*w.line);
    return out;
}

// With line numbers the box has neither border nor fill and is padded by 8 px above. In the other
// modes the padding is 12 px, a number the scroll arithmetic in `render_code_field` subtracts
// again, so the two must change together.
Div code_container(InputField field, CodeFieldMode mode, bool focused, app::theme::Theme const& palette) {
    auto box = platform::ui::div()
                   .id({"field", static_cast<std::int64_t>(field.element_number())})
                   .text_color(from_rgba(palette.text))
                   .font_family(std::string(kCodeFont))
                   .text_size(kCodeFontSize)
                   .line_height(kLineHeightMultiple)
                   .cursor(platform::ui::CursorStyle::IBeam);
    if (mode == CodeFieldMode::LineNumbers) {
        box.pt(8).pb(8).pl(12).pr(12);
    } else {
        box.p(12)
            .border(1)
            .border_color(from_rgba(focused ? palette.border_focused : palette.border))
            .rounded(6)
            .bg(from_rgba(palette.editor_background));
    }
    return box;
}

// Bytes [0, n) of the line where n is at most the static limit, cut on a
// character boundary.
std::string_view shown_part(std::string_view line) {
    // Only the tail is dropped, so offsets counted from the start of the line stay right for the
    // part that is shown.
    if (line.size() <= kStaticLineLimit) return line;
    return line.substr(0, app::editor::snap_offset(line, kStaticLineLimit));
}

}  // namespace

// There is no `default`, so a compiler that checks enum switches can point out a class added
// later. Until it gets a case, such a class takes the plain text colour.
Hsla syntax_color(app::theme::Theme const& palette, SyntaxClass cls) {
    switch (cls) {
        case SyntaxClass::Property: return from_rgba(palette.syntax_property);
        case SyntaxClass::String: return from_rgba(palette.syntax_string);
        case SyntaxClass::Number: return from_rgba(palette.syntax_number);
        case SyntaxClass::Keyword: return from_rgba(palette.syntax_boolean);
        case SyntaxClass::Punctuation: return from_rgba(palette.syntax_punctuation);
        case SyntaxClass::Comment: return from_rgba(palette.syntax_comment);
        case SyntaxClass::Tag: return from_rgba(palette.syntax_tag);
        case SyntaxClass::Title: return from_rgba(palette.syntax_title);
    }
    return from_rgba(palette.text);
}

// The generated code is settled by its tag before any analysis is asked for. Among the other
// fields, those with a script analysis are coloured as script and the rest as JSON.
SyntaxMode syntax_mode_for(VelmorApp const& app, InputField field) {
    // Generated code quotes its strings both ways, as programs and shells do.
    if (field.tag() == app::model::InputFieldTag::CodeEditor) return SyntaxMode::Script;
    return app.services->script_field_analysis(app, field) ? SyntaxMode::Script : SyntaxMode::Json;
}

// Reserves 8.5 px per digit of the highest line number plus the 14 px that `render_code_line` pads
// on the right. 9 lines give 22.5 px and 100 lines give 39.5 px, and every row gets the same
// width, so the code starts at one column.
float gutter_width(std::size_t lines) {
    std::size_t digits = 1;
    for (std::size_t n = lines; n >= 10; n /= 10) ++digits;
    return 8.5f * static_cast<float>(digits) + 14;
}

// Collects every offset at which some style begins or ends, sorts them, and makes one run between
// each pair of neighbours. No style can change inside a run, so testing its start is enough, and
// the run lengths add up to the length of the line. For a line of 5 bytes at offset 10 with the
// selection {12, 20}, the points are 10, 12 and 15 and the runs are 2 and 3 bytes long.
std::vector<platform::ui::StyledRun> code_line_runs(CodeLine const& line,
                                                    domain::variables::VariableContext const& variables,
                                                    app::theme::Theme const& palette) {
    // The selection and matches are offsets in the whole text, while the syntax and placeholder
    // spans count from the start of the line. `a0` converts between the two.
    std::size_t const a0 = line.start, a1 = line.start + line.text.size();
    auto syntax = components::syntax::highlight_syntax(line.mode, line.text);
    auto places = domain::templates::placeholder_spans(line.text, variables);
    auto clip = [&](std::optional<Range> r) -> std::optional<Range> {
        if (!r || r->second <= a0 || r->first >= a1) return std::nullopt;
        return Range{std::max(r->first, a0), std::min(r->second, a1)};
    };
    auto selection = clip(line.selection);
    auto current = clip(line.current_match);
    // The search matches that reach into the line.
    std::vector<Range> matches;
    // A binary search skips the matches that end at or before the line, so a long list is not
    // walked again for every row. This needs the matches sorted and free of overlaps.
    if (line.matches) {
        auto it = std::lower_bound(line.matches->begin(), line.matches->end(), a0,
                                   [](Range const& m, std::size_t at) { return m.second <= at; });
        for (; it != line.matches->end() && it->first < a1; ++it)
            if (auto c = clip(*it)) matches.push_back(*c);
    }
    std::vector<std::size_t> points{a0, a1};
    for (auto const& s : syntax) points.insert(points.end(), {a0 + s.start, a0 + s.end});
    for (auto const& p : places) points.insert(points.end(), {a0 + p.start, a0 + p.end});
    for (auto r : {selection, current})
        if (r) points.insert(points.end(), {r->first, r->second});
    for (auto const& m : matches) points.insert(points.end(), {m.first, m.second});
    // Duplicates must go, or spans that touch or share an edge would produce runs of length zero.
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());

    Hsla const warning = from_rgba(palette.warning);
    std::vector<platform::ui::StyledRun> runs;
    // Each index only moves forward, past spans that ended before the current run, so one pass
    // over the points serves all three lists. It relies on every list being in ascending order.
    std::size_t si = 0, pi = 0, mi = 0;
    for (std::size_t k = 0; k + 1 < points.size(); ++k) {
        std::size_t a = points[k], b = points[k + 1];
        std::size_t la = a - a0;
        while (si < syntax.size() && syntax[si].end <= la) ++si;
        while (pi < places.size() && places[pi].end <= la) ++pi;
        while (mi < matches.size() && matches[mi].second <= a) ++mi;
        // Text colour and background are chosen separately. A placeholder wins over the syntax
        // colour beneath it, and for the background the current match wins over other matches and
        // those over the selection, so a selected match still looks like a match.
        platform::ui::StyledRun run{b - a, {}};
        if (pi < places.size() && places[pi].start <= la)
            run.style.color = from_rgba(places[pi].resolved ? palette.accent : palette.error);
        else if (si < syntax.size() && syntax[si].start <= la)
            run.style.color = syntax_color(palette, syntax[si].cls);
        auto inside = [&](std::optional<Range> r) { return r && r->first <= a && b <= r->second; };
        if (inside(current))
            run.style.background = warning.opacity(0.55f);
        else if (mi < matches.size() && matches[mi].first <= a)
            run.style.background = warning.opacity(0.3f);
        else if (inside(selection))
            run.style.background = from_rgba(palette.selection);
        runs.push_back(std::move(run));
    }
    return runs;
}

// Builds one row and returns it with the cell its text layout is recorded in. The caller stores
// that cell beside the line's start offset, which is how a drawn row is tied back to positions in
// the text.
CodeRow render_code_line(CodeLine const& line, domain::variables::VariableContext const& variables,
                         app::theme::Theme const& palette) {
    auto row = platform::ui::div().flex_row().flex_shrink_0();
    if (line.wrap)
        row.min_h(kCodeLineHeight).items_start();
    else
        row.h(kCodeLineHeight).whitespace_nowrap().items_center();
    if (line.gutter) {
        row.child(platform::ui::div()
                      .w(line.gutter->width)
                      .flex_shrink_0()
                      .flex_row()
                      .justify_end()
                      .pr(14)
                      .text_color(from_rgba(palette.text_placeholder))
                      .child(platform::ui::text(std::to_string(line.gutter->index + 1))));
    }
    std::size_t const end = line.start + line.text.size();
    // Both ends count: a caret at the end of a line still belongs to it, since the next line
    // starts one byte later, after the line feed. No caret can therefore show up in two rows.
    bool const caret_here = line.caret_allowed && line.start <= line.caret && line.caret <= end;
    Hsla const accent = from_rgba(palette.accent);
    CodeRow out{std::move(row), nullptr};
    // An empty line has no text to measure, so its caret is a plain 2 by 18 bar and its layout
    // stays null. Code that uses the recorded layouts has to accept that.
    if (line.text.empty()) {
        if (caret_here) out.row.child(platform::ui::div().w(2).h(18).flex_shrink_0().bg(accent));
        return out;
    }
    out.layout = make_layout_cell();
    auto shown = shared_text(std::string(line.text), out.layout);
    shown.runs(code_line_runs(line, variables, palette));
    auto holder = platform::ui::div().relative_position().child(std::move(shown));
    if (line.wrap) holder.flex_grow().min_w_0();
    // The painter works within this one text, so the caret is turned from an offset in the whole
    // text into one in the line. It is a child of the same relative box as the text and is placed
    // against it.
    if (caret_here) holder.child(field_caret_painter(out.layout, line.caret - line.start, accent, line.wrap));
    out.row.child(std::move(holder));
    return out;
}

Div render_code_field(VelmorApp const& app, InputField field, std::string_view text,
                      std::string_view placeholder, CodeFieldMode mode, app::theme::Theme const& palette,
                      ViewCx const& cx) {
    bool const focused = app.focus.focused_field == field;
    // From here on the field is either not focused or has no hosted input. The second case is why
    // the code below still handles a caret and a selection.
    if (focused)
        if (auto const* input = app.hosted_input(field))
            return render_hosted_code_field(app, field, *input, placeholder, mode, palette, cx);

    auto box = code_container(field, mode, focused, palette)
                   .flex_col()
                   .track_scroll(scroll_handle(app, field, mode));
    if (mode == CodeFieldMode::NoWrap)
        box.overflow_scroll();
    else
        box.overflow_y_scroll();
    auto weak = cx.app;
    box.on_mouse_down(MouseButton::Left,
                      [weak, field](platform::ui::MouseDownEvent const& e, platform::ui::Window& w,
                                    platform::ui::App& ui) { code_field_press(weak, field, e, w, ui); });

    // An empty field shows its placeholder and records no lines, so no positions from an earlier
    // text remain. If it is focused, the caret stands in front of the placeholder at offset 0.
    if (text.empty()) {
        auto cell = make_layout_cell();
        box.text_color(from_rgba(palette.text_placeholder)).items_start();
        box.child(lines_recorder_element(weak, field, {}));
        box.child(platform::ui::div()
                      .relative_position()
                      .child(shared_text(std::string(placeholder), cell))
                      .when(focused, [&](Div& d) {
                          d.child(field_caret_painter(cell, 0, from_rgba(palette.accent), true));
                      }));
        return box;
    }

    CaretState caret;
    if (focused) caret = caret_state(app, text);
    auto search = search_state(app, field);
    auto warned = warning_lines(app, field);
    auto lines = split_lines(text);
    SyntaxMode const syntax_mode = syntax_mode_for(app, field);
    std::optional<float> gutter;
    if (mode == CodeFieldMode::LineNumbers) gutter = gutter_width(lines.size());
    Hsla const tint = from_rgba(palette.warning).opacity(0.14f);

    // Rows of a field that does not wrap are 23 px each: only those in view
    // (and a margin) are built, the rest stand in as empty space.
    std::size_t first = 0, last = lines.size();
    // At 23 px per row, a viewport of 460 px and an offset of -2312 give scrolled = 2300, top =
    // 100 and visible = 21, so rows 80 up to but not including 141 are built. Other modes build
    // every line, since wrapped rows have no fixed height to calculate with.
    if (mode == CodeFieldMode::NoWrap) {
        auto const& handle = scroll_handle(app, field, mode);
        float viewport = handle.bounds().size.height;
        float scrolled = std::max(0.f, -handle.offset().y - 12);
        std::size_t visible = viewport > 0
                                  ? static_cast<std::size_t>(std::ceil(viewport / kCodeLineHeight)) + 1
                                  : kRowsBeforeLayout;
        auto top = static_cast<std::size_t>(scrolled / kCodeLineHeight);
        first = top > kRowMargin ? top - kRowMargin : 0;
        last = std::min(lines.size(), top + visible + kRowMargin);
        // The handle can still be scrolled far down after the text became shorter. Without this,
        // `first` could pass `last`, and the leading spacer would be taller than the whole text.
        first = std::min(first, last);
    }
    std::optional<std::size_t> caret_line;
    if (focused)
        caret_line = static_cast<std::size_t>(std::count(text.begin(), text.begin() + caret.caret, '\n'));

    // Holds one entry for every line, built or not, so that an entry's index is its line number.
    // Lines out of view are recorded with a null layout.
    std::vector<std::pair<std::size_t, SharedLayout>> recorded;
    recorded.reserve(lines.size());
    std::vector<AnyElement> rows;
    for (std::size_t i = 0; i < first; ++i) recorded.emplace_back(lines[i].start, nullptr);
    if (first > 0)
        rows.push_back(platform::ui::div().h(kCodeLineHeight * static_cast<float>(first)).into_any());
    for (std::size_t i = first; i < last; ++i) {
        CodeLine line;
        // Only what is drawn is cut at the static limit. The start offset and the recorded entry
        // still refer to the full text.
        line.text = shown_part(text.substr(lines[i].start, lines[i].end - lines[i].start));
        line.start = lines[i].start;
        line.caret_allowed = focused;
        line.caret = caret.caret;
        line.selection = caret.selection;
        line.matches = &search.matches;
        line.current_match = search.current;
        if (gutter) line.gutter = CodeLine::Gutter{i, *gutter};
        line.wrap = mode != CodeFieldMode::NoWrap;
        line.mode = syntax_mode;
        auto row = render_code_line(line, app.variables, palette);
        if (std::find(warned.begin(), warned.end(), i) != warned.end()) row.row.bg(tint);
        if (caret_line == i) {
            auto popup = app.services->completion_popup(app, field, palette, weak, cx.window, cx.ui);
            if (popup)
                row.row.relative_position().child(
                    platform::ui::div().absolute().top(kCodeLineHeight).left(0).child(std::move(popup)));
        }
        recorded.emplace_back(lines[i].start, row.layout);
        rows.push_back(std::move(row.row).into_any());
    }
    // The lines below the view get their entries and a spacer, as those above did. The two spacers
    // keep the content at its full height, so the scroll range does not depend on which rows are
    // built.
    for (std::size_t i = last; i < lines.size(); ++i) recorded.emplace_back(lines[i].start, nullptr);
    if (last < lines.size())
        rows.push_back(
            platform::ui::div().h(kCodeLineHeight * static_cast<float>(lines.size() - last)).into_any());
    box.child(lines_recorder_element(weak, field, std::move(recorded)));
    box.children(std::move(rows));
    return box;
}

// Uses the mode without wrapping, so a large body gets rows only around the part in view.
Div render_multiline_field(VelmorApp const& app, InputField field, std::string_view text,
                           std::string placeholder, app::theme::Theme const& palette, ViewCx const& cx) {
    return render_code_field(app, field, text, placeholder, CodeFieldMode::NoWrap, palette, cx);
}

// Here the input draws text, caret and selection itself. This function refreshes its layers and
// settings on each draw, copies its scroll position to the shared handle and places the completion
// popup.
Div render_hosted_code_field(VelmorApp const& app, InputField field,
                             platform::ui::Entity<input::TextInput> const& input,
                             std::string_view placeholder, CodeFieldMode mode,
                             app::theme::Theme const& palette, ViewCx const& cx) {
    SyntaxMode const syntax_mode = syntax_mode_for(app, field);
    auto search = search_state(app, field);
    auto warned = warning_lines(app, field);
    bool const completions = completions_belong_to(app, field);
    Hsla const warning = from_rgba(palette.warning);
    // The syntax layer is kept while the text, the mode and the colours stay.
    std::uint64_t colour_hash = static_cast<std::uint64_t>(syntax_mode) + 1;
    // Folds the components of every syntax colour into the hash, rounded to millionths, so a
    // change of theme alters the stamp even though the text did not change. The loop counts on the
    // classes having the values 0 to 7, so a new class needs a higher bound.
    for (int k = 0; k < 8; ++k) {
        Hsla c = syntax_color(palette, static_cast<SyntaxClass>(k));
        for (float v : {c.h, c.s, c.l, c.a})
            colour_hash = colour_hash * 1099511628211ull ^ static_cast<std::uint64_t>(std::lround(v * 1e6));
    }
    std::optional<platform::ui::Bounds> caret_box;
    // Only the answer whether there is a popup is kept here; it decides whether the caret's bounds
    // are worth asking for. The element to be shown is built further down.
    bool const want_popup =
        static_cast<bool>(app.services->completion_popup(app, field, palette, cx.app, cx.window, cx.ui));
    cx.ui.update(input, [&](input::TextInput& t, input::TextInput::Cx& icx) {
        std::string_view text = t.text();
        auto lines = split_lines(text);
        std::uint64_t stamp = t.edit_version() * 1469598103934665603ull ^ colour_hash;
        // Highlighting the whole text is the costly step, so it is skipped while the stamp is
        // unchanged. The stamp is stored right after the layer, as the two have to describe the
        // same text and colours.
        if (t.layer_stamp(0) != stamp) {
            std::vector<input::HighlightRange> layer;
            for (auto const& l : lines)
                for (auto const& s : components::syntax::highlight_syntax(
                         syntax_mode, text.substr(l.start, l.end - l.start))) {
                    input::HighlightRange r{l.start + s.start, l.start + s.end, {}};
                    r.style.color = syntax_color(palette, s.cls);
                    layer.push_back(r);
                }
            t.set_highlights(0, std::move(layer), icx);
            t.set_layer_stamp(0, stamp);
        }
        // This layer and the match layer carry no stamp and are rebuilt on each draw, because
        // variables and search results can change without an edit to the text. Spans are found per
        // line and then moved by the start of that line.
        std::vector<input::HighlightRange> places;
        for (auto const& l : lines)
            for (auto h :
                 template_highlights(text.substr(l.start, l.end - l.start), app.variables, palette)) {
                h.start += l.start;
                h.end += l.start;
                places.push_back(h);
            }
        t.set_highlights(1, std::move(places), icx);
        std::vector<input::HighlightRange> found;
        for (auto const& m : search.matches) {
            input::HighlightRange r{m.first, m.second, {}};
            bool current = search.current && *search.current == m;
            r.style.background = warning.opacity(current ? 0.55f : 0.3f);
            found.push_back(r);
        }
        t.set_highlights(2, std::move(found), icx);
        std::vector<input::LineMarker> tints;
        // The analysis may name a line the text does not have; such a warning is dropped instead
        // of becoming a marker past the end.
        for (auto line : warned)
            if (line < lines.size()) tints.push_back({line, warning.opacity(0.14f)});
        t.set_line_markers(std::move(tints), icx);
        t.set_placeholder(placeholder, icx);
        t.set_soft_wrap(mode != CodeFieldMode::NoWrap, icx);
        t.set_line_number_color(mode == CodeFieldMode::LineNumbers
                                    ? std::optional<Hsla>(from_rgba(palette.text_placeholder))
                                    : std::nullopt,
                                icx);
        t.set_showing_completions(completions, icx);
        // The input counts its scroll offset upwards and the handle downwards, so 40 px scrolled
        // becomes -40. Writing it to the handle on each draw keeps the scrollbar in step and lets
        // the static rows continue from the same place.
        auto sc = t.scroll_offset();
        scroll_handle(app, field, mode).set_offset({-sc.x, -sc.y});
        // Without a valid layout there is no caret position to ask for. `caret_box` then stays
        // empty and the popup is left out of this draw. The caret is converted first because the
        // bounds are looked up by UTF-16 offset.
        if (want_popup && t.layout_valid()) {
            std::size_t u = t.to_utf16(t.caret());
            caret_box = t.bounds_for_utf16({u, u});
        }
    });

    // The frame is always drawn as focused, since `render_code_field` comes here only for the
    // field with the focus. It clips instead of scrolling, because the input scrolls its own
    // content.
    auto box = code_container(field, mode, true, palette).overflow_hidden();
    auto weak = cx.app;
    box.on_mouse_down(
        MouseButton::Left,
        [weak, field, input](platform::ui::MouseDownEvent const& e, platform::ui::Window& w,
                             platform::ui::App& ui) { hosted_field_press(weak, field, input, e, w, ui); });
    auto area = platform::ui::div().relative_position().size_full().child(
        input::TextInput::render(input, cx.window, cx.ui));
    // The popup is asked for again and may be null, hence the second test. It is deferred with a
    // priority so that it is painted over the code, not clipped or covered as a normal child would
    // be.
    if (caret_box) {
        auto popup = app.services->completion_popup(app, field, palette, weak, cx.window, cx.ui);
        // Under the caret's line, where the input last painted it.
        if (popup)
            area.child(
                platform::ui::deferred(platform::ui::anchored()
                                           .position({caret_box->left(), caret_box->top() + kCodeLineHeight})
                                           .child(std::move(popup)))
                    .priority(1));
    }
    box.child(std::move(area));
    return box;
}

}  // namespace ui::fields
