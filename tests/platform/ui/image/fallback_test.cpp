/*
 * Checks that an image element built from bytes paints the image when they decode and builds its
 * fallback when they do not.
 */
#include <gtest/gtest.h>

#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "platform/ui/harness.h"
#include "platform/ui/image/image.h"

namespace platform::ui {
namespace {

TEST(ImageFallback, BytesNoDecoderReadsShowTheFallbackAndGoodOnesTheImage) {
    image::RgbaImage px;
    px.width = px.height = 2;
    // Two by two pixels at four bytes each make 16 bytes.
    px.pixels.assign(16, 255);
    auto png = image::encode_png(px);
    ASSERT_TRUE(png);
    struct Case {
        char const* what;
        std::vector<std::uint8_t> bytes;
        bool falls_back;
    };
    // Ten bytes hold the 8-byte PNG signature and two more, so the last case looks like a PNG but
    // ends inside its first chunk.
    std::vector<Case> cases{
        {"a PNG", *png, false},
        {"junk", {1, 2, 3, 4, 5, 6, 7, 8}, true},
        {"nothing", {}, true},
        {"half a PNG", std::vector<std::uint8_t>(png->begin(), png->begin() + 10), true},
    };
    for (auto const& c : cases) {
        TestApp t;
        auto bytes = std::make_shared<std::vector<std::uint8_t> const>(c.bytes);
        auto w = t.open_window({100, 100}, [&](Window&, App&) {
            return div()
                .child(Img::from_bytes(bytes).size(20, 20).with_fallback(
                    [] { return div().id("initials").size(20).into_any(); }))
                .into_any();
        });
        // The id exists only if the fallback was built, so the two checks together show that
        // exactly one of the two appears.
        EXPECT_EQ(w.bounds("initials").has_value(), c.falls_back) << c.what;
        EXPECT_EQ(w.scene().all<ImagePrimitive>().size(), c.falls_back ? 0u : 1u) << c.what;
    }
}

}  // namespace
}  // namespace platform::ui
