// The chai assertion record behind the engine type "Assertion", and its
// property assertion, which the `property` methods of the chain run.
#pragma once

#include <optional>
#include <string>

#include "platform/result.h"
#include "platform/rhai/engine.h"

namespace domain::script::chai_runtime {

struct ChainFlags {
    bool negate = false;
    bool deep = false;
    bool nested = false;
    bool own = false;
    bool ordered = false;
    bool any = false;
    bool all = false;
};

struct Assertion {
    std::optional<std::string> message;
    platform::rhai::Value target;
    ChainFlags flags;
};

// chai's property assertion on the target under the flags; on success the
// target becomes the property's value. `expected` is none when no value was
// given.
platform::expected<void, platform::rhai::EvalError> assert_property(
    Assertion& assertion, platform::rhai::Value const& name,
    std::optional<platform::rhai::Value> const& expected);

}  // namespace domain::script::chai_runtime
