#include <gtest/gtest.h>

#include "app/transport/execute.h"
#include "domain/script/stand_ins.h"
#include "execute_fixture.h"

namespace app::transport {
namespace {

using domain::opencollection::RequestRuntime;
using domain::opencollection::RuntimeAssertion;
using domain::request::RequestState;
using domain::response::NextRequestChoice;
using domain::script::testing::after;
using domain::script::testing::before;
using domain::script::testing::InstalledStandIns;
using domain::script::testing::level;
using domain::script::testing::row_texts;
using domain::script::testing::tests;
using platform::http::testing::LoopbackServer;
using platform::http::testing::response;
using platform::http::testing::WireRequest;

// The API answer repeats two request headers as JSON, so scripts can check through res.body what
// was really sent. The values are joined in without escaping, so they must not contain quotes or
// backslashes. The cookie gives the collection's script something to read.
LoopbackServer token_and_api() {
    return LoopbackServer([](WireRequest const& r) {
        if (r.target == "/token")
            return response(200, R"({"access_token":"abc"})", {{"Content-Type", "application/json"}});
        return response(
            200, R"({"auth":")" + r.header("Authorization") + R"(","run":")" + r.header("X-Run") + "\"}",
            {{"Set-Cookie", "sid=s1; Path=/"}});
    });
}

TEST(ExecuteScripts, ASendRunsItsScriptsEndToEnd) {
    InstalledStandIns stand_ins;
    auto server = token_and_api();
    RequestState request = testing::get(server.url("/api"));
    // The raw strings are broken up to insert the server's address, so the server must be running
    // before the script text is built.
    request.runtime = level(
        {before(R"(
        let token = http(#{url: ")" +
                server.url("/token") + R"(", method: "post", form: #{grant_type: "client_credentials"}});
        set_header("Authorization", "Bearer " + token.body.access_token);
        set_var("fetched", token.status);
    )"),
         tests(R"(
        test("status", res.status == 200);
        test("auth sent", res.body.auth == "Bearer abc" && res.body.run == "collection");
        test("pre-request variable", get_var("fetched") == 200);
        set_next_request("Next");
    )")});
    request.runtime.assertions = {RuntimeAssertion{"res.body.auth", "eq", "Bearer abc", "", false}};
    auto state = domain::script::new_script_run_state();
    // A level inherited from outside the request. Its before script sets X-Run, and its after
    // script adds a row that comes behind those of the request's own tests.
    state.inherited_chain = {level({before(R"(set_header("X-Run", "collection");)"),
                                    after(R"(test("collection after", res.cookies.sid == "s1");)")})};

    auto record = execute_request(request, std::nullopt, state);
    ASSERT_FALSE(record.error) << *record.error;
    // The rows are compared as one list, which fixes the order too: the assertion, the request's
    // tests as written, then the inherited after script.
    EXPECT_EQ(row_texts(record.test_results),
              (std::vector<std::string>{"res.body.auth eq Bearer abc ok", "status ok", "auth sent ok",
                                        "pre-request variable ok", "collection after ok"}));
    EXPECT_EQ(record.next_request, NextRequestChoice::named("Next"));
    auto seen = server.requests();
    // The script's token request comes first and the API call second. Both reach the same server,
    // so the order of the list proves that the token was fetched before the send.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].body, "grant_type=client_credentials");
    EXPECT_EQ(seen[1].header("Authorization"), "Bearer abc");
    // The stored request is never changed.
    EXPECT_TRUE(request.headers.empty());
}

TEST(ExecuteScripts, BeforeRequestFailuresAndSkipsSendNothing) {
    InstalledStandIns stand_ins;
    auto server = token_and_api();
    // In the memory case one character is doubled 28 times to 2^28 bytes, or 256 MiB, so a few
    // copies in the array pass the limit. Positions count from 1: the throw stands at column 23.
    struct Case {
        char const* name;
        char const* script;
        bool skipped;
        char const* error;
    } const cases[] = {
        {"throw", R"(set_header("X", "1"); throw "no";)", false,
         "before-request script: Runtime error: no (line 1, position 23)"},
        {"operations", "loop { }", false, "before-request script: Too many operations (line 1, position 1)"},
        {"memory", "let s = \"x\"; for i in 0..28 { s += s; } let a = []; for i in 0..40 { a.push(s + i); }",
         false, "before-request script: Script used more than 512 MB of memory (line 1, position 79)"},
        {"recursion", "fn f() { f() } f();", false, "before-request script: "},
        {"skip", "skip_request();", true, ""},
        {"stop", "set_next_request(());", true, ""},
    };
    for (auto const& c : cases) {
        RequestState request = testing::get(server.url("/api"));
        // The tests script would add a failing row if it ran, so an empty result list shows that
        // it did not.
        request.runtime = level({before(c.script), tests(R"(test("never", false);)")});
        auto record = execute_request(request, std::nullopt, domain::script::new_script_run_state());
        EXPECT_EQ(record.skipped, c.skipped) << c.name;
        if (*c.error) {
            ASSERT_TRUE(record.error) << c.name;
            // Only the start of the message is compared, so the recursion case can leave out the
            // interpreter's own wording.
            EXPECT_TRUE(record.error->starts_with(c.error)) << c.name << ": " << *record.error;
        } else {
            EXPECT_FALSE(record.error) << c.name;
        }
        EXPECT_TRUE(record.test_results.empty()) << c.name;
    }
    // Checked once after the loop because the cases share one server: a request sent by any of
    // them would show here.
    EXPECT_TRUE(server.requests().empty());
}

}  // namespace
}  // namespace app::transport
