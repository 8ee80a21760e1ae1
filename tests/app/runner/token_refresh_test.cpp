// An expired OAuth 2.0 token refreshed by the collection runner or by the
// window's Send against a provider that takes each refresh token once: one
// refresh in all, every later run and send goes out with the new token, and
// the requests read back from disk after a restart hold it. The requests
// carry their own auth, or inherit it from their folder or their collection.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "../shell/shell_support.h"
#include "../startup/restart_support.h"
#include "../transport/execute_phases_double.h"
#include "app/library/library_actions.h"
#include "app/runner/runner_ops.h"
#include "app/send/send_flow.h"
#include "platform/time/unix_now.h"
#include "support/refusing_port.h"
#include "token_steps.h"

namespace app::runner::token_refresh {
namespace {

using namespace oauth2_refresh_peer;
using namespace token_steps;
using startup::testing::Start;
using startup::testing::TempDir;

// Four cases with one expected count. The requests start with A0 and R0, both out of date, and the
// provider's first answer is A1 with R1. Whoever goes first spends R0, and the remaining runs or
// the send must go out with A1. A second refresh would raise the provider's count to 2.
TEST(RunnerToken, ARefreshTokenIsSpentOnceAndItsSuccessorServesEveryLaterRunAndSend) {
    struct Case {
        char const* name;
        AuthLives lives;
        // Decides whether the single Send comes before the three runs or after them. Together the
        // four cases pair each value with streamed on and off, while the place of the auth is not
        // crossed with both.
        bool window_first;
        bool streamed;
    };
    Case const cases[] = {
        {"own auth, the runner refreshes", AuthLives::request, false, false},
        {"own auth, the window refreshes first", AuthLives::request, true, true},
        {"inherited from the folder, the runner refreshes", AuthLives::folder, false, true},
        {"inherited from the collection, the window refreshes first", AuthLives::collection, true, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Provider and directory are new for each case, so the count and the token numbers start
        // again. Both are declared outside the block below because the second start needs the same
        // directory.
        OneUseRefreshProvider provider;
        TempDir root;
        put_linked_secured(root.path(), provider, c.lives);
        {
            // The block ends this start before the next one opens the same directory, so the
            // checks after it see what was written to disk and not what was in memory.
            Start start(root.path());
            auto const requests = secured_requests(start.get());
            ASSERT_FALSE(requests.empty());
            // This holds for the inherited cases too: a request whose auth lives on the folder or
            // the collection also reads as oauth2 here, and its token is read from the request
            // itself.
            for (auto const* r : requests)
                ASSERT_EQ(r->request.auth.kind, domain::auth::AuthKind::oauth2) << r->name;
            // The ids are copied as strings because they are needed after the updates that change
            // the profile. From here on the list of requests serves only for its size.
            std::string const collection_id = secured(start.get())->id;
            std::string const first_id = requests.front()->id;
            // The token the requests were given an hour ago, now expired.
            start.update([&](VelmorApp& v) {
                domain::auth::OAuth2Token expired{
                    "A0", "Bearer", "R0", platform::time::unix_seconds_now() - 60, "", ""};
                for (auto& col : v.profile.collections_mut())
                    if (col.id == collection_id) give_every_request(col.items, expired);
                v.save();
                v.settings.stream_responses = c.streamed;
                if (v.tabs.tabs.empty()) v.open_request_tab();
                // Loaded after the expired token is in place, so the tab's own copy of the request
                // starts with A0 and R0 as well. That makes the tab a second holder of the refresh
                // token that may be spent once.
                library::load_request_into_active_tab(v, collection_id, first_id);
            });

            if (c.window_first) {
                EXPECT_EQ(send_in_window(start), 200);
            }
            start.update([&](VelmorApp& v) { runner::open_runner_tab(v, collection_id, std::nullopt); });
            // When the runner goes first, run 1 refreshes and runs 2 and 3 must reuse the result.
            // When the window went first, all three runs must do without a refresh.
            for (int run = 1; run <= 3; ++run) {
                SCOPED_TRACE(run);
                with_cx(start, [](VelmorApp& v, auto& cx) { runner::run_collection(v, cx); });
                start.ui.run_until_parked();
                auto const* tab = runner::active_runner_tab(start.get());
                ASSERT_TRUE(tab && tab->run && !tab->run->in_progress());
                ASSERT_EQ(tab->run->results.size(), requests.size());
                for (auto const& result : tab->run->results) {
                    ASSERT_TRUE(result.outcome) << result.request_name;
                    EXPECT_EQ(result.outcome->status, 200) << result.request_name;
                    // The message after << is evaluated only when the expectation fails, which is
                    // just when token_error is set, so the dereference never meets an empty value.
                    EXPECT_FALSE(result.outcome->token_error) << *result.outcome->token_error;
                }
            }
            // The tab was loaded before the runs, with A0 and R0 in it. The count below stays at 1
            // only if this Send takes the token the runner obtained and does not offer R0 again.
            if (!c.window_first) {
                EXPECT_EQ(send_in_window(start), 200);
            }
            // Counts the calls for tokens, not the calls to the API: three runs over all the
            // requests and one Send add up to 1.
            EXPECT_EQ(provider.requests(), 1);
            // Flushed while this start still exists, because the next one reads the files as soon
            // as it is created.
            start.writer->flush();
        }
        // Read back from disk by the next start.
        Start again(root.path());
        auto const requests = secured_requests(again.get());
        ASSERT_FALSE(requests.empty());
        for (auto const* r : requests) {
            EXPECT_EQ(r->request.auth.oauth2->token.access_token, "A1") << r->name;
            // The refresh token matters as much as the access token: with R0 on disk, the first
            // refresh after a restart would offer a token already spent.
            EXPECT_EQ(r->request.auth.oauth2->token.refresh_token, "R1") << r->name;
        }
    }
}

// A token that ran out before the window closed still reads as run out
// after a restart: the first send or run after it refreshes it once, and
// what follows goes out with the new token. Without its expiry the old
// token would go out as it is, and the provider answers 401.
TEST(RunnerToken, ATokenThatRanOutBeforeARestartIsRefreshedOnceAfterIt) {
    struct Case {
        char const* name;
        AuthLives lives;
        bool runner_first;
    };
    Case const cases[] = {
        {"own auth, Send after the restart", AuthLives::request, false},
        {"inherited from the folder, the runner after the restart", AuthLives::folder, true},
        {"inherited from the collection, Send after the restart", AuthLives::collection, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        OneUseRefreshProvider provider(true);
        TempDir root;
        put_linked_secured(root.path(), provider, c.lives);
        // Taken once and kept, so the expiry read back after the restart can be compared for exact
        // equality.
        auto const ran_out_at = platform::time::unix_seconds_now() - 60;
        {
            Start start(root.path());
            std::string const collection_id = secured(start.get())->id;
            // Nothing is sent in this start, so R0 is still unspent when the next start reads it.
            start.update([&](VelmorApp& v) {
                domain::auth::OAuth2Token const token{"A0", "Bearer", "R0", ran_out_at, "", ""};
                for (auto& col : v.profile.collections_mut())
                    if (col.id == collection_id) give_every_request(col.items, token);
                v.save();
            });
            start.writer->flush();
        }
        Start again(root.path());
        auto const requests = secured_requests(again.get());
        ASSERT_FALSE(requests.empty());
        for (auto const* r : requests) {
            // Checked before any send or run, since the first of them replaces the whole token.
            auto const& token = r->request.auth.oauth2->token;
            EXPECT_EQ(token.refresh_token, "R0") << r->name;
            EXPECT_EQ(token.expires_at, ran_out_at) << r->name;
            EXPECT_EQ(token.token_type, "Bearer") << r->name;
        }
        std::string const collection_id = secured(again.get())->id;
        std::string const first_id = requests.front()->id;
        // The request tab and the runner tab are both set up before anything goes out, so
        // whichever goes second was opened while the token was still the old one.
        again.update([&](VelmorApp& v) {
            if (v.tabs.tabs.empty()) v.open_request_tab();
            library::load_request_into_active_tab(v, collection_id, first_id);
            runner::open_runner_tab(v, collection_id, std::nullopt);
        });
        // A failed ASSERT leaves only this lambda, not the test, which goes on with the line after
        // the call. ASSERT also needs a function that returns void, so the lambda returns nothing.
        auto const run_once = [&] {
            with_cx(again, [](VelmorApp& v, auto& cx) { runner::run_collection(v, cx); });
            again.ui.run_until_parked();
            auto const* tab = runner::active_runner_tab(again.get());
            ASSERT_TRUE(tab && tab->run && !tab->run->in_progress());
            ASSERT_EQ(tab->run->results.size(), requests.size());
            for (auto const& result : tab->run->results) {
                ASSERT_TRUE(result.outcome) << result.request_name;
                EXPECT_EQ(result.outcome->status, 200) << result.request_name;
            }
        };
        // Just one of the two conditions holds, so each case makes one run and one Send. The first
        // of the pair refreshes, and the count of 1 shows that the second did not.
        if (c.runner_first) run_once();
        EXPECT_EQ(send_in_window(again), 200);
        if (!c.runner_first) run_once();
        EXPECT_EQ(provider.requests(), 1);
    }
}

// The refresh has a URL of its own where nothing listens: the grant fetches
// instead, so each send or run after the first, whose token ran out as it
// came, goes out with a token fetched for it, and says nothing of the
// refresh.
TEST(RunnerToken, ARefreshUrlThatDoesNotAnswerFallsBackToAFetch) {
    struct Case {
        char const* name;
        bool runner;
        bool streamed;
    };
    Case const cases[] = {
        {"Send in the window, answers whole", false, false},
        {"Send in the window, answers streamed", false, true},
        {"the runner", true, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        OneUseRefreshProvider provider;
        // With a lifetime of 0 each token has run out on arrival, so every pass needs a new one.
        // With a longer life, passes 2 and 3 would reuse A1 and never try the refresh URL.
        provider.set_lifetime(0);
        test_support::RefusingPort const nobody;
        ASSERT_NE(nobody.port(), 0);
        TempDir root;
        auto const folder = put_fetching_secured(root.path(), provider, nobody.url("/refresh"));
        startup::testing::put_profile(root.path(), true,
                                      R"({"id": "secured", "path": ")" + folder.string() + R"("})");
        Start start(root.path());
        auto const requests = secured_requests(start.get());
        ASSERT_EQ(requests.size(), 1u);
        std::string const collection_id = secured(start.get())->id;
        std::string const me_id = requests.front()->id;
        start.update([&](VelmorApp& v) {
            v.settings.stream_responses = c.streamed;
            if (v.tabs.tabs.empty()) v.open_request_tab();
            library::load_request_into_active_tab(v, collection_id, me_id);
            if (c.runner) runner::open_runner_tab(v, collection_id, std::nullopt);
        });
        std::vector<std::string> sent;
        // Pass 1 expects A1, one API call and one token call. Pass 3 expects A3, the calls "Bearer
        // A1", "Bearer A2" and "Bearer A3", and a count of 3. Refresh attempts go to the refusing
        // port, so they don't add to the provider's count.
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE(n);
            std::string const wanted = "A" + std::to_string(n);
            sent.push_back("Bearer " + wanted);
            if (c.runner) {
                auto const results = run_to_end(start);
                ASSERT_EQ(results.size(), 1u);
                ASSERT_TRUE(results[0].outcome);
                EXPECT_EQ(results[0].outcome->status, 200);
                EXPECT_FALSE(results[0].outcome->token_error) << *results[0].outcome->token_error;
            } else {
                EXPECT_EQ(send_in_window(start), 200);
                auto const& response = start.get().active_tab().response;
                ASSERT_TRUE(response);
                EXPECT_FALSE(response->token_error) << *response->token_error;
                EXPECT_FALSE(start.get().status.is_error) << start.get().status.text;
            }
            // The whole list is compared, so an extra API call, or one made with an earlier token,
            // fails the pass even if the last answer was 200.
            EXPECT_EQ(provider.api_authorizations(), sent);
            EXPECT_EQ(provider.requests(), n);
            // Read anew on each pass, and from the collection rather than the tab: the fetched
            // token must reach the saved request too.
            auto const stored = secured_requests(start.get());
            ASSERT_EQ(stored.size(), 1u);
            EXPECT_EQ(stored.front()->request.auth.oauth2->token.access_token, wanted);
        }
    }
}

// The tests of the active tab's answer, as "name" or "name -> error".
std::vector<std::string> tab_test_rows(Start& start) {
    // With no answer the list stays empty, which differs from the one row the caller expects. A
    // failed test named "Me answers" gives "Me answers -> " and its error, so the mismatch shows
    // the cause.
    std::vector<std::string> out;
    if (auto const& response = start.get().active_tab().response)
        for (auto const& t : response->test_results)
            out.push_back(t.passed ? t.name : t.name + " -> " + t.error.value_or(""));
    return out;
}

// "Caller" runs "Me" from its tests; Me's token ran out. The run of Me that
// refreshes it spends its refresh token, so what it obtained is kept: for Me
// in the collection, the runner's later steps, the next sends and the next
// start.
TEST(RunnerToken, ARequestRunFromAScriptKeepsTheTokenItsRefreshBrought) {
    struct Case {
        char const* name;
        bool runner_first;
        bool streamed;
    };
    Case const cases[] = {
        {"sent from the window, answers whole", false, false},
        {"sent from the window, answers streamed", false, true},
        {"the runner, Caller before Me", true, false},
    };
    std::vector<std::string> const passed = {"Me answers"};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        OneUseRefreshProvider provider(true);
        TempDir root;
        put_linked_secured(root.path(), provider, AuthLives::request);
        // The last argument places Caller in the collection: 0 puts it before Me, 2 after it. The
        // check on the first result's name below relies on this.
        put_caller_of_me(root.path() / "user" / "secured", provider, c.runner_first ? 0 : 2);
        {
            Start start(root.path());
            auto const* collection = secured(start.get());
            ASSERT_TRUE(collection);
            std::string const collection_id = collection->id;
            std::string caller_id;
            // Looked up by name, because Caller's position differs between the cases.
            for (auto const* r : secured_requests(start.get()))
                if (r->name == "Caller") caller_id = r->id;
            ASSERT_FALSE(caller_id.empty());
            start.update([&](VelmorApp& v) {
                domain::auth::OAuth2Token const ran_out{
                    "A0", "Bearer", "R0", platform::time::unix_seconds_now() - 60, "", ""};
                for (auto& col : v.profile.collections_mut())
                    if (col.id == collection_id) give_every_request(col.items, ran_out);
                v.save();
                v.settings.stream_responses = c.streamed;
                if (v.tabs.tabs.empty()) v.open_request_tab();
                library::load_request_into_active_tab(v, collection_id, caller_id);
                runner::open_runner_tab(v, collection_id, std::nullopt);
            });
            auto const run_once = [&] {
                with_cx(start, [](VelmorApp& v, auto& cx) { runner::run_collection(v, cx); });
                start.ui.run_until_parked();
                auto const* tab = runner::active_runner_tab(start.get());
                ASSERT_TRUE(tab && tab->run && !tab->run->in_progress());
                // Two results, though Me may also run from Caller's script: that nested run gets
                // no result of its own.
                ASSERT_EQ(tab->run->results.size(), 2u);
                EXPECT_EQ(tab->run->results[0].request_name, c.runner_first ? "Caller" : "Me");
                for (auto const& result : tab->run->results) {
                    ASSERT_TRUE(result.outcome) << result.request_name;
                    EXPECT_EQ(result.outcome->status, 200) << result.request_name;
                    for (auto const& t : result.outcome->test_results)
                        EXPECT_TRUE(t.passed) << result.request_name << ": " << t.error.value_or("");
                }
            };
            // Here Caller's script refreshes Me's token, and Me's own step later in the same run
            // must already use it. In the window cases the first Send refreshes, and the second
            // Send and the run follow with the kept token.
            if (c.runner_first) run_once();
            for (int send = 1; send <= 2; ++send) {
                SCOPED_TRACE(send);
                EXPECT_EQ(send_in_window(start), 200);
                EXPECT_EQ(tab_test_rows(start), passed);
            }
            if (!c.runner_first) run_once();
            EXPECT_EQ(provider.requests(), 1);
            start.writer->flush();
        }
        Start again(root.path());
        for (auto const* r : secured_requests(again.get())) {
            if (r->name != "Me") continue;
            EXPECT_EQ(r->request.auth.oauth2->token.access_token, "A1");
            EXPECT_EQ(r->request.auth.oauth2->token.refresh_token, "R1");
        }
    }
}

// A run stopped while the refresh and the exchange of its first request are
// out drops that outcome, but not the token: the refresh token it replaced
// is spent. The resumed run needs no second refresh.
TEST(RunnerToken, AStoppedRunKeepsTheTokenItsRefreshBrought) {
    OneUseRefreshProvider provider;
    // Locals are destroyed in reverse order, so phases, whose hook refers to shell, goes before
    // shell, and the provider outlives both.
    app::shell::testing::Shell shell;
    app::transport::testing::InstalledPhases phases;
    auto request = [&](std::string id) {
        auto r = app::shell::testing::saved(id);
        r.request.url = provider.url("/api");
        r.request.runtime = app::transport::testing::with_before_request_script();
        auto& auth = r.request.auth;
        auth.kind = domain::auth::AuthKind::oauth2;
        auth.oauth2->access_token_url = provider.url("/token");
        auth.oauth2->client_id = "velmor-app";
        auth.oauth2->auto_refresh = true;
        auth.oauth2->token = {"A0", "Bearer", "R0", platform::time::unix_seconds_now() - 60, "", ""};
        r.refresh_derived();
        return r;
    };
    shell.with([&](VelmorApp& v) {
        domain::collection::RequestCollection c;
        c.id = "c1";
        c.name = "Coll";
        c.items.emplace_back(request("A"));
        c.items.emplace_back(request("B"));
        app::shell::testing::set_collections(v, {std::move(c)});
        runner::open_runner_tab(v, "c1", std::nullopt);
    });
    // Stops the run from within the first request's script phase, when its refresh is already
    // done. It hands the request back unchanged and as a success, so the run ends because of the
    // stop and not because of a script error.
    phases->pre = [&](domain::request::RequestState r, domain::script::ScriptRunState const&, auto const&) {
        shell.with([](VelmorApp& v, auto& cx) { runner::stop_runner(v, cx.app().dispatcher().now()); });
        app::transport::testing::PreRequestOutcome o;
        o.request = std::move(r);
        return platform::Result<app::transport::testing::PreRequestOutcome>(std::move(o));
    };
    // Returns a copy of the run, so the stopped run's values are not touched by the resumed one.
    auto const run = [&] {
        shell.with([](VelmorApp& v, auto& cx) { runner::run_collection(v, cx); });
        shell.ui.run_until_parked();
        return *runner::active_runner_tab(shell.get())->run;
    };
    auto const stopped = run();
    EXPECT_TRUE(stopped.stopped);
    EXPECT_TRUE(stopped.results.empty());
    EXPECT_EQ(provider.requests(), 1);
    // Both requests are checked because both began with A0 and R0. If either still held R0, the
    // resumed run would offer the spent token again.
    for (auto const* r : secured_requests(shell.get(), "Coll")) {
        EXPECT_EQ(r->request.auth.oauth2->token.access_token, "A1") << r->name;
        EXPECT_EQ(r->request.auth.oauth2->token.refresh_token, "R1") << r->name;
    }

    // Without the hook nothing stops the second run. It goes through both requests, as the first
    // one's result was dropped.
    phases->pre = {};
    auto const resumed = run();
    ASSERT_EQ(resumed.results.size(), 2u);
    for (auto const& result : resumed.results) {
        ASSERT_TRUE(result.outcome) << result.request_name;
        EXPECT_EQ(result.outcome->status, 200) << result.request_name;
    }
    EXPECT_EQ(provider.requests(), 1);
}

}  // namespace
}  // namespace app::runner::token_refresh
