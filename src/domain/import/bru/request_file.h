// One Bruno request file (`.bru`) read into a request item of the Bruno
// collection export: meta, method and URL, parameters, headers, auth, body,
// scripts, variables, assertions, tests, docs, settings, examples and tags.
// Total: blocks and entries it does not use are ignored.
#pragma once

#include <string_view>

#include "platform/json/value.h"

namespace domain::import::bru {

// `fallback_name` (the file name without its extension) names a request
// whose meta gives no name.
platform::json::Object read_request_file(std::string_view fallback_name, std::string_view text);

}  // namespace domain::import::bru
