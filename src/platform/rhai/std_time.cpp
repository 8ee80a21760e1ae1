// The standard package for timestamps.
#include "platform/rhai/engine.h"
#include "platform/rhai/packages.h"

namespace platform::rhai {

void register_time_package(Engine& e) { (void)e; }

}  // namespace platform::rhai
