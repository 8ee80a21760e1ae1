// Compiles and runs arbitrary text on the Rhai engine with an operation
// limit and size limits; any input must end in a value or an error, and the
// error and result texts must be producible.
#include <cstdint>
#include <string_view>

#include "platform/rhai/engine.h"

namespace rhai = platform::rhai;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view text(reinterpret_cast<char const*>(data), size);
    rhai::Engine engine;
    engine.on_print(nullptr);
    engine.on_debug(nullptr);
    engine.limits.max_operations = 20000;
    engine.limits.max_call_levels = 48;
    engine.limits.max_string_size = 100000;
    engine.limits.max_array_size = 10000;
    engine.limits.max_map_size = 10000;
    auto result = engine.eval(text);
    if (result) {
        (void)engine.display(*result);
        (void)engine.debug(*result);
    } else {
        (void)result.error().to_string();
    }
    return 0;
}
