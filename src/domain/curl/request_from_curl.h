// A request built from a pasted curl command: URL and query rows, path
// parameters, method, headers, raw body and Basic credentials. Used by the
// curl paste of the URL field and the text editors.
#pragma once

#include <string_view>

#include "domain/request/request_state.h"
#include "platform/result.h"

namespace domain::curl {

inline constexpr std::string_view no_url_in_command = "Couldn't find a URL in that command";

platform::Result<request::RequestState> request_from_curl(std::string_view text);

}  // namespace domain::curl
