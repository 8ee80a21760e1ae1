// The standard package for ranges, iterators, bit fields and function-pointer methods.
#include "platform/rhai/engine.h"
#include "platform/rhai/packages.h"

namespace platform::rhai {

void register_iter_package(Engine& e) { (void)e; }

}  // namespace platform::rhai
