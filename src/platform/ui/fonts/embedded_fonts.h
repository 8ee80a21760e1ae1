// The eight font files compiled into the binary (Inter and JetBrains Mono in
// four weights each), in registration order; the bytes live in read-only data
// for the whole run, so the text system reads them without copying.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace platform::ui::fonts {

inline constexpr std::size_t kEmbeddedFontCount = 8;

std::array<std::span<std::uint8_t const>, kEmbeddedFontCount> embedded_fonts();

// What an embedded file holds, as the text system chooses faces by, so that
// a face is opened only when text first needs it.
struct EmbeddedFace {
    std::string_view family;
    int weight = 400;
    bool italic = false;
    bool mono = false;
};

// The description of `data` when it is one of the embedded files itself
// (the same bytes in place, not a copy).
std::optional<EmbeddedFace> embedded_face_of(std::span<std::uint8_t const> data);

}  // namespace platform::ui::fonts
