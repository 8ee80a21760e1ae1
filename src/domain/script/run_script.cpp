/*
 * Compiles a script, runs it on a prepared engine and, if it left work on the event loop, runs a
 * second small program to drain that work. Compiling goes through a per-thread cache of recent
 * programs, except for strict engines and very large texts. The steps depend on their order: body,
 * completion hook, then the check for remaining work, with any error ending the run at that point.
 * The placeholder functions at the end are independent of this and work on plain text with a
 * caller's lookup.
 */
#include "domain/script/run_script.h"

#include <algorithm>
#include <array>

#include "platform/text/white_space.h"

namespace domain::script {

namespace rhai = platform::rhai;

namespace {

// Parsing is a large share of a short script's run, and the same texts run
// again and again. Programs keep lookup caches that revalidate per engine
// but must not be shared between threads, so each thread keeps its own few.
constexpr std::size_t kCachedPrograms = 32;
constexpr std::size_t kLargestCachedText = 256 * 1024;

// The parser's limits that shape a program, and its text: a lookup
// compares them in place, making no key.
using ProgramLimits = std::array<std::size_t, 6>;

struct CachedProgram {
    ProgramLimits limits;
    std::string text;
    rhai::Ast ast;
};

// The limits belong to the cache key because a text accepted under generous limits could be
// refused under tighter ones; without them a hit would bypass the second engine's limits.
ProgramLimits program_limits(rhai::Engine const& engine) {
    auto limits = engine.parse_limits();
    return {limits.max_expr_depth, limits.max_fn_expr_depth, limits.max_string_size,
            limits.max_array_size, limits.max_map_size,      limits.max_functions};
}

// The reference is to the calling thread's own cache and must not be handed to another thread.
std::vector<CachedProgram>& thread_programs() {
    thread_local std::vector<CachedProgram> cache;
    return cache;
}

platform::expected<rhai::Ast, rhai::ParseError> compile_cached(rhai::Engine const& engine,
                                                               std::string_view text,
                                                               rhai::Scope const* scope) {
    // Strict mode reads the scope's names, which differ between runs.
    if (engine.strict_variables || text.size() > kLargestCachedText) return engine.compile(text, scope);
    auto& cache = thread_programs();
    ProgramLimits const limits = program_limits(engine);
    for (std::size_t i = 0; i < cache.size(); ++i)
        if (cache[i].text == text && cache[i].limits == limits) {
            // Most recently used last.
            std::rotate(cache.begin() + static_cast<std::ptrdiff_t>(i),
                        cache.begin() + static_cast<std::ptrdiff_t>(i) + 1, cache.end());
            // The rotation has just moved the hit to the end, so back() is that entry.
            return cache.back().ast;
        }
    auto compiled = engine.compile(text, scope);
    // Failures are not kept, so a text that does not parse is parsed again at its next run.
    if (!compiled) return compiled;
    // Hits move to the back, which leaves the least recently used entry at the front. With 32
    // programs held, adding another drops that one first.
    if (cache.size() >= kCachedPrograms) cache.erase(cache.begin());
    cache.push_back({limits, std::string(text), *compiled});
    return compiled;
}

}  // namespace

void forget_compiled_programs(std::span<rhai::Program const* const> programs) {
    if (programs.empty()) return;
    // Bodies are compared by address, not by text, and one match is enough to drop the whole
    // cached entry.
    std::erase_if(thread_programs(), [&](CachedProgram const& cached) {
        auto bodies = cached.ast.bodies();
        return std::any_of(bodies.begin(), bodies.end(), [&](auto const& body) {
            return std::find(programs.begin(), programs.end(), body.get()) != programs.end();
        });
    });
}

platform::expected<void, rhai::EvalError> run_script_and_drain(rhai::Engine& engine, rhai::Scope& scope,
                                                               std::string_view text,
                                                               event_loop::SharedEventLoop const& loop,
                                                               CompletionHook const& hook) {
    auto compiled = compile_cached(engine, text, &scope);
    if (!compiled)
        return platform::unexpected(
            rhai::make_error(rhai::ErrorKind::Parsing, compiled.error().message, compiled.error().pos));
    auto ran = engine.eval_ast(*compiled, &scope);
    if (!ran) return platform::unexpected(std::move(ran.error()));
    // Has to come before the check for work, so that anything the hook puts on the loop is still
    // drained.
    if (hook) hook();
    // With nothing to drain, the test order is applied directly and the second program is not run
    // at all.
    if (!loop->has_work_left()) {
        loop->apply_test_order();
        return {};
    }
    // The text is fixed, so for engines that use the cache it is normally parsed once per thread
    // and set of limits.
    auto drain = compile_cached(engine, "js_drain_event_loop();", nullptr);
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
        // For "{{ id }}", open is 0 and close is 6, so the name is the 4 characters from 2,
        // trimmed to "id". If the lookup has no value, the 8 characters from 0 are copied as they
        // stand. "{{}}" asks the lookup for an empty name.
        auto close = text.find("}}", open + 2);
        if (close == std::string_view::npos) {
            out += text.substr(open);
            return out;
        }
        if (auto value = lookup(platform::text::trim(text.substr(open + 2, close - open - 2))))
            out += *value;
        else
            out += text.substr(open, close + 2 - open);
        // Moving past the closing braces is what ends the loop, and it keeps inserted values out
        // of the scan, since they exist only in `out`.
        text = text.substr(close + 2);
    }
    out += text;
    return out;
}

std::string substitute_placeholders(std::string_view text, PlaceholderValues const* values) {
    return fill_placeholders(text, [values](std::string_view name) -> std::optional<std::string> {
        // A null list leaves all placeholders as written; where a name is listed twice, the first
        // pair supplies the value.
        if (!values) return std::nullopt;
        auto it =
            std::find_if(values->begin(), values->end(), [&](auto const& p) { return p.first == name; });
        if (it == values->end()) return std::nullopt;
        return it->second;
    });
}

}  // namespace domain::script
