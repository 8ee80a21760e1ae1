// The plain engine maps a script sees in place of the program's records:
// the request (`req`), the response (`res`, also what `http` and
// `run_request` give back), the run's information (`info`) and the runner's
// data row (`data`). Copies made for one script run; changing them changes
// nothing outside it.
#pragma once

#include <cstddef>

#include "domain/request/request_state.h"
#include "domain/response/record.h"
#include "domain/script/run_state.h"
#include "platform/rhai/value.h"

namespace domain::script {

// A body longer than this many bytes has no dataBuffer: one engine integer
// per byte would pass the engines' array limit.
inline constexpr std::size_t kMaxDataBufferBytes = std::size_t{64} << 20;

// method, url (query rows and path parameters applied), body, headers
// (lower-cased names), headerRows, pathParams.
platform::rhai::Map script_request_map(request::RequestState const& request);

// status, statusText, responseTime, size, headerSize, totalSize, sizes,
// body and data (the body parsed as JSON, else its text), text, headers,
// headerRows, dataBuffer and cookies; a record without status gives unit
// for what a status line would have brought.
platform::rhai::Map script_response_map(response::ResponseRecord const& record);
// The "cookies" entry of the response map: the name=value part of every
// Set-Cookie header, names and values trimmed, a later name winning.
platform::rhai::Map script_response_cookies(response::ResponseRecord const& record);

// requestName, eventName, postmanEventName, iteration, iterationCount,
// requestId, environmentName, collectionName.
platform::rhai::Map script_info_map(ScriptRunState const& state);

// One text entry per column; a repeated name takes the later value.
platform::rhai::Map script_data_map(IterationData const& row);

}  // namespace domain::script
