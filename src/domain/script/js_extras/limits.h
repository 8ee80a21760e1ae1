// Guards shared by the library emulations: the data-size cap a native call
// may allocate up to, the depth bound of walks over nested values, the
// saturating float-to-integer conversion and checked 64-bit arithmetic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/rhai/engine.h"
#include "platform/rhai/typed.h"

namespace domain::script::js_extras {

namespace rhai = platform::rhai;

// The most bytes one text may hold, and the most elements one array may
// hold, in the running engine: its string and array size limits when set,
// else what its growth bound allows.
std::size_t max_text_bytes(rhai::Engine const& engine);
std::size_t max_array_items(rhai::Engine const& engine);

inline constexpr std::string_view kInvalidStringLength = "Invalid string length";
inline constexpr std::string_view kInvalidArrayLength = "Invalid array length";
// "RangeError: Invalid string length" and "RangeError: Invalid array length".
rhai::EvalError string_too_long();
rhai::EvalError array_too_long();

// How deep the walks over nested values (matching, deep defaults) go before
// they stop with "RangeError: Maximum call stack size exceeded".
inline constexpr std::size_t kMaxWalkDepth = 512;
rhai::EvalError walk_too_deep();

// Truncated toward zero; NaN 0; saturating at the 64-bit ends (the value
// helpers' position rule, under the name the library emulations use).
std::int64_t saturating_int(double value);

// a + b and a - b, or none when the result leaves the 64-bit range.
std::optional<std::int64_t> checked_add(std::int64_t a, std::int64_t b);
std::optional<std::int64_t> checked_sub(std::int64_t a, std::int64_t b);
std::optional<std::int64_t> checked_mul(std::int64_t a, std::int64_t b);
// a + b held at the 64-bit ends.
std::int64_t saturating_add(std::int64_t a, std::int64_t b);

// A native function whose allocation failure (std::bad_alloc) comes back as
// the script error `on_failure` makes, so the script can catch it.
rhai::NativeFn guard_allocation(rhai::NativeFn fn, rhai::EvalError (*on_failure)());

// `rhai::register_typed` with that guard.
template <class F>
void register_guarded(rhai::Engine& engine, std::string name, F f, rhai::EvalError (*on_failure)()) {
    using Sig = rhai::typed_detail::Signature<std::decay_t<F>>;
    using M = rhai::typed_detail::Maker<std::decay_t<F>, typename Sig::Result, typename Sig::Params>;
    engine.register_fn(std::move(name), M::params(), guard_allocation(M::fn(std::move(f)), on_failure));
}

}  // namespace domain::script::js_extras
