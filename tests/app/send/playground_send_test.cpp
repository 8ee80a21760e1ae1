// The sample collection sent as a new user sends it: each send of its tips
// request asks for the tip its collection variable names, and the script that
// runs on the answer moves that variable on to the next tip.
#include <gtest/gtest.h>

#include "app/send/app_fixture.h"
#include "domain/collection/playground.h"
#include "platform/http/loopback_server.h"

namespace app::send {
namespace {

using app::testing::AppFixture;
using domain::collection::RequestCollection;
using domain::collection::SavedRequest;
using platform::http::testing::LoopbackServer;
using platform::http::testing::response;
using platform::http::testing::WireRequest;

// Tip n of three answers with the number of the one after it.
std::string tip_answer(WireRequest const& req) {
    constexpr std::string_view prefix = "/playground/tips/";
    if (!req.target.starts_with(prefix)) return response(404, "{}");
    auto const n = std::stoi(req.target.substr(prefix.size()));
    return response(200,
                    "{\"n\":" + std::to_string(n) + ",\"of\":3,\"next\":" + std::to_string(n % 3 + 1) +
                        ",\"tip\":\"tip " + std::to_string(n) + "\"}",
                    {{"Content-Type", "application/json"}});
}

std::string variable(RequestCollection const& c, std::string_view key) {
    for (auto const& row : c.variables.to_vector())
        if (row.key == key) return row.value;
    return "<none>";
}

TEST(PlaygroundSend, EachSendOfNextTipAsksForTheTipTheLastAnswerNamed) {
    LoopbackServer peer{tip_answer};
    AppFixture f;
    auto built = domain::collection::build_playground_collection();
    ASSERT_TRUE(built) << built.error().message;
    auto playground = std::move(*built);
    // The service itself stands in for the product's site.
    auto rows = playground.variables.to_vector();
    rows.at(0).value = peer.url("");
    playground.variables = rows;
    SavedRequest next_tip;
    for (auto const& item : playground.items)
        if (item.request() && item.request()->name == "Next tip") next_tip = *item.request();
    ASSERT_EQ(next_tip.name, "Next tip");
    f.with([&](VelmorApp& v) {
        v.settings.stream_responses = false;
        v.profile.collections_mut().push_back(playground);
        auto& tab = v.tabs.tabs[0];
        tab.collection_id = playground.id;
        tab.saved_request_id = next_tip.id;
        tab.request = next_tip.request;
    });
    auto collection = [&]() -> RequestCollection const& { return f.get().profile.collection_list().at(0); };

    for (std::string const expected_next : {"2", "3", "1"}) {
        f.with([](VelmorApp& v, auto& cx) { v.send_active_request(cx, false); });
        f.settle();
        ASSERT_TRUE(f.tab().response);
        EXPECT_EQ(f.tab().response->status, 200) << f.tab().response->body;
        EXPECT_EQ(variable(collection(), "tip"), expected_next);
    }
    std::vector<std::string> asked;
    for (auto const& req : peer.requests()) asked.push_back(req.target);
    EXPECT_EQ(asked,
              (std::vector<std::string>{"/playground/tips/1", "/playground/tips/2", "/playground/tips/3"}));
}

}  // namespace
}  // namespace app::send
