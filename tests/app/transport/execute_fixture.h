// What the execution tests share: no proxy variables between them and the
// loopback servers, and a plain GET of a URL.
#pragma once

#include <cstdlib>
#include <string>
#include <utility>

#include "domain/request/request_state.h"

namespace app::transport::testing {

// Unset before any test runs: the client would send loopback requests to a proxy.
inline bool const kNoProxyVariables = [] {
    for (char const* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy",
                             "ALL_PROXY", "no_proxy", "NO_PROXY"})
        ::unsetenv(name);
    return true;
}();

inline domain::request::RequestState get(std::string url) {
    domain::request::RequestState request;
    request.url = std::move(url);
    return request;
}

}  // namespace app::transport::testing
