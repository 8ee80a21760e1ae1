#include "platform/ui/fonts/embedded_fonts.h"

namespace platform::ui::fonts {

namespace detail {
extern std::uint8_t const* const kEmbeddedFontBegin[kEmbeddedFontCount];
extern std::uint8_t const* const kEmbeddedFontEnd[kEmbeddedFontCount];
}  // namespace detail

std::array<std::span<std::uint8_t const>, kEmbeddedFontCount> embedded_fonts() {
    std::array<std::span<std::uint8_t const>, kEmbeddedFontCount> out;
    for (std::size_t i = 0; i < kEmbeddedFontCount; ++i)
        out[i] = {detail::kEmbeddedFontBegin[i], detail::kEmbeddedFontEnd[i]};
    return out;
}

}  // namespace platform::ui::fonts
