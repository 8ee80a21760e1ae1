// How the moment functions read their value arguments: undefined, a flag
// that counts only as the boolean true, NaN for unusable numbers.
#pragma once

#include <limits>

#include "domain/script/js/value_access.h"
#include "platform/rhai/value.h"

namespace domain::script::moment {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

inline bool is_true(platform::rhai::Value const& v) {
    auto const* p = js::read_value(v);
    return p && p->kind() == platform::rhai::Kind::Bool && p->as_bool();
}

inline bool undefined(platform::rhai::Value const& v) {
    auto const* p = js::read_value(v);
    return !p || p->is_unit();
}

}  // namespace domain::script::moment
