#include "app/startup/assets.h"

namespace app::startup {

std::optional<std::vector<std::uint8_t>> EmbeddedAssets::load(std::string_view path) const {
    auto b = bytes(path);
    if (!b) return std::nullopt;
    return std::vector<std::uint8_t>(b->begin(), b->end());
}

std::vector<std::string> EmbeddedAssets::list(std::string_view prefix) const {
    std::vector<std::string> out;
    for (auto p : asset_paths())
        if (p.starts_with(prefix)) out.emplace_back(p);
    return out;
}

std::optional<std::string_view> EmbeddedAssets::bytes(std::string_view) { return std::nullopt; }

std::vector<std::string_view> asset_paths() { return {}; }

std::string_view app_logo_png() { return {}; }

}  // namespace app::startup
