// The state behind the Bruno `res` object of one post-response script run
// (`JsResponse`): built by the phase from the response record, read and
// replaced by the object's registered methods, and read back by the phase
// (body and body-replaced flag) once the script has run.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "domain/response/shared_body.h"
#include "platform/rhai/value.h"

namespace domain::script::bruno_objects {

// The engine type name of `res`.
inline constexpr char kJsResponseTypeName[] = "BrunoResponse";

struct JsResponseState {
    // Lower-cased names; "set-cookie" holds a list of its values, other
    // repeated names their values joined with ", ".
    platform::rhai::Map headers;
    platform::rhai::Value status;       // integer, or null without status
    platform::rhai::Value status_text;  // text, or null
    platform::rhai::Value body;         // the current body; scripts may replace it
    platform::rhai::Value initial_body;
    // The bytes as received, shared with the record.
    std::optional<response::SharedBody> raw_body;
    platform::rhai::Value response_time;  // integer, or null
    platform::rhai::Value url;            // text, or null
    bool status_present = false;
    bool body_replaced = false;
};

struct JsResponse {
    std::mutex js_response_lock;  // guards `state`
    JsResponseState state;
};
using SharedJsResponse = std::shared_ptr<JsResponse>;

}  // namespace domain::script::bruno_objects
