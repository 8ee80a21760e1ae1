// The flexbox layout engine: nodes with layout styles (or measure callbacks for
// text and canvases) laid out into boxes; the window fills one each frame from
// the element tree, and tests drive it directly.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/ui/geometry.h"
#include "platform/ui/style.h"

namespace platform::ui::layout {

using NodeId = std::uint32_t;

// Sizes a leaf: the known content width or height (when the parent fixed it) and
// the space available; returns the content size (padding excluded).
class MeasureFn {
public:
    using Fn = std::function<Size(std::optional<float> known_width, std::optional<float> known_height,
                                  Size available)>;

    MeasureFn() = default;
    template <class F>
    requires(!std::same_as<std::remove_cvref_t<F>, MeasureFn> && std::constructible_from<Fn, F>)
        MeasureFn(F&& f)
        : fn_(std::forward<F>(f)) {}
    // For a callback that never reads the available height (text wraps to a
    // width): its box's answers then hold for any height it is offered.
    static MeasureFn width_only(Fn f) {
        MeasureFn m(std::move(f));
        m.reads_height_ = false;
        return m;
    }

    Size operator()(std::optional<float> known_width, std::optional<float> known_height,
                    Size available) const {
        return fn_(known_width, known_height, available);
    }
    bool reads_available_height() const { return reads_height_; }

private:
    Fn fn_;
    bool reads_height_ = true;
};

class LayoutEngine {
public:
    // Forgets all nodes; called at the start of every frame.
    void clear();
    // `style` must stay alive until `compute` has run.
    NodeId add(LayoutStyle const* style, std::span<NodeId const> children);
    NodeId add_measured(LayoutStyle const* style, MeasureFn measure);
    // Lays out the tree under `root` in a window of `available` size.
    void compute(NodeId root, Size available);
    // Lays out a floating box (a tooltip, a drag preview) as wide and high as
    // its content needs, at most `available`.
    void compute_fitted(NodeId root, Size available);

    // The node's border box relative to its parent's border box.
    Bounds bounds(NodeId id) const;
    // The node's border box in window coordinates (walks up the parents).
    Bounds absolute_bounds(NodeId id) const;
    // Extent of the in-flow children plus trailing padding, from the node's
    // origin: what a scrolling box can scroll through.
    Size content_size(NodeId id) const;
    std::size_t size() const { return nodes_.size(); }

    float rem_size = 16;

private:
    struct Input {
        float known_w, known_h;    // NaN when not fixed by the parent
        float avail_w, avail_h;    // may be infinite
        float parent_w, parent_h;  // NaN when indefinite
        bool perform;
    };
    struct Cache {
        bool valid = false;
        // Which available sizes the answer was read from (bits of layout.cpp's
        // kReads*): it holds for any value of the others.
        std::uint8_t reads = 0;
        float key[6];
        Size result;
    };
    struct Node {
        LayoutStyle const* style;
        std::uint32_t first_child = 0, child_count = 0;
        std::int32_t measure = -1;
        std::int32_t cache = -1;    // index into caches_; plain leaves have none
        bool has_absolute = false;  // found while collecting the items
        NodeId parent = UINT32_MAX;
        Point pos;
        Size size;
        Size content;
    };
    // Kept apart from the nodes and only for boxes with children or a measure:
    // plain leaves are cheaper to size again than to look up, and small nodes
    // keep the tree walk in cache.
    struct Caches {
        Cache measured, performed;
    };

    Size compute_node(NodeId id, Input in);
    void place_root(NodeId root, Size available);
    Size compute_flex(NodeId id, Node& n, Input const& in, float width, float height, Edges<float> const& pad,
                      std::uint8_t& reads);
    float content_main(NodeId id, bool row, float parent_w, float parent_h);
    void place_absolute(NodeId container, float width, float height);
    float resolve(Length l, float basis) const;

    std::vector<Node> nodes_;
    std::vector<Caches> caches_;
    std::vector<NodeId> children_;
    std::vector<MeasureFn> measures_;
    std::uint8_t last_reads_ = 0;  // what the latest compute_node read
};

}  // namespace platform::ui::layout
