// A folder whose two requests inherit its OAuth 2.0 auth, their token
// expired, run three times from the runner page by the pointer against a
// provider that takes each refresh token once: one refresh in all, every
// result 200, Send in the request's tab afterwards 200 too, and the new
// token read back from disk once the window has quit. A token that ran out
// before the window closed is refreshed by the first Send after a restart.
// A request run from another's script keeps the token its refresh brought.
// Where the refresh URL does not answer, each run fetches a new token.
#include "app/runner/oauth2_refresh_peer.h"
#include "app/runner/run_state.h"
#include "app/startup/collection_load.h"
#include "domain/collection/tree.h"
#include "fetching_secured.h"
#include "platform/time/unix_now.h"
#include "send_steps.h"

namespace real_input {
namespace {

using oauth2_refresh_peer::AuthLives;
using oauth2_refresh_peer::OneUseRefreshProvider;

app::runner::RunState const* finished_run(RealWindow& w) {
    for (auto const& t : w.model().runners.tabs)
        if (t.run && !t.run->in_progress()) return &*t.run;
    return nullptr;
}

// The runner page's button pressed, and the run it starts waited for to its
// end; none when there is no such button or the run did not end.
app::runner::RunState const* run_by(RealWindow& w, char const* button) {
    auto const before = w.model().runners.run_counter;
    if (!w.wait_for([&] { return w.bounds(button).has_value(); })) {
        ADD_FAILURE() << "no " << button;
        return nullptr;
    }
    if (!w.click(button) ||
        !w.wait_for([&] { return w.model().runners.run_counter > before && finished_run(w) != nullptr; },
                    60s)) {
        ADD_FAILURE() << "the run did not end; status: " << w.model().status.text;
        return nullptr;
    }
    return finished_run(w);
}

TEST(RealInputRunnerToken, ThreeRunsRefreshOnceAndTheTabsSendUsesTheNewToken) {
    OneUseRefreshProvider provider;
    TempDir root;
    auto const folder = oauth2_refresh_peer::put_secured(root.path(), provider, AuthLives::folder);
    journeys::put_profile(root.path(), folder);
    {
        SEND_WINDOW(w, root.path());
        std::string collection_id;
        for (auto const& c : w.model().profile.collection_list())
            if (c.name == "Secured") collection_id = c.id;
        ASSERT_FALSE(collection_id.empty());
        // The token the requests were given an hour ago, expired since.
        auto app = w.app.outcome->app.upgrade();
        app->update(*w.app.ui, [&](app::VelmorApp& v, platform::ui::Context<app::VelmorApp>&) {
            domain::auth::OAuth2Token const expired{
                "A0", "Bearer", "R0", platform::time::unix_seconds_now() - 60, "", ""};
            for (auto& c : v.profile.collections_mut())
                if (c.id == collection_id) oauth2_refresh_peer::give_every_request(c.items, expired);
            v.save();
        });
        // The folder opened in the sidebar, then its first request.
        std::string folder_id;
        for (auto const& c : w.model().profile.collection_list())
            if (c.id == collection_id) folder_id = c.items.at(0).id();
        ASSERT_TRUE(w.click("segment-1"));
        if (!w.centre("folder-header-" + folder_id)) {
            ASSERT_TRUE(w.click("collection-header-" + collection_id));
        }
        ASSERT_TRUE(w.click("folder-header-" + folder_id));
        ASSERT_TRUE(open_request(w, "One"));
        std::string const request_tab = w.model().active_tab().id;

        w.hover(*w.centre("collection-header-" + collection_id));
        ASSERT_TRUE(w.click("run-collection-" + collection_id));
        ASSERT_TRUE(w.wait_for([&] { return w.bounds("runner-start").has_value(); })) << "no runner page";
        for (auto const* button : {"runner-start", "runner-run-again", "runner-run-again"}) {
            SCOPED_TRACE(button);
            auto const* run = run_by(w, button);
            ASSERT_TRUE(run);
            ASSERT_EQ(run->results.size(), 2u);
            for (auto const& result : run->results) {
                ASSERT_TRUE(result.outcome) << result.request_name;
                EXPECT_EQ(result.outcome->status, 200) << result.request_name;
            }
            EXPECT_TRUE(w.wait_for([&] { return drawn(w, "2/2 passed"); }, 5s)) << w.model().status.text;
        }
        EXPECT_TRUE(on_screen(w, "real-input-runner-token-runs"));

        ASSERT_TRUE(w.click("page-tab-" + request_tab));
        ASSERT_TRUE(w.wait_for([&] { return w.bounds("send-button").has_value(); })) << "no request page";
        ASSERT_TRUE(send_by(w, {"pointer, whole", false, true}));
        ASSERT_TRUE(send_done(w));
        EXPECT_EQ(w.model().active_tab().response->status, 200);
        EXPECT_EQ(provider.requests(), 1);
        EXPECT_TRUE(on_screen(w, "real-input-runner-token-send"));
        ASSERT_TRUE(w.x->tap("ctrl+q"));
        ASSERT_TRUE(w.wait_for([&] { return w.app.ui->has_quit(); }, 30s));
    }
    auto const load = app::startup::load_collections(root.path(), "w1");
    std::size_t seen = 0;
    for (auto const& c : load.collections)
        for (auto const* r : domain::collection::collect_requests(c.items)) {
            if (c.name != "Secured") continue;
            ++seen;
            EXPECT_EQ(r->request.auth.oauth2->token.access_token, "A1") << r->name;
            EXPECT_EQ(r->request.auth.oauth2->token.refresh_token, "R1") << r->name;
        }
    EXPECT_EQ(seen, 2u);
}

std::string secured_id(RealWindow& w) {
    for (auto const& c : w.model().profile.collection_list())
        if (c.name == "Secured") return c.id;
    return "";
}

TEST(RealInputRunnerToken, ATokenThatRanOutBeforeARestartIsRefreshedBySendAfterIt) {
    // The provider no longer takes the first access token.
    OneUseRefreshProvider provider(true);
    TempDir root;
    auto const folder = oauth2_refresh_peer::put_secured(root.path(), provider, AuthLives::request);
    journeys::put_profile(root.path(), folder);
    {
        SEND_WINDOW(w, root.path());
        auto const collection_id = secured_id(w);
        ASSERT_FALSE(collection_id.empty());
        auto app = w.app.outcome->app.upgrade();
        app->update(*w.app.ui, [&](app::VelmorApp& v, platform::ui::Context<app::VelmorApp>&) {
            domain::auth::OAuth2Token const ran_out{
                "A0", "Bearer", "R0", platform::time::unix_seconds_now() - 60, "", ""};
            for (auto& c : v.profile.collections_mut())
                if (c.id == collection_id) oauth2_refresh_peer::give_every_request(c.items, ran_out);
            v.save();
        });
        ASSERT_TRUE(w.x->tap("ctrl+q"));
        ASSERT_TRUE(w.wait_for([&] { return w.app.ui->has_quit(); }, 30s));
    }
    SEND_WINDOW(w, root.path());
    auto const collection_id = secured_id(w);
    ASSERT_FALSE(collection_id.empty());
    auto const* me = find_request(w.app, "Me");
    ASSERT_TRUE(me);
    std::string const row = "collection-item-main-" + me->id;
    ASSERT_TRUE(w.click("segment-1"));
    if (!w.centre(row)) {
        ASSERT_TRUE(w.click("collection-header-" + collection_id));
    }
    ASSERT_TRUE(w.click(row));
    ASSERT_TRUE(w.wait_for([&] { return w.model().active_tab().saved_request_id == me->id; }));
    ASSERT_TRUE(send_by(w, {"pointer, whole", false, true}));
    ASSERT_TRUE(send_done(w));
    EXPECT_EQ(w.model().active_tab().response->status, 200);
    EXPECT_EQ(provider.requests(), 1);
    EXPECT_EQ(w.model().active_tab().request.auth.oauth2->token.access_token, "A1");
    EXPECT_TRUE(on_screen(w, "real-input-token-after-restart"));
}

TEST(RealInputRunnerToken, ARequestRunFromAScriptKeepsItsNewTokenForTheNextSend) {
    OneUseRefreshProvider provider(true);
    TempDir root;
    auto const folder = oauth2_refresh_peer::put_secured(root.path(), provider, AuthLives::request);
    oauth2_refresh_peer::put_caller_of_me(folder, provider, 2);
    journeys::put_profile(root.path(), folder);
    SEND_WINDOW(w, root.path());
    auto const collection_id = secured_id(w);
    ASSERT_FALSE(collection_id.empty());
    auto app = w.app.outcome->app.upgrade();
    app->update(*w.app.ui, [&](app::VelmorApp& v, platform::ui::Context<app::VelmorApp>&) {
        domain::auth::OAuth2Token const ran_out{"A0", "Bearer", "R0", platform::time::unix_seconds_now() - 60,
                                                "",   ""};
        for (auto& c : v.profile.collections_mut())
            if (c.id == collection_id) oauth2_refresh_peer::give_every_request(c.items, ran_out);
        v.save();
    });
    auto const* caller = find_request(w.app, "Caller");
    ASSERT_TRUE(caller);
    std::string const row = "collection-item-main-" + caller->id;
    ASSERT_TRUE(w.click("segment-1"));
    if (!w.centre(row)) {
        ASSERT_TRUE(w.click("collection-header-" + collection_id));
    }
    ASSERT_TRUE(w.click(row));
    ASSERT_TRUE(w.wait_for([&] { return w.model().active_tab().saved_request_id == caller->id; }));
    for (auto const* way : {"first send", "second send"}) {
        SCOPED_TRACE(way);
        ASSERT_TRUE(send_by(w, {way, false, true}));
        ASSERT_TRUE(send_done(w));
        EXPECT_EQ(shown_test_rows(w), std::vector<std::string>{"Me answers"});
    }
    EXPECT_EQ(provider.requests(), 1);
    auto const* me = find_request(w.app, "Me");
    ASSERT_TRUE(me);
    EXPECT_EQ(me->request.auth.oauth2->token.refresh_token, "R1");
    ASSERT_TRUE(w.click("response-tab-tests"));
    EXPECT_TRUE(w.wait_for([&] { return drawn(w, "Me answers"); }, 5s));
    EXPECT_TRUE(on_screen(w, "real-input-script-run-token"));
}

// A request whose client-credentials token runs out as it comes, refreshed
// at a URL of its own where nothing listens, run three times from the
// runner page: every run after the first fetches a new token and the
// request goes out with it.
TEST(RealInputRunnerToken, ARefreshUrlThatDoesNotAnswerFetchesAFreshTokenForEachRun) {
    FetchingSecured secured;
    ASSERT_NE(secured.nobody.port(), 0);
    auto& provider = secured.provider;
    SEND_WINDOW(w, secured.root.path());
    auto const collection_id = secured_id(w);
    ASSERT_FALSE(collection_id.empty());
    ASSERT_TRUE(w.click("segment-1"));
    ASSERT_TRUE(w.wait_for([&] { return w.centre("collection-header-" + collection_id).has_value(); }));
    w.hover(*w.centre("collection-header-" + collection_id));
    ASSERT_TRUE(w.click("run-collection-" + collection_id));
    ASSERT_TRUE(w.wait_for([&] { return w.bounds("runner-start").has_value(); })) << "no runner page";
    std::vector<std::string> sent;
    for (auto const* button : {"runner-start", "runner-run-again", "runner-run-again"}) {
        SCOPED_TRACE(button);
        sent.push_back("Bearer A" + std::to_string(sent.size() + 1));
        auto const* run = run_by(w, button);
        ASSERT_TRUE(run);
        ASSERT_EQ(run->results.size(), 1u);
        auto const& result = run->results.front();
        ASSERT_TRUE(result.outcome) << result.request_name;
        EXPECT_EQ(result.outcome->status, 200);
        EXPECT_FALSE(result.outcome->token_error) << *result.outcome->token_error;
        EXPECT_EQ(provider.api_authorizations(), sent);
        EXPECT_TRUE(w.wait_for([&] { return drawn(w, "1/1 passed"); }, 5s)) << w.model().status.text;
    }
    EXPECT_EQ(provider.requests(), 3);
    EXPECT_TRUE(on_screen(w, "real-input-runner-token-fetched-again"));
}

}  // namespace
}  // namespace real_input
