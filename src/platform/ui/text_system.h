// Fonts, shaping and line wrapping behind an interface: text elements shape
// styled runs into lines with glyph positions through `TextSystem`. The
// FreeType/HarfBuzz one comes with the renderer; `FakeTextSystem` gives every
// character the same advance so that layouts are exact in tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"
#include "platform/ui/color.h"
#include "platform/ui/style.h"

namespace platform::ui {

struct Font {
    std::string family = "Inter";
    FontWeight weight = FontWeight::Normal;
    bool italic = false;
    friend bool operator==(Font const&, Font const&) = default;
};

// `len` bytes of text drawn in one style.
struct TextRun {
    std::size_t len = 0;
    Font font;
    Hsla color = kBlack;
    Hsla background = kTransparent;
    bool underline = false;
    bool strikethrough = false;
};

struct ShapedGlyph {
    float x = 0;
    std::size_t index = 0;  // byte offset of the glyph's text
    std::uint32_t glyph_id = 0;
    std::uint32_t run = 0;
    std::uint32_t font_id = 0;  // the face that holds the glyph (a fallback face, maybe)
};

struct ShapedLine {
    float width = 0;
    float font_size = 0;
    float ascent = 0, descent = 0;
    std::size_t len = 0;
    std::vector<ShapedGlyph> glyphs;

    // The x position of the character starting at byte `index` (or the end).
    float x_for_index(std::size_t index) const;
    // The byte index of the character boundary closest to `x`.
    std::size_t closest_index_for_x(float x) const;
};

// A piece of a shaped line that fits the wrap width: bytes [start, end).
struct WrappedLine {
    std::size_t start = 0, end = 0;
    float x_offset = 0;  // x of `start` in the shaped line
    float width = 0;
};

// A glyph's coverage as the renderer uploads it: one byte per pixel, rows top
// down; `left`/`top` place the bitmap from the pen position on the baseline.
struct GlyphRaster {
    int width = 0, height = 0;
    int left = 0, top = 0;
    std::vector<std::uint8_t> alpha;
};

class TextSystem {
public:
    virtual ~TextSystem() = default;
    // Registers a font from its file bytes; fails on data it cannot read.
    virtual Result<void> add_font(std::span<std::uint8_t const> data) = 0;
    // Registers several fonts at once; stops at the first that fails.
    virtual Result<void> add_fonts(std::span<std::span<std::uint8_t const> const> fonts) {
        for (auto f : fonts) {
            auto r = add_font(f);
            if (!r) return r;
        }
        return {};
    }
    // Coverage of `glyph_id` of `font_id` at `size_px` device pixels, shifted
    // right by `subpixel_x` (0..1); none for an empty or unknown glyph.
    virtual std::optional<GlyphRaster> rasterize_glyph(std::uint32_t font_id, std::uint32_t glyph_id,
                                                       float size_px, float subpixel_x) {
        (void)font_id, (void)glyph_id, (void)size_px, (void)subpixel_x;
        return std::nullopt;
    }
    virtual std::vector<std::string> font_families() const = 0;
    virtual ShapedLine shape_line(std::string_view text, float font_size, std::span<TextRun const> runs) = 0;
};

// Breaks a shaped line at spaces (or anywhere a word alone is too wide) so
// that each piece fits `width`.
std::vector<WrappedLine> wrap_line(ShapedLine const& line, std::string_view text, float width);

// Cuts `text` so that it fits `width` with "…" after it; returns the byte
// length kept (all of it when it fits).
std::size_t truncate_to_fit(ShapedLine const& line, float width, float ellipsis_width);

// The runs covering bytes [start, end) of a line, cut to fit.
std::vector<TextRun> slice_runs(std::vector<TextRun> const& runs, std::size_t start, std::size_t end);
// Bytes [start, end) of a shaped line as a line of their own (x from 0).
ShapedLine slice_line(ShapedLine const& line, std::size_t start, std::size_t end);

inline constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

class FakeTextSystem : public TextSystem {
public:
    Result<void> add_font(std::span<std::uint8_t const> data) override;
    std::vector<std::string> font_families() const override { return families; }
    ShapedLine shape_line(std::string_view text, float font_size, std::span<TextRun const> runs) override;

    // Each character advances by font size times this.
    float advance = 0.5f;
    std::vector<std::string> families;
    std::size_t shaped_count = 0;
};

}  // namespace platform::ui
