// The standard package for arrays.
#include "platform/rhai/engine.h"
#include "platform/rhai/packages.h"

namespace platform::rhai {

void register_array_package(Engine& e) { (void)e; }

}  // namespace platform::rhai
