// Event routing of `Window`: hover, mouse, wheel, keys, actions and focus.
#include <algorithm>
#include <cmath>

#include "platform/ui/window.h"

namespace platform::ui {

// Rebuilds the hovered set from `mouse_`, then derives hover callbacks and the tooltip from it.
// The dispatchers that carry a position store it and call this before any listener runs, because
// listeners are filtered by hover.
void Window::update_hover(bool in_frame) {
    std::unordered_set<HitboxId> now;
    // Later hitboxes lie on top, so the walk runs backwards, and an occluding box counts as
    // hovered itself before it ends the walk. With 1 plain, 2 occluding and 3 plain all under the
    // mouse, the result is {3, 2}.
    for (std::size_t i = hitboxes_.size(); i-- > 0;) {
        if (!hitboxes_[i].bounds.contains(mouse_)) continue;
        now.insert(static_cast<HitboxId>(i + 1));
        if (hitboxes_[i].occluding) break;
    }
    // The walk above may have stopped at the overlay before reaching this button, so it is added
    // separately.
    if (auto caption = caption_button_under_overlay(mouse_)) now.insert(caption->first);
    if (now != hovered_) {
        hovered_ = std::move(now);
        if (!in_frame) refresh();
    }

    // Callbacks are collected here and run last, when the hover and tooltip state is already up to
    // date and a callback can no longer disturb these loops.
    std::vector<std::pair<std::function<void(bool, Window&, App&)>, bool>> calls;
    std::unordered_set<GlobalId> keys;
    for (auto const& w : hover_watches_) {
        bool h = is_hovered(w.hitbox);
        if (h) keys.insert(w.key);
        // Compared by key, since a hitbox id is only a position in the list. The callback runs on
        // a change, not on every move.
        if (h != (hovered_keys_.count(w.key) > 0)) calls.emplace_back(w.fn, h);
    }
    hovered_keys_ = std::move(keys);

    std::optional<GlobalId> tip;
    std::function<AnyElement(Window&, App&)> builder;
    bool hoverable = false;
    for (auto it = tooltips_.rbegin(); it != tooltips_.rend(); ++it) {
        if (is_hovered(it->hitbox)) {
            tip = it->key;
            builder = it->build;
            hoverable = it->hoverable;
            break;
        }
    }
    // The mouse may move onto a hoverable tooltip without closing it.
    if (!tip && tooltip_key_ && tooltip_hoverable_ && tooltip_bounds_ && tooltip_bounds_->contains(mouse_)) {
        tip = tooltip_key_;
        builder = tooltip_builder_;
        hoverable = true;
    }
    tooltip_hoverable_ = hoverable;
    // Moving within one region keeps its key, so the delay counts from entering it. The timer only
    // asks for a frame; a tooltip already showing needs one at once to go away or change.
    if (tip != tooltip_key_) {
        tooltip_key_ = tip;
        tooltip_since_ = app_.dispatcher().now();
        tooltip_timer_.cancel();
        if (tip) tooltip_timer_ = app_.foreground().after(kTooltipDelay, [this] { refresh(); });
        if (tooltip_element_) refresh();
    }
    tooltip_builder_ = std::move(builder);
    for (auto& [fn, h] : calls) fn(h, *this, app_);
}

// Runs capture listeners in registration order, then bubble listeners in reverse. With A and B
// hovered and registered in both phases: A, B, then B, A. Stopping propagation ends the whole
// dispatch, so a capture listener can keep the event from every bubble listener.
template <class E>
void Window::dispatch_mouse(std::vector<Listener<E>>& ls, E const& e) {
    propagate_ = true;
    for (std::size_t i = 0; i < ls.size(); ++i) {
        if (ls[i].phase != DispatchPhase::Capture || !is_hovered(ls[i].hitbox)) continue;
        auto fn = ls[i].fn;
        fn(e, *this, app_);
        if (!propagate_) return;
    }
    for (std::size_t i = ls.size(); i-- > 0;) {
        if (ls[i].phase != DispatchPhase::Bubble || !is_hovered(ls[i].hitbox)) continue;
        auto fn = ls[i].fn;
        fn(e, *this, app_);
        if (!propagate_) return;
    }
}

void Window::dispatch_mouse_down(MouseDownEvent e) {
    mouse_ = e.position;
    modifiers_ = e.modifiers;
    update_hover();
    // The press's own time decides, never later than now.
    Duration const now = std::min(e.time.value_or(app_.dispatcher().now()), app_.dispatcher().now());
    e.time = now;
    float dx = e.position.x - last_click_.position.x, dy = e.position.y - last_click_.position.y;
    // Each press is compared with the one before it, not with the first of the series: presses at
    // 0, 400 and 800 ms in one place count 1, 2, 3, while a next one at 1400 ms starts again at 1.
    bool again = e.button == last_click_.button && now - last_click_.at <= kDoubleClickInterval &&
                 std::hypot(dx, dy) <= kDoubleClickDistance;
    last_click_ = {now, e.position, e.button, again ? last_click_.count + 1 : 1};
    e.click_count = last_click_.count;
    pressed_button_ = e.button;
    // Cleared before the listeners run, so that one of them can tell whether another already moved
    // the focus during this same press.
    focus_taken_ = false;
    drag_key_.reset();
    // A caption button under a dialog does what the window system does for
    // it; the dialog does not see the press.
    if (auto caption =
            e.button == MouseButton::Left ? caption_button_under_overlay(e.position) : std::nullopt) {
        refresh();
        // Close, Min and Max return before the listeners are reached, even when the platform
        // window cannot minimize or maximize. Drag goes on to the ordinary dispatch.
        switch (caption->second) {
            case WindowControlArea::Close: (void)request_close(); return;
            case WindowControlArea::Min:
                if (platform_window().can_minimize()) platform_window().minimize();
                return;
            case WindowControlArea::Max:
                if (platform_window().can_maximize()) platform_window().zoom();
                return;
            case WindowControlArea::Drag: break;
        }
    }
    dispatch_mouse(mouse_down_, e);
    refresh();
}

// A release either ends an active drag or reaches the mouse-up listeners, never both.
void Window::dispatch_mouse_up(MouseUpEvent e) {
    mouse_ = e.position;
    modifiers_ = e.modifiers;
    update_hover();
    // The count comes from the last press, so the release of a double click also reports 2.
    e.click_count = last_click_.count;
    if (drag_active_) {
        // The last registered hovered target whose type equals the payload's gets the drop.
        // Targets of other types are passed over, and without a match the payload is discarded.
        for (auto it = drops_.rbegin(); it != drops_.rend(); ++it) {
            if (is_hovered(it->hitbox) && it->type == std::type_index(drag_payload_.type())) {
                auto fn = it->fn;
                fn(drag_payload_, *this, app_);
                break;
            }
        }
    } else {
        dispatch_mouse(mouse_up_, e);
    }
    // Press and drag state is cleared only after the handlers, which may still ask for it.
    presses_.clear();
    pressed_button_.reset();
    drag_key_.reset();
    drag_active_ = false;
    drag_payload_.reset();
    drag_preview_ = nullptr;
    refresh();
}

void Window::dispatch_mouse_move(MouseMoveEvent e) {
    mouse_ = e.position;
    modifiers_ = e.modifiers;
    if (!e.pressed_button) e.pressed_button = pressed_button_;
    // The distance is measured from the start of the drag, not from the previous move. From (10,
    // 10), a move to (12, 12) is about 2.8 and does nothing yet; (13, 10) is exactly 3 and starts
    // the drag.
    if (drag_key_ && !drag_active_ && pressed_button_ == MouseButton::Left &&
        std::hypot(e.position.x - drag_start_.x, e.position.y - drag_start_.y) >= kDragThreshold) {
        drag_active_ = true;
        // With the presses forgotten, the gesture no longer counts as a press on any element.
        presses_.clear();
    }
    if (drag_active_) refresh();
    update_hover();
    dispatch_mouse(mouse_move_, e);
}

void Window::dispatch_scroll_wheel(ScrollWheelEvent e) {
    mouse_ = e.position;
    update_hover();
    dispatch_mouse(scroll_, e);
}

void Window::dispatch_modifiers_changed(Modifiers m) {
    if (m == modifiers_) return;
    modifiers_ = m;
    auto ls = modifiers_listeners_;
    for (auto& fn : ls) fn({m}, *this, app_);
}

void Window::dispatch_file_drop(Point p, std::vector<std::string> paths) {
    mouse_ = p;
    update_hover();
    std::any payload = ExternalPaths{std::move(paths)};
    for (auto it = drops_.rbegin(); it != drops_.rend(); ++it) {
        if (is_hovered(it->hitbox) && it->type == std::type_index(typeid(ExternalPaths))) {
            auto fn = it->fn;
            fn(payload, *this, app_);
            break;
        }
    }
    refresh();
}

// Returns indices into `dispatch_nodes_`, root first, by following parents up and reversing. If
// nodes 0 to 3 have parents -1, 0, 1, 1 and focus is on 3, the path is 0, 1, 3. Without nodes it
// is empty.
std::vector<std::size_t> Window::focus_path() const {
    std::vector<std::size_t> path;
    if (dispatch_nodes_.empty()) return path;
    // Without focus, keys go to the root view's outermost node so that its
    // contexts and handlers still apply.
    std::int32_t n = dispatch_nodes_.size() > 1 && dispatch_nodes_[1].parent == 0 ? 1 : 0;
    if (focused_) {
        auto it = focus_nodes_.find(*focused_);
        // A focused id that has no node in the tree leaves `n` at the same default as no focus.
        if (it != focus_nodes_.end()) n = static_cast<std::int32_t>(it->second);
    }
    for (; n >= 0; n = dispatch_nodes_[n].parent) path.push_back(static_cast<std::size_t>(n));
    std::reverse(path.begin(), path.end());
    return path;
}

std::vector<KeyContext> Window::context_stack() const {
    std::vector<KeyContext> out;
    for (auto i : focus_path())
        if (dispatch_nodes_[i].context) out.push_back(*dispatch_nodes_[i].context);
    return out;
}

bool Window::contains_focused(FocusId id) const {
    if (!focused_) return false;
    for (auto i : focus_path())
        if (dispatch_nodes_[i].focus == id) return true;
    return focused_ == id;
}

void Window::focus(FocusHandle const& h) {
    // Set before the early return, so asking for the focus an element already has also counts as
    // taking it.
    focus_taken_ = true;
    if (focused_ == h.id()) return;
    focused_ = h.id();
    // A half-typed chord was matched against the old focus path's contexts and must not continue
    // under the new one.
    pending_.clear();
    refresh();
    update_focus_listeners();
}

void Window::blur() {
    if (!focused_) return;
    focused_.reset();
    refresh();
    update_focus_listeners();
}

// Compares the ids on the focus path with those of the previous call, so ancestors are told too.
// Going from {1, 2} to {1, 3} calls "out" for 2 and "in" for 3, while 1 hears nothing.
void Window::update_focus_listeners() {
    std::vector<FocusId> now;
    if (focused_)
        for (auto i : focus_path())
            if (dispatch_nodes_[i].focus) now.push_back(dispatch_nodes_[i].focus);
    // An element can be focused before it has a node; its own listeners must still see it as
    // focused.
    if (focused_ && std::find(now.begin(), now.end(), *focused_) == now.end()) now.push_back(*focused_);
    auto had = [](std::vector<FocusId> const& v, FocusId id) {
        return std::find(v.begin(), v.end(), id) != v.end();
    };
    // Cancelling a subscription only clears `active`; the entry itself is removed here.
    std::erase_if(focus_listeners_, [](auto const& l) { return !l->active; });
    auto ls = focus_listeners_;
    auto before = std::move(focus_path_ids_);
    // Stored before the callbacks, so that one which moves the focus again compares against this
    // path, not the old one.
    focus_path_ids_ = now;
    for (auto& l : ls) {
        bool was = had(before, l->id), is = had(now, l->id);
        if (l->active && l->in && !was && is) l->fn(*this, app_);
        if (l->active && !l->in && was && !is) l->fn(*this, app_);
    }
}

Subscription Window::on_focus_in(FocusHandle const& h, std::function<void(Window&, App&)> fn) {
    auto l = std::make_shared<FocusListener>(FocusListener{h.id(), true, std::move(fn)});
    focus_listeners_.push_back(l);
    // The weak pointer makes cancelling harmless once the listener is gone.
    return Subscription([w = std::weak_ptr<FocusListener>(l)] {
        if (auto p = w.lock()) p->active = false;
    });
}

Subscription Window::on_focus_out(FocusHandle const& h, std::function<void(Window&, App&)> fn) {
    auto l = std::make_shared<FocusListener>(FocusListener{h.id(), false, std::move(fn)});
    focus_listeners_.push_back(l);
    return Subscription([w = std::weak_ptr<FocusListener>(l)] {
        if (auto p = w.lock()) p->active = false;
    });
}

// Capture handlers run from the root to the focus, then bubble handlers on the way back. The
// app-wide handlers get the action only if none on the path kept it.
bool Window::dispatch_action(AnyAction const& action) {
    auto path = focus_path();
    for (int pass = 0; pass < 2; ++pass) {
        DispatchPhase phase = pass == 0 ? DispatchPhase::Capture : DispatchPhase::Bubble;
        for (std::size_t k = 0; k < path.size(); ++k) {
            std::size_t idx = pass == 0 ? path[k] : path[path.size() - 1 - k];
            auto handlers = dispatch_nodes_[idx].actions;
            for (auto& [type, entry] : handlers) {
                if (type != action.type() || entry.first != phase) continue;
                // A handler takes the action unless it calls `propagate`.
                propagate_ = false;
                entry.second(action, *this, app_);
                if (!propagate_) return true;
            }
        }
    }
    return app_.dispatch_global_action(action);
}

// Order matters: capture listeners, key bindings, bubble listeners, then text input. A capture
// listener that stops the key also keeps it from the keymap and leaves a pending chord as it was.
void Window::dispatch_keystroke(Keystroke const& k) {
    auto path = focus_path();
    KeyDownEvent ev{k, false};
    propagate_ = true;
    for (auto idx : path) {
        auto ls = dispatch_nodes_[idx].key_down;
        for (auto& [phase, fn] : ls) {
            if (phase != DispatchPhase::Capture) continue;
            fn(ev, *this, app_);
            if (!propagate_) return;
        }
    }

    std::vector<KeyContext> stack = context_stack();
    std::vector<Keystroke> typed = pending_;
    typed.push_back(k);
    KeyMatch m = app_.keymap().match(typed, stack);
    if (!m.pending && m.actions.empty() && !pending_.empty()) {
        // The chord went nowhere: the new keystroke counts on its own.
        typed = {k};
        m = app_.keymap().match(typed, stack);
    }
    // The old timeout must not cut off a chord that this keystroke extends.
    pending_timeout_.cancel();
    // While a longer chord is possible the keystroke is held back: no action, bubble listener or
    // text input sees it, and it is not replayed if the timeout drops it.
    if (m.pending) {
        pending_ = typed;
        pending_timeout_ = app_.foreground().after(kChordTimeout, [this] { pending_.clear(); });
        return;
    }
    pending_.clear();
    // Matches are tried in order until one is handled; if none is, the key goes on as an ordinary
    // key press.
    for (auto const& action : m.actions)
        if (dispatch_action(action)) return;

    // Action handlers share this flag, so it is set again for the key listeners.
    propagate_ = true;
    for (std::size_t k2 = path.size(); k2-- > 0;) {
        auto ls = dispatch_nodes_[path[k2]].key_down;
        for (auto& [phase, fn] : ls) {
            if (phase != DispatchPhase::Bubble) continue;
            fn(ev, *this, app_);
            if (!propagate_) return;
        }
    }
    if (auto text = k.typed_text()) dispatch_text_input(*text);
}

bool Window::dispatch_text_input(std::string_view text) {
    if (!input_handler_) return false;
    // The local shared pointer keeps the handler alive through the call, even if the window's own
    // is replaced meanwhile.
    auto h = input_handler_;
    h->replace_text_in_range(std::nullopt, text, *this, app_);
    return true;
}

}  // namespace platform::ui
