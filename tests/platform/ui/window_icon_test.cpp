#include "platform/ui/sdl/window_icon.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace platform::ui::sdl {
namespace {

EncodedIcon png_of(int width, int height) {
    image::RgbaImage img;
    img.width = width;
    img.height = height;
    img.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < img.pixels.size(); i += 4) {
        img.pixels[i] = 10;
        img.pixels[i + 1] = 120;
        img.pixels[i + 2] = 230;
        img.pixels[i + 3] = 255;
    }
    auto png = image::encode_png(img);
    EXPECT_TRUE(png);
    return std::make_shared<std::vector<std::uint8_t> const>(png ? std::move(*png)
                                                                 : std::vector<std::uint8_t>{});
}

bool all_pixels_are(image::RgbaImage const& img, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    for (std::size_t i = 0; i < img.pixels.size(); i += 4)
        if (img.pixels[i] != r || img.pixels[i + 1] != g || img.pixels[i + 2] != b ||
            img.pixels[i + 3] != 255)
            return false;
    return !img.pixels.empty();
}

// Large images come down to 128 by 128, small ones stay as they are, rows
// and channels in place; the pixels are the same whether or not they were
// prepared ahead.
TEST(window_icon, LargeIconsAreScaledDownAndPreparedOnesMatchFreshOnes) {
    struct Case {
        int width, height;
        int shown_width, shown_height;
    } const cases[] = {{512, 512, 128, 128}, {130, 129, 128, 128}, {64, 40, 64, 40}};
    for (auto const& c : cases) {
        auto const encoded = png_of(c.width, c.height);
        auto const fresh = window_icon_pixels(encoded);
        EXPECT_EQ(fresh.width, c.shown_width) << c.width;
        EXPECT_EQ(fresh.height, c.shown_height) << c.width;
        EXPECT_EQ(fresh.pixels.size(), static_cast<std::size_t>(c.shown_width) * c.shown_height * 4);
        EXPECT_TRUE(all_pixels_are(fresh, 10, 120, 230)) << c.width;

        prepare_window_icon(encoded);
        auto const prepared = window_icon_pixels(encoded);
        EXPECT_EQ(prepared.width, fresh.width);
        EXPECT_EQ(prepared.height, fresh.height);
        EXPECT_EQ(prepared.pixels, fresh.pixels);
    }
}

// Prepared pixels belong to the bytes they were made from: other bytes, even
// after a preparation, give their own image; bytes that do not decode none.
TEST(window_icon, PreparedPixelsServeOnlyTheirOwnBytes) {
    auto const big = png_of(256, 256);
    auto const small = png_of(16, 16);
    prepare_window_icon(big);
    EXPECT_EQ(window_icon_pixels(small).width, 16);
    EXPECT_EQ(window_icon_pixels(big).width, 128);
    auto const broken = std::make_shared<std::vector<std::uint8_t> const>(std::vector<std::uint8_t>{1, 2, 3});
    prepare_window_icon(broken);
    EXPECT_EQ(window_icon_pixels(broken).width, 0);
    EXPECT_TRUE(window_icon_pixels(broken).pixels.empty());
    EXPECT_EQ(window_icon_pixels(nullptr).width, 0);
}

}  // namespace
}  // namespace platform::ui::sdl
