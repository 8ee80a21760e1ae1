// The element tree that views return each frame: `Element` (three phases:
// request layout, prepaint, paint), `AnyElement` that owns one, element ids,
// focus handles and scroll handles. Boxes are in div.h, the other kinds in
// elements.h and list.h.
#pragma once

#include <atomic>
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/geometry.h"
#include "platform/ui/layout.h"

namespace platform::ui {

class Window;
class App;

// A name, optionally with an index: "request-tab" 3 reads "request-tab-3".
struct ElementId {
    std::string name;
    std::optional<std::int64_t> index;

    ElementId() = default;
    ElementId(char const* n) : name(n) {}
    ElementId(std::string n) : name(std::move(n)) {}
    ElementId(std::string_view n) : name(n) {}
    ElementId(std::string n, std::int64_t i) : name(std::move(n)), index(i) {}
    std::string text() const { return index ? name + "-" + std::to_string(*index) : name; }
    std::uint64_t hash() const;
    friend bool operator==(ElementId const&, ElementId const&) = default;
};

// Where an element sits among the ids of its ancestors; keys state across frames.
using GlobalId = std::uint64_t;

class Element {
public:
    virtual ~Element() = default;
    // Adds this element's layout nodes and returns its own.
    virtual layout::NodeId request_layout(Window& w, App& app) = 0;
    // With bounds known: hitboxes, focus and key-dispatch nodes, child bounds.
    virtual void prepaint(Window& w, App& app, Bounds bounds) = 0;
    // Emits primitives into the scene.
    virtual void paint(Window& w, App& app, Bounds bounds) = 0;

    layout::NodeId node = 0;
};

class AnyElement {
public:
    AnyElement() = default;
    explicit AnyElement(std::unique_ptr<Element> e) : e_(std::move(e)) {}
    template <class E>
    requires std::derived_from<std::remove_cvref_t<E>, Element> &&
        (!std::is_lvalue_reference_v<E>)AnyElement(E&& e)
        : e_(std::make_unique<std::remove_cvref_t<E>>(std::move(e))) {}
    Element* get() const { return e_.get(); }
    Element* operator->() const { return e_.get(); }
    explicit operator bool() const { return e_ != nullptr; }

private:
    std::unique_ptr<Element> e_;
};

// Moves a built element (often the lvalue a builder chain returns) into an
// `AnyElement`.
template <class E>
AnyElement into_any(E&& e) {
    if constexpr (std::is_same_v<std::remove_cvref_t<E>, AnyElement>)
        return std::move(e);
    else
        return AnyElement(std::make_unique<std::remove_cvref_t<E>>(std::move(e)));
}

using FocusId = std::uint64_t;

// Identifies a focusable element; copies refer to the same focus target.
class FocusHandle {
public:
    static FocusHandle make();
    FocusId id() const { return id_; }
    bool is_focused(Window const& w) const;
    // True when this element or one inside it has focus.
    bool contains_focused(Window const& w) const;
    void focus(Window& w) const;
    friend bool operator==(FocusHandle const&, FocusHandle const&) = default;

private:
    FocusId id_ = 0;
};

// Shared between a view and a scrolling box: reads its offset and child bounds,
// asks to reveal a child.
class ScrollHandle {
public:
    struct State {
        Point offset;  // content offset, <= 0
        Bounds bounds;
        Size content;
        std::vector<Bounds> children;  // child bounds at offset zero, window coordinates
        std::optional<std::size_t> reveal;
    };
    ScrollHandle() : s_(std::make_shared<State>()) {}
    Point offset() const { return s_->offset; }
    void set_offset(Point p) const { s_->offset = p; }
    Bounds bounds() const { return s_->bounds; }
    std::optional<Bounds> bounds_for_item(std::size_t i) const;
    // Scrolls so that child `i` is in view at the next frame.
    void scroll_to_item(std::size_t i) const { s_->reveal = i; }
    // The furthest the content can scroll (a positive extent per axis).
    Size max_offset() const;
    State& state() const { return *s_; }

private:
    std::shared_ptr<State> s_;
};

}  // namespace platform::ui
