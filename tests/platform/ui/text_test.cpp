/*
 * Covers how text is wrapped, cut, styled and typed, and how icons, images, boxes and colours
 * reach the scene. Most tests render a small tree into a test window and then read the primitives
 * it painted, so expected numbers follow from the fake shaper's fixed character widths. The typing
 * tests install a small input handler over a string during prepaint, which means a draw has to
 * come between focusing a field and sending keys. Offsets and colour conversions are checked
 * directly, without a window.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/div.h"
#include "platform/ui/elements.h"
#include "platform/ui/harness.h"

namespace platform::ui {
namespace {

// Collects the painted strings in scene order, one entry per line of text and not per text
// element.
std::vector<std::string> texts(Scene const& s) {
    std::vector<std::string> out;
    for (auto const* t : s.all<TextPrimitive>()) out.push_back(t->text);
    return out;
}

// The fake shaper gives each character half the font size: 7 px at 14 px.
TEST(Text, WrapsAtSpacesToTheBoxWidth) {
    // "alpha beta" needs 10 * 7 = 70 px and the box has 60, so each word gets its own line. The
    // spaces at the breaks belong to no line.
    TestApp t;
    auto w = t.open_window({400, 200}, [&](Window&, App&) {
        return div().flex_col().w(60).child(div().id("para").child(text("alpha beta gamma"))).into_any();
    });
    EXPECT_EQ(texts(w.scene()), (std::vector<std::string>{"alpha", "beta", "gamma"}));
    auto lines = w.scene().all<TextPrimitive>();
    EXPECT_EQ(lines[1]->origin.y, lines[0]->origin.y + lines[0]->line_height);
    // Three lines at 1.3 times the 14 px font size: 54.6 px.
    EXPECT_FLOAT_EQ(w.bounds("para")->size.height, 3 * 14 * 1.3f);
}

TEST(Text, LineBreaksInTheTextEndLines) {
    TestApp t;
    auto w = t.open_window({400, 200}, [&](Window&, App&) {
        // No width is set, so the newline is the only reason to break and the space in "two three"
        // stays.
        return div().flex_col().child(div().id("para").child(text("one\ntwo three"))).into_any();
    });
    EXPECT_EQ(texts(w.scene()), (std::vector<std::string>{"one", "two three"}));
    EXPECT_FLOAT_EQ(w.bounds("para")->size.height, 2 * 14 * 1.3f);
}

TEST(Text, EllipsisCutsToFitAndShortTextStaysWhole) {
    TestApp t;
    auto w = t.open_window({400, 200}, [&](Window&, App&) {
        return div()
            .flex_col()
            .child(div().w(50).child(text("Request name that is long").ellipsis()))
            .child(div().w(200).child(text("Short").ellipsis()))
            .into_any();
    });
    // 50 px holds six characters of 7 px plus the 7 px ellipsis.
    EXPECT_EQ(texts(w.scene()), (std::vector<std::string>{"Reques\xE2\x80\xA6", "Short"}));
}

TEST(Text, StyledRunsCarryTheirColoursAndInheritTheRest) {
    TestApp t;
    auto w = t.open_window({400, 200}, [&](Window&, App&) {
        TextStyle bold;
        bold.font_weight = FontWeight::Bold;
        bold.color = rgb(0xff0000);
        return div()
            .text_color(rgb(0x0000ff))
            .text_size(10)
            .child(text("GET /users").runs({{3, bold}}))
            .into_any();
    });
    auto prims = w.scene().all<TextPrimitive>();
    ASSERT_EQ(prims.size(), 1u);
    // The given run covers the first three characters. The rest of the string forms a second run
    // with the parent's colour.
    ASSERT_EQ(prims[0]->runs.size(), 2u);
    EXPECT_EQ(prims[0]->runs[0].len, 3u);
    EXPECT_EQ(prims[0]->runs[0].font.weight, FontWeight::Bold);
    EXPECT_EQ(prims[0]->runs[0].color, rgb(0xff0000));
    EXPECT_EQ(prims[0]->runs[1].color, rgb(0x0000ff));
    // At size 10 a character is 5 px wide, so ten characters make 50. x 12 is nearest to the
    // boundary at 10, index 2, and index 4 starts at 20.
    EXPECT_EQ(prims[0]->line.width, 50);
    EXPECT_EQ(prims[0]->line.closest_index_for_x(12), 2u);
    EXPECT_EQ(prims[0]->line.x_for_index(4), 20);
}

// The characters take 1, 2, 4 and 1 bytes in UTF-8 but 1, 1, 2 and 1 units in UTF-16. Byte 7, just
// after the emoji, is therefore unit 1 + 1 + 2 = 4.
TEST(Text, Utf16OffsetsCountSurrogatePairs) {
    std::string s = "a\xC3\xA9\xF0\x9F\x98\x80z";  // a, e-acute, an emoji, z
    EXPECT_EQ(utf16_offset_from_utf8(s, 1), 1u);
    EXPECT_EQ(utf16_offset_from_utf8(s, 3), 2u);
    EXPECT_EQ(utf16_offset_from_utf8(s, 7), 4u);
    EXPECT_EQ(utf8_offset_from_utf16(s, 4), 7u);
    // An offset past the end is clamped to the length of the string.
    EXPECT_EQ(utf8_offset_from_utf16(s, 99), s.size());
}

// A one-line editor: text typed through the input method lands in its model.
class LineInput : public InputHandler {
public:
    explicit LineInput(std::string* text) : text_(text) {}
    std::optional<Utf16Range> selected_text_range(Window&, App&) override {
        // The caret is always at the end, given as an empty range in UTF-16 units, while the
        // string itself is UTF-8.
        auto n = utf16_offset_from_utf8(*text_, text_->size());
        return Utf16Range{n, n};
    }
    std::optional<Utf16Range> marked_text_range(Window&, App&) override { return std::nullopt; }
    std::optional<std::string> text_for_range(Utf16Range r, Window&, App&) override {
        // Both ends are converted to byte offsets before cutting, because substr counts bytes.
        auto a = utf8_offset_from_utf16(*text_, r.start), b = utf8_offset_from_utf16(*text_, r.end);
        return text_->substr(a, b - a);
    }
    // Ignores the range and appends, which matches a caret that is always at the end.
    void replace_text_in_range(std::optional<Utf16Range>, std::string_view t, Window&, App&) override {
        *text_ += t;
    }
    // Text still being composed is dropped, so only committed text reaches the string.
    void replace_and_mark_text_in_range(std::optional<Utf16Range>, std::string_view,
                                        std::optional<Utf16Range>, Window&, App&) override {}
    void unmark_text(Window&, App&) override {}
    std::optional<Bounds> bounds_for_range(Utf16Range, Window&, App&) override { return std::nullopt; }

private:
    std::string* text_;
};

TEST(Text, TypedKeysReachTheFocusedInputHandlerOnly) {
    TestApp t;
    std::string typed;
    FocusHandle field = FocusHandle::make();
    auto w = t.open_window({200, 100}, [&](Window&, App&) {
        return div()
            .size_full()
            .child(canvas([&](Bounds, Window& win,
                              App&) { win.handle_input(field, std::make_shared<LineInput>(&typed)); },
                          {})
                       .size_full())
            .into_any();
    });
    // The field is drawn but not focused, so the key must not reach its handler.
    w.keys("a");
    EXPECT_EQ(typed, "");
    field.focus(w.window());
    // Draws again so that the handler is registered with the field focused before keys arrive.
    w.draw();
    // Three keystrokes separated by spaces: the shifted one types a capital and the named one
    // types a space, giving "hI ".
    w.keys("h shift-i space");
    w.type_text("\xC3\xA9");
    EXPECT_EQ(typed, "hI \xC3\xA9");
    // Shortcuts do not type.
    w.keys("ctrl-x");
    EXPECT_EQ(typed, "hI \xC3\xA9");
}

// The text the platform reports with a key, as X11 and Windows report it: a
// chord whose text is the key's own character types nothing; AltGr's
// character (Ctrl+Alt on Windows, right Alt on X11) is typed.
TEST(Text, AChordTypesOnlyACharacterItMadeOfTheKey) {
    // One key event as reported by the platform, with the text expected in the field. The key's
    // name and the reported text are separate, since the rule compares them.
    struct Case {
        char const* name;
        Modifiers mods;
        char const* key;
        std::optional<std::string> text;
        char const* typed;
    } const cases[] = {
        {"a plain key", {}, "q", "q", "q"},
        {"with Shift", {.shift = true}, "q", "Q", "Q"},
        {"Ctrl, which the platform gives no text", {.control = true}, "q", std::nullopt, ""},
        {"Alt with the key's own text", {.alt = true}, "q", "q", ""},
        {"Alt and Shift with the key's own text", {.alt = true, .shift = true}, "q", "Q", ""},
        {"Super with the key's own text", {.platform = true}, "q", "q", ""},
        {"Alt with a space", {.alt = true}, "space", " ", ""},
        {"AltGr as Ctrl and Alt", {.control = true, .alt = true}, "q", "@", "@"},
        {"AltGr as Alt", {.alt = true}, "e", "\xE2\x82\xAC", "\xE2\x82\xAC"},
    };
    for (auto const& c : cases) {
        // A fresh app and string for each case, so that text or focus from one cannot affect the
        // next.
        TestApp t;
        std::string typed;
        FocusHandle field = FocusHandle::make();
        auto w = t.open_window({200, 100}, [&](Window&, App&) {
            return div()
                .size_full()
                .child(canvas([&](Bounds, Window& win,
                                  App&) { win.handle_input(field, std::make_shared<LineInput>(&typed)); },
                              {})
                           .size_full())
                .into_any();
        });
        field.focus(w.window());
        w.draw();
        // Sent as a complete keystroke so that the reported text is chosen by the case. With Alt
        // held, "q" for the key q types nothing, while "@" for the same key is typed. A space from
        // the key named "space" and a capital made with Shift also count as the key's own text.
        w.window().dispatch_keystroke(Keystroke{c.mods, c.key, c.text});
        EXPECT_EQ(typed, c.typed) << c.name;
    }
}

TEST(Icons, SvgTakesTheTextColourUnlessTintedAndImagesFallBack) {
    TestApp t;
    t.assets->add("icons/ok.svg", "<svg/>");
    auto w = t.open_window({200, 100}, [&](Window&, App&) {
        return div()
            .text_color(rgb(0x00ff00))
            .child(svg().path("icons/ok.svg").size(16))
            .child(svg().path("icons/ok.svg").size(16).color(rgb(0xff0000)).rotate(1.5f))
            .child(Img::from_path("avatars/missing.png").size(20, 20).with_fallback([] {
                return div().id("initials").size(20).into_any();
            }))
            .child(Img::from_bytes(std::make_shared<std::vector<std::uint8_t>>(4, 1)).size(20, 20))
            .into_any();
    });
    // The first icon inherits the parent's text colour, while the second has its own colour, which
    // wins.
    auto icons = w.scene().all<SvgPrimitive>();
    ASSERT_EQ(icons.size(), 2u);
    EXPECT_EQ(icons[0]->color, rgb(0x00ff00));
    EXPECT_EQ(icons[1]->color, rgb(0xff0000));
    EXPECT_EQ(icons[1]->rotation, 1.5f);
    // The path was never added to the assets, so the fallback element is laid out in place of the
    // image.
    EXPECT_TRUE(w.bounds("initials"));
    auto images = w.scene().all<ImagePrimitive>();
    // Only the image made from bytes is painted as one. It follows two 16 px icons and the 20 px
    // fallback in a row, so its x is 52.
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0]->bounds.origin.x, 52);
}

TEST(Paint, BordersRadiiShadowsOpacityAndClipping) {
    // The opacity is set on the parent and must reach the background and the shadow of the child.
    TestApp t;
    auto w = t.open_window({200, 100}, [&](Window&, App&) {
        return div()
            .opacity(0.5f)
            .child(div()
                       .id("card")
                       .size(50)
                       .overflow_hidden()
                       .bg(rgb(0xffffff))
                       .border_t(2)
                       .border_color(rgb(0x000000))
                       .border_dashed()
                       .rounded_corners({4, 4, 0, 0})
                       .shadow({hsla(0, 0, 0, 0.5f), {0, 2}, 4, 1})
                       .child(div().id("wide").w(80).h(10).flex_shrink_0().bg(rgb(0xff0000))))
            .into_any();
    });
    auto quads = w.scene().all<QuadPrimitive>();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0]->border_widths.top, 2);
    EXPECT_TRUE(quads[0]->border_dashed);
    EXPECT_EQ(quads[0]->radii.top_left, 4);
    // The opaque white background is halved by the parent's opacity.
    EXPECT_FLOAT_EQ(quads[0]->background.a, 0.5f);
    // The inner box stays 80 px wide because it may not shrink, so the card's 50 px bounds have to
    // clip it.
    EXPECT_EQ(quads[1]->clip, bounds(0, 0, 50, 50));
    auto shadows = w.scene().all<ShadowPrimitive>();
    ASSERT_EQ(shadows.size(), 1u);
    // The 50 px box grows by the spread of 1 on each side and moves down by the offset of 2: x 0 -
    // 1, y 0 + 2 - 1, size 52. The blur does not enlarge the bounds.
    EXPECT_EQ(shadows[0]->bounds, bounds(-1, 1, 52, 52));
    // The shadow's own 0.5 is multiplied by the parent's 0.5.
    EXPECT_FLOAT_EQ(shadows[0]->shadow.color.a, 0.25f);
}

TEST(Color, HslaRoundTripsThroughRgbAndBlends) {
    struct Case {
        const char* name;
        std::uint32_t hex;
    };
    // The grey has equal channels and so no hue or saturation, which a conversion has to handle
    // separately from the coloured cases.
    for (auto c :
         {Case{"red", 0xff0000}, Case{"teal", 0x008080}, Case{"grey", 0x777777}, Case{"orange", 0xffa500}}) {
        Rgba back = rgb(c.hex).to_rgba();
        // Each channel is masked out of the hex value and compared on a 0 to 255 scale. An error
        // below half a step still rounds to the same byte.
        EXPECT_NEAR(back.r * 255, (c.hex >> 16) & 0xff, 0.5) << c.name;
        EXPECT_NEAR(back.g * 255, (c.hex >> 8) & 0xff, 0.5) << c.name;
        EXPECT_NEAR(back.b * 255, c.hex & 0xff, 0.5) << c.name;
    }
    Hsla half_white = kWhite.opacity(0.5f);
    Rgba mixed = kBlack.blend(half_white).to_rgba();
    EXPECT_NEAR(mixed.r, 0.5f, 1e-4);
    // Compared exactly: blending a fully transparent colour must return the base unchanged, not
    // merely close to it.
    EXPECT_EQ(kBlack.blend(kTransparent), kBlack);
}

}  // namespace
}  // namespace platform::ui
