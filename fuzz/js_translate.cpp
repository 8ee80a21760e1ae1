// Translates arbitrary bytes as a Postman or Bruno script: nothing may
// crash, the Rhai text stays bounded, a second translation gives the same
// result, and a script that parses gives Rhai that compiles.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "domain/script/translate/lower.h"
#include "domain/script/translate/translate.h"
#include "platform/js/parse.h"
#include "platform/rhai/engine.h"

namespace tr = domain::script::translate;

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    if (size == 0) return 0;
    std::string_view text(reinterpret_cast<char const*>(data) + 1, size - 1);
    bool bruno = (data[0] & 1) != 0;
    auto syntax = bruno ? tr::ScriptSyntax::bruno : tr::ScriptSyntax::postman;
    auto first = tr::translate_script(syntax, text);
    if (first.text.size() > 4096 + 5000 * text.size()) std::abort();
    auto second = tr::translate_script(syntax, text);
    if (second.text != first.text || second.warnings != first.warnings) std::abort();
    for (auto const& w : first.warnings)
        if (w.message.empty()) std::abort();
    if ((data[0] & 2) != 0 && platform::js::parse_module(text).ok()) {
        static platform::rhai::Engine const engine = [] {
            auto e = platform::rhai::Engine::raw();
            e.limits.max_expr_depth = 0;
            e.limits.max_fn_expr_depth = 0;
            return e;
        }();
        // Nesting past the engine's own bound is refused by name, not broken text.
        auto compiled = engine.compile(first.text);
        if (!compiled && compiled.error().message != "Expression exceeds maximum complexity") std::abort();
    }
    return 0;
}
