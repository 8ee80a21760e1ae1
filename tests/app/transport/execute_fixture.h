// What the execution tests share: the loopback peers (which also clear the
// machine's proxy variables) and a plain GET of a URL.
#pragma once

#include <cstdlib>
#include <string>
#include <utility>

#include "domain/request/request_state.h"
#include "platform/http/loopback_server.h"

namespace app::transport::testing {

inline domain::request::RequestState get(std::string url) {
    domain::request::RequestState request;
    request.url = std::move(url);
    return request;
}

}  // namespace app::transport::testing
