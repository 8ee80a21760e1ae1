#include "domain/script/run_script.h"

#include <algorithm>

#include "platform/text/white_space.h"

namespace domain::script {

namespace rhai = platform::rhai;

platform::expected<void, rhai::EvalError> run_script_and_drain(rhai::Engine& engine, rhai::Scope& scope,
                                                               std::string_view text,
                                                               event_loop::SharedEventLoop const& loop,
                                                               CompletionHook const& hook) {
    auto compiled = engine.compile(text, &scope);
    if (!compiled)
        return platform::unexpected(
            rhai::make_error(rhai::ErrorKind::Parsing, compiled.error().message, compiled.error().pos));
    auto ran = engine.eval_ast(*compiled, &scope);
    if (!ran) return platform::unexpected(std::move(ran.error()));
    if (hook) hook();
    if (!loop->has_work_left()) {
        loop->apply_test_order();
        return {};
    }
    auto drain = engine.compile("js_drain_event_loop();");
    if (!drain)
        return platform::unexpected(
            rhai::make_error(rhai::ErrorKind::Parsing, drain.error().message, drain.error().pos));
    auto drained = engine.eval_ast(*drain, &scope, &*compiled);
    if (!drained) return platform::unexpected(std::move(drained.error()));
    return {};
}

std::string fill_placeholders(std::string_view text, PlaceholderLookup const& lookup) {
    if (text.find("{{") == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    while (true) {
        auto open = text.find("{{");
        if (open == std::string_view::npos) break;
        out += text.substr(0, open);
        auto close = text.find("}}", open + 2);
        if (close == std::string_view::npos) {
            out += text.substr(open);
            return out;
        }
        if (auto value = lookup(platform::text::trim(text.substr(open + 2, close - open - 2))))
            out += *value;
        else
            out += text.substr(open, close + 2 - open);
        text = text.substr(close + 2);
    }
    out += text;
    return out;
}

std::string substitute_placeholders(std::string_view text, PlaceholderValues const* values) {
    return fill_placeholders(text, [values](std::string_view name) -> std::optional<std::string> {
        if (!values) return std::nullopt;
        auto it =
            std::find_if(values->begin(), values->end(), [&](auto const& p) { return p.first == name; });
        if (it == values->end()) return std::nullopt;
        return it->second;
    });
}

}  // namespace domain::script
