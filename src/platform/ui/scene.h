// The painted frame: primitives (quads with a plain or left-to-right gradient
// fill, shadows, text, icons, images, paths) in paint order with their clip;
// the renderer draws it, tests read it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/ui/color.h"
#include "platform/ui/geometry.h"
#include "platform/ui/style.h"
#include "platform/ui/text_system.h"

namespace platform::ui {

struct QuadPrimitive {
    Bounds bounds;
    Bounds clip;
    Hsla background;
    Edges<float> border_widths;
    Hsla border_color;
    bool border_dashed = false;
    Corners<float> radii;
    // When set, the fill runs left to right from `background` to this.
    std::optional<Hsla> background_end;
};

struct ShadowPrimitive {
    Bounds bounds;
    Bounds clip;
    Corners<float> radii;
    BoxShadow shadow;
};

struct TextPrimitive {
    Point origin;  // top-left of the line box
    Bounds clip;
    std::string text;  // the line's text, an ellipsis included
    ShapedLine line;
    std::vector<TextRun> runs;
    float line_height = 0;
};

struct SvgPrimitive {
    Bounds bounds;
    Bounds clip;
    std::string path;  // asset path
    Hsla color;
    float rotation = 0;  // radians, about the centre
};

struct ImagePrimitive {
    Bounds bounds;
    Bounds clip;
    std::string path;                                       // asset path, or empty for `data`
    std::shared_ptr<std::vector<std::uint8_t> const> data;  // encoded bytes
    Corners<float> radii;
    float opacity = 1;
};

struct PathPrimitive {
    std::vector<Point> points;
    Bounds clip;
    Hsla color;
    float stroke_width = 0;  // 0 fills the closed path
};

using Primitive =
    std::variant<QuadPrimitive, ShadowPrimitive, TextPrimitive, SvgPrimitive, ImagePrimitive, PathPrimitive>;

struct Scene {
    std::vector<Primitive> primitives;
    void clear() { primitives.clear(); }
    template <class P>
    std::vector<P const*> all() const {
        std::vector<P const*> out;
        for (auto const& p : primitives)
            if (auto const* x = std::get_if<P>(&p)) out.push_back(x);
        return out;
    }
};

}  // namespace platform::ui
