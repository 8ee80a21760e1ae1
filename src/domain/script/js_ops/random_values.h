// Random texts, integers, identifiers and bytes for scripts (each value
// drawn afresh from the system's random generator), the sandbox crypto's
// random bytes and typed-array fill with the typed arrays they fill,
// dynamic-variable values, and the request description of an axios call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "domain/script/js/registration.h"
#include "domain/script/run_state.h"

namespace domain::script::js_ops {

namespace rhai = platform::rhai;

// Uniform over [min(a, b), max(a, b)], the whole 64-bit span included.
rhai::NativeResult random_int(std::int64_t a, std::int64_t b);
// `size` characters of nanoid's URL-safe alphabet, 21 for undefined; a size
// past the engine's string limit is "RangeError: Invalid string length".
rhai::NativeResult nanoid_id(rhai::CallContext& ctx, rhai::Value const& size);
// The placeholder text that the resolver gets for a dynamic variable name.
std::string dynamic_placeholder(std::string_view name);
rhai::Value axios_spec(rhai::Value const& url, std::string const& method, rhai::Value const& data,
                       rhai::Value const& config);

std::vector<js::Registration> random_registrations(std::shared_ptr<Interpolator const> resolver);

// `dynamic` alone, over the run's resolver.
js::Registration dynamic_registration(std::shared_ptr<Interpolator const> resolver);
// What `dynamic` gives for the name: the resolver's value of its
// placeholder, or the placeholder itself without one.
rhai::Value dynamic_value(Interpolator const* resolver, std::string_view name);

}  // namespace domain::script::js_ops
