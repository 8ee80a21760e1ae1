/*
 * Turns an encoded icon into RGBA pixels that fit in 128 by 128. Preparing ahead and decoding on
 * demand both end in `scaled_icon`, so a window gets the same pixels either way. The two paths
 * meet through the form name, under which prepared pixels are stored and looked up.
 */
#include "platform/ui/sdl/window_icon.h"

#include <SDL.h>

#include <cstring>

#include "platform/ui/image/prepared.h"

namespace platform::ui::sdl {

namespace {

// Window managers show small icons; a large image is scaled down once here
// rather than handed over whole.
constexpr int kIconSize = 128;
constexpr char kIconForm[] = "window icon";

image::RgbaImage scaled_icon(image::RgbaImage img) {
    if (img.width <= 0 || img.height <= 0) return {};
    // Small images are never enlarged: 64x64 passes through, while 128x300 goes on to be scaled.
    if (img.width <= kIconSize && img.height <= kIconSize) return img;
    // This surface borrows `img.pixels` without copying, so `img` must keep its buffer until the
    // stretch is done.
    SDL_Surface* full = SDL_CreateRGBSurfaceWithFormatFrom(img.pixels.data(), img.width, img.height, 32,
                                                           img.width * 4, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, kIconSize, kIconSize, 32, SDL_PIXELFORMAT_RGBA32);
    image::RgbaImage out;
    if (full && small && SDL_SoftStretchLinear(full, nullptr, small, nullptr) == 0) {
        out.width = kIconSize;
        out.height = kIconSize;
        out.pixels.resize(std::size_t{kIconSize} * kIconSize * 4);
        auto const* rows = static_cast<std::uint8_t const*>(small->pixels);
        // Copied row by row because SDL may pad a surface's rows, while the result is packed at
        // 128 * 4 = 512 bytes each.
        for (int y = 0; y < kIconSize; ++y)
            std::memcpy(out.pixels.data() + std::size_t{kIconSize} * 4 * y,
                        rows + std::size_t(small->pitch) * y, std::size_t{kIconSize} * 4);
    } else {
        // Unscaled, as the window manager scales it.
        out = std::move(img);
    }
    if (small) SDL_FreeSurface(small);
    if (full) SDL_FreeSurface(full);
    return out;
}

}  // namespace

image::PreparedForm window_icon_form() {
    return {kIconForm, [](image::RgbaImage const& img) { return scaled_icon(img); }};
}

void prepare_window_icon(EncodedIcon const& encoded) {
    if (encoded) image::prepare_image(encoded, {}, {window_icon_form()});
}

image::RgbaImage window_icon_pixels(EncodedIcon const& encoded) {
    if (!encoded) return {};
    if (auto prepared = image::prepared_form(encoded.get(), kIconForm)) return std::move(*prepared);
    auto img = image::decode(*encoded);
    return img ? scaled_icon(std::move(*img)) : image::RgbaImage{};
}

}  // namespace platform::ui::sdl
