// The deprecation notes of the legacy sandbox globals: the modern
// replacement of each legacy name, and the console line a run writes the
// first time a script uses one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "domain/script/postman/sandbox.h"

namespace domain::script::postman {

// The replacement as the warning shows it (most in double quotes); none
// for a name without one.
std::optional<std::string> legacy_global_replacement(std::string_view name);

// Once per name and run, while the legacy globals are on: "[WARN] Using
// "<name>" is deprecated." with " Use <replacement> instead." when there is
// one. Names that are neither replaced nor legacy write nothing.
void warn_legacy_global(PmSandboxState& state, std::string_view name);

}  // namespace domain::script::postman
