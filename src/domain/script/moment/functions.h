// The moment and Date script functions, registered in two groups by
// `moment::register_fns`: the moment functions (construction, formatting,
// relative and calendar texts, names, fields, arithmetic, comparisons) and
// the Date functions (now, parsing, the constructor's value, Date.UTC, the
// getters, ISO texts, short durations).
#pragma once

#include <cstdint>
#include <string_view>

#include "domain/script/moment/local_zone.h"
#include "domain/script/moment/time_value.h"
#include "platform/rhai/engine.h"

namespace domain::script::moment {

void register_moment_functions(platform::rhai::Engine& engine);
void register_date_functions(platform::rhai::Engine& engine, LocalZone const& zone);

// The time plus a short duration text ("1d", "-2h", "30m", "500S", "45s").
TimeValue add_duration(TimeValue time, std::string_view duration);

}  // namespace domain::script::moment
