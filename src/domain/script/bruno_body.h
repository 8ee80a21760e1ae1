// The raw body a Bruno request goes out with, as the CLI's HTTP client
// writes a text body under a JSON content type.
#pragma once

#include <string>
#include <string_view>

#include "domain/request/request_state.h"

namespace domain::script {

// A JSON body (by its format) loses its comments first. Then, under a
// Content-Type that holds "application/json" (a typed row, else the one a
// JSON body implies), JSON text goes trimmed, and any other text (a value
// with a line break left inside a string, say) as a JSON string of itself.
// Other bodies, and blank ones, stay as they are.
void bruno_json_body(request::RequestState& request);

// The text without its // and /* */ comments outside strings; a comment
// alone on its lines takes the lines with it.
std::string strip_json_comments(std::string_view text);

}  // namespace domain::script
