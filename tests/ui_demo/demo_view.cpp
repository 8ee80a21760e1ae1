/*
 * Builds one static page that puts many kinds of drawing side by side, together with the in-memory
 * assets the page looks up by path. The small helpers each return a finished element or style, and
 * demo_view nests them into a title bar over a row of sidebar and content. Nothing is kept between
 * calls: the whole tree is made anew each time, from constants alone. The assets have to be
 * registered under the exact paths the page uses, and only the gradient image is computed; the
 * icons are SVG text held in the program.
 */
#include "demo_view.h"

#include <cmath>
#include <string>

#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "platform/ui/image/image.h"

namespace demo {

using namespace platform::ui;

namespace {

// The icon shapes are filled with plain black because the visible colour comes from color() at the
// place of use. That lets one shape serve several times, as the circle does for the red, amber and
// green dots in the title bar.
constexpr char kFolderIcon[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><path d="M1 3.5A1.5 1.5 0 0 1 2.5 2h3.6l1.5 1.5h5.9A1.5 1.5 0 0 1 15 5v7.5a1.5 1.5 0 0 1-1.5 1.5h-11A1.5 1.5 0 0 1 1 12.5z" fill="#000"/></svg>)";
constexpr char kSendIcon[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><path d="M1 1l14 7-14 7 2.5-7z" fill="#000"/></svg>)";
constexpr char kCircleIcon[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><circle cx="8" cy="8" r="7" fill="#000"/></svg>)";

// Fills a 64 by 64 RGBA image pixel by pixel and returns it encoded as PNG bytes in a string, the
// form in which assets are stored.
std::string gradient_png() {
    image::RgbaImage img;
    img.width = img.height = 64;
    // Four bytes for each pixel, 16384 in all. The buffer must have its full size before the
    // loops, which write through raw pointers into it.
    img.pixels.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Rows are stored one after another, so the pixel at x = 3, y = 2 starts at byte (2 *
            // 64 + 3) * 4 = 524.
            auto* p = &img.pixels[(y * 64 + x) * 4];
            // The factors keep each channel within a byte at the far edge, where x and y are 63:
            // red reaches 252, green 246, and blue falls to 129. A larger image would need smaller
            // factors, or the casts would wrap.
            p[0] = static_cast<std::uint8_t>(x * 4);
            p[1] = static_cast<std::uint8_t>(120 + y * 2);
            p[2] = static_cast<std::uint8_t>(255 - x * 2);
            // Full alpha, so the image is opaque and only the rounded corners set by the view cut
            // into it.
            p[3] = 255;
        }
    // A failed encode gives an empty string instead of an error, and add_demo_assets then
    // registers the image path with no data.
    auto bytes = image::encode_png(img);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

// Sets the weight alone and leaves the other style fields at their defaults, so size and colour
// can still be given on the text element itself.
TextStyle weight(FontWeight w) {
    TextStyle s;
    s.font_weight = w;
    return s;
}

// Selected and unselected rows share the same padding and corners; selection adds only the
// background, so choosing another row does not move any text.
AnyElement sidebar_item(char const* label, bool selected) {
    return div()
        .flex_row()
        .items_center()
        .gap(8)
        .px(10)
        .py(6)
        .rounded(6)
        .when(selected, [](Div& d) { d.bg(rgb(0xdbe7ff)); })
        .child(svg().path("icons/folder.svg").size(16).color(rgb(0x5b6b86)))
        .child(text(label).size(13))
        .into_any();
}

// Draws a small branch graph by painting straight into the window. The canvas fills its parent,
// which demo_view makes 48 by 110, and all positions are offsets from the bounds it is handed.
AnyElement graph() {
    return into_any(
        canvas({}, [](Bounds b, Window& w, App&) {
            // The two lanes lie 20 apart. In the 48 wide box they sit at 12 and 32, which leaves
            // room for the dots, which reach 5 to either side of the first lane.
            float x0 = b.left() + 12, x1 = b.left() + 32;
            w.paint_path({{{x0, b.top()}, {x0, b.bottom()}}, {}, rgb(0x3b82f6), 2});
            w.paint_path(
                {{{x0, b.top() + 14}, {x1, b.top() + 30}, {x1, b.bottom() - 30}, {x0, b.bottom() - 14}},
                 {},
                 rgb(0xf97316),
                 2});
            // The dots are painted after the lines so that they cover them. At a height of 110
            // their centres fall at 8, 46 and 102 from the top. Each is a 10 by 10 box with
            // corners of 5, half its side, which makes it a circle.
            for (float y : {b.top() + 8, b.top() + 46, b.bottom() - 8})
                w.paint_quad({bounds(x0 - 5, y - 5, 10, 10),
                              {},
                              kWhite,
                              {2, 2, 2, 2},
                              rgb(0x3b82f6),
                              false,
                              {5, 5, 5, 5}});
        }).size_full());
}

}  // namespace

// These paths are the keys demo_view and sidebar_item use, so renaming one here means changing it
// there as well.
void add_demo_assets(MemoryAssets& assets) {
    assets.add("icons/folder.svg", kFolderIcon);
    assets.add("icons/send.svg", kSendIcon);
    assets.add("icons/circle.svg", kCircleIcon);
    assets.add("images/gradient.png", gradient_png());
}

// Ignores both the window and the app, so the page looks the same on each call and has no
// interaction of its own.
AnyElement demo_view(Window&, App&) {
    // The runs given to this text below must match its length. "->" starts at 44, so the runs are
    // 3 for the method, 44 - 3 = 41 for the address with its spaces, 2 for the arrow and 7 for "
    // 200 OK", 53 in total. The address may change freely, since its run is computed, but the
    // method and the status have fixed lengths.
    std::string code = "GET https://api.example.com/v1/users?page=2 -> 200 OK";
    TextStyle method;
    method.color = rgb(0x16a34a);
    method.font_weight = FontWeight::Bold;
    TextStyle status;
    status.color = rgb(0x2563eb);
    // The fixed run lengths below are counted from these words: 4 for "Bold", 2 for a comma and
    // space, 6, 2, 10, 2, 6, then 5 for " and " and 11 for "highlighted". They cover 48 characters
    // and leave " runs." without a run, so changing a word means recounting its run.
    std::string styled = "Bold, italic, underlined, struck and highlighted runs.";
    TextStyle italic;
    italic.italic = true;
    TextStyle under;
    under.underline = true;
    TextStyle strike;
    strike.strikethrough = true;
    TextStyle mark;
    mark.background = rgb(0xfde68a);

    // The sidebar has a fixed width of 200 and may not shrink, while the content column grows into
    // the rest. min_w_0 on that column lets it become narrower than its longest line; without it
    // the long paragraph could push the column wider instead of wrapping.
    return div()
        .size_full()
        .flex_col()
        .bg(rgb(0xf6f7f9))
        .text_color(rgb(0x1f2937))
        .font_family("Inter")
        .child(div()
                   .h(36.f)
                   .flex_row()
                   .items_center()
                   .px(12)
                   .gap(8)
                   .bg(rgb(0xffffff))
                   .border_b(1)
                   .border_color(rgb(0xe5e7eb))
                   .window_control_area(WindowControlArea::Drag)
                   .child(svg().path("icons/circle.svg").size(12).color(rgb(0xef4444)))
                   .child(svg().path("icons/circle.svg").size(12).color(rgb(0xf59e0b)))
                   .child(svg().path("icons/circle.svg").size(12).color(rgb(0x22c55e)))
                   .child(text("Velmor demo").size(13).style(weight(FontWeight::Semibold))))
        .child(
            div()
                .flex_row()
                .flex_grow()
                .child(div()
                           .w(200.f)
                           .flex_none()
                           .flex_col()
                           .p(8)
                           .gap(2)
                           .bg(rgb(0xeef1f5))
                           .border_r(1)
                           .border_color(rgb(0xe5e7eb))
                           .child(div().px(10).py(4).child(text("COLLECTIONS").size(11).color(rgb(0x6b7280))))
                           .child(sidebar_item("Users API", true))
                           .child(sidebar_item("Payments", false))
                           .child(sidebar_item("Ünïcödé ☃ →", false)))
                .child(
                    div()
                        .flex_col()
                        .flex_grow()
                        .min_w_0()
                        .p(20)
                        .gap(14)
                        .child(text("Requests and responses").size(22).style(weight(FontWeight::Bold)))
                        .child(
                            text("Text wraps at word boundaries when the box is narrower than the line, "
                                 "and the renderer draws each glyph from the atlas at its shaped position.")
                                .size(14))
                        .child(
                            div()
                                .p(10)
                                .rounded(6)
                                .bg(rgb(0x111827))
                                .font_family("JetBrains Mono")
                                .child(
                                    text(code)
                                        .size(13)
                                        .color(rgb(0xe5e7eb))
                                        .runs(
                                            {{3, method}, {code.find("->") - 3, {}}, {2, {}}, {7, status}})))
                        .child(text(styled).size(14).runs({{4, weight(FontWeight::Bold)},
                                                           {2, {}},
                                                           {6, italic},
                                                           {2, {}},
                                                           {10, under},
                                                           {2, {}},
                                                           {6, strike},
                                                           {5, {}},
                                                           {11, mark}}))
                        .child(div()
                                   .flex_row()
                                   .gap(12)
                                   .items_center()
                                   .child(div()
                                              .flex_row()
                                              .items_center()
                                              .gap(6)
                                              .px(14)
                                              .py(8)
                                              .rounded(6)
                                              .bg(rgb(0x2563eb))
                                              .text_color(kWhite)
                                              .child(svg().path("icons/send.svg").size(14).color(kWhite))
                                              .child(text("Send").size(13).style(weight(FontWeight::Medium))))
                                   .child(div()
                                              .px(14)
                                              .py(8)
                                              .rounded(6)
                                              .border(1)
                                              .border_color(rgb(0x9ca3af))
                                              .bg(kWhite)
                                              .child(text("Cancel").size(13)))
                                   .child(div()
                                              .px(14)
                                              .py(8)
                                              .rounded(6)
                                              .border(2)
                                              .border_dashed()
                                              .border_color(rgb(0x9333ea))
                                              .child(text("Drop files here").size(13).color(rgb(0x9333ea)))))
                        .child(div()
                                   .flex_row()
                                   .gap(16)
                                   .child(div()
                                              .w(220.f)
                                              .h(110.f)
                                              .p(12)
                                              .flex_col()
                                              .gap(6)
                                              .rounded(10)
                                              .bg(kWhite)
                                              .shadow({rgba(0x0000003a), {0, 4}, 14, 0})
                                              .child(text("Shadowed card")
                                                         .size(14)
                                                         .style(weight(FontWeight::Semibold)))
                                              .child(text("Soft shadows use signed distances.")
                                                         .size(12)
                                                         .color(rgb(0x6b7280))))
                                   .child(Img::from_path("images/gradient.png").size(110, 110).rounded(12))
                                   .child(div().w(48.f).h(110.f).child(graph())))));
}

}  // namespace demo
