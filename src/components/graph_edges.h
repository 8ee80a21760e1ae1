// The line pieces of one commit-graph row: five edge shapes (a lane passing
// the row, into and out of the commit's dot on its own lane, and the two
// rounded turns between another lane and the dot), each built as its own
// stroked path and filed under its colour key, so that the painter strokes
// them colour by colour in ascending key order.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/ui/geometry.h"

namespace components {

using platform::ui::Point;

// One command of a path: a move, a straight segment, or a quadratic curve
// through `control` to `to`.
struct PathVerb {
    enum class Kind : std::uint8_t { Move, Line, Quad };
    Kind kind = Kind::Line;
    Point to;
    Point control;
    friend bool operator==(PathVerb const&, PathVerb const&) = default;
};

inline constexpr float kGraphEdgeWidth = 1.5f;

// A stroked path of move, line and quadratic commands.
struct EdgePath {
    std::vector<PathVerb> verbs;
    float width = kGraphEdgeWidth;

    void move_to(Point p) { verbs.push_back({PathVerb::Kind::Move, p, {}}); }
    void line_to(Point p) { verbs.push_back({PathVerb::Kind::Line, p, {}}); }
    void quad_to(Point control, Point p) { verbs.push_back({PathVerb::Kind::Quad, p, control}); }
    // The polyline the renderer strokes; each curve becomes `steps` segments.
    std::vector<Point> flatten(int steps = 8) const;
};

// Colour key -> the paths added under it, in call order.
using EdgePathMap = std::map<std::uint64_t, std::vector<EdgePath>>;

struct EdgeThrough {
    float x, top, bottom;
};
struct EdgeIntoNode {
    float x, top, node_y, gap;
};
struct EdgeOutOfNode {
    float x, node_y, gap, bottom;
};
struct EdgeCurveIntoNode {
    float x, top, node_y, radius, corner_end_x, end_x;
};
struct EdgeCurveOutOfNode {
    float start_x, node_y, corner_start_x, x, radius, bottom;
};

void graph_edge_through(EdgePath& p, EdgeThrough const& e);
void graph_edge_into_node(EdgePath& p, EdgeIntoNode const& e);
void graph_edge_out_of_node(EdgePath& p, EdgeOutOfNode const& e);
void graph_edge_curve_into_node(EdgePath& p, EdgeCurveIntoNode const& e);
void graph_edge_curve_out_of_node(EdgePath& p, EdgeCurveOutOfNode const& e);

// A new path drawn by `shape(path, inputs)`, appended under `key`.
template <class Inputs>
void add_graph_edge_path(EdgePathMap& map, std::uint64_t key, Inputs const& inputs,
                         void (*shape)(EdgePath&, Inputs const&)) {
    EdgePath path;
    shape(path, inputs);
    map[key].push_back(std::move(path));
}

}  // namespace components
