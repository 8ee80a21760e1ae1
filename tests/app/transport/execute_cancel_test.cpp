/*
 * Sends a request from a second thread to a peer that holds back its answer, raises the stop flag
 * from the test thread, and checks that the send ends with the stopped message and a closed
 * connection. Both tests keep the same order: wait until the peer has seen the expected request
 * head, set the flag, then join. Setting the flag earlier could stop the send before the exchange
 * under test had begun. One test calls the send directly, the other goes through the worker body
 * and reads its result from a channel.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "app/transport/outgoing.h"
#include "app/transport/transfer_thread.h"
#include "execute_fixture.h"
#include "platform/http/holding_peer.h"

namespace app::transport {
namespace {

using domain::request::RequestState;
using platform::http::testing::HoldingPeer;

std::string silent(int, std::string const&) { return {}; }

// Answers the first request with a Digest challenge on a connection it
// closes, so the answered request comes on a connection of its own.
std::string challenge_then_silent(int index, std::string const&) {
    if (index > 0) return {};
    return "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Digest realm=\"r\", nonce=\"n\"\r\n"
           "Connection: close\r\nContent-Length: 0\r\n\r\n";
}

RequestState digest_get(std::string url) {
    auto request = testing::get(std::move(url));
    request.auth.kind = domain::auth::AuthKind::digest;
    request.auth.username = "u";
    request.auth.password = "p";
    return request;
}

TEST(SendOutgoingRequestStop, TheFlagEndsEitherRequestOfAHandshake) {
    struct Case {
        char const* name;
        HoldingPeer::Script script;
        bool digest;
        // The Digest case needs 2: the first head draws the 401, the second carries the answer to
        // it and is left waiting. Connections count from 0, so the one checked for closing is
        // heads - 1.
        int heads;  // seen before the stop; the last one's connection must close
    } const cases[] = {
        {"plain request", silent, false, 1},
        {"answered Digest request", challenge_then_silent, true, 2},
    };
    for (auto const& c : cases) {
        HoldingPeer peer(c.script);
        RequestState request = c.digest ? digest_get(peer.url("/")) : testing::get(peer.url("/"));
        auto flag = std::make_shared<std::atomic<bool>>(false);
        std::optional<platform::Result<platform::http::Response>> sent;
        std::thread sender([&] { sent.emplace(send_outgoing_request(request, std::nullopt, flag)); });
        // EXPECT rather than ASSERT, because an early return here would destroy a joinable
        // std::thread and terminate the program.
        EXPECT_TRUE(peer.wait_for_heads(c.heads)) << c.name;
        flag->store(true);
        sender.join();
        // The sender thread writes this optional without a lock, so it may be read only after the
        // join.
        ASSERT_TRUE(sent) << c.name;
        ASSERT_FALSE(*sent) << c.name;
        EXPECT_EQ(sent->error().message, platform::http::kStopped) << c.name;
        EXPECT_TRUE(peer.closed_by_client(c.heads - 1)) << c.name;
        if (c.digest) {
            EXPECT_NE(peer.heads().back().find("Authorization: Digest "), std::string::npos);
        }
    }
}

TEST(TransferThreadBodyStop, TheCancelFlagEndsTheWorkersSend) {
    HoldingPeer peer(silent);
    send::CancelFlag cancel;
    auto [tx, rx] = platform::thread::make_channel<TransferResult>();
    std::thread worker([&, tx = std::move(tx)]() mutable {
        transfer_thread_body(testing::get(peer.url("/")), std::nullopt, std::move(tx), cancel.shared());
    });
    EXPECT_TRUE(peer.wait_for_heads(1));
    cancel.set();
    auto result = rx.recv();
    worker.join();
    ASSERT_TRUE(result);
    ASSERT_FALSE(*result);
    EXPECT_EQ(result->error().message, platform::http::kStopped);
    EXPECT_TRUE(peer.closed_by_client(0));
}

}  // namespace
}  // namespace app::transport
