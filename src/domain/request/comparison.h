// The derived texts that tell two saved requests apart without comparing every
// field: the auth configuration as JSON, and the request's method, full URL,
// headers, body and auth as five lines. Used by saved requests, the library,
// the history and the collection sync; compared whole, never parsed back.
#pragma once

#include <string>

#include "domain/request/request_state.h"

namespace domain::request {

// The auth configuration in its compact JSON form.
std::string auth_json_text(RequestState const& request);

// Method, full URL, headers (key, value, description, enabled), body and
// auth, joined by LF.
std::string request_signature_text(RequestState const& request);

// The same, with each header reduced to its key and value.
std::string request_content_text(RequestState const& request);

}  // namespace domain::request
