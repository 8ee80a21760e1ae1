#include "app/theme_gallery/download.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "app/theme_gallery/installed.h"
#include "gallery_fixture.h"
#include "platform/fs/read_file.h"

namespace app::theme_gallery {
namespace {

namespace fs = std::filesystem;
using collection_test::TempFolder;
using collection_test::write_file;
using gallery_test::ArchiveEntry;
using gallery_test::ExtensionServerPeer;
using gallery_test::family_text;
using gallery_test::make_archive;
using platform::http::testing::response;

domain::sync::GalleryExtension entry(std::string id, std::string name = "Pretty",
                                     std::string version = "1.2") {
    domain::sync::GalleryExtension e;
    e.id = std::move(id);
    e.name = std::move(name);
    e.version = std::move(version);
    return e;
}

std::string download_path(std::string const& id, std::string const& version) {
    return "/extensions/" + id + "/" + version + "/download";
}

TEST(gallery_download, InstallWritesThemesAndMetaAndReloadsTheProfileThemes) {
    ExtensionServerPeer peer;
    TempFolder dir;
    auto const root = dir.path() / "themes";
    // A file from an earlier install that the new archive lacks has to disappear, while mine.json,
    // outside the extension's folder, has to stay.
    write_file(root / "zed-extensions" / "pretty" / "old.json", "stale");
    write_file(root / "mine.json", family_text("Mine", {"My Own"}));
    peer.on("/extensions/pretty/1.2/download",
            response(200, make_archive({{"themes/b.json", family_text("B", {"Pretty Dark", "Pretty\\tDim"})},
                                        {"themes/a.json", family_text("A", {"Pretty Light"})},
                                        {"themes/sub/c.json", "not read"},
                                        {"README.md", "hi"}})));
    // The line break in the name and the tab in a theme name would split the meta file, which has
    // one entry per line and tabs between themes. Both are written there as spaces, while
    // theme_names keeps the tab.
    auto installed = download_theme_extension(peer.server(), entry("pretty", "Pretty\nThemes"), root);
    ASSERT_TRUE(installed) << installed.error().message;
    EXPECT_EQ(installed->theme_names,
              (std::vector<std::string>{"Pretty Dark", "Pretty\tDim", "Pretty Light"}));
    auto const folder = root / "zed-extensions" / "pretty";
    EXPECT_FALSE(fs::exists(folder / "old.json"));
    EXPECT_TRUE(fs::exists(folder / "a.json"));
    EXPECT_TRUE(fs::exists(folder / "b.json"));
    EXPECT_FALSE(fs::exists(folder / "c.json"));
    EXPECT_EQ(*platform::fs::read_file(folder / "extension.meta", {}),
              "name=Pretty Themes\nversion=1.2\nthemes=Pretty Dark\tPretty Dim\tPretty Light\n");
    auto names = [&] {
        std::vector<std::string> out;
        for (auto const& t : installed->registry.themes) out.push_back(t.name);
        return out;
    }();
    // Eleven built-in themes plus four from the profile. The root's own file comes first, then
    // a.json before b.json, whereas theme_names follows the archive, where b.json is first.
    ASSERT_EQ(names.size(), 15u);
    EXPECT_EQ(std::vector<std::string>(names.begin() + 11, names.end()),
              (std::vector<std::string>{"My Own", "Pretty Light", "Pretty Dark", "Pretty\tDim"}));
    auto meta = read_installed_extension(folder);
    ASSERT_TRUE(meta);
    EXPECT_EQ(meta->themes, (std::vector<std::string>{"Pretty Dark", "Pretty Dim", "Pretty Light"}));
}

TEST(gallery_download, FailuresChangeNothingOnDisk) {
    ExtensionServerPeer peer;
    TempFolder dir;
    auto const root = dir.path() / "themes";
    // An installed extension whose update fails to parse below; its folder has to survive, so the
    // themes must be checked before anything is replaced.
    write_file(root / "zed-extensions" / "kept" / "extension.meta", "name=Kept\n");
    auto big = make_archive({{"themes/a.json", family_text("A", {"Big"}) + std::string(200000, ' ')}});
    peer.on(download_path("empty", "1.2"), response(200, make_archive({{"extension.toml", "x"}})));
    peer.on(download_path("broken", "1.2"),
            response(200, make_archive({{"themes/a.json", "{\"name\": 1}"}})));
    peer.on(download_path("kept", "1.2"), response(200, make_archive({{"themes/a.json", "{\n  ["}})));
    // The archive served here is a good one, so the refusal has to come from the id, which would
    // otherwise lead out of the extensions folder.
    peer.on(download_path("..", "1.2"),
            response(200, make_archive({{"themes/a.json", family_text("A", {"X"})}})));
    peer.on(download_path("notgz", "1.2"), response(200, "<html>"));
    peer.on(download_path("big", "1.2"), response(200, big));
    struct Case {
        char const* id;
        char const* error_start;
    };
    Case const cases[] = {
        {"empty", "Pretty carries no theme files"},
        {"broken", "Pretty has a theme file Velmor can't read: invalid type: integer `1`, expected a string"},
        {"kept", "Pretty has a theme file Velmor can't read: "},
        {"..", "`..` is not a valid extension id"},
        {"missing", "Zed's extension server answered 404"},
        {"notgz", ""},
        {"big", ""},
    };
    DownloadLimits small;
    // Half the packed size, so the body of "big" goes over the limit although its theme is valid
    // JSON with spaces after it.
    small.max_body_bytes = big.size() / 2;
    for (auto const& c : cases) {
        auto r = download_theme_extension(peer.server(), entry(c.id), root, small);
        ASSERT_FALSE(r) << c.id;
        EXPECT_TRUE(r.error().message.starts_with(c.error_start)) << c.id << ": " << r.error().message;
        EXPECT_FALSE(r.error().message.empty());
    }
    std::vector<std::string> left;
    for (auto const& e : fs::recursive_directory_iterator(root))
        left.push_back(e.path().lexically_relative(root));
    // Directory iteration has no fixed order, so the paths are sorted first. Listing the whole
    // tree also shows that no failed install leaves an empty or partly written folder behind.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"zed-extensions", "zed-extensions/kept",
                                              "zed-extensions/kept/extension.meta"}));
}

}  // namespace
}  // namespace app::theme_gallery
