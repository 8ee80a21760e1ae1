/*
 * Builds a window's content one frame at a time. draw() empties the per-frame records, asks the
 * root view for a new element tree, then lays it out, prepaints it and paints it; the window's
 * other methods let elements push styles, masks and ids, insert hitboxes, attach listeners and
 * record primitives along the way. Hitboxes are kept back to front, so searches under the pointer
 * start from the last one. Listeners, hitbox ids and layout nodes hold only until the next draw,
 * while presses, element states and the drag candidate carry over.
 */
#include "platform/ui/window.h"

#include <algorithm>

namespace platform::ui {

Window::Window(App& app, std::unique_ptr<PlatformWindow> platform_window, RootView root)
    : app_(app), platform_window_(std::move(platform_window)), root_view_(std::move(root)) {
    viewport_ = platform_window_->content_size();
}

Window::~Window() = default;

void Window::resize(Size size) {
    viewport_ = size;
    refresh();
}

void Window::set_rem_size(float px) {
    rem_size_ = px;
    refresh();
}

// Runs fn at the end of the next draw that has a root element. A callback queued by another
// callback waits for the draw after that, because draw() empties the list before running it.
void Window::on_next_frame(std::function<void(Window&, App&)> fn) {
    next_frame_.push_back(std::move(fn));
    refresh();
}

std::optional<Bounds> Window::bounds_of(ElementId const& id) const {
    auto it = element_bounds_.find(id.text());
    if (it == element_bounds_.end()) return std::nullopt;
    return it->second;
}

void Window::clear_frame() {
    layout_.clear();
    scene_.clear();
    hitboxes_.clear();
    mouse_down_.clear();
    mouse_up_.clear();
    mouse_move_.clear();
    scroll_.clear();
    modifiers_listeners_.clear();
    cursors_.clear();
    hover_watches_.clear();
    tooltips_.clear();
    control_areas_.clear();
    drops_.clear();
    dispatch_nodes_.clear();
    dispatch_stack_.clear();
    focus_nodes_.clear();
    input_handler_.reset();
    deferred_.clear();
    element_bounds_.clear();
    repeated_ids_.clear();
    id_stack_.clear();
    groups_.clear();
    // Each of these stacks keeps a base entry, since the push methods read back() and the pop
    // methods leave the last one in place.
    text_styles_.assign(1, ResolvedTextStyle{});
    masks_.assign(1, Bounds{{0, 0}, viewport_});
    opacities_.assign(1, 1.f);
    invisible_depth_ = 0;
}

void Window::draw() {
    dirty_ = false;
    animation_frame_ = false;
    ++frame_count_;
    // The old tree goes only after the new one is built: its state may still be
    // read by the view.
    AnyElement old = std::move(root_);
    AnyElement old_tooltip = std::move(tooltip_element_);
    AnyElement old_drag = std::move(drag_element_);
    clear_frame();
    layout_.rem_size = rem_size_;
    root_ = root_view_(*this, app_);
    // With no root the frame stays empty and draw() stops here; element states and queued
    // callbacks are kept.
    if (!root_) return;

    layout::NodeId node = root_->request_layout(*this, app_);
    layout_.compute(node, viewport_);

    // Opens a root node so that listeners attached anywhere in prepaint have a node to go to; it
    // closes only after the tooltip and the drag preview are prepainted.
    begin_dispatch_node(std::nullopt, std::nullopt);
    root_->prepaint(*this, app_, layout_.bounds(node));
    // Higher priorities come later and so end up on top; equal ones keep the order they were
    // deferred in.
    std::stable_sort(deferred_.begin(), deferred_.end(),
                     [](Deferred const& a, Deferred const& b) { return a.priority < b.priority; });
    for (std::size_t i = 0; i < deferred_.size(); ++i) {
        // Copied, and looped by index, because prepaint may defer more elements and make the
        // vector reallocate. Those are appended after the sort and handled in this same loop.
        Deferred d = deferred_[i];
        // Deferred elements are not clipped by the ancestors they were declared under.
        masks_.assign(1, Bounds{{0, 0}, viewport_});
        d.element->prepaint(*this, app_, {d.origin, layout_.bounds(d.element->node).size});
    }
    // Hover decides whether a tooltip shows; the tooltip's own hitbox comes after.
    update_hover(true);
    build_tooltip();
    if (drag_active_ && drag_preview_) {
        drag_element_ = drag_preview_(*this, app_);
        if (drag_element_) {
            auto n = drag_element_->request_layout(*this, app_);
            compute_fitted_layout(n, viewport_);
            drag_element_->prepaint(*this, app_, {mouse_, layout_.bounds(n).size});
        }
    }
    end_dispatch_node();
    // Runs again because the tooltip and the drag preview may have added hitboxes since the first
    // call.
    update_hover(true);

    masks_.assign(1, Bounds{{0, 0}, viewport_});
    root_->paint(*this, app_, layout_.bounds(node));
    for (std::size_t i = 0; i < deferred_.size(); ++i) {
        Deferred d = deferred_[i];
        masks_.assign(1, Bounds{{0, 0}, viewport_});
        d.element->paint(*this, app_, {d.origin, layout_.bounds(d.element->node).size});
    }
    if (tooltip_element_ && tooltip_bounds_) tooltip_element_->paint(*this, app_, *tooltip_bounds_);
    if (drag_element_) drag_element_->paint(*this, app_, {mouse_, layout_.bounds(drag_element_->node).size});

    CursorStyle cursor = CursorStyle::Arrow;
    for (auto it = cursors_.rbegin(); it != cursors_.rend(); ++it) {
        if (is_hovered(it->first)) {
            cursor = it->second;
            break;
        }
    }
    cursor_ = cursor;
    app_.platform().set_cursor_style(cursor);

    for (auto it = states_.begin(); it != states_.end();) {
        // A state not stamped with this frame's number is dropped, so an element left out of one
        // frame loses its state.
        if (it->second.frame != frame_count_)
            it = states_.erase(it);
        else
            ++it;
    }
    update_focus_listeners();
    auto callbacks = std::move(next_frame_);
    next_frame_.clear();
    for (auto& fn : callbacks) fn(*this, app_);
}

void Window::build_tooltip() {
    tooltip_element_ = AnyElement();
    tooltip_bounds_.reset();
    if (!tooltip_key_ || !tooltip_builder_) return;
    if (app_.dispatcher().now() - tooltip_since_ < kTooltipDelay) return;
    // Built anew each time it shows, so it reflects the model of this frame.
    tooltip_element_ = tooltip_builder_(*this, app_);
    if (!tooltip_element_) return;
    auto n = tooltip_element_->request_layout(*this, app_);
    compute_fitted_layout(n, viewport_);
    Size s = layout_.bounds(n).size;
    Point at{mouse_.x, mouse_.y + 20};
    if (at.x + s.width > viewport_.width) at.x = std::max(0.f, viewport_.width - s.width);
    // Flips above the pointer when it would run off the bottom: with mouse y 590, height 30 and
    // viewport height 600, 610 + 30 is too low, so y becomes 590 - 30 - 4 = 556.
    if (at.y + s.height > viewport_.height) at.y = std::max(0.f, mouse_.y - s.height - 4);
    tooltip_bounds_ = Bounds{at, s};
    masks_.assign(1, Bounds{{0, 0}, viewport_});
    tooltip_element_->prepaint(*this, app_, *tooltip_bounds_);
}

std::optional<Bounds> Window::tooltip_bounds() const { return tooltip_bounds_; }

layout::NodeId Window::request_layout(LayoutStyle const& style, std::span<layout::NodeId const> children) {
    return layout_.add(&style, children);
}

layout::NodeId Window::request_measured_layout(LayoutStyle const& style, layout::MeasureFn measure) {
    return layout_.add_measured(&style, std::move(measure));
}

void Window::compute_layout(layout::NodeId root, Size available, bool fill_height) {
    if (fill_height) {
        layout_.compute(root, available);
        return;
    }
    layout_.compute(root, {available.width, std::numeric_limits<float>::infinity()});
}

GlobalId Window::push_id(ElementId const& id) {
    GlobalId parent = current_id();
    // Mixing in the parent's key, read before the push, tells equal ids under different parents
    // apart; the product wraps as unsigned.
    GlobalId g = parent * 1099511628211ull ^ id.hash();
    id_stack_.push_back(g);
    return g;
}

void Window::pop_id() {
    if (!id_stack_.empty()) id_stack_.pop_back();
}

void Window::push_text_style(TextStyle const& s) { text_styles_.push_back(text_styles_.back().apply(s)); }
void Window::pop_text_style() {
    if (text_styles_.size() > 1) text_styles_.pop_back();
}
// A nested mask can only narrow the one around it.
void Window::push_content_mask(Bounds b) { masks_.push_back(masks_.back().intersect(b)); }
void Window::pop_content_mask() {
    if (masks_.size() > 1) masks_.pop_back();
}
void Window::push_opacity(float o) { opacities_.push_back(opacities_.back() * o); }
void Window::pop_opacity() {
    if (opacities_.size() > 1) opacities_.pop_back();
}
void Window::push_group(std::string const& name, HitboxId hitbox) { groups_.emplace_back(name, hitbox); }
void Window::pop_group() {
    if (!groups_.empty()) groups_.pop_back();
}
// Searches from the innermost group, so a nested group hides an outer one of the same name.
std::optional<HitboxId> Window::group_hitbox(std::string const& name) const {
    for (auto it = groups_.rbegin(); it != groups_.rend(); ++it)
        if (it->first == name) return it->second;
    return std::nullopt;
}

HitboxId Window::insert_hitbox(Bounds b, bool occluding) {
    // Clipping to the mask keeps scrolled-away parts from being hit. The id is the position plus
    // one, which leaves 0 to mean no hitbox: the first insert returns 1 and refers to
    // hitboxes_[0].
    hitboxes_.push_back({b.intersect(masks_.back()), occluding});
    return static_cast<HitboxId>(hitboxes_.size());
}

// Id 0 belongs to no hitbox and always counts as hovered.
bool Window::is_hovered(HitboxId id) const { return id == 0 || hovered_.count(id) > 0; }

Bounds Window::hitbox_bounds(HitboxId id) const {
    if (id == 0 || id > hitboxes_.size()) return {{0, 0}, viewport_};
    return hitboxes_[id - 1].bounds;
}

void Window::on_mouse_down(HitboxId h, DispatchPhase p, Handler<MouseDownEvent> fn) {
    mouse_down_.push_back({h, p, std::move(fn)});
}
void Window::on_mouse_up(HitboxId h, DispatchPhase p, Handler<MouseUpEvent> fn) {
    mouse_up_.push_back({h, p, std::move(fn)});
}
void Window::on_mouse_move(HitboxId h, DispatchPhase p, Handler<MouseMoveEvent> fn) {
    mouse_move_.push_back({h, p, std::move(fn)});
}
void Window::on_scroll_wheel(HitboxId h, DispatchPhase p, Handler<ScrollWheelEvent> fn) {
    scroll_.push_back({h, p, std::move(fn)});
}
void Window::on_modifiers_changed(Handler<ModifiersChangedEvent> fn) {
    modifiers_listeners_.push_back(std::move(fn));
}
void Window::set_cursor_style(HitboxId h, CursorStyle style) { cursors_.emplace_back(h, style); }
// key identifies the element across frames, which h cannot do since hitbox ids restart at 1 in
// each frame.
void Window::on_hover_change(GlobalId key, HitboxId h, std::function<void(bool, Window&, App&)> fn) {
    hover_watches_.push_back({key, h, std::move(fn)});
}
void Window::register_tooltip(GlobalId key, HitboxId h, std::function<AnyElement(Window&, App&)> build,
                              bool hoverable) {
    tooltips_.push_back({key, h, std::move(build), hoverable});
}

void Window::set_window_control_area(HitboxId h, WindowControlArea area) {
    control_areas_.emplace_back(h, area);
}

// Looks for a caption button beneath a window-sized overlay, from the topmost hitbox down. A
// button counts only when such an overlay was passed first; one reached directly gives none, as
// does a smaller blocking hitbox in the way. Hitboxes that neither occlude nor take presses are
// looked through.
std::optional<std::pair<HitboxId, WindowControlArea>> Window::caption_button_under_overlay(Point p) const {
    // The window's frame band may take a few pixels round the edge.
    constexpr float kFrame = 8;
    auto covers_window = [&](Bounds const& b) {
        // In an 800 by 600 viewport, a box from (8, 8) to (792, 592) still covers the window.
        return b.left() <= kFrame && b.top() <= kFrame && b.right() >= viewport_.width - kFrame &&
               b.bottom() >= viewport_.height - kFrame;
    };
    auto takes_presses = [&](HitboxId id) {
        return std::ranges::any_of(mouse_down_, [&](auto const& l) { return l.hitbox == id; });
    };
    bool under = false;
    for (std::size_t i = hitboxes_.size(); i-- > 0;) {
        if (!hitboxes_[i].bounds.contains(p)) continue;
        auto id = static_cast<HitboxId>(i + 1);
        for (auto const& [h, area] : control_areas_)
            if (h == id && area != WindowControlArea::Drag) {
                if (!under) return std::nullopt;
                return std::pair{id, area};
            }
        bool const blocks = hitboxes_[i].occluding || takes_presses(id);
        if (!blocks) continue;
        // Anything smaller (a menu, a popover) keeps its own presses.
        if (!covers_window(hitboxes_[i].bounds)) return std::nullopt;
        under = true;
    }
    return std::nullopt;
}

std::optional<WindowControlArea> Window::window_control_area_at(Point p) const {
    // An element that takes presses itself (a tab inside the caption) keeps
    // them from the window manager, which would start a move instead.
    auto takes_presses = [&](HitboxId id) {
        return std::ranges::any_of(mouse_down_, [&](auto const& l) { return l.hitbox == id; });
    };
    for (std::size_t i = hitboxes_.size(); i-- > 0;) {
        if (!hitboxes_[i].bounds.contains(p)) continue;
        auto id = static_cast<HitboxId>(i + 1);
        // Tested before the blocking check, so an area's own press listener does not hide it; a
        // blocking hitbox without an area ends the search with none.
        for (auto const& [h, area] : control_areas_)
            if (h == id) return area;
        if (hitboxes_[i].occluding || takes_presses(id)) break;
    }
    return std::nullopt;
}

bool Window::request_close() {
    if (should_close_ && !should_close_(*this, app_)) return false;
    app_.close_window(*this);
    return true;
}
void Window::register_drop(HitboxId h, std::type_index type,
                           std::function<void(std::any const&, Window&, App&)> fn) {
    drops_.push_back({h, type, std::move(fn)});
}

void Window::begin_dispatch_node(std::optional<KeyContext> context, std::optional<FocusHandle> focus) {
    DispatchNode n;
    // Parents are indices into dispatch_nodes_, -1 for the root. Nodes stay there after they are
    // closed; the stack holds just the open ones.
    n.parent = dispatch_stack_.empty() ? -1 : dispatch_stack_.back();
    n.context = std::move(context);
    if (focus) {
        n.focus = focus->id();
        // size() is the index the node gets when it is pushed below; a focus id used twice maps to
        // the later node.
        focus_nodes_[n.focus] = dispatch_nodes_.size();
    }
    dispatch_stack_.push_back(static_cast<std::int32_t>(dispatch_nodes_.size()));
    dispatch_nodes_.push_back(std::move(n));
}

void Window::end_dispatch_node() {
    if (!dispatch_stack_.empty()) dispatch_stack_.pop_back();
}

void Window::on_action(std::type_index type, DispatchPhase p, ActionHandler fn) {
    // With no open node, as after draw() has closed the root one, the listener is dropped.
    if (dispatch_stack_.empty()) return;
    dispatch_nodes_[dispatch_stack_.back()].actions.push_back({type, {p, std::move(fn)}});
}

void Window::on_key_down(DispatchPhase p, Handler<KeyDownEvent> fn) {
    if (dispatch_stack_.empty()) return;
    dispatch_nodes_[dispatch_stack_.back()].key_down.emplace_back(p, std::move(fn));
}

void Window::handle_input(FocusHandle const& focus, std::shared_ptr<InputHandler> handler) {
    // Only the focused element's handler is kept; clear_frame() drops it, so it must be passed
    // again in each frame.
    if (focus.is_focused(*this)) input_handler_ = std::move(handler);
}

void Window::defer_draw(Element* e, Point origin, int priority) {
    // e is a plain pointer, so the element must live until draw() has painted it, and must already
    // have its layout node.
    deferred_.push_back({e, origin, priority, deferred_.size()});
}

namespace {

bool visible_in(Bounds const& b, Bounds const& clip) { return b.intersects(clip); }

}  // namespace

void Window::paint_quad(QuadPrimitive q) {
    if (invisible_depth_ > 0) return;
    // Overwrites any clip the caller set. The colours take the current opacity now, because the
    // stack unwinds as painting goes on.
    q.clip = masks_.back();
    if (!visible_in(q.bounds, q.clip)) return;
    float o = opacities_.back();
    q.background = q.background.opacity(o);
    if (q.background_end) q.background_end = q.background_end->opacity(o);
    q.border_color = q.border_color.opacity(o);
    scene_.primitives.emplace_back(std::move(q));
}

// Recorded without a test against the mask, as are text and paths; the clip alone limits it.
void Window::paint_shadow(ShadowPrimitive s) {
    if (invisible_depth_ > 0) return;
    s.clip = masks_.back();
    s.shadow.color = s.shadow.color.opacity(opacities_.back());
    scene_.primitives.emplace_back(std::move(s));
}

void Window::paint_text(TextPrimitive t) {
    if (invisible_depth_ > 0) return;
    t.clip = masks_.back();
    for (auto& r : t.runs) r.color = r.color.opacity(opacities_.back());
    scene_.primitives.emplace_back(std::move(t));
}

void Window::paint_svg(SvgPrimitive s) {
    if (invisible_depth_ > 0) return;
    s.clip = masks_.back();
    if (!visible_in(s.bounds, s.clip)) return;
    s.color = s.color.opacity(opacities_.back());
    scene_.primitives.emplace_back(std::move(s));
}

void Window::paint_image(ImagePrimitive i) {
    if (invisible_depth_ > 0) return;
    i.clip = masks_.back();
    if (!visible_in(i.bounds, i.clip)) return;
    i.opacity *= opacities_.back();
    scene_.primitives.emplace_back(std::move(i));
}

void Window::paint_path(PathPrimitive p) {
    if (invisible_depth_ > 0) return;
    p.clip = masks_.back();
    p.color = p.color.opacity(opacities_.back());
    scene_.primitives.emplace_back(std::move(p));
}

// A second press under the same key replaces the first. presses_ survives clear_frame(), so a
// press can still be matched after a redraw.
void Window::begin_press(GlobalId key, MouseDownEvent const& e) { presses_[key] = e; }

std::optional<MouseDownEvent> Window::pressed(GlobalId key) const {
    auto it = presses_.find(key);
    if (it == presses_.end()) return std::nullopt;
    return it->second;
}

void Window::begin_drag_candidate(GlobalId key, std::any payload,
                                  std::function<AnyElement(Window&, App&)> preview, Point at) {
    // Only records the candidate. While drag_active_ is false, draw() builds no preview.
    drag_key_ = key;
    drag_payload_ = std::move(payload);
    drag_preview_ = std::move(preview);
    drag_start_ = at;
    drag_active_ = false;
}

}  // namespace platform::ui
