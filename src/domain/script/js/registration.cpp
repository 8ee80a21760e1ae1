/*
 * Passes listed native functions to the engine in list order; context and is_volatile are not read
 * here.
 */
#include "domain/script/js/registration.h"

namespace domain::script::js {

void register_all(platform::rhai::Engine& engine, std::vector<Registration> const& entries) {
    for (auto const& e : entries) engine.register_fn(e.name, e.params, e.fn, e.method, true);
}

}  // namespace domain::script::js
