// HSLA colours with conversion from and to RGBA; used by styles, the painted
// scene and every view that names a theme colour.
#pragma once

#include <cstdint>

namespace platform::ui {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(Rgba const&, Rgba const&) = default;
};

// Hue, saturation and lightness in 0..1, alpha in 0..1.
struct Hsla {
    float h = 0, s = 0, l = 0, a = 0;
    friend bool operator==(Hsla const&, Hsla const&) = default;

    bool is_transparent() const { return a <= 0; }
    Hsla opacity(float factor) const { return {h, s, l, a * factor}; }
    Rgba to_rgba() const;
    // Source-over blend of `top` onto this colour.
    Hsla blend(Hsla top) const;
};

Hsla hsla(float h, float s, float l, float a);
Hsla from_rgba(Rgba c);
// 0xRRGGBB, opaque.
Hsla rgb(std::uint32_t hex);
// 0xRRGGBBAA.
Hsla rgba(std::uint32_t hex);

inline constexpr Hsla kTransparent{0, 0, 0, 0};
inline constexpr Hsla kBlack{0, 0, 0, 1};
inline constexpr Hsla kWhite{0, 0, 1, 1};

}  // namespace platform::ui
