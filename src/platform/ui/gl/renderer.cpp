#include "platform/ui/gl/renderer.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "platform/ui/gl/damage.h"
#include "platform/ui/gl/shaders.h"
#include "platform/ui/image/baked_icons.h"
#include "platform/ui/image/prepared.h"

namespace platform::ui::gl {

namespace {

constexpr int kMonoAtlasSize = 2048;
constexpr int kColorAtlasSize = 2048;
// Where the atlases start: a window of text fills a small part of the glyph
// one (the first window of an empty profile a 1024 x 28 strip), and most
// windows show few small images. A software GL driver keeps each texture
// whole in memory.
constexpr int kMonoAtlasStart = 512;
constexpr int kColorAtlasStart = 256;
constexpr int kQuadFloats = 32;
constexpr int kSpriteFloats = 24;
constexpr int kPathFloats = 12;
constexpr int kSubpixelVariants = 4;
// Glyphs of text sizes only are rasterised ahead at their other offsets.
constexpr float kOwedGlyphSize = 32;

// Rect: a quad the plain-rectangle program draws; Solid: one that program
// would give every pixel it reaches in full, drawn without blending. Their
// instances are quads.
enum class Kind { Quad, Rect, Solid, Glyph, Mono, Color, Path };

struct Batch {
    Kind kind;
    std::size_t first, count;
};

struct Instance {
    Kind kind;
    std::uint32_t first, count;  // floats of the kind's array, path vertices
    Bounds area;
    std::uint32_t layer = 0;
};

bool is_quad(Kind k) { return k == Kind::Quad || k == Kind::Rect || k == Kind::Solid; }

void push4(std::vector<float>& v, float a, float b, float c, float d) {
    v.push_back(a);
    v.push_back(b);
    v.push_back(c);
    v.push_back(d);
}

void push_color(std::vector<float>& v, Hsla c) {
    Rgba r = c.to_rgba();
    // Premultiplied, as the blend function expects.
    push4(v, r.r * r.a, r.g * r.a, r.b * r.a, r.a);
}

void push_bounds(std::vector<float>& v, Bounds b) {
    push4(v, b.origin.x, b.origin.y, b.size.width, b.size.height);
}

Result<unsigned> compile(GLenum type, char const* src) {
    unsigned s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    int ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        glDeleteShader(s);
        return fail(std::string("shader did not compile: ") + log);
    }
    return s;
}

Result<unsigned> link(char const* vs, char const* fs) {
    auto v = compile(GL_VERTEX_SHADER, vs);
    if (!v) return fail(v.error().message);
    auto f = compile(GL_FRAGMENT_SHADER, fs);
    if (!f) {
        glDeleteShader(*v);
        return fail(f.error().message);
    }
    unsigned p = glCreateProgram();
    glAttachShader(p, *v);
    glAttachShader(p, *f);
    glLinkProgram(p);
    glDeleteShader(*v);
    glDeleteShader(*f);
    int ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        glDeleteProgram(p);
        return fail(std::string("shader program did not link: ") + log);
    }
    return p;
}

// Points `count` vec4 attributes at consecutive floats of an instance.
void instance_attribs(int count, int stride_floats, std::size_t first) {
    for (int i = 0; i < count; ++i) {
        glEnableVertexAttribArray(static_cast<unsigned>(i));
        glVertexAttribPointer(static_cast<unsigned>(i), 4, GL_FLOAT, GL_FALSE, stride_floats * 4,
                              reinterpret_cast<void const*>((first * stride_floats + i * 4) * sizeof(float)));
        glVertexAttribDivisor(static_cast<unsigned>(i), 1);
    }
}

void disable_attribs(int count) {
    for (int i = 0; i < count; ++i) {
        glVertexAttribDivisor(static_cast<unsigned>(i), 0);
        glDisableVertexAttribArray(static_cast<unsigned>(i));
    }
}

// Writes `data` into the bound buffer `vbo`. A buffer given new storage
// each frame costs a software driver an allocation and fresh pages for it;
// its room grows by halves again, so that it settles.
void fill_buffer(unsigned vbo, std::size_t& room, std::vector<float> const& data) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    std::size_t const bytes = data.size() * sizeof(float);
    if (bytes > room) {
        room = std::max(bytes + bytes / 2, room + room / 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(room), nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data.data());
}

// Where an instance may put pixels, for the reordering below: its drawn
// rectangle within its clip, with the edge antialiasing.
Bounds reach(Bounds b, Bounds clip, float grow) {
    b.origin = b.origin - Point{grow, grow};
    b.size = {b.size.width + 2 * grow, b.size.height + 2 * grow};
    return b.intersect(clip);
}

bool overlap(Bounds const& a, Bounds const& b) {
    return a.size.width > 0 && a.size.height > 0 && b.size.width > 0 && b.size.height > 0 &&
           a.left() < b.right() && b.left() < a.right() && a.top() < b.bottom() && b.top() < a.bottom();
}

}  // namespace

// Instances are recorded in paint order, then drawn grouped by kind: each
// goes to the lowest layer above every earlier instance of another kind
// whose pixels it may touch, so that the result is that of paint order with
// a draw call per layer and kind rather than per change of kind.
struct Renderer::Build {
    // As recorded, in paint order; then the instances to draw, arranged.
    std::vector<float> quads, sprites, paths;
    std::vector<Instance> instances;
    std::vector<float> draw_quads, draw_sprites, draw_paths;
    std::vector<Batch> batches;
    std::size_t quad_count = 0, sprite_count = 0, path_vertices = 0;
    // Whether an arranged instance paints every pixel drawn, so that what
    // the framebuffer held there does not show.
    bool covered = false;
    bool overflow = false;
    // Which atlas had no room left.
    bool mono_full = false, color_full = false;
    float scale = 1;
    // Whether opaque rectangles are drawn only where later ones leave them.
    bool cut_covered_boxes = true;

    void quad(Bounds b, Bounds clip, Hsla bg, Hsla border, Edges<float> bw, Corners<float> r, bool dashed,
              bool shadow, float blur, std::optional<Hsla> bg_end = std::nullopt) {
        bool const square = !shadow && !dashed && !bg_end && r.top_left == 0 && r.top_right == 0 &&
                            r.bottom_right == 0 && r.bottom_left == 0;
        bool const bordered = bw.top != 0 || bw.right != 0 || bw.bottom != 0 || bw.left != 0;
        if (square && bordered && whole_pixels(b, bw)) {
            split_box(b, clip, bg, border, bw);
            return;
        }
        push_quad(square && !bordered ? Kind::Rect : Kind::Quad, b, clip, bg, border, bw, r, dashed, shadow,
                  blur, bg_end);
    }
    void sprite(Kind k, Bounds b, Bounds clip, AtlasRect uv, Hsla color, float opacity, Corners<float> r,
                float rotation) {
        auto first = static_cast<std::uint32_t>(sprites.size());
        push_bounds(sprites, b);
        push_bounds(sprites, clip);
        push4(sprites, static_cast<float>(uv.x), static_cast<float>(uv.y), static_cast<float>(uv.width),
              static_cast<float>(uv.height));
        if (k != Kind::Color)
            push_color(sprites, color);
        else
            push4(sprites, opacity, opacity, opacity, opacity);
        push4(sprites, r.top_left, r.top_right, r.bottom_right, r.bottom_left);
        push4(sprites, k == Kind::Color ? 1.f : 0.f, rotation, 0, 0);
        // A turned sprite stays within the circle around its box.
        float grow = 1;
        if (rotation != 0) {
            float half = std::hypot(b.size.width, b.size.height) / 2;
            grow += half - std::min(b.size.width, b.size.height) / 2;
        }
        instances.push_back({k, first, kSpriteFloats, reach(b, clip, grow)});
        ++sprite_count;
    }
    // A square box with its border on whole pixels at scale 1 covers each
    // pixel wholly by fill or by border, so it is drawn as plain
    // rectangles: the fill and four strips, which give the same pixels.
    bool whole_pixels(Bounds const& b, Edges<float> const& bw) const {
        if (scale != 1) return false;
        for (float v :
             {b.origin.x, b.origin.y, b.size.width, b.size.height, bw.top, bw.right, bw.bottom, bw.left})
            if (v != std::floor(v) || v < -1e7f || v > 1e7f) return false;
        return true;
    }
    void split_box(Bounds b, Bounds clip, Hsla bg, Hsla border, Edges<float> bw) {
        auto rect = [&](float x, float y, float w, float h, Hsla c) {
            if (w <= 0 || h <= 0 || c.is_transparent()) return;
            push_quad(Kind::Rect, bounds(x, y, w, h), clip, c, kTransparent, {}, {}, false, false, 0,
                      std::nullopt);
        };
        float const x = b.origin.x, y = b.origin.y, w = b.size.width, h = b.size.height;
        float const iw = w - bw.left - bw.right, ih = h - bw.top - bw.bottom;
        if (iw <= 0 || ih <= 0) {
            rect(x, y, w, h, border);
            return;
        }
        rect(x, y, w, bw.top, border);
        rect(x, y + h - bw.bottom, w, bw.bottom, border);
        rect(x, y + bw.top, bw.left, ih, border);
        rect(x + w - bw.right, y + bw.top, bw.right, ih, border);
        rect(x + bw.left, y + bw.top, iw, ih, bg);
    }
    // An opaque rectangle on whole pixels within a clip on whole pixels
    // covers each pixel centre inside it wholly and leaves the rest: a
    // software rasteriser fills it fastest as a flat colour without
    // blending, which gives those pixels the same values.
    bool solid(Bounds const& b, Bounds const& clip, Hsla bg) const {
        if (scale != 1 || bg.to_rgba().a != 1.f) return false;
        for (float v : {b.origin.x, b.origin.y, b.size.width, b.size.height, clip.origin.x, clip.origin.y,
                        clip.size.width, clip.size.height})
            if (v != std::floor(v) || v < -1e7f || v > 1e7f) return false;
        return true;
    }
    void push_quad(Kind k, Bounds b, Bounds clip, Hsla bg, Hsla border, Edges<float> bw, Corners<float> r,
                   bool dashed, bool shadow, float blur, std::optional<Hsla> bg_end) {
        if (k == Kind::Rect && solid(b, clip, bg)) k = Kind::Solid;
        auto first = static_cast<std::uint32_t>(quads.size());
        push_bounds(quads, b);
        push_bounds(quads, clip);
        push_color(quads, bg);
        push_color(quads, border);
        push4(quads, bw.top, bw.right, bw.bottom, bw.left);
        push4(quads, r.top_left, r.top_right, r.bottom_right, r.bottom_left);
        push4(quads, dashed ? 1.f : 0.f, shadow ? 1.f : 0.f, blur, bg_end ? 1.f : 0.f);
        push_color(quads, bg_end.value_or(bg));
        // As far as the quad program draws it.
        float grow = shadow ? blur * 1.5f + 1 : 1;
        instances.push_back({k, first, kQuadFloats, reach(b, clip, grow + 1)});
        ++quad_count;
    }

    // One path's vertices: `begin_path`, the vertices, then `end_path`.
    void begin_path() {
        instances.push_back({Kind::Path, static_cast<std::uint32_t>(paths.size()), 0, {}});
        path_min_ = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
        path_max_ = {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    }
    void path_vertex(Point p, Hsla color, Bounds clip, float edge, float half_width) {
        paths.push_back(p.x);
        paths.push_back(p.y);
        push_color(paths, color);
        push_bounds(paths, clip);
        paths.push_back(edge);
        paths.push_back(half_width);
        instances.back().count += kPathFloats;
        path_min_ = {std::min(path_min_.x, p.x), std::min(path_min_.y, p.y)};
        path_max_ = {std::max(path_max_.x, p.x), std::max(path_max_.y, p.y)};
        path_clip_ = clip;
        ++path_vertices;
    }
    void end_path() {
        auto& in = instances.back();
        if (in.count == 0) {
            instances.pop_back();
            return;
        }
        in.area =
            reach(Bounds{path_min_, {path_max_.x - path_min_.x, path_max_.y - path_min_.y}}, path_clip_, 1);
    }

    // Layers, the draw order and the batches, with the drawn instances'
    // numbers copied into the draw arrays in that order. With `only`, just
    // the instances that reach into it are drawn.
    void arrange(Size viewport, Bounds const* only = nullptr) {
        // An opaque plain rectangle over all of the drawn part paints every
        // pixel of it with its own colour alone: what comes before it is
        // not drawn (most frames lay a panel's background over the window's).
        Bounds const drawn = only ? *only : Bounds{{0, 0}, viewport};
        std::uint32_t first = 0;
        covered = false;
        for (auto i = static_cast<std::uint32_t>(instances.size()); i-- > 0;)
            if (paints_over(instances[i], drawn)) {
                first = i;
                covered = true;
                break;
            }
        std::vector<std::uint32_t> order;
        order.reserve(instances.size() - first);
        for (std::uint32_t i = first; i < instances.size(); ++i)
            if (!only || overlap(instances[i].area, *only)) order.push_back(i);
        cut_covered(order, drawn);
        assign_layers(viewport, order);
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            auto const &x = instances[a], &y = instances[b];
            return x.layer != y.layer ? x.layer < y.layer : x.kind < y.kind;
        });
        draw_quads.clear();
        draw_sprites.clear();
        draw_paths.clear();
        draw_quads.reserve(quads.size());
        draw_sprites.reserve(sprites.size());
        draw_paths.reserve(paths.size());
        batches.clear();
        for (auto i : order) {
            auto const& in = instances[i];
            bool const quad = is_quad(in.kind);
            auto& src = quad ? quads : in.kind == Kind::Path ? paths : sprites;
            auto& dst = quad ? draw_quads : in.kind == Kind::Path ? draw_paths : draw_sprites;
            std::size_t stride = quad ? kQuadFloats : in.kind == Kind::Path ? kPathFloats : kSpriteFloats;
            std::size_t first = dst.size() / stride, count = in.count / stride;
            if (auto cut = cuts_.find(i); cut != cuts_.end()) {
                // What later boxes leave of it, each part drawn as the box.
                auto const parts = std::span(cut_parts_).subspan(cut->second.first, cut->second.count);
                if (parts.empty()) continue;
                for (Bounds const& part : parts) {
                    auto const at = dst.size();
                    dst.insert(dst.end(), src.begin() + in.first, src.begin() + in.first + in.count);
                    for (std::size_t k = 0; k < 2; ++k) {
                        dst[at + 4 * k] = part.origin.x;
                        dst[at + 4 * k + 1] = part.origin.y;
                        dst[at + 4 * k + 2] = part.size.width;
                        dst[at + 4 * k + 3] = part.size.height;
                    }
                }
                count = parts.size();
            } else {
                dst.insert(dst.end(), src.begin() + in.first, src.begin() + in.first + in.count);
            }
            if (!batches.empty() && batches.back().kind == in.kind)
                batches.back().count += count;
            else
                batches.push_back({in.kind, first, count});
        }
    }

private:
    // A rectangle of full alpha whose edges and clip lie around `part`
    // gives each pixel of `part` its colour exactly, whatever was there: at
    // scale 1 the pixels' centres lie half a pixel inside its edges, where
    // its antialiasing covers them wholly; at other scales it must reach a
    // pixel further.
    bool paints_over(Instance const& in, Bounds const& part) const {
        if (in.kind != Kind::Rect && in.kind != Kind::Solid) return false;
        float const* q = quads.data() + in.first;
        Bounds const b = bounds(q[0], q[1], q[2], q[3]), clip = bounds(q[4], q[5], q[6], q[7]);
        float const edge = scale == 1 ? 0.f : 1.f;
        return q[11] == 1.f && b.left() <= part.left() - edge && b.top() <= part.top() - edge &&
               b.right() >= part.right() + edge && b.bottom() >= part.bottom() + edge &&
               clip.left() <= part.left() && clip.top() <= part.top() && clip.right() >= part.right() &&
               clip.bottom() >= part.bottom();
    }

    // The pixels an opaque rectangle gives its colour: its box within its
    // clip, on whole pixels.
    Bounds solid_area(Instance const& in) const {
        float const* q = quads.data() + in.first;
        return bounds(q[0], q[1], q[2], q[3]).intersect(bounds(q[4], q[5], q[6], q[7]));
    }

    // An opaque rectangle writes its colour over whatever was drawn before
    // on its pixels, without blending: of an earlier one, only the pixels no
    // later one covers can show. A large one (a window's background under
    // its panels) is drawn as those parts alone, which spares a software
    // rasteriser the rest; its parts take its place in the order, with its
    // layer. Too many parts and it is drawn whole.
    void cut_covered(std::vector<std::uint32_t> const& order, Bounds const& drawn) {
        constexpr float kWorthCutting = 64 * 64;
        constexpr std::size_t kMostParts = 8;
        cuts_.clear();
        cut_parts_.clear();
        if (scale != 1 || !cut_covered_boxes) return;
        std::vector<std::uint32_t> solids;
        for (auto i : order)
            if (instances[i].kind == Kind::Solid) solids.push_back(i);
        std::vector<Bounds> parts, next;
        for (std::size_t s = 0; s < solids.size(); ++s) {
            Bounds const own = solid_area(instances[solids[s]]).intersect(drawn);
            if (own.size.width * own.size.height < kWorthCutting) continue;
            parts.assign(1, own);
            bool cut = false;
            for (std::size_t later = s + 1; later < solids.size() && !parts.empty(); ++later) {
                Bounds const over = solid_area(instances[solids[later]]);
                if (!own.intersects(over)) continue;
                next.clear();
                for (Bounds const& p : parts) cut = subtract(p, over, next) || cut;
                parts.swap(next);
                if (parts.size() > kMostParts) {
                    cut = false;
                    break;
                }
            }
            if (!cut) continue;
            cuts_.emplace(solids[s], Parts{cut_parts_.size(), parts.size()});
            cut_parts_.insert(cut_parts_.end(), parts.begin(), parts.end());
        }
    }
    // Appends what of `p` lies outside `over`; whether they met.
    static bool subtract(Bounds const& p, Bounds const& over, std::vector<Bounds>& out) {
        if (!p.intersects(over)) {
            out.push_back(p);
            return false;
        }
        float const top = std::max(p.top(), over.top()), bottom = std::min(p.bottom(), over.bottom());
        auto keep = [&](float l, float t, float r, float b) {
            if (r > l && b > t) out.push_back(bounds(l, t, r - l, b - t));
        };
        keep(p.left(), p.top(), p.right(), top);
        keep(p.left(), bottom, p.right(), p.bottom());
        keep(p.left(), top, over.left(), bottom);
        keep(over.right(), top, p.right(), bottom);
        return true;
    }

    struct Parts {
        std::size_t first, count;
    };
    std::map<std::uint32_t, Parts> cuts_;
    std::vector<Bounds> cut_parts_;

    // A grid of cells over the window lists the instances that reach each
    // cell, so that an instance is tested only against those near it.
    void assign_layers(Size viewport, std::vector<std::uint32_t> const& drawn) {
        constexpr float kCell = 64;
        int const cols = std::max(1, static_cast<int>(std::ceil(viewport.width / kCell)));
        int const rows = std::max(1, static_cast<int>(std::ceil(viewport.height / kCell)));
        std::vector<std::vector<std::uint32_t>> cells(static_cast<std::size_t>(cols) * rows);
        std::vector<std::uint32_t> seen(instances.size(), UINT32_MAX);
        for (std::uint32_t i : drawn) {
            auto& in = instances[i];
            Bounds const& a = in.area;
            if (a.size.width <= 0 || a.size.height <= 0) continue;
            int c0 = std::clamp(static_cast<int>(std::floor(a.left() / kCell)), 0, cols - 1);
            int c1 = std::clamp(static_cast<int>(std::floor(a.right() / kCell)), 0, cols - 1);
            int r0 = std::clamp(static_cast<int>(std::floor(a.top() / kCell)), 0, rows - 1);
            int r1 = std::clamp(static_cast<int>(std::floor(a.bottom() / kCell)), 0, rows - 1);
            std::uint32_t layer = 0;
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c)
                    for (auto j : cells[static_cast<std::size_t>(r) * cols + c]) {
                        if (seen[j] == i) continue;
                        seen[j] = i;
                        auto const& other = instances[j];
                        std::uint32_t need = other.layer + (other.kind != in.kind ? 1 : 0);
                        if (need > layer && overlap(a, other.area)) layer = need;
                    }
            in.layer = layer;
            for (int r = r0; r <= r1; ++r)
                for (int c = c0; c <= c1; ++c) cells[static_cast<std::size_t>(r) * cols + c].push_back(i);
        }
    }

    Point path_min_, path_max_;
    Bounds path_clip_;
};

Renderer::Renderer(TextSystem& text, AssetSource const& assets) : text_(text), assets_(assets) {}

std::size_t Renderer::GlyphKeyHash::operator()(GlyphKey const& k) const {
    auto const& [font, glyph, size_key, variant] = k;
    std::uint64_t h = (static_cast<std::uint64_t>(font) << 32) ^ glyph;
    h ^= (static_cast<std::uint64_t>(static_cast<std::uint32_t>(size_key)) << 8 ^
          static_cast<std::uint32_t>(variant)) *
         0x9e3779b97f4a7c15ull;
    h ^= h >> 31;
    h *= 0xbf58476d1ce4e5b9ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
}

Result<std::unique_ptr<Renderer>> Renderer::create(TextSystem& text, AssetSource const& assets) {
    std::unique_ptr<Renderer> r(new Renderer(text, assets));
    auto ok = r->init();
    if (!ok) return fail(ok.error().message);
    return r;
}

Result<void> Renderer::init() {
    if (epoxy_gl_version() < 33)
        return fail(fmt::format("OpenGL 3.3 is needed, found {}", epoxy_gl_version()));
    auto q = link(shaders::kQuadVertex, shaders::kQuadFragment);
    if (!q) return fail(q.error().message);
    quad_program_ = *q;
    auto rect = link(shaders::kQuadVertex, shaders::kRectFragment);
    if (!rect) return fail(rect.error().message);
    rect_program_ = *rect;
    auto solid = link(shaders::kSolidVertex, shaders::kSolidFragment);
    if (!solid) return fail(solid.error().message);
    solid_program_ = *solid;
    auto s = link(shaders::kSpriteVertex, shaders::kSpriteFragment);
    if (!s) return fail(s.error().message);
    sprite_program_ = *s;
    auto g = link(shaders::kGlyphVertex, shaders::kGlyphFragment);
    if (!g) return fail(g.error().message);
    glyph_program_ = *g;
    auto p = link(shaders::kPathVertex, shaders::kPathFragment);
    if (!p) return fail(p.error().message);
    path_program_ = *p;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &quad_vbo_);
    glGenBuffers(1, &sprite_vbo_);
    glGenBuffers(1, &path_vbo_);
    mono_ = std::make_unique<Atlas>(kMonoAtlasStart, kMonoAtlasSize, 1);
    color_ = std::make_unique<Atlas>(kColorAtlasStart, kColorAtlasSize, 4);
    return {};
}

Renderer::~Renderer() {
    mono_.reset();
    color_.reset();
    for (unsigned b : {quad_vbo_, sprite_vbo_, path_vbo_})
        if (b) glDeleteBuffers(1, &b);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    for (unsigned p :
         {quad_program_, rect_program_, solid_program_, sprite_program_, glyph_program_, path_program_})
        if (p) glDeleteProgram(p);
}

bool Renderer::build(Scene const& scene, float scale, Build& b) {
    auto snap = [scale](float v) { return std::round(v * scale) / scale; };
    for (auto const& prim : scene.primitives) {
        if (auto const* q = std::get_if<QuadPrimitive>(&prim)) {
            if (q->background.is_transparent() && q->border_color.is_transparent() &&
                (!q->background_end || q->background_end->is_transparent()))
                continue;
            if (!q->bounds.intersects(q->clip)) continue;
            b.quad(q->bounds, q->clip, q->background, q->border_color, q->border_widths, q->radii,
                   q->border_dashed, false, 0, q->background_end);
        } else if (auto const* s = std::get_if<ShadowPrimitive>(&prim)) {
            Bounds sb = s->bounds.offset(s->shadow.offset);
            sb.origin = sb.origin - Point{s->shadow.spread, s->shadow.spread};
            sb.size = {sb.size.width + 2 * s->shadow.spread, sb.size.height + 2 * s->shadow.spread};
            Corners<float> r = s->radii;
            for (float* c : {&r.top_left, &r.top_right, &r.bottom_right, &r.bottom_left})
                *c = std::max(0.f, *c + s->shadow.spread);
            b.quad(sb, s->clip, s->shadow.color, kTransparent, {}, r, false, true, s->shadow.blur);
        } else if (auto const* t = std::get_if<TextPrimitive>(&prim)) {
            ShapedLine const& line = t->line;
            // Lines outside their clip (rows scrolled away) cost nothing.
            if (!bounds(t->origin.x - line.font_size, t->origin.y, line.width + 2 * line.font_size,
                        t->line_height)
                     .intersects(t->clip))
                continue;
            float pad = (t->line_height - (line.ascent + line.descent)) / 2;
            float baseline = snap(t->origin.y + pad + line.ascent);
            // Glyphs come mostly in text order, so the run of each is looked
            // for from the last one's: a line of many runs stays linear.
            std::size_t run_i = 0, run_pos = 0;
            auto run_at = [&](std::size_t index) -> TextRun const* {
                if (t->runs.empty()) return nullptr;
                if (index < run_pos) run_i = run_pos = 0;
                while (run_i + 1 < t->runs.size() && index >= run_pos + t->runs[run_i].len)
                    run_pos += t->runs[run_i++].len;
                return &t->runs[run_i];
            };
            std::size_t pos = 0;
            for (auto const& r : t->runs) {
                if (!r.background.is_transparent() && r.len > 0) {
                    float x0 = line.x_for_index(pos), x1 = line.x_for_index(pos + r.len);
                    b.quad(bounds(t->origin.x + x0, t->origin.y, x1 - x0, t->line_height), t->clip,
                           r.background, kTransparent, {}, {}, false, false, 0);
                }
                pos += r.len;
            }
            float size_px = line.font_size * scale;
            int size_key = static_cast<int>(std::lround(size_px * 4));
            for (auto const& g : line.glyphs) {
                TextRun const* run = run_at(g.index);
                Hsla color = run ? run->color : kBlack;
                if (color.is_transparent()) continue;
                float gx = (t->origin.x + g.x) * scale;
                float ix = std::floor(gx);
                int variant =
                    std::min(kSubpixelVariants - 1, static_cast<int>((gx - ix) * kSubpixelVariants));
                auto key = std::make_tuple(g.font_id, g.glyph_id, size_key, variant);
                auto it = glyphs_.find(key);
                if (it == glyphs_.end()) {
                    auto e = place_glyph(key, size_px, mono_->size());
                    if (!e) {
                        b.overflow = b.mono_full = true;
                        continue;
                    }
                    it = glyphs_.emplace(key, *e).first;
                    if (!e->empty) owe_variants(key, size_px);
                }
                if (it->second.empty) continue;
                GlyphEntry const& e = it->second;
                Bounds gb = bounds(
                    (ix + static_cast<float>(e.left)) / scale, baseline - static_cast<float>(e.top) / scale,
                    static_cast<float>(e.rect.width) / scale, static_cast<float>(e.rect.height) / scale);
                b.sprite(Kind::Glyph, gb, t->clip, e.rect, color, 1, {}, 0);
            }
            pos = 0;
            float thick = std::max(1.f / scale, line.font_size / 14.f);
            for (auto const& r : t->runs) {
                if ((r.underline || r.strikethrough) && r.len > 0) {
                    float x0 = line.x_for_index(pos), x1 = line.x_for_index(pos + r.len);
                    if (r.underline)
                        b.quad(bounds(t->origin.x + x0, snap(baseline + std::max(1.f, line.descent * 0.35f)),
                                      x1 - x0, thick),
                               t->clip, r.color, kTransparent, {}, {}, false, false, 0);
                    if (r.strikethrough)
                        b.quad(bounds(t->origin.x + x0, snap(baseline - line.ascent * 0.3f), x1 - x0, thick),
                               t->clip, r.color, kTransparent, {}, {}, false, false, 0);
                }
                pos += r.len;
            }
        } else if (auto const* s = std::get_if<SvgPrimitive>(&prim)) {
            int w = static_cast<int>(std::lround(s->bounds.size.width * scale));
            int h = static_cast<int>(std::lround(s->bounds.size.height * scale));
            if (w <= 0 || h <= 0 || s->color.is_transparent()) continue;
            auto key = std::make_tuple(s->path, w, h);
            auto it = icons_.find(key);
            if (it == icons_.end()) {
                std::optional<AtlasRect> rect;
                // An icon too big for the whole atlas is left out, not
                // rasterised and refused again every frame.
                bool const fits = mono_->fits(w, h);
                auto const* ahead = dynamic_cast<image::BakedIconSource const*>(&assets_);
                auto baked = fits && ahead ? ahead->icon_alpha(s->path, w, h) : std::nullopt;
                auto bytes = fits && !baked ? assets_.load(s->path) : std::nullopt;
                if (baked) {
                    rect = mono_->insert(w, h, *baked);
                    if (!rect) {
                        b.overflow = b.mono_full = true;
                        continue;
                    }
                } else if (bytes) {
                    if (auto img = image::rasterize_svg(*bytes, w, h)) {
                        std::vector<std::uint8_t> alpha(static_cast<std::size_t>(w) * h);
                        for (std::size_t i = 0; i < alpha.size(); ++i) alpha[i] = img->pixels[i * 4 + 3];
                        rect = mono_->insert(w, h, alpha);
                        if (!rect) {
                            b.overflow = b.mono_full = true;
                            continue;
                        }
                    }
                }
                it = icons_.emplace(key, rect).first;
            }
            if (!it->second) continue;
            Bounds ib = s->bounds;
            ib.origin = {snap(ib.origin.x), snap(ib.origin.y)};
            b.sprite(Kind::Mono, ib, s->clip, *it->second, s->color, 1, {}, s->rotation);
        } else if (auto const* im = std::get_if<ImagePrimitive>(&prim)) {
            int w =
                std::min(kColorAtlasSize - 1, static_cast<int>(std::lround(im->bounds.size.width * scale)));
            int h =
                std::min(kColorAtlasSize - 1, static_cast<int>(std::lround(im->bounds.size.height * scale)));
            if (w <= 0 || h <= 0 || im->opacity <= 0) continue;
            std::string id =
                im->data ? fmt::format("data:{}", static_cast<void const*>(im->data.get())) : im->path;
            auto& entry = images_[id];
            auto decode = [&] {
                std::optional<std::vector<std::uint8_t>> loaded;
                if (!im->data) loaded = assets_.load(im->path);
                std::span<std::uint8_t const> bytes;
                if (im->data)
                    bytes = *im->data;
                else if (loaded)
                    bytes = *loaded;
                if (auto img = image::decode(bytes))
                    entry.decoded = std::make_shared<image::RgbaImage>(std::move(*img));
            };
            // Undecodable bytes are tried once, not every frame.
            if (!entry.tried || (im->data && entry.data.lock() != im->data)) {
                entry = {};
                entry.tried = true;
                entry.data = im->data;
                // Bytes prepared ahead are known to decode without decoding them here.
                if (auto ready = im->data ? image::prepared_decodable(im->data.get()) : std::nullopt) {
                    entry.decodable = *ready;
                } else {
                    decode();
                    entry.decodable = entry.decoded != nullptr;
                }
                for (auto it = image_rects_.begin(); it != image_rects_.end();)
                    it = std::get<0>(it->first) == id ? image_rects_.erase(it) : std::next(it);
            }
            if (!entry.decodable) continue;
            auto key = std::make_tuple(id, w, h);
            auto it = image_rects_.find(key);
            if (it == image_rects_.end()) {
                std::optional<image::RgbaImage> prepared;
                if (im->data) prepared = image::prepared_image(im->data.get(), w, h);
                if (!prepared && !entry.decoded) decode();
                if (!prepared && !entry.decoded) continue;
                image::RgbaImage sized =
                    prepared ? std::move(*prepared) : image::resize(*entry.decoded, w, h);
                // Premultiplied in the atlas, as the blend function expects.
                for (std::size_t i = 0; i < sized.pixels.size(); i += 4)
                    for (int c = 0; c < 3; ++c)
                        sized.pixels[i + c] =
                            static_cast<std::uint8_t>(sized.pixels[i + c] * sized.pixels[i + 3] / 255);
                auto rect = color_->insert(w, h, sized.pixels);
                if (!rect) {
                    b.overflow = b.color_full = true;
                    continue;
                }
                it = image_rects_.emplace(key, rect).first;
            }
            if (!it->second) continue;
            Bounds ib = im->bounds;
            ib.origin = {snap(ib.origin.x), snap(ib.origin.y)};
            b.sprite(Kind::Color, ib, im->clip, *it->second, kWhite, im->opacity, im->radii, 0);
        } else if (auto const* p = std::get_if<PathPrimitive>(&prim)) {
            if (p->points.size() < 2 || p->color.is_transparent()) continue;
            b.begin_path();
            if (p->stroke_width > 0) {
                float hw = p->stroke_width / 2;
                float e = hw + 0.5f;
                for (std::size_t i = 0; i + 1 < p->points.size(); ++i) {
                    Point a = p->points[i], c = p->points[i + 1];
                    float dx = c.x - a.x, dy = c.y - a.y;
                    float len = std::sqrt(dx * dx + dy * dy);
                    if (len <= 0) continue;
                    dx /= len;
                    dy /= len;
                    // Square ends half a width long so that segments meet.
                    Point a2{a.x - dx * hw * 0.5f, a.y - dy * hw * 0.5f},
                        c2{c.x + dx * hw * 0.5f, c.y + dy * hw * 0.5f};
                    Point n{-dy * e, dx * e};
                    Point v0 = a2 + n, v1 = a2 - n, v2 = c2 + n, v3 = c2 - n;
                    for (auto [v, edge] : {std::pair{v0, e}, {v1, -e}, {v2, e}, {v1, -e}, {v3, -e}, {v2, e}})
                        b.path_vertex(v, p->color, p->clip, edge, hw);
                }
            } else {
                for (std::size_t i = 1; i + 1 < p->points.size(); ++i)
                    for (Point v : {p->points[0], p->points[i], p->points[i + 1]})
                        b.path_vertex(v, p->color, p->clip, 0, 0);
            }
            b.end_path();
        }
    }
    return !b.overflow;
}

void Renderer::submit(Build const& b, Size logical, float scale, bool whole) {
    (void)scale;
    glBindVertexArray(vao_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    fill_buffer(quad_vbo_, quad_room_, b.draw_quads);
    fill_buffer(sprite_vbo_, sprite_room_, b.draw_sprites);
    fill_buffer(path_vbo_, path_room_, b.draw_paths);
    for (unsigned prog :
         {quad_program_, rect_program_, solid_program_, sprite_program_, glyph_program_, path_program_}) {
        glUseProgram(prog);
        glUniform2f(glGetUniformLocation(prog, "u_viewport"), logical.width, logical.height);
    }
    for (unsigned prog : {sprite_program_, glyph_program_}) {
        glUseProgram(prog);
        glUniform1i(glGetUniformLocation(prog, "u_texture"), 0);
        glUniform2f(glGetUniformLocation(prog, "u_atlas"), static_cast<float>(mono_->size()),
                    static_cast<float>(mono_->size()));
    }
    int atlas_loc = glGetUniformLocation(sprite_program_, "u_atlas");
    glActiveTexture(GL_TEXTURE0);
    // A software renderer fills pixels only once the commands are flushed:
    // a whole frame's first third, the boxes at the back that cover most of
    // its pixels, is then filled by its threads while the rest is sent.
    std::size_t total = 0, sent = 0;
    for (auto const& batch : b.batches) total += batch.count;
    bool flush_early = whole;
    for (auto const& batch : b.batches) {
        if (flush_early && sent * 3 >= total) {
            glFlush();
            flush_early = false;
        }
        sent += batch.count;
        ++stats_.draw_calls;
        stats_.instances += batch.count;
        switch (batch.kind) {
            case Kind::Quad:
            case Kind::Rect:
                glUseProgram(batch.kind == Kind::Quad ? quad_program_ : rect_program_);
                glBindBuffer(GL_ARRAY_BUFFER, quad_vbo_);
                instance_attribs(8, kQuadFloats, batch.first);
                glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(batch.count));
                disable_attribs(8);
                break;
            case Kind::Solid:
                glUseProgram(solid_program_);
                glBindBuffer(GL_ARRAY_BUFFER, quad_vbo_);
                glDisable(GL_BLEND);
                instance_attribs(3, kQuadFloats, batch.first);
                glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(batch.count));
                disable_attribs(3);
                glEnable(GL_BLEND);
                break;
            case Kind::Glyph:
                glUseProgram(glyph_program_);
                glBindTexture(GL_TEXTURE_2D, mono_->texture());
                glBindBuffer(GL_ARRAY_BUFFER, sprite_vbo_);
                instance_attribs(4, kSpriteFloats, batch.first);
                glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(batch.count));
                disable_attribs(4);
                break;
            case Kind::Mono:
            case Kind::Color: {
                Atlas& atlas = batch.kind == Kind::Mono ? *mono_ : *color_;
                glUseProgram(sprite_program_);
                glUniform2f(atlas_loc, static_cast<float>(atlas.size()), static_cast<float>(atlas.size()));
                glBindTexture(GL_TEXTURE_2D, atlas.texture());
                glBindBuffer(GL_ARRAY_BUFFER, sprite_vbo_);
                instance_attribs(6, kSpriteFloats, batch.first);
                glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(batch.count));
                disable_attribs(6);
                break;
            }
            case Kind::Path: {
                glUseProgram(path_program_);
                glBindBuffer(GL_ARRAY_BUFFER, path_vbo_);
                int const sizes[] = {2, 4, 4, 2};
                int offset = 0;
                for (unsigned i = 0; i < 4; ++i) {
                    glEnableVertexAttribArray(i);
                    glVertexAttribPointer(
                        i, sizes[i], GL_FLOAT, GL_FALSE, kPathFloats * 4,
                        reinterpret_cast<void const*>((batch.first * kPathFloats + offset) * 4));
                    offset += sizes[i];
                }
                glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.count));
                for (unsigned i = 0; i < 4; ++i) glDisableVertexAttribArray(i);
                break;
            }
        }
    }
    glBindVertexArray(0);
}

// A software renderer compiles a program for the framebuffer and state it
// meets on the first draw that uses it, which took a visible slice of the
// first frame showing an icon or a path long after start-up. One empty
// instance of each kind, drawn with the first frame, compiles them all
// then; it covers no pixel.
void Renderer::warm_up(Size logical, float scale) {
    warmed_ = true;
    Build b;
    b.draw_quads.assign(kQuadFloats, 0.0f);
    b.draw_sprites.assign(kSpriteFloats, 0.0f);
    b.draw_paths.assign(3 * kPathFloats, 0.0f);
    for (Kind k : {Kind::Quad, Kind::Rect, Kind::Solid, Kind::Glyph, Kind::Mono, Kind::Color})
        b.batches.push_back({k, 0, 1});
    b.batches.push_back({Kind::Path, 0, 3});
    FrameStats const kept = stats_;
    submit(b, logical, scale);
    stats_ = kept;
}

void Renderer::touch_pages(int width, int height, Hsla color) {
    if (width <= 0 || height <= 0) return;
    // 1,000 pixels of at most four bytes stay under a 4 KiB page.
    constexpr int kStep = 1000;
    auto const w = static_cast<float>(width), h = static_cast<float>(height);
    Build b;
    b.scale = 1;
    for (int x = 0; x < width; x += kStep)
        b.push_quad(Kind::Rect, bounds(static_cast<float>(x), 0, 1, h), bounds(0, 0, w, h), color,
                    kTransparent, {}, {}, false, false, 0, std::nullopt);
    b.arrange({w, h});
    FrameStats const kept = stats_;
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    submit(b, {w, h}, 1);
    stats_ = kept;
}

void Renderer::owe_variants(GlyphKey const& met, float size_px) {
    auto const& [font, glyph, size_key, variant] = met;
    if (size_px > kOwedGlyphSize) return;
    for (int v = 0; v < kSubpixelVariants; ++v) {
        GlyphKey key{font, glyph, size_key, v};
        if (v != variant && !glyphs_.contains(key)) owed_variants_.push_back({key, size_px});
    }
}

std::optional<Renderer::GlyphEntry> Renderer::place_glyph(GlyphKey const& key, float size_px, int rows) {
    auto const& [font, glyph, size_key, variant] = key;
    GlyphEntry e;
    // A glyph bigger than the whole atlas could never be placed: it is left
    // out rather than refilling the atlas every frame.
    std::optional<GlyphRaster> raster;
    if (size_px <= static_cast<float>(kMonoAtlasSize))
        raster = text_.rasterize_glyph(font, glyph, size_px, static_cast<float>(variant) / kSubpixelVariants);
    if (!raster || !mono_->fits(raster->width, raster->height)) {
        e.empty = true;
        return e;
    }
    if (!mono_->room_within(raster->width, raster->height, rows)) return std::nullopt;
    auto rect = mono_->insert(raster->width, raster->height, raster->alpha);
    if (!rect) return std::nullopt;
    e.rect = *rect;
    e.left = raster->left;
    e.top = raster->top;
    return e;
}

bool Renderer::rasterize_owed_variants(std::size_t most) {
    while (most > 0 && !owed_variants_.empty()) {
        auto const [key, size_px] = owed_variants_.back();
        owed_variants_.pop_back();
        if (glyphs_.contains(key)) continue;
        --most;
        // The rest of the atlas stays for glyphs frames draw.
        auto e = place_glyph(key, size_px, mono_->size() / 2);
        if (!e) {
            owed_variants_.clear();
            break;
        }
        glyphs_.emplace(key, *e);
    }
    return !owed_variants_.empty();
}

void Renderer::warm_up_later() {
    if (warmed_) return;
    warmed_ = true;
    warm_up_owed_ = true;
}

bool Renderer::finish_warm_up(Size logical, float scale) {
    if (!warm_up_owed_) return false;
    warm_up_owed_ = false;
    glViewport(0, 0, static_cast<int>(std::lround(logical.width * scale)),
               static_cast<int>(std::lround(logical.height * scale)));
    warm_up(logical, scale);
    return true;
}

void Renderer::release_decoded_images() {
    for (auto& [_, entry] : images_) entry.decoded.reset();
}

// Images that came as bytes are held only while some scene holds the bytes.
void Renderer::forget_released_images() {
    for (auto it = images_.begin(); it != images_.end();) {
        if (it->first.starts_with("data:") && it->second.data.expired()) {
            std::string const& id = it->first;
            std::erase_if(image_rects_, [&](auto const& r) { return std::get<0>(r.first) == id; });
            it = images_.erase(it);
        } else {
            ++it;
        }
    }
}

struct RetainedFrame::State {
    // What the pixels were drawn from, and with what.
    bool valid = false;
    Renderer const* renderer = nullptr;
    std::uint64_t atlas_generation = 0;
    Size logical;
    float scale = 0;
    Hsla clear;
    std::vector<float> quads, sprites, paths;
    std::vector<Instance> instances;
};

RetainedFrame::RetainedFrame() : state_(std::make_unique<State>()) {}
RetainedFrame::~RetainedFrame() = default;
void RetainedFrame::forget() { state_->valid = false; }

namespace {

std::vector<DrawRecord> records(std::vector<Instance> const& instances, std::vector<float> const& quads,
                                std::vector<float> const& sprites, std::vector<float> const& paths) {
    std::vector<DrawRecord> out;
    out.reserve(instances.size());
    for (auto const& in : instances) {
        auto const& src = is_quad(in.kind) ? quads : in.kind == Kind::Path ? paths : sprites;
        out.push_back({static_cast<std::uint32_t>(in.kind), src.data() + in.first, in.count, in.area});
    }
    return out;
}

}  // namespace

void Renderer::clear_atlases() {
    mono_->clear();
    color_->clear();
    glyphs_.clear();
    owed_variants_.clear();
    icons_.clear();
    image_rects_.clear();
    ++atlas_generation_;
}

void Renderer::draw(Scene const& scene, Size logical, float scale, Hsla clear, RetainedFrame* keep) {
    forget_released_images();
    Build b;
    b.scale = scale;
    b.cut_covered_boxes = cut_covered_;
    bool refilled = false;
    while (!build(scene, scale, b)) {
        refilled = true;
        // An atlas is full: it grows while it can, else both start afresh,
        // and the frame is built again.
        bool grew = false;
        if (b.mono_full && mono_->grow()) grew = true;
        if (b.color_full && color_->grow()) grew = true;
        clear_atlases();
        b = Build{};
        b.scale = scale;
        b.cut_covered_boxes = cut_covered_;
        if (!grew) {
            build(scene, scale, b);
            break;
        }
    }
    int w = static_cast<int>(std::lround(logical.width * scale));
    int h = static_cast<int>(std::lround(logical.height * scale));
    RetainedFrame::State* kept = keep ? keep->state_.get() : nullptr;
    // The pixels to draw again; all of them unless the framebuffer holds a
    // frame that shows the rest as this one would.
    int x0 = 0, y0 = 0, x1 = w, y1 = h;
    if (kept && kept->valid && kept->renderer == this && kept->atlas_generation == atlas_generation_ &&
        kept->logical == logical && kept->scale == scale && kept->clear == clear) {
        auto changed = changed_area(records(kept->instances, kept->quads, kept->sprites, kept->paths),
                                    records(b.instances, b.quads, b.sprites, b.paths));
        if (!changed) {
            x1 = y1 = 0;
        } else {
            x0 = std::clamp(static_cast<int>(std::floor(changed->left() * scale)), 0, w);
            y0 = std::clamp(static_cast<int>(std::floor(changed->top() * scale)), 0, h);
            x1 = std::clamp(static_cast<int>(std::ceil(changed->right() * scale)), x0, w);
            y1 = std::clamp(static_cast<int>(std::ceil(changed->bottom() * scale)), y0, h);
        }
    }
    bool const whole = x0 == 0 && y0 == 0 && x1 == w && y1 == h;
    stats_ = {};
    if (x1 > x0 && y1 > y0) {
        Bounds const part = bounds(static_cast<float>(x0) / scale, static_cast<float>(y0) / scale,
                                   static_cast<float>(x1 - x0) / scale, static_cast<float>(y1 - y0) / scale);
        b.arrange(logical, whole ? nullptr : &part);
        glViewport(0, 0, w, h);
        if (!whole) {
            glEnable(GL_SCISSOR_TEST);
            // GL counts rows from the bottom.
            glScissor(x0, h - y1, x1 - x0, y1 - y0);
        }
        // A software driver pays for a clear by the pixel.
        if (!b.covered) {
            Rgba c = clear.to_rgba();
            glClearColor(c.r * c.a, c.g * c.a, c.b * c.a, c.a);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        submit(b, logical, scale, whole);
        if (!warmed_) warm_up(logical, scale);
        glDisable(GL_SCISSOR_TEST);
    }
    stats_.redrawn = bounds(static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1 - x0),
                            static_cast<float>(y1 - y0));
    stats_.atlases_refilled = refilled;
    stats_.images_held = images_.size();
    if (!kept) return;
    kept->valid = true;
    kept->renderer = this;
    kept->atlas_generation = atlas_generation_;
    kept->logical = logical;
    kept->scale = scale;
    kept->clear = clear;
    kept->quads = std::move(b.quads);
    kept->sprites = std::move(b.sprites);
    kept->paths = std::move(b.paths);
    kept->instances = std::move(b.instances);
}

Result<image::RgbaImage> Renderer::render_to_image(Scene const& scene, Size logical, float scale,
                                                   Hsla clear) {
    int w = static_cast<int>(std::lround(logical.width * scale));
    int h = static_cast<int>(std::lround(logical.height * scale));
    if (w <= 0 || h <= 0) return fail("nothing to render");
    unsigned fbo = 0, tex = 0;
    glGenFramebuffers(1, &fbo);
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    Result<image::RgbaImage> out = fail("the offscreen framebuffer is incomplete");
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        draw(scene, logical, scale, clear);
        image::RgbaImage img;
        img.width = w;
        img.height = h;
        img.pixels.resize(static_cast<std::size_t>(w) * h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        std::vector<std::uint8_t> raw(img.pixels.size());
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
        // GL rows run bottom up.
        std::size_t row = static_cast<std::size_t>(w) * 4;
        for (int y = 0; y < h; ++y)
            std::copy_n(raw.data() + static_cast<std::size_t>(h - 1 - y) * row, row,
                        img.pixels.data() + static_cast<std::size_t>(y) * row);
        out = std::move(img);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &tex);
    return out;
}

}  // namespace platform::ui::gl
