// A second send after a failed one: while the new one waits and after it is
// cancelled, the panel never shows the first send's error (of another URL)
// under the new request.
#include <condition_variable>
#include <mutex>

#include "send_steps.h"

namespace real_input {
namespace {

// Holds every request until the server stops.
class HoldingServer : public journeys::LoopbackServer {
public:
    HoldingServer() {
        http.Get(".*", [this](httplib::Request const&, httplib::Response& res) {
            // Counted before the wait, so the test can see the request arrive while it is still
            // held.
            ++received;
            std::unique_lock lock(mutex);
            released.wait(lock, [&] { return stopping; });
            res.set_content("late", "text/plain");
        });
        // Setting the flag under the mutex keeps a handler that has just tested it from missing
        // the wake-up; without this the held requests would never return.
        before_stop = [this] {
            std::lock_guard lock(mutex);
            stopping = true;
            released.notify_all();
        };
        start();
    }
    // Stopped here and not left to the base class: the handlers use the members below, which are
    // already destroyed when a base destructor runs.
    ~HoldingServer() { stop(); }
    std::atomic<int> received{0};
    std::mutex mutex;  // guards stopping
    std::condition_variable released;
    bool stopping = false;
};

class RealInputSendPending : public ::testing::Test {
protected:
    void SetUp() override {
        auto const folder = root.path() / "user" / "pending";
        put_file(folder / "opencollection.yml", "info:\n  name: Pending\n");
        put_request(folder, "nothing.yml", "Nothing", "http://127.0.0.1:1/nothing", 1);
        journeys::put_profile(root.path(), folder);
    }
    HoldingServer server;
    TempDir root;
};

TEST_F(RealInputSendPending, AnEarlierSendsErrorIsGoneWhileTheNextWaitsAndAfterItsCancel) {
    SEND_WINDOW(w, root.path());
    w.x->place(0, 0);
    ASSERT_TRUE(open_request(w, "Nothing"));
    for (bool streamed : {true, false}) {
        SCOPED_TRACE(streamed ? "streamed" : "whole");
        set_streaming(w, streamed);
        // The second round starts with the held server's URL in the tab, so the failing one is
        // typed again.
        ASSERT_TRUE(retype_url(w, "http://127.0.0.1:1/nothing"));
        ASSERT_TRUE(press_send(w));
        ASSERT_TRUE(send_done(w));
        // The error has to be seen first, or its absence further down would prove nothing.
        ASSERT_TRUE(w.wait_for([&] { return w.bounds("response-error").has_value(); }, 5s))
            << "the first send's error is not shown";

        // The count runs on over both rounds, so an arrival is measured against its value before
        // the press, such as 0 to 1 in the first round.
        auto const held = server.received.load();
        ASSERT_TRUE(retype_url(w, server.url("/slow")));
        // press and not press_send, since this send stays unanswered and its spinner keeps the
        // window from going still.
        ASSERT_TRUE(press(w, "send-button"));
        ASSERT_TRUE(w.wait_for([&] { return server.received.load() > held; }, 20s))
            << "the send never arrived";
        ASSERT_TRUE(w.wait_for([&] { return w.bounds("cancel-button").has_value(); }, 5s));
        EXPECT_FALSE(w.bounds("response-error")) << "the earlier error shows while the new send waits";
        EXPECT_FALSE(w.model().active_tab().response.has_value());
        EXPECT_TRUE(drawn(w, "Waiting for the response"));
        // The send's spinner turns: the frame is read back as it is.
        shot(w, std::string("real-input-send-pending-") + (streamed ? "streamed" : "whole"));

        ASSERT_TRUE(press(w, "cancel-button"));
        // The server still holds the request, so the cancel alone has to end the send.
        ASSERT_TRUE(w.wait_for([&] { return !w.model().active_tab_sending(); }, 5s));
        ASSERT_TRUE(w.settle());
        EXPECT_FALSE(w.bounds("response-error")) << "the earlier error is back after the cancel";
        EXPECT_EQ(w.model().status.text, app::send::kCancelledRequest);
        EXPECT_TRUE(drawn(w, "Cancelled. Send the request again"))
            << "the panel does not say the send was cancelled";
        EXPECT_TRUE(
            on_screen(w, std::string("real-input-send-cancelled-") + (streamed ? "streamed" : "whole")));
    }
}

}  // namespace
}  // namespace real_input
