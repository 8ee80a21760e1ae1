/*
 * Checks the assets built into the program: finding them by path, listing them by prefix, and the
 * icon alpha maps drawn ahead of time. The answers of EmbeddedAssets are held against a second
 * source where there is one, keymap_asset for a keymap and rasterize_svg for the icons. The order
 * and size of the table are written out as literals, so adding, removing or moving an asset can
 * mean editing ListKeepsTableOrder too.
 */
#include <gtest/gtest.h>

#include "app/startup/assets.h"
#include "keymap/assets.h"
#include "platform/ui/image/baked_icons.h"
#include "platform/ui/image/image.h"

namespace app::startup {
namespace {

TEST(startup_assets, LoadMatchesWholePathsExactly) {
    EmbeddedAssets assets;
    struct Case {
        char const* path;
        bool found;
    } const cases[] = {
        {"icons/clock.svg", true},
        {"icons/Clock.svg", false},
        {"icons\\clock.svg", false},
        {"/icons/clock.svg", false},
        {"./icons/clock.svg", false},
        {"icons/clock", false},
        {"icons/zed/git_graph.svg", true},
        {"keymaps/default-windows.json", true},
        {"keymaps/windows/bruno.json", false},
        {"keymaps/linux/bruno.json", true},
        {"fonts/Inter-Regular.otf", false},
    };
    for (auto const& c : cases) {
        auto bytes = assets.load(c.path);
        EXPECT_EQ(bytes.has_value(), c.found) << c.path;
    }
    auto clock = EmbeddedAssets::bytes("icons/clock.svg");
    ASSERT_TRUE(clock);
    EXPECT_TRUE(clock->starts_with("<svg ")) << *clock;
    // The same static bytes, never a copy.
    EXPECT_EQ(clock->data(), EmbeddedAssets::bytes("icons/clock.svg")->data());
    // Keymaps can be reached by two routes, and both have to give the same content for a path.
    EXPECT_EQ(EmbeddedAssets::bytes("keymaps/default-windows.json"),
              keymap::keymap_asset("keymaps/default-windows.json"));
}

// What the build drew ahead is what the rasteriser draws now, for every
// icon: a stale or shifted table would show wrong icons with no error.
TEST(startup_assets, BakedIconsMatchTheRasteriser) {
    EmbeddedAssets assets;
    auto const& sizes = platform::ui::image::kBakedIconSizes;
    for (auto const& path : assets.list("icons/")) {
        auto svg = assets.load(path);
        ASSERT_TRUE(svg) << path;
        // Three sizes stand for the rest: the first, the fourth and the last, so the size table
        // needs at least four entries.
        for (int size : {sizes[0], sizes[3], sizes[std::size(sizes) - 1]}) {
            auto baked = assets.icon_alpha(path, size, size);
            ASSERT_TRUE(baked) << path << " " << size;
            auto drawn = platform::ui::image::rasterize_svg(*svg, size, size);
            ASSERT_TRUE(drawn) << path;
            // Has to stop the test on failure: the loop below takes its bound from baked and uses
            // it to index the drawn pixels, so a longer map would read past their end.
            ASSERT_EQ(baked->size(), static_cast<std::size_t>(size * size)) << path;
            bool same = true;
            // The baked map has one byte per pixel, the drawn image four with alpha last, so baked
            // byte 5 is compared with drawn byte 23. The loop ends at the first difference.
            for (std::size_t p = 0; p < baked->size() && same; ++p)
                same = (*baked)[p] == drawn->pixels[p * 4 + 3];
            EXPECT_TRUE(same) << path << " at " << size;
        }
    }
}

// No value here does not mean an unknown path: clock.svg exists, yet 17x17 and 14x12 give nothing.
TEST(startup_assets, BakedIconsOnlyAtTheirSizes) {
    EmbeddedAssets assets;
    struct Case {
        char const* path;
        int width, height;
        bool found;
    } const cases[] = {
        {"icons/clock.svg", 14, 14, true},  {"icons/zed/git_graph.svg", 32, 32, true},
        {"icons/clock.svg", 17, 17, false}, {"icons/clock.svg", 14, 12, false},
        {"icons/clock", 14, 14, false},     {"keymaps/default-linux.json", 14, 14, false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(assets.icon_alpha(c.path, c.width, c.height).has_value(), c.found)
            << c.path << " " << c.width << "x" << c.height;
}

TEST(startup_assets, ListKeepsTableOrder) {
    EmbeddedAssets assets;
    auto all = assets.list("");
    ASSERT_EQ(all.size(), kAssetCount);
    EXPECT_EQ(all.front(), "icons/zed/arrow_left.svg");
    EXPECT_EQ(all[59], "icons/zed/folder_open.svg");
    EXPECT_EQ(all[60], "icons/sliders.svg");
    EXPECT_EQ(all[114], "icons/rir.svg");
    EXPECT_EQ(all[115], "icons/zed/chevron_down_up.svg");
    EXPECT_EQ(all.back(), "keymaps/macos/bruno.json");

    // The icons/zed/ paths are not one run in the table: they stop before index 60 and turn up
    // again at 115. A listing that ended at the first path without the prefix would miss the later
    // ones.
    auto zed = assets.list("icons/zed/");
    ASSERT_EQ(zed.size(), 64u);
    EXPECT_EQ(zed.front(), "icons/zed/arrow_left.svg");
    EXPECT_EQ(zed.back(), "icons/zed/diff_split.svg");
    EXPECT_EQ(assets.list("keymaps/").size(), 9u);
    EXPECT_TRUE(assets.list("fonts/").empty());
    // A prefix one character longer than an existing path matches nothing.
    EXPECT_TRUE(assets.list("icons/zed/arrow_left.svg/").empty());
}

TEST(startup_assets, EveryIconRasterisesAndTheLogoDecodes) {
    for (auto path : asset_paths()) {
        if (!path.starts_with("icons/")) continue;
        auto bytes = *EmbeddedAssets::bytes(path);
        std::span<std::uint8_t const> data(reinterpret_cast<std::uint8_t const*>(bytes.data()), bytes.size());
        auto img = platform::ui::image::rasterize_svg(data, 32, 32);
        ASSERT_TRUE(img) << path << ": " << img.error().message;
        // Something is drawn.
        bool inked = false;
        // Starts at the first alpha byte and steps a whole pixel, so an icon that parses but draws
        // nothing fails.
        for (std::size_t i = 3; i < img->pixels.size(); i += 4) inked = inked || img->pixels[i] > 0;
        EXPECT_TRUE(inked) << path;
    }
    auto const& logo = app_logo_image();
    ASSERT_TRUE(logo);
    // Both calls hand out the same object, so the logo is not built anew for each caller.
    EXPECT_EQ(logo.get(), app_logo_image().get());
    auto decoded = platform::ui::image::decode(*logo);
    ASSERT_TRUE(decoded) << decoded.error().message;
    EXPECT_EQ(decoded->width, 512);
    EXPECT_EQ(decoded->height, 512);
}

}  // namespace
}  // namespace app::startup
