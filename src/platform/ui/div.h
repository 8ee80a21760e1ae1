// `Div`, the box element views build with chained calls: flexbox layout, paint
// style, hover/pressed/group-hover refinements, mouse, key and action listeners,
// focus, key contexts, scrolling, tooltips and drag and drop.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/ui/element.h"
#include "platform/ui/input.h"
#include "platform/ui/style.h"
#include "platform/ui/window.h"

namespace platform::ui {

// Builder calls return an rvalue so that `auto row = div().flex_row();` moves
// the box rather than copying it.
class Div : public Element {
public:
    layout::NodeId request_layout(Window& w, App& app) override;
    void prepaint(Window& w, App& app, Bounds bounds) override;
    void paint(Window& w, App& app, Bounds bounds) override;

    // Layout.
    Div&& flex() { return std::move(*this); }
    Div&& flex_row() {
        return set([](LayoutStyle& s) { s.direction = FlexDirection::Row; });
    }
    Div&& flex_col() {
        return set([](LayoutStyle& s) { s.direction = FlexDirection::Column; });
    }
    Div&& flex_row_reverse() {
        return set([](LayoutStyle& s) { s.direction = FlexDirection::RowReverse; });
    }
    Div&& flex_col_reverse() {
        return set([](LayoutStyle& s) { s.direction = FlexDirection::ColumnReverse; });
    }
    Div&& flex_wrap() {
        return set([](LayoutStyle& s) { s.wrap = FlexWrap::Wrap; });
    }
    Div&& flex_grow(float g = 1) {
        return set([=](LayoutStyle& s) { s.grow = g; });
    }
    Div&& flex_shrink(float f = 1) {
        return set([=](LayoutStyle& s) { s.shrink = f; });
    }
    Div&& flex_shrink_0() { return flex_shrink(0); }
    Div&& flex_basis(Length l) {
        return set([=](LayoutStyle& s) { s.basis = l; });
    }
    // grow 1, shrink 1, basis 0
    Div&& flex_1() {
        return set([](LayoutStyle& s) { s.grow = 1, s.shrink = 1, s.basis = ui_px(0); });
    }
    Div&& flex_none() {
        return set([](LayoutStyle& s) { s.grow = 0, s.shrink = 0; });
    }
    Div&& items_start() {
        return set([](LayoutStyle& s) { s.align_items = Align::Start; });
    }
    Div&& items_end() {
        return set([](LayoutStyle& s) { s.align_items = Align::End; });
    }
    Div&& items_center() {
        return set([](LayoutStyle& s) { s.align_items = Align::Center; });
    }
    Div&& items_stretch() {
        return set([](LayoutStyle& s) { s.align_items = Align::Stretch; });
    }
    Div&& self_start() {
        return set([](LayoutStyle& s) { s.align_self = Align::Start; });
    }
    Div&& self_end() {
        return set([](LayoutStyle& s) { s.align_self = Align::End; });
    }
    Div&& self_center() {
        return set([](LayoutStyle& s) { s.align_self = Align::Center; });
    }
    Div&& justify_start() {
        return set([](LayoutStyle& s) { s.justify = Justify::Start; });
    }
    Div&& justify_end() {
        return set([](LayoutStyle& s) { s.justify = Justify::End; });
    }
    Div&& justify_center() {
        return set([](LayoutStyle& s) { s.justify = Justify::Center; });
    }
    Div&& justify_between() {
        return set([](LayoutStyle& s) { s.justify = Justify::SpaceBetween; });
    }
    Div&& justify_around() {
        return set([](LayoutStyle& s) { s.justify = Justify::SpaceAround; });
    }
    Div&& justify_evenly() {
        return set([](LayoutStyle& s) { s.justify = Justify::SpaceEvenly; });
    }
    Div&& content_start() {
        return set([](LayoutStyle& s) { s.align_content = Align::Start; });
    }
    Div&& content_center() {
        return set([](LayoutStyle& s) { s.align_content = Align::Center; });
    }
    Div&& content_end() {
        return set([](LayoutStyle& s) { s.align_content = Align::End; });
    }
    Div&& gap(float g) {
        return set([=](LayoutStyle& s) { s.gap_row = s.gap_column = ui_px(g); });
    }
    Div&& gap_x(float g) {
        return set([=](LayoutStyle& s) { s.gap_column = ui_px(g); });
    }
    Div&& gap_y(float g) {
        return set([=](LayoutStyle& s) { s.gap_row = ui_px(g); });
    }

    Div&& w(Length l) {
        return set([=](LayoutStyle& s) { s.width = l; });
    }
    Div&& h(Length l) {
        return set([=](LayoutStyle& s) { s.height = l; });
    }
    Div&& w(float v) { return w(ui_px(v)); }
    Div&& h(float v) { return h(ui_px(v)); }
    Div&& size(float v) { return w(v).h(v); }
    Div&& size(Length a, Length b) { return w(a).h(b); }
    Div&& w_full() { return w(relative(1)); }
    Div&& h_full() { return h(relative(1)); }
    Div&& size_full() { return w_full().h_full(); }
    Div&& min_w(Length l) {
        return set([=](LayoutStyle& s) { s.min_width = l; });
    }
    Div&& min_h(Length l) {
        return set([=](LayoutStyle& s) { s.min_height = l; });
    }
    Div&& max_w(Length l) {
        return set([=](LayoutStyle& s) { s.max_width = l; });
    }
    Div&& max_h(Length l) {
        return set([=](LayoutStyle& s) { s.max_height = l; });
    }
    Div&& min_w(float v) { return min_w(ui_px(v)); }
    Div&& min_h(float v) { return min_h(ui_px(v)); }
    Div&& max_w(float v) { return max_w(ui_px(v)); }
    Div&& max_h(float v) { return max_h(ui_px(v)); }
    Div&& min_w_0() { return min_w(0.f); }
    Div&& aspect_ratio(float r) {
        return set([=](LayoutStyle& s) { s.aspect_ratio = r; });
    }

    Div&& p(float v) { return pt(v).pr(v).pb(v).pl(v); }
    Div&& px(float v) { return pl(v).pr(v); }
    Div&& py(float v) { return pt(v).pb(v); }
    Div&& pt(float v) {
        return set([=](LayoutStyle& s) { s.padding.top = ui_px(v); });
    }
    Div&& pr(float v) {
        return set([=](LayoutStyle& s) { s.padding.right = ui_px(v); });
    }
    Div&& pb(float v) {
        return set([=](LayoutStyle& s) { s.padding.bottom = ui_px(v); });
    }
    Div&& pl(float v) {
        return set([=](LayoutStyle& s) { s.padding.left = ui_px(v); });
    }
    Div&& m(float v) { return mt(v).mr(v).mb(v).ml(v); }
    Div&& mx(float v) { return ml(v).mr(v); }
    Div&& my(float v) { return mt(v).mb(v); }
    Div&& mt(float v) {
        return set([=](LayoutStyle& s) { s.margin.top = ui_px(v); });
    }
    Div&& mr(float v) {
        return set([=](LayoutStyle& s) { s.margin.right = ui_px(v); });
    }
    Div&& mb(float v) {
        return set([=](LayoutStyle& s) { s.margin.bottom = ui_px(v); });
    }
    Div&& ml(float v) {
        return set([=](LayoutStyle& s) { s.margin.left = ui_px(v); });
    }

    Div&& absolute() {
        return set([](LayoutStyle& s) { s.position = Position::Absolute; });
    }
    Div&& relative_position() {
        return set([](LayoutStyle& s) { s.position = Position::Relative; });
    }
    Div&& top(float v) {
        return set([=](LayoutStyle& s) { s.inset.top = ui_px(v); });
    }
    Div&& right(float v) {
        return set([=](LayoutStyle& s) { s.inset.right = ui_px(v); });
    }
    Div&& bottom(float v) {
        return set([=](LayoutStyle& s) { s.inset.bottom = ui_px(v); });
    }
    Div&& left(float v) {
        return set([=](LayoutStyle& s) { s.inset.left = ui_px(v); });
    }
    Div&& inset(float v) { return top(v).right(v).bottom(v).left(v); }

    Div&& overflow_hidden() {
        return set([](LayoutStyle& s) { s.overflow_x = s.overflow_y = Overflow::Hidden; });
    }
    Div&& overflow_x_hidden() {
        return set([](LayoutStyle& s) { s.overflow_x = Overflow::Hidden; });
    }
    Div&& overflow_y_hidden() {
        return set([](LayoutStyle& s) { s.overflow_y = Overflow::Hidden; });
    }
    Div&& overflow_scroll() {
        return set([](LayoutStyle& s) { s.overflow_x = s.overflow_y = Overflow::Scroll; });
    }
    Div&& overflow_x_scroll() {
        return set([](LayoutStyle& s) { s.overflow_x = Overflow::Scroll; });
    }
    Div&& overflow_y_scroll() {
        return set([](LayoutStyle& s) { s.overflow_y = Overflow::Scroll; });
    }
    // Takes no space and draws nothing.
    Div&& hidden() {
        return set([](LayoutStyle& s) { s.display = Display::None; });
    }

    // Paint.
    Div&& bg(Hsla c) {
        return paint_set([=](PaintStyle& s) { s.background = c; });
    }
    // A linear gradient at 90 degrees: `from` at the left edge, `to` at the
    // right.
    Div&& bg_gradient(Hsla from, Hsla to) {
        return paint_set([=](PaintStyle& s) {
            s.background = from;
            s.background_end = to;
        });
    }
    Div&& border(float v) { return border_t(v).border_r(v).border_b(v).border_l(v); }
    Div&& border_t(float v) {
        return set([=](LayoutStyle& s) { s.border.top = v; });
    }
    Div&& border_r(float v) {
        return set([=](LayoutStyle& s) { s.border.right = v; });
    }
    Div&& border_b(float v) {
        return set([=](LayoutStyle& s) { s.border.bottom = v; });
    }
    Div&& border_l(float v) {
        return set([=](LayoutStyle& s) { s.border.left = v; });
    }
    Div&& border_color(Hsla c) {
        return paint_set([=](PaintStyle& s) { s.border_color = c; });
    }
    Div&& border_dashed() {
        return paint_set([](PaintStyle& s) { s.border_dashed = true; });
    }
    Div&& rounded(float r) {
        return paint_set([=](PaintStyle& s) { s.radii = {r, r, r, r}; });
    }
    Div&& rounded_corners(Corners<float> c) {
        return paint_set([=](PaintStyle& s) { s.radii = c; });
    }
    Div&& shadow(BoxShadow sh) {
        return paint_set([=](PaintStyle& s) { s.shadows.push_back(sh); });
    }
    Div&& shadows(std::vector<BoxShadow> list) {
        return paint_set([&](PaintStyle& s) { s.shadows = list; });
    }
    Div&& opacity(float o) {
        return paint_set([=](PaintStyle& s) { s.opacity = o; });
    }
    // Keeps its layout space but draws nothing and takes no mouse input.
    Div&& invisible() {
        return paint_set([](PaintStyle& s) { s.visibility = Visibility::Hidden; });
    }
    Div&& cursor(CursorStyle c) {
        return paint_set([=](PaintStyle& s) { s.cursor = c; });
    }
    Div&& cursor_pointer() { return cursor(CursorStyle::PointingHand); }

    // Text inherited by the subtree.
    Div&& text_color(Hsla c) {
        return text_set([=](TextStyle& t) { t.color = c; });
    }
    Div&& text_size(float px) {
        return text_set([=](TextStyle& t) { t.font_size = px; });
    }
    Div&& font_family(std::string f) {
        return text_set([&](TextStyle& t) { t.font_family = f; });
    }
    Div&& font_weight(FontWeight wgt) {
        return text_set([=](TextStyle& t) { t.font_weight = wgt; });
    }
    Div&& line_height(float m) {
        return text_set([=](TextStyle& t) { t.line_height = m; });
    }
    Div&& text_ellipsis() {
        return text_set([](TextStyle& t) { t.overflow = TextOverflow::Ellipsis; });
    }
    Div&& whitespace_nowrap() {
        return text_set([](TextStyle& t) { t.white_space = WhiteSpace::NoWrap; });
    }
    Div&& text_style(TextStyle const& s) {
        return text_set([&](TextStyle& t) { t = s.over(t); });
    }

    // Identity and state styles.
    Div&& id(ElementId i) {
        id_ = std::move(i);
        return std::move(*this);
    }
    Div&& group(std::string name) {
        ix().group = std::move(name);
        return std::move(*this);
    }
    Div&& hover(std::function<void(StyleRefinement&)> f) { return refine(ix().hover, f); }
    Div&& active(std::function<void(StyleRefinement&)> f) { return refine(ix().active, f); }
    Div&& group_hover(std::string group, std::function<void(StyleRefinement&)> f);

    // Mouse.
    Div&& on_mouse_down(MouseButton b, Handler<MouseDownEvent> fn);
    Div&& capture_mouse_down(MouseButton b, Handler<MouseDownEvent> fn);
    Div&& on_mouse_up(MouseButton b, Handler<MouseUpEvent> fn);
    Div&& capture_mouse_up(MouseButton b, Handler<MouseUpEvent> fn);
    // Heard wherever the button comes up, over the box or not, outside the
    // window too: a drag begun in the box ends even when let go elsewhere.
    Div&& on_mouse_up_anywhere(MouseButton b, Handler<MouseUpEvent> fn);
    Div&& on_mouse_move(Handler<MouseMoveEvent> fn);
    Div&& on_scroll_wheel(Handler<ScrollWheelEvent> fn);
    // Before the elements inside it, which would scroll first otherwise.
    Div&& capture_scroll_wheel(Handler<ScrollWheelEvent> fn);
    Div&& on_modifiers_changed(Handler<ModifiersChangedEvent> fn);
    // Needs an id: the press and release must land on the same element.
    Div&& on_click(Handler<ClickEvent> fn);
    Div&& on_hover(std::function<void(bool, Window&, App&)> fn);
    Div&& tooltip(std::function<AnyElement(Window&, App&)> build);
    // A tooltip the mouse can move onto (to select or click in it).
    Div&& hoverable_tooltip(std::function<AnyElement(Window&, App&)> build);
    // Marks this box as a caption part for a client-decorated window.
    Div&& window_control_area(WindowControlArea area) {
        ix().control_area = area;
        return std::move(*this);
    }
    // Hides the hit areas below this box from the mouse.
    Div&& occlude() {
        ix().occlude = true;
        return std::move(*this);
    }
    template <class T>
    Div&& on_drag(T payload, std::function<AnyElement(Window&, App&)> preview) {
        ix().drag_payload = std::move(payload);
        ix().drag_preview = std::move(preview);
        return std::move(*this);
    }
    template <class T>
    Div&& on_drop(std::function<void(T const&, Window&, App&)> fn) {
        ix().drops.push_back({typeid(T), [fn = std::move(fn)](std::any const& a, Window& w, App& app) {
                                  fn(*std::any_cast<T>(&a), w, app);
                              }});
        return std::move(*this);
    }

    // Keyboard.
    Div&& track_focus(FocusHandle const& h) {
        ix().focus = h;
        return std::move(*this);
    }
    // Parses "Editor mode=full"; a context that does not parse ends the program,
    // since contexts are written in the source.
    Div&& key_context(std::string_view text);
    Div&& key_context(KeyContext c) {
        ix().context = std::move(c);
        return std::move(*this);
    }
    template <class A>
    Div&& on_action(std::function<void(A const&, Window&, App&)> fn) {
        return add_action(typeid(A), DispatchPhase::Bubble, wrap_action<A>(std::move(fn)));
    }
    template <class A>
    Div&& capture_action(std::function<void(A const&, Window&, App&)> fn) {
        return add_action(typeid(A), DispatchPhase::Capture, wrap_action<A>(std::move(fn)));
    }
    // A bubble-phase listener for the action type given at run time.
    Div&& on_action_type(std::type_index type, ActionHandler fn) {
        return add_action(type, DispatchPhase::Bubble, std::move(fn));
    }
    Div&& on_key_down(Handler<KeyDownEvent> fn);
    Div&& capture_key_down(Handler<KeyDownEvent> fn);

    // Scrolling: the box's offset lives in the handle instead of its id state.
    Div&& track_scroll(ScrollHandle const& h) {
        ix().scroll_handle = h;
        return std::move(*this);
    }

    // Children.
    template <class E>
    Div&& child(E&& e) {
        children_.push_back(platform::ui::into_any(std::forward<E>(e)));
        return std::move(*this);
    }
    Div&& children(std::vector<AnyElement> list) {
        for (auto& c : list) children_.push_back(std::move(c));
        return std::move(*this);
    }
    template <class F>
    Div&& when(bool cond, F&& f) {
        if (cond) f(*this);
        return std::move(*this);
    }
    AnyElement into_any() { return AnyElement(std::make_unique<Div>(std::move(*this))); }

    Style style;

private:
    static Length ui_px(float v) { return platform::ui::px(v); }
    template <class F>
    Div&& set(F&& f) {
        f(style.layout);
        return std::move(*this);
    }
    template <class F>
    Div&& paint_set(F&& f) {
        f(style.paint);
        return std::move(*this);
    }
    template <class F>
    Div&& text_set(F&& f) {
        f(style.text);
        return std::move(*this);
    }
    Div&& refine(std::optional<StyleRefinement>& slot, std::function<void(StyleRefinement&)> const& f) {
        if (!slot) slot.emplace();
        f(*slot);
        return std::move(*this);
    }
    template <class A>
    static ActionHandler wrap_action(std::function<void(A const&, Window&, App&)> fn) {
        return [fn = std::move(fn)](AnyAction const& a, Window& w, App& app) { fn(*a.as<A>(), w, app); };
    }
    Div&& add_action(std::type_index t, DispatchPhase p, ActionHandler fn) {
        ix().actions.push_back({t, p, std::move(fn)});
        return std::move(*this);
    }
    bool needs_hitbox() const;
    Point scroll_offset(Window& w, Bounds bounds, GlobalId gid);

    std::vector<AnyElement> children_;
    std::optional<ElementId> id_;
    // Listeners and state styles, allocated only for boxes that use them.
    struct Interactivity {
        std::optional<std::string> group;
        std::optional<StyleRefinement> hover, active;
        std::vector<std::pair<std::string, StyleRefinement>> group_hover;
        struct MouseL {
            enum class Kind { Down, Up, Move, Scroll } kind;
            DispatchPhase phase;
            std::optional<MouseButton> button;
            Handler<MouseDownEvent> down;
            Handler<MouseUpEvent> up;
            Handler<MouseMoveEvent> move;
            Handler<ScrollWheelEvent> scroll;
            bool anywhere = false;  // a window-wide listener, hovered or not
        };
        std::vector<MouseL> mouse;
        std::vector<Handler<ModifiersChangedEvent>> modifiers;
        Handler<ClickEvent> click;
        std::function<void(bool, Window&, App&)> on_hover;
        std::function<AnyElement(Window&, App&)> tooltip;
        bool tooltip_hoverable = false;
        std::optional<WindowControlArea> control_area;
        bool occlude = false;
        std::any drag_payload;
        std::function<AnyElement(Window&, App&)> drag_preview;
        std::vector<std::pair<std::type_index, std::function<void(std::any const&, Window&, App&)>>> drops;
        std::optional<FocusHandle> focus;
        std::optional<KeyContext> context;
        struct ActionL {
            std::type_index type;
            DispatchPhase phase;
            ActionHandler fn;
        };
        std::vector<ActionL> actions;
        std::vector<std::pair<DispatchPhase, Handler<KeyDownEvent>>> key_down;
        std::optional<ScrollHandle> scroll_handle;
        std::vector<std::pair<std::string, HitboxId>> group_hover_hitboxes;
    };
    std::unique_ptr<Interactivity> ix_;
    Interactivity& ix() {
        if (!ix_) ix_ = std::make_unique<Interactivity>();
        return *ix_;
    }
    // Read in place of `ix_` by a plain box; stays empty.
    static Interactivity& no_interactivity();

    // Frame state between prepaint and paint.
    std::vector<layout::NodeId> child_nodes_;
    HitboxId hitbox_ = 0;
    GlobalId gid_ = 0;
    Point scroll_{};
};

inline Div div() { return Div(); }

}  // namespace platform::ui
