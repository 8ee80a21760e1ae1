#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "app/transport/execute.h"
#include "app/transport/transfer_thread.h"
#include "execute_fixture.h"
#include "execute_peer.h"
#include "execute_phases_double.h"

namespace app::transport {
namespace {

using domain::request::RequestState;
using domain::response::ResponseRecord;
using domain::script::ScriptRunState;
using domain::script::SendCallback;
using testing::AfterResponseOutcome;
using testing::get;
using testing::InstalledPhases;
using testing::PreRequestOutcome;
using testing::ScriptedPeer;
using testing::with_before_request_script;

// How long the server has been trickling when the flag is set.
constexpr auto kTrickleFor = std::chrono::milliseconds(300);

// Trickles that ran to their end: a send that waited for the server to
// finish instead of ending at the flag.
std::atomic<int>& completed_trickles() {
    static std::atomic<int> count{0};
    return count;
}

// Answers by path: "/fast" at once; "/body" with a head and then one body
// byte every 100 ms; "/head" with a status line and then one header line
// every 250 ms; "/token" like "/body". Every trickle ends when the client has
// gone (a send fails) or after a minute.
void trickling(ScriptedPeer::Connection const& c) {
    std::string_view const head = c.head;
    if (head.starts_with("GET /fast ")) {
        c.send("HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\nfast");
        return;
    }
    bool const lines = head.find(" /head ") != std::string_view::npos;
    if (!c.send(lines ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 200 OK\r\nContent-Length: 600\r\n\r\n")) return;
    for (int i = 0; i < 600; ++i) {
        std::this_thread::sleep_for(lines ? std::chrono::milliseconds(250) : std::chrono::milliseconds(100));
        if (!c.send(lines ? "X-Slow: " + std::to_string(i) + "\r\n" : std::string("a"))) return;
    }
    ++completed_trickles();
}

int requests_to(ScriptedPeer const& peer, int before) { return peer.requests() - before; }

// Sets the flag once the peer has been serving `count` requests for a while.
class Stopper {
public:
    Stopper(ScriptedPeer& peer, int count) : flag_(std::make_shared<std::atomic<bool>>(false)) {
        thread_ = std::thread([this, &peer, count] {
            peer.wait_for_requests(count);
            std::this_thread::sleep_for(kTrickleFor);
            flag_->store(true, std::memory_order_release);
        });
    }
    ~Stopper() {
        if (thread_.joinable()) thread_.join();
    }
    platform::http::StopFlag flag() const { return flag_; }

private:
    std::shared_ptr<std::atomic<bool>> flag_;
    std::thread thread_;
};

ScriptRunState stoppable_state(Stopper const& stopper) {
    auto state = domain::script::new_script_run_state();
    state.stop = stopper.flag();
    return state;
}

RequestState oauth2_fetching(std::string api, std::string token_url) {
    RequestState request = get(std::move(api));
    request.auth.kind = domain::auth::AuthKind::oauth2;
    request.auth.oauth2->grant_type = domain::auth::OAuth2GrantType::client_credentials;
    request.auth.oauth2->access_token_url = std::move(token_url);
    request.auth.oauth2->client_id = "id";
    request.auth.oauth2->auto_fetch = true;
    return request;
}

// With no time limit (timeout 0) a trickling server holds a send for as long
// as it trickles; the run's stop flag ends it wherever it waits.
TEST(ExecuteStop, TheFlagEndsABufferedSendWhereverItWaits) {
    ScriptedPeer peer(trickling);
    struct Case {
        char const* name;
        RequestState request;
        int requests;  // the peer serves these when the flag is set
    } const cases[] = {
        {"body trickles", get(peer.url("/body")), 1},
        {"header lines trickle", get(peer.url("/head")), 1},
        {"token endpoint trickles", oauth2_fetching(peer.url("/fast"), peer.url("/token")), 1},
    };
    for (auto const& c : cases) {
        ASSERT_EQ(c.request.settings.timeout_secs, 0u) << c.name;
        int const before = peer.requests();
        Stopper stopper(peer, before + c.requests);
        ResponseRecord record = execute_request(c.request, std::nullopt, stoppable_state(stopper));
        EXPECT_EQ(completed_trickles(), 0) << c.name << ": the send waited for the server to finish";
        ASSERT_TRUE(record.error) << c.name;
        EXPECT_EQ(*record.error, platform::http::kStopped) << c.name;
        EXPECT_FALSE(record.status) << c.name;
        EXPECT_TRUE(record.view.body.empty()) << c.name;
        EXPECT_EQ(requests_to(peer, before), c.requests) << c.name << ": nothing went out after the stop";
    }
}

// A run's iterations share its state: stopping the run ends the iteration
// under way, and the loop sends nothing after it.
TEST(ExecuteStop, TheFlagEndsARunnerLikeLoopInTheIterationUnderWay) {
    ScriptedPeer peer(trickling);
    std::vector<RequestState> const items = {get(peer.url("/fast")), get(peer.url("/body")),
                                             get(peer.url("/fast"))};
    Stopper stopper(peer, 2);
    ScriptRunState const run = stoppable_state(stopper);
    std::vector<ResponseRecord> results;
    for (auto const& item : items) {
        results.push_back(execute_request(item, std::nullopt, run));
        if (results.back().error == platform::http::kStopped) break;
    }
    EXPECT_EQ(completed_trickles(), 0) << "the send waited for the server to finish";
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].view.body, "fast");
    EXPECT_EQ(results[1].error, platform::http::kStopped);
    EXPECT_EQ(peer.requests(), 2);
}

// A script's own send gets the run's flag through its send callback, in
// either phase; the request itself then never goes out, or its after phase
// ends at once.
TEST(ExecuteStop, TheFlagEndsAScriptsOwnSend) {
    for (bool before_request : {true, false}) {
        ScriptedPeer peer(trickling);
        InstalledPhases phases;
        std::optional<std::string> script_saw;
        phases->pre = [&](RequestState request, ScriptRunState const&,
                          SendCallback const& send) -> platform::Result<PreRequestOutcome> {
            if (before_request) script_saw = send(get(peer.url("/body"))).error;
            PreRequestOutcome outcome;
            outcome.request = std::move(request);
            return outcome;
        };
        phases->after = [&](ResponseRecord const&, ScriptRunState const&, SendCallback const* send) {
            if (!before_request && send) script_saw = (*send)(get(peer.url("/body"))).error;
            return AfterResponseOutcome{};
        };
        RequestState request = get(peer.url("/fast"));
        request.runtime = with_before_request_script();
        Stopper stopper(peer, before_request ? 1 : 2);
        ResponseRecord record = execute_request(request, std::nullopt, stoppable_state(stopper));
        EXPECT_EQ(completed_trickles(), 0) << before_request << ": the send waited for the server to finish";
        EXPECT_EQ(script_saw, platform::http::kStopped) << before_request;
        EXPECT_EQ(record.error, platform::http::kStopped) << before_request;
        EXPECT_EQ(peer.requests(), before_request ? 1 : 2) << before_request;
    }
}

// In a streamed send the cancel flag reaches the before-request scripts'
// own sends too, and nothing goes out after it.
TEST(ExecuteStop, ACancelEndsAStreamedSendsScriptSend) {
    ScriptedPeer peer(trickling);
    InstalledPhases phases;
    std::optional<std::string> script_saw;
    phases->pre = [&](RequestState request, ScriptRunState const&,
                      SendCallback const& send) -> platform::Result<PreRequestOutcome> {
        script_saw = send(get(peer.url("/body"))).error;
        PreRequestOutcome outcome;
        outcome.request = std::move(request);
        return outcome;
    };
    RequestState request = get(peer.url("/fast"));
    request.runtime = with_before_request_script();
    send::CancelFlag cancel;
    auto [tx, rx] = platform::thread::make_channel<TransferEvent>();
    std::thread stream([&, tx = std::move(tx)]() mutable {
        transfer_thread(request, std::nullopt, domain::script::new_script_run_state(), std::move(tx), cancel);
    });
    peer.wait_for_requests(1);
    std::this_thread::sleep_for(kTrickleFor);
    cancel.set();
    stream.join();
    EXPECT_EQ(completed_trickles(), 0) << "the send waited for the server to finish";
    EXPECT_EQ(script_saw, platform::http::kStopped);
    EXPECT_FALSE(rx.try_recv()) << "no event after the cancel";
    EXPECT_EQ(peer.requests(), 1);
}

// A flag that is never set changes nothing: the slow answer arrives whole.
TEST(ExecuteStop, AClearFlagLetsASlowAnswerFinish) {
    ScriptedPeer peer([](ScriptedPeer::Connection const& c) {
        c.send("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\n");
        for (char ch : std::string("abc")) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            c.send(std::string(1, ch));
        }
    });
    auto state = domain::script::new_script_run_state();
    state.stop = std::make_shared<std::atomic<bool>>(false);
    ResponseRecord record = execute_request(get(peer.url("/")), std::nullopt, state);
    ASSERT_FALSE(record.error) << *record.error;
    EXPECT_EQ(record.view.body, "abc");
}

}  // namespace
}  // namespace app::transport
