// The eight font files compiled into the binary (Inter and JetBrains Mono in
// four weights each), in registration order; the bytes live in read-only data
// for the whole run, so the text system reads them without copying.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace platform::ui::fonts {

inline constexpr std::size_t kEmbeddedFontCount = 8;

std::array<std::span<std::uint8_t const>, kEmbeddedFontCount> embedded_fonts();

}  // namespace platform::ui::fonts
