// A folder whose two requests take its OAuth 2.0 auth, against a loopback
// provider that signs in through a browser: "Get token" pressed in the Auth
// tab of the first request by the pointer, and the second shows that token,
// sends with it, and both pass in the runner, before a restart and after it;
// one sign-in in all.
#include "app/runner/oauth2_refresh_peer.h"
#include "app/runner/run_state.h"
#include "send_steps.h"

namespace real_input {
namespace {

using oauth2_refresh_peer::AuthLives;
using oauth2_refresh_peer::OneUseRefreshProvider;
using oauth2_refresh_peer::SigningInBrowser;

std::string secured_id(RealWindow& w) {
    for (auto const& c : w.model().profile.collection_list())
        if (c.name == "Secured") return c.id;
    return "";
}

// The folder "Api" opened in the sidebar, then its request of that name.
::testing::AssertionResult open_in_folder(RealWindow& w, std::string const& name) {
    auto const collection_id = secured_id(w);
    auto const* r = find_request(w.app, name);
    if (collection_id.empty() || !r) return ::testing::AssertionFailure() << "no " << name;
    std::string const row = "collection-item-main-" + r->id;
    if (!w.centre(row)) {
        std::string folder_id;
        for (auto const& c : w.model().profile.collection_list())
            if (c.id == collection_id) folder_id = c.items.at(0).id();
        if (!w.click("segment-1")) return ::testing::AssertionFailure() << "no Collections view";
        if (!w.centre("folder-header-" + folder_id)) w.click("collection-header-" + collection_id);
        if (!w.centre(row) && !w.click("folder-header-" + folder_id))
            return ::testing::AssertionFailure() << "no folder row";
    }
    if (!w.click(row) || !w.wait_for([&] { return w.model().active_tab().saved_request_id == r->id; }))
        return ::testing::AssertionFailure() << "the row did not open " << name;
    return ::testing::AssertionSuccess();
}

// The Auth tab shown and the wheel turned over the form until the token
// row's button and the line below it stand above the response panel.
::testing::AssertionResult token_row_in_view(RealWindow& w) {
    platform::ui::ElementId const button("oauth2-get-token", 0);
    // The form may still be turned down from the request before.
    if (!w.click("request-tab-auth") ||
        !w.wait_for([&] { return drawn(w, "Grant type") || w.window().bounds_of(button); }, 5s))
        return ::testing::AssertionFailure() << "no Auth tab";
    auto const in_view = [&] {
        auto const b = w.window().bounds_of(button);
        auto const response = w.bounds("response-header");
        return b && response && b->bottom() + 40 < response->top();
    };
    w.x->move_to({500, 330});
    for (int i = 0; i < 30 && !in_view(); ++i) {
        w.x->press(5);
        w.x->release(5);
        w.settle();
    }
    if (!in_view()) return ::testing::AssertionFailure() << "no Get token button in view";
    return ::testing::AssertionSuccess();
}

// The collection run from its runner page: "2/2 passed" drawn, every result
// 200.
::testing::AssertionResult run_both(RealWindow& w) {
    auto const collection_id = secured_id(w);
    if (!w.click("segment-1")) return ::testing::AssertionFailure() << "no Collections view";
    w.hover(*w.centre("collection-header-" + collection_id));
    if (!w.click("run-collection-" + collection_id) ||
        !w.wait_for([&] { return w.bounds("runner-start").has_value(); }))
        return ::testing::AssertionFailure() << "no runner page";
    auto const before = w.model().runners.run_counter;
    auto const finished = [&]() -> app::runner::RunState const* {
        for (auto const& t : w.model().runners.tabs)
            if (t.run && !t.run->in_progress()) return &*t.run;
        return nullptr;
    };
    if (!w.click("runner-start") ||
        !w.wait_for([&] { return w.model().runners.run_counter > before && finished(); }, 60s))
        return ::testing::AssertionFailure() << "the run did not end; status: " << w.model().status.text;
    for (auto const& result : finished()->results)
        if (!result.outcome || result.outcome->status != 200)
            return ::testing::AssertionFailure() << result.request_name << " did not answer 200";
    if (!w.wait_for([&] { return drawn(w, "2/2 passed"); }, 5s))
        return ::testing::AssertionFailure() << "no 2/2 passed";
    return ::testing::AssertionSuccess();
}

TEST(RealInputSharedToken, ASignInInOneRequestOfAFolderServesTheOtherBeforeAndAfterARestart) {
    // Nothing goes through before the sign-in.
    OneUseRefreshProvider provider(true);
    TempDir root;
    auto const folder = oauth2_refresh_peer::put_secured(root.path(), provider, AuthLives::folder);
    journeys::put_profile(root.path(), folder);
    auto const browser = std::make_shared<SigningInBrowser>();
    {
        SEND_WINDOW(w, root.path());
        auto app = w.app.outcome->app.upgrade();
        app->update(*w.app.ui, [&](app::VelmorApp& v, platform::ui::Context<app::VelmorApp>&) {
            v.oauth2.browser = browser;
        });
        ASSERT_TRUE(open_in_folder(w, "One"));
        ASSERT_TRUE(token_row_in_view(w));
        EXPECT_TRUE(drawn(w, "press Get token"));
        ASSERT_TRUE(click_indexed(w, "oauth2-get-token", 0));
        ASSERT_TRUE(w.wait_for([&] { return drawn(w, "refreshable"); }, 20s)) << w.model().status.text;
        EXPECT_TRUE(on_screen(w, "real-input-shared-token-signed-in"));

        // Two shows the token One signed in for, and sends with it.
        ASSERT_TRUE(open_in_folder(w, "Two"));
        ASSERT_TRUE(token_row_in_view(w));
        EXPECT_TRUE(drawn(w, "Get new token"));
        EXPECT_TRUE(drawn(w, "refreshable"));
        EXPECT_TRUE(on_screen(w, "real-input-shared-token-second-request"));
        ASSERT_TRUE(send_by(w, {"pointer, whole", false, true}));
        ASSERT_TRUE(send_done(w));
        EXPECT_EQ(w.model().active_tab().response->status, 200);

        EXPECT_TRUE(run_both(w));
        EXPECT_TRUE(on_screen(w, "real-input-shared-token-run"));
        ASSERT_TRUE(w.x->tap("ctrl+q"));
        ASSERT_TRUE(w.wait_for([&] { return w.app.ui->has_quit(); }, 30s));
    }
    SEND_WINDOW(w, root.path());
    EXPECT_TRUE(run_both(w));
    ASSERT_TRUE(open_in_folder(w, "Two"));
    ASSERT_TRUE(send_by(w, {"pointer, whole", false, true}));
    ASSERT_TRUE(send_done(w));
    EXPECT_EQ(w.model().active_tab().response->status, 200);
    EXPECT_TRUE(on_screen(w, "real-input-shared-token-after-restart"));
    EXPECT_EQ(browser->opened.load(), 1);
    EXPECT_EQ(provider.sign_ins_seen(), 1);
    EXPECT_EQ(provider.requests(), 1);
}

}  // namespace
}  // namespace real_input
