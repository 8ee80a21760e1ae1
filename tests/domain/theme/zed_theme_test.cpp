/*
 * Reads theme families from JSON that allows comments and trailing commas, and picks syntax
 * colours from the result. Parsing comes first: it yields either a family or an error whose
 * message includes the line and column. Some fields are strict and fail the whole file, while
 * others keep odd values or drop them quietly, and the tests fix which is which.
 * pick_syntax_colour then works on a parsed or hand-built style.
 */
#include "domain/theme/zed_theme.h"

#include <gtest/gtest.h>

namespace domain::theme {
namespace {

namespace json = platform::json;

// A theme file as people write them: comments of both kinds, trailing
// commas, a repeated colour and an unknown background appearance.
constexpr char kThemeFile[] = R"({
  "$schema": "https://zed.dev/schema/themes/v0.2.0.json",
  "name": "One", // the family
  "author": "someone",
  "themes": [
    {
      "name": "One Dark",
      "appearance": "dark",
      /* the style block */
      "style": {
        "background.appearance": "Blurred",
        "editor.background": "#282c34ff",
        "border.variant": null,
        "editor.background": "#21252bff",
        "accents": [null, "#be5046ff",],
        "players": [
          {"cursor": null, "selection": "#74ade83d", "extra": 1},
          ["#aaaaaa"],
        ],
        "syntax": {
          "keyword": {"color": null},
          "string": {"color": " #98c379 "},
          "string": {"color": "#98c379ff"},
        },
      },
    },
    {"name": "One Light", "appearance": {"light": null}},
  ],
}
)";

TEST(ThemeFamily, FixtureWithCommentsAndTrailingCommas) {
    auto family = parse_theme_family(kThemeFile);
    // Stops the test on failure and prints the parser's message, since the lines below read
    // through the result.
    ASSERT_TRUE(family) << family.error().message;
    EXPECT_EQ(family->name, "One");
    ASSERT_EQ(family->themes.size(), 2u);
    auto const& dark = family->themes[0];
    EXPECT_EQ(dark.appearance, ThemeAppearance::dark);
    // Values are matched by exact case, so "Blurred" leaves the field empty without failing the
    // file.
    EXPECT_FALSE(dark.style.background_appearance);
    // A repeated colour key is allowed, and the later value replaces the earlier one.
    EXPECT_EQ(dark.style.colours.at("editor.background"), json::Value("#21252bff"));
    // A null colour stays in the map as a null, which differs from a key that was not given.
    EXPECT_EQ(dark.style.colours.at("border.variant"), json::Value());
    ASSERT_EQ(dark.style.accents.size(), 2u);
    EXPECT_TRUE(dark.style.accents[0].is_null());
    ASSERT_EQ(dark.style.players.size(), 2u);
    // A null cursor reads as absent, and the unknown key beside it is ignored.
    EXPECT_FALSE(dark.style.players[0].cursor);
    EXPECT_FALSE(dark.style.players[0].background);
    EXPECT_EQ(dark.style.players[0].selection, json::Value("#74ade83d"));
    // A player may also be an array, filled by position: its first element is the cursor, and a
    // short array is accepted.
    EXPECT_EQ(dark.style.players[1].cursor, json::Value("#aaaaaa"));
    std::string_view candidates[] = {"keyword", "string"};
    // The keyword entry has a null colour, so the choice passes to string. The result packs red,
    // green, blue and alpha from the highest byte down.
    EXPECT_EQ(pick_syntax_colour(dark.style, candidates), 0x98c379ffu);
    std::string_view missing[] = {"comment"};
    EXPECT_FALSE(pick_syntax_colour(dark.style, missing));
    EXPECT_EQ(family->themes[1].appearance, ThemeAppearance::light);
    // A theme without a style gets a default one. The array form of a theme is stricter and needs
    // all three elements.
    EXPECT_EQ(family->themes[1].style, ZedStyle{});
}

// Whole messages are compared, positions included. A missing field is reported at the brace that
// closes its object: in {"themes":[]} that is column 13. Unlike a repeated colour, a repeated
// syntax block is an error.
TEST(ThemeFamily, Errors) {
    struct Case {
        char const* name;
        char const* input;
        char const* error;
    };
    Case const cases[] = {
        {"no name", R"({"themes":[]})", "missing field `name` at line 1 column 13"},
        {"theme without name", R"({"name":"f","themes":[{}]})", "missing field `name` at line 1 column 24"},
        {"appearance in other case", R"({"name":"f","themes":[{"name":"t","appearance":"Dark"}]})",
         "unknown variant `Dark`, expected `light` or `dark` at line 1 column 53"},
        {"appearance of another kind", R"({"name":"f","themes":[{"name":"t","appearance":1}]})",
         "expected value at line 1 column 48"},
        {"appearance with a value", R"({"name":"f","themes":[{"name":"t","appearance":{"dark":1}}]})",
         "invalid type: integer `1`, expected unit at line 1 column 56"},
        {"accents null",
         R"({"name":"f","themes":[{"name":"t","appearance":"dark","style":{"accents":null}}]})",
         "invalid type: null, expected a sequence at line 1 column 77"},
        {"syntax twice",
         R"({"name":"f","themes":[{"name":"t","appearance":"dark","style":{"syntax":{},"syntax":{}}}]})",
         "duplicate field `syntax` at line 1 column 83"},
        {"style as an array", R"({"name":"f","themes":[{"name":"t","appearance":"dark","style":[]}]})",
         "invalid type: sequence, expected struct ZedStyle at line 1 column 62"},
        {"short theme array", R"({"name":"f","themes":[["t"]]})",
         "invalid length 1, expected struct ZedTheme with 3 elements at line 1 column 27"},
        {"theme array of four", R"({"name":"f","themes":[["t","dark",{},1]]})",
         "trailing characters at line 1 column 38"},
        {"bad comment", R"({"name":"f", /x "themes":[]})",
         "expected `/` or `*` after `/` at line 1 column 15"},
        {"short family", R"(["f"])",
         "invalid length 1, expected struct ZedThemeFamily with 2 elements at line 1 column 5"},
    };
    for (auto const& c : cases) {
        auto r = parse_theme_family(c.input);
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().message, c.error) << c.name;
    }
}

// Accepted are the exact lower-case name, or an object with that name as its single key and null
// as its value. Anything else leaves the field empty while the file still parses, unlike the
// theme's own appearance, where a wrong value is an error.
TEST(ThemeStyle, BackgroundAppearanceIsForgiving) {
    struct Case {
        char const* value;
        std::optional<BackgroundAppearance> want;
    };
    Case const cases[] = {
        {R"("blurred")", BackgroundAppearance::blurred},
        {R"({"blurred":null})", BackgroundAppearance::blurred},
        {R"("mica_alt_backdrop")", BackgroundAppearance::mica_alt_backdrop},
        {R"("Blurred")", std::nullopt},
        {R"("mica")", std::nullopt},
        {"3", std::nullopt},
        {"{}", std::nullopt},
        {R"({"blurred":true})", std::nullopt},
        {R"({"blurred":null,"opaque":null})", std::nullopt},
        {"null", std::nullopt},
    };
    for (auto const& c : cases) {
        // Each value is raw JSON, so strings bring their own quotes. The closing part ends the
        // style, the theme, the list and the family, in that order.
        auto text =
            std::string(
                R"({"name":"f","themes":[{"name":"t","appearance":"dark","style":{"background.appearance":)") +
            c.value + "}}]}";
        auto r = parse_theme_family(text);
        ASSERT_TRUE(r) << c.value << ": " << r.error().message;
        EXPECT_EQ(r->themes[0].style.background_appearance, c.want) << c.value;
    }
}

TEST(ThemeStyle, SyntaxColourPickPassesOverUnusableEntries) {
    ZedStyle style;
    style.syntax["keyword"] = json::Value(json::Object{});
    style.syntax["a"] = *json::parse(R"({"color":"#abc"})");
    style.syntax["b"] = *json::parse(R"({"color":"#12345"})");
    // Candidates are tried in this order: keyword has no colour, b has five digits and cannot be
    // read, so a is taken. Its short form doubles each digit and gets full alpha, which turns #abc
    // into aabbccff.
    std::string_view order[] = {"keyword", "b", "a"};
    EXPECT_EQ(pick_syntax_colour(style, order), 0xaabbccffu);
}

TEST(ThemeMessages, SkipAndInstall) {
    auto r = parse_theme_family("{");
    ASSERT_FALSE(r);
    // The parser's text, position included, is passed on unchanged after the file path.
    EXPECT_EQ(theme_file_skipped("/t/a.json", r.error().message),
              "skipping theme file /t/a.json: EOF while parsing an object at line 1 column 1");
    EXPECT_EQ(theme_extension_unreadable("Ayu", "x"), "Ayu has a theme file Velmor can't read: x");
}

}  // namespace
}  // namespace domain::theme
