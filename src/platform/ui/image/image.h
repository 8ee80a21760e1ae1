// Pixels for the renderer: encoded images (PNG, JPEG, GIF, BMP) decoded from
// bytes with a cap on their pixel count, SVG icons rasterised at a size,
// resampling, and PNG encoding for screenshots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/result.h"

namespace platform::ui::image {

// Straight-alpha RGBA, rows top down.
struct RgbaImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    std::uint8_t const* at(int x, int y) const {
        return &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
    }
};

// Larger images are refused rather than decoded into gigabytes.
inline constexpr std::size_t kMaxImagePixels = 40'000'000;

Result<RgbaImage> decode(std::span<std::uint8_t const> bytes, std::size_t max_pixels = kMaxImagePixels);
// How many times `decode` was called in this process, so that work done twice
// can be told apart from work done once.
std::size_t decodes_so_far();
struct ImageSize {
    int width = 0, height = 0;
};
// The size the header names when it is a format and size that `decode`
// accepts; else why not, as `decode` says it.
Result<ImageSize> header_size(std::span<std::uint8_t const> bytes, std::size_t max_pixels = kMaxImagePixels);
// Whether the header names a format and size that `decode` accepts.
bool can_decode(std::span<std::uint8_t const> bytes, std::size_t max_pixels = kMaxImagePixels);
RgbaImage resize(RgbaImage const& img, int width, int height);
// Renders the whole SVG document scaled into `width` by `height` pixels.
Result<RgbaImage> rasterize_svg(std::span<std::uint8_t const> svg, int width, int height);
Result<std::vector<std::uint8_t>> encode_png(RgbaImage const& img);
Result<void> write_png(std::string const& path, RgbaImage const& img);

}  // namespace platform::ui::image
