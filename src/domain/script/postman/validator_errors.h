// The errors of the last script validation as the Postman sandbox's
// validators give them: ajv's error list and its text, and tv4's first error.
#pragma once

#include <string>

#include "platform/rhai/value.h"

namespace domain::script::postman {

// Null when there were none; else the ajv error objects in order.
platform::rhai::Value ajv_errors();
// "No errors", or "data<pointer> <message>" per record joined with ", ".
std::string ajv_errors_text();
// With ajv's errorsText options: `dataVar` in place of "data", and `separator`.
std::string ajv_errors_text(platform::rhai::Value const& options);
// Null when there were none; else the tv4 error object of the first record
// in tv4 order.
platform::rhai::Value tv4_error();

}  // namespace domain::script::postman
