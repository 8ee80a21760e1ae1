// The standard package for BLOBs.
#include "platform/rhai/engine.h"
#include "platform/rhai/packages.h"

namespace platform::rhai {

void register_blob_package(Engine& e) { (void)e; }

}  // namespace platform::rhai
