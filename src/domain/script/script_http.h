// Requests that scripts send themselves: `http` with a URL text or with a
// description map (url, method, headers, header, form, json, body, data,
// follow_redirects) turned into a new request record, sent through the
// run's request sender and answered with the script response map plus
// "code". No script, cookie jar or {{name}} resolution takes part.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "domain/request/request_state.h"
#include "domain/response/record.h"
#include "platform/http/message.h"
#include "platform/rhai/engine.h"

namespace domain::script {

// How scripts send requests of their own: one exchange per call.
using SendCallback = std::function<response::ResponseRecord(request::RequestState)>;
using SharedSender = std::shared_ptr<SendCallback const>;

inline constexpr std::string_view kHttpNeedsUrl = "http(...) needs a url";
inline constexpr std::string_view kHttpTransportError = "http(...) transport error: ";

// The request a description map asks for, or the missing-URL error.
platform::expected<request::RequestState, platform::rhai::EvalError> request_from_description(
    platform::rhai::Map const& description);

// Builds the request, sends it and gives the response map or the error.
platform::rhai::NativeResult request_from_script(platform::rhai::Map const& description,
                                                 SendCallback const& send,
                                                 platform::http::StopFlag const& stop = {});

// `http` (map), then `http` (text).
void register_http_fns(platform::rhai::Engine& engine, SharedSender const& sender,
                       platform::http::StopFlag const& stop);

}  // namespace domain::script
