// Method calls that end a target expression ("res.body.id.toString()",
// "res.body.tags.join(\",\")"): split off the expression and applied, with
// JavaScript's meaning, to the value the rest of it names.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "domain/script/assertions/assertions.h"

namespace domain::script::assertions {

struct TargetCall {
    std::string name;
    // As written between the parentheses.
    std::string arguments;
};

// The expression without its trailing calls, and the calls in order.
std::pair<std::string_view, std::vector<TargetCall>> split_target_calls(std::string_view expression);

// The value after each call; an error for a call the value has no method
// for, or arguments that are not literals.
platform::Result<Value> apply_target_calls(Value value, std::vector<TargetCall> const& calls);

}  // namespace domain::script::assertions
