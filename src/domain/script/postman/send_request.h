// `pm.sendRequest`: a request of the script's own, built from a Request
// object, a URL text or a request description, sent through the run's
// request sender while the call runs, and answered through a callback queued
// on the event loop or a settled promise.
#pragma once

#include <vector>

#include "domain/request/request_state.h"
#include "domain/script/postman/host_object.h"
#include "domain/script/postman/sandbox.h"

namespace domain::script::postman {

class PmRequest;

inline constexpr std::string_view kNothingToRequest = "Error: sendrequest: nothing to request";
inline constexpr std::string_view kSendingUnavailable = "Error: sendrequest: sending is not available here";

// The request record that goes out for a Request object.
request::RequestState request_state_of(PmRequest const& request);

// `self` is the pm object, returned in the callback form.
rhai::NativeResult pm_send_request(PmSandboxState& state, HostHandle const& self,
                                   std::vector<rhai::Value> args);

}  // namespace domain::script::postman
