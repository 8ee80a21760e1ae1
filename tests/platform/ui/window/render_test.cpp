/*
 * Draws views and hand-made scenes with the real renderer and checks the pixels read back from
 * offscreen images, a framebuffer, the window's buffer or the X server. The expected pixels are
 * worked out from the layout or come from drawing the same content another way. Where a scene has
 * to change, the view holds a variable by reference; the test assigns it, calls `refresh()` and
 * then lets the window draw before it uses `scene()`. The offscreen renderer keeps its atlases and
 * buffers from one draw to the next, so the order of draws is part of several tests, and
 * `last_frame()` has to be read before the next draw replaces it.
 */
#include <epoxy/gl.h>
#include <fmt/format.h>

#include <array>
#include <cmath>

#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "platform/ui/image/image.h"
#include "platform/ui/list.h"
#include "window_fixture.h"

#include <SDL_syswm.h>
// Last: Xlib defines macros (Status, None, Bool) that clash with other names.
#include <X11/Xutil.h>

namespace platform::ui::testing {
namespace {

// The circle touches all four edges of its view box, so the icon's middle is filled and its
// corners are empty. Its black fill is not what appears: the element's own colour is, as the green
// icon in the known scene shows.
constexpr char kCircle[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><circle cx="8" cy="8" r="8" fill="#000"/></svg>)";

// With one opaque colour throughout, scaling the image to whatever size a test needs leaves the
// colour unchanged, so expected values do not depend on the resize filter.
std::string solid_png(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    image::RgbaImage img;
    img.width = img.height = 4;
    for (int i = 0; i < 16; ++i) img.pixels.insert(img.pixels.end(), {r, g, b, 255});
    auto png = image::encode_png(img);
    return {png->begin(), png->end()};
}

// The setters return a reference to the temporary `Div`; moving from it builds the returned value
// before the temporary ends.
Div render_box(float x, float y) { return std::move(div().absolute().left(x).top(y)); }

// Several tests probe this scene at fixed coordinates, so moving or resizing a part means changing
// their points too. The parts stand far enough apart for each to be probed against plain white.
AnyElement known_scene(Window&, App&) {
    return div()
        .size_full()
        .bg(kWhite)
        .child(render_box(20, 20)
                   .w(80.f)
                   .h(60.f)
                   .bg(rgb(0xff0000))
                   .border(4)
                   .border_color(rgb(0x0000ff))
                   .rounded(8))
        .child(render_box(200, 20).child(svg().path("icons/circle.svg").size(32).color(rgb(0x00ff00))))
        .child(render_box(20, 120).id("hello").child(text("Hello").size(24).color(kBlack)))
        .child(render_box(120, 100).w(60.f).h(40.f).border(2).border_dashed().border_color(kBlack))
        .child(render_box(250, 100).child(Img::from_path("images/teal.png").size(40, 40)))
        .child(render_box(20, 170).w(100.f).h(20.f).bg(kWhite).shadow({rgba(0x00000080), {0, 6}, 8, 0}))
        .child(render_box(300, 20).w(40.f).h(40.f).overflow_hidden().child(
            div().w(100.f).h(100.f).bg(rgb(0x0000ff))))
        .child(render_box(300, 100).w(30.f).h(30.f).opacity(0.5f).bg(rgb(0xff0000)))
        .child(render_box(200, 170).w(60.f).h(40.f).child(
            canvas({},
                   [](Bounds b, Window& w, App&) {
                       // The canvas begins at y = 170, so the line's centre is at 190 and its 4
                       // pixel stroke covers 188 to 192. The known scene test probes 190 on it and
                       // 196 beside it.
                       w.paint_path(
                           {{{b.left(), b.top() + 20}, {b.right(), b.top() + 20}}, {}, rgb(0xff00ff), 4});
                   })
                .size_full()))
        .into_any();
}

class Render : public RealWindowTest {
protected:
    void SetUp() override {
        RealWindowTest::SetUp();
        // A skip in the base `SetUp()` returns only from that function, so it has to be asked for
        // here before the fixture's members are used.
        if (IsSkipped()) return;
        // Added before a test opens its window, so the first frame already finds both assets.
        assets->add("icons/circle.svg", kCircle);
        assets->add("images/teal.png", solid_png(0, 128, 128));
    }
};

TEST_F(Render, KnownSceneHasItsColoursAtChosenPoints) {
    Window& w = open({400, 240}, known_scene);
    settle();
    auto shot = runtime->screenshot(w);
    ASSERT_TRUE(shot) << shot.error().message;
    // The points below are in window units and are used as pixel indices, which holds only while
    // the shot is as large as the window.
    ASSERT_EQ(shot->width, 400);
    ASSERT_EQ(shot->height, 240);
    struct Case {
        char const* what;
        int x, y;
        Pixel want;
        int tolerance;
    };
    // The points follow from the layout. The first box begins at x = 20 with a 4 pixel border, so
    // x = 21 is border and 60 is fill. The clipping parent spans 300 to 340 while its child would
    // reach 400, so 320 shows blue and 360 does not. Red at half opacity over white gives 255,
    // 128, 128 after rounding, with one more step of tolerance. Only red, green and blue are
    // compared.
    Case cases[] = {
        {"box fill", 60, 50, {255, 0, 0, 255}, 3},
        {"box border", 21, 50, {0, 0, 255, 255}, 3},
        {"outside the rounded corner", 20, 20, {255, 255, 255, 255}, 3},
        {"icon centre", 216, 36, {0, 255, 0, 255}, 3},
        {"outside the round icon", 201, 21, {255, 255, 255, 255}, 3},
        {"image", 270, 120, {0, 128, 128, 255}, 3},
        {"clipped child inside its parent", 320, 40, {0, 0, 255, 255}, 3},
        {"clipped child outside its parent", 360, 40, {255, 255, 255, 255}, 3},
        {"half-transparent box", 315, 115, {255, 128, 128, 255}, 4},
        {"stroked path", 230, 190, {255, 0, 255, 255}, 3},
        {"beside the path", 230, 196, {255, 255, 255, 255}, 3},
    };
    for (auto const& c : cases) {
        Pixel p = at(*shot, c.x, c.y);
        EXPECT_NEAR(p.r, c.want.r, c.tolerance) << c.what;
        EXPECT_NEAR(p.g, c.want.g, c.tolerance) << c.what;
        EXPECT_NEAR(p.b, c.want.b, c.tolerance) << c.what;
    }
    // The shadow darkens the white below the box, softly.
    Pixel below = at(*shot, 70, 195);
    // The box ends at y = 190, so this point lies in the shadow alone. The shadow is black at
    // about half alpha: at full strength it would leave white at about 127, so a value under 100
    // would mean too much ink.
    EXPECT_LT(below.r, 245);
    EXPECT_GT(below.r, 100);
    // The dashed border has both ink and gaps along its top edge.
    int ink = 0, gap = 0;
    // The box spans x from 120 to 180; leaving out its ends keeps the corners out of the count.
    // The conditional picks which of the two counters is incremented for each of the 52 columns.
    for (int x = 124; x < 176; ++x) (at(*shot, x, 100).r < 100 ? ink : gap)++;
    EXPECT_GT(ink, 10);
    EXPECT_GT(gap, 10);
}

TEST_F(Render, TextInkSitsWithinTheShapedBounds) {
    Window& w = open({400, 240}, known_scene);
    settle();
    auto shot = runtime->screenshot(w);
    ASSERT_TRUE(shot);
    auto box = w.bounds_of("hello");
    ASSERT_TRUE(box);
    TextRun run{5};
    // Shaped at the same size as the element in the scene, so its width predicts where the drawn
    // word should end.
    float width = runtime->text_system().shape_line("Hello", 24, std::span<TextRun const>(&run, 1)).width;
    // The limits start beyond the searched area on the wrong side, so the first ink pixel sets all
    // four. A `right` still at -1 afterwards means that no ink was found.
    int left = 1000, right = -1, top = 1000, bottom = -1;
    // The text's neighbourhood, clear of the dashed box and the shadow.
    for (int y = 112; y < 160; ++y)
        for (int x = 10; x < 116; ++x)
            if (at(*shot, x, y).r < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0) << "no text drawn";
    // The text box begins at x = 20. The H may start a few pixels later because of its side
    // bearing, and the o may likewise end up to 4 pixels before the shaped width.
    EXPECT_GE(left, 20);
    EXPECT_LE(left, 24);
    EXPECT_GE(right, 20 + static_cast<int>(width) - 4);
    EXPECT_LE(right, 20 + static_cast<int>(std::ceil(width)) + 1);
    // The line box begins at y = 120 and is taller than the letters, so ink on its first row would
    // mean that the baseline sits too high.
    EXPECT_GT(top, 120);
    EXPECT_LT(bottom, 120 + static_cast<int>(box->size.height));
    // Cap height of 24 px Inter is about 17 px.
    EXPECT_NEAR(bottom - top, 17, 3);
}

TEST_F(Render, HighDensityFramesAreDrawnAtTheirScale) {
    Window& w = open({400, 240}, known_scene);
    settle();
    auto* r = runtime->offscreen_renderer();
    ASSERT_TRUE(r);
    // The scene stays in window units and only this render is scaled, so the window itself need
    // not be on a dense display.
    auto shot = r->render_to_image(w.scene(), w.viewport_size(), 2, kWhite);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 800);
    // Window points times two: (60, 50) in the fill, (21.5, 50) in the border, which now covers
    // pixels 40 to 48, and (216, 36) at the icon's centre.
    Pixel fill = at(*shot, 120, 100), border = at(*shot, 43, 100), icon = at(*shot, 432, 72);
    EXPECT_GT(fill.r, 250);
    EXPECT_LT(fill.b, 5);
    EXPECT_GT(border.b, 250);
    EXPECT_GT(icon.g, 250);
}

TEST_F(Render, EachGlyphTakesTheColourOfItsRun) {
    // The window stays empty. It is opened for the renderer's sake, and the text goes into a scene
    // made by hand below.
    open({200, 100}, [](Window&, App&) { return div().into_any(); });
    settle();
    auto* r = runtime->offscreen_renderer();
    ASSERT_TRUE(r);
    // Many one-letter runs, alternately red and blue, then a last run that
    // also covers what lies past the runs' end.
    std::string str(40, 'H');
    std::vector<TextRun> runs;
    for (int i = 0; i < 30; ++i) {
        TextRun run{1};
        run.color = i % 2 ? rgb(0x0000ff) : rgb(0xff0000);
        runs.push_back(run);
    }
    // A run of length 0 after 30 runs of one letter. The last ten of the 40 letters lie past the
    // sum of the lengths and must take this run's colour.
    runs.push_back(TextRun{0});
    runs.back().color = rgb(0x00ff00);
    auto line = runtime->text_system().shape_line(str, 20, runs);
    // The check by index further down needs one glyph for each letter, in order.
    ASSERT_EQ(line.glyphs.size(), str.size());
    Scene scene;
    Bounds clip = bounds(0, 0, 1000, 100);
    // The clip is as wide as the image drawn next, so the 200 pixel window does not cut off the
    // later letters.
    scene.primitives.emplace_back(TextPrimitive{{0, 0}, clip, str, line, runs, 30});
    auto shot = r->render_to_image(scene, {1000, 40}, 1, kWhite);
    ASSERT_TRUE(shot);
    for (std::size_t i = 0; i < str.size(); ++i) {
        // The darkest pixel down the glyph's left stem.
        int x0 = static_cast<int>(line.glyphs[i].x);
        // Starts at white, so that the pixel with the lowest channel sum wins. Antialiased edge
        // pixels mix with white and have higher sums, which leaves the one nearest the pure run
        // colour.
        Pixel ink{255, 255, 255, 255};
        for (int x = x0; x < x0 + 5; ++x)
            for (int y = 5; y < 30; ++y) {
                Pixel p = at(*shot, x, y);
                if (p.r + p.g + p.b < ink.r + ink.g + ink.b) ink = p;
            }
        // Letter 30 is the first one past the single-letter runs. Below it the parity matches the
        // one used when the runs were made, with red for even indices.
        Pixel want = i >= 30 ? Pixel{0, 255, 0, 255} : i % 2 ? Pixel{0, 0, 255, 255} : Pixel{255, 0, 0, 255};
        EXPECT_NEAR(ink.r, want.r, 40) << i;
        EXPECT_NEAR(ink.g, want.g, 40) << i;
        EXPECT_NEAR(ink.b, want.b, 40) << i;
    }
}

TEST_F(Render, ShapesTooBigForTheAtlasAreLeftOutWithoutRefillingItEveryFrame) {
    // The icon and the first letter are far larger than an atlas can take, while the last text
    // fits. Emptying the atlas would not make room for the big ones, so trying it would only
    // repeat the work in each frame.
    Window& w = open({400, 240}, [](Window&, App&) {
        return div()
            .size_full()
            .child(svg().path("icons/circle.svg").size(3000).color(kBlack))
            .child(text("W").size(2500))
            .child(text("small").size(14))
            .into_any();
    });
    settle();
    auto* r = runtime->offscreen_renderer();
    ASSERT_TRUE(r);
    for (int frame = 0; frame < 2; ++frame) {
        ASSERT_TRUE(r->render_to_image(w.scene(), w.viewport_size(), 1, kWhite));
        // Checked for the first frame as well: meeting a shape that cannot fit must not cause even
        // one refill.
        EXPECT_FALSE(r->last_frame().atlases_refilled) << "frame " << frame;
    }
}

// Glyphs and an image more than the atlases' first sizes hold make them
// grow: the image is drawn whole, some glyph ink shows, and the next frame
// needs no refill.
TEST_F(Render, AtlasesGrowForWhatTheirFirstSizeCannotHold) {
    Window& w = open({1200, 900}, [](Window&, App&) {
        auto root = div().size_full().bg(kWhite);
        // Fifteen sizes, from 250 to 460. Each needs a glyph image of its own, and as they all lie
        // at the same place their ink stays left of the picture.
        for (int size = 250; size <= 460; size += 15)
            root.child(render_box(0, 0).child(text("W").size(static_cast<float>(size)).color(kBlack)));
        root.child(render_box(480, 100).child(Img::from_path("images/teal.png").size(700, 700)));
        return root.into_any();
    });
    settle();
    auto* r = runtime->offscreen_renderer();
    ASSERT_TRUE(r);
    for (int frame = 0; frame < 2; ++frame) {
        auto shot = r->render_to_image(w.scene(), w.viewport_size(), 1, kWhite);
        ASSERT_TRUE(shot);
        // The first frame may refill while the atlases grow. By the second they must hold
        // everything the scene uses.
        if (frame == 1) {
            EXPECT_FALSE(r->last_frame().atlases_refilled);
        }
        // The picture spans 480 to 1180 by 100 to 800, so these are its centre and points 10
        // pixels inside two opposite corners. A picture only partly copied into the atlas would
        // fail at one of them.
        for (auto [x, y] : {std::pair{490, 110}, {830, 450}, {1170, 790}}) {
            auto const* p = shot->at(x, y);
            EXPECT_NEAR(p[0], 0, 2) << frame << " at " << x << "," << y;
            EXPECT_NEAR(p[1], 128, 2) << frame << " at " << x << "," << y;
            EXPECT_NEAR(p[2], 128, 2) << frame << " at " << x << "," << y;
        }
        int ink = 0;
        // Samples every fourth pixel in each direction and stops short of the picture at x = 480,
        // so that its dark red channel is not counted as ink.
        for (int y = 0; y < 600; y += 4)
            for (int x = 0; x < 470; x += 4) ink += shot->at(x, y)[0] < 100 ? 1 : 0;
        EXPECT_GT(ink, 100) << frame;
    }
}

// An image wider or taller than the colour atlas is yet, drawn beside a
// small one that the atlas already holds, shows its own pixels, not what
// the atlas held where it was placed. The first shape meets the atlas at
// its first size.
TEST_F(Render, ImagesLargerThanTheAtlasInOneDirectionShowTheirOwnPixels) {
    struct Shape {
        char const* name;
        float width, height;
    } const shapes[] = {{"wide and short", 700, 60}, {"narrow and tall", 60, 700}, {"large", 700, 700}};
    // Unlike teal in every channel, so pixels taken from the small image's place in the atlas
    // would be noticed.
    std::string const red = solid_png(200, 30, 30);
    // One vector serves all three shapes; only the drawn size changes from round to round.
    auto const bytes = std::make_shared<std::vector<std::uint8_t> const>(red.begin(), red.end());
    // Held by reference in the view and assigned in the loop. It starts as the first shape, so
    // that opening the window does not draw a larger one and grow the atlas early.
    Shape shape = shapes[0];
    Window& w = open({800, 800}, [&](Window&, App&) {
        return div()
            .size_full()
            .bg(kWhite)
            .child(render_box(0, 0).child(Img::from_path("images/teal.png").size(40, 40)))
            .child(render_box(50, 50).child(Img::from_bytes(bytes).size(shape.width, shape.height)))
            .into_any();
    });
    auto* r = runtime->offscreen_renderer();
    ASSERT_TRUE(r);
    for (auto const& s : shapes) {
        SCOPED_TRACE(s.name);
        shape = s;
        w.refresh();
        settle();
        auto shot = r->render_to_image(w.scene(), w.viewport_size(), 1, kWhite);
        ASSERT_TRUE(shot);
        for (auto [fx, fy] : {std::pair{0.1f, 0.5f}, {0.5f, 0.5f}, {0.9f, 0.9f}}) {
            // The fractions are of the shape and the offset is its position. For the wide one, 0.1
            // and 0.5 give x = 50 + 70 = 120 and y = 50 + 30 = 80.
            int const x = 50 + static_cast<int>(s.width * fx), y = 50 + static_cast<int>(s.height * fy);
            EXPECT_NEAR(at(*shot, x, y).r, 200, 3) << "at " << x << "," << y;
            EXPECT_NEAR(at(*shot, x, y).g, 30, 3) << "at " << x << "," << y;
        }
        // The small image ends at 40 and the other begins at 50, so this point must stay teal even
        // if the atlas was rearranged to take the larger one.
        EXPECT_NEAR(at(*shot, 20, 20).g, 128, 3) << "the small image";
    }
}

TEST_F(Render, ImagesFromBytesAreReleasedWithTheirBytes) {
    auto current = std::make_shared<std::vector<std::uint8_t> const>();
    Window& w = open({200, 100}, [&](Window&, App&) {
        return div().size_full().child(Img::from_bytes(current).size(20, 20)).into_any();
    });
    auto* r = runtime->offscreen_renderer();
    ASSERT_TRUE(r);
    for (std::uint8_t shade : {10, 20, 30}) {
        std::string png = solid_png(shade, shade, shade);
        // The assignment drops the test's hold on the previous bytes, and the rebuilt scene drops
        // the view's. After that nothing should keep the old image in the renderer.
        current = std::make_shared<std::vector<std::uint8_t> const>(png.begin(), png.end());
        w.refresh();
        settle();
        auto shot = r->render_to_image(w.scene(), w.viewport_size(), 1, kWhite);
        ASSERT_TRUE(shot);
        EXPECT_NEAR(at(*shot, 10, 10).r, shade, 2);
        // Without the release the count would grow by one each round and reach 3. The colour check
        // before it makes sure that the one image held is the current one.
        EXPECT_EQ(r->last_frame().images_held, 1u);
    }
}

// Decoded images let go while the UI is idle are decoded again for a size
// not drawn before, from the asset or from the bytes the scene still holds.
TEST_F(Render, ReleasedDecodedImagesAreDecodedAgainForANewSize) {
    std::string png = solid_png(200, 40, 40);
    auto bytes = std::make_shared<std::vector<std::uint8_t> const>(png.begin(), png.end());
    float side = 20;
    Window& w = open({200, 100}, [&](Window&, App&) {
        return div()
            .size_full()
            .bg(kWhite)
            .child(render_box(0, 0).child(Img::from_path("images/teal.png").size(side, side)))
            .child(render_box(100, 0).child(Img::from_bytes(bytes).size(side, side)))
            .into_any();
    });
    auto* r = runtime->offscreen_renderer();
    ASSERT_TRUE(r);
    // The first round draws at 20 and ends by releasing the decoded images. The second asks for
    // 30, which cannot come from the version already resized.
    for (float next : {20.f, 30.f}) {
        side = next;
        w.refresh();
        settle();
        auto shot = r->render_to_image(w.scene(), w.viewport_size(), 1, kWhite);
        ASSERT_TRUE(shot);
        // Gives 15 and then 25. The second point lies outside a picture of size 20, so drawing the
        // old size again would show white there.
        int const inside = static_cast<int>(next) - 5;
        EXPECT_NEAR(at(*shot, inside, inside).g, 128, 3) << "asset image at " << next;
        EXPECT_NEAR(at(*shot, 100 + inside, inside).r, 200, 3) << "bytes image at " << next;
        EXPECT_NEAR(at(*shot, 100 + inside, inside).g, 40, 3) << "bytes image at " << next;
        r->release_decoded_images();
    }
}

// A window whose parts change apart: a scrolled list, a translucent
// overlay and a shadowed tooltip that come and go, a status text.
struct Changing {
    float scroll = 0;
    bool overlay = false;
    // Empty means that no tooltip is drawn; otherwise it is the tooltip's upper left corner.
    std::optional<Point> tooltip;
    std::string status = "ready";
    UniformListScrollHandle list;
};

constexpr Size kChangingSize{360, 260};

// The view keeps a reference to `m`, so the tests declare their `Changing` before opening the
// window and keep it until the end. A change to it shows after the next `refresh()`.
RootView changing_view(Changing& m) {
    return [&m](Window&, App&) {
        auto root = div().size_full().bg(kWhite).flex_row();
        root.child(div().w(90.f).h_full().bg(rgb(0xeeeeee)).child(text("Sidebar").size(13)));
        root.child(div().flex_1().h_full().flex_col().child(div().h(120.f).child(
            uniform_list("rows", 200, [](std::size_t b, std::size_t e, Window&, App&) {
                std::vector<AnyElement> rows;
                // Only the range of rows asked for is built. The list takes rows to be of equal
                // height, so each is fixed at 22: the 200 rows make 4400 units, of which 120 are
                // in sight.
                for (auto i = b; i < e; ++i)
                    rows.push_back(div()
                                       .h(22.f)
                                       .px(6)
                                       .flex_row()
                                       .bg(i % 2 ? rgb(0xf6f6f6) : kWhite)
                                       .child(div().w(8.f).h(8.f).rounded(4).bg(rgb(0x3060c0)))
                                       .child(text(fmt::format("Row {}", i)).size(13))
                                       .into_any());
                return rows;
            }).track_scroll(m.list))));
        // Added to the root last and taken out of the layout, so its parts lie over the sidebar
        // and the list and do not move them when they come and go.
        auto over = div().absolute().left(0).top(0).size_full();
        if (m.overlay) over.child(render_box(140, 60).w(120.f).h(80.f).bg(rgba(0x20408080)).rounded(6));
        if (m.tooltip)
            over.child(render_box(m.tooltip->x, m.tooltip->y)
                           .px(6)
                           .bg(kWhite)
                           .border(1)
                           .border_color(rgb(0x999999))
                           .shadow({rgba(0x00000060), {0, 2}, 6, 0})
                           .child(text("A tooltip").size(12)));
        over.child(render_box(4, 240).child(text(m.status).size(12).color(kBlack)));
        return root.child(std::move(over)).into_any();
    };
}

struct Change {
    char const* what;
    std::function<void(Changing&)> change;
    float redrawn;  // at most this share of the frame drawn again
};

// The steps add up, each changing the state the one before left, so their order matters. The
// limits lie a little above the area touched: the list is 270 by 120 of a 360 by 260 frame, a
// share of 0.35, and may redraw 0.4; the overlay is 120 by 80, a share of 0.10, and may redraw
// 0.15. Scrolling under the overlay also touches the part of it that hangs below the list, hence
// 0.45.
std::vector<Change> changes() {
    return {
        {"first frame", [](Changing&) {}, 1},
        {"nothing changed", [](Changing&) {}, 0},
        {"scrolled", [](Changing& m) { m.list.state().offset = 37; }, 0.4f},
        {"overlay shown", [](Changing& m) { m.overlay = true; }, 0.15f},
        {"scrolled under the overlay", [](Changing& m) { m.list.state().offset = 120; }, 0.45f},
        {"tooltip shown",
         [](Changing& m) {
             m.tooltip = Point{60, 30};
         },
         0.1f},
        {"tooltip moved, overlay gone",
         [](Changing& m) {
             m.tooltip = Point{200, 150};
             m.overlay = false;
         },
         0.5f},
        {"status text changed", [](Changing& m) { m.status = "saved"; }, 0.05f},
        {"tooltip gone, scrolled far",
         [](Changing& m) {
             m.tooltip.reset();
             m.list.state().offset = 3000;
         },
         0.6f},
    };
}

// How many pixels of `shot` differ from `rgb_at(x, y)`.
int differing(image::RgbaImage const& shot, std::function<std::array<int, 3>(int, int)> const& rgb_at) {
    // Alpha is left out. The callback is given coordinates with the top row first, so a source
    // stored in another order has to convert them itself.
    int n = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            auto const* a = shot.at(x, y);
            auto b = rgb_at(x, y);
            if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) ++n;
        }
    return n;
}

// What a framebuffer that keeps its pixels shows after each of the changes,
// each frame drawn onto the one before, against the same frames drawn whole.
TEST_F(Render, FramesDrawnOntoTheLastOneMatchWholeFrames) {
    Changing m;
    Size const size = kChangingSize;
    Window& w = open(size, changing_view(m));
    settle();
    auto* r = runtime->offscreen_renderer();
    ASSERT_TRUE(r);
    int const width = static_cast<int>(size.width), height = static_cast<int>(size.height);
    // A framebuffer of the test's own keeps its pixels between draws, which a window's back buffer
    // need not do after a swap.
    unsigned fbo = 0, tex = 0;
    glGenFramebuffers(1, &fbo);
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // No pixels are supplied, so the contents are undefined until the first step, which must
    // therefore redraw the whole frame.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // Carries what the renderer knows of the last frame from draw to draw. It belongs to this one
    // framebuffer and must not be used for another, because it describes the pixels held there.
    gl::RetainedFrame keep;
    for (auto const& step : changes()) {
        step.change(m);
        w.refresh();
        w.draw();
        // Bound only after `w.draw()`, which does its own drawing; the next call to the renderer
        // then lands in the test's framebuffer.
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        r->draw(w.scene(), size, 1, kWhite, &keep);
        // Taken now, because the whole render further down replaces what `last_frame()` reports.
        Bounds redrawn = r->last_frame().redrawn;
        std::vector<std::uint8_t> kept(static_cast<std::size_t>(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, kept.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        auto whole = r->render_to_image(w.scene(), size, 1, kWhite);
        ASSERT_TRUE(whole) << step.what;
        // GL rows run bottom up.
        EXPECT_EQ(differing(*whole,
                            [&](int x, int y) {
                                // Turns a row counted from the top into one counted from the
                                // bottom: with a height of 260, y = 0 reads row 259.
                                auto const* p =
                                    &kept[(static_cast<std::size_t>(height - 1 - y) * width + x) * 4];
                                return std::array<int, 3>{p[0], p[1], p[2]};
                            }),
                  0)
            << step.what;
        float const share = redrawn.size.width * redrawn.size.height / (size.width * size.height);
        // A limit of 1 stands for a frame that must be redrawn whole, so it is checked exactly.
        // The others are upper bounds, and 0 means that nothing may be redrawn.
        if (step.redrawn == 1)
            EXPECT_EQ(share, 1) << step.what;
        else
            EXPECT_LE(share, step.redrawn) << step.what;
    }
    // A framebuffer that lost its pixels gets a whole frame.
    keep.forget();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    // The scene has not changed since the last step, so without `forget()` this draw would have
    // nothing to redraw.
    r->draw(w.scene(), size, 1, kWhite, &keep);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(r->last_frame().redrawn.size.width, size.width);
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &tex);
}

// One renderer draws frames of many boxes, a few, none and more than at
// first: each shows its own boxes and nothing that an earlier, larger
// frame left in the renderer's buffers.
TEST_F(Render, EachFrameShowsOnlyItsOwnBoxesWhateverTheFramesBeforeHeld) {
    struct Grid {
        int count = 0;
        std::uint32_t hex = 0;
    } grid;
    // Boxes of 4 pixels every 5 leave a white line of one pixel between them. Forty columns by 24
    // rows hold exactly 960 boxes, the largest count used.
    constexpr int kColumns = 40, kStep = 5, kBox = 4;
    Size const size{kColumns * kStep, 24 * kStep};
    Window& w = open(size, [&grid](Window&, App&) {
        auto root = div().size_full().bg(kWhite);
        for (int i = 0; i < grid.count; ++i)
            root.child(
                render_box(static_cast<float>(i % kColumns * kStep), static_cast<float>(i / kColumns * kStep))
                    .w(static_cast<float>(kBox))
                    .h(static_cast<float>(kBox))
                    .bg(rgb(grid.hex)));
        return root.into_any();
    });
    settle();
    auto* r = runtime->offscreen_renderer();
    ASSERT_TRUE(r);
    // The counts fall from 900 to 3 and to none, rise past the first to 960 and fall again to 41.
    // The last fills one row and puts a single box in the second, so leftover boxes would show
    // both beside and below it.
    for (Grid const step : {Grid{900, 0xff0000}, {3, 0x0000ff}, {0, 0}, {960, 0x00ff00}, {41, 0xff00ff}}) {
        grid = step;
        w.refresh();
        w.draw();
        auto shot = r->render_to_image(w.scene(), size, 1, kWhite);
        ASSERT_TRUE(shot) << step.count;
        EXPECT_EQ(differing(*shot,
                            [&](int x, int y) {
                                // A pixel is inside when it is not on a gap line and its cell's
                                // index is below the count. With 41 boxes, pixel (2, 5) is in cell
                                // 40 and coloured, while (7, 5) is in cell 41 and white.
                                bool const in = x % kStep < kBox && y % kStep < kBox &&
                                                y / kStep * kColumns + x / kStep < step.count;
                                if (!in) return std::array<int, 3>{255, 255, 255};
                                return std::array<int, 3>{static_cast<int>(step.hex >> 16 & 0xff),
                                                          static_cast<int>(step.hex >> 8 & 0xff),
                                                          static_cast<int>(step.hex & 0xff)};
                            }),
                  0)
            << step.count << " boxes";
    }
}

// The window itself, as the display shows it, after each change drawn by
// the loop: the same as a screenshot of the frame drawn whole.
TEST_F(Render, TheWindowShowsEachFrameWhole) {
    Changing m;
    Window& w = open(kChangingSize, changing_view(m));
    settle();
    SDL_SysWMinfo info;
    // SDL needs the caller's version filled in before `SDL_GetWindowWMInfo`, which otherwise
    // fails.
    SDL_VERSION(&info.version);
    auto* sdl_window = dynamic_cast<sdl::SdlWindow&>(w.platform_window()).sdl();
    // The pixels are read with Xlib, which needs an X11 window; under another video driver there
    // is no window id to give it.
    if (!SDL_GetWindowWMInfo(sdl_window, &info) || info.subsystem != SDL_SYSWM_X11)
        GTEST_SKIP() << "not an X11 window";
    for (auto const& step : changes()) {
        step.change(m);
        w.refresh();
        // Here the event loop draws and presents the frame, unlike the framebuffer test, which
        // calls `draw()` itself.
        settle(20);
        auto shot = runtime->screenshot(w);
        ASSERT_TRUE(shot) << step.what;
        XImage* img =
            XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, static_cast<unsigned>(shot->width),
                      static_cast<unsigned>(shot->height), AllPlanes, ZPixmap);
        ASSERT_TRUE(img) << step.what;
        // Shifts the mask down to its lowest set bit and the pixel by as much. Mask 0xff0000 gives
        // a shift of 16, so 0x123456 yields 0x12. An empty mask ends the loop at once and yields
        // 0.
        auto channel = [](unsigned long px, unsigned long mask) {
            int shift = 0;
            while (mask && !(mask & 1)) mask >>= 1, ++shift;
            return static_cast<int>((px >> shift) & mask);
        };
        EXPECT_EQ(differing(*shot,
                            [&](int x, int y) {
                                unsigned long px = XGetPixel(img, x, y);
                                return std::array<int, 3>{channel(px, img->red_mask),
                                                          channel(px, img->green_mask),
                                                          channel(px, img->blue_mask)};
                            }),
                  0)
            << step.what;
        // The image belongs to the caller. The comparison above is an `EXPECT`, so a mismatch
        // still reaches this line.
        XDestroyImage(img);
    }
}

// The X server's copy of a window's pixels, top row first; empty when the
// window is not an X11 one.
std::vector<unsigned long> shown_pixels(Window& w) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    auto* sdl_window = dynamic_cast<sdl::SdlWindow&>(w.platform_window()).sdl();
    if (!SDL_GetWindowWMInfo(sdl_window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
    auto const size = w.viewport_size();
    auto const width = static_cast<int>(size.width), height = static_cast<int>(size.height);
    XImage* img = XGetImage(info.info.x11.display, info.info.x11.window, 0, 0, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!img) return {};
    std::vector<unsigned long> out;
    out.reserve(static_cast<std::size_t>(width) * height);
    // Keeps the 24 colour bits. The byte above them carries no colour and could differ between two
    // windows that look the same.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out.push_back(XGetPixel(img, x, y) & 0xffffff);
    XDestroyImage(img);
    return out;
}

// A window resized shows the frame a window opened at the new size shows:
// nothing the loop put into the new back buffer before the frame (to have
// its pages ready) is left over, where the window's colour shows through
// and where opaque boxes cover it all, at widths on both sides of 1,000
// pixels.
TEST_F(Render, AResizedWindowShowsWhatAWindowOpenedAtThatSizeShows) {
    struct Case {
        char const* what;
        RootView view;
    };
    Case const cases[] = {
        {"the window's colour showing",
         [](Window&, App&) {
             return div()
                 .size_full()
                 .child(render_box(0, 0).w(40.f).h(30.f).bg(rgb(0xff0000)))
                 .child(render_box(990, 40).w(30.f).h(200.f).bg(rgba(0x0000ff80)))
                 .child(render_box(20, 60).child(text("Resized").size(18).color(kBlack)))
                 .into_any();
         }},
        {"opaque boxes over all of it",
         [](Window&, App&) {
             return div()
                 .size_full()
                 .bg(rgb(0x203040))
                 .flex_row()
                 .child(div().w(1.f).h_full().bg(rgb(0xffff00)))
                 .child(div().flex_1().h_full().bg(rgb(0x102030)))
                 .child(div().w(7.f).h_full().bg(rgb(0x00ff00)))
                 .into_any();
         }},
    };
    // The sizes grow and shrink in turn, starting from 700 by 500. At 1003 the window's edge also
    // cuts through the translucent box that spans 990 to 1020.
    Size const sizes[] = {{900, 600}, {1100, 760}, {1003, 500}, {640, 480}, {1240, 900}};
    // Waits for both the size and a clean window, because the new size can be known before a frame
    // of that size has been drawn. A time limit turns a resize that does not come into a failure
    // rather than a hang.
    auto wait_for = [&](Window& w, Size s) {
        return runtime->run_until(
            *app, [&] { return w.viewport_size() == s && !w.is_dirty(); }, std::chrono::seconds(10));
    };
    for (auto const& c : cases) {
        Window& w = open({700, 500}, c.view);
        settle();
        if (shown_pixels(w).empty()) GTEST_SKIP() << "not an X11 window";
        auto* sdl_window = dynamic_cast<sdl::SdlWindow&>(w.platform_window()).sdl();
        for (Size s : sizes) {
            auto const where = fmt::format("{} at {}x{}", c.what, s.width, s.height);
            // Only a request: the window system carries it out later, so the size must be waited
            // for before pixels are read.
            SDL_SetWindowSize(sdl_window, static_cast<int>(s.width), static_cast<int>(s.height));
            ASSERT_TRUE(wait_for(w, s)) << where;
            settle();
            auto const resized = shown_pixels(w);
            // Opened over the resized one, which is read first.
            Window& fresh = open(s, c.view);
            ASSERT_TRUE(wait_for(fresh, s)) << where;
            settle();
            auto const opened = shown_pixels(fresh);
            // Closed before the next size, so that it does not lie over the window being resized
            // when that one is read again.
            app->close_window(fresh);
            settle();
            // Must hold before the loop, which indexes both vectors by the length of the first.
            ASSERT_EQ(resized.size(), opened.size()) << where;
            std::size_t differ = 0;
            for (std::size_t i = 0; i < resized.size(); ++i) differ += resized[i] != opened[i];
            EXPECT_EQ(differ, 0u) << where;
        }
        app->close_window(w);
        settle();
    }
}

// Opaque rectangles on whole pixels take a quicker way through the renderer
// than other boxes; each case is drawn twice, plainly and with a corner
// radius too small to show (which sends it the way every rounded box goes),
// over a patterned cell that clips it, and both cells must come out alike.
TEST_F(Render, OpaqueRectanglesGiveThePixelsOfTheBlendedWay) {
    struct Case {
        char const* what;
        float x, y, w, h;
        Hsla color;
    };
    Case const cases[] = {
        {"inside the cell", 6, 5, 20, 12, rgb(0xff0000)},
        {"past the cell's right and bottom edges", 30, 20, 40, 30, rgb(0x00ff00)},
        {"past the cell's left and top edges", -8, -6, 20, 14, rgb(0x2040c0)},
        {"the whole cell and more", -4, -4, 60, 60, rgb(0xc0c0c0)},
        {"translucent colour", 6, 5, 20, 12, rgba(0xff000080)},
    };
    constexpr float kCell = 48;
    // Radius 0 leaves `rounded()` out altogether, so the two cells of a case differ only in that
    // call.
    auto cell = [&](Case const& c, float radius) {
        auto box = render_box(c.x, c.y).w(c.w).h(c.h).bg(c.color);
        if (radius > 0) box.rounded(radius);
        // Stripes below show whatever the box lets through or spills.
        auto under = div().absolute().left(0).top(0).size_full().flex_col();
        for (int i = 0; i < 6; ++i)
            under.child(div().w_full().h(kCell / 6).bg(i % 2 ? rgb(0x808080) : kWhite));
        return div()
            .relative_position()
            .w(kCell)
            .h(kCell)
            .overflow_hidden()
            .child(std::move(under))
            .child(std::move(box));
    };
    // The width is two cells of 48, the gap of 8 and 8 to spare. The five rows with gaps of 1 need
    // 244, and the window is 248 high, so no cell is cut off.
    Window& w = open({2 * kCell + 16, kCell * std::size(cases) + 8}, [&](Window&, App&) {
        auto col = div().size_full().bg(kBlack).flex_col().gap(1);
        for (auto const& c : cases)
            col.child(div().flex_row().gap(8).child(cell(c, 0)).child(cell(c, 0.001f)));
        return col.into_any();
    });
    settle();
    auto shot = runtime->screenshot(w);
    ASSERT_TRUE(shot) << shot.error().message;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Rows repeat every 49 pixels, the cell and the gap of 1 from the view. A change to either
        // gap there has to be made here too.
        int const top = static_cast<int>(i) * static_cast<int>(kCell + 1);
        int off = 0;
        for (int y = 0; y < static_cast<int>(kCell); ++y)
            for (int x = 0; x < static_cast<int>(kCell); ++x) {
                auto const* a = shot->at(x, top + y);
                // The same point in the right-hand cell, which begins after the left one and the
                // gap of 8, at x = 56.
                auto const* b = shot->at(x + static_cast<int>(kCell) + 8, top + y);
                if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) ++off;
            }
        EXPECT_EQ(off, 0) << cases[i].what;
    }
    // The opaque box shows its own colour and nothing else inside it.
    Pixel p = at(*shot, 16, 10);
    // The point lies in the first case's box, which spans 6 to 26 by 5 to 17. An opaque colour
    // must come out exactly, so there is no tolerance.
    EXPECT_EQ(p.r, 255);
    EXPECT_EQ(p.g, 0);
    EXPECT_EQ(p.b, 0);
}

// A box faded to under half an 8-bit step of its colour leaves every pixel
// below it as it was: a rounded bar at whole and part pixel heights, over
// light, dark and mid backgrounds, in opaque and translucent colours, drawn
// at that opacity beside the same cells without it.
TEST_F(Render, ABoxUnderHalfAStepOfItsColourChangesNoPixel) {
    Hsla const backs[] = {kWhite, kBlack, rgb(0x1e1f22), rgb(0x7f8081)};
    Hsla const bars[] = {rgb(0x6f737a), kWhite, rgba(0xffffff99), rgba(0x00000040)};
    // Quarter steps put the bar's top and bottom edges at different coverages, so partly covered
    // pixels are tested as well as full ones.
    float const tops[] = {4, 4.25f, 4.5f, 4.75f};
    constexpr float kCell = 16;
    // One column for each pair of bar colour and height, 16 in all; each background gets a row.
    constexpr int kColumns = static_cast<int>(std::size(bars) * std::size(tops));
    auto cell = [&](Hsla back, Hsla bar, float top, float opacity) {
        auto c = div().relative_position().w(kCell).h(kCell).bg(back);
        // Opacity 0 adds no bar at all, which makes that grid the reference and not merely a very
        // faint drawing.
        if (opacity > 0) c.child(render_box(5, top).w(6.f).h(9.f).rounded(3).opacity(opacity).bg(bar));
        return c;
    };
    Window& w = open({2 * kColumns * kCell + 8, std::size(backs) * kCell}, [&](Window&, App&) {
        auto row = div().size_full().bg(kBlack).flex_row().gap(8);
        // At 0.49 / 255 even white over black adds only 0.49 of one step, which rounds back to 0.
        // The first grid, without bars, is drawn on the left.
        for (float opacity : {0.f, 0.49f / 255}) {
            auto grid = div().flex_col();
            for (auto back : backs) {
                auto line = div().flex_row();
                for (auto bar : bars)
                    for (float top : tops) line.child(cell(back, bar, top, opacity));
                grid.child(std::move(line));
            }
            row.child(std::move(grid));
        }
        return row.into_any();
    });
    settle();
    auto shot = runtime->screenshot(w);
    ASSERT_TRUE(shot) << shot.error().message;
    // The second grid begins after the first, 256 pixels wide, and the gap of 8, so its matching
    // pixel is 264 further right.
    int const width = kColumns * static_cast<int>(kCell), half = width + 8;
    int off = 0;
    for (int y = 0; y < static_cast<int>(std::size(backs) * kCell); ++y)
        for (int x = 0; x < width; ++x) {
            auto const* a = shot->at(x, y);
            auto const* b = shot->at(x + half, y);
            if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) ++off;
        }
    EXPECT_EQ(off, 0);
}

// A warm-up put off past the first frame: it changes no pixel of the frame
// in the window's buffer when it comes, and comes once.
TEST_F(Render, AWarmUpPutOffDrawsNothingAndComesOnce) {
    Size const size{400, 240};
    auto* r = runtime->offscreen_renderer();
    ASSERT_TRUE(r);
    // Asked for before the window opens, so that the first frame is drawn with the warm-up still
    // owed.
    r->warm_up_later();
    Window& w = open(size, known_scene);
    w.draw();
    auto* sdl_window = dynamic_cast<sdl::SdlWindow&>(w.platform_window()).sdl();
    // Makes the window's own drawable current, so the draw and the two reads below all use that
    // window's buffer.
    ASSERT_EQ(SDL_GL_MakeCurrent(sdl_window, SDL_GL_GetCurrentContext()), 0);
    int const width = static_cast<int>(size.width), height = static_cast<int>(size.height);
    auto read = [&] {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    };
    // Drawn straight into the buffer and not presented. No swap comes between the two reads, so a
    // difference could come only from the warm-up.
    r->draw(w.scene(), size, 1, kWhite);
    auto const drawn = read();
    // True reports that owed work was done. The second call must return false, as nothing is owed
    // any more.
    EXPECT_TRUE(r->finish_warm_up(size, 1));
    EXPECT_TRUE(read() == drawn);
    EXPECT_FALSE(r->finish_warm_up(size, 1));
}

// Glyphs rasterised ahead at the subpixel offsets their text was not yet
// drawn at give the pixels a frame that rasterises them itself gives: text
// moved by quarters of a pixel, at two sizes and a high density, drawn by
// a renderer that rasterised the offsets ahead and by a fresh one.
TEST_F(Render, GlyphsRasterisedAheadDrawWhatTheFrameWouldHaveDrawn) {
    struct Case {
        float size, scale;
    };
    for (Case c : {Case{13, 1}, Case{22, 1}, Case{13, 2}}) {
        auto const where = fmt::format("{} px at scale {}", c.size, c.scale);
        // The view reads this by reference. The second text moves by half as much, so a shift of
        // 0.25 also tests an offset of 0.125.
        float shift = 0;
        Window& w = open({300, 120}, [&](Window&, App&) {
            return div()
                .size_full()
                .bg(kWhite)
                .child(render_box(10 + shift, 10).child(text("Resize me: Wg&Q").size(c.size).color(kBlack)))
                .child(render_box(40 + shift / 2, 60)
                           .child(text("half steps").size(c.size).color(rgb(0x2040a0))))
                .into_any();
        });
        settle();
        auto* ahead = runtime->offscreen_renderer();
        ASSERT_TRUE(ahead);
        // The loop may have rasterised them already; the first frame owes
        // those of its own.
        ASSERT_TRUE(ahead->render_to_image(w.scene(), w.viewport_size(), c.scale, kWhite)) << where;
        // Works off the owed glyphs a few at a time until none are left. The bound on the turns
        // makes a renderer that does not finish fail the check below instead of hanging.
        for (int turn = 0; turn < 1000 && ahead->rasterize_owed_variants(4); ++turn) {}
        EXPECT_FALSE(ahead->variants_owed()) << where;
        // The last shift goes past a whole pixel, so the whole and the fractional part of the
        // position must both be right.
        for (float s : {0.25f, 0.5f, 0.75f, 1.125f}) {
            shift = s;
            w.refresh();
            w.draw();
            // Made anew for each shift, so it has no glyphs from earlier offsets and has to
            // rasterise what this frame needs.
            auto fresh = gl::Renderer::create(runtime->text_system(), *assets);
            ASSERT_TRUE(fresh) << where;
            auto const drawn = ahead->render_to_image(w.scene(), w.viewport_size(), c.scale, kWhite);
            auto const expected = (*fresh)->render_to_image(w.scene(), w.viewport_size(), c.scale, kWhite);
            ASSERT_TRUE(drawn && expected) << where;
            // Still describes the frame drawn by `ahead`, since the other image came from a
            // renderer with its own record.
            EXPECT_FALSE(ahead->last_frame().atlases_refilled) << where;
            EXPECT_EQ(differing(*drawn,
                                [&](int x, int y) {
                                    auto const* p = expected->at(x, y);
                                    return std::array<int, 3>{p[0], p[1], p[2]};
                                }),
                      0)
                << where << ", shifted " << s;
        }
        // The view refers to `shift` and `c`, which end with this round of the loop, so the window
        // has to go first.
        app->close_window(w);
        settle();
    }
}

// More glyphs than a quiet turn rasterises ahead: the loop comes back for
// the rest without waiting for input.
TEST_F(Render, TheLoopRasterisesGlyphOffsetsAheadWhenQuiet) {
    open({600, 120}, [](Window&, App&) {
        return div()
            .size_full()
            .bg(kWhite)
            .child(text("abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789").size(13))
            .into_any();
    });
    // Turns the loop only briefly, so the first frame is out while offsets are still owed.
    runtime->pump(*app, std::chrono::milliseconds(0));
    auto* r = runtime->offscreen_renderer();
    ASSERT_TRUE(r);
    // Needed for the next check to mean anything: with nothing left to do, it would pass without
    // the loop having come back.
    EXPECT_TRUE(r->variants_owed());
    EXPECT_TRUE(runtime->run_until(
        *app, [&] { return !r->variants_owed(); }, std::chrono::seconds(20)));
}

TEST_F(Render, TheLoopWarmsUpOnceTheFirstFramesAreShown) {
    Window& w = open({400, 240}, known_scene);
    settle();
    auto* r = runtime->offscreen_renderer();
    ASSERT_TRUE(r);
    // The test does not ask for the warm-up itself; it only keeps the loop running until nothing
    // is owed.
    EXPECT_TRUE(runtime->run_until(
        *app, [&] { return !r->warm_up_owed(); }, std::chrono::seconds(20)));
    // False shows that the loop really finished the work and left none for a direct call.
    EXPECT_FALSE(r->finish_warm_up(w.viewport_size(), 1));
}

}  // namespace
}  // namespace platform::ui::testing
