/*
 * Tests that a shared stop flag ends a request at each stage: before sending, while waiting for a
 * head, during a redirect and in the middle of a body. The clients have no overall time limit, so
 * a wait on a stalled peer has to end through the flag, which another thread sets where the test
 * thread is blocked. A stop must report kStopped and close that connection, while the client
 * itself stays usable.
 */
#include <gtest/gtest.h>

#include <array>
#include <thread>

#include "holding_peer.h"
#include "loopback_server.h"
#include "platform/http/client.h"

namespace platform::http {
namespace {

using testing::HoldingPeer;
using testing::LoopbackServer;
using testing::response;
using testing::WireRequest;

// Shared ownership lets the request and the test hold the same flag, and the atomic lets one
// thread set it while another reads it.
std::shared_ptr<std::atomic<bool>> new_flag() { return std::make_shared<std::atomic<bool>>(false); }

// No time limit at all: only the stop flag can end a wait on a silent peer.
std::shared_ptr<Client> unlimited_client() {
    auto built = ClientBuilder().no_overall_timeout().build();
    EXPECT_TRUE(built) << built.error().message;
    return *built;
}

Request stoppable_get(std::string url, StopFlag stop) {
    Request request;
    request.url = std::move(url);
    request.stop = std::move(stop);
    return request;
}

TEST(HttpClientStop, AFlagSetBeforeTheSendSendsNothing) {
    HoldingPeer peer([](int, std::string const&) { return std::string(); });
    auto flag = new_flag();
    flag->store(true);
    auto sent = unlimited_client()->send(stoppable_get(peer.url("/"), flag));
    ASSERT_FALSE(sent);
    EXPECT_EQ(sent.error().message, kStopped);
    EXPECT_TRUE(peer.heads().empty());
}

TEST(HttpClientStop, AStopWhileNoHeadArrivesEndsTheSendAndClosesTheConnection) {
    struct Case {
        char const* name;
        HoldingPeer::Script script;
        // In the redirect case the first answer closes its connection, so /next arrives on a
        // second one, index 1, which stays silent: two heads seen, and connection 1 is the one to
        // close.
        int heads;       // seen before the stop
        int connection;  // the one the stop must close
    } const cases[] = {
        {"silent server", [](int, std::string const&) { return std::string(); }, 1, 0},
        {"silent after a redirect",
         [](int index, std::string const&) {
             if (index > 0) return std::string();
             return std::string(
                 "HTTP/1.1 302 Found\r\nLocation: /next\r\nConnection: close\r\n"
                 "Content-Length: 0\r\n\r\n");
         },
         2, 1},
        // The redirect's body stalls while the client reads it to the end to
        // keep the connection.
        {"stalled redirect body",
         [](int, std::string const&) {
             // Sends 2 of the 100 promised bytes, so /next is never requested and only one head is
             // seen.
             return std::string("HTTP/1.1 302 Found\r\nLocation: /next\r\nContent-Length: 100\r\n\r\nab");
         },
         1, 0},
    };
    for (auto const& c : cases) {
        HoldingPeer peer(c.script);
        auto flag = new_flag();
        // Filled by the sender thread and read after join, so it needs no lock.
        std::optional<Result<Response>> sent;
        std::thread sender(
            [&] { sent.emplace(unlimited_client()->send(stoppable_get(peer.url("/"), flag))); });
        // Waiting for the heads proves the request is under way; a flag set earlier would only
        // repeat the test of a stop before sending.
        EXPECT_TRUE(peer.wait_for_heads(c.heads)) << c.name;
        flag->store(true);
        sender.join();
        ASSERT_TRUE(sent) << c.name;
        ASSERT_FALSE(*sent) << c.name;
        EXPECT_EQ(sent->error().message, kStopped) << c.name;
        EXPECT_TRUE(peer.closed_by_client(c.connection)) << c.name;
    }
}

TEST(HttpClientStop, AStopWhileTheBodyStallsEndsTheReadAndClosesTheConnection) {
    HoldingPeer peer([](int, std::string const&) {
        // Only 5 of the 100 declared bytes are sent, so the first read succeeds and the second has
        // to wait.
        return std::string("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nfirst");
    });
    auto flag = new_flag();
    auto sent = unlimited_client()->send(stoppable_get(peer.url("/"), flag));
    ASSERT_TRUE(sent) << sent.error().message;
    std::array<char, 64> buffer;
    auto first = sent->read(buffer);
    ASSERT_TRUE(first) << first.error().message;
    EXPECT_EQ(std::string(buffer.data(), *first), "first");

    // Set while the read below waits for bytes that never come.
    std::thread stopper([&] {
        // The pause gives the main thread time to block in its second read before the flag is set.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        flag->store(true);
    });
    auto stalled = sent->read(buffer);
    stopper.join();
    ASSERT_FALSE(stalled);
    EXPECT_EQ(stalled.error().message, kStopped);
    // Closed at the stop, while the response is still held.
    EXPECT_TRUE(peer.closed_by_client(0));
    // The stop is lasting: a further read fails the same way instead of waiting again.
    auto again = sent->read(buffer);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().message, kStopped);
}

TEST(HttpClientStop, AClearFlagChangesNothing) {
    std::string body(300'000, 'b');
    LoopbackServer server([&](WireRequest const&) { return response(200, body); });
    auto client = unlimited_client();
    auto flag = new_flag();
    // A request with no flag and one whose flag stays false must behave alike. Two sends for each
    // make the four requests counted below.
    for (StopFlag stop : {StopFlag(), StopFlag(flag)}) {
        for (int i = 0; i < 2; ++i) {
            auto sent = client->send(stoppable_get(server.url("/"), stop));
            ASSERT_TRUE(sent) << sent.error().message;
            auto read = sent->read_to_end();
            ASSERT_TRUE(read) << read.error().message;
            EXPECT_EQ(*read, body);
        }
    }
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 4u);
    // Whole bodies leave the connection for the next request.
    for (auto const& r : seen) EXPECT_EQ(r.peer_port, seen[0].peer_port);
}

TEST(HttpClientStop, AStoppedConnectionIsNotReusedAndTheClientSendsOnAfterIt) {
    // Far larger than the 1024-byte buffer, so most of the body is still unread when the stop
    // comes.
    std::string body(300'000, 'b');
    LoopbackServer server(
        [&](WireRequest const& r) { return response(200, r.target == "/small" ? "ok" : body); });
    auto client = unlimited_client();
    auto flag = new_flag();
    auto big = client->send(stoppable_get(server.url("/big"), flag));
    ASSERT_TRUE(big) << big.error().message;
    std::array<char, 1024> buffer;
    auto first = big->read(buffer);
    ASSERT_TRUE(first) << first.error().message;
    EXPECT_GT(*first, 0u);
    flag->store(true);
    auto stopped = big->read(buffer);
    ASSERT_FALSE(stopped);
    EXPECT_EQ(stopped.error().message, kStopped);
    // Replaces the held response with an error, destroying it before the client is used again.
    big = fail("dropped");

    // The next sends, flagged or not, read their own answers on a new
    // connection, never the rest of the stopped body.
    auto fresh = new_flag();
    for (StopFlag stop : {StopFlag(), StopFlag(fresh)}) {
        auto sent = client->send(stoppable_get(server.url("/small"), stop));
        ASSERT_TRUE(sent) << sent.error().message;
        auto read = sent->read_to_end();
        ASSERT_TRUE(read) << read.error().message;
        EXPECT_EQ(*read, "ok");
    }
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 3u);
    // A new port means a new connection after the stop. The third request shares the second's
    // port, so ordinary reuse has resumed.
    EXPECT_NE(seen[1].peer_port, seen[0].peer_port);
    EXPECT_EQ(seen[2].peer_port, seen[1].peer_port);
}

}  // namespace
}  // namespace platform::http
