// The standard package for strings and chars.
#include "platform/rhai/engine.h"
#include "platform/rhai/packages.h"

namespace platform::rhai {

void register_string_package(Engine& e) { (void)e; }

}  // namespace platform::rhai
