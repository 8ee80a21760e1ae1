// The raw body a Bruno request goes out with, as the CLI's HTTP client
// writes a text body under a JSON content type.
#pragma once

#include "domain/request/request_state.h"

namespace domain::script {

// Under a Content-Type that holds "application/json" (a typed row, else the
// one a JSON body implies): JSON text goes trimmed, and any other text (a
// value with a line break left inside a string, say) as a JSON string of
// itself. Other bodies, and blank ones, stay as they are.
void bruno_json_body(request::RequestState& request);

}  // namespace domain::script
