// Icons rasterised while the program is built (tools/bake_icons.cpp runs the
// same rasteriser on the embedded SVGs), so that the icons a window shows
// first need no SVG library: their alpha is read from the program's data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace platform::ui::image {

// The pixel sizes drawn ahead, square: the icon sizes the views use, at
// scale 1 and at scale 2.
inline constexpr int kBakedIconSizes[] = {10, 11, 12, 13, 14, 15, 16, 20, 22, 24, 26, 28, 30, 32};

struct BakedIcon {
    std::string_view path;
    int size;
    // Where its alpha (size x size bytes, row by row) starts in the pixels.
    std::size_t offset;
};

// An asset source that holds icons rasterised ahead besides their SVGs.
class BakedIconSource {
public:
    virtual ~BakedIconSource() = default;
    // The alpha of the SVG icon at `path` rasterised to `width` x `height`,
    // row by row; none when it was not drawn at that size.
    virtual std::optional<std::span<std::uint8_t const>> icon_alpha(std::string_view path, int width,
                                                                    int height) const = 0;
};

// The alpha of `path` at `width` x `height` pixels; none when it was not
// baked at that size.
std::optional<std::span<std::uint8_t const>> find_baked_icon(std::span<BakedIcon const> table,
                                                             std::uint8_t const* pixels,
                                                             std::string_view path, int width, int height);

}  // namespace platform::ui::image
