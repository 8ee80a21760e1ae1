// Postman collections picked in the Import flow and run in the runner: each
// request's tests hold what Postman's own runner gives for it (variables
// with nested and reserved names, URLs and their escaping, paths given as
// parts, the request the scripts see, the cookie jar and the legacy
// globals).
#include <gtest/gtest.h>

#include "postman_run_support.h"

namespace app::runner::postman_testing {
namespace {

struct Expected {
    std::string request;
    std::size_t tests;
};

// Every request ran its tests and each one passed.
void expect_all_pass(BruRun const& run, std::vector<Expected> const& expected) {
    ASSERT_EQ(run.results.size(), expected.size());
    for (auto const& e : expected) {
        auto const rows = run.rows(e.request);
        EXPECT_EQ(rows.size(), e.tests) << e.request;
        for (auto const& row : rows)
            EXPECT_EQ(row.find(" -> "), std::string::npos) << e.request << ": " << row;
    }
}

std::string local_environment(EchoPeer const& peer) {
    std::string const hostport = peer.origin().substr(7);
    return environment(peer, {R"({"key": "hostport", "value": ")" + hostport + R"("})"});
}

TEST(PostmanImport, NestedAndReservedVariableNames) {
    EchoPeer peer;
    expect_all_pass(run_postman_import("variables", local_environment(peer)),
                    {{"nested host", 1},
                     {"nested in query and header", 2},
                     {"reserved characters in names", 1},
                     {"replaceIn", 4}});
}

TEST(PostmanImport, UrlsGoOutEscapedAsPostmanSendsThem) {
    EchoPeer peer;
    expect_all_pass(run_postman_import("urls", local_environment(peer)),
                    {{"query values from variables", 2},
                     {"query as typed", 1},
                     {"path", 1},
                     {"parts over raw", 1},
                     {"question marks", 1},
                     {"ampersands", 1},
                     {"empty entries in parts", 1},
                     {"empty keys", 1},
                     {"a key alone", 1},
                     {"no scheme through a redirect", 1},
                     {"backslashes", 1},
                     {"a query value that fills in empty", 3},
                     {"a query value in parts that fills in empty", 3}});
}

// Paths given as parts: each part after a "/" of its own, so empty parts
// give "//", as Postman's runner sends them.
TEST(PostmanImport, PathPartsGoOutJoinedAsPostmanJoinsThem) {
    EchoPeer peer;
    std::string const hostport = peer.origin().substr(7);
    expect_all_pass(run_postman_import("url_paths", environment(peer, {R"({"key": "hostport", "value": ")" +
                                                                           hostport + R"("})",
                                                                       R"({"key": "seg", "value": "s g"})"})),
                    {{"a leading empty part", 1},
                     {"two leading empty parts", 1},
                     {"a trailing empty part", 1},
                     {"an empty part between", 1},
                     {"a part that starts with a slash", 1},
                     {"a path of one empty part", 1},
                     {"a path text", 1},
                     {"a path text with a slash first", 1},
                     {"a path text with two slashes first", 1},
                     {"variables in the path", 1},
                     {"a path variable", 1},
                     {"a path variable after a leading empty part", 1},
                     {"protocol, host and a leading empty part", 1},
                     {"a query after a leading empty part", 1}});
}

TEST(PostmanImport, TheRequestObjectBeforeAndAfterTheSend) {
    EchoPeer peer;
    expect_all_pass(run_postman_import("request", local_environment(peer)),
                    {{"set a cookie", 0}, {"bearer", 9}, {"api key in the query", 2}, {"no scheme", 2}});
}

// Postman's runner still sends a cookie that the response to a redirected
// request expired; here the jar as it stands after each answer decides.
TEST(PostmanImport, TheCookieJarAndItsClear) {
    EchoPeer peer;
    expect_all_pass(run_postman_import("cookies", local_environment(peer)),
                    {{"set through a redirect", 1},
                     {"sent back", 1},
                     {"one expired", 1},
                     {"jar cleared before", 2},
                     {"set again", 1},
                     {"after a clear in a test", 1},
                     {"set d", 0},
                     {"expired through a redirect", 1}});
}

TEST(PostmanImport, LegacyHeaderAndCookieGlobals) {
    EchoPeer peer;
    expect_all_pass(run_postman_import("legacy", local_environment(peer)), {{"headers", 4}, {"cookies", 4}});
}

}  // namespace
}  // namespace app::runner::postman_testing
