// Registers the standard packages in one place; the shared table is built
// from it once per process.
#include "platform/rhai/packages.h"

namespace platform::rhai {

void register_standard_packages(Engine& e) {
    register_core_package(e);
    register_math_package(e);
    register_string_package(e);
    register_array_package(e);
    register_map_package(e);
    register_blob_package(e);
    register_iter_package(e);
    register_time_package(e);
}

}  // namespace platform::rhai
