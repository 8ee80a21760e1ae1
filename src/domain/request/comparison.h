// The derived texts that tell two saved requests apart without comparing every
// field: the auth configuration as JSON, and the request's method, full URL,
// headers, body and auth as five lines. Used by saved requests, the library,
// the history and the collection sync; compared whole, never parsed back. An
// obtained OAuth 2.0 token is no part of them: a request whose token was
// refreshed is still the same request.
#pragma once

#include <string>
#include <string_view>

#include "domain/request/request_state.h"

namespace domain::request {

// The auth configuration in its compact JSON form.
std::string auth_json_text(RequestState const& request);

// Method, full URL, headers (key, value, description, enabled), body and
// auth without its obtained token, joined by LF.
std::string request_signature_text(RequestState const& request);

// The same, with each header reduced to its key and value.
std::string request_content_text(RequestState const& request);

// What a saved request keeps of the two texts above: the first 15 bytes of
// the text's SHA-256, short enough to stay inside the string, so equal
// texts give equal digests without 10,000 requests holding two texts each.
std::string comparison_digest(std::string_view text);
std::string request_signature_digest(RequestState const& request);
std::string request_content_digest(RequestState const& request);

// Both digests, with the request's full URL given, so that the parts the
// two texts share are made once.
struct RequestDigests {
    std::string signature;
    std::string content;
};
RequestDigests request_digests(RequestState const& request, std::string_view full_url);

}  // namespace domain::request
