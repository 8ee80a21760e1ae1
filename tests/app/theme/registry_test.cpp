/*
 * Loads theme registries from the built-in families and from folders written for the test, then
 * checks the order of the themes, which one is active and which files are reported as skipped.
 * Themes from folders are appended to the eleven built-in ones, or replace a theme of the same
 * name where it stands. The later tests build registries by hand to pin down how merging,
 * replacing and selecting move the active index.
 */
#include "app/theme/registry.h"

#include <gtest/gtest.h>

#include "domain/opencollection/temp_folder.h"

namespace app::theme {
namespace {

namespace fs = std::filesystem;
using collection_test::TempFolder;
using collection_test::write_file;

// Each pair is a theme name and its text colour. The colour marks which file a theme came from,
// and the replacement checks rely on that.
std::string family(std::string_view name, std::vector<std::pair<std::string, std::string>> themes) {
    std::string out = R"({"name": ")" + std::string(name) + R"(", "themes": [)";
    for (std::size_t i = 0; i < themes.size(); ++i)
        out += (i ? ", " : "") + std::string(R"({"name": ")") + themes[i].first +
               R"(", "appearance": "dark", "style": {"text": ")" + themes[i].second + R"("}})";
    return out + "]}";
}

std::vector<std::string> names(ThemeRegistry const& r) {
    std::vector<std::string> out;
    for (auto const& t : r.themes) out.push_back(t.name);
    return out;
}

std::vector<std::string> const kRegistryBuiltins = {
    "Ayu Dark",           "Ayu Light",         "Ayu Mirage",    "Gruvbox Dark",
    "Gruvbox Dark Hard",  "Gruvbox Dark Soft", "Gruvbox Light", "Gruvbox Light Hard",
    "Gruvbox Light Soft", "One Dark",          "One Light"};

TEST(theme_registry, BuiltInFamiliesAloneGiveElevenThemesWithOneDarkActive) {
    // A folder that doesn't exist is passed over silently, without a call to the callback for
    // skipped files.
    std::vector<fs::path> none = {"/nonexistent/velmor-themes"};
    std::vector<std::string> skipped;
    auto r = ThemeRegistry::load(none, [&](std::string const& l) { skipped.push_back(l); });
    EXPECT_EQ(names(r), kRegistryBuiltins);
    EXPECT_EQ(r.active, 9u);
    EXPECT_EQ(r.active_name(), "One Dark");
    EXPECT_TRUE(skipped.empty());
    std::vector<bool> dark;
    for (auto const& t : r.themes) dark.push_back(t.dark);
    EXPECT_EQ(dark,
              (std::vector<bool>{true, false, true, true, true, true, false, false, false, true, false}));
    // Every built-in theme gives its base colours, so nothing falls back.
    for (auto const& t : r.themes) EXPECT_NE(t.editor_background, Theme::builtin_light().editor_background);
}

TEST(theme_registry, FolderWalkOrderAndReplacementInPlace) {
    TempFolder dir;
    auto const& root = dir.path();
    write_file(root / "b.json", family("B", {{"From b", "#000001"}, {"Shared", "#000002"}}));
    write_file(root / "A.json", family("A", {{"From A", "#000003"}, {"Shared", "#000004"}}));
    write_file(root / "UPPER.JSON", family("U", {{"Upper", "#000005"}}));
    write_file(root / "notes.txt", family("T", {{"Text file", "#000006"}}));
    write_file(root / ".json", family("D", {{"Dot file", "#000007"}}));
    write_file(root / "aaa/first.json", family("S", {{"In a folder", "#000008"}, {"Shared", "#000009"}}));
    // This folder is left out by exact case; licenses in small letters is read like any other.
    write_file(root / "LICENSES/l.json", family("L", {{"Licence", "#00000a"}}));
    write_file(root / "licenses/l.json", family("l", {{"Small licence", "#00000b"}}));
    write_file(root / "one.json", family("One", {{"One Dark", "#00000c"}}));
    // The fault sits after a line break, so the message can be checked for the right line, 2.
    write_file(root / "broken.json", "{\"name\": \"X\",\n \"themes\": [}");
    fs::create_symlink(root / "aaa", root / "zz-link");

    std::vector<std::string> skipped;
    std::vector<fs::path> folders = {root, root / "missing"};
    auto r = ThemeRegistry::load(folders, [&](std::string const& l) { skipped.push_back(l); });
    // The files of a folder come before its subfolders, so aaa/first.json is read after b.json.
    // One Dark adds no entry here, as it replaces a built-in theme.
    auto expected = kRegistryBuiltins;
    // Byte order puts capitals first: A.json, UPPER.JSON, b.json.
    expected.insert(expected.end(), {"From A", "Shared", "Upper", "From b", "In a folder", "Small licence"});
    EXPECT_EQ(names(r), expected);
    // The last file to name a theme wins, at the first one's place.
    EXPECT_EQ(r.themes[12].text, rgba_from_hex(0x000009ff));
    // The profile's "One Dark" replaces the built-in one at index 9.
    EXPECT_EQ(r.active, 9u);
    EXPECT_EQ(r.themes[9].text, rgba_from_hex(0x00000cff));
    ASSERT_EQ(skipped.size(), 1u);
    EXPECT_TRUE(skipped[0].starts_with("skipping theme file " + (root / "broken.json").string() + ": "))
        << skipped[0];
    EXPECT_NE(skipped[0].find("line 2 column"), std::string::npos) << skipped[0];
}

TEST(theme_registry, SearchFolders) {
    struct Case {
        char const* name;
        std::map<std::string, std::string> env;
        std::vector<fs::path> expected;
    };
    fs::path const root = "/data/velmor";
    // XDG_CONFIG_HOME takes the place of .config under HOME, while APPDATA adds a folder before
    // it. The byte ff can't occur in UTF-8, so that HOME gives no folder.
    Case const cases[] = {
        {"nothing set", {}, {"/data/velmor/themes"}},
        {"home only", {{"HOME", "/home/u"}}, {"/data/velmor/themes", "/home/u/.config/zed/themes"}},
        {"xdg wins over home",
         {{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "/cfg"}},
         {"/data/velmor/themes", "/cfg/zed/themes"}},
        {"appdata first",
         {{"APPDATA", "/roaming"}, {"HOME", "/home/u"}},
         {"/data/velmor/themes", "/roaming/Zed/themes", "/home/u/.config/zed/themes"}},
        {"empty xdg counts as unset",
         {{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", ""}},
         {"/data/velmor/themes", "/home/u/.config/zed/themes"}},
        {"not utf-8", {{"HOME", "/home/\xff"}}, {"/data/velmor/themes"}},
    };
    for (auto const& c : cases) {
        auto env = [&](std::string_view n) -> std::optional<std::string> {
            auto it = c.env.find(std::string(n));
            return it == c.env.end() ? std::nullopt : std::optional(it->second);
        };
        EXPECT_EQ(theme_search_dirs_from(root, env), c.expected) << c.name;
    }
}

Theme named(std::string name, std::uint32_t text) {
    Theme t = Theme::builtin_light();
    t.name = std::move(name);
    t.text = rgba_from_hex(text);
    return t;
}

TEST(theme_registry, MergeAndReplace) {
    struct Case {
        char const* name;
        std::vector<Theme> before;
        std::size_t active;
        std::vector<Theme> merged;
        bool changed;
        std::vector<std::string> names;
        std::size_t active_after;
    };
    // The result says whether the active palette changed, not whether the list did: appending C
    // gives false. An empty registry shows the built-in light palette, whose text is 0x4d5069ff,
    // so X with that same text changes nothing either.
    Case const cases[] = {
        {"same name new colours", {named("A", 1), named("B", 2)}, 1, {named("B", 3)}, true, {"A", "B"}, 1},
        {"new names only", {named("A", 1), named("B", 2)}, 1, {named("C", 3)}, false, {"A", "B", "C"}, 1},
        {"same colours", {named("A", 1), named("B", 2)}, 1, {named("B", 2)}, false, {"A", "B"}, 1},
        {"empty list takes the default",
         {},
         0,
         {named("X", 1), named("One Dark", 2)},
         true,
         {"X", "One Dark"},
         1},
        {"empty list without the default", {}, 0, {named("X", 0x4d5069ff)}, false, {"X"}, 0},
    };
    for (auto const& c : cases) {
        ThemeRegistry r{c.before, c.active};
        EXPECT_EQ(r.merge_themes(c.merged), c.changed) << c.name;
        EXPECT_EQ(names(r), c.names) << c.name;
        EXPECT_EQ(r.active, c.active_after) << c.name;
    }
    ThemeRegistry r{{named("A", 1), named("One Dark", 2)}, 0};
    r.replace_themes({named("C", 1), named("D", 2)});
    EXPECT_EQ(r.active, 0u);
    // Replacing doesn't keep the earlier choice. C was active and is in the new list as well, yet
    // One Dark is taken; without One Dark the index is 0.
    r.replace_themes({named("C", 1), named("One Dark", 2)});
    EXPECT_EQ(r.active, 1u);
    // With no themes left, index 0 points at nothing, so the palette comes from the built-in light
    // theme and the name from the default.
    r.replace_themes({});
    EXPECT_EQ(r.active, 0u);
    EXPECT_EQ(r.active_theme(), nullptr);
    EXPECT_FALSE(palettes_differ(r.active_palette(), Theme::builtin_light()));
    EXPECT_EQ(r.active_name(), "One Dark");
    r.replace_themes({named("C", 1), named("One Dark", 2), named("E", 3)});
    r.select("E");
    EXPECT_EQ(r.active, 2u);
    // An unknown name selects One Dark instead of leaving E active.
    r.select("gone");
    EXPECT_EQ(r.active, 1u);
}

}  // namespace
}  // namespace app::theme
