// GLSL 3.30 sources of the renderer's pipelines: rounded quads and soft
// shadows (signed-distance shading), plain rectangles, opaque ones, sprites
// from an atlas (icon masks tinted, images in colour), glyphs, and
// antialiased path triangles.
#pragma once

namespace platform::ui::gl::shaders {

// Takes no corner attribute: vertex ids 0 to 3 give the unit corners (0,0), (1,0), (0,1) and
// (1,1), and everything else is read per box. The box is grown so that the fragment shader has
// pixels for its soft edge: by 1 for a quad, and for a shadow by 1.5 times the blur plus 1, so a
// blur of 8 (sigma 4 there) reaches 13 pixels out, just past three sigma. Clamping to the clip
// saves fragments, and v_pos stays right because it is taken after the clamp. Positions count
// downwards from the top, hence the negative y scale: y 0 becomes +1.
inline constexpr char const* kQuadVertex = R"(#version 330 core
uniform vec2 u_viewport;
layout(location = 0) in vec4 a_bounds;
layout(location = 1) in vec4 a_clip;
layout(location = 2) in vec4 a_background;
layout(location = 3) in vec4 a_border_color;
layout(location = 4) in vec4 a_border;
layout(location = 5) in vec4 a_radii;
layout(location = 6) in vec4 a_extra;  // dashed, kind (0 quad, 1 shadow), blur, gradient
layout(location = 7) in vec4 a_background_end;
out vec2 v_pos;
flat out vec4 v_bounds, v_clip, v_background, v_border_color, v_border, v_radii, v_extra, v_background_end;
void main() {
    vec2 unit = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    float grow = a_extra.y > 0.5 ? a_extra.z * 1.5 + 1.0 : 1.0;
    vec2 pos = a_bounds.xy - vec2(grow) + unit * (a_bounds.zw + vec2(2.0 * grow));
    pos = clamp(pos, a_clip.xy, a_clip.xy + a_clip.zw);
    v_pos = pos;
    v_bounds = a_bounds; v_clip = a_clip; v_background = a_background; v_border_color = a_border_color;
    v_border = a_border; v_radii = a_radii; v_extra = a_extra; v_background_end = a_background_end;
    gl_Position = vec4(pos / u_viewport * vec2(2.0, -2.0) + vec2(-1.0, 1.0), 0.0, 1.0);
}
)";

inline constexpr char const* kQuadFragment = R"(#version 330 core
in vec2 v_pos;
flat in vec4 v_bounds, v_clip, v_background, v_border_color, v_border, v_radii, v_extra, v_background_end;
out vec4 frag;
float corner_radius(vec2 q, vec4 r) {
    return q.x < 0.0 ? (q.y < 0.0 ? r.x : r.w) : (q.y < 0.0 ? r.y : r.z);
}
float round_box(vec2 q, vec2 half_size, float r) {
    r = min(r, min(half_size.x, half_size.y));
    vec2 d = abs(q) - half_size + vec2(r);
    return length(max(d, 0.0)) + min(max(d.x, d.y), 0.0) - r;
}
float erf_approx(float x) {
    float s = sign(x), a = abs(x);
    float t = 1.0 + (0.278393 + (0.230389 + 0.078108 * (a * a)) * a) * a;
    t *= t;
    return s - s / (t * t);
}
void main() {
    if (v_pos.x < v_clip.x || v_pos.y < v_clip.y || v_pos.x >= v_clip.x + v_clip.z || v_pos.y >= v_clip.y + v_clip.w)
        discard;
    vec2 half_size = v_bounds.zw * 0.5;
    vec2 q = v_pos - (v_bounds.xy + half_size);
    float d = round_box(q, half_size, corner_radius(q, v_radii));
    if (v_extra.y > 0.5) {
        float sigma = max(v_extra.z * 0.5, 0.5);
        float a = 0.5 - 0.5 * erf_approx(d / (sigma * 1.41421356));
        frag = v_background * a;
        return;
    }
    float outer = clamp(0.5 - d, 0.0, 1.0);
    if (outer <= 0.0) discard;
    vec4 b = v_border;  // top right bottom left
    // A gradient runs from the left edge to the right, in premultiplied colour.
    vec4 fill = v_background;
    if (v_extra.w > 0.5)
        fill = mix(v_background, v_background_end, clamp((v_pos.x - v_bounds.x) / max(v_bounds.z, 1.0), 0.0, 1.0));
    vec4 color = fill;
    if (b.x + b.y + b.z + b.w > 0.0) {
        vec2 inner_origin = v_bounds.xy + vec2(b.w, b.x);
        vec2 inner_size = max(v_bounds.zw - vec2(b.y + b.w, b.x + b.z), vec2(0.0));
        vec2 iq = v_pos - (inner_origin + inner_size * 0.5);
        float r = corner_radius(q, v_radii);
        float ir = max(0.0, r - max(max(b.x, b.y), max(b.z, b.w)));
        float di = inner_size.x > 0.0 && inner_size.y > 0.0 ? round_box(iq, inner_size * 0.5, ir) : 1.0;
        float inside = clamp(0.5 - di, 0.0, 1.0);
        float border_alpha = 1.0 - inside;
        if (v_extra.x > 0.5 && border_alpha > 0.0) {
            // Dashes run along the nearest edge, three border widths long.
            vec2 p = v_pos - v_bounds.xy;
            vec4 dist = vec4(p.y, v_bounds.z - p.x, v_bounds.w - p.y, p.x);
            // Floored a quarter pixel on: on a box at a half pixel a pixel
            // centre falls on a dash's end, and rounding would pick its side
            // differently from one framebuffer to another.
            float along = floor(((min(dist.x, dist.z) < min(dist.y, dist.w)) ? p.x : p.y) + 0.25);
            float w = max(max(max(b.x, b.y), max(b.z, b.w)), 1.0);
            if (mod(along, 6.0 * w) >= 3.0 * w) border_alpha = 0.0;
        }
        color = v_border_color * border_alpha + fill * inside * (1.0 - v_border_color.a * border_alpha);
    }
    frag = color * outer;
}
)";

// Quads with square corners and no border, gradient, dashes or blur, the
// most of every frame's pixels: the quad program's sums for that case alone,
// since a software rasteriser pays for every branch it does not take.
inline constexpr char const* kRectFragment = R"(#version 330 core
in vec2 v_pos;
flat in vec4 v_bounds, v_clip, v_background;
out vec4 frag;
void main() {
    if (v_pos.x < v_clip.x || v_pos.y < v_clip.y || v_pos.x >= v_clip.x + v_clip.z || v_pos.y >= v_clip.y + v_clip.w)
        discard;
    vec2 half_size = v_bounds.zw * 0.5;
    vec2 q = v_pos - (v_bounds.xy + half_size);
    vec2 d = abs(q) - half_size;
    float outer = clamp(0.5 - (length(max(d, 0.0)) + min(max(d.x, d.y), 0.0)), 0.0, 1.0);
    if (outer <= 0.0) discard;
    frag = v_background * outer;
}
)";

// Opaque rectangles on whole pixels (the backgrounds of most boxes): the
// quad cut to its clip, one flat colour, drawn without blending.
inline constexpr char const* kSolidVertex = R"(#version 330 core
uniform vec2 u_viewport;
layout(location = 0) in vec4 a_bounds;
layout(location = 1) in vec4 a_clip;
layout(location = 2) in vec4 a_background;
flat out vec4 v_background;
void main() {
    vec2 unit = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    vec2 pos = clamp(a_bounds.xy + unit * a_bounds.zw, a_clip.xy, a_clip.xy + a_clip.zw);
    v_background = a_background;
    gl_Position = vec4(pos / u_viewport * vec2(2.0, -2.0) + vec2(-1.0, 1.0), 0.0, 1.0);
}
)";

// Has neither a clip test nor edge coverage: the vertex stage has already cut the quad, and edges
// on whole pixels leave no partly covered ones. A box at a fractional position sent through here
// would get hard edges, and a translucent colour would replace what lies beneath instead of mixing
// with it.
inline constexpr char const* kSolidFragment = R"(#version 330 core
flat in vec4 v_background;
out vec4 frag;
void main() {
    frag = v_background;
}
)";

// Turns the sprite about its centre by a_extra.y radians; as y runs downwards, a positive angle
// turns clockwise: a point 10 right of the centre goes to 10 below it after a quarter turn.
// Corners are not clamped to the clip, since moving a turned corner would skew the picture, so the
// fragment stage tests the clip on v_pos. v_local keeps the unturned position for rounding
// corners. u_atlas must be the bound atlas's size in texels, or the wrong part is sampled.
inline constexpr char const* kSpriteVertex = R"(#version 330 core
uniform vec2 u_viewport;
uniform vec2 u_atlas;
layout(location = 0) in vec4 a_bounds;
layout(location = 1) in vec4 a_clip;
layout(location = 2) in vec4 a_uv;  // texels x, y, w, h
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 a_radii;
layout(location = 5) in vec4 a_extra;  // colour (1) or mask (0), rotation
out vec2 v_pos, v_local, v_uv;
flat out vec4 v_bounds, v_clip, v_color, v_radii, v_extra;
void main() {
    vec2 unit = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    vec2 local = unit * a_bounds.zw;
    vec2 c = a_bounds.zw * 0.5;
    float s = sin(a_extra.y), co = cos(a_extra.y);
    vec2 r = local - c;
    vec2 pos = a_bounds.xy + c + vec2(r.x * co - r.y * s, r.x * s + r.y * co);
    v_pos = pos;
    v_local = local;
    v_uv = (a_uv.xy + unit * a_uv.zw) / u_atlas;
    v_bounds = a_bounds; v_clip = a_clip; v_color = a_color; v_radii = a_radii; v_extra = a_extra;
    gl_Position = vec4(pos / u_viewport * vec2(2.0, -2.0) + vec2(-1.0, 1.0), 0.0, 1.0);
}
)";

// A mask uses only the texture's red channel as coverage for the tint, and ignores the radii. An
// image keeps its own colours and takes just the alpha of v_color, as its opacity. Corners are
// measured in v_local, so they turn with the sprite, whereas the clip stays upright. A radius of 8
// on a 10 by 10 image is held to 5, making a circle. With all radii zero the cover stays 1, so
// square edges are not softened.
inline constexpr char const* kSpriteFragment = R"(#version 330 core
uniform sampler2D u_texture;
in vec2 v_pos, v_local, v_uv;
flat in vec4 v_bounds, v_clip, v_color, v_radii, v_extra;
out vec4 frag;
void main() {
    if (v_pos.x < v_clip.x || v_pos.y < v_clip.y || v_pos.x >= v_clip.x + v_clip.z || v_pos.y >= v_clip.y + v_clip.w)
        discard;
    vec4 t = texture(u_texture, v_uv);
    if (v_extra.x < 0.5) {
        frag = v_color * t.r;
        return;
    }
    float cover = 1.0;
    if (v_radii.x + v_radii.y + v_radii.z + v_radii.w > 0.0) {
        vec2 half_size = v_bounds.zw * 0.5;
        vec2 q = v_local - half_size;
        float r = q.x < 0.0 ? (q.y < 0.0 ? v_radii.x : v_radii.w) : (q.y < 0.0 ? v_radii.y : v_radii.z);
        r = min(r, min(half_size.x, half_size.y));
        vec2 d = abs(q) - half_size + vec2(r);
        cover = clamp(0.5 - (length(max(d, 0.0)) + min(max(d.x, d.y), 0.0) - r), 0.0, 1.0);
    }
    frag = t * v_color.a * cover;
}
)";

// Glyphs: upright, tinted coverage; the quad is cut to the clip here so that
// fragments need no test.
inline constexpr char const* kGlyphVertex = R"(#version 330 core
uniform vec2 u_viewport;
uniform vec2 u_atlas;
layout(location = 0) in vec4 a_bounds;
layout(location = 1) in vec4 a_clip;
layout(location = 2) in vec4 a_uv;
layout(location = 3) in vec4 a_color;
out vec2 v_uv;
flat out vec4 v_color;
void main() {
    vec2 unit = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    vec2 pos = clamp(a_bounds.xy + unit * a_bounds.zw, a_clip.xy, a_clip.xy + a_clip.zw);
    vec2 t = (pos - a_bounds.xy) / max(a_bounds.zw, vec2(1e-6));
    v_uv = (a_uv.xy + t * a_uv.zw) / u_atlas;
    v_color = a_color;
    gl_Position = vec4(pos / u_viewport * vec2(2.0, -2.0) + vec2(-1.0, 1.0), 0.0, 1.0);
}
)";

// Red is the glyph's coverage and scales alpha along with the colour, which keeps the result
// premultiplied; where coverage is 0 the output is zero in all four channels. The texture
// coordinates were cut together with the quad, so a clipped glyph loses its edge and is not
// squeezed.
inline constexpr char const* kGlyphFragment = R"(#version 330 core
uniform sampler2D u_texture;
in vec2 v_uv;
flat in vec4 v_color;
out vec4 frag;
void main() {
    frag = v_color * texture(u_texture, v_uv).r;
}
)";

// Unlike the other vertex stages, this one reads real vertices, three to a triangle. Colour and
// clip are flat, taken from one vertex of each triangle, so all three must carry the same values.
// a_edge is interpolated: its first part runs from negative to positive across the stroke, while
// the half width should be equal at the three vertices to stay constant between them.
inline constexpr char const* kPathVertex = R"(#version 330 core
uniform vec2 u_viewport;
layout(location = 0) in vec2 a_pos;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec4 a_clip;
layout(location = 3) in vec2 a_edge;  // signed distance across the stroke, half width
out vec2 v_pos, v_edge;
flat out vec4 v_color, v_clip;
void main() {
    v_pos = a_pos; v_edge = a_edge; v_color = a_color; v_clip = a_clip;
    gl_Position = vec4(a_pos / u_viewport * vec2(2.0, -2.0) + vec2(-1.0, 1.0), 0.0, 1.0);
}
)";

// A half width of 0 marks a filled triangle, drawn at full coverage with no softening. For a
// stroke, coverage falls over one pixel centred on its edge: with a half width of 1 it is 1 at
// distance 0.5, 0.5 at 1 and 0 at 1.5. The triangles therefore have to reach half a pixel beyond
// the stroke for the whole ramp to show. The clip includes its left and top edges but not its
// right and bottom ones, so adjoining clips never both draw a pixel.
inline constexpr char const* kPathFragment = R"(#version 330 core
in vec2 v_pos, v_edge;
flat in vec4 v_color, v_clip;
out vec4 frag;
void main() {
    if (v_pos.x < v_clip.x || v_pos.y < v_clip.y || v_pos.x >= v_clip.x + v_clip.z || v_pos.y >= v_clip.y + v_clip.w)
        discard;
    float a = v_edge.y > 0.0 ? clamp(v_edge.y - abs(v_edge.x) + 0.5, 0.0, 1.0) : 1.0;
    frag = v_color * a;
}
)";

}  // namespace platform::ui::gl::shaders
