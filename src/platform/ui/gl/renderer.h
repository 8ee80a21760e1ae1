// Draws a window's scene with OpenGL 3.3 core: the primitives in paint order,
// consecutive ones of a kind batched into one instanced draw; glyphs, icon
// masks and images come from atlases filled on first use. A window's frames
// may keep their picture between draws, so that a frame redraws only what
// changed since the last. Also renders a scene offscreen and reads the
// pixels back (screenshots, tests).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/result.h"
#include "platform/ui/app.h"
#include "platform/ui/gl/atlas.h"
#include "platform/ui/image/image.h"
#include "platform/ui/scene.h"

namespace platform::ui::gl {

struct FrameStats {
    std::size_t draw_calls = 0;
    std::size_t instances = 0;
    // Whether the atlases ran full and were filled afresh for this frame.
    bool atlases_refilled = false;
    // Decoded images kept for later frames.
    std::size_t images_held = 0;
    // The pixels drawn afresh, top row first (all of them unless the frame
    // was drawn onto a kept one).
    Bounds redrawn;
};

class Renderer;

// What a framebuffer that keeps its pixels between frames (a window's back
// buffer that is copied to the screen, not swapped) last received, so that
// the next frame draws only what differs. Owned by whoever draws into it.
class RetainedFrame {
public:
    RetainedFrame();
    ~RetainedFrame();
    RetainedFrame(RetainedFrame const&) = delete;
    RetainedFrame& operator=(RetainedFrame const&) = delete;
    // The framebuffer lost its pixels: the next frame is drawn whole.
    void forget();

private:
    friend class Renderer;
    struct State;
    std::unique_ptr<State> state_;
};

class Renderer {
public:
    // Needs a current OpenGL 3.3 core context, which must stay current
    // whenever the renderer is used or destroyed.
    static Result<std::unique_ptr<Renderer>> create(TextSystem& text, AssetSource const& assets);
    ~Renderer();
    Renderer(Renderer const&) = delete;
    Renderer& operator=(Renderer const&) = delete;

    // Draws into the bound framebuffer, `logical` times `scale` pixels.
    // With `keep` (what that framebuffer holds), only the part that differs
    // from the frame there is drawn again: the same pixels as a whole draw,
    // for less work; `last_frame().redrawn` says which.
    void draw(Scene const& scene, Size logical, float scale, Hsla clear, RetainedFrame* keep = nullptr);
    // Draws into an offscreen framebuffer and reads it back, top row first.
    Result<image::RgbaImage> render_to_image(Scene const& scene, Size logical, float scale, Hsla clear);
    FrameStats const& last_frame() const { return stats_; }
    // Lets go of the decoded images kept for drawing them at other sizes;
    // one needed at a new size is decoded again. For a UI gone idle.
    void release_decoded_images();
    // On (the default), the parts of opaque rectangles that later ones
    // paint over are not drawn; off, every box is drawn whole, the same
    // pixels the slower way (tests compare the two).
    void set_cut_covered_boxes(bool on) { cut_covered_ = on; }
    // The programs and states a frame does not use are compiled with the
    // first frame drawn, unless the caller takes that on: after
    // `warm_up_later`, `finish_warm_up` compiles them, with the framebuffer
    // that frames go to bound; false when nothing was owed.
    void warm_up_later();
    bool finish_warm_up(Size logical, float scale);
    bool warm_up_owed() const { return warm_up_owed_; }
    // Paints thin columns of `color` down the bound framebuffer, `width` by
    // `height` pixels, close enough together that every page of a linear
    // buffer of it gets written: a new back buffer's pages are then faulted
    // in by a few tiles each, not fought over by all of a software
    // renderer's threads as a whole clear does. The next frame must draw
    // every pixel.
    void touch_pages(int width, int height, Hsla color);
    // Text moved by a fraction of a pixel (a resized window's centred or
    // right-aligned labels) meets its glyphs at other subpixel offsets,
    // each rasterised and uploaded in that frame. Rasterises up to `most`
    // of those not yet met for glyphs already drawn, into the glyph atlas's
    // first half only, so that it fills no sooner; whether some are left.
    bool rasterize_owed_variants(std::size_t most);
    bool variants_owed() const { return !owed_variants_.empty(); }

private:
    Renderer(TextSystem& text, AssetSource const& assets);
    Result<void> init();
    struct Build;
    bool build(Scene const& scene, float scale, Build& b);
    void forget_released_images();
    // `whole`: the frame draws every pixel of the framebuffer.
    void submit(Build const& b, Size logical, float scale, bool whole = false);
    void warm_up(Size logical, float scale);
    void clear_atlases();

    using GlyphKey = std::tuple<std::uint32_t, std::uint32_t, int, int>;
    // Every glyph drawn is looked up each frame, in a table of thousands.
    struct GlyphKeyHash {
        std::size_t operator()(GlyphKey const& k) const;
    };
    struct OwedVariant {
        GlyphKey key;
        float size_px;
    };
    // Records the other offsets of a glyph first met at one.
    void owe_variants(GlyphKey const& met, float size_px);

    struct GlyphEntry {
        AtlasRect rect;
        int left = 0, top = 0;
        bool empty = false;
    };
    // Rasterises the glyph and places it within the glyph atlas's first
    // `rows` rows (empty when it has no ink or could never fit); none when
    // there is no room there.
    std::optional<GlyphEntry> place_glyph(GlyphKey const& key, float size_px, int rows);
    struct ImageEntry {
        std::weak_ptr<std::vector<std::uint8_t> const> data;
        std::shared_ptr<image::RgbaImage const> decoded;  // null when undecodable or let go
        bool tried = false;
        bool decodable = false;
    };

    TextSystem& text_;
    AssetSource const& assets_;
    unsigned quad_program_ = 0, rect_program_ = 0, solid_program_ = 0, sprite_program_ = 0,
             glyph_program_ = 0, path_program_ = 0;
    unsigned vao_ = 0, quad_vbo_ = 0, sprite_vbo_ = 0, path_vbo_ = 0;
    // The bytes each buffer holds room for: a frame's numbers are written
    // into that room, which is made anew only when they outgrow it.
    std::size_t quad_room_ = 0, sprite_room_ = 0, path_room_ = 0;
    std::unique_ptr<Atlas> mono_, color_;
    std::unordered_map<GlyphKey, GlyphEntry, GlyphKeyHash> glyphs_;
    std::vector<OwedVariant> owed_variants_;
    std::map<std::tuple<std::string, int, int>, std::optional<AtlasRect>> icons_;
    std::map<std::string, ImageEntry> images_;
    std::map<std::tuple<std::string, int, int>, std::optional<AtlasRect>> image_rects_;
    FrameStats stats_;
    // Counts the atlases' refills: a kept picture drew from what they held.
    std::uint64_t atlas_generation_ = 0;
    bool warmed_ = false;
    bool cut_covered_ = true;
    bool warm_up_owed_ = false;
};

}  // namespace platform::ui::gl
