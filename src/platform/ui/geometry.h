// Points, sizes, bounds, per-side edges and per-corner values in logical pixels;
// the shared vocabulary of the UI framework's layout, painting and hit-testing.
#pragma once

#include <algorithm>
#include <cmath>

namespace platform::ui {

struct Point {
    float x = 0;
    float y = 0;
    // Equality is exact on the floats, with no tolerance, so positions computed by different
    // routes may differ in the last bit; a NaN equals nothing.
    friend bool operator==(Point const&, Point const&) = default;
    Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    Point operator-(Point o) const { return {x - o.x, y - o.y}; }
};

struct Size {
    float width = 0;
    float height = 0;
    friend bool operator==(Size const&, Size const&) = default;
};

struct Bounds {
    Point origin;
    Size size;
    friend bool operator==(Bounds const&, Bounds const&) = default;

    float left() const { return origin.x; }
    float top() const { return origin.y; }
    float right() const { return origin.x + size.width; }
    float bottom() const { return origin.y + size.height; }
    Point center() const { return {origin.x + size.width / 2, origin.y + size.height / 2}; }
    // Half-open so that two boxes sharing an edge never both hold a point.
    bool contains(Point p) const { return p.x >= left() && p.x < right() && p.y >= top() && p.y < bottom(); }
    // Strict comparisons: along x, boxes at 0..10 and 10..20 only touch and do not intersect. A
    // zero-width box at 5 within 0..10 still does, since 5 < 10 and 0 < 5.
    bool intersects(Bounds const& o) const {
        return left() < o.right() && o.left() < right() && top() < o.bottom() && o.top() < bottom();
    }
    // Disjoint boxes give an empty result, not a negative size: 0..10 with 20..30 has left 20 and
    // right 10, so the width is clamped to 0 at x = 20.
    Bounds intersect(Bounds const& o) const {
        float l = std::max(left(), o.left()), t = std::max(top(), o.top());
        float r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        return {{l, t}, {std::max(0.f, r - l), std::max(0.f, b - t)}};
    }
    Bounds offset(Point d) const { return {origin + d, size}; }
};

inline Bounds bounds(float x, float y, float w, float h) { return {{x, y}, {w, h}}; }

template <class T>
struct Edges {
    // Positional initialisers run clockwise from the top, so {1, 2, 3, 4} puts 4 on the left.
    T top{}, right{}, bottom{}, left{};
    friend bool operator==(Edges const&, Edges const&) = default;
};

template <class T>
struct Corners {
    T top_left{}, top_right{}, bottom_right{}, bottom_left{};
    friend bool operator==(Corners const&, Corners const&) = default;
};

enum class Axis { Horizontal, Vertical };

}  // namespace platform::ui
