// The standard package for object maps.
#include "platform/rhai/engine.h"
#include "platform/rhai/packages.h"

namespace platform::rhai {

void register_map_package(Engine& e) { (void)e; }

}  // namespace platform::rhai
