// Shared pieces of the outgoing-request tests: requests aimed at a loopback
// server, with the machine's proxy variables out of the way.
#pragma once

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/transport/outgoing.h"
#include "domain/request/request_state.h"
#include "platform/ascii.h"
#include "platform/http/loopback_server.h"

namespace app::transport::testing {

using platform::http::testing::LoopbackServer;
using platform::http::testing::response;
using platform::http::testing::WireRequest;

inline std::string answer_ok(WireRequest const&) { return response(200, "ok"); }

// Sends and reads the body; the request the server saw is the last one.
inline WireRequest send_and_capture(LoopbackServer& server, domain::request::RequestState const& request) {
    auto sent = send_outgoing_request(request, std::nullopt);
    EXPECT_TRUE(sent) << sent.error().message;
    if (sent) {
        EXPECT_TRUE(sent->read_to_end());
    }
    auto seen = server.requests();
    return seen.empty() ? WireRequest{} : seen.back();
}

// A loopback port that refuses connections: bound, never listening, so no
// other test takes it meanwhile. Closed with the value.
struct RefusingPort {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int port = 0;
    RefusingPort() {
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
            socklen_t len = sizeof addr;
            ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
            port = ntohs(addr.sin_port);
        }
    }
    RefusingPort(RefusingPort const&) = delete;
    ~RefusingPort() { ::close(fd); }
};

inline domain::request::RequestState request_to(std::string url, std::string method = "GET") {
    domain::request::RequestState request;
    request.method = std::move(method);
    request.url = std::move(url);
    return request;
}

inline domain::request::KeyValue row(std::string key, std::string value) {
    return domain::request::KeyValue{std::move(key), std::move(value), "", true};
}

}  // namespace app::transport::testing
