/*
 * Packs small archives in memory and checks which entries read_theme_archive returns, in what
 * order and cut to what size. Unsuitable entries are left out without an error, and only an
 * archive that can't be read gives one. The name check is also tested by itself.
 */
#include "app/theme_gallery/archive.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "gallery_fixture.h"

namespace app::theme_gallery {
namespace {

using gallery_test::ArchiveEntry;
using gallery_test::make_archive;
using Kind = ArchiveEntry::Kind;

std::vector<std::string> names_of(std::vector<ThemeFile> const& files) {
    std::vector<std::string> out;
    for (auto const& f : files) out.push_back(f.name);
    return out;
}

TEST(gallery_archive, OnlyPlainThemeFilesDirectlyUnderThemes) {
    // Just three entries qualify. Links and folders are refused even with a .json name, as are
    // backslashes, colons, deeper paths and a prefix other than exactly themes/. The extension may
    // be in any case but needs its dot, so themes/json is out.
    auto archive = make_archive({
        {"themes", "", Kind::Folder},
        {"themes/a.json", "A"},
        {"themes/sub/b.json", "B"},
        {"extension.toml", "id = 'x'"},
        {"themes/README.md", "# hi"},
        {"themes/link.json", "", Kind::Symlink, "a.json"},
        {"themes/hard.json", "", Kind::Hardlink, "themes/a.json"},
        {"themes/../x.json", "X"},
        {"themes/a\\..\\y.json", "Y"},
        {"themes/c:d.json", "C"},
        {"themes/..", "", Kind::Folder},
        {"./themes/dot.json", "D"},
        {"Themes/cap.json", "T"},
        {"themes/dir.json", "", Kind::Folder},
        {"themes/UPPER.JSON", "U"},
        {"themes/Mixed.Json", "M"},
        {"themes/json", "J"},
    });
    auto files = read_theme_archive(archive);
    ASSERT_TRUE(files) << files.error().message;
    // The files keep the order of the archive; they are not sorted.
    EXPECT_EQ(names_of(*files), (std::vector<std::string>{"a.json", "UPPER.JSON", "Mixed.Json"}));
    EXPECT_EQ((*files)[0].content, "A");
}

TEST(gallery_archive, PlainFileNames) {
    struct Case {
        char const* name;
        bool plain;
    };
    Case const cases[] = {{"a.json", true}, {"..json", true}, {".", false},   {"..", false}, {"", false},
                          {"a/b", false},   {"a\\b", false},  {"C:x", false}, {"a b", true}};
    for (auto const& c : cases) EXPECT_EQ(plain_file_name(c.name), c.plain) << c.name;
    // The length is given because a plain literal would end at the zero byte and test only "a".
    EXPECT_FALSE(plain_file_name(std::string_view("a\0b", 3)));
}

TEST(gallery_archive, CapsOnFileCountAndSize) {
    std::vector<ArchiveEntry> many;
    for (int i = 0; i < 70; ++i) many.push_back({fmt::format("themes/t{:02}.json", i), std::to_string(i)});
    auto files = read_theme_archive(make_archive(many));
    ASSERT_TRUE(files);
    ASSERT_EQ(files->size(), 64u);
    // The first 64 of 70 files are kept, numbered 0 to 63.
    EXPECT_EQ(files->back().name, "t63.json");

    // A file over the size cap is cut to 1000 bytes, not dropped, and the entry after it is still
    // read correctly.
    auto big = read_theme_archive(
        make_archive({{"themes/big.json", std::string(5000, 'x')}, {"themes/b.json", "b"}}),
        {.max_files = 64, .max_file_bytes = 1000});
    ASSERT_TRUE(big);
    ASSERT_EQ(big->size(), 2u);
    EXPECT_EQ(big->at(0).content.size(), 1000u);
    EXPECT_EQ(big->at(1).content, "b");
}

TEST(gallery_archive, BrokenArchivesGiveTheReadersText) {
    auto good = make_archive({{"themes/a.json", std::string(100000, 'a')}});
    struct Case {
        char const* name;
        std::string bytes;
    };
    Case const cases[] = {
        {"not gzip", "plain text, not an archive"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"empty", ""},
    };
    for (auto const& c : cases) {
        auto r = read_theme_archive(c.bytes);
        ASSERT_FALSE(r) << c.name;
        EXPECT_FALSE(r.error().message.empty()) << c.name;
    }
    // An archive without themes is readable, so it gives an empty list and not an error. The
    // caller has to handle that case.
    auto no_themes = read_theme_archive(make_archive({{"extension.toml", "x"}}));
    ASSERT_TRUE(no_themes);
    EXPECT_TRUE(no_themes->empty());
}

}  // namespace
}  // namespace app::theme_gallery
