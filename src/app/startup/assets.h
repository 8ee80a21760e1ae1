// The embedded asset source of the UI application (`EmbeddedAssets`): a
// fixed table of 129 files compiled into the program, 120 icons and the nine
// keymap files, served by exact path without copying and listed by prefix
// in table order. Also the application's logo, kept outside the table.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/app.h"
#include "platform/ui/image/baked_icons.h"

namespace app::startup {

inline constexpr std::size_t kAssetCount = 129;
inline constexpr std::size_t kIconCount = 120;

class EmbeddedAssets : public platform::ui::AssetSource, public platform::ui::image::BakedIconSource {
public:
    std::optional<std::vector<std::uint8_t>> load(std::string_view path) const override;
    // Every path that starts with `prefix`, in table order.
    std::vector<std::string> list(std::string_view prefix) const override;
    // The icons as the build rasterised them, at the sizes it drew.
    std::optional<std::span<std::uint8_t const>> icon_alpha(std::string_view path, int width,
                                                            int height) const override;
    // The bytes without a copy; none for a path not in the table.
    static std::optional<std::string_view> bytes(std::string_view path);
};

// The 129 paths in table order.
std::vector<std::string_view> asset_paths();

// The logo as a PNG file (512 by 512, RGBA).
std::string_view app_logo_png();

// `APP_LOGO_IMAGE`: the logo as one shared image value, made on first use;
// every view that shows the logo draws this same value.
std::shared_ptr<std::vector<std::uint8_t> const> const& app_logo_image();

}  // namespace app::startup
