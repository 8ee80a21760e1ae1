/*
 * Checks that images decoded and resized ahead of drawing equal those made on demand. One test
 * draws the same picture from two separate byte vectors, one of them prepared, and compares the
 * frames. The other asks for the prepared results directly and compares them with a plain decode
 * and resize. Prepared results are found by the address of the byte vector, so the tests keep each
 * vector alive and look it up by the same pointer.
 */
#include <gtest/gtest.h>

#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "platform/ui/image/image.h"
#include "platform/ui/image/prepared.h"
#include "window_fixture.h"

namespace platform::ui::testing {
namespace {

// A picture whose colour and alpha change at every pixel, so that a wrong
// filter, size, or a missing premultiply shows in the drawn pixels.
std::vector<std::uint8_t> gradient_png() {
    // Alpha runs from 64 to 64 + 126 = 190, so no pixel is opaque or fully clear and
    // premultiplying matters everywhere.
    image::RgbaImage img;
    img.width = img.height = 64;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            img.pixels.insert(
                img.pixels.end(),
                {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 4),
                 static_cast<std::uint8_t>((x * y) % 256), static_cast<std::uint8_t>(64 + (x + y) % 192)});
    auto png = image::encode_png(img);
    return png ? *png : std::vector<std::uint8_t>{};
}

Div at_box(float x, float y) { return std::move(div().absolute().left(x).top(y)); }

class PreparedImageDraw : public RealWindowTest {};

// Bytes prepared ahead draw exactly what the same bytes decoded while
// drawing do, at each scale, including one whose size was not prepared.
TEST_F(PreparedImageDraw, PreparedImagesDrawTheSamePixelsAsOnesDecodedWhileDrawing) {
    auto const png = gradient_png();
    ASSERT_FALSE(png.empty());
    // Two vectors with equal contents but different addresses: preparing one must leave the other
    // unknown.
    auto prepared = std::make_shared<std::vector<std::uint8_t> const>(png);
    auto fresh = std::make_shared<std::vector<std::uint8_t> const>(png);
    // The picture is 20 units wide, so scales 1 and 2 need the 20 and 40 pixel versions. Scale 1.5
    // needs 30, which is not there.
    image::prepare_image(prepared, {{20, 20}, {40, 40}});
    ASSERT_EQ(image::prepared_decodable(prepared.get()), true);
    ASSERT_FALSE(image::prepared_decodable(fresh.get()));
    // The view reads `current` by reference, so `refresh()` after an assignment builds a scene
    // with the other bytes.
    auto current = prepared;
    Window& w = open({60, 60}, [&](Window&, App&) {
        return div()
            .size_full()
            .bg(kWhite)
            .child(at_box(4, 4).child(Img::from_bytes(current).size(20, 20).rounded(4)))
            .into_any();
    });
    auto* r = runtime->offscreen_renderer();
    ASSERT_TRUE(r);
    for (float scale : {1.f, 2.f, 1.5f}) {
        std::vector<image::RgbaImage> shots;
        for (auto const& bytes : {prepared, fresh}) {
            current = bytes;
            w.refresh();
            settle();
            auto shot = r->render_to_image(w.scene(), w.viewport_size(), scale, kWhite);
            ASSERT_TRUE(shot);
            shots.push_back(std::move(*shot));
        }
        EXPECT_TRUE(shots[0].pixels == shots[1].pixels) << "at scale " << scale;
        // Something was drawn: the picture, not the white behind it.
        int const mid = static_cast<int>(14 * scale);
        // The picture spans 4 to 24 units, so its centre is at 14, or pixel 21 at scale 1.5.
        Pixel p = at(shots[0], mid, mid);
        EXPECT_FALSE(p.r == 255 && p.g == 255 && p.b == 255) << "at scale " << scale;
    }
}

TEST(PreparedImages, SizesAreTheResizeOfTheDecodeAndUndecodableBytesAreKnown) {
    auto const png = gradient_png();
    auto bytes = std::make_shared<std::vector<std::uint8_t> const>(png);
    auto junk = std::make_shared<std::vector<std::uint8_t> const>(std::vector<std::uint8_t>{1, 2, 3, 4});
    {
        // The unequal 33 by 7 would show width and height being swapped. The inner scope ends both
        // preparations while their bytes still exist.
        auto prep = image::ImagePreparation::start(bytes, {{16, 16}, {33, 7}});
        auto prep_junk = image::ImagePreparation::start(junk, {{16, 16}});
        ASSERT_TRUE(prep);
        ASSERT_TRUE(prep_junk);
        // Lookups wait for the thread; no join needed first.
        auto decoded = image::decode(*bytes);
        ASSERT_TRUE(decoded);
        for (auto [w, h] : {std::pair{16, 16}, {33, 7}}) {
            auto got = image::prepared_image(bytes.get(), w, h);
            ASSERT_TRUE(got) << w << "x" << h;
            auto want = image::resize(*decoded, w, h);
            EXPECT_EQ(got->width, want.width);
            EXPECT_EQ(got->height, want.height);
            EXPECT_EQ(got->pixels, want.pixels) << w << "x" << h;
        }
        // These bytes decode, but nobody asked for this size, so the lookup finds nothing.
        EXPECT_FALSE(image::prepared_image(bytes.get(), 17, 17));
        // Compared with `false` rather than tested for falsehood: bytes known to be undecodable
        // must be told apart from bytes that were not prepared.
        EXPECT_EQ(image::prepared_decodable(junk.get()), false);
        EXPECT_FALSE(image::prepared_image(junk.get(), 16, 16));
    }
}

}  // namespace
}  // namespace platform::ui::testing
