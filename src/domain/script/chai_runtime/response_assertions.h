// The Postman response checks that other chain words share.
#pragma once

#include "domain/script/chai_runtime/assertion.h"

namespace domain::script::chai_runtime {

// `ok` on a response: the status text is exactly "OK", then the code is 200.
Check pm_response_ok(Assertion const& a);

}  // namespace domain::script::chai_runtime
