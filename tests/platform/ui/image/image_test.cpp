#include "platform/ui/image/image.h"

#include <gtest/gtest.h>
#include <webp/encode.h>
#include <zlib.h>

#include <string_view>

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

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

void chunk(std::vector<std::uint8_t>& png, std::string_view type, std::vector<std::uint8_t> const& data) {
    put32(png, static_cast<std::uint32_t>(data.size()));
    std::size_t from = png.size();
    png.insert(png.end(), type.begin(), type.end());
    png.insert(png.end(), data.begin(), data.end());
    put32(png, static_cast<std::uint32_t>(crc32(0, &png[from], static_cast<uInt>(png.size() - from))));
}

// An 8-bit RGBA PNG of the given header size whose pixel data is
// `inflated` zero bytes, zlib-compressed and split into IDAT chunks of
// `idat_size` bytes.
std::vector<std::uint8_t> png_with_data(std::uint32_t w, std::uint32_t h, std::size_t inflated,
                                        std::size_t idat_size) {
    z_stream z{};
    EXPECT_EQ(deflateInit(&z, 9), Z_OK);
    std::vector<std::uint8_t> zeros(1 << 20), packed, buf(1 << 16);
    for (std::size_t left = inflated;;) {
        std::size_t n = std::min(left, zeros.size());
        left -= n;
        z.next_in = zeros.data();
        z.avail_in = static_cast<uInt>(n);
        int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        int rc;
        do {
            z.next_out = buf.data();
            z.avail_out = static_cast<uInt>(buf.size());
            rc = deflate(&z, flush);
            packed.insert(packed.end(), buf.data(), buf.data() + (buf.size() - z.avail_out));
        } while (z.avail_out == 0);
        if (rc == Z_STREAM_END) break;
    }
    deflateEnd(&z);
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    put32(ihdr, w);
    put32(ihdr, h);
    ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
    chunk(png, "IHDR", ihdr);
    for (std::size_t at = 0; at < packed.size(); at += idat_size)
        chunk(png, "IDAT",
              {packed.begin() + static_cast<std::ptrdiff_t>(at),
               packed.begin() + static_cast<std::ptrdiff_t>(std::min(packed.size(), at + idat_size))});
    chunk(png, "IEND", {});
    return png;
}

TEST(Images, PngWhosePixelDataOutgrowsItsSizeIsRefusedBeforeDecoding) {
    // Pixel data of 4 by 3 pixels, a filter byte and four bytes a pixel per row.
    auto fits = png_with_data(4, 3, 3 * (1 + 4 * 4), 7);
    auto good = decode(fits);
    ASSERT_TRUE(good) << good.error().message;
    EXPECT_EQ(good->width, 4);
    EXPECT_EQ(good->pixels, std::vector<std::uint8_t>(4 * 3 * 4, 0));
    // A tiny image whose 64 MB of zeros pack into a few dozen kilobytes.
    auto bomb = png_with_data(1, 1, std::size_t{64} << 20, 1 << 15);
    EXPECT_LT(bomb.size(), std::size_t{1} << 20);
    auto r = decode(bomb);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message, "the image holds more pixel data than its size");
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

TEST(Images, WebPDecodesLikePng) {
    std::vector<std::uint8_t> px;
    for (int i = 0; i < 6; ++i) px.insert(px.end(), {std::uint8_t(i * 40), 7, 200, std::uint8_t(255 - i)});
    std::uint8_t* out = nullptr;
    std::size_t const n = WebPEncodeLosslessRGBA(px.data(), 3, 2, 12, &out);
    std::vector<std::uint8_t> webp(out, out + n);
    WebPFree(out);
    EXPECT_TRUE(can_decode(webp));
    auto img = decode(webp);
    ASSERT_TRUE(img);
    EXPECT_EQ(img->width, 3);
    EXPECT_EQ(img->height, 2);
    EXPECT_EQ(img->pixels, px);
    // The pixel cap is read from the header, before any decoding.
    EXPECT_FALSE(can_decode(webp, 5));
    EXPECT_FALSE(decode(webp, 5));
    // A cut file is refused, not half drawn.
    std::vector<std::uint8_t> cut(webp.begin(), webp.begin() + static_cast<long>(webp.size() / 2));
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

// Sizes under the pixel cap that cairo still cannot make a surface for
// (wider or taller than 32767): an error that says why, not a crash on a
// surface without pixels.
TEST(Images, SvgAtASizeCairoCannotHoldIsAnError) {
    std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10" preserveAspectRatio="none"><rect width="10" height="10" fill="#00f"/></svg>)";
    std::span<std::uint8_t const> bytes{reinterpret_cast<std::uint8_t const*>(svg.data()), svg.size()};
    struct Case {
        int width, height;
    };
    for (auto c : {Case{32768, 1}, Case{1, 40000}}) {
        auto img = rasterize_svg(bytes, c.width, c.height);
        ASSERT_FALSE(img) << c.width << "x" << c.height;
        // With the reason, not only that it failed.
        std::string_view const prefix = "the SVG could not be drawn: ";
        EXPECT_TRUE(img.error().message.starts_with(prefix)) << img.error().message;
        EXPECT_GT(img.error().message.size(), prefix.size()) << img.error().message;
    }
    // The largest size cairo takes still draws.
    auto edge = rasterize_svg(bytes, 32767, 1);
    ASSERT_TRUE(edge) << edge.error().message;
    EXPECT_EQ(edge->at(32766, 0)[3], 255);
}

}  // namespace
}  // namespace platform::ui::image
