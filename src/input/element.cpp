/*
 * Sizes, draws and scrolls a text input, and passes pointer events on to it. request_layout
 * resolves the style and size, prepaint settles the scroll offset and the range of lines in view,
 * and paint draws from both, so the three must run in that order. The shaped text lives in the
 * input, not in the element, and is reached through shown_layout. At its end paint writes the
 * geometry back to the input, replays a waiting click and scrolls on for a drag outside the text.
 */
#include "input/element.h"

#include <algorithm>
#include <cmath>

#include "input/actions.h"
#include "input/input_handler.h"

namespace input {

using ui::App;
using ui::Bounds;
using ui::Point;
using ui::Size;
using ui::Window;

namespace {

constexpr float kCaretWidth = 2;
// The selection of a line break shows as a stub this many line heights wide.
constexpr float kLineBreakStub = 0.3f;
constexpr float kNumberGap = 14;

ui::QuadPrimitive fill(Bounds b, ui::Hsla color) {
    ui::QuadPrimitive q;
    q.bounds = b;
    q.background = color;
    q.border_color = ui::kTransparent;
    return q;
}

}  // namespace

// Resets the placeholder's layout only when the placeholder or the one-line setting has changed.
// The caches are written through a const input, so refreshing them takes no entity update. Don't
// keep the reference past a text change, which can switch the layout that shows.
TextLayout& TextInputElement::shown_layout(TextInput const& t) {
    if (!t.text_.empty()) return *t.layout_;
    TextLayout& p = *t.placeholder_layout_;
    bool one_line = t.mode_.is_single_line();
    if (t.placeholder_in_layout_ != t.placeholder_ || p.one_line() != one_line) {
        p.reset(*t.placeholder_, one_line);
        t.placeholder_in_layout_ = t.placeholder_;
    }
    p.text_len = 0;
    return p;
}

ui::layout::NodeId TextInputElement::request_layout(Window& w, App& app) {
    TextInput const& t = input_.read(app);
    style_ = w.text_style();
    if (t.colors_.text) style_.color = *t.colors_.text;
    font_size_ = style_.font_size;
    // Rounded so that stacked rows keep whole-pixel distances: 19.6 becomes 20, and the fourth row
    // of a line starts 60 below the first.
    line_height_ = std::round(style_.line_height_px());
    gutter_ = t.gutter_width();
    wraps_ = !t.mode_.is_single_line() && t.soft_wrap_;
    layout_style_ = {};
    layout_style_.width = ui::relative(1);
    switch (t.mode_.kind) {
        case TextInputMode::Kind::SingleLine:
            layout_style_.height = ui::px(line_height_);
            node = w.request_layout(layout_style_, {});
            return node;
        case TextInputMode::Kind::Full:
            layout_style_.height = ui::relative(1);
            node = w.request_layout(layout_style_, {});
            return node;
        case TextInputMode::Kind::AutoHeight: break;
    }
    auto input = input_;
    App* a = &app;
    float gutter = gutter_, fs = font_size_, lh = line_height_;
    ui::ResolvedTextStyle style = style_;
    node = w.request_measured_layout(
        layout_style_,
        [input, a, gutter, fs, lh, style](std::optional<float> kw, std::optional<float>, Size avail) {
            TextInput const& t = input.read(*a);
            // The measure runs before prepaint: the metrics of this frame first.
            TextLayout& l = shown_layout(t);
            t.style_ = style;
            // The wrap width is handed back unchanged; measure_auto_height reads the other two
            // metrics from the layout and picks the wrap itself.
            l.set_metrics(fs, lh, l.wrap_width());
            return measure_auto_height(t, gutter, kw, avail);
        });
    return node;
}

// Needs t.style_ and the layout's font size and line height set beforehand. Shapes all lines, not
// just those in view, because the height depends on the exact row count: 6 wrapped rows with a
// limit of 4 and a line height of 20 give 80.
Size TextInputElement::measure_auto_height(TextInput const& t, float gutter, std::optional<float> known_width,
                                           Size available) {
    TextLayout& l = shown_layout(t);
    std::optional<float> width = known_width;
    // An infinite width means no limit and must not become a wrap width. The text then stays
    // unwrapped, and its content plus the gutter gives the width.
    if (!width && std::isfinite(available.width)) width = available.width;
    bool wrap = width && !t.mode_.is_single_line() && t.soft_wrap_;
    l.set_metrics(l.font_size(), l.line_height(),
                  wrap ? std::optional<float>(std::max(0.f, *width - gutter)) : std::nullopt);
    LineSource src = t.line_source(t.style_);
    l.shape_all(src);
    std::size_t rows = std::max<std::size_t>(1, l.total_rows());
    if (t.mode_.max_lines) rows = std::min(rows, std::max<std::size_t>(1, *t.mode_.max_lines));
    float w = width ? *width : l.content_width(src) + gutter;
    return {w, static_cast<float>(rows) * l.line_height()};
}

// Moves the offset by the least amount that shows the caret, if a reveal is pending: a caret row
// at y 100, 20 high, in an area 60 high turns an offset of 0 into 60. The clamp runs in either
// case, so an offset left from longer text is pulled back.
void TextInputElement::scroll_into_view(TextInput const& t, TextLayout& l, LineSource const& src) {
    // The extra 2 leaves room for a caret after the last character: content 300 wide in an area of
    // 200 scrolls to 102 at most. The floor of 0 keeps the upper bound of std::clamp from falling
    // below the lower one.
    Point max{std::max(0.f, l.content_width(src) + 2 - area_.width),
              std::max(0.f, l.content_height() - area_.height)};
    if (t.reveal_caret_) {
        Point p = l.point_for_index(t.caret(), src);
        if (p.x < scroll_.x)
            scroll_.x = p.x;
        else if (p.x + kCaretWidth > scroll_.x + area_.width)
            scroll_.x = p.x + kCaretWidth - area_.width;
        if (p.y < scroll_.y)
            scroll_.y = p.y;
        else if (p.y + l.line_height() > scroll_.y + area_.height)
            scroll_.y = p.y + l.line_height() - area_.height;
    }
    scroll_.x = std::clamp(scroll_.x, 0.f, max.x);
    scroll_.y = std::clamp(scroll_.y, 0.f, max.y);
}

void TextInputElement::prepaint(Window& w, App& app, Bounds bounds) {
    TextInput const& t = input_.read(app);
    t.style_ = style_;
    // In a box narrower than the gutter the gutter gives way: 40 in a width of 30 is cut to 30,
    // which leaves a text area of 0, not a negative one.
    float g = std::min(gutter_, bounds.size.width);
    origin_ = {bounds.left() + g, bounds.top()};
    area_ = {bounds.size.width - g, bounds.size.height};
    TextLayout& l = shown_layout(t);
    l.clear_failed();
    l.set_metrics(font_size_, line_height_, wraps_ ? std::optional<float>(area_.width) : std::nullopt);
    LineSource src = t.line_source(style_);
    scroll_ = t.scroll_offset_;
    // Shaping the lines in view makes their rows exact, which can move the
    // lines below: the second pass settles on the final positions.
    for (int pass = 0; pass < 2; ++pass) {
        std::size_t before = l.total_rows();
        scroll_into_view(t, l, src);
        first_line_ = l.line_at_y(scroll_.y);
        end_line_ = first_line_;
        // line() is called for its effect: it shapes the line, which can change its row count and
        // so the top of the next line that the loop tests.
        while (end_line_ < l.line_count() && l.line_top(end_line_) < scroll_.y + area_.height) {
            (void)l.line(end_line_, src);
            ++end_line_;
        }
        if (l.total_rows() == before) break;
    }
    // With an empty range the loops over the lines in view draw nothing after a shaping failure.
    // The clear_failed above gives each frame a new try.
    if (l.failed()) first_line_ = end_line_ = 0;
    hitbox_ = w.insert_hitbox(bounds, false);
}

// Right-aligns the numbers kNumberGap before the end of the gutter: with a gutter of 50, a number
// 16 wide starts at 20. They follow only the vertical scroll, and a wrapped line has one number,
// beside its first row.
void TextInputElement::paint_line_numbers(TextInput const& t, TextLayout& l, Window& w, App& app,
                                          Bounds bounds) {
    if (!t.line_number_color_) return;
    ui::TextRun run;
    run.font = ui::Font{style_.font_family, style_.font_weight, style_.italic};
    run.color = *t.line_number_color_;
    for (std::size_t k = first_line_; k < end_line_; ++k) {
        std::string number = std::to_string(k + 1);
        run.len = number.size();
        auto shaped = app.text_system().shape_line(number, font_size_, std::span<ui::TextRun const>(&run, 1));
        float right = bounds.left() + gutter_ - kNumberGap;
        float y = bounds.top() + l.line_top(k) - scroll_.y;
        w.paint_text({{right - shaped.width, y}, {}, number, std::move(shaped), {run}, line_height_});
    }
}

// Cuts the selection, a half-open range over the whole text, down to each row in view and draws
// one quad per row. Only the last row of a line can add the stub for a selected line break.
void TextInputElement::paint_selection(TextInput const& t, TextLayout& l, LineSource const& src, Window& w) {
    SelectionState const& sel = t.selection_;
    if (sel.start >= sel.end || t.text_.empty()) return;
    for (std::size_t k = first_line_; k < end_line_; ++k) {
        std::size_t ls = l.line_start(k), le = ls + l.line_length(k);
        if (sel.end < ls || sel.start > le) continue;
        auto line = l.line(k, src);
        bool past_end = sel.end > le;
        std::size_t rows = line->row_starts.size();
        for (std::size_t r = 0; r < rows; ++r) {
            std::size_t rs = line->row_starts[r];
            std::size_t re = r + 1 < rows ? line->row_starts[r + 1] : line->display.size();
            std::size_t a = std::max(sel.start, ls + rs), b = std::min(sel.end, ls + re);
            bool last = r + 1 == rows;
            bool nonempty = a < b;
            // A row without selected characters still shows if the line break after it is
            // selected. For an empty line at 5 in a selection from 3 to 8, a and b are both 5, so
            // only the stub is drawn, 6 wide at a line height of 20.
            if (!nonempty && !(last && past_end && sel.start <= ls + re)) continue;
            if (!nonempty) a = b = std::max(a, ls + rs);
            // Positions in the shaped line run on across its wraps, so the x of the row's first
            // character is subtracted to make each row start at 0.
            float x0 = line->shaped.x_for_index(rs);
            float left = line->shaped.x_for_index(a - ls) - x0;
            float right = line->shaped.x_for_index(b - ls) - x0;
            if (last && past_end) right += kLineBreakStub * l.line_height();
            float y = l.line_top(k) + static_cast<float>(r) * l.line_height();
            w.paint_quad(fill(ui::bounds(origin_.x + left - scroll_.x, origin_.y + y - scroll_.y,
                                         right - left, l.line_height()),
                              t.colors_.selection));
        }
    }
}

// Runs once for the backgrounds and once for the text, because the selection has to lie between
// them. Both passes cut the rows in the same way, which keeps backgrounds and glyphs aligned.
void TextInputElement::paint_lines(TextLayout& l, LineSource const& src, Window& w, bool backgrounds,
                                   Point text_at) {
    for (std::size_t k = first_line_; k < end_line_; ++k) {
        auto line = l.line(k, src);
        std::size_t ls = l.line_start(k);
        // The source is asked in offsets of the whole text, while the row cuts below are relative
        // to the line.
        auto runs = src.runs ? src.runs(ls, ls + l.line_length(k)) : line->runs;
        std::size_t rows = line->row_starts.size();
        float top = text_at.y + l.line_top(k);
        for (std::size_t r = 0; r < rows; ++r) {
            std::size_t rs = line->row_starts[r];
            std::size_t re = r + 1 < rows ? line->row_starts[r + 1] : line->display.size();
            float y = top + static_cast<float>(r) * l.line_height();
            auto shaped = ui::slice_line(line->shaped, rs, re);
            auto row_runs = ui::slice_runs(runs, rs, re);
            if (backgrounds) {
                std::size_t pos = 0;
                for (auto const& run : row_runs) {
                    if (!run.background.is_transparent() && run.len > 0) {
                        float x0 = shaped.x_for_index(pos), x1 = shaped.x_for_index(pos + run.len);
                        w.paint_quad(
                            fill(ui::bounds(text_at.x + x0, y, x1 - x0, l.line_height()), run.background));
                    }
                    pos += run.len;
                }
                continue;
            }
            if (shaped.glyphs.empty()) continue;
            // Backgrounds were painted under the selection already.
            for (auto& run : row_runs) run.background = ui::kTransparent;
            w.paint_text({{text_at.x, y},
                          {},
                          line->display.substr(rs, re - rs),
                          std::move(shaped),
                          std::move(row_runs),
                          l.line_height()});
        }
    }
}

void TextInputElement::register_listeners(Window& w, bool wheel) {
    auto weak = input_.downgrade();
    w.set_cursor_style(hitbox_, ui::CursorStyle::IBeam);
    w.on_mouse_down(hitbox_, ui::DispatchPhase::Bubble,
                    [weak](ui::MouseDownEvent const& e, Window& w, App& app) {
                        if (e.button != ui::MouseButton::Left) return;
                        (void)weak.update(app, [&](TextInput& t, TextInput::Cx& cx) {
                            t.select_at(w, e.position, e.click_count, e.modifiers.shift, cx);
                        });
                    });
    // Move and release are not bound to the input's hitbox, so a selection drag can go on, and
    // end, outside it.
    w.on_mouse_move(0, ui::DispatchPhase::Bubble, [weak](ui::MouseMoveEvent const& e, Window&, App& app) {
        if (!e.dragging()) return;
        (void)weak.update(app, [&](TextInput& t, TextInput::Cx& cx) { t.drag_select_to(e.position, cx); });
    });
    w.on_mouse_up(0, ui::DispatchPhase::Bubble, [weak](ui::MouseUpEvent const& e, Window&, App& app) {
        if (e.button != ui::MouseButton::Left) return;
        (void)weak.update(app, [&](TextInput& t, TextInput::Cx& cx) { t.end_selecting(cx); });
    });
    if (!wheel) return;
    float lh = line_height_;
    w.on_scroll_wheel(
        hitbox_, ui::DispatchPhase::Bubble, [weak, lh](ui::ScrollWheelEvent const& e, Window& w, App& app) {
            (void)lh;
            auto moved = weak.update(
                app, [&](TextInput& t, TextInput::Cx& cx) { return t.scroll_by(e.delta.x, e.delta.y, cx); });
            // The event is held back only if the input really scrolled; at the end of the text the
            // wheel is left to other handlers.
            if (moved && *moved) w.stop_propagation();
        });
}

// Keeps a selection growing while the pointer rests outside the text and sends no moves. Each call
// scrolls one step, selects up to the same pointer position, under which other text now lies, and
// asks for another frame, until the pointer is back inside, or the drag ends.
void TextInputElement::autoscroll(Window& w, App& app, Bounds bounds) {
    TextInput const& t = input_.read(app);
    if (!t.selecting_) return;
    Point p = t.last_pointer_;
    // Half the overshoot, held between 2 and 40: 1 past the edge gives 2, 30 gives 15 and 200
    // gives 40.
    auto speed = [](float overshoot) {
        return overshoot > 0 ? std::clamp(overshoot * 0.5f, 2.f, 40.f) : 0.f;
    };
    float left = origin_.x, right = origin_.x + area_.width;
    float horizontal = speed(p.x - right) - speed(left - p.x);
    float vertical = t.mode_.is_single_line() ? 0 : speed(p.y - bounds.bottom()) - speed(bounds.top() - p.y);
    if (horizontal == 0 && vertical == 0) return;
    input_.update(app, [&](TextInput& t, TextInput::Cx& cx) {
        t.scroll_by(-horizontal, -vertical, cx);
        t.drag_select_to(p, cx);
    });
    w.request_animation_frame();
}

void TextInputElement::paint(Window& w, App& app, Bounds bounds) {
    TextInput const& t = input_.read(app);
    TextLayout& l = shown_layout(t);
    LineSource src = t.line_source(style_);
    if (t.focus_.is_focused(w))
        w.handle_input(t.focus_,
                       std::make_shared<TextInputHandler>(input_.downgrade(), Bounds{origin_, area_}));
    register_listeners(w, !t.mode_.is_single_line());

    w.push_content_mask(bounds);
    for (auto const& m : t.line_markers_) {
        // A marker can name a line that the text does not have. On a wrapped line it covers all
        // the rows: 3 rows of 20 make it 60 high.
        if (m.line >= l.line_count() || l.failed()) continue;
        std::size_t k = static_cast<std::size_t>(m.line);
        float y = bounds.top() + l.line_top(k) - scroll_.y;
        float h = static_cast<float>(l.rows(k)) * l.line_height();
        Bounds rect = ui::bounds(bounds.left(), y, bounds.size.width, h);
        if (rect.top() < bounds.bottom() && rect.bottom() > bounds.top()) w.paint_quad(fill(rect, m.color));
    }
    paint_line_numbers(t, l, w, app, bounds);
    // This second mask starts where the gutter ends, so text scrolled sideways cannot run over the
    // line numbers.
    w.push_content_mask(Bounds{origin_, {std::max(0.f, bounds.right() - origin_.x), bounds.size.height}});
    Point text_at{origin_.x - scroll_.x, origin_.y - scroll_.y};
    if (!l.failed()) {
        paint_lines(l, src, w, true, text_at);
        paint_selection(t, l, src, w);
        paint_lines(l, src, w, false, text_at);
    }
    if (t.caret_shown(w, app)) {
        Point p = l.point_for_index(t.caret(), src);
        ui::Hsla color = t.colors_.caret.value_or(t.colors_.text.value_or(style_.color));
        w.paint_quad(fill(ui::bounds(text_at.x + p.x, text_at.y + p.y, kCaretWidth, l.line_height()), color));
    }
    w.pop_content_mask();
    w.pop_content_mask();
    l.end_frame();

    bool focus_now = false;
    std::optional<TextInput::PendingClick> click;
    // Requests are cleared as they are taken, so the next frame does not reveal the caret, take
    // the focus or replay the click again.
    input_.update(app, [&](TextInput& t, TextInput::Cx&) {
        t.layout_->valid = true;
        t.text_origin_ = origin_;
        t.text_area_ = area_;
        t.bounds_ = bounds;
        t.scroll_offset_ = scroll_;
        t.reveal_caret_ = false;
        if (t.focus_requested_) {
            t.focus_requested_ = false;
            focus_now = true;
        }
        click = std::exchange(t.pending_click_, std::nullopt);
    });
    if (focus_now) {
        auto handle = t.focus_;
        Window* win = &w;
        // The window may have closed before this runs, so its pointer is looked up among the open
        // windows before it is used.
        app.defer([handle, win](App& app) {
            auto windows = app.windows();
            if (std::find(windows.begin(), windows.end(), win) != windows.end() && !handle.is_focused(*win))
                handle.focus(*win);
        });
    }
    // Comes after the update that stores this frame's geometry, so the input no longer holds
    // positions from an earlier frame when it selects.
    if (click)
        input_.update(app, [&](TextInput& t, TextInput::Cx& cx) {
            t.select_at(w, click->position, click->click_count, false, cx);
            // The press came before this input was shown; once its button is
            // up no drag follows, or a move of the input under the pointer
            // would scroll and select on every frame.
            if (w.pressed_button() != ui::MouseButton::Left) t.end_selecting(cx);
        });
    autoscroll(w, app, bounds);
}

}  // namespace input

namespace input {

// The key context carries the mode and state of the input, so key bindings can depend on them.
ui::AnyElement TextInput::render(ui::Entity<TextInput> const& self, Window&, App& app) {
    TextInput const& t = self.read(app);
    ui::KeyContext context;
    context.add("TextInput");
    context.set("mode", t.mode_.context_value());
    if (t.read_only_) context.add("read_only");
    if (t.showing_completions_) context.add("showing_completions");
    auto root = ui::div()
                    .id("text-input")
                    .key_context(std::move(context))
                    .track_focus(t.focus_)
                    .cursor(ui::CursorStyle::IBeam)
                    .w_full()
                    .overflow_hidden();
    // The element asks for its parent's whole height in this mode, so this wrapper has to fill its
    // own parent too.
    if (t.mode_.kind == TextInputMode::Kind::Full) root.h_full();
    listen_to_text_input_actions(root, self.downgrade());
    root.child(TextInputElement(self));
    return root.into_any();
}

}  // namespace input
