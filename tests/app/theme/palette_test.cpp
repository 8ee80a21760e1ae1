/*
 * Turns small pieces of style JSON into themes and compares their colours with fixed hex words or
 * with numbers worked out from a formula. A style goes through convert, which wraps it in a family
 * of one theme, parses that and converts the result; field then reads a colour back by name from
 * the palette's own table. Most tests loop over a table of cases. They change no shared state, so
 * their order doesn't matter.
 */
#include "app/theme/palette.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <cmath>

namespace app::theme {
namespace {

namespace json = platform::json;
using domain::theme::ZedTheme;

Rgba hex(std::uint32_t h) { return rgba_from_hex(h); }

// A theme of the given appearance from the text of its style object.
Theme convert(std::string_view style_json, bool dark = true) {
    // The style goes in as raw text without escaping, so it has to be a complete JSON value.
    std::string file = R"({"name": "F", "themes": [{"name": "T", "appearance": ")" +
                       std::string(dark ? "dark" : "light") + R"(", "style": )" + std::string(style_json) +
                       "}]}";
    auto family = domain::theme::parse_theme_family(file);
    EXPECT_TRUE(family) << family.error().message;
    return Theme::from_zed_theme(family->themes.at(0));
}

// Walks the table of names and member pointers, so a misspelt name in a case shows up as a
// failure. The result refers into the given theme, which has to outlive it.
Rgba const& field(Theme const& t, std::string_view name) {
    for (auto const& f : palette_fields())
        if (f.name == name) return t.*f.colour;
    ADD_FAILURE() << "no field " << name;
    static Rgba none;
    return none;
}

// For expected values that come from float arithmetic, whose last bits can differ. Colours taken
// over unchanged are compared with == instead. A NaN channel is never near anything.
bool near(Rgba a, Rgba b) {
    auto close = [](float x, float y) { return std::fabs(x - y) < 1e-6f; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

// The fields with a built-in value of each appearance.
struct Builtin {
    char const* field;
    std::uint32_t dark, light;
};
// Fields that copy another one, such as magenta, are checked in the tests instead. Where both
// columns hold the same word, the colour doesn't depend on the appearance.
Builtin const kBuiltins[] = {
    {"syntax_property", 0x8bb5faff, 0x1b66f8ff},
    {"syntax_string", 0xa6e4a2ff, 0x42a228ff},
    {"syntax_number", 0xea9fabff, 0xe94554ff},
    {"syntax_boolean", 0xcca7f8ff, 0x8737edff},
    {"syntax_punctuation", 0x949ab5ff, 0x7c7f92ff},
    {"syntax_comment", 0xbbc3dfff, 0x5b5e77ff},
    {"syntax_tag", 0x8bb5faff, 0x1b66f8ff},
    {"syntax_title", 0xcca7f8ff, 0x8737edff},
    {"editor_background", 0x1d1d2dff, 0xeef2f9ff},
    {"panel_background", 0x191928ff, 0xe4e8efff},
    {"title_bar_background", 0x1a1a29ff, 0xe7eaf1ff},
    {"status_bar_background", 0x191928ff, 0xe4e8efff},
    {"elevated_surface_background", 0x252536ff, 0xe1e4ebff},
    {"element_background", 0x1f1f2fff, 0xebeef5ff},
    {"element_hover", 0x2a2b3bff, 0xdde1eaff},
    {"element_selected", 0x2e2f40ff, 0xd7dbe6ff},
    {"border", 0x363849ff, 0xcdd1ddff},
    {"border_variant", 0x282939ff, 0xdbdfe6ff},
    {"border_focused", 0xb4befeff, 0x7287fdff},
    {"shadow", 0x00000066, 0x0000001f},
    {"text", 0xced7f3ff, 0x4d5069ff},
    {"text_muted", 0xbbc3dfff, 0x5b5e77ff},
    {"text_placeholder", 0x949ab5ff, 0x7c7f92ff},
    {"accent", 0xcca7f8ff, 0x8737edff},
    {"success", 0xa6e4a2ff, 0x42a228ff},
    {"warning", 0xf9e2b0ff, 0xde8d18ff},
    {"info", 0x8bb5faff, 0x1b66f8ff},
    {"error", 0xf58ca9ff, 0xd40237ff},
    {"panel_focused_border", 0x2870bdff, 0x0588f0ff},
    {"info_background", 0x74ade81a, 0xe2e2faff},
    {"warning_border", 0x5d4c2fff, 0xf4e7d1ff},
    {"warning_background", 0xdec1841a, 0xfaf2e6ff},
    {"text_disabled", 0x949ab5ff, 0x7c7f92ff},
    {"element_active", 0x34354aff, 0xd0d4dfff},
    {"background", 0x252536ff, 0xe1e4ebff},
    {"version_control_word_added", 0x2ea04859, 0x2ea04859},
    {"version_control_word_deleted", 0x78081bcc, 0xf85149cc},
    {"line_number", 0x4e5a5fff, 0xb4b4bbff},
    {"created", 0xa1c181ff, 0x669f59ff},
    {"modified", 0xdec184ff, 0xa48819ff},
    {"conflict", 0xdec184ff, 0xa48819ff},
    {"conflict_marker_ours", 0xa1c1811a, 0xa1c1811a},
    {"conflict_marker_theirs", 0x74ade81a, 0x74ade81a},
};

TEST(theme_palette, EmptyStylesGiveTheBuiltInColumns) {
    Theme dark = convert("{}", true);
    Theme light = convert("{}", false);
    Theme fallback = Theme::builtin_light();
    for (auto const& b : kBuiltins) {
        EXPECT_EQ(field(dark, b.field), hex(b.dark)) << b.field;
        EXPECT_EQ(field(light, b.field), hex(b.light)) << b.field;
        EXPECT_EQ(field(fallback, b.field), hex(b.light)) << b.field;
    }
    EXPECT_TRUE(dark.dark);
    EXPECT_FALSE(light.dark);
    EXPECT_EQ(dark.accent_count, 13u);
    EXPECT_EQ(dark.accents[0], hex(0x0090ffff));
    EXPECT_EQ(dark.accents[12], hex(0x5b5bd6ff));
    EXPECT_EQ(dark.background_appearance, BackgroundAppearance::opaque);
    // The selection is the accent with a float alpha of 0.18. No byte expresses that exactly: 0.18
    // * 255 is 45.9, and 46 / 255 is about 0.1804, so the expected colour is put together by hand.
    EXPECT_EQ(dark.selection, (Rgba{hex(0xcca7f8ff).r, hex(0xcca7f8ff).g, hex(0xcca7f8ff).b, 0.18f}));
    EXPECT_EQ(dark.accent_selection.a, 0.32f);
    // Rows that follow another row take its final value.
    EXPECT_EQ(dark.magenta, dark.accent);
    EXPECT_EQ(dark.error_bright, dark.error);
    EXPECT_EQ(dark.version_control_added, dark.success);
    EXPECT_EQ(dark.version_control_modified, dark.warning);
    EXPECT_EQ(dark.version_control_deleted, dark.error);
    EXPECT_EQ(dark.version_control_conflict, dark.text_disabled);
}

TEST(theme_palette, BuiltInLightPaletteHoldsExactBytes) {
    struct Case {
        char const* field;
        std::uint32_t hex;
    };
    // These are fields that kBuiltins leaves out. A row that follows another in a converted theme
    // can have its own value here: error is 0xd40237ff, but error_bright is 0xe94554ff. Alphas are
    // rounded to bytes, so 0.32 for accent_selection becomes 81.6, then 82, which is 0x52.
    Case const cases[] = {
        {"accent_text", 0x7a42dcff},
        {"accent_surface", 0xdae4fcff},
        {"accent_selection", 0x8737ed52},
        {"selection", 0x8737ed2e},
        {"accent_surface_subtle", 0xe7edfaff},
        {"magenta", 0x8737edff},
        {"error_bright", 0xe94554ff},
        {"version_control_added", 0x27a657ff},
        {"version_control_modified", 0xd3b020ff},
        {"version_control_deleted", 0xe06c76ff},
        {"version_control_conflict", 0x7e8086ff},
        {"success_tint", 0x42a2281a},
        {"success_tint_strong", 0x42a22847},
        {"warning_tint", 0xde8d181f},
        {"warning_tint_strong", 0xde8d1847},
        {"info_tint", 0x1b66f81a},
        {"info_tint_strong", 0x1b66f847},
        {"magenta_tint", 0x8737ed1a},
        {"magenta_tint_strong", 0x8737ed47},
        {"error_tint", 0xd402371a},
        {"error_tint_strong", 0xd4023747},
    };
    Theme t = Theme::builtin_light();
    for (auto const& c : cases) EXPECT_EQ(field(t, c.field), hex(c.hex)) << c.field;
    // Each channel must be a whole number of 255ths, as only then does scaling, rounding and
    // dividing give the same float back. An alpha of 0.18f would fail, because it comes back as 46
    // / 255.
    for (auto const& f : palette_fields()) {
        Rgba c = t.*f.colour;
        for (float channel : {c.r, c.g, c.b, c.a})
            EXPECT_EQ(std::round(channel * 255.0f) / 255.0f, channel) << f.name;
    }
    EXPECT_EQ(t.selection.a, 46.0f / 255.0f);
    EXPECT_FALSE(t.dark);
    EXPECT_EQ(t.accent_count, 13u);
    EXPECT_FALSE(palettes_differ(t, Theme::builtin_light()));
}

TEST(theme_palette, ColourNotation) {
    struct Case {
        char const* value;  // JSON
        std::optional<std::uint32_t> colour;
    };
    // Three or four digits are doubled, so #abc becomes aabbcc, and a missing alpha becomes ff.
    // Letter case doesn't matter and outer spaces are dropped. Other lengths, a missing or second
    // hash, and JSON values that aren't strings give no colour.
    Case const cases[] = {
        {R"("#abc")", 0xaabbccff},     {R"("  #abc  ")", 0xaabbccff},  {R"("#ABCD")", 0xaabbccdd},
        {R"("#a1B2c3")", 0xa1b2c3ff},  {R"("#a1b2c3d4")", 0xa1b2c3d4}, {R"("#000")", 0x000000ff},
        {R"("ff0000")", std::nullopt}, {R"("#12345")", std::nullopt},  {R"("#1234567")", std::nullopt},
        {R"("##abc")", std::nullopt},  {R"("#ab#c")", std::nullopt},   {R"("#ggg")", std::nullopt},
        {R"("#")", std::nullopt},      {R"("")", std::nullopt},        {"255", std::nullopt},
        {"null", std::nullopt},        {R"(["#abc"])", std::nullopt},  {R"({"c": "#abc"})", std::nullopt},
    };
    for (auto const& c : cases) {
        auto v = json::parse(c.value);
        ASSERT_TRUE(v) << c.value;
        std::map<std::string, json::Value> colours{{"text", *v}};
        auto got = style_color(colours, "text");
        EXPECT_EQ(got, c.colour ? std::optional(hex(*c.colour)) : std::nullopt) << c.value;
        // Keys are matched by exact case. Only "text" is in the map, so this finds nothing even
        // when the colour is valid.
        EXPECT_FALSE(style_color(colours, "Text"));
    }
}

TEST(theme_palette, BaseColoursDecideBetweenFormulasAndBuiltIns) {
    struct Case {
        char const* name;
        char const* style;
        bool derived;  // panel background computed, not the built-in one
    };
    // Any of the three base keys switches the theme to formulas, provided its value is a usable
    // colour. "white" isn't in hash notation, so that style counts as having no text colour.
    Case const cases[] = {
        {"editor background", R"({"editor.background": "#102030"})", true},
        {"background", R"({"background": "#102030"})", true},
        {"text", R"({"text": "#ffffff"})", true},
        {"unusable text", R"({"text": "white"})", false},
        {"other keys only", R"({"border": "#ffffff", "text.muted": "#ffffff"})", false},
    };
    for (auto const& c : cases) {
        Theme t = convert(c.style);
        // This tells the two ways apart even when the background itself is built in: red 0x1d is
        // 29, and 29 * 0.88 is 25.52, while the built-in panel has 0x19, which is 25.
        EXPECT_EQ(t.panel_background != hex(0x191928ff), c.derived) << c.name;
    }
    // Only text given: the panel comes from the built-in background of the
    // appearance, 0.88 of each colour channel, alpha kept at 1.
    Theme text_only = convert(R"({"text": "#ffffff"})");
    Rgba bg = hex(0x1d1d2dff);
    EXPECT_TRUE(near(text_only.panel_background, {bg.r * 0.88f, bg.g * 0.88f, bg.b * 0.88f, 1.0f}));
    EXPECT_EQ(text_only.title_bar_background, text_only.panel_background);
    Theme light_text = convert(R"({"text": "#000000"})", false);
    Rgba lbg = hex(0xeef2f9ff);
    EXPECT_TRUE(near(light_text.panel_background, {lbg.r * 0.96f, lbg.g * 0.96f, lbg.b * 0.96f, 1.0f}));

    // A panel colour alone doesn't start the formulas, so both bars keep their built-in values.
    // Once a base colour such as text is given too, the bars follow the panel.
    Theme panel_only = convert(R"({"panel.background": "#123456"})");
    EXPECT_EQ(panel_only.panel_background, hex(0x123456ff));
    EXPECT_EQ(panel_only.title_bar_background, hex(0x1a1a29ff));
    EXPECT_EQ(panel_only.status_bar_background, hex(0x191928ff));
    Theme panel_and_text = convert(R"({"panel.background": "#123456", "text": "#eeeeee"})");
    EXPECT_EQ(panel_and_text.title_bar_background, hex(0x123456ff));
    EXPECT_EQ(panel_and_text.status_bar_background, hex(0x123456ff));

    // Formulas run on the final background, text and accent.
    Theme full = convert(R"({"editor.background": "#000000", "text": "#ffffff", "text.accent": "#ff0000",
                             "border": "#0000ff"})");
    // With a black background and white text, a mix shows its weight directly: 0.07 in each
    // channel is 7 percent text over the background.
    EXPECT_TRUE(near(full.element_hover, {0.07f, 0.07f, 0.07f, 1.0f}));
    // Half red accent and half blue border. Blue occurs nowhere else in this style, so it shows
    // that the border colour takes part.
    EXPECT_TRUE(near(full.border_focused, {0.5f, 0.0f, 0.5f, 1.0f}));
    EXPECT_TRUE(near(full.accent_text, {1.0f, 0.14f, 0.14f, 1.0f}));
    EXPECT_TRUE(near(full.accent_surface, {0.1f, 0.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(near(full.accent_surface_subtle, {0.036f, 0.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(near(full.line_number, {0.4f, 0.4f, 0.4f, 1.0f}));
    EXPECT_EQ(full.background, full.elevated_surface_background);
}

TEST(theme_palette, Accents) {
    struct Case {
        char const* name;
        char const* style;
        std::uint64_t count;
        std::uint32_t accent, first, second;
    };
    // Unusable entries are dropped and the rest move up: null then red gives count 1 with red in
    // slot 0, while slot 1 keeps its built-in colour. With none usable the count is 13 again. The
    // main accent is text.accent if usable, then the first listed accent or, where the style lists
    // none, the first player's cursor, and last the built-in value.
    Case const cases[] = {
        {"null then red", R"({"accents": [null, "#ff0000"]})", 1, 0xff0000ff, 0xff0000ff, 0xf76b15ff},
        {"none usable", R"({"accents": [null, 5, "red"]})", 13, 0xcca7f8ff, 0x0090ffff, 0xf76b15ff},
        {"two", R"({"accents": ["#010203", "#040506"]})", 2, 0x010203ff, 0x010203ff, 0x040506ff},
        {"text accent first", R"({"text.accent": "#00ff00", "accents": ["#ff0000"]})", 1, 0x00ff00ff,
         0xff0000ff, 0xf76b15ff},
        {"text accent without hash", R"({"text.accent": "ff0000", "accents": ["#0000ff"]})", 1, 0x0000ffff,
         0x0000ffff, 0xf76b15ff},
        {"player cursor", R"({"text.accent": "ff0000", "players": [{"cursor": "#123456"}]})", 13, 0x123456ff,
         0x0090ffff, 0xf76b15ff},
        {"second player ignored", R"({"players": [{}, {"cursor": "#123456"}]})", 13, 0xcca7f8ff, 0x0090ffff,
         0xf76b15ff},
    };
    for (auto const& c : cases) {
        Theme t = convert(c.style);
        EXPECT_EQ(t.accent_count, c.count) << c.name;
        EXPECT_EQ(t.accent, hex(c.accent)) << c.name;
        EXPECT_EQ(t.accents[0], hex(c.first)) << c.name;
        EXPECT_EQ(t.accents[1], hex(c.second)) << c.name;
        EXPECT_EQ(t.accents[12], hex(0x5b5bd6ff)) << c.name;
    }
    std::string fifteen = R"({"accents": [)";
    // The blue byte carries the index, so a slot tells which entry it holds. With a single digit,
    // index 0 would give #00000, which is no colour. Entry 0x0c fills slot 12, the last one, and
    // two entries are dropped.
    for (int i = 0; i < 15; ++i) fifteen += fmt::format("{}\"#0000{:02x}\"", i ? ", " : "", i);
    Theme many = convert(fifteen + "]}");
    EXPECT_EQ(many.accent_count, 13u);
    EXPECT_EQ(many.accents[12], hex(0x00000cff));
    EXPECT_EQ(many.accent, hex(0x000000ff));
}

TEST(theme_palette, KeysOfEachRowInTheirOrder) {
    struct Case {
        char const* name;
        char const* style;
        char const* field;
        std::uint32_t expected;
    };
    // Fields can share keys and rank them differently: with modified and warning both given, the
    // warning field takes warning and the version control field takes modified. Info tints its
    // background, but hint only sets info. An unusable entry is passed over, so a keyword with a
    // null colour hands over to constant.
    Case const cases[] = {
        {"info alone tints its background", R"({"info": "#00ff00"})", "info_background", 0x00ff0040},
        {"info background wins", R"({"info": "#00ff00", "info.background": "#111111"})", "info_background",
         0x111111ff},
        {"hint sets info", R"({"hint": "#00ff00"})", "info", 0x00ff00ff},
        {"hint leaves the background", R"({"hint": "#00ff00"})", "info_background", 0x74ade81a},
        {"warning over modified", R"({"modified": "#111111", "warning": "#222222"})", "warning", 0x222222ff},
        {"modified for version control", R"({"modified": "#111111", "warning": "#222222"})",
         "version_control_modified", 0x111111ff},
        {"warning tints its background", R"({"warning": "#222222"})", "warning_background", 0x22222240},
        {"error over deleted", R"({"deleted": "#111111", "error": "#222222"})", "error", 0x222222ff},
        {"deleted for version control", R"({"deleted": "#111111", "error": "#222222"})",
         "version_control_deleted", 0x111111ff},
        {"placeholder key", R"({"text.disabled": "#111111", "text.placeholder": "#222222"})",
         "text_placeholder", 0x222222ff},
        {"disabled key", R"({"text.disabled": "#111111", "text.placeholder": "#222222"})", "text_disabled",
         0x111111ff},
        {"conflict falls back to disabled", R"({"text.disabled": "#111111"})", "version_control_conflict",
         0x111111ff},
        {"ignored for conflict", R"({"ignored": "#333333"})", "version_control_conflict", 0x333333ff},
        {"terminal green", R"({"terminal.ansi.green": "#00aa00"})", "success", 0x00aa00ff},
        {"created over success", R"({"success": "#010101", "created": "#020202"})", "success", 0x020202ff},
        {"bright red", R"({"terminal.ansi.bright_red": "#ff1111"})", "error_bright", 0xff1111ff},
        {"magenta", R"({"terminal.ansi.magenta": "#ff00ff"})", "magenta", 0xff00ffff},
        {"magenta tint", R"({"terminal.ansi.magenta": "#ff00ff"})", "magenta_tint", 0xff00ff1a},
        {"selection of the player", R"({"players": [{"selection": "#445566"}]})", "element_selected",
         0x445566ff},
        {"element selected first",
         R"({"element.selected": "#010101", "players": [{"selection": "#445566"}]})", "element_selected",
         0x010101ff},
        {"keyword with a null colour",
         R"({"syntax": {"keyword": {"color": null}, "constant": {"color": "#a1a1a1"}}})", "syntax_boolean",
         0xa1a1a1ff},
        {"keyword used", R"({"syntax": {"keyword": {"color": "#b1b1b1", "font_weight": 700}}})",
         "syntax_boolean", 0xb1b1b1ff},
        {"syntax entry not an object", R"({"syntax": {"property": "#c1c1c1"}})", "syntax_property",
         0x8bb5faff},
        {"line number", R"({"editor.line_number": "#123123"})", "line_number", 0x123123ff},
        {"shadow has no key", R"({"shadow": "#ffffff"})", "shadow", 0x00000066},
        {"spaces around the colour", R"({"border": " #abc "})", "border", 0xaabbccff},
    };
    for (auto const& c : cases) {
        Theme t = convert(c.style);
        Rgba want = hex(c.expected);
        // Alpha written as 0.25 or 0.10 by the formulas, not as a byte.
        if ((c.expected & 0xff) == 0x40) want.a = 0.25f;
        // The comparison below is exact and the bytes are only close: 0x1a is 26 / 255, about
        // 0.102, and 0x40 is 64 / 255, about 0.251. Without these replacements the tint rows would
        // fail.
        if (std::string_view(c.field).ends_with("_tint")) want.a = 0.10f;
        EXPECT_EQ(field(t, c.field), want) << c.name;
    }
    EXPECT_EQ(convert(R"({"background.appearance": "blurred"})").background_appearance,
              BackgroundAppearance::blurred);
    EXPECT_EQ(convert(R"({"background.appearance": "mica_alt_backdrop"})").background_appearance,
              BackgroundAppearance::mica_alt_backdrop);
}

TEST(theme_palette, PaletteComparison) {
    Theme a = convert(R"({"text": "#ffffff"})");
    Theme b = a;
    // The name is no part of the comparison, so a renamed copy still counts as equal.
    b.name = "other";
    EXPECT_FALSE(palettes_differ(a, b));
    b.accent_count = 2;
    EXPECT_TRUE(palettes_differ(a, b));
    b = a;
    b.conflict_marker_theirs.a = std::nanf("");
    // NaN is unequal to itself, so the same NaN in both palettes still counts as a difference. A
    // comparison of raw bytes would miss it.
    a.conflict_marker_theirs.a = std::nanf("");
    EXPECT_TRUE(palettes_differ(a, b));
    EXPECT_TRUE(palettes_differ(convert("{}", true), convert("{}", false)));
}

}  // namespace
}  // namespace app::theme
