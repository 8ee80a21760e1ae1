// What changed between two frames: given the instances each frame drew, in
// paint order, the rectangle outside which every pixel is covered by the
// same instances in the same order in both, so that redrawing only inside
// it turns the old picture into the new one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "platform/ui/geometry.h"

namespace platform::ui::gl {

// One drawn instance: what draws it (its program) and the numbers it is
// drawn from; `area` holds every pixel it may touch and follows from them.
struct DrawRecord {
    std::uint32_t kind = 0;
    float const* data = nullptr;
    std::uint32_t count = 0;
    Bounds area;
};

// None when both frames draw the same thing on every pixel.
std::optional<Bounds> changed_area(std::span<DrawRecord const> before, std::span<DrawRecord const> after);

}  // namespace platform::ui::gl
