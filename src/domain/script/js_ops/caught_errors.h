// Number.prototype.toFixed on integers and floats, and the caught-error
// conversion that the first statement of every translated catch block
// runs: an error map of the engine's own becomes the text a JavaScript
// program of the run's dialect would see.
#pragma once

#include <vector>

#include "domain/opencollection/runtime.h"
#include "domain/script/js/registration.h"

namespace domain::script::js_ops {

namespace rhai = platform::rhai;
using opencollection::ScriptSyntax;

// The value a catch block sees: unchanged in Rhai runs and for everything
// but the error maps of a missing variable, function or property.
rhai::Value js_caught(rhai::Value const& value, ScriptSyntax syntax);

std::vector<js::Registration> to_fixed_and_caught_registrations(ScriptSyntax syntax);

}  // namespace domain::script::js_ops
