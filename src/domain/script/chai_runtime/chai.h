// chai's `expect` and `assert` for scripts: the `Assertion` type, its chain
// words and assertion methods, registered into a script engine.
#pragma once

#include "platform/rhai/engine.h"

namespace domain::script::chai_runtime {

// `bruno` adds the members only the Bruno dialect uses.
void register_chai(platform::rhai::Engine& engine, bool bruno);

}  // namespace domain::script::chai_runtime
