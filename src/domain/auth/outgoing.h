// A request's URL and header rows as they go out, with the auth's query row
// appended and its header merged in; used by sending and generated code.
#pragma once

#include <string>
#include <vector>

#include "domain/request/request_state.h"

namespace domain::auth {

// The URL with its query rows and path parameters, then the auth's query pair
// after '?' or '&' (nothing in between when the URL already ends with one).
std::string outgoing_url(request::RequestState const& request);

// The enabled header rows with a key; the auth's header replaces the value of
// the first row of the same name (ASCII case folded) or is appended last.
std::vector<request::KeyValue> outgoing_headers(request::RequestState const& request);

// Appends form pairs text to a URL the way the auth's query pair is appended.
std::string append_query_text(std::string url, std::string_view pairs);

}  // namespace domain::auth
