// Opaque rectangles are drawn only where later opaque ones leave them. Each
// scene is rendered that way and with every box drawn whole: the pixels
// must be the same.
#include <cstring>
#include <vector>

#include "platform/ui/div.h"
#include "window_fixture.h"

namespace platform::ui::testing {
namespace {

// The window, the scenes and the default clip of `box()` all use this size. Rendered at scale 1 it
// gives 200 by 120 pixels, so scene coordinates are pixel coordinates.
constexpr Size kView{200, 120};

QuadPrimitive box(float x, float y, float w, float h, Hsla color, Bounds clip = bounds(0, 0, 200, 120)) {
    QuadPrimitive q;
    q.bounds = bounds(x, y, w, h);
    q.clip = clip;
    q.background = color;
    return q;
}

QuadPrimitive rounded(float x, float y, float w, float h, Hsla color) {
    QuadPrimitive q = box(x, y, w, h, color);
    q.radii = {5, 5, 5, 5};
    return q;
}

// The four border widths differ, so a side taken for another after a cut would change pixels.
QuadPrimitive bordered(float x, float y, float w, float h, Hsla fill, Hsla border) {
    QuadPrimitive q = box(x, y, w, h, fill);
    q.border_widths = {2, 3, 4, 1};
    q.border_color = border;
    return q;
}

// A false `fewer` means only that the instance count goes unchecked, not that it must stay the
// same.
struct Case {
    char const* what;
    std::vector<Primitive> primitives;
    // Whether cutting leaves fewer boxes to draw (some wholly covered).
    bool fewer = false;
};

std::vector<Case> cases() {
    Hsla const grey = rgb(0x808080), red = rgb(0xff0000), blue = rgb(0x0000ff), green = rgb(0x00ff00);
    std::vector<Case> out;
    // Red ends at x = 99 and blue and green begin at 100, so the grey column between them has to
    // survive the cutting.
    out.push_back({"panels over a background leave a seam of it",
                   {box(0, 0, 200, 120, grey), box(0, 0, 99, 120, red), box(100, 0, 100, 60, blue),
                    box(100, 60, 100, 60, green)}});
    out.push_back({"a box wholly under a later one, with others between",
                   {box(0, 0, 200, 120, grey), box(20, 20, 100, 60, green), rounded(30, 30, 40, 20, red),
                    box(40, 25, 50, 30, rgba(0x0000ff80)), box(10, 10, 120, 80, blue)}});
    out.push_back(
        {"a translucent box over it hides nothing",
         {box(0, 0, 200, 120, grey), box(20, 20, 100, 60, red), box(0, 0, 200, 120, rgba(0x00ff0080))}});
    // The clip leaves blue only x from 50 to 110. Red, from 10 to 160, must still show on both
    // sides of it.
    out.push_back({"a later box covers only its clip",
                   {box(0, 0, 200, 120, grey), box(10, 10, 150, 90, red),
                    box(0, 0, 200, 120, blue, bounds(50, 0, 60, 120))}});
    // Blue reaches from 5.5 to 155.5 and so encloses red, yet its edge pixels are only partly
    // covered.
    out.push_back({"a later box off whole pixels hides nothing",
                   {box(0, 0, 200, 120, grey), box(10, 10, 100, 80, red), box(5.5f, 5.5f, 150, 100, blue)}});
    out.push_back({"a later rounded box hides nothing",
                   {box(0, 0, 200, 120, grey), box(10, 10, 100, 80, red), rounded(0, 0, 200, 120, blue)}});
    // Blue takes red's part up to x = 80, and green, from 60 on, takes the remaining 80 to 140.
    // Together they also cover the grey, so neither of the first two boxes needs drawing.
    out.push_back({"what one box leaves, the next covers",
                   {box(0, 0, 200, 120, grey), box(20, 20, 120, 80, red), box(0, 0, 80, 120, blue),
                    box(60, 0, 140, 120, green)},
                   true});
    // Blue takes red's lower right corner from (60, 40) on, which leaves the L. Green, at 20 to 40
    // by 20 to 30, then makes the hole in its upper arm.
    out.push_back({"a box cut to an L and a hole",
                   {box(0, 0, 200, 120, grey), box(10, 10, 160, 100, red), box(60, 40, 200, 200, blue),
                    box(20, 20, 20, 10, green)}});
    out.push_back({"bordered boxes over a background",
                   {box(0, 0, 200, 120, grey), bordered(0, 0, 120, 120, red, blue),
                    bordered(120, 0, 80, 120, green, red)},
                   true});
    // Cut by a grid of small boxes, it would fall into too many parts.
    Case grid{"a box under a grid of small ones", {box(0, 0, 200, 120, grey), box(10, 10, 180, 100, red)}};
    // Ten columns by six rows give 60 boxes of 12 pixels with gaps of 8, through which the red
    // must show. Neighbours alternate in colour.
    for (int y = 0; y < 120; y += 20)
        for (int x = 0; x < 200; x += 20)
            grid.primitives.emplace_back(
                box(static_cast<float>(x), static_cast<float>(y), 12, 12, (x + y) % 40 ? blue : green));
    out.push_back(std::move(grid));
    return out;
}

class CoveredBoxes : public RealWindowTest {};

TEST_F(CoveredBoxes, CutBoxesGiveThePixelsOfWholeOnes) {
    open({kView.width, kView.height}, [](Window&, App&) { return div().into_any(); });
    settle();
    auto* r = runtime->offscreen_renderer();
    ASSERT_TRUE(r);
    for (auto const& c : cases()) {
        Scene scene;
        scene.primitives = c.primitives;
        r->set_cut_covered_boxes(false);
        auto whole = r->render_to_image(scene, kView, 1, kWhite);
        // Read before the second render, because `last_frame()` then tells of that one.
        std::size_t const whole_instances = r->last_frame().instances;
        r->set_cut_covered_boxes(true);
        auto cut = r->render_to_image(scene, kView, 1, kWhite);
        ASSERT_TRUE(whole && cut) << c.what;
        ASSERT_EQ(whole->pixels.size(), cut->pixels.size()) << c.what;
        int off = 0;
        for (std::size_t i = 0; i < whole->pixels.size(); i += 4)
            if (std::memcmp(&whole->pixels[i], &cut->pixels[i], 4) != 0) ++off;
        EXPECT_EQ(off, 0) << c.what;
        // The second render was the cut one, so `last_frame()` now holds its count. This shows
        // that the cutting took place, which equal pixels alone cannot.
        if (c.fewer) {
            EXPECT_LT(r->last_frame().instances, whole_instances) << c.what;
        }
    }
}

}  // namespace
}  // namespace platform::ui::testing
