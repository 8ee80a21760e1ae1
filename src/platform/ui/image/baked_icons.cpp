/*
 * Finds an icon by scanning the table for its exact path and size; the result is a view into
 * `pixels`, not a copy, so that data must outlive it.
 */
#include "platform/ui/image/baked_icons.h"

namespace platform::ui::image {

std::optional<std::span<std::uint8_t const>> find_baked_icon(std::span<BakedIcon const> table,
                                                             std::uint8_t const* pixels,
                                                             std::string_view path, int width, int height) {
    // Entries are square, so 16 x 20 matches none.
    if (width != height) return std::nullopt;
    for (auto const& b : table)
        if (b.size == width && b.path == path)
            return std::span<std::uint8_t const>(
                pixels + b.offset, static_cast<std::size_t>(width) * static_cast<std::size_t>(width));
    return std::nullopt;
}

}  // namespace platform::ui::image
