#include "platform/ui/image/image.h"

#include <gtest/gtest.h>

namespace platform::ui::image {
namespace {

RgbaImage checker(int w, int h) {
    RgbaImage img;
    img.width = w;
    img.height = h;
    img.pixels.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto* p = &img.pixels[(static_cast<std::size_t>(y) * w + x) * 4];
            bool on = (x + y) % 2 == 0;
            p[0] = on ? 255 : 0;
            p[1] = static_cast<std::uint8_t>(x);
            p[2] = static_cast<std::uint8_t>(y);
            p[3] = 200;
        }
    return img;
}

TEST(Images, PngRoundTripsPixelsExactly) {
    auto img = checker(7, 5);
    auto png = encode_png(img);
    ASSERT_TRUE(png);
    EXPECT_TRUE(can_decode(*png));
    auto back = decode(*png);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 7);
    EXPECT_EQ(back->height, 5);
    EXPECT_EQ(back->pixels, img.pixels);
}

TEST(Images, UndecodableAndOversizedBytesFail) {
    std::vector<std::uint8_t> junk{1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(can_decode(junk));
    EXPECT_FALSE(decode(junk));
    EXPECT_FALSE(decode({}));
    auto png = encode_png(checker(40, 30));
    ASSERT_TRUE(png);
    // The pixel cap is checked from the header, before decoding.
    EXPECT_FALSE(can_decode(*png, 1000));
    auto r = decode(*png, 1000);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "the image is too large");
    // A truncated file is refused, not read past its end.
    std::vector<std::uint8_t> cut(png->begin(), png->begin() + static_cast<std::ptrdiff_t>(png->size() / 2));
    EXPECT_FALSE(decode(cut));
}

TEST(Images, ResizeKeepsAFlatColour) {
    RgbaImage img;
    img.width = img.height = 8;
    img.pixels.assign(8 * 8 * 4, 0);
    for (std::size_t i = 0; i < img.pixels.size(); i += 4) {
        img.pixels[i] = 10;
        img.pixels[i + 1] = 200;
        img.pixels[i + 2] = 90;
        img.pixels[i + 3] = 255;
    }
    auto small = resize(img, 3, 5);
    ASSERT_EQ(small.width, 3);
    ASSERT_EQ(small.height, 5);
    for (int c = 0; c < 4; ++c) EXPECT_NEAR(small.at(1, 2)[c], img.at(0, 0)[c], 2);
}

TEST(Images, SvgRasterisesAtTheAskedSize) {
    std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect x="0" y="0" width="5" height="10" fill="#ff0000"/></svg>)";
    auto img = rasterize_svg({reinterpret_cast<std::uint8_t const*>(svg.data()), svg.size()}, 20, 20);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 20);
    EXPECT_EQ(img->at(4, 10)[0], 255);
    EXPECT_EQ(img->at(4, 10)[3], 255);
    EXPECT_EQ(img->at(15, 10)[3], 0);
    std::string bad = "<svg";
    EXPECT_FALSE(rasterize_svg({reinterpret_cast<std::uint8_t const*>(bad.data()), bad.size()}, 20, 20));
    EXPECT_FALSE(rasterize_svg({reinterpret_cast<std::uint8_t const*>(svg.data()), svg.size()}, 0, 20));
}

}  // namespace
}  // namespace platform::ui::image
