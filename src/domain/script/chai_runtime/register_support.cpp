/*
 * Wraps assertion steps into engine functions, so that all of them share the same handling of
 * receiver, message and result. A step gets a private copy of the Assertion and may change it
 * freely. On success the copy becomes the next link of the chain; on failure it is dropped and the
 * error returned, leaving the receiver untouched either way.
 */
#include "domain/script/chai_runtime/register_support.h"

#include "domain/script/chai_runtime/display_value.h"
#include "domain/script/chai_runtime/values.h"
#include "domain/script/js/error.h"
#include "domain/script/js/truthy.h"

namespace domain::script::chai_runtime {

namespace rhai = platform::rhai;

namespace {

rhai::NativeResult run(rhai::CallContext& ctx, Args a, std::optional<std::size_t> message_at,
                       Step const& step) {
    auto const* receiver = a[0]->deref().custom_as<Assertion>();
    if (!receiver) return platform::unexpected(js::make_js_error("TypeError", "not an assertion"));
    Assertion copy = *receiver;
    // Set before the step runs, so its failure text can use it. A falsy message keeps the one
    // already in the chain.
    if (message_at && js::is_js_truthy(*a[*message_at])) copy.message = display_value(*a[*message_at]);
    if (auto r = step(ctx, copy, a); !r) return platform::unexpected(r.error());
    return rhai::Value::custom(kAssertionTypeName, std::make_shared<Assertion>(std::move(copy)));
}

}  // namespace

void register_step(rhai::Engine& engine, std::string const& name, std::size_t arity, bool message,
                   Step step) {
    // With arity 1 and a message, two overloads result: (assertion, x) and (assertion, x,
    // message), the latter with message_at = 2, as index 0 is the receiver.
    for (std::size_t given = arity; given <= arity + (message ? 1 : 0); ++given) {
        std::vector<rhai::ParamType> params{rhai::ParamType::custom_type(kAssertionTypeName)};
        params.resize(given + 1, rhai::ParamType::any_value());
        std::optional<std::size_t> message_at;
        if (given > arity) message_at = given;
        engine.register_fn(
            name, std::move(params),
            [step, message_at](rhai::CallContext& ctx, Args a) { return run(ctx, a, message_at, step); },
            true);
    }
}

void register_word(rhai::Engine& engine, std::string const& name, std::function<Check(Assertion&)> step) {
    // The "get$" prefix keeps the getter apart from a method of the same name, such as `length`.
    engine.register_fn(
        "get$" + name, {rhai::ParamType::custom_type(kAssertionTypeName)},
        [step = std::move(step)](rhai::CallContext& ctx, Args a) {
            return run(ctx, a, std::nullopt, [&](rhai::CallContext&, Assertion& x, Args) { return step(x); });
        },
        true);
}

}  // namespace domain::script::chai_runtime
