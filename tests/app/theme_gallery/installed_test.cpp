/*
 * Checks the rules for extension folders on disk: which ids may name a folder, how the
 * `extension.meta` text is written and read, and what a listing of the themes root returns.
 * Writing flattens the tabs and line breaks that reading splits on, so the two sides have to
 * agree. The listing takes its ids from the folder names and leaves out what it cannot read
 * instead of failing.
 */
#include "app/theme_gallery/installed.h"

#include <gtest/gtest.h>

#include "gallery_fixture.h"

namespace app::theme_gallery {
namespace {

using collection_test::TempFolder;
using collection_test::write_file;

TEST(gallery_installed, ExtensionIds) {
    struct Case {
        char const* id;
        bool valid;
    };
    // Letters, digits, `-`, `_` and `.` pass; separators, spaces, colons and non-ASCII letters do
    // not. `.` and `..` are refused because they name existing folders, while `...` is an ordinary
    // name.
    Case const cases[] = {{"catppuccin", true}, {"one-dark_pro.2", true},
                          {"A", true},          {"", false},
                          {".", false},         {"..", false},
                          {"...", true},        {"a/b", false},
                          {"a b", false},       {"a\\b", false},
                          {"caf\u00e9", false}, {"a:b", false}};
    for (auto const& c : cases) EXPECT_EQ(valid_extension_id(c.id), c.valid) << c.id;
    EXPECT_EQ(*extension_folder("/t", "x"), std::filesystem::path("/t/zed-extensions/x"));
    EXPECT_EQ(extension_folder("/t", "..").error().message, "`..` is not a valid extension id");
    EXPECT_EQ(extension_folder("/t", "a/b").error().message, "`a/b` is not a valid extension id");
}

TEST(gallery_installed, MetaTextIsSingleLine) {
    // A tab separates theme names and a line break ends a value. Left in place, `Dark\tOne` would
    // be read back as two themes.
    std::vector<std::string> themes = {"Dark\tOne", "Light\nTwo", "Three\r"};
    EXPECT_EQ(extension_meta_text("My\nTheme", "1.0\t", themes),
              "name=My Theme\nversion=1.0 \nthemes=Dark One\tLight Two\tThree \n");
    EXPECT_EQ(extension_meta_text("N", "", {}), "name=N\nversion=\nthemes=\n");
    EXPECT_EQ(single_line("a\tb\nc\rd"), "a b c d");
}

TEST(gallery_installed, MetaReading) {
    struct Case {
        char const* name;
        char const* text;
        InstalledExtension expected;
    };
    // The last line for a key wins as a whole: `themes=A` followed by `themes=B\tC` gives B and C.
    // A line is split at its first `=`, so `version=3=4` gives `3=4`. The id stands in for a
    // missing or empty name.
    Case const cases[] = {
        {"plain", "name=N\nversion=1\nthemes=A\tB\n", {"id", "N", "1", {"A", "B"}}},
        {"crlf", "name=N\r\nversion=1\r\nthemes=A\tB\r\n", {"id", "N", "1", {"A", "B"}}},
        {"empty name keeps the folder", "name=\nversion=2\n", {"id", "id", "2", {}}},
        {"doubled tab", "themes=A\t\tB", {"id", "id", "", {"A", "B"}}},
        {"repeated key", "name=First\nname=Last\nthemes=A\nthemes=B\tC\n", {"id", "Last", "", {"B", "C"}}},
        {"other lines", "# note\nauthor=x\nversion=3=4\n", {"id", "id", "3=4", {}}},
        {"keys are exact", "Name=N\n name=M\n", {"id", "id", "", {}}},
        {"nothing", "", {"id", "id", "", {}}},
    };
    for (auto const& c : cases) EXPECT_EQ(parse_extension_meta("id", c.text), c.expected) << c.name;
}

TEST(gallery_installed, ListingSortsAndSkipsWhatDoesNotRead) {
    TempFolder dir;
    auto const ext = dir.path() / "zed-extensions";
    write_file(ext / "zeta" / "extension.meta", "name=Zeta\n");
    write_file(ext / "Alpha" / "extension.meta", "name=Alpha\nthemes=A\n");
    write_file(ext / "beta" / "extension.meta", "name=Beta\n");
    // Three folders that must be skipped: one without a meta file, one whose meta text is not
    // UTF-8, and one whose own name is not UTF-8.
    write_file(ext / "no-meta" / "a.json", "{}");
    write_file(ext / "bad-utf8" / "extension.meta", "name=\xff\n");
    write_file(ext / std::string("name-\xfe") / "extension.meta", "name=x\n");
    std::vector<std::string> ids;
    for (auto const& e : list_installed_extensions(dir.path())) ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"Alpha", "beta", "zeta"}));
    // A missing root counts as nothing installed, not as an error.
    EXPECT_TRUE(list_installed_extensions(dir.path() / "missing").empty());
}

}  // namespace
}  // namespace app::theme_gallery
