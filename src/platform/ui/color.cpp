/*
 * Converts colours between HSLA and non-premultiplied RGBA and blends them, with the hex
 * constructors and `blend` sharing `from_rgba` for the way back to HSLA.
 */
#include "platform/ui/color.h"

#include <algorithm>
#include <cmath>

namespace platform::ui {

namespace {

float hue_to_rgb(float p, float q, float t) {
    // One wrap is enough: `to_rgba` passes h plus or minus a third, so t stays within -1/3..4/3
    // while h is in 0..1.
    if (t < 0) t += 1;
    if (t > 1) t -= 1;
    if (t < 1.f / 6) return p + (q - p) * 6 * t;
    if (t < 1.f / 2) return q;
    if (t < 2.f / 3) return p + (q - p) * (2.f / 3 - t) * 6;
    return p;
}

}  // namespace

Hsla hsla(float h, float s, float l, float a) {
    return {std::clamp(h, 0.f, 1.f), std::clamp(s, 0.f, 1.f), std::clamp(l, 0.f, 1.f),
            std::clamp(a, 0.f, 1.f)};
}

Rgba Hsla::to_rgba() const {
    if (s == 0) return {l, l, l, a};
    float q = l < 0.5f ? l * (1 + s) : l + s - l * s;
    float p = 2 * l - q;
    return {hue_to_rgb(p, q, h + 1.f / 3), hue_to_rgb(p, q, h), hue_to_rgb(p, q, h - 1.f / 3), a};
}

Hsla from_rgba(Rgba c) {
    float mx = std::max({c.r, c.g, c.b}), mn = std::min({c.r, c.g, c.b});
    float l = (mx + mn) / 2;
    if (mx == mn) return {0, 0, l, c.a};
    float d = mx - mn;
    float s = l > 0.5f ? d / (2 - mx - mn) : d / (mx + mn);
    // Position on a wheel of six sectors. Adding 6 when red leads and green is below blue keeps it
    // from going negative: (1, 0, 0.5) gives -0.5 + 6 = 5.5, and 5.5 / 6 = 0.917.
    float h;
    if (mx == c.r)
        h = (c.g - c.b) / d + (c.g < c.b ? 6 : 0);
    else if (mx == c.g)
        h = (c.b - c.r) / d + 2;
    else
        h = (c.r - c.g) / d + 4;
    return {h / 6, s, l, c.a};
}

Hsla rgb(std::uint32_t hex) { return rgba((hex << 8) | 0xff); }

Hsla rgba(std::uint32_t hex) {
    auto byte = [&](int shift) { return static_cast<float>((hex >> shift) & 0xff) / 255.f; };
    return from_rgba({byte(24), byte(16), byte(8), byte(0)});
}

Hsla Hsla::blend(Hsla top) const {
    if (top.a >= 1) return top;
    if (top.a <= 0) return *this;
    Rgba b = to_rgba(), t = top.to_rgba();
    float a_out = t.a + b.a * (1 - t.a);
    if (a_out <= 0) return kTransparent;
    // Dividing by a_out undoes the alpha weighting: white at 0.5 over black at 0.5 gives a_out
    // 0.75 and channels of 0.5 / 0.75 = 0.67.
    auto mix = [&](float tc, float bc) { return (tc * t.a + bc * b.a * (1 - t.a)) / a_out; };
    return from_rgba({mix(t.r, b.r), mix(t.g, b.g), mix(t.b, b.b), a_out});
}

}  // namespace platform::ui
