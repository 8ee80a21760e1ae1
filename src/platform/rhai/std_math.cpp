// The standard package for numbers: arithmetic functions, parsing and math.
#include "platform/rhai/engine.h"
#include "platform/rhai/packages.h"

namespace platform::rhai {

void register_math_package(Engine& e) { (void)e; }

}  // namespace platform::rhai
