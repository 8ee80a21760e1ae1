// chai's throw assertion: calls the target function and checks what it threw.
#pragma once

#include <string>

#include "domain/script/chai_runtime/assertion.h"

namespace domain::script::chai_runtime {

// A text, an object's `__js_name` or `name`, a function's name, else "an
// unnamed constructor".
std::string constructor_name(platform::rhai::Value const& value);

// On success the target becomes the caught text (undefined when nothing
// was thrown).
Check assert_throws(platform::rhai::CallContext& ctx, Assertion& a, platform::rhai::Value expected,
                    platform::rhai::Value matcher);

}  // namespace domain::script::chai_runtime
