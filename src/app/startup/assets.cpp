/*
 * Answers every lookup by walking the embedded tables through one helper, so a lookup by path, a
 * listing by prefix and the list of all paths share one order. `bytes` and `icon_alpha` hand out
 * views of the compiled-in data, while `load` and `list` build copies that the caller owns. The
 * logo has a table of its own that the walk does not visit, so no path finds it.
 */
#include "app/startup/assets.h"

#include <array>

#include "keymap/assets.h"
#include "platform/embedded_file.h"
#include "platform/ui/image/baked_icons.h"

namespace app::startup {

namespace detail {
extern platform::EmbeddedFile const kIconFiles[kIconCount];
extern platform::EmbeddedFile const kLogoFile[1];
extern std::uint8_t const* const kBakedIconPixels;
extern platform::ui::image::BakedIcon const
    kBakedIcons[kIconCount * std::size(platform::ui::image::kBakedIconSizes)];
}  // namespace detail

namespace {

// The icons, then the keymap files: one walk in table order.
template <class F>
void for_each_entry(F&& f) {
    for (auto const& e : detail::kIconFiles) f(e);
    for (auto const& e : keymap::keymap_files()) f(e);
}

}  // namespace

std::optional<std::string_view> EmbeddedAssets::bytes(std::string_view path) {
    std::optional<std::string_view> found;
    for_each_entry([&](platform::EmbeddedFile const& e) {
        // The walk cannot stop early, so `!found` is what makes the first match win if a path were
        // in both tables.
        if (!found && e.path == path) found = e.bytes();
    });
    return found;
}

std::optional<std::vector<std::uint8_t>> EmbeddedAssets::load(std::string_view path) const {
    auto b = bytes(path);
    if (!b) return std::nullopt;
    return std::vector<std::uint8_t>(b->begin(), b->end());
}

std::optional<std::span<std::uint8_t const>> EmbeddedAssets::icon_alpha(std::string_view path, int width,
                                                                        int height) const {
    return platform::ui::image::find_baked_icon(detail::kBakedIcons, detail::kBakedIconPixels, path, width,
                                                height);
}

std::vector<std::string> EmbeddedAssets::list(std::string_view prefix) const {
    std::vector<std::string> out;
    for_each_entry([&](platform::EmbeddedFile const& e) {
        // An empty prefix matches every path and so lists the whole table.
        if (e.path.starts_with(prefix)) out.emplace_back(e.path);
    });
    return out;
}

std::vector<std::string_view> asset_paths() {
    std::vector<std::string_view> out;
    for_each_entry([&](platform::EmbeddedFile const& e) { out.push_back(e.path); });
    return out;
}

std::string_view app_logo_png() { return detail::kLogoFile[0].bytes(); }

std::shared_ptr<std::vector<std::uint8_t> const> const& app_logo_image() {
    // The static is filled once, even when two threads make the first call together. It holds the
    // PNG bytes still encoded, not pixels.
    static std::shared_ptr<std::vector<std::uint8_t> const> const image = [] {
        auto png = app_logo_png();
        return std::make_shared<std::vector<std::uint8_t> const>(png.begin(), png.end());
    }();
    return image;
}

}  // namespace app::startup
