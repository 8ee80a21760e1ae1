/*
 * Checks which cookies a request sends and which lines come back, using a loopback server that
 * echoes the Cookie header. Cookies enter as Netscape lines from the caller, pass through a jar
 * that the script phases share by way of the run state, and return as lines in the record. The
 * caller's lines decide whether cookies take part at all: std::nullopt turns them off, while an
 * empty list keeps them on. When they are on, the caller's lines go out unless the jar changed
 * before the transfer, and the jar then takes in the answer's cookies. Installed phase doubles
 * play the scripts, and some tests call the line helpers directly.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/transport/execute.h"
#include "app/transport/transfer.h"
#include "app/transport/transfer_cookies.h"
#include "execute_fixture.h"
#include "execute_phases_double.h"
#include "platform/http/loopback_server.h"

namespace app::transport {
namespace {

using domain::request::RequestState;
using domain::response::ResponseRecord;
using domain::script::ScriptRunState;
using domain::script::SendCallback;
using platform::http::testing::LoopbackServer;
using platform::http::testing::response;
using platform::http::testing::WireRequest;
using testing::AfterResponseOutcome;
using testing::get;
using testing::InstalledPhases;
using testing::PreRequestOutcome;
using testing::with_before_request_script;

// Builds the seven tab-separated Netscape fields: domain, subdomain flag, path, secure flag,
// expiry, name and value. An expiry of 0 marks a session cookie, and the domain has to match the
// loopback host or the cookie would not be sent.
std::string line(std::string name, std::string value) {
    return "127.0.0.1\tFALSE\t/\tFALSE\t0\t" + name + "\t" + value;
}

// Compares only the end of each line, so domain, path and expiry play no part. The leading tab
// keeps a search for "a" from matching a cookie named "ba".
bool has_cookie(std::vector<std::string> const& lines, std::string_view name, std::string_view value) {
    for (auto const& l : lines)
        if (l.ends_with("\t" + std::string(name) + "\t" + std::string(value))) return true;
    return false;
}

TEST(ExecuteCookies, ARedirectCarriesHopOneCookiesToHopTwoAndBack) {
    LoopbackServer server([](WireRequest const& r) {
        if (r.target == "/start")
            return response(302, "", {{"Location", "/next"}, {"Set-Cookie", "a=1; Path=/"}});
        return response(200, "cookie=" + r.header("Cookie"), {{"Set-Cookie", "b=2; Path=/"}});
    });
    // The empty list is not the same as std::nullopt: it brings no cookies but leaves the cookie
    // handling on.
    auto record = execute_request(get(server.url("/start")), std::vector<std::string>{},
                                  domain::script::new_script_run_state());
    ASSERT_FALSE(record.error) << *record.error;
    // The second hop echoes "cookie=" plus the header "a=1". Cookie b is set by that same answer,
    // too late to be echoed, so it shows up only in the lines afterwards.
    EXPECT_EQ(record.view.body, "cookie=a=1");
    ASSERT_TRUE(record.cookie_lines_after);
    EXPECT_TRUE(has_cookie(*record.cookie_lines_after, "a", "1"));
    EXPECT_TRUE(has_cookie(*record.cookie_lines_after, "b", "2"));
}

TEST(ExecuteCookies, CallerLinesGoOutAndTheRunJarTakesTheAnswer) {
    LoopbackServer server([](WireRequest const& r) {
        return response(200, r.header("Cookie"), {{"Set-Cookie", "fresh=yes; Path=/"}});
    });
    auto state = domain::script::new_script_run_state();
    auto record = execute_request(get(server.url("/")), std::vector<std::string>{line("sid", "s1")}, state);
    ASSERT_FALSE(record.error);
    // Only sid is echoed, since fresh arrives with the answer.
    EXPECT_EQ(record.view.body, "sid=s1");
    // The caller's run jar now holds what the exchange left.
    auto lines = cookie_jar_snapshot(state.cookie_jar);
    EXPECT_TRUE(has_cookie(lines, "sid", "s1"));
    EXPECT_TRUE(has_cookie(lines, "fresh", "yes"));
    EXPECT_EQ(*record.cookie_lines_after, lines);
}

TEST(ExecuteCookies, WithoutCallerLinesNoCookieGoesOutAndNoneComesBack) {
    LoopbackServer server([](WireRequest const& r) {
        return response(200, r.has_header("Cookie") ? "had cookie" : "none", {{"Set-Cookie", "x=1; Path=/"}});
    });
    auto state = domain::script::new_script_run_state();
    // The run jar is filled beforehand to show that it is neither sent nor altered when the caller
    // gives no lines.
    state.cookie_jar->jar = domain::script::cookie_jar_from_lines(std::vector<std::string>{line("run", "r")});
    auto record = execute_request(get(server.url("/")), std::nullopt, state);
    ASSERT_FALSE(record.error);
    EXPECT_EQ(record.view.body, "none");
    EXPECT_FALSE(record.cookie_lines_after);
    auto lines = cookie_jar_snapshot(state.cookie_jar);
    // Still one line: the answer's x=1 was not stored.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(has_cookie(lines, "run", "r"));
}

TEST(ExecuteCookies, APreRequestCookieReachesTheTransfer) {
    InstalledPhases phases;
    phases->pre = [](RequestState request, ScriptRunState const& state,
                     SendCallback const&) -> platform::Result<PreRequestOutcome> {
        {
            // The jar is shared through the run state, so it is changed under its lock, which the
            // inner block releases before the outcome is built.
            std::lock_guard lock(state.cookie_jar->cookie_jar_lock);
            auto added = domain::cookies::parse_netscape_cookie_line(line("script", "s"), 1);
            state.cookie_jar->jar.insert(*added, 1);
        }
        PreRequestOutcome outcome;
        outcome.request = std::move(request);
        return outcome;
    };
    LoopbackServer server([](WireRequest const& r) { return response(200, r.header("Cookie")); });
    RequestState request = get(server.url("/"));
    request.runtime = with_before_request_script();

    // Both cookies go out, so the empty run jar must have been seeded with the caller's line
    // before the phase added its own. The searches leave the order of the two open.
    auto with_lines = execute_request(request, std::vector<std::string>{line("caller", "c")},
                                      domain::script::new_script_run_state());
    ASSERT_FALSE(with_lines.error);
    EXPECT_NE(with_lines.view.body.find("caller=c"), std::string::npos);
    EXPECT_NE(with_lines.view.body.find("script=s"), std::string::npos);

    // The phase adds its cookie here as well, but without caller lines nothing from the jar is
    // sent.
    auto without = execute_request(request, std::nullopt, domain::script::new_script_run_state());
    ASSERT_FALSE(without.error);
    EXPECT_EQ(without.view.body, "");
}

TEST(ExecuteCookies, ARunJarThatAlreadyHoldsCookiesIsNotReseeded) {
    LoopbackServer server([](WireRequest const& r) { return response(200, r.header("Cookie")); });
    auto state = domain::script::new_script_run_state();
    state.cookie_jar->jar = domain::script::cookie_jar_from_lines(std::vector<std::string>{line("run", "r")});
    // A jar that is not empty keeps its own content: the caller's line is not merged into it, and
    // run=r does not reach the wire.
    auto record = execute_request(get(server.url("/")), std::vector<std::string>{line("caller", "c")}, state);
    ASSERT_FALSE(record.error);
    // The run jar did not change before the transfer, so the caller's lines go.
    EXPECT_EQ(record.view.body, "caller=c");
}

TEST(ExecuteCookies, TheAfterPhaseSeesTheAnswersCookiesAndItsOwnChangesComeBack) {
    InstalledPhases phases;
    bool saw_fresh = false;
    // Runs after the transfer. It notes whether the answer's cookie is already in the jar, then
    // adds one of its own that should appear in the returned lines.
    phases->after = [&](ResponseRecord const&, ScriptRunState const& state, SendCallback const*) {
        std::lock_guard lock(state.cookie_jar->cookie_jar_lock);
        for (auto const& c : state.cookie_jar->jar.cookies) saw_fresh = saw_fresh || c.name == "fresh";
        state.cookie_jar->jar.insert(*domain::cookies::parse_netscape_cookie_line(line("after", "a"), 1), 1);
        return AfterResponseOutcome{};
    };
    LoopbackServer server([](WireRequest const&) {
        return response(200, "x", {{"Set-Cookie", "fresh=yes; Path=/"}});
    });
    RequestState request = get(server.url("/"));
    request.runtime.scripts.push_back({domain::opencollection::ScriptKind::after_response, "script()",
                                       domain::opencollection::ScriptSyntax::rhai});
    struct Case {
        char const* name;
        std::optional<CookieLines> lines;
    } const cases[] = {{"with caller lines", CookieLines{line("sid", "1")}}, {"without", std::nullopt}};
    for (auto const& c : cases) {
        // The flag is shared by both cases and the phase only ever raises it, so it has to be
        // cleared each time round.
        saw_fresh = false;
        auto record = execute_request(request, c.lines, domain::script::new_script_run_state());
        ASSERT_FALSE(record.error) << c.name;
        EXPECT_GT(phases->after_calls, 0) << c.name;
        // Without caller lines the answer's cookie stays out of the jar, so the phase cannot see
        // it, and what the phase inserts is not returned either.
        EXPECT_EQ(saw_fresh, c.lines.has_value()) << c.name;
        EXPECT_EQ(record.cookie_lines_after.has_value(), c.lines.has_value()) << c.name;
        if (record.cookie_lines_after) {
            EXPECT_TRUE(has_cookie(*record.cookie_lines_after, "sid", "1")) << c.name;
            EXPECT_TRUE(has_cookie(*record.cookie_lines_after, "fresh", "yes")) << c.name;
            EXPECT_TRUE(has_cookie(*record.cookie_lines_after, "after", "a")) << c.name;
        }
    }
}

TEST(TransferCookieLines, TheCallerLinesUnlessTheJarChanged) {
    auto jar = std::make_shared<domain::cookies::LockedCookieJar>();
    jar->jar = domain::script::cookie_jar_from_lines(std::vector<std::string>{line("a", "1")});
    // Stands for the jar as it was before the scripts ran; a later difference from it is what
    // counts as a change.
    auto snapshot = cookie_jar_snapshot(jar);
    // The comment line could not survive a trip through the jar, so getting it back proves that
    // the caller's list is returned as it was given.
    std::vector<std::string> caller = {line("a", "1"), "# kept as given"};

    EXPECT_FALSE(transfer_cookie_lines(std::nullopt, jar, snapshot));
    EXPECT_EQ(transfer_cookie_lines(caller, jar, snapshot), caller);

    // One more cookie makes the jar differ from the snapshot, and the whole jar now replaces the
    // caller's list, comment line included.
    jar->jar.insert(*domain::cookies::parse_netscape_cookie_line(line("b", "2"), 1), 1);
    auto changed = transfer_cookie_lines(caller, jar, snapshot);
    ASSERT_TRUE(changed);
    EXPECT_EQ(*changed, cookie_jar_snapshot(jar));
    EXPECT_TRUE(has_cookie(*changed, "b", "2"));
}

TEST(CookieLinesAfterRun, AJarTheRunEmptiedGivesTheCallersCookiesBackExpired) {
    std::vector<std::string> const caller = {line("a", "1"), "# a comment", line("b", "2")};
    auto jar = std::make_shared<domain::cookies::LockedCookieJar>();
    // The jar is empty while the caller holds two cookies. An empty list would not say which ones
    // are gone, so each comes back with expiry 1, a time long past, and the comment line is
    // dropped.
    auto after = cookie_lines_after_run(jar, caller);
    EXPECT_EQ(after, (std::vector<std::string>{"127.0.0.1\tFALSE\t/\tFALSE\t1\ta\t1",
                                               "127.0.0.1\tFALSE\t/\tFALSE\t1\tb\t2"}));
    for (auto const& l : after) {
        // An expired line must still parse, or its reader could not tell which cookie to remove.
        // At time 5000 an expiry of 1 has passed.
        auto cookie = domain::cookies::parse_netscape_cookie_line(l, 5000);
        ASSERT_TRUE(cookie) << l;
        EXPECT_TRUE(cookie->is_expired(5000)) << l;
    }
    // A jar that holds anything is returned as it is: a and b are not added as expired lines.
    jar->jar = domain::script::cookie_jar_from_lines(std::vector<std::string>{line("c", "3")});
    EXPECT_EQ(cookie_lines_after_run(jar, caller), cookie_jar_snapshot(jar));
    // With no jar the result is empty, even though the caller has cookies.
    EXPECT_TRUE(cookie_lines_after_run(nullptr, caller).empty());
}

TEST(CookiesForTransfer, DropsLinesThatGiveNoCookieAndKeepsOrder) {
    // The empty line, the comment and the line with two fields give no cookie, which leaves two of
    // five. Putting z before a shows that the result is not sorted by name.
    std::vector<std::string> lines = {line("z", "1"), "", "# comment", "short\tline", line("a", "2")};
    auto cookies = cookies_for_transfer(lines);
    ASSERT_EQ(cookies.size(), 2u);
    EXPECT_EQ(cookies[0].name, "z");
    EXPECT_EQ(cookies[1].name, "a");
    EXPECT_TRUE(cookie_jar_snapshot(nullptr).empty());
}

TEST(SendRequestForScript, RunsNoScriptsAndTouchesNoJar) {
    InstalledPhases phases;
    LoopbackServer server([](WireRequest const& r) {
        std::string set = r.target == "/inner" ? "inner=1; Path=/" : "outer=1; Path=/";
        return response(200, r.has_header("Cookie") ? "cookie" : "none", {{"Set-Cookie", set}});
    });
    ResponseRecord nested;
    // Sends a second request from inside the phase through the callback it is given. The result is
    // stored outside the lambda so that it can be checked once the outer request has finished.
    phases->pre = [&](RequestState request, ScriptRunState const&,
                      SendCallback const& send) -> platform::Result<PreRequestOutcome> {
        RequestState inner = get(server.url("/inner"));
        // The inner request carries a script of its own. If the callback ran phases, this double
        // would call itself again without end.
        inner.runtime = with_before_request_script();
        inner.runtime.skip_inherited.push_back("collection|tests");
        nested = send(inner);
        PreRequestOutcome outcome;
        outcome.request = std::move(request);
        return outcome;
    };
    RequestState request = get(server.url("/outer"));
    request.runtime = with_before_request_script();
    auto state = domain::script::new_script_run_state();
    auto record = execute_request(request, std::vector<std::string>{line("sid", "1")}, state);
    ASSERT_FALSE(record.error);
    EXPECT_EQ(phases->pre_calls, 1);  // the script's own request ran no phase
    EXPECT_EQ(phases->after_calls, 1);
    ASSERT_FALSE(nested.error);
    // The run was given sid, yet the nested request went out without a Cookie header, and its
    // record brings no lines back.
    EXPECT_EQ(nested.view.body, "none");
    EXPECT_FALSE(nested.cookie_lines_after);
    // Only the outer exchange's cookie reached the run jar.
    auto lines = cookie_jar_snapshot(state.cookie_jar);
    EXPECT_TRUE(has_cookie(lines, "sid", "1"));
    EXPECT_TRUE(has_cookie(lines, "outer", "1"));
    EXPECT_FALSE(has_cookie(lines, "inner", "1"));
    // Both requests reached the server, so the single phase call above does not come from a nested
    // request that was never sent.
    EXPECT_EQ(server.requests().size(), 2u);
}

}  // namespace
}  // namespace app::transport
