// The window icon as the window manager gets it: decoded and scaled down to
// at most 128 pixels a side. Decoding takes a few milliseconds, so the start
// makes it on the image preparation thread, from the same decode as the
// other sizes of the logo, while the display starts; a window whose icon was
// not prepared decodes it as it opens.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ui/image/image.h"
#include "platform/ui/image/prepared.h"

namespace platform::ui::sdl {

using EncodedIcon = std::shared_ptr<std::vector<std::uint8_t> const>;

// The icon as a form for `image::ImagePreparation`, so that an image prepared
// in other sizes too is decoded once.
image::PreparedForm window_icon_form();

// Decodes and scales `encoded` and keeps the pixels for the window that
// opens with the same bytes. Any thread.
void prepare_window_icon(EncodedIcon const& encoded);

// The pixels for `encoded`: the prepared ones, or made now; empty when the
// bytes do not decode.
image::RgbaImage window_icon_pixels(EncodedIcon const& encoded);

}  // namespace platform::ui::sdl
