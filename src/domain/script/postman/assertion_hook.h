// Where the `to` property of the Request and Response objects gets its chai
// assertion: the chai registrar installs a factory once, and until it does
// `to` reads as undefined.
#pragma once

#include "platform/rhai/value.h"

namespace domain::script::postman {

// A new assertion on the target, with no message and no flags.
using PmAssertionFactory = platform::rhai::Value (*)(platform::rhai::Value target);

void set_pm_assertion_factory(PmAssertionFactory factory);
platform::rhai::Value pm_assertion_on(platform::rhai::Value target);

}  // namespace domain::script::postman
