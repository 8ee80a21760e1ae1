/*
 * These tests check font registration, lazy opening, shaping, hit testing, fallback and
 * rasterising in FontTextSystem. Most shape a short string into a ShapedLine and inspect its
 * glyphs, or pass a glyph's font and glyph ids on to rasterize_glyph. Glyph and caret indexes are
 * byte offsets into the UTF-8 text, so the expected numbers follow from the encoded length of each
 * character. Tests that depend on what the machine has installed switch system fallback off, or
 * skip when no suitable font is found.
 */
#include "platform/ui/fonts/font_text_system.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "platform/ui/fonts/embedded_fonts.h"

namespace platform::ui::fonts {
namespace {

// GoogleTest builds a new fixture for each test, so fallback settings and added fonts in one test
// do not reach the next.
class Fonts : public ::testing::Test {
protected:
    void SetUp() override {
        auto fonts = embedded_fonts();
        // A fatal failure here keeps the test body from running, so the bodies can assume that
        // both families are registered.
        ASSERT_TRUE(ts.add_fonts(fonts));
    }
    // Shapes the text as one run that covers all of it. The run length counts bytes, not
    // characters, and a default Font resolves to Inter.
    ShapedLine shape(std::string_view s, Font f = {}, float size = 16) {
        TextRun r;
        r.len = s.size();
        r.font = std::move(f);
        return ts.shape_line(s, size, std::span<TextRun const>(&r, 1));
    }
    FontTextSystem ts;
};

Font mono() { return Font{"JetBrains Mono", FontWeight::Normal, false}; }

TEST(EmbeddedFonts, EightFontFilesAreCompiledIn) {
    auto fonts = embedded_fonts();
    for (auto f : fonts) {
        // The assertion is fatal because the four reads below index into the data without a check
        // of their own.
        ASSERT_GT(f.size(), 100'000u);
        // OpenType (CFF) or TrueType outlines.
        bool otto = f[0] == 'O' && f[1] == 'T' && f[2] == 'T' && f[3] == 'O';
        // The bytes 00 01 00 00 are the version tag that opens a TrueType file, while CFF outlines
        // use the tag OTTO.
        bool ttf = f[0] == 0 && f[1] == 1 && f[2] == 0 && f[3] == 0;
        EXPECT_TRUE(otto || ttf);
    }
}

// The embedded files are described without being opened; a face opens when
// text first needs it and must then shape and draw as a face opened at once
// from a copy of the same bytes (which goes the ordinary way).
TEST(EmbeddedFonts, FacesOpenOnFirstUseAndMatchFacesOpenedFromCopies) {
    FontTextSystem lazy, eager;
    auto fonts = embedded_fonts();
    ASSERT_TRUE(lazy.add_fonts(fonts));
    std::vector<std::vector<std::uint8_t>> copies;
    for (auto f : fonts) copies.emplace_back(f.begin(), f.end());
    // Added in the same order as the embedded files, because font ids are compared between the two
    // systems further down.
    for (auto const& c : copies) ASSERT_TRUE(eager.add_font(c));
    EXPECT_EQ(lazy.opened_faces(), 0u);
    EXPECT_EQ(eager.opened_faces(), fonts.size());
    // Family names must be known from the descriptions alone. The count of 1 after the first
    // shaping also covers this call, so listing the names cannot have opened the whole set.
    EXPECT_EQ(lazy.font_families(), eager.font_families());

    auto shape = [](FontTextSystem& ts, std::string_view text, Font font) {
        TextRun r;
        r.len = text.size();
        r.font = std::move(font);
        return ts.shape_line(text, 15, std::span<TextRun const>(&r, 1));
    };
    shape(lazy, "Wave", Font{"Inter", FontWeight::Normal, false});
    EXPECT_EQ(lazy.opened_faces(), 1u);

    struct Case {
        std::string_view family;
        FontWeight weight;
        bool italic;
    };
    // The cases name eight different family and weight pairs. Inter Medium italic adds no file,
    // being the Medium face slanted, while the last case is the only one to reach JetBrains Mono
    // Bold. The final count of opened faces relies on this list, so a newly embedded weight needs
    // a case here.
    Case const cases[] = {
        {"Inter", FontWeight::Normal, false},          {"Inter", FontWeight::Medium, false},
        {"Inter", FontWeight::Semibold, false},        {"Inter", FontWeight::Bold, false},
        {"Inter", FontWeight::Medium, true},           {"JetBrains Mono", FontWeight::Normal, false},
        {"JetBrains Mono", FontWeight::Medium, false}, {"JetBrains Mono", FontWeight::Semibold, false},
        {"JetBrains Mono", FontWeight::Bold, true},
    };
    // Kerning, and "->" / "!=" that stay apart only in a monospaced face.
    std::string_view const text = "AV Wave -> a != b {0O}";
    for (auto const& c : cases) {
        Font font{std::string(c.family), c.weight, c.italic};
        auto a = shape(lazy, text, font), b = shape(eager, text, font);
        SCOPED_TRACE(std::string(c.family) + " " + std::to_string(static_cast<int>(c.weight)));
        // Fatal, since the loop below uses the glyph count of one line to index both. The float
        // comparisons are exact because both systems should do the same arithmetic on the same
        // font bytes.
        ASSERT_EQ(a.glyphs.size(), b.glyphs.size());
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.ascent, b.ascent);
        EXPECT_EQ(a.descent, b.descent);
        for (std::size_t i = 0; i < a.glyphs.size(); ++i) {
            EXPECT_EQ(a.glyphs[i].glyph_id, b.glyphs[i].glyph_id) << i;
            // Both systems must number faces alike, although one opened them all at registration
            // and the other opens them as the cases need them.
            EXPECT_EQ(a.glyphs[i].font_id, b.glyphs[i].font_id) << i;
            EXPECT_EQ(a.glyphs[i].x, b.glyphs[i].x) << i;
        }
        auto const& g = a.glyphs.front();
        auto ra = lazy.rasterize_glyph(g.font_id, g.glyph_id, 15, 0.25f);
        auto rb = eager.rasterize_glyph(g.font_id, g.glyph_id, 15, 0.25f);
        ASSERT_TRUE(ra && rb);
        EXPECT_EQ(ra->alpha, rb->alpha);
        EXPECT_EQ(std::tie(ra->width, ra->height, ra->left, ra->top),
                  std::tie(rb->width, rb->height, rb->left, rb->top));
    }
    EXPECT_EQ(lazy.opened_faces(), fonts.size());
}

// Several files share a family name, yet each name is listed once. Junk and an empty span are
// refused with false.
TEST_F(Fonts, RegistersBothFamiliesAndRejectsBadData) {
    EXPECT_EQ(ts.font_families(), (std::vector<std::string>{"Inter", "JetBrains Mono"}));
    std::vector<std::uint8_t> junk(64, 7);
    EXPECT_FALSE(ts.add_font(junk));
    EXPECT_FALSE(ts.add_font({}));
}

TEST_F(Fonts, MonospacedAdvancesAreEqualAndProportionalOnesAreNot) {
    auto m = shape("iiiWWW", mono());
    ASSERT_EQ(m.glyphs.size(), 6u);
    // The step comes from two narrow letters and is then compared with two wide ones, glyphs 3 and
    // 4. The tolerance allows for rounding in summed positions.
    float step = m.glyphs[1].x - m.glyphs[0].x;
    EXPECT_GT(step, 0);
    EXPECT_NEAR(m.glyphs[4].x - m.glyphs[3].x, step, 0.01);
    EXPECT_NEAR(m.width, 6 * step, 0.01);

    auto p = shape("iiiWWW");
    // Glyph 3 is the first W, so its x is the width of "iii" and the remainder of the line is the
    // width of "WWW".
    float narrow = p.glyphs[3].x, wide = p.width - p.glyphs[3].x;
    EXPECT_LT(narrow * 2, wide);
}

TEST_F(Fonts, KerningTightensPairsAndCodeKeepsEveryCharacter) {
    // Each letter shaped alone has no neighbour to kern with, so the sum is the unkerned width.
    // The pair must be over half a pixel narrower.
    float av = shape("AV").width, a = shape("A").width, v = shape("V").width;
    EXPECT_LT(av, a + v - 0.5f);
    // No ligatures in the code face: "->" and "!=" stay two glyphs each.
    EXPECT_EQ(shape("->", mono()).glyphs.size(), 2u);
    EXPECT_EQ(shape("a != b", mono()).glyphs.size(), 6u);
}

// Ranges rather than exact values, so the test asks only for a plausible fraction of the size: 14
// to 22 is 0.7 to 1.1 times 20. Descent is a positive distance.
TEST_F(Fonts, LineMetricsComeFromTheFace) {
    auto l = shape("Hg", {}, 20);
    EXPECT_EQ(l.font_size, 20);
    EXPECT_GT(l.ascent, 14);
    EXPECT_LT(l.ascent, 22);
    EXPECT_GT(l.descent, 3);
    EXPECT_LT(l.descent, 8);
}

TEST_F(Fonts, HitTestingMixedWidthTextRoundTripsEveryBoundary) {
    // One, two, three and four byte characters, a wide and a narrow one.
    std::string s = "aé€W😀i";
    ts.set_system_fallback(false);
    auto l = shape(s);
    // The characters take 1, 2, 3, 1, 4 and 1 bytes, so the running sums give these offsets and
    // end at 12, the length of the string.
    std::vector<std::size_t> boundaries{0, 1, 3, 6, 7, 11, 12};
    // Starts below zero so that the first boundary, at x 0, passes the strict comparison.
    float last = -1;
    for (std::size_t b : boundaries) {
        float x = l.x_for_index(b);
        EXPECT_GT(x, last) << b;
        last = x;
        EXPECT_EQ(l.closest_index_for_x(x), b) << b;
        EXPECT_EQ(l.closest_index_for_x(x + 0.4f), b) << b;
    }
    EXPECT_EQ(l.x_for_index(s.size()), l.width);
    EXPECT_EQ(l.closest_index_for_x(-10), 0u);
    EXPECT_EQ(l.closest_index_for_x(l.width + 50), s.size());
    // Halfway between two boundaries picks the nearer one.
    float x_w = l.x_for_index(6), x_e = l.x_for_index(7);
    // The W lies between bytes 6 and 7, so 30% of the way across belongs to its left edge and 70%
    // to its right.
    EXPECT_EQ(l.closest_index_for_x(x_w + (x_e - x_w) * 0.3f), 6u);
    EXPECT_EQ(l.closest_index_for_x(x_w + (x_e - x_w) * 0.7f), 7u);
}

TEST_F(Fonts, StyledRunsPickWeightsAndSlantPerRun) {
    std::string s = "regular bold italic";
    // The run lengths 8, 5 and 6 add up to the 19 bytes of the text, and each of the first two
    // takes in the space after its word.
    std::vector<TextRun> runs(3);
    runs[0].len = 8;
    runs[1].len = 5;
    runs[1].font.weight = FontWeight::Bold;
    runs[2].len = 6;
    runs[2].font.italic = true;
    auto l = ts.shape_line(s, 16, runs);
    ASSERT_EQ(l.glyphs.size(), s.size());
    // With one glyph per ASCII byte, spaces included, a glyph's position equals its byte offset: 8
    // is the b of "bold" and 14 lies inside "italic", which starts at 13.
    auto g_regular = l.glyphs[0], g_bold = l.glyphs[8], g_italic = l.glyphs[14];
    EXPECT_EQ(g_regular.run, 0u);
    EXPECT_EQ(g_bold.run, 1u);
    EXPECT_EQ(g_italic.run, 2u);
    EXPECT_NE(g_regular.font_id, g_bold.font_id);
    EXPECT_EQ(ts.family_of(g_bold.font_id), "Inter");
    // No italic face is embedded: the regular face is slanted.
    EXPECT_EQ(g_italic.font_id, g_regular.font_id | 1u);
    // Bold is wider than regular for the same letters.
    auto reg = shape("bold"), bold = shape("bold", Font{"Inter", FontWeight::Bold, false});
    EXPECT_GT(bold.width, reg.width);
    // An unknown family falls back to the interface font.
    EXPECT_EQ(ts.family_of(shape("x", Font{"No Such Font"}).glyphs[0].font_id), "Inter");
}

TEST_F(Fonts, LineBreaksAndBadBytesShapeWithoutGlyphsOrCrashes) {
    auto l = shape("ab\ncd");
    ASSERT_EQ(l.glyphs.size(), 4u);
    // The newline yields no glyph but still takes a byte, so the third glyph, c, has index 3
    // rather than 2.
    EXPECT_EQ(l.glyphs[2].index, 3u);
    // The literal is split because a hex escape takes in as many hex digits as follow, and b is
    // one of them.
    auto bad =
        shape(std::string("a\xff\xfe"
                          "b",
                          4));
    EXPECT_EQ(bad.len, 4u);
    // Only a and b are sure to give glyphs; the number drawn for the invalid bytes is left open.
    EXPECT_GE(bad.glyphs.size(), 2u);
    EXPECT_EQ(shape("").glyphs.size(), 0u);
}

// Asks fontconfig for installed fonts whose character set includes the given character. The
// pattern holds its own reference to the set, so both are released here.
bool system_has_font_for(char32_t c) {
    FcPattern* pat = FcPatternCreate();
    FcCharSet* cs = FcCharSetCreate();
    FcCharSetAddChar(cs, c);
    FcPatternAddCharSet(pat, FC_CHARSET, cs);
    FcObjectSet* os = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* set = FcFontList(nullptr, pat, os);
    bool any = set && set->nfont > 0;
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(os);
    FcCharSetDestroy(cs);
    FcPatternDestroy(pat);
    // The lookup above started fontconfig's default configuration.
    FcFini();
    return any;
}

TEST_F(Fonts, CharactersTheEmbeddedFontsLackComeFromSystemFonts) {
    std::string s = "snow \xE2\x98\x83 man";  // U+2603
    ts.set_system_fallback(false);
    auto without = shape(s);
    // The snowman takes three bytes but one glyph, so 12 bytes give 10 glyphs. It is glyph 5 at
    // byte 5, and the space after it is glyph 6 at byte 8.
    ASSERT_EQ(without.glyphs.size(), 10u);
    EXPECT_EQ(without.glyphs[5].glyph_id, 0u);  // the missing-glyph box
    // The skip ends the test here, so the missing-glyph checks above run on every machine and the
    // rest only where a font can supply the character.
    if (!system_has_font_for(0x2603)) GTEST_SKIP() << "no system font has U+2603";
    ts.set_system_fallback(true);
    // The same text is shaped again, so the result found with fallback off must not be reused.
    auto with = shape(s);
    ASSERT_EQ(with.glyphs.size(), 10u);
    EXPECT_NE(with.glyphs[5].glyph_id, 0u);
    EXPECT_NE(ts.family_of(with.glyphs[5].font_id), "Inter");
    EXPECT_EQ(with.glyphs[5].index, 5u);
    EXPECT_EQ(with.glyphs[6].index, 8u);
    EXPECT_EQ(ts.family_of(with.glyphs[6].font_id), "Inter");
    EXPECT_GT(with.glyphs[6].x, with.glyphs[5].x);
    // Fonts registered after a fallback face was loaded keep the ids handed out.
    auto before = shape("ab");
    // An embedded file is registered a second time: ids must not shift, and the family list must
    // not grow or take in the fallback family.
    ASSERT_TRUE(ts.add_font(embedded_fonts()[4]));
    EXPECT_EQ(shape("ab").glyphs[0].font_id, before.glyphs[0].font_id);
    EXPECT_EQ(ts.family_of(shape(s).glyphs[5].font_id), ts.family_of(with.glyphs[5].font_id));
    EXPECT_EQ(ts.font_families(), (std::vector<std::string>{"Inter", "JetBrains Mono"}));
}

TEST_F(Fonts, GlyphsRasteriseWithCoverageAndSpacesAreEmpty) {
    auto l = shape("A ");
    // The line was shaped at 16 and is drawn at 32, which works because a glyph id does not depend
    // on the size.
    auto a = ts.rasterize_glyph(l.glyphs[0].font_id, l.glyphs[0].glyph_id, 32, 0);
    ASSERT_TRUE(a);
    EXPECT_GT(a->width, 10);
    EXPECT_GT(a->top, 15);
    // The bitmap has one coverage byte per pixel and no padding between rows.
    EXPECT_EQ(a->alpha.size(), static_cast<std::size_t>(a->width * a->height));
    EXPECT_NE(std::find(a->alpha.begin(), a->alpha.end(), 255), a->alpha.end());
    EXPECT_FALSE(ts.rasterize_glyph(l.glyphs[1].font_id, l.glyphs[1].glyph_id, 32, 0));
    EXPECT_FALSE(ts.rasterize_glyph(999, 1, 32, 0));
    // The slanted instance leans: an upright stem gets wider.
    auto stem = shape("l").glyphs[0];
    auto upright = ts.rasterize_glyph(stem.font_id, stem.glyph_id, 32, 0);
    auto slanted = ts.rasterize_glyph(stem.font_id | 1u, stem.glyph_id, 32, 0);
    ASSERT_TRUE(upright && slanted);
    EXPECT_GE(slanted->width, upright->width + 3);
}

}  // namespace
}  // namespace platform::ui::fonts
