// The standard package for exit, take, sleep, parse_json and function metadata.
#include "platform/rhai/engine.h"
#include "platform/rhai/packages.h"

namespace platform::rhai {

void register_core_package(Engine& e) { (void)e; }

}  // namespace platform::rhai
