// The text system on FreeType and HarfBuzz: fonts registered from memory,
// runs shaped with kerning (ligatures off for monospaced faces, as code fields
// want), characters the registered fonts lack taken from fontconfig's
// fallback fonts, and glyphs rasterised for the renderer's atlas. Lines
// shaped lately are kept, as views shape the same texts every frame. UI
// thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/ui/text_system.h"

namespace platform::ui::fonts {

class FontTextSystem : public TextSystem {
public:
    FontTextSystem();
    ~FontTextSystem() override;
    FontTextSystem(FontTextSystem const&) = delete;
    FontTextSystem& operator=(FontTextSystem const&) = delete;

    // The bytes are read in place: they must outlive the text system (the
    // embedded fonts do).
    Result<void> add_font(std::span<std::uint8_t const> data) override;
    std::vector<std::string> font_families() const override;
    ShapedLine shape_line(std::string_view text, float font_size, std::span<TextRun const> runs) override;
    std::optional<GlyphRaster> rasterize_glyph(std::uint32_t font_id, std::uint32_t glyph_id, float size_px,
                                               float subpixel_x) override;

    // The family of the face behind a shaped glyph's `font_id`.
    std::string family_of(std::uint32_t font_id) const;
    // Faces opened so far: embedded ones open on first use.
    std::size_t opened_faces() const;
    // Whether characters missing from the registered fonts are looked up in
    // the system's fonts (on unless a test turns it off).
    void set_system_fallback(bool on) {
        system_fallback_ = on;
        shaped_now_.clear();
        shaped_before_.clear();
    }

private:
    struct Face;
    std::optional<std::uint32_t> face_for(Font const& font) const;
    std::optional<std::uint32_t> fallback_for(char32_t c, std::optional<std::uint32_t> primary);
    std::optional<std::uint32_t> load_system_face(std::string const& file, int index);
    // The face with its FreeType and HarfBuzz objects, opening it on first
    // use; none when its data does not open.
    Face* opened(std::uint32_t index);
    bool has_char(std::uint32_t face, char32_t c);
    ShapedLine shape_uncached(std::string_view text, float font_size, std::span<TextRun const> runs);

    struct Library;
    std::unique_ptr<Library> lib_;
    std::vector<std::unique_ptr<Face>> faces_;
    std::size_t registered_ = 0;  // faces that came from add_font
    std::map<std::pair<std::string, int>, std::uint32_t> system_faces_;
    std::unordered_map<char32_t, std::optional<std::uint32_t>> fallback_cache_;
    bool system_fallback_ = true;
    // Two generations: when the newer fills, the older goes; a line found in
    // the older moves to the newer. Keys hold the text, size and run fonts.
    std::unordered_map<std::string, ShapedLine> shaped_now_, shaped_before_;
    std::string key_;
};

// font_id = face index * 2 + 1 for a slanted (synthetic italic) instance.
inline constexpr std::uint32_t font_id_of(std::uint32_t face, bool oblique) {
    return face * 2 + (oblique ? 1 : 0);
}

}  // namespace platform::ui::fonts
