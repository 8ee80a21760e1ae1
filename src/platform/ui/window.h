// A window: rebuilds its element tree from the root view each frame, lays it
// out, prepaints (hitboxes, listeners, key-dispatch nodes, focus) and paints
// into a scene; then routes mouse, wheel, key and action events through what
// the last frame registered. Elements call into it during their phases.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/element.h"
#include "platform/ui/input.h"
#include "platform/ui/layout.h"
#include "platform/ui/platform.h"
#include "platform/ui/scene.h"

namespace platform::ui {

using HitboxId = std::uint32_t;  // 0 means the whole window

// What a part of a client-decorated window does for the window manager.
enum class WindowControlArea { Drag, Close, Max, Min };

// Paths dragged onto the window from outside; dropped like any payload.
struct ExternalPaths {
    std::vector<std::string> paths;
};

template <class E>
using Handler = std::function<void(E const&, Window&, App&)>;
using ActionHandler = std::function<void(AnyAction const&, Window&, App&)>;

inline constexpr Duration kTooltipDelay = std::chrono::milliseconds(500);
inline constexpr Duration kDoubleClickInterval = std::chrono::milliseconds(500);
inline constexpr Duration kChordTimeout = std::chrono::milliseconds(1000);
inline constexpr float kDoubleClickDistance = 4;
inline constexpr float kDragThreshold = 3;

class Window {
public:
    Window(App& app, std::unique_ptr<PlatformWindow> platform_window, RootView root);
    ~Window();

    App& app() { return app_; }
    PlatformWindow& platform_window() { return *platform_window_; }
    Size viewport_size() const { return viewport_; }
    void resize(Size size);
    float rem_size() const { return rem_size_; }
    void set_rem_size(float px);

    // Frames.
    void draw();
    bool is_dirty() const { return dirty_; }
    void refresh() { dirty_ = true; }
    // Draws again next frame (animations).
    void request_animation_frame() {
        dirty_ = true;
        animation_frame_ = true;
    }
    // Whether the last draw asked for the next frame of an animation (rather
    // than for a frame because something changed while it was built).
    bool animation_requested() const { return animation_frame_; }
    // Calls `fn` after the next frame has been drawn.
    void on_next_frame(std::function<void(Window&, App&)> fn);
    Scene const& scene() const { return scene_; }
    std::uint64_t frame_count() const { return frame_count_; }
    // Bounds of the element with this id in the last frame.
    std::optional<Bounds> bounds_of(ElementId const& id) const;

    // ---- for elements, during request_layout ----
    layout::LayoutEngine& layout_engine() { return layout_; }
    layout::NodeId request_layout(LayoutStyle const& style, std::span<layout::NodeId const> children);
    layout::NodeId request_measured_layout(LayoutStyle const& style, layout::MeasureFn measure);
    // Lays out a separate subtree (list rows, overlays) within `available`;
    // `fill_height` makes an auto-height root as tall as `available`.
    void compute_layout(layout::NodeId root, Size available, bool fill_height);
    // The same for a floating box that takes only the room its content needs.
    void compute_fitted_layout(layout::NodeId root, Size available) {
        layout_.compute_fitted(root, available);
    }
    Bounds layout_bounds(layout::NodeId id) const { return layout_.bounds(id); }

    // ---- ids and state ----
    GlobalId push_id(ElementId const& id);
    void pop_id();
    GlobalId current_id() const { return id_stack_.empty() ? 0 : id_stack_.back(); }
    // State for `id` kept for as long as each frame asks for it.
    template <class T, class Init>
    T& use_state(GlobalId id, Init&& init);
    template <class T>
    T& use_state(GlobalId id) {
        return use_state<T>(id, [] { return T{}; });
    }
    void record_bounds(ElementId const& id, Bounds b) {
        if (!element_bounds_.insert_or_assign(id.text(), b).second) repeated_ids_.push_back(id.text());
    }
    // The ids more than one element of the last frame carried: presses,
    // hovers and lookups by id reach only one of them.
    std::vector<std::string> const& repeated_ids() const { return repeated_ids_; }

    // ---- styles pushed by boxes for their subtree ----
    void push_text_style(TextStyle const& s);
    void pop_text_style();
    ResolvedTextStyle const& text_style() const { return text_styles_.back(); }
    void push_content_mask(Bounds b);
    void pop_content_mask();
    Bounds content_mask() const { return masks_.back(); }
    void push_opacity(float o);
    void pop_opacity();
    float opacity() const { return opacities_.back(); }
    void push_group(std::string const& name, HitboxId hitbox);
    void pop_group();
    std::optional<HitboxId> group_hitbox(std::string const& name) const;

    // ---- prepaint: hit areas and listeners ----
    // Clipped to the content mask; an occluding hitbox hides those below it.
    HitboxId insert_hitbox(Bounds b, bool occluding);
    bool is_hovered(HitboxId id) const;
    Bounds hitbox_bounds(HitboxId id) const;
    void on_mouse_down(HitboxId h, DispatchPhase p, Handler<MouseDownEvent> fn);
    void on_mouse_up(HitboxId h, DispatchPhase p, Handler<MouseUpEvent> fn);
    void on_mouse_move(HitboxId h, DispatchPhase p, Handler<MouseMoveEvent> fn);
    void on_scroll_wheel(HitboxId h, DispatchPhase p, Handler<ScrollWheelEvent> fn);
    void on_modifiers_changed(Handler<ModifiersChangedEvent> fn);
    void set_cursor_style(HitboxId h, CursorStyle style);
    void on_hover_change(GlobalId key, HitboxId h, std::function<void(bool, Window&, App&)> fn);
    // A hoverable tooltip stays while the mouse is over the tooltip itself.
    void register_tooltip(GlobalId key, HitboxId h, std::function<AnyElement(Window&, App&)> build,
                          bool hoverable = false);
    void set_window_control_area(HitboxId h, WindowControlArea area);
    // For the platform's caption hit-testing: the topmost control area at `p`.
    std::optional<WindowControlArea> window_control_area_at(Point p) const;
    // The caption button (close, maximize or minimize) at `p` that an
    // overlay covering the whole window hides: as a system caption would,
    // it stays live over the application's dialogs.
    std::optional<std::pair<HitboxId, WindowControlArea>> caption_button_under_overlay(Point p) const;
    void register_drop(HitboxId h, std::type_index type,
                       std::function<void(std::any const&, Window&, App&)> fn);
    void stop_propagation() { propagate_ = false; }
    // From an action handler: let the action go on to the next handler.
    void propagate() { propagate_ = true; }

    // ---- key dispatch tree, built in prepaint ----
    void begin_dispatch_node(std::optional<KeyContext> context, std::optional<FocusHandle> focus);
    void end_dispatch_node();
    void on_action(std::type_index type, DispatchPhase p, ActionHandler fn);
    void on_key_down(DispatchPhase p, Handler<KeyDownEvent> fn);
    // Offers the input-method handler of `focus` for this frame.
    void handle_input(FocusHandle const& focus, std::shared_ptr<InputHandler> handler);

    // ---- deferred drawing ----
    // Prepaints and paints `e` at `origin` after the rest, higher priorities last.
    void defer_draw(Element* e, Point origin, int priority);

    // ---- painting ----
    void paint_quad(QuadPrimitive q);
    void paint_shadow(ShadowPrimitive s);
    void paint_text(TextPrimitive t);
    void paint_svg(SvgPrimitive s);
    void paint_image(ImagePrimitive i);
    void paint_path(PathPrimitive p);
    bool painting_invisible() const { return invisible_depth_ > 0; }
    void push_invisible() { ++invisible_depth_; }
    void pop_invisible() { --invisible_depth_; }

    // ---- focus ----
    void focus(FocusHandle const& h);
    // Whether a focus request already ran during the current mouse-down.
    bool focus_taken() const { return focus_taken_; }
    void blur();
    std::optional<FocusId> focused() const { return focused_; }
    bool is_focused(FocusId id) const { return focused_ == id; }
    bool contains_focused(FocusId id) const;
    // The contexts from the root to the focused element.
    std::vector<KeyContext> context_stack() const;
    Subscription on_focus_in(FocusHandle const& h, std::function<void(Window&, App&)> fn);
    Subscription on_focus_out(FocusHandle const& h, std::function<void(Window&, App&)> fn);

    // ---- events ----
    void dispatch_mouse_down(MouseDownEvent e);
    void dispatch_mouse_up(MouseUpEvent e);
    void dispatch_mouse_move(MouseMoveEvent e);
    void dispatch_scroll_wheel(ScrollWheelEvent e);
    void dispatch_modifiers_changed(Modifiers m);
    // Files dragged in from outside and released at `p`.
    void dispatch_file_drop(Point p, std::vector<std::string> paths);
    // The user asked to close: the callback may keep the window open.
    void on_should_close(std::function<bool(Window&, App&)> fn) { should_close_ = std::move(fn); }
    // Whether the window is to close (it closes then).
    bool request_close();
    // A key press: bindings first, then key-down listeners and text input.
    void dispatch_keystroke(Keystroke const& k);
    // Runs `action` along the focus path, then app-wide; whether anyone handled it.
    bool dispatch_action(AnyAction const& action);
    // Types text into the focused element's input handler.
    bool dispatch_text_input(std::string_view text);
    InputHandler* input_handler() { return input_handler_.get(); }
    Point mouse_position() const { return mouse_; }
    // The button held down now, if any.
    std::optional<MouseButton> pressed_button() const { return pressed_button_; }
    Modifiers modifiers() const { return modifiers_; }
    std::vector<Keystroke> const& pending_keystrokes() const { return pending_; }

    // ---- clicks, drags, tooltips (state kept between frames) ----
    void begin_press(GlobalId key, MouseDownEvent const& e);
    std::optional<MouseDownEvent> pressed(GlobalId key) const;
    void begin_drag_candidate(GlobalId key, std::any payload,
                              std::function<AnyElement(Window&, App&)> preview, Point at);
    std::any const* active_drag() const { return drag_active_ ? &drag_payload_ : nullptr; }
    bool tooltip_visible() const { return static_cast<bool>(tooltip_element_); }
    std::optional<Bounds> tooltip_bounds() const;
    CursorStyle cursor() const { return cursor_; }

private:
    template <class E>
    struct Listener {
        HitboxId hitbox;
        DispatchPhase phase;
        Handler<E> fn;
    };
    struct Hitbox {
        Bounds bounds;
        bool occluding;
    };
    struct DispatchNode {
        std::int32_t parent = -1;
        std::optional<KeyContext> context;
        FocusId focus = 0;
        std::vector<std::pair<std::type_index, std::pair<DispatchPhase, ActionHandler>>> actions;
        std::vector<std::pair<DispatchPhase, Handler<KeyDownEvent>>> key_down;
    };
    struct Deferred {
        Element* element;
        Point origin;
        int priority;
        std::size_t order;
    };
    struct FocusListener {
        FocusId id;
        bool in;
        std::function<void(Window&, App&)> fn;
        bool active = true;
    };
    struct StateSlot {
        std::shared_ptr<void> value;
        std::type_index type = typeid(void);
        std::uint64_t frame = 0;
    };

    template <class E>
    void dispatch_mouse(std::vector<Listener<E>>& ls, E const& e);
    // `in_frame`: called while the frame is drawn, after its hitboxes are
    // in; the paint that follows reads the new set, so a change needs no
    // second frame. From an event, a change redraws.
    void update_hover(bool in_frame = false);
    std::vector<std::size_t> focus_path() const;
    void update_focus_listeners();
    void clear_frame();
    void build_tooltip();

    App& app_;
    std::unique_ptr<PlatformWindow> platform_window_;
    RootView root_view_;
    Size viewport_;
    float rem_size_ = 16;
    bool dirty_ = true;
    bool animation_frame_ = false;
    std::uint64_t frame_count_ = 0;
    layout::LayoutEngine layout_;
    AnyElement root_;
    Scene scene_;

    std::vector<GlobalId> id_stack_;
    std::unordered_map<GlobalId, StateSlot> states_;
    std::unordered_map<std::string, Bounds> element_bounds_;
    std::vector<std::string> repeated_ids_;
    std::vector<ResolvedTextStyle> text_styles_;
    std::vector<Bounds> masks_;
    std::vector<float> opacities_;
    std::vector<std::pair<std::string, HitboxId>> groups_;
    int invisible_depth_ = 0;

    std::vector<Hitbox> hitboxes_;
    std::unordered_set<HitboxId> hovered_;
    std::vector<Listener<MouseDownEvent>> mouse_down_;
    std::vector<Listener<MouseUpEvent>> mouse_up_;
    std::vector<Listener<MouseMoveEvent>> mouse_move_;
    std::vector<Listener<ScrollWheelEvent>> scroll_;
    std::vector<Handler<ModifiersChangedEvent>> modifiers_listeners_;
    std::vector<std::pair<HitboxId, CursorStyle>> cursors_;
    struct HoverWatch {
        GlobalId key;
        HitboxId hitbox;
        std::function<void(bool, Window&, App&)> fn;
    };
    std::vector<HoverWatch> hover_watches_;
    std::unordered_set<GlobalId> hovered_keys_;
    struct TooltipRegion {
        GlobalId key;
        HitboxId hitbox;
        std::function<AnyElement(Window&, App&)> build;
        bool hoverable;
    };
    std::vector<std::pair<HitboxId, WindowControlArea>> control_areas_;
    std::function<bool(Window&, App&)> should_close_;
    bool tooltip_hoverable_ = false;
    std::vector<TooltipRegion> tooltips_;
    struct DropTarget {
        HitboxId hitbox;
        std::type_index type;
        std::function<void(std::any const&, Window&, App&)> fn;
    };
    std::vector<DropTarget> drops_;
    std::vector<DispatchNode> dispatch_nodes_;
    std::vector<std::int32_t> dispatch_stack_;
    std::unordered_map<FocusId, std::size_t> focus_nodes_;
    std::shared_ptr<InputHandler> input_handler_;
    std::vector<Deferred> deferred_;
    std::vector<std::function<void(Window&, App&)>> next_frame_;

    bool propagate_ = true;
    bool focus_taken_ = false;
    Point mouse_{-1e6f, -1e6f};  // nowhere until the first mouse event
    Modifiers modifiers_;
    std::optional<MouseButton> pressed_button_;
    std::optional<FocusId> focused_;
    std::vector<FocusId> focus_path_ids_;
    std::vector<std::shared_ptr<FocusListener>> focus_listeners_;
    std::vector<Keystroke> pending_;
    TaskHandle<void> pending_timeout_;

    std::unordered_map<GlobalId, MouseDownEvent> presses_;
    struct ClickHistory {
        Duration at{-1'000'000'000'000};
        Point position;
        MouseButton button = MouseButton::Left;
        int count = 0;
    } last_click_;
    int current_click_count_ = 1;

    std::optional<GlobalId> drag_key_;
    std::any drag_payload_;
    std::function<AnyElement(Window&, App&)> drag_preview_;
    Point drag_start_;
    bool drag_active_ = false;
    AnyElement drag_element_;

    std::optional<GlobalId> tooltip_key_;
    Duration tooltip_since_{0};
    std::function<AnyElement(Window&, App&)> tooltip_builder_;
    AnyElement tooltip_element_;
    std::optional<Bounds> tooltip_bounds_;
    TaskHandle<void> tooltip_timer_;
    CursorStyle cursor_ = CursorStyle::Arrow;
};

template <class T, class Init>
T& Window::use_state(GlobalId id, Init&& init) {
    auto& slot = states_[id];
    if (!slot.value || slot.type != typeid(T)) {
        slot.value = std::make_shared<T>(init());
        slot.type = typeid(T);
    }
    slot.frame = frame_count_;
    return *static_cast<T*>(slot.value.get());
}

}  // namespace platform::ui
