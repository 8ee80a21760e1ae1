#include "platform/ui/elements.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

std::vector<TextRun> make_runs(std::string const& text, ResolvedTextStyle const& base,
                               std::vector<StyledRun> const& styled) {
    std::vector<TextRun> runs;
    std::size_t used = 0;
    auto add = [&](std::size_t len, ResolvedTextStyle const& s) {
        if (len == 0) return;
        runs.push_back({len, Font{s.font_family, s.font_weight, s.italic}, s.color, s.background, s.underline,
                        s.strikethrough});
    };
    for (auto const& r : styled) {
        std::size_t len = std::min(r.len, text.size() - used);
        add(len, base.apply(r.style));
        used += len;
    }
    add(text.size() - used, base);
    return runs;
}

}  // namespace

layout::NodeId Text::request_layout(Window& w, App& app) {
    auto shaped = std::make_shared<Shaped>();
    shaped->base = w.text_style().apply(style_);
    shaped->runs = make_runs(text_, shaped->base, runs_);
    TextSystem& ts = app.text_system();
    shaped->line = ts.shape_line(text_, shaped->base.font_size, shaped->runs);
    if (shaped->base.overflow == TextOverflow::Ellipsis) {
        std::vector<TextRun> er{{kEllipsis.size(), shaped->runs.empty() ? Font{} : shaped->runs.back().font}};
        shaped->ellipsis_width = ts.shape_line(kEllipsis, shaped->base.font_size, er).width;
    }
    shaped->has_breaks = text_.find('\n') != std::string::npos;
    shaped_ = shaped;
    // Text that ends in an ellipsis may be squeezed to nothing.
    if (shaped->base.overflow == TextOverflow::Ellipsis && layout.min_width.is_auto())
        layout.min_width = px(0);
    std::string const* text = &text_;
    // The layout asks again at the width it asked before (measuring, then
    // placing): the last wrap is kept for it.
    node = w.request_measured_layout(
        layout,
        layout::MeasureFn::width_only([shaped, text, wrapped = std::optional<std::pair<float, Size>>()](
                                          std::optional<float> kw, std::optional<float>, Size avail) mutable {
            float lh = shaped->base.line_height_px();
            float limit = kw.value_or(avail.width);
            bool single = shaped->base.overflow == TextOverflow::Ellipsis ||
                          shaped->base.white_space == WhiteSpace::NoWrap;
            if (shaped->base.overflow == TextOverflow::Ellipsis)
                return Size{std::min(shaped->line.width, limit), lh};
            if (single || (shaped->line.width <= limit && !shaped->has_breaks))
                return Size{shaped->line.width, lh};
            if (wrapped && wrapped->first == limit) return wrapped->second;
            auto lines = wrap_line(shaped->line, *text, limit);
            float wmax = 0;
            for (auto const& l : lines) wmax = std::max(wmax, l.width);
            wrapped = {limit, Size{wmax, lh * static_cast<float>(lines.size())}};
            return wrapped->second;
        }));
    return node;
}

void Text::prepaint(Window&, App&, Bounds bounds) {
    if (on_layout_ && shaped_) on_layout_(shaped_, text_, bounds);
}

void Text::paint(Window& w, App& app, Bounds bounds) {
    if (!shaped_) return;
    Shaped& s = *shaped_;
    ResolvedTextStyle now = w.text_style().apply(style_);
    auto runs = make_runs(text_, now, runs_);
    float lh = s.base.line_height_px();
    float limit = bounds.size.width;
    auto emit = [&](std::string str, ShapedLine line, std::vector<TextRun> rs, float y) {
        while (!str.empty() && (str.back() == '\n' || str.back() == '\r')) str.pop_back();
        float x = bounds.left();
        if (s.base.align == TextAlign::Center) x += (limit - line.width) / 2;
        if (s.base.align == TextAlign::Right) x += limit - line.width;
        w.paint_text({{x, y}, {}, std::move(str), std::move(line), std::move(rs), lh});
    };
    if (s.base.overflow == TextOverflow::Ellipsis && s.line.width > limit + 0.01f) {
        std::size_t keep = truncate_to_fit(s.line, limit, s.ellipsis_width);
        std::string cut = text_.substr(0, keep) + std::string(kEllipsis);
        auto rs = slice_runs(runs, 0, keep);
        TextRun tail = runs.empty() ? TextRun{} : runs[0];
        if (!rs.empty()) tail = rs.back();
        tail.len = kEllipsis.size();
        rs.push_back(tail);
        emit(cut, app.text_system().shape_line(cut, s.base.font_size, rs), rs, bounds.top());
        return;
    }
    if (s.base.white_space == WhiteSpace::NoWrap || s.base.overflow == TextOverflow::Ellipsis ||
        (s.line.width <= limit + 0.01f && text_.find('\n') == std::string::npos)) {
        emit(text_, s.line, runs, bounds.top());
        return;
    }
    auto lines = wrap_line(s.line, text_, limit + 0.01f);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        auto const& l = lines[i];
        emit(text_.substr(l.start, l.end - l.start), slice_line(s.line, l.start, l.end),
             slice_runs(runs, l.start, l.end), bounds.top() + lh * static_cast<float>(i));
    }
}

layout::NodeId Svg::request_layout(Window& w, App&) {
    node = w.request_layout(layout, {});
    return node;
}

void Svg::paint(Window& w, App&, Bounds bounds) {
    w.paint_svg({bounds, {}, path_, color_.value_or(w.text_style().color), rotation_});
}

layout::NodeId Canvas::request_layout(Window& w, App&) {
    node = w.request_layout(layout, {});
    return node;
}

void Canvas::prepaint(Window& w, App& app, Bounds bounds) {
    if (prepaint_) prepaint_(bounds, w, app);
}

void Canvas::paint(Window& w, App& app, Bounds bounds) {
    if (paint_) paint_(bounds, w, app);
}

layout::NodeId Anchored::request_layout(Window& w, App& app) {
    layout_.position = Position::Absolute;
    child_nodes_.clear();
    for (auto& c : children_) child_nodes_.push_back(c->request_layout(w, app));
    node = w.request_layout(layout_, child_nodes_);
    return node;
}

void Anchored::prepaint(Window& w, App& app, Bounds bounds) {
    Size s = bounds.size;
    Point p = position_.value_or(bounds.origin);
    Size vp = w.viewport_size();
    bool right = anchor_ == Corner::TopRight || anchor_ == Corner::BottomRight;
    bool bottom = anchor_ == Corner::BottomLeft || anchor_ == Corner::BottomRight;
    auto x_for = [&](bool r) { return r ? p.x - s.width - offset_.x : p.x + offset_.x; };
    auto y_for = [&](bool b) { return b ? p.y - s.height - offset_.y : p.y + offset_.y; };
    float x = x_for(right), y = y_for(bottom);
    if (snap_margin_) {
        float const m = *snap_margin_;
        x = std::clamp(x, m, std::max(m, vp.width - s.width - m));
        y = std::clamp(y, m, std::max(m, vp.height - s.height - m));
        resolved_ = anchor_;
        shift_ = Point{x, y} - bounds.origin;
        for (std::size_t i = 0; i < children_.size(); ++i)
            children_[i]->prepaint(w, app, w.layout_bounds(child_nodes_[i]).offset(Point{x, y}));
        return;
    }
    // Switch corners on an axis where the other side fits better.
    if (!right && x + s.width > vp.width && x_for(true) >= 0)
        right = true;
    else if (right && x < 0 && x_for(false) + s.width <= vp.width)
        right = false;
    if (!bottom && y + s.height > vp.height && y_for(true) >= 0)
        bottom = true;
    else if (bottom && y < 0 && y_for(false) + s.height <= vp.height)
        bottom = false;
    x = std::clamp(x_for(right), 0.f, std::max(0.f, vp.width - s.width));
    y = std::clamp(y_for(bottom), 0.f, std::max(0.f, vp.height - s.height));
    resolved_ = bottom ? (right ? Corner::BottomRight : Corner::BottomLeft)
                       : (right ? Corner::TopRight : Corner::TopLeft);
    shift_ = Point{x, y} - bounds.origin;
    Point origin{x, y};
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->prepaint(w, app, w.layout_bounds(child_nodes_[i]).offset(origin));
}

void Anchored::paint(Window& w, App& app, Bounds bounds) {
    Point origin = bounds.origin + shift_;
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->paint(w, app, w.layout_bounds(child_nodes_[i]).offset(origin));
}

layout::NodeId Deferred::request_layout(Window& w, App& app) {
    node = child_->request_layout(w, app);
    return node;
}

void Deferred::prepaint(Window& w, App&, Bounds bounds) {
    w.defer_draw(child_.get(), bounds.origin, priority_);
}

float linear(float t) { return t; }
float ease_in_out(float t) { return t < 0.5f ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2.f) / 2; }
float ease_out_quint(float t) { return 1 - std::pow(1 - t, 5.f); }
Easing pulsating_between(float lo, float hi) {
    return [lo, hi](float t) {
        float k = 0.5f - 0.5f * std::cos(t * 2 * 3.14159265f);
        return lo + (hi - lo) * k;
    };
}

layout::NodeId Animated::request_layout(Window& w, App& app) {
    GlobalId gid = w.push_id(id_);
    Duration now = app.dispatcher().now();
    Duration start = w.use_state<Duration>(gid, [&] { return now; });
    w.pop_id();
    float t = anim_.duration.count() > 0 ? static_cast<float>(static_cast<double>((now - start).count()) /
                                                              static_cast<double>(anim_.duration.count()))
                                         : 1.f;
    if (anim_.repeat) {
        t = t - std::floor(t);
        w.request_animation_frame();
    } else if (t < 1) {
        w.request_animation_frame();
    } else {
        t = 1;
    }
    child_ = build_(anim_.easing ? anim_.easing(t) : t);
    node = child_->request_layout(w, app);
    return node;
}

}  // namespace platform::ui
