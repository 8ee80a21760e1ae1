/*
 * Collects styles and listeners on a box through chained setters, then lays it out, registers its
 * input handling and draws it. The three passes depend on each other in order: `request_layout`
 * fills `gid_`, `node` and `child_nodes_`, `prepaint` turns those into `hitbox_` and `scroll_` and
 * hands the stored listeners to the window, and `paint` reads the results. Each pass recurses into
 * the children between pushes and pops on the window's stacks, which have to balance on every path
 * out.
 */
#include "platform/ui/div.h"

#include <algorithm>

namespace platform::ui {

Div::Interactivity& Div::no_interactivity() {
    static thread_local Interactivity none;
    return none;
}

Div&& Div::group_hover(std::string group, std::function<void(StyleRefinement&)> f) {
    // The callback runs once, now; what is kept is the refinement it filled in, which `paint`
    // applies while the group is hovered.
    StyleRefinement r;
    f(r);
    ix().group_hover.emplace_back(std::move(group), std::move(r));
    return std::move(*this);
}

Div&& Div::on_mouse_down(MouseButton b, Handler<MouseDownEvent> fn) {
    // The four trailing slots are the down, up, move and scroll handlers. Only the one that
    // matches the kind is filled, and `prepaint` picks the slot by kind, so the two must agree.
    ix().mouse.push_back(
        {Interactivity::MouseL::Kind::Down, DispatchPhase::Bubble, b, std::move(fn), {}, {}, {}});
    return std::move(*this);
}
Div&& Div::capture_mouse_down(MouseButton b, Handler<MouseDownEvent> fn) {
    ix().mouse.push_back(
        {Interactivity::MouseL::Kind::Down, DispatchPhase::Capture, b, std::move(fn), {}, {}, {}});
    return std::move(*this);
}
Div&& Div::on_mouse_up(MouseButton b, Handler<MouseUpEvent> fn) {
    ix().mouse.push_back(
        {Interactivity::MouseL::Kind::Up, DispatchPhase::Bubble, b, {}, std::move(fn), {}, {}});
    return std::move(*this);
}
Div&& Div::capture_mouse_up(MouseButton b, Handler<MouseUpEvent> fn) {
    ix().mouse.push_back(
        {Interactivity::MouseL::Kind::Up, DispatchPhase::Capture, b, {}, std::move(fn), {}, {}});
    return std::move(*this);
}
Div&& Div::on_mouse_up_anywhere(MouseButton b, Handler<MouseUpEvent> fn) {
    // The final true sets `anywhere`, which makes `prepaint` register the handler with hitbox 0 in
    // place of the box's own. The box still needs a hitbox for its listeners to be registered at
    // all, so a hidden one hears nothing.
    ix().mouse.push_back(
        {Interactivity::MouseL::Kind::Up, DispatchPhase::Bubble, b, {}, std::move(fn), {}, {}, true});
    return std::move(*this);
}
Div&& Div::on_mouse_move(Handler<MouseMoveEvent> fn) {
    ix().mouse.push_back(
        {Interactivity::MouseL::Kind::Move, DispatchPhase::Bubble, std::nullopt, {}, {}, std::move(fn), {}});
    return std::move(*this);
}
Div&& Div::on_scroll_wheel(Handler<ScrollWheelEvent> fn) {
    ix().mouse.push_back({Interactivity::MouseL::Kind::Scroll,
                          DispatchPhase::Bubble,
                          std::nullopt,
                          {},
                          {},
                          {},
                          std::move(fn)});
    return std::move(*this);
}
Div&& Div::capture_scroll_wheel(Handler<ScrollWheelEvent> fn) {
    ix().mouse.push_back({Interactivity::MouseL::Kind::Scroll,
                          DispatchPhase::Capture,
                          std::nullopt,
                          {},
                          {},
                          {},
                          std::move(fn)});
    return std::move(*this);
}
Div&& Div::on_modifiers_changed(Handler<ModifiersChangedEvent> fn) {
    ix().modifiers.push_back(std::move(fn));
    return std::move(*this);
}
Div&& Div::on_click(Handler<ClickEvent> fn) {
    // A single slot: a second call replaces the first handler. It takes effect only on a box with
    // an id, since the press is remembered under that id.
    ix().click = std::move(fn);
    return std::move(*this);
}
Div&& Div::on_hover(std::function<void(bool, Window&, App&)> fn) {
    ix().on_hover = std::move(fn);
    return std::move(*this);
}
Div&& Div::hoverable_tooltip(std::function<AnyElement(Window&, App&)> build) {
    // The flag stays set, so a later plain `tooltip` call swaps the content but keeps it
    // hoverable.
    ix().tooltip_hoverable = true;
    return tooltip(std::move(build));
}

Div&& Div::tooltip(std::function<AnyElement(Window&, App&)> build) {
    ix().tooltip = std::move(build);
    return std::move(*this);
}
Div&& Div::key_context(std::string_view text) {
    auto c = KeyContext::parse(text);
    if (!c) fatal("invalid key context in a view: " + c.error().message);
    ix().context = std::move(*c);
    return std::move(*this);
}
Div&& Div::on_key_down(Handler<KeyDownEvent> fn) {
    ix().key_down.emplace_back(DispatchPhase::Bubble, std::move(fn));
    return std::move(*this);
}
Div&& Div::capture_key_down(Handler<KeyDownEvent> fn) {
    ix().key_down.emplace_back(DispatchPhase::Capture, std::move(fn));
    return std::move(*this);
}

bool Div::needs_hitbox() const {
    // Anything `prepaint` registers against the hitbox has to be listed here, or a box with no
    // other reason for one would drop it silently. Group hover is absent because it tests the
    // group's hitbox; key, action and modifier handlers need none.
    Interactivity& x = ix_ ? *ix_ : no_interactivity();
    return !x.mouse.empty() || x.click || x.hover || x.active || x.on_hover || x.tooltip || x.occlude ||
           x.control_area || x.drag_payload.has_value() || !x.drops.empty() || x.focus ||
           style.paint.cursor || x.group || style.layout.overflow_x == Overflow::Scroll ||
           style.layout.overflow_y == Overflow::Scroll;
}

layout::NodeId Div::request_layout(Window& w, App& app) {
    // Without an id the box borrows the current one, which is not its own. That is why press and
    // click handling also checks `id_`.
    gid_ = id_ ? w.push_id(*id_) : w.current_id();
    // Most boxes set no text style; skipping them saves a copy per box.
    bool text = !style.text.empty();
    if (text) w.push_text_style(style.text);
    // `child_nodes_[i]` belongs to `children_[i]`; the later passes index both with the same i.
    // Children go first because the box's own node is built from theirs.
    child_nodes_.clear();
    child_nodes_.reserve(children_.size());
    for (auto& c : children_) child_nodes_.push_back(c->request_layout(w, app));
    if (text) w.pop_text_style();
    if (id_) w.pop_id();
    node = w.request_layout(style.layout, child_nodes_);
    return node;
}

// Brings the scroll state up to date with this frame's layout and returns the offset for the
// children. Offsets run from -max to 0, negative meaning scrolled on: content 500 high in a box
// 200 high gives max_y 300 and a range of -300..0.
Point Div::scroll_offset(Window& w, Bounds bounds, GlobalId gid) {
    Interactivity& x = ix_ ? *ix_ : no_interactivity();
    bool sx = style.layout.overflow_x == Overflow::Scroll, sy = style.layout.overflow_y == Overflow::Scroll;
    if (!sx && !sy) return {};
    ScrollHandle sh = x.scroll_handle ? *x.scroll_handle : w.use_state<ScrollHandle>(gid);
    auto& st = sh.state();
    Size content = w.layout_engine().content_size(node);
    st.bounds = bounds;
    st.content = content;
    st.children.clear();
    // Stored as if unscrolled, so the reveal code below adds the offset itself.
    for (auto n : child_nodes_) st.children.push_back(w.layout_bounds(n).offset(bounds.origin));
    float max_x = sx ? std::max(0.f, content.width - bounds.size.width) : 0;
    float max_y = sy ? std::max(0.f, content.height - bounds.size.height) : 0;
    Point o = st.offset;
    if (st.reveal && *st.reveal < st.children.size()) {
        Bounds c = st.children[*st.reveal];
        // Moves just far enough to show the child. With height 200 and offset 0, a child at
        // 250..280 ends past the box, so o.y becomes 200 - 280 = -80 and the child lands at
        // 170..200. For a child taller than the box the second test wins and its bottom edge is
        // aligned.
        float top = c.top() - bounds.top(), bottom = c.bottom() - bounds.top();
        if (top + o.y < 0) o.y = -top;
        if (bottom + o.y > bounds.size.height) o.y = bounds.size.height - bottom;
        float left = c.left() - bounds.left(), right = c.right() - bounds.left();
        if (left + o.x < 0) o.x = -left;
        if (right + o.x > bounds.size.width) o.x = bounds.size.width - right;
    }
    // A reveal request counts once, even if its index was out of range; kept, it would undo the
    // user's next scroll.
    st.reveal.reset();
    // Also pulls the offset back when the content has shrunk, and zeroes an axis that does not
    // scroll, whose max is 0, should the reveal have moved it.
    o.x = std::clamp(o.x, -max_x, 0.f);
    o.y = std::clamp(o.y, -max_y, 0.f);
    st.offset = o;
    if (hitbox_) {
        w.on_scroll_wheel(
            hitbox_, DispatchPhase::Bubble,
            [sh, max_x, max_y, sideways = sx && !sy](ScrollWheelEvent const& e, Window& win, App&) {
                Point cur = sh.offset();
                // A strip that only scrolls sideways (a tab row) takes
                // the plain wheel too, as a mouse has no other.
                float dx = e.delta.x;
                if (sideways && dx == 0) dx = e.delta.y;
                Point next{std::clamp(cur.x + dx, -max_x, 0.f), std::clamp(cur.y + e.delta.y, -max_y, 0.f)};
                // At the end of the range the event is left to propagate, so an enclosing scroll
                // box can take over.
                if (next == cur) return;
                sh.set_offset(next);
                win.refresh();
                win.stop_propagation();
            });
    }
    return o;
}

void Div::prepaint(Window& w, App& app, Bounds bounds) {
    Interactivity& x = ix_ ? *ix_ : no_interactivity();
    // Leaves before anything is pushed, so there is nothing to pop.
    if (style.layout.display == Display::None) return;
    if (id_) {
        w.push_id(*id_);
        w.record_bounds(*id_, bounds);
    }
    bool invisible = style.paint.visibility == Visibility::Hidden;
    // 0 means no hitbox. A hidden box gets none and so no pointer listeners, but its modifier, key
    // and action handlers below are still registered and its children are still visited.
    hitbox_ = 0;
    if (!invisible && needs_hitbox()) hitbox_ = w.insert_hitbox(bounds, x.occlude);
    if (hitbox_) {
        for (auto const& l : x.mouse) {
            // The closures capture copies of the button and handler, not `l` or this box, so they
            // do not depend on either staying alive. An empty button matches any.
            auto button = l.button;
            switch (l.kind) {
                case Interactivity::MouseL::Kind::Down:
                    w.on_mouse_down(hitbox_, l.phase,
                                    [button, fn = l.down](MouseDownEvent const& e, Window& win, App& a) {
                                        if (!button || *button == e.button) fn(e, win, a);
                                    });
                    break;
                case Interactivity::MouseL::Kind::Up:
                    w.on_mouse_up(l.anywhere ? 0 : hitbox_, l.phase,
                                  [button, fn = l.up](MouseUpEvent const& e, Window& win, App& a) {
                                      if (!button || *button == e.button) fn(e, win, a);
                                  });
                    break;
                case Interactivity::MouseL::Kind::Move: w.on_mouse_move(hitbox_, l.phase, l.move); break;
                case Interactivity::MouseL::Kind::Scroll:
                    w.on_scroll_wheel(hitbox_, l.phase, l.scroll);
                    break;
            }
        }
        GlobalId gid = gid_;
        // The press is recorded for `active` as well as for clicks: `paint` asks `pressed` with
        // the same id to choose the pressed style.
        if (id_ && (x.click || x.active)) {
            w.on_mouse_down(hitbox_, DispatchPhase::Bubble,
                            [gid](MouseDownEvent const& e, Window& win, App&) {
                                if (e.button == MouseButton::Left) win.begin_press(gid, e);
                            });
        }
        if (id_ && x.click) {
            w.on_mouse_up(hitbox_, DispatchPhase::Bubble,
                          [gid, fn = x.click](MouseUpEvent const& e, Window& win, App& a) {
                              // A click is a left release on this hitbox while the window still
                              // holds a press under this id; the handler gets both events.
                              if (auto d = win.pressed(gid); d && e.button == MouseButton::Left)
                                  fn(ClickEvent{*d, e}, win, a);
                          });
        }
        if (style.paint.cursor) w.set_cursor_style(hitbox_, *style.paint.cursor);
        if (x.on_hover) w.on_hover_change(gid, hitbox_, x.on_hover);
        // XOR with a nonzero constant yields a key that differs from gid, under which the hover
        // listener above is registered.
        if (x.tooltip)
            w.register_tooltip(gid ^ 0x9e3779b97f4a7c15ull, hitbox_, x.tooltip, x.tooltip_hoverable);
        if (x.control_area) w.set_window_control_area(hitbox_, *x.control_area);
        if (x.drag_payload.has_value()) {
            w.on_mouse_down(hitbox_, DispatchPhase::Bubble,
                            [gid, payload = x.drag_payload, preview = x.drag_preview](MouseDownEvent const& e,
                                                                                      Window& win, App&) {
                                if (e.button == MouseButton::Left)
                                    win.begin_drag_candidate(gid, payload, preview, e.position);
                            });
        }
        for (auto const& [type, fn] : x.drops) w.register_drop(hitbox_, type, fn);
        if (x.focus) {
            w.on_mouse_down(hitbox_, DispatchPhase::Bubble,
                            [h = *x.focus](MouseDownEvent const&, Window& win, App&) {
                                // Any button focuses, unless focus was already taken, so a
                                // focusable parent does not pull it away from a child that handled
                                // the press first.
                                if (!win.focus_taken()) win.focus(h);
                            });
        }
    }
    for (auto const& fn : x.modifiers) w.on_modifiers_changed(fn);
    // Needs `hitbox_`, so it follows the insertion above. For a hidden box the group's hitbox is
    // 0, which `paint` treats as not hovered.
    if (x.group) w.push_group(*x.group, hitbox_);
    // Group names are resolved now because the groups are popped again before `paint` runs.
    x.group_hover_hitboxes.clear();
    for (auto const& [name, _] : x.group_hover)
        if (auto hb = w.group_hitbox(name)) x.group_hover_hitboxes.emplace_back(name, *hb);
    bool dispatch = x.focus || x.context || !x.actions.empty() || !x.key_down.empty();
    if (dispatch) {
        // The node stays open until the children are done, so theirs nest inside it. The actions
        // and key handlers have to be added after it begins.
        w.begin_dispatch_node(x.context, x.focus);
        for (auto const& a : x.actions) w.on_action(a.type, a.phase, a.fn);
        for (auto const& [phase, fn] : x.key_down) w.on_key_down(phase, fn);
    }
    // Runs after the hitbox exists, which its wheel listener needs, and before the children are
    // placed. `paint` reuses `scroll_`, so children are drawn where they were hit-tested.
    scroll_ = scroll_offset(w, bounds, gid_);
    bool clip = style.layout.overflow_x != Overflow::Visible || style.layout.overflow_y != Overflow::Visible;
    if (clip) w.push_content_mask(bounds);
    if (invisible) w.push_invisible();
    Point origin = bounds.origin + scroll_;
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->prepaint(w, app, w.layout_bounds(child_nodes_[i]).offset(origin));
    // Pops mirror the pushes in reverse order.
    if (invisible) w.pop_invisible();
    if (clip) w.pop_content_mask();
    if (dispatch) w.end_dispatch_node();
    if (x.group) w.pop_group();
    if (id_) w.pop_id();
}

void Div::paint(Window& w, App& app, Bounds bounds) {
    Interactivity& x = ix_ ? *ix_ : no_interactivity();
    if (style.layout.display == Display::None) return;
    bool clip = style.layout.overflow_x != Overflow::Visible || style.layout.overflow_y != Overflow::Visible;
    // A box whose whole reach lies outside the clip paints nothing; most rows of
    // a long scrolled list are such boxes.
    Size reach = w.layout_engine().content_size(node);
    // Children of a clipping box cannot draw outside it, but otherwise they may overflow: a box 20
    // high with content 300 high still has to paint when only the overflow is in view.
    Bounds extent =
        clip ? bounds
             : Bounds{bounds.origin,
                      {std::max(bounds.size.width, reach.width), std::max(bounds.size.height, reach.height)}};
    // Returning here skips the children too. Shadows reach beyond the extent computed above, so a
    // box that has them is not skipped.
    if (!extent.intersects(w.content_mask()) && style.paint.shadows.empty()) return;
    bool invisible = style.paint.visibility == Visibility::Hidden;
    if (invisible) w.push_invisible();
    Style const* eff = &style;
    // Declared out here because `eff` may point into it until the end. It is filled only when a
    // hover or press style applies, which spares most boxes the copy.
    std::optional<Style> refined_slot;
    bool hovered = hitbox_ && w.is_hovered(hitbox_);
    bool pressed = id_ && x.active && w.pressed(gid_).has_value();
    bool group_hovered = false;
    for (auto const& [name, hb] : x.group_hover_hitboxes) group_hovered |= hb && w.is_hovered(hb);
    if ((x.hover && hovered) || pressed || group_hovered) {
        Style& refined = refined_slot.emplace();
        // The layout part is not copied, as layout is already settled: border widths below come
        // from `style`, so a hover style can change the border's colour but not its width.
        refined.paint = style.paint;
        refined.text = style.text;
        if (group_hovered)
            for (std::size_t i = 0; i < x.group_hover.size(); ++i)
                for (auto const& [name, hb] : x.group_hover_hitboxes)
                    if (name == x.group_hover[i].first && hb && w.is_hovered(hb))
                        x.group_hover[i].second.apply_to(refined);
        // Order sets precedence: the box's own hover goes over the group's, and the pressed style
        // over both.
        if (x.hover && hovered) x.hover->apply_to(refined);
        if (pressed) x.active->apply_to(refined);
        eff = &refined;
    }
    PaintStyle const& p = eff->paint;
    // Covers the shadows, the box and its children, until the pop at the end.
    w.push_opacity(p.opacity);
    for (auto const& sh : p.shadows) {
        // A box 100 by 20 at (10, 10) with offset (0, 2) and spread 4 gives a shadow 108 by 28 at
        // (6, 8). Shadows come before the quad, to lie beneath it, and before the box's own
        // content mask, which would cut them off.
        Bounds b = bounds.offset(sh.offset);
        b.origin = b.origin - Point{sh.spread, sh.spread};
        b.size = {b.size.width + 2 * sh.spread, b.size.height + 2 * sh.spread};
        w.paint_shadow({b, {}, p.radii, sh});
    }
    Edges<float> const& bw = style.layout.border;
    bool has_border = bw.top > 0 || bw.right > 0 || bw.bottom > 0 || bw.left > 0;
    // One visible end of a gradient is enough to need the quad; a missing start colour is then
    // passed as transparent.
    bool const filled = (p.background && !p.background->is_transparent()) ||
                        (p.background_end && !p.background_end->is_transparent());
    if (filled || (has_border && !p.border_color.is_transparent()))
        w.paint_quad({bounds,
                      {},
                      p.background.value_or(kTransparent),
                      bw,
                      p.border_color,
                      p.border_dashed,
                      p.radii,
                      p.background_end});
    bool text = !eff->text.empty();
    // Uses the refined text style, whereas `request_layout` pushed the plain one, so text changes
    // on hover are drawn without a new layout.
    if (text) w.push_text_style(eff->text);
    if (clip) w.push_content_mask(bounds);
    Point origin = bounds.origin + scroll_;
    for (std::size_t i = 0; i < children_.size(); ++i)
        children_[i]->paint(w, app, w.layout_bounds(child_nodes_[i]).offset(origin));
    if (clip) w.pop_content_mask();
    if (text) w.pop_text_style();
    w.pop_opacity();
    if (invisible) w.pop_invisible();
}

}  // namespace platform::ui
