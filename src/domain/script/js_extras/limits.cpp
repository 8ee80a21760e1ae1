/*
 * Works out size caps from the engine's limits, builds the matching RangeErrors and does 64-bit
 * arithmetic that reports or clamps overflow. The allocation guard wraps a native function and
 * turns running out of memory into one of those script errors.
 */
#include "domain/script/js_extras/limits.h"

#include <cmath>
#include <limits>
#include <new>

#include "domain/script/helpers/value_helpers.h"
#include "domain/script/js/error.h"

namespace domain::script::js_extras {

std::size_t max_text_bytes(rhai::Engine const& engine) {
    // A size limit of 0 means none is set, so the growth bound takes over.
    return engine.limits.max_string_size ? engine.limits.max_string_size : engine.limits.max_growth_bytes;
}

std::size_t max_array_items(rhai::Engine const& engine) {
    // The growth bound is in bytes, so it is divided by the size of one element.
    return engine.limits.max_array_size ? engine.limits.max_array_size
                                        : engine.limits.max_growth_bytes / sizeof(rhai::Value);
}

rhai::EvalError string_too_long() { return js::make_js_error("RangeError", kInvalidStringLength); }
rhai::EvalError array_too_long() { return js::make_js_error("RangeError", kInvalidArrayLength); }
rhai::EvalError walk_too_deep() {
    return js::make_js_error("RangeError", "Maximum call stack size exceeded");
}

std::int64_t saturating_int(double value) { return helpers::number_to_position(value); }

std::optional<std::int64_t> checked_add(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    // The builtin returns true when the exact sum does not fit in r.
    if (__builtin_add_overflow(a, b, &r)) return std::nullopt;
    return r;
}

std::optional<std::int64_t> checked_sub(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    if (__builtin_sub_overflow(a, b, &r)) return std::nullopt;
    return r;
}

std::optional<std::int64_t> checked_mul(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    if (__builtin_mul_overflow(a, b, &r)) return std::nullopt;
    return r;
}

std::int64_t saturating_add(std::int64_t a, std::int64_t b) {
    if (auto r = checked_add(a, b)) return *r;
    // A sum overflows only when both operands have the same sign, so the sign of b alone tells
    // which end was passed.
    return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
}

rhai::NativeFn guard_allocation(rhai::NativeFn fn, rhai::EvalError (*on_failure)()) {
    return [fn = std::move(fn), on_failure](rhai::CallContext& ctx,
                                            std::span<rhai::Value* const> args) -> rhai::NativeResult {
        try {
            return fn(ctx, args);
        } catch (std::bad_alloc const&) {
            // By now the stack of the failed call is unwound, so memory its locals held is
            // released before the error is built. Other exceptions pass through.
            return platform::unexpected(on_failure());
        }
    };
}

}  // namespace domain::script::js_extras
