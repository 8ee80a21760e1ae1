// Virtual lists that build and lay out only the rows in view: `UniformList`
// (rows of one height, rendered by a closure over an index range) and `List`
// (rows of their own heights, measured as they show, with a shared
// `ListState` that keeps the scroll position and can splice ranges).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/element.h"
#include "platform/ui/window.h"

namespace platform::ui {

enum class ScrollStrategy { Top, Center, Nearest };

class UniformListScrollHandle {
public:
    struct State {
        float offset = 0;  // pixels scrolled from the top, >= 0
        float item_height = 0;
        std::size_t count = 0;
        Bounds bounds;
        std::optional<std::pair<std::size_t, ScrollStrategy>> reveal;
    };
    UniformListScrollHandle() : s_(std::make_shared<State>()) {}
    void scroll_to_item(std::size_t ix, ScrollStrategy how = ScrollStrategy::Nearest) const {
        s_->reveal = {ix, how};
    }
    float offset() const { return s_->offset; }
    State& state() const { return *s_; }

private:
    std::shared_ptr<State> s_;
};

using RangeRenderer =
    std::function<std::vector<AnyElement>(std::size_t begin, std::size_t end, Window&, App&)>;

class UniformList : public Element {
public:
    UniformList(ElementId id, std::size_t count, RangeRenderer render)
        : id_(std::move(id)), count_(count), render_(std::move(render)) {
        layout.width = relative(1);
        layout.height = relative(1);
    }
    layout::NodeId request_layout(Window& w, App& app) override;
    void prepaint(Window& w, App& app, Bounds bounds) override;
    void paint(Window& w, App& app, Bounds bounds) override;
    UniformList&& track_scroll(UniformListScrollHandle h) {
        handle_ = std::move(h);
        return std::move(*this);
    }
    LayoutStyle layout;
    // The rows built in the last frame.
    std::pair<std::size_t, std::size_t> visible_range() const { return range_; }

private:
    ElementId id_;
    std::size_t count_;
    RangeRenderer render_;
    std::optional<UniformListScrollHandle> handle_;
    float item_height_ = 0;
    std::pair<std::size_t, std::size_t> range_{0, 0};
    std::vector<AnyElement> rows_;
    std::vector<Bounds> row_bounds_;
};

inline UniformList uniform_list(ElementId id, std::size_t count, RangeRenderer render) {
    return UniformList(std::move(id), count, std::move(render));
}

struct ListOffset {
    std::size_t item = 0;
    float offset_in_item = 0;
    friend bool operator==(ListOffset const&, ListOffset const&) = default;
};

// Shared by the view that owns the list and the list element it renders.
class ListState {
public:
    ListState() : ListState(0) {}
    explicit ListState(std::size_t count);
    std::size_t item_count() const { return s_->heights.size(); }
    void reset(std::size_t count);
    // Replaces items [begin, end) with `count` new, unmeasured ones.
    void splice(std::size_t begin, std::size_t end, std::size_t count);
    ListOffset logical_scroll_top() const { return s_->top; }
    void scroll_to(ListOffset o);
    void scroll_to_reveal_item(std::size_t ix) { s_->reveal = ix; }
    // Moves the top by `dy` pixels (positive scrolls down), using measured
    // heights; returns whether anything moved.
    bool scroll_by(float dy);
    std::optional<float> measured_height(std::size_t ix) const;
    float viewport_height() const { return s_->bounds.size.height; }

    struct State {
        std::vector<std::optional<float>> heights;
        ListOffset top;
        std::optional<std::size_t> reveal;
        float width = -1;
        Bounds bounds;
    };
    State& state() const { return *s_; }

private:
    float estimate(std::size_t ix) const;
    std::shared_ptr<State> s_;
};

using ItemRenderer = std::function<AnyElement(std::size_t, Window&, App&)>;

class List : public Element {
public:
    List(ListState state, ItemRenderer render) : state_(std::move(state)), render_(std::move(render)) {
        layout.width = relative(1);
        layout.height = relative(1);
    }
    layout::NodeId request_layout(Window& w, App& app) override;
    void prepaint(Window& w, App& app, Bounds bounds) override;
    void paint(Window& w, App& app, Bounds bounds) override;
    LayoutStyle layout;

private:
    float measure(std::size_t ix, Window& w, App& app, AnyElement* keep);
    ListState state_;
    ItemRenderer render_;
    std::vector<AnyElement> rows_;
    std::vector<Bounds> row_bounds_;
};

inline List list(ListState state, ItemRenderer render) { return List(std::move(state), std::move(render)); }

}  // namespace platform::ui
