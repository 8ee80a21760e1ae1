// Interpolates arbitrary text against a small fixed set of scopes, with a
// deterministic random source, and relativizes dates in it; placeholders are
// typed by users and come in imported collections.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "domain/templates/interpolate.h"
#include "domain/templates/relative_dates.h"

namespace templates = domain::templates;
namespace variables = domain::variables;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size > 16 * 1024) return 0;
    std::string_view text(reinterpret_cast<char const*>(data), size);

    static variables::VariableContext const context = [] {
        variables::VariableContext c;
        c.globals.variables = {{.key = "host", .value = "example.com"}, {.key = "loop", .value = "{{loop}}"}};
        c.request_variables = {{.key = "id", .value = "42"}};
        return c;
    }();
    templates::DateTime now{.unix_seconds = 1'700'000'000, .nanos = 0, .offset_seconds = 3600};
    templates::dynamic::RandomSource random = [](std::span<std::uint8_t> out) {
        std::uint8_t x = 7;
        for (auto& b : out) b = x = static_cast<std::uint8_t>(x * 33 + 1);
        return true;
    };

    auto filled = templates::interpolate(text, now, context, random);
    // Values are not interpolated again, so output stays bounded by input
    // plus what each placeholder can produce.
    if (filled.size() > 64 * size + 4096) std::abort();
    (void)templates::placeholder_spans(text, context);
    (void)templates::relativize_dates(text, now);
    for (std::size_t pos = 0; pos <= text.size() + 1; pos += 1 + pos / 8) (void)templates::date_at(text, pos);
    return 0;
}
