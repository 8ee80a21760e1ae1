// Cancelling a send to a server that never answers: the request bar's
// Cancel button stops it, the tab shows it as cancelled at once, and the
// next send of the same request comes back.
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "journey_steps.h"

namespace journeys {
namespace {

// Holds the first request until the server stops; answers later ones.
class SilentOnceServer : public LoopbackServer {
public:
    SilentOnceServer() {
        http.Get(".*", [this](httplib::Request const&, httplib::Response& res) {
            if (received.fetch_add(1) == 0) {
                std::unique_lock lock(mutex);
                released.wait(lock, [&] { return stopping; });
                return;
            }
            res.set_content(R"({"answered": true})", "application/json");
        });
        before_stop = [this] {
            std::lock_guard lock(mutex);
            stopping = true;
            released.notify_all();
        };
        start();
    }
    ~SilentOnceServer() { stop(); }

    std::atomic<int> received{0};
    std::mutex mutex;
    std::condition_variable released;
    bool stopping = false;
};

TEST(journeys, CancelASendThatNeverAnswers) {
    if (auto why = JourneyWindow::skip_reason(); !why.empty()) VELMOR_NO_WINDOW(why);
    SilentOnceServer server;
    TempDir root;
    auto const folder = root.path() / "user" / "slow-api";
    put_file(folder / "opencollection.yml", "info:\n  name: Slow API\n");
    put_file(folder / "hang.yml",
             "info:\n  name: Hang\n  type: http\nhttp:\n  method: GET\n  url: " + server.url("/hang") + "\n");
    put_profile(root.path(), folder);

    JourneyWindow j(root.path());
    if (!j.error.empty()) VELMOR_NO_WINDOW(j.error);
    ASSERT_TRUE(j.loaded());
    autosave_off(j);
    ASSERT_FALSE(open_first_request(j).empty()) << "the request row is not drawn";
    ASSERT_TRUE(j.wait_for([&] { return j.model().active_tab().request.url == server.url("/hang"); }));

    // The send reaches the server, which keeps it; the bar offers Cancel.
    ASSERT_TRUE(j.click("send-button"));
    ASSERT_TRUE(j.wait_for([&] { return server.received.load() == 1; }, 20s)) << "the request never arrived";
    ASSERT_TRUE(j.wait_for([&] { return j.centre_of("cancel-button").has_value(); }))
        << "no Cancel button while sending";
    EXPECT_TRUE(j.model().active_tab_sending());
    ASSERT_TRUE(j.shoot("root-journey-sending"));

    auto cancel = j.centre_of("cancel-button");
    ASSERT_TRUE(cancel);
    j.push_click(*cancel);
    // The press ends the send while the server still holds it, so nothing
    // but the cancel can have ended it.
    ASSERT_TRUE(j.wait_for([&] { return !j.model().active_tab_sending(); })) << "the send went on";
    ASSERT_TRUE(j.wait_for([&] {
        return j.centre_of("send-button").has_value() && j.shows_text(app::send::kCancelledRequest);
    })) << "status: "
        << j.model().status.text;
    EXPECT_EQ(j.model().status.text, app::send::kCancelledRequest);
    EXPECT_FALSE(j.model().active_tab().response.has_value()) << "a cancelled send left a response";
    ASSERT_TRUE(j.shoot("root-journey-cancelled"));

    // The same request again: the server answers this time.
    j.key(SDLK_F5);
    ASSERT_TRUE(j.wait_for([&] { return has_response(j); }, 20s)) << "status: " << j.model().status.text;
    EXPECT_EQ(j.model().active_tab().response->status, 200);
    EXPECT_NE(j.model().active_tab().response->body.find("answered"), std::string::npos);
    EXPECT_EQ(server.received.load(), 2);
    ASSERT_TRUE(j.shoot("root-journey-sent-after-cancel"));
}

}  // namespace
}  // namespace journeys
