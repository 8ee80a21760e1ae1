/*
 * Turns the text of an environment variable into a stage byte, with 255 as the answer for any text
 * it rejects.
 */
#include "ui/idle_stage.h"

#include <cstdlib>

#include "platform/json/scan.h"

namespace ui {

namespace {
constexpr std::uint8_t kEverything = 255;
}

std::uint8_t parse_idle_stage(std::optional<std::string_view> value) {
    if (!value || !platform::json::valid_utf8(*value)) return kEverything;
    std::string_view digits = *value;
    if (digits.starts_with('+')) digits.remove_prefix(1);
    if (digits.empty()) return kEverything;
    unsigned n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return kEverything;
        n = n * 10 + static_cast<unsigned>(c - '0');
        // Tested after each digit, so `n` never passes 2559 and cannot wrap: "256" goes 2, 25, 256
        // and returns 255, while "007" gives 7.
        if (n > 255) return kEverything;
    }
    return static_cast<std::uint8_t>(n);
}

std::uint8_t idle_stage() {
    char const* value = std::getenv("IDLE_STAGE");
    return parse_idle_stage(value ? std::optional<std::string_view>(value) : std::nullopt);
}

}  // namespace ui
