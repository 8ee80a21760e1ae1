/*
 * Registers the moment functions first, then the date functions with the system's local zone.
 */
#include "domain/script/moment/functions.h"
#include "domain/script/moment/moment.h"

namespace domain::script::moment {

void register_fns(platform::rhai::Engine& engine) {
    register_moment_functions(engine);
    register_date_functions(engine, system_local_zone());
}

}  // namespace domain::script::moment
