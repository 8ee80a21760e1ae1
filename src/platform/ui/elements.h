// The leaf and wrapper elements besides `Div`: text with styled runs and
// ellipsis, tinted and rotated SVG icons, images with a fallback, canvases with
// prepaint and paint callbacks, anchored overlays that stay in the window,
// deferred drawing, and keyed animations.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/element.h"
#include "platform/ui/style.h"
#include "platform/ui/text_system.h"
#include "platform/ui/window.h"

namespace platform::ui {

// A stretch of styled text: `len` bytes with its own refinements.
struct StyledRun {
    std::size_t len = 0;
    TextStyle style;
};

class Text : public Element {
public:
    explicit Text(std::string text) : text_(std::move(text)) {}
    layout::NodeId request_layout(Window& w, App& app) override;
    void prepaint(Window& w, App& app, Bounds bounds) override;
    void paint(Window& w, App& app, Bounds bounds) override;

    // Runs covering the text in order; bytes after the last run use the base style.
    Text& runs(std::vector<StyledRun> r) {
        runs_ = std::move(r);
        return *this;
    }
    Text& color(Hsla c) {
        style_.color = c;
        return *this;
    }
    Text& size(float px) {
        style_.font_size = px;
        return *this;
    }
    Text& ellipsis() {
        style_.overflow = TextOverflow::Ellipsis;
        return *this;
    }
    Text& nowrap() {
        style_.white_space = WhiteSpace::NoWrap;
        return *this;
    }
    Text& style(TextStyle const& s) {
        style_ = s.over(style_);
        return *this;
    }
    LayoutStyle layout;

    struct Shaped {
        ResolvedTextStyle base;
        std::vector<TextRun> runs;
        ShapedLine line;
        std::vector<WrappedLine> lines;
        bool truncated = false;
        std::size_t keep = 0;
        float ellipsis_width = 0;
        bool has_breaks = false;  // a line break in the text
    };
    // Called in prepaint with the shaped text, the text and the element's
    // bounds, for views that map points to offsets and offsets to points.
    using LayoutFn = std::function<void(std::shared_ptr<Shaped const>, std::string const&, Bounds)>;
    Text& on_layout(LayoutFn fn) {
        on_layout_ = std::move(fn);
        return *this;
    }

private:
    std::string text_;
    TextStyle style_;
    std::vector<StyledRun> runs_;
    std::shared_ptr<Shaped> shaped_;
    LayoutFn on_layout_;
};

inline Text text(std::string s) { return Text(std::move(s)); }

class Svg : public Element {
public:
    layout::NodeId request_layout(Window& w, App& app) override;
    void prepaint(Window&, App&, Bounds) override {}
    void paint(Window& w, App& app, Bounds bounds) override;
    Svg& path(std::string p) {
        path_ = std::move(p);
        return *this;
    }
    Svg& size(float px) {
        layout.width = layout.height = platform::ui::px(px);
        return *this;
    }
    // Tint; the inherited text colour when unset.
    Svg& color(Hsla c) {
        color_ = c;
        return *this;
    }
    Svg& rotate(float radians) {
        rotation_ = radians;
        return *this;
    }
    LayoutStyle layout;

private:
    std::string path_;
    std::optional<Hsla> color_;
    float rotation_ = 0;
};

inline Svg svg() { return Svg(); }

class Img : public Element {
public:
    // From an asset path.
    static Img from_path(std::string path);
    // From encoded image bytes (PNG, JPEG...).
    static Img from_bytes(std::shared_ptr<std::vector<std::uint8_t> const> bytes);
    layout::NodeId request_layout(Window& w, App& app) override;
    void prepaint(Window& w, App& app, Bounds bounds) override;
    void paint(Window& w, App& app, Bounds bounds) override;
    Img& size(float w, float h) {
        layout.width = px(w);
        layout.height = px(h);
        return *this;
    }
    Img& rounded(float r) {
        radii_ = {r, r, r, r};
        return *this;
    }
    // Shown instead when the image has no data.
    Img& with_fallback(std::function<AnyElement()> f) {
        fallback_builder_ = std::move(f);
        return *this;
    }
    LayoutStyle layout;

private:
    bool missing(App& app) const;
    std::string path_;
    std::shared_ptr<std::vector<std::uint8_t> const> bytes_;
    Corners<float> radii_;
    std::function<AnyElement()> fallback_builder_;
    AnyElement fallback_;
};

// Calls back with its bounds: prepaint to register hit areas or measure, paint
// to draw with `Window::paint_*`.
class Canvas : public Element {
public:
    using Fn = std::function<void(Bounds, Window&, App&)>;
    Canvas(Fn prepaint, Fn paint) : prepaint_(std::move(prepaint)), paint_(std::move(paint)) {}
    layout::NodeId request_layout(Window& w, App& app) override;
    void prepaint(Window& w, App& app, Bounds bounds) override;
    void paint(Window& w, App& app, Bounds bounds) override;
    Canvas& size_full() {
        layout.width = layout.height = relative(1);
        return *this;
    }
    Canvas& absolute() {
        layout.position = Position::Absolute;
        return *this;
    }
    LayoutStyle layout;

private:
    Fn prepaint_, paint_;
};

inline Canvas canvas(Canvas::Fn prepaint, Canvas::Fn paint) {
    return Canvas(std::move(prepaint), std::move(paint));
}

enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

// Positioned at a window point by one of its corners; when it would leave the
// window it switches to the opposite corner on that axis.
class Anchored : public Element {
public:
    layout::NodeId request_layout(Window& w, App& app) override;
    void prepaint(Window& w, App& app, Bounds bounds) override;
    void paint(Window& w, App& app, Bounds bounds) override;
    Anchored&& position(Point p) {
        position_ = p;
        return std::move(*this);
    }
    Anchored&& anchor(Corner c) {
        anchor_ = c;
        return std::move(*this);
    }
    Anchored&& offset(Point p) {
        offset_ = p;
        return std::move(*this);
    }
    // Keeps the corner and moves the content back inside the window, this
    // far from every edge.
    Anchored&& snap_margin(float m) {
        snap_margin_ = m;
        return std::move(*this);
    }
    template <class E>
    Anchored&& child(E&& e) {
        children_.push_back(platform::ui::into_any(std::forward<E>(e)));
        return std::move(*this);
    }
    Corner resolved_anchor() const { return resolved_; }

private:
    std::optional<Point> position_;
    Corner anchor_ = Corner::TopLeft;
    Corner resolved_ = Corner::TopLeft;
    Point offset_;
    std::optional<float> snap_margin_;
    std::vector<AnyElement> children_;
    std::vector<layout::NodeId> child_nodes_;
    LayoutStyle layout_;
    Point shift_;
};

inline Anchored anchored() { return Anchored(); }

// Laid out in place, drawn after the rest of the window (above it).
class Deferred : public Element {
public:
    explicit Deferred(AnyElement child) : child_(std::move(child)) {}
    layout::NodeId request_layout(Window& w, App& app) override;
    void prepaint(Window& w, App& app, Bounds bounds) override;
    void paint(Window&, App&, Bounds) override {}
    Deferred& priority(int p) {
        priority_ = p;
        return *this;
    }

private:
    AnyElement child_;
    int priority_ = 0;
};

template <class E>
Deferred deferred(E&& e) {
    return Deferred(into_any(std::forward<E>(e)));
}

using Easing = std::function<float(float)>;
float linear(float t);
float ease_in_out(float t);
float ease_out_quint(float t);
// Goes from `lo` to `hi` and back over one period.
Easing pulsating_between(float lo, float hi);

struct Animation {
    Duration duration = std::chrono::milliseconds(200);
    bool repeat = false;
    Easing easing = linear;
};

// Rebuilds its child each frame from the eased progress (0..1) of the
// animation keyed by `id`; asks for frames until it ends.
class Animated : public Element {
public:
    Animated(ElementId id, Animation a, std::function<AnyElement(float)> build)
        : id_(std::move(id)), anim_(std::move(a)), build_(std::move(build)) {}
    layout::NodeId request_layout(Window& w, App& app) override;
    void prepaint(Window& w, App& app, Bounds bounds) override { child_->prepaint(w, app, bounds); }
    void paint(Window& w, App& app, Bounds bounds) override { child_->paint(w, app, bounds); }

private:
    ElementId id_;
    Animation anim_;
    std::function<AnyElement(float)> build_;
    AnyElement child_;
};

inline Animated animate(ElementId id, Animation a, std::function<AnyElement(float)> build) {
    return Animated(std::move(id), std::move(a), std::move(build));
}

}  // namespace platform::ui
