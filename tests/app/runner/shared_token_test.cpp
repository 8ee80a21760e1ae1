// OAuth 2.0 tokens of requests that take their auth from one folder or from
// the collection, against a loopback provider that signs in through a
// browser and takes each refresh token once: one sign-in in a request serves
// its siblings in the runner and in Send, through restarts, and a refresh by
// any of them serves the rest. A tab the session restored takes the token a
// run refreshed; refreshes leave neither history entries nor old tokens
// behind.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/import/app_host.h"
#include "app/import/flow.h"
#include "app/library/app_state.h"
#include "app/library/library_actions.h"
#include "app/storage/root/paths.h"
#include "platform/time/unix_now.h"
#include "token_steps.h"

namespace app::runner::shared_token {
namespace {

using namespace oauth2_refresh_peer;
using namespace token_steps;
using startup::testing::TempDir;

// A Postman export whose folder "Api" signs in with the provider and whose
// two requests take their auth from it.
fs::path put_postman_export(fs::path const& root, OneUseRefreshProvider const& provider) {
    auto const path = root / "exports" / "secured.postman_collection.json";
    auto param = [](std::string key, std::string value) {
        return R"({"key": ")" + key + R"(", "value": ")" + value + R"(", "type": "string"})";
    };
    auto request = [&](std::string name) {
        return R"({"name": ")" + name + R"(", "request": {"method": "GET", "url": ")" + provider.url("/api") +
               R"("}})";
    };
    put_file(path, R"({"info": {"name": "Secured", "schema": )"
                   R"("https://schema.getpostman.com/json/collection/v2.1.0/collection.json"},)"
                   R"( "item": [{"name": "Api", "auth": {"type": "oauth2", "oauth2": [)" +
                       param("grant_type", "authorization_code") + ", " +
                       param("authUrl", provider.url("/authorize")) + ", " +
                       param("accessTokenUrl", provider.url("/token")) + ", " +
                       param("clientId", "velmor-app") + ", " +
                       param("redirect_uri",
                             "http://127.0.0.1:" + std::to_string(provider.callback_port) + "/callback") +
                       R"(]}, "item": [)" + request("One") + ", " + request("Two") + "]}]}");
    return path;
}

void import_file(Start& start, fs::path const& path) {
    with_cx(start, [&](VelmorApp& v, auto& cx) {
        import::AppImportHost host(v);
        import::begin_import(host, import::app_import_context(v, cx.app(), cx.weak_entity()), path);
    });
    for (int i = 0; i < 2000 && library::library_state(start.get()).imports.import_flow; ++i) {
        start.ui.run_until_parked();
        start.ui.advance_clock(std::chrono::milliseconds(16));
    }
    EXPECT_FALSE(library::library_state(start.get()).imports.import_flow) << start.get().status.text;
    start.writer->flush();
}

std::string request_id(Start& start, std::string_view name) {
    for (auto const* r : secured_requests(start.get()))
        if (r->name == name) return r->id;
    ADD_FAILURE() << "no request " << name;
    return "";
}

void open_in_tab(Start& start, std::string_view name) {
    auto const id = request_id(start, name);
    auto const collection_id = secured(start.get())->id;
    start.update([&](VelmorApp& v) {
        if (v.tabs.tabs.empty()) v.open_request_tab();
        library::load_request_into_active_tab(v, collection_id, id);
    });
}

// Get New Access Token in the active tab, as its button does, to the end.
void sign_in(Start& start, std::shared_ptr<SigningInBrowser> const& browser) {
    start.update([&](VelmorApp& v) { v.oauth2.browser = browser; });
    with_cx(start, [](VelmorApp& v, auto& cx) { v.start_oauth2_authorization(cx); });
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (start.get().oauth2.run && std::chrono::steady_clock::now() < deadline) {
        start.ui.run_until_parked();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(start.get().oauth2.run) << start.get().status.text;
    EXPECT_EQ(start.get().status.text.rfind("Got an OAuth access token", 0), 0u) << start.get().status.text;
}

// The collection run to its end: each request's status, by name.
std::map<std::string, int> run_statuses(Start& start) {
    start.update([&](VelmorApp& v) { runner::open_runner_tab(v, secured(v)->id, std::nullopt); });
    std::map<std::string, int> out;
    for (auto const& r : run_to_end(start))
        out[r.request_name] = r.outcome ? r.outcome->status.value_or(0) : -1;
    return out;
}

// The saved request of that name holds the token, its open tabs with it.
void hold(Start& start, std::string_view name, domain::auth::OAuth2Token const& token) {
    auto const id = request_id(start, name);
    start.update([&](VelmorApp& v) {
        for (auto& c : v.profile.collections_mut())
            if (auto* r = domain::collection::find_request_mut(c.items, id))
                r->request.auth.oauth2->token = token;
        for (auto& tab : v.tabs.tabs)
            if (tab.saved_request_id == id) tab.request.auth.oauth2->token = token;
        v.save();
    });
}

void expire_everywhere(Start& start) {
    auto const past = platform::time::unix_seconds_now() - 60;
    start.update([&](VelmorApp& v) {
        for (auto& c : v.profile.collections_mut())
            for (auto const* r : domain::collection::collect_requests(c.items))
                domain::collection::find_request_mut(c.items, r->id)->request.auth.oauth2->token.expires_at =
                    past;
        for (auto& tab : v.tabs.tabs) tab.request.auth.oauth2->token.expires_at = past;
        v.save();
    });
}

std::string const kOne = "One";
std::string const kTwo = "Two";

TEST(SharedToken, OneSignInServesEveryRequestOfItsLevelThroughRestarts) {
    struct Case {
        char const* name;
        std::optional<AuthLives> linked;  // none: imported from Postman
        bool refreshes;                   // the auth refreshes by itself
    } const cases[] = {
        {"a linked folder's auth", AuthLives::folder, true},
        {"a linked collection's auth", AuthLives::collection, true},
        {"an imported folder's auth", std::nullopt, false},
    };
    std::map<std::string, int> const both = {{kOne, 200}, {kTwo, 200}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Nothing goes through before the sign-in.
        OneUseRefreshProvider provider(true);
        TempDir root;
        if (c.linked)
            put_linked_secured(root.path(), provider, *c.linked);
        else
            startup::testing::put_profile(root.path());
        auto const browser = std::make_shared<SigningInBrowser>();
        {
            Start start(root.path());
            if (!c.linked) import_file(start, put_postman_export(root.path(), provider));
            ASSERT_TRUE(secured(start.get()));
            open_in_tab(start, kOne);
            sign_in(start, browser);
            EXPECT_EQ(start.get().active_tab().request.auth.oauth2->token.access_token, "A1");
            EXPECT_EQ(run_statuses(start), both);
            // Two needs no sign-in of its own.
            open_in_tab(start, kTwo);
            EXPECT_EQ(send_in_window(start), 200);
            EXPECT_EQ(browser->opened.load(), 1);
            start.writer->flush();
        }
        {
            Start again(root.path());
            EXPECT_EQ(run_statuses(again), both);
            open_in_tab(again, kTwo);
            EXPECT_EQ(send_in_window(again), 200);
            if (c.refreshes) {
                // One's token ran out and Two holds none: the run refreshes
                // One's, and Two takes it in the same run.
                auto ran_out = secured_requests(again.get()).front()->request.auth.oauth2->token;
                ran_out.expires_at = platform::time::unix_seconds_now() - 60;
                hold(again, kOne, ran_out);
                hold(again, kTwo, {});
                EXPECT_EQ(run_statuses(again), both);
                // It runs out again; Two's Send refreshes it for One too.
                expire_everywhere(again);
                open_in_tab(again, kTwo);
                EXPECT_EQ(send_in_window(again), 200);
                EXPECT_EQ(run_statuses(again), both);
            }
            again.writer->flush();
        }
        Start third(root.path());
        EXPECT_EQ(run_statuses(third), both);
        for (auto const* r : secured_requests(third.get()))
            EXPECT_EQ(r->request.auth.oauth2->token.access_token, c.refreshes ? "A3" : "A1") << r->name;
        EXPECT_EQ(provider.requests(), c.refreshes ? 3 : 1);
        EXPECT_EQ(provider.sign_ins_seen(), 1);
    }
}

// A grant that needs no browser: the first Send of a request that takes its
// auth from the folder fetches the token, as one with auth of its own does,
// and the other request goes out with it.
TEST(SharedToken, AFetchedTokenServesTheRequestsOfItsLevel) {
    OneUseRefreshProvider provider(true);
    TempDir root;
    put_linked_secured(root.path(), provider, AuthLives::folder, "client_credentials");
    Start start(root.path());
    open_in_tab(start, kTwo);
    EXPECT_EQ(send_in_window(start), 200);
    EXPECT_EQ(run_statuses(start), (std::map<std::string, int>{{kOne, 200}, {kTwo, 200}}));
    open_in_tab(start, kOne);
    EXPECT_EQ(send_in_window(start), 200);
    EXPECT_EQ(provider.requests(), 1);
}

// A request's script runs both requests of the folder: the first refreshes
// the token that ran out, the second, which held none, goes out with the new
// one, and both keep it once the send is over.
TEST(SharedToken, ARequestRunFromAScriptServesTheOthersOfItsFolder) {
    OneUseRefreshProvider provider;
    TempDir root;
    put_linked_secured(root.path(), provider, AuthLives::folder);
    put_caller(root.path() / "user" / "secured", provider, 3,
               {"const one = await bru.runRequest(\"Api/One\");",
                "const two = await bru.runRequest(\"Api/Two\");", "test(\"both answer\", function () {",
                "  expect([one.status, two.status]).to.eql([200, 200]);", "});"});
    Start start(root.path());
    hold(start, kOne, {"A0", "Bearer", "R0", platform::time::unix_seconds_now() - 60, "", ""});
    open_in_tab(start, "Caller");
    EXPECT_EQ(send_in_window(start), 200);
    auto const& response = start.get().active_tab().response;
    ASSERT_TRUE(response);
    ASSERT_EQ(response->test_results.size(), 1u);
    EXPECT_TRUE(response->test_results[0].passed) << response->test_results[0].error.value_or("");
    for (auto const* name : {"One", "Two"})
        EXPECT_EQ(domain::collection::find_request(secured(start.get())->items, request_id(start, name))
                      ->request.auth.oauth2->token.access_token,
                  "A1")
            << name;
    EXPECT_EQ(provider.requests(), 1);
}

// Signed in, restarted, the token ran out: the run refreshes it, and Send in
// the tab the session brought back goes out with the new one.
TEST(SharedToken, ATabTheSessionRestoredTakesTheTokenARunRefreshed) {
    OneUseRefreshProvider provider(true);
    TempDir root;
    put_linked_secured(root.path(), provider, AuthLives::request);
    auto const browser = std::make_shared<SigningInBrowser>();
    {
        Start start(root.path());
        open_in_tab(start, "Me");
        sign_in(start, browser);
        start.update([](VelmorApp& v) { v.save(); });
        start.writer->flush();
    }
    Start again(root.path());
    ASSERT_EQ(again.get().active_tab().saved_request_id, request_id(again, "Me"));
    // The saved secrets kept the whole token.
    for (auto const* r : secured_requests(again.get()))
        EXPECT_EQ(r->request.auth.oauth2->token.scope, "read");
    expire_everywhere(again);
    EXPECT_EQ(run_statuses(again), (std::map<std::string, int>{{"Me", 200}}));
    EXPECT_EQ(send_in_window(again), 200);
    EXPECT_EQ(again.get().active_tab().request.auth.oauth2->token.refresh_token, "R2");
    EXPECT_EQ(provider.requests(), 2);
}

std::string read_text(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Every token the provider hands out has run out as it arrives, so each
// Send refreshes first: one history entry for the request in the end, and
// the saved secrets hold none of the tokens it replaced.
TEST(SharedToken, RefreshesLeaveNoHistoryEntriesAndNoOldTokensBehind) {
    OneUseRefreshProvider provider;
    provider.set_lifetime(0);
    TempDir root;
    put_linked_secured(root.path(), provider, AuthLives::request);
    Start start(root.path());
    start.update([](VelmorApp& v) {
        for (auto& c : v.profile.collections_mut())
            if (c.name == "Secured")
                give_every_request(c.items,
                                   {"A0", "Bearer", "R0", platform::time::unix_seconds_now() - 60, "", ""});
    });
    open_in_tab(start, "Me");
    int const sends = 12;
    for (int i = 1; i <= sends; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(send_in_window(start), 200);
    }
    EXPECT_EQ(provider.requests(), sends);
    EXPECT_EQ(start.get().profile.history.size(), 1u);
    start.writer->flush();
    auto const secrets = read_text(storage::root::secrets_dir(root.path()) / "requests.json");
    EXPECT_NE(secrets.find("\"A" + std::to_string(sends) + "\""), std::string::npos) << secrets;
    for (int i = 0; i < sends; ++i) {
        EXPECT_EQ(secrets.find("\"A" + std::to_string(i) + "\""), std::string::npos) << i;
        EXPECT_EQ(secrets.find("\"R" + std::to_string(i) + "\""), std::string::npos) << i;
    }
}

}  // namespace
}  // namespace app::runner::shared_token
