/*
 * Pairs the start and end addresses of the built-in font data into spans, and recognises such a
 * span again by its addresses alone, without reading a font byte.
 */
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

std::optional<EmbeddedFace> embedded_face_of(std::span<std::uint8_t const> data) {
    // Indexed like the address tables, so entry `i` must describe font `i`; a mismatch would give
    // a face the wrong family or weight, since nothing here compares it with the bytes.
    static constexpr EmbeddedFace kFaces[kEmbeddedFontCount] = {
        {"Inter", 400, false, false},         {"Inter", 500, false, false},
        {"Inter", 600, false, false},         {"Inter", 700, false, false},
        {"JetBrains Mono", 400, false, true}, {"JetBrains Mono", 500, false, true},
        {"JetBrains Mono", 600, false, true}, {"JetBrains Mono", 700, false, true},
    };
    for (std::size_t i = 0; i < kEmbeddedFontCount; ++i)
        if (data.data() == detail::kEmbeddedFontBegin[i] &&
            data.data() + data.size() == detail::kEmbeddedFontEnd[i])
            return kFaces[i];
    return std::nullopt;
}

}  // namespace platform::ui::fonts
