// Compiles and runs arbitrary text on the Rhai engine with an operation
// limit and size limits, importing modules written in the text itself; any
// input must end in a value or an error, and the error and result texts must
// be producible; the program split into functions and statements and merged
// again must run as safely.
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
    engine.limits.max_modules = 8;
    // A module's text is its import path, so inputs can write their own modules.
    engine.set_module_resolver([](std::string_view path) -> platform::expected<std::string, rhai::EvalError> {
        if (path.size() > 512)
            return platform::unexpected(rhai::make_error(rhai::ErrorKind::ModuleNotFound, ""));
        return std::string(path);
    });
    engine.strict_variables = size > 0 && data[0] == 's';
    auto result = engine.eval(text);
    if (result) {
        (void)engine.display(*result);
        (void)engine.debug(*result);
    } else {
        (void)result.error().to_string();
    }
    // Merged and split forms of the same program must run or fail cleanly too.
    if (auto ast = engine.compile(text)) {
        auto split = ast->functions_only().merge(ast->statements_only());
        if (auto r = engine.eval_ast(split); !r) (void)r.error().to_string();
    }
    return 0;
}
