/*
 * Appends each edge shape to the caller's path as move, line and curve commands, and turns such a
 * path into plain points. Each shape starts with its single move and runs from its start to its
 * end.
 */
#include "components/graph_edges.h"

namespace components {

std::vector<Point> EdgePath::flatten(int steps) const {
    std::vector<Point> out;
    if (steps < 1) steps = 1;
    for (auto const& v : verbs) {
        switch (v.kind) {
            case PathVerb::Kind::Move:
            case PathVerb::Kind::Line: out.push_back(v.to); break;
            case PathVerb::Kind::Quad: {
                // The curve starts at the last point emitted, or at its own end when there is
                // none. Counting from 1 avoids repeating that point. With 2 steps, (0,0) to
                // (10,10) around (0,10) gives (2.5,7.5) and (10,10).
                Point const from = out.empty() ? v.to : out.back();
                for (int i = 1; i <= steps; ++i) {
                    float const t = float(i) / float(steps), u = 1 - t;
                    out.push_back({u * u * from.x + 2 * u * t * v.control.x + t * t * v.to.x,
                                   u * u * from.y + 2 * u * t * v.control.y + t * t * v.to.y});
                }
                break;
            }
        }
    }
    return out;
}

void graph_edge_through(EdgePath& p, EdgeThrough const& e) {
    p.move_to({e.x, e.top});
    p.line_to({e.x, e.bottom});
}

void graph_edge_into_node(EdgePath& p, EdgeIntoNode const& e) {
    p.move_to({e.x, e.top});
    p.line_to({e.x, e.node_y - e.gap});
}

void graph_edge_out_of_node(EdgePath& p, EdgeOutOfNode const& e) {
    p.move_to({e.x, e.node_y + e.gap});
    p.line_to({e.x, e.bottom});
}

void graph_edge_curve_into_node(EdgePath& p, EdgeCurveIntoNode const& e) {
    p.move_to({e.x, e.top});
    p.line_to({e.x, e.node_y - e.radius});
    // With the control at the corner, the curve leaves along the lane and arrives along the node's
    // row, so it meets both lines without a kink.
    p.quad_to({e.x, e.node_y}, {e.corner_end_x, e.node_y});
    p.line_to({e.end_x, e.node_y});
}

void graph_edge_curve_out_of_node(EdgePath& p, EdgeCurveOutOfNode const& e) {
    p.move_to({e.start_x, e.node_y});
    p.line_to({e.corner_start_x, e.node_y});
    p.quad_to({e.x, e.node_y}, {e.x, e.node_y + e.radius});
    p.line_to({e.x, e.bottom});
}

}  // namespace components
