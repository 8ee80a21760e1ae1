// Breaks reference cycles through shared cells (a closure that captures the
// variable holding it) once a run ends, so such scripts do not leak. Used by
// the engine after each run.
#pragma once

#include <vector>

#include "platform/rhai/value.h"

namespace platform::rhai {

// `cells` holds one extra reference to each shared cell created in the run.
// Cells that nothing outside the cells' own contents refers to are emptied;
// then the extra references are dropped.
void release_cell_cycles(std::vector<Value>& cells);

}  // namespace platform::rhai
