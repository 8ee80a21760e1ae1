// Sending the active tab's request, buffered: the URL check, the status
// texts, the newest send of a tab winning, cancelling, closing the tab, the
// run state a send prepares, the send-time token step, and how a finished
// send is recorded.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "app/send/app_fixture.h"
#include "app/send/send_flow.h"
#include "app/transport/execute_peer.h"
#include "app/transport/execute_phases_double.h"
#include "domain/request_url/labels.h"
#include "platform/http/loopback_server.h"

namespace app::send {
namespace {

using app::testing::AppFixture;
using domain::auth::AuthKind;
using domain::auth::OAuth2GrantType;
using platform::http::testing::LoopbackServer;
using platform::http::testing::response;
using platform::http::testing::WireRequest;
using transport::testing::InstalledPhases;

// Answers each request with its number, from 1.
struct CountingServer {
    // The counters stand before the server because its handler uses them through this: members are
    // destroyed in reverse order, so the server goes first. They are atomic because the handler
    // answers while the test thread is busy with the exchange.
    std::atomic<int> count{0};
    std::atomic<int> token_requests{0};
    LoopbackServer server{[this](WireRequest const& req) {
        // Token requests are counted apart, so count stays the number of requests that were really
        // sent and the first of them is still answered with "1".
        if (req.target.starts_with("/token")) {
            ++token_requests;
            return response(200, R"({"access_token":"fresh","token_type":"Bearer"})");
        }
        if (req.target.starts_with("/denied")) {
            ++token_requests;
            return response(401, R"({"error":"invalid_client","error_description":"who are you"})");
        }
        // Raised before it is read, so the body of an answer equals the count at that moment;
        // tests use this to tell which send's answer landed.
        return response(200, std::to_string(++count), {{"Content-Type", "text/plain"}});
    }};
    std::string url(std::string const& path) const { return server.url(path); }
};

struct Sending : AppFixture {
    CountingServer peer;

    // The base class has already made the tab and the server is already up when this body runs, so
    // the tab can be pointed at it. Without a url the tab asks for /items. Streaming is turned off
    // here, and a test that wants it turns it on again.
    explicit Sending(std::string url = "") {
        with([&](VelmorApp& v) {
            v.tabs.tabs[0].request.url = url.empty() ? peer.url("/items") : url;
            v.settings.stream_responses = false;
        });
    }
    // Only starts the send. The answer is taken in by settle(), so a test can look at the state,
    // cancel or switch tabs between the two calls.
    void send() {
        with([](VelmorApp& v, auto& cx) { v.send_active_request(cx, false); });
    }
    std::string status() const { return get().status.text; }
    // The mark keeps a tab without a response apart from one whose response has an empty body.
    std::string body() const { return tab().response ? tab().response->body : "<none>"; }
};

TEST(SendFlow, UrlCheckAndSendingTexts) {
    struct Case {
        char const* name;
        std::string url;  // "{base}" stands for the server
        std::string status;
        bool sent;
    } const cases[] = {
        {"blank", "   ", "Enter a URL before sending", false},
        {"no placeholder", "{base}/items", "Sending request", true},
        {"a placeholder shows the final URL with query and path rows", "{base}/{{segment}}/:id",
         "Sending {base}/items/7?q=1", true},
        {"only a placeholder of an empty variable still goes out", "{{empty}}", "Sending ", true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Sending s;
        // The server's address is known only once it runs, so the table holds a mark that fill
        // replaces, in the url and in the expected status alike.
        auto const base = s.peer.url("");
        auto fill = [&](std::string text) {
            if (auto at = text.find("{base}"); at != std::string::npos) text.replace(at, 6, base);
            return text;
        };
        s.with([&](VelmorApp& v) {
            auto& r = v.tabs.tabs[0].request;
            r.url = fill(c.url);
            // Only the third row has rows for path and query. Its segment becomes items, :id
            // becomes 7 and q=1 is appended, which gives /items/7?q=1 in the status.
            if (c.url.find(":id") != std::string::npos) {
                r.params = {{"q", "1"}};
                r.path_params = {{"id", "7"}};
            }
            // The variable that is empty shows that the blank check looks at the URL as written:
            // {{empty}} passes it although nothing is left once it is filled in.
            v.profile.environments.globals.variables = {{"segment", "items"}, {"empty", ""}};
        });
        s.send();
        // Checked before settle(), as the recorded answer writes its own status over this one.
        EXPECT_EQ(s.status(), fill(c.status));
        EXPECT_EQ(s.get().status.is_error, !c.sent);
        // A refused URL uses up no sequence number.
        EXPECT_EQ(s.get().send_flow.send_sequence, c.sent ? 1u : 0u);
        EXPECT_EQ(s.get().active_tab_sending(), c.sent);
        s.settle();
        // The last row has no address to reach, yet its send still leaves a history entry; only
        // the refused one leaves none.
        EXPECT_EQ(s.get().profile.history.size(), c.sent ? 1u : 0u);
        EXPECT_FALSE(s.get().active_tab_sending());
    }
}

TEST(SendFlow, RecordsTheResponseOnTheTab) {
    Sending s;
    s.send();
    s.settle();
    auto const& v = s.get();
    EXPECT_EQ(s.body(), "1");
    EXPECT_EQ(s.tab().response->status, 200);
    // The time taken varies from run to run, so only the two ends of the line are pinned.
    EXPECT_TRUE(s.status().starts_with("Response received: 200 ")) << s.status();
    EXPECT_TRUE(s.status().ends_with("ms"));
    ASSERT_EQ(v.profile.history.size(), 1u);
    EXPECT_EQ(v.profile.history[0].name, "Sent");
    EXPECT_EQ(v.sidebar_highlight, v.profile.history[0].id);
    ASSERT_TRUE(v.active_response_view);
    EXPECT_EQ(v.active_response_view->body, "1");
    // A text body's raw bytes say nothing more.
    EXPECT_FALSE(v.active_response_view->raw);
    ASSERT_TRUE(v.send_flow.completed_send);
    EXPECT_EQ(v.send_flow.completed_send->tab_id, "request-tab-1");
    EXPECT_EQ(v.send_flow.response_format_generations.at("request-tab-1"), 1u);
    // The flag goes once its send is recorded; one left behind would belong to no exchange.
    EXPECT_TRUE(v.sends.cancel_flags.empty());

    // A failed exchange is recorded too, under "Failed", and its error takes
    // the place of the "Sending" line.
    s.with([](VelmorApp& v) {
        // Relies on nothing listening on port 1 of this machine, so the exchange fails at the
        // connection.
        v.tabs.tabs[0].request.url = "http://127.0.0.1:1/nothing";
        // A text of its own, so that the status checked at the end can only come from the second
        // send.
        v.set_status("before");
        // A selection being dragged over the first answer.
        v.response_ui.selection = std::pair<std::size_t, std::size_t>{0, 1};
        v.response_ui.drag = true;
    });
    s.send();
    // The selection was over the answer the send replaces.
    EXPECT_FALSE(s.get().response_ui.selection);
    EXPECT_FALSE(s.get().response_ui.drag);
    s.settle();
    ASSERT_TRUE(s.tab().response->error);
    // New history entries go to the front: index 0 held the "Sent" entry before this send.
    EXPECT_EQ(s.get().profile.history[0].name, "Failed");
    EXPECT_EQ(s.status(), "Request failed: " + *s.tab().response->error);
    EXPECT_TRUE(s.get().status.is_error);
}

TEST(SendFlow, NewestSendOfATabWins) {
    Sending s;
    s.send();
    // Copied out of the map before the second send puts its own flag under the same tab id. The
    // copy still sees the original being raised.
    auto const first_flag = s.get().sends.cancel_flags.at("request-tab-1");
    s.send();
    EXPECT_TRUE(first_flag.is_set());
    // The map holds the sequence number of the tab's newest send, here the second. A result that
    // belongs to an older number can be told by it.
    EXPECT_EQ(s.get().sends.in_flight.at("request-tab-1"), 2u);
    s.settle();
    // The first exchange stops on its flag, whether or not it reached the
    // server first; only the second one's answer lands.
    EXPECT_GE(s.peer.count, 1);
    // If the first request got through before it was stopped, the second is answered "2",
    // otherwise "1". Comparing with the count holds in both cases.
    EXPECT_EQ(s.body(), std::to_string(s.peer.count.load()));
    EXPECT_FALSE(s.tab().response->error);
    EXPECT_EQ(s.get().profile.history.size(), 1u);
}

TEST(SendFlow, NewestStreamedSendStopsTheFirst) {
    Sending s;
    s.with([](VelmorApp& v) { v.settings.stream_responses = true; });
    s.send();
    auto const first_flag = s.get().sends.cancel_flags.at("request-tab-1");
    s.send();
    EXPECT_TRUE(first_flag.is_set());
    // A streamed answer is taken in on clock ticks, so time is moved on by hand. Twenty ticks are
    // the limit, so that a send which never ends fails the next check and does not hang the test.
    for (int i = 0; i < 20 && s.get().active_tab_sending(); ++i) s.ui.advance_clock(kStreamTick);
    EXPECT_FALSE(s.get().active_tab_sending());
    // The first transfer stopped before it sent anything on; the second's
    // answer is the only one recorded.
    EXPECT_EQ(s.body(), std::to_string(s.peer.count.load()));
    EXPECT_EQ(s.get().profile.history.size(), 1u);
}

TEST(SendFlow, CancelCloseAndEscape) {
    struct Case {
        char const* name;
        std::function<void(VelmorApp&)> stop;
        std::string status;
    } const cases[] = {
        {"cancel before the answer", [](VelmorApp& v) { v.cancel_request(); }, "Cancelled request"},
        {"the tab is closed", [](VelmorApp& v) { v.close_request_tab("request-tab-1"); }, "Sending request"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Sending s;
        s.send();
        // Runs between the start of the send and settle(), while the request is still in flight.
        s.with([&](VelmorApp& v) { c.stop(v); });
        // Cancelling writes a status of its own, while closing the tab leaves the "Sending
        // request" line as it was.
        EXPECT_EQ(s.status(), c.status);
        EXPECT_FALSE(s.get().active_tab_sending());
        s.settle();
        // The late answer is dropped without a word.
        EXPECT_EQ(s.status(), c.status);
        EXPECT_TRUE(s.get().profile.history.empty());
        // The empty check has to come first: after the tab is closed, tab() would throw on index
        // 0.
        EXPECT_TRUE(s.get().tabs.tabs.empty() || !s.tab().response);
    }
    // Nothing in flight: cancelling says nothing; blurring reports the focus.
    Sending s;
    s.with([](VelmorApp& v) {
        v.set_status("idle");
        v.cancel_request();
    });
    EXPECT_EQ(s.status(), "idle");
    bool blurred = s.with([](VelmorApp& v) {
        v.focus_field(model::InputFieldTag::Url);
        return v.blur_input();
    });
    EXPECT_TRUE(blurred);
    EXPECT_FALSE(s.get().focus.focused_field);
    // The first blur took the focus away, so a second one has nothing to do and says so.
    EXPECT_FALSE(s.with([](VelmorApp& v) { return v.blur_input(); }));
    // Cancelled, a tab sends again at once.
    s.send();
    s.with([](VelmorApp& v) { v.cancel_request(); });
    s.send();
    s.settle();
    // Two sends, one entry: the cancelled one leaves no trace in the history and does not block
    // the one after it.
    EXPECT_EQ(s.get().profile.history.size(), 1u);
}

// A buffered exchange stops on the send's flag: a server that trickles its
// body for a minute does not hold the send's thread once the send is
// cancelled. The harness runs the exchange on the test thread, so the flag
// is raised from another thread while the body trickles, as a cancel on the
// UI thread would raise it.
TEST(SendFlow, CancelledBufferedSendEndsItsExchange) {
    // True when the client went away, false when the trickle ran out.
    std::promise<bool> trickle_ended;
    // A promise takes only one value and throws on a second. Should the handler run for another
    // connection, this lets only the first to finish report.
    std::atomic<bool> told{false};
    auto client_left = trickle_ended.get_future();
    transport::testing::ScriptedPeer peer([&](transport::testing::ScriptedPeer::Connection const& c) {
        // The announced length matches the loop below: 600 sends of one byte, 100 ms apart, make a
        // body that takes a minute.
        if (!c.send("HTTP/1.1 200 OK\r\nContent-Length: 600\r\n\r\n")) return;
        bool left = false;
        for (int i = 0; i < 600 && !left; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // The server learns that the client has left only when a send fails, so it keeps
            // writing to find out.
            left = !c.send("a");
        }
        if (!told.exchange(true)) trickle_ended.set_value(left);
    });
    Sending s(peer.url("/slow"));
    s.send();
    auto flag = s.get().sends.cancel_flags.at("request-tab-1");
    std::thread canceller([&] {
        // Raising the flag before the request has arrived would stop the exchange too early to
        // show anything. The further 200 ms let the body begin to trickle.
        peer.wait_for_requests(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        flag.set();
    });
    s.settle();
    // Joined before the first ASSERT: a failed one returns from the test, and destroying a thread
    // that is still joinable ends the whole program.
    canceller.join();
    EXPECT_TRUE(client_left.get()) << "the exchange lasted as long as the server trickled";
    ASSERT_TRUE(s.tab().response);
    // The flag is raised directly and not through cancel_request, so the send still counts as the
    // tab's own and its stopped exchange is recorded with this error. After cancel_request the
    // late answer would be dropped.
    EXPECT_EQ(s.tab().response->error, std::string(platform::http::kStopped));
}

TEST(SendFlow, RunStateOfASend) {
    InstalledPhases phases;
    domain::script::ScriptRunState seen;
    // Takes the place of the pre-request phase: it keeps a copy of the run state it is given and
    // hands the request back unchanged, so the send goes on as usual.
    phases->pre =
        [&](domain::request::RequestState request, domain::script::ScriptRunState const& state,
            domain::script::SendCallback const&) -> platform::Result<transport::testing::PreRequestOutcome> {
        seen = state;
        transport::testing::PreRequestOutcome outcome;
        outcome.request = std::move(request);
        return outcome;
    };
    struct Case {
        char const* name;
        bool in_collection;
        bool in_folder;
        // The number of levels a request inherits from: none when unsaved, the collection alone at
        // the top level, the collection and its folder inside one.
        std::size_t chain;
        bool no_collection, no_folder;
    } const cases[] = {
        {"not saved in a collection", false, false, 0, true, true},
        {"at the collection's top level", true, false, 1, false, true},
        {"inside a folder", true, true, 2, false, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Sending s;
        s.with([&](VelmorApp& v) {
            auto& tab = v.tabs.tabs[0];
            tab.request.url = s.peer.url("/users/{{id}}");
            tab.request.runtime.scripts = {{domain::opencollection::ScriptKind::before_request, "x()"}};
            // An unsaved tab stops here without a collection or saved request id, which is what
            // makes its send run outside any collection.
            if (!c.in_collection) return;
            domain::collection::RequestCollection collection;
            collection.id = "col";
            collection.name = "Shop";
            auto saved = domain::collection::SavedRequest::make("req-1", "Get user", tab.request, 0);
            if (c.in_folder) {
                domain::collection::CollectionFolder folder;
                folder.id = "f-1";
                folder.children.emplace_back(std::move(saved));
                collection.items.emplace_back(std::move(folder));
            } else {
                collection.items.emplace_back(std::move(saved));
            }
            // The list is shared and const, so it is replaced as a whole and not edited in place.
            v.profile.collections =
                std::make_shared<model::CollectionList const>(model::CollectionList{collection});
            // These two ids tie the tab to its saved request; the collection name, the request's
            // name and the inherited levels checked below are found through them.
            tab.collection_id = "col";
            tab.saved_request_id = "req-1";
        });
        s.send();
        s.settle();
        EXPECT_EQ(seen.inherited_chain.size(), c.chain);
        EXPECT_EQ(seen.collection_name, c.in_collection ? "Shop" : "");
        EXPECT_EQ(seen.request_id, c.in_collection ? "req-1" : "");
        // Scripts read a saved request's name, as in a collection run.
        EXPECT_EQ(seen.label, c.in_collection
                                  ? "Get user"
                                  : domain::request_url::url_path_label(s.peer.url("/users/{{id}}")));
        EXPECT_EQ(seen.iteration_count, 1u);
        EXPECT_EQ(seen.environment_label, "No environment");
        // No variable "id": the placeholder stays as written.
        EXPECT_EQ(seen.url, s.peer.url("/users/{{id}}"));
        ASSERT_TRUE(seen.variables);
        EXPECT_EQ(seen.variables->no_collection, c.no_collection);
        EXPECT_EQ(seen.variables->no_folder, c.no_folder);
        EXPECT_TRUE(seen.run_request);
    }
}

// The first tab's auth becomes OAuth 2.0 with the client-credentials grant.
auto& client_credentials(VelmorApp& v) {
    auto& auth = v.tabs.tabs[0].request.auth;
    auth.kind = AuthKind::oauth2;
    auth.oauth2 = domain::auth::OAuth2State::defaults();
    auth.oauth2->grant_type = OAuth2GrantType::client_credentials;
    // A reference into the first tab, so callers can fill in the rest. It must not be used after
    // the list of tabs changes.
    return auth.oauth2;
}

TEST(SendFlow, TokenStepBeforeSending) {
    struct Case {
        char const* name;
        OAuth2GrantType grant;
        bool expired, auto_refresh;
        std::string refresh_token;
        std::string token_path;
        bool switch_tab;
        // What the status shows right after the send starts: the token step's text where there is
        // a step, else the text of the request itself.
        std::string first_status;
        std::string stored_token;
        bool sent;
    } const cases[] = {
        {"fetch a missing token", OAuth2GrantType::client_credentials, false, false, "", "/token", false,
         "Fetching an access token before sending…", "fresh", true},
        {"refresh an expired one", OAuth2GrantType::authorization_code, true, true, "r-1", "/token", false,
         "Refreshing the access token before sending…", "fresh", true},
        {"the tab is no longer active when the token comes", OAuth2GrantType::client_credentials, false,
         false, "", "/token", true, "Fetching an access token before sending…", "fresh", false},
        {"a failed step still sends", OAuth2GrantType::client_credentials, false, false, "", "/denied", false,
         "Fetching an access token before sending…", "", true},
        {"no step for an expired code-grant token without refresh", OAuth2GrantType::authorization_code, true,
         false, "", "/token", false, "Sending request", "old", true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        Sending s;
        s.with([&](VelmorApp& v) {
            auto& auth = v.tabs.tabs[0].request.auth;
            auth.kind = AuthKind::oauth2;
            auth.oauth2 = domain::auth::OAuth2State::defaults();
            auth.oauth2->grant_type = c.grant;
            auth.oauth2->client_id = "app-1";
            auth.oauth2->access_token_url = s.peer.url(c.token_path);
            // Fetching and refreshing share one path, so token_requests counts either kind and a
            // step that did both would show as 2.
            auth.oauth2->refresh_token_url = s.peer.url(c.token_path);
            auth.oauth2->auto_refresh = c.auto_refresh;
            // Rows that are not expired get no token at all, so this flag also decides whether
            // there is something to refresh or a token has to be fetched.
            if (c.expired) auth.oauth2->token = {"old", "Bearer", c.refresh_token, 1000, "", ""};
        });
        s.send();
        EXPECT_EQ(s.status(), c.first_status);
        bool const stepped = c.first_status != "Sending request";
        // During the token step the request itself has not begun: the tab does not count as
        // sending and no sequence number is used. Both follow once the step is over.
        EXPECT_EQ(s.get().active_tab_sending(), !stepped);
        EXPECT_EQ(s.get().send_flow.send_sequence, stepped ? 0u : 1u);
        // The new tab becomes the active one before the token arrives. The token is still stored
        // on the tab that asked for it, but its request does not go out.
        if (c.switch_tab) s.with([](VelmorApp& v) { v.open_request_tab(); });
        s.settle();
        EXPECT_EQ(s.tab(0).request.auth.oauth2->token.access_token,
                  c.stored_token.empty() ? "" : c.stored_token);
        EXPECT_EQ(s.peer.count, c.sent ? 1 : 0);
        // One token request for one send, whatever its outcome.
        EXPECT_EQ(s.peer.token_requests, stepped ? 1 : 0);
        if (c.token_path == "/denied") {
            // The refusal stays with the response and on the status line.
            ASSERT_TRUE(s.tab(0).response);
            EXPECT_EQ(s.tab(0).response->token_error,
                      "OAuth token: token endpoint returned 401 \u2014 invalid_client: who are you");
            EXPECT_TRUE(s.get().status.is_error);
            EXPECT_TRUE(s.status().starts_with("Response received: 200 ")) << s.status();
            EXPECT_TRUE(s.status().ends_with(
                " \u00B7 OAuth token: token endpoint returned 401 \u2014 invalid_client: who are you"))
                << s.status();
        }
        if (!c.sent) {
            // No send follows to replace the step's text, so it stays on the status line.
            EXPECT_EQ(s.status(), "Fetching an access token before sending…");
        }
    }
    {
        // Send pressed again while the token is on its way: still one token
        // request, and one send.
        Sending s;
        s.with([&](VelmorApp& v) {
            auto& oauth = client_credentials(v);
            oauth->client_id = "app-1";
            // The refusing path is used on purpose: the failed step still leads to a send, so a
            // second press that was not ignored would show up in either count.
            oauth->access_token_url = s.peer.url("/denied");
        });
        s.send();
        s.send();
        s.settle();
        EXPECT_EQ(s.peer.token_requests, 1);
        EXPECT_EQ(s.peer.count, 1);
    }
    // A run of the token widget in flight: no step, the stored token goes out.
    Sending s;
    // The tab has no token and a grant that can fetch one, so only the run under way keeps the
    // step from starting.
    s.with([&](VelmorApp& v) {
        client_credentials(v);
        v.oauth2.run = oauth2::OAuth2Run{"request-tab-1", std::make_shared<std::atomic<bool>>(false), 9,
                                         oauth2::OAuth2RunPhase::WaitingForBrowser};
    });
    s.send();
    EXPECT_EQ(s.status(), "Sending request");
}

TEST(SendFlow, RecordingOnABackgroundTabAndLargeBodies) {
    Sending s;
    s.send();
    s.with([](VelmorApp& v) {
        // The new tab becomes active while the first is still sending, so the answer comes in for
        // a tab in the background.
        v.open_request_tab();
        v.set_status("elsewhere");
    });
    s.settle();
    // Parked on its tab, but no history entry and no status.
    EXPECT_EQ(s.body(), "1");
    EXPECT_TRUE(s.get().profile.history.empty());
    EXPECT_EQ(s.status(), "elsewhere");

    struct Case {
        char const* name;
        std::string body;
        std::optional<std::string> content_type;
        // Whether the body shown already differs from the one received when the recording returns.
        // A queued body is still unchanged then, so no row has both.
        bool pretty;
        bool queued;
    };
    // The two brackets and 131070 spaces make 131072 bytes, the largest size still formatted at
    // once. The next string has one character more inside its brackets and so is one byte over.
    std::string const small_json = "[" + std::string(131072 - 2, ' ') + "]";
    std::string const large_json = "[1" + std::string(131073 - 3, ' ') + "]";
    Case const cases[] = {
        {"131072 bytes of JSON are pretty-printed at once", small_json, "application/json", true, false},
        {"131073 bytes of JSON are left and queued", large_json, "application/json", false, true},
        {"a large body starting with a bracket, no type", large_json, std::nullopt, false, true},
        {"large text is neither", "<" + std::string(200000, 'a'), "text/html", false, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        AppFixture f;
        domain::response::ResponseRecord record;
        record.status = 200;
        record.view.body = c.body;
        // Raw bytes are given in every row, and the check below shows that they are dropped for
        // text, whatever its size or declared type.
        record.view.raw = domain::response::RawBytes(c.body);
        if (c.content_type) record.headers = {{"Content-Type", *c.content_type}};
        f.with(
            [&](VelmorApp& v, auto& cx) { v.record_sent_request(cx, "request-tab-1", std::move(record)); });
        auto const& shown = f.tab().response->body;
        EXPECT_EQ(shown != c.body, c.pretty);
        EXPECT_EQ(f.get().response_viewer.body_format_jobs.contains("request-tab-1"), c.queued);
        EXPECT_FALSE(f.get().active_response_view->raw);
        // The lines are indexed at once even when formatting is put off, so a large body can be
        // shown while its job waits.
        EXPECT_FALSE(f.get().active_response_view->line_index.rows.empty());
    }
}

TEST(SendFlow, RecordingStampsMatchingFavouritesAndSavedRequests) {
    AppFixture f;
    f.with([](VelmorApp& v) {
        auto& request = v.tabs.tabs[0].request;
        request.url = "https://example.com/items";
        // The timestamp 5 is far in the past, so a value above 5 later means that the recording
        // stamped the entry.
        auto favourite = domain::collection::SavedRequest::make("fav-1", "Items", request, 5);
        favourite.response = domain::response::ParkedResponse{};
        favourite.response_id = "old-response";
        // A copy that matches the request just as well, so that only its place in the list keeps
        // it from being stamped.
        auto second = favourite;
        second.id = "fav-2";
        v.profile.favorites = {favourite, second};
        domain::collection::RequestCollection a, b;
        a.id = "a";
        b.id = "b";
        a.items.emplace_back(domain::collection::SavedRequest::make("s-a", "Items", request, 5));
        b.items.emplace_back(domain::collection::SavedRequest::make("s-b", "Items", request, 5));
        // Differs in its URL alone, which is enough for its signature not to match.
        auto other = request;
        other.url = "https://example.com/other";
        b.items.emplace_back(domain::collection::SavedRequest::make("s-other", "Other", other, 5));
        v.profile.collections = std::make_shared<model::CollectionList const>(model::CollectionList{a, b});
    });
    domain::response::ResponseRecord image;
    image.status = 200;
    image.headers = {{"Content-Type", "image/png"}};
    image.view.body = "\x89PNG";
    image.view.raw = domain::response::RawBytes("\x89PNG");
    f.with([&](VelmorApp& v, auto& cx) { v.record_sent_request(cx, "request-tab-1", std::move(image)); });
    auto const& v = f.get();
    // Only the first favourite with the same headers text is stamped.
    EXPECT_FALSE(v.profile.favorites[0].response);
    EXPECT_FALSE(v.profile.favorites[0].response_id);
    EXPECT_GT(v.profile.favorites[0].timestamp, 5u);
    EXPECT_TRUE(v.profile.favorites[1].response);
    EXPECT_EQ(v.profile.favorites[1].timestamp, 5u);
    // Every saved request with the same signature is.
    auto const& list = v.profile.collection_list();
    EXPECT_GT(list[0].items[0].request()->timestamp, 5u);
    EXPECT_GT(list[1].items[0].request()->timestamp, 5u);
    EXPECT_EQ(list[1].items[1].request()->timestamp, 5u);
    // An image keeps its raw bytes.
    ASSERT_TRUE(v.active_response_view->raw);
    // The record was built by hand with a status number and no reason text or time, hence the two
    // spaces after 200 and the 0ms.
    EXPECT_EQ(v.status.text, "Response received: 200  in 0ms");
}

}  // namespace
}  // namespace app::send
