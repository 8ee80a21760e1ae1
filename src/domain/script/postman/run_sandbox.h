// The Postman sandbox as the script phases use it: built from a phase's
// inputs, registering the pm dispatch and functions into the run's engine,
// pushing `pm` into each script scope that lacks it, flushing the legacy
// tests after the body, and torn down when the phase lets go of it.
#pragma once

#include "domain/script/engine_groups.h"

namespace domain::script::postman {

SharedPostmanSandbox make_postman_sandbox(PostmanSandboxInputs const& inputs);

}  // namespace domain::script::postman
