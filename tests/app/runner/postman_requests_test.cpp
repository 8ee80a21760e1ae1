// Postman collections in the runner: requests as they leave, a URL without
// a scheme and a query sent as written.
#include <gtest/gtest.h>

#include "postman_run_support.h"

namespace app::runner::postman_testing {
namespace {

TEST(PostmanRunRequests, AUrlWithoutASchemeIsHttpAndFollowsRedirects) {
    EchoPeer peer;
    std::string const hostport = peer.origin().substr(7);
    auto tests =
        std::string(kShow) + "show(\"code\", pm.response.code); show(\"num\", pm.response.json().num);";
    // The first URL lacks its scheme as typed, the second only shows that once the variable is
    // filled in, so both orders of work are covered.
    auto run = run_postman(collection({item("typed", hostport + "/redirect", tests),
                                       item("variable", "{{hostport}}/redirect", tests)}),
                           environment(peer, {R"({"key": "hostport", "value": ")" + hostport + R"("})"}));
    // A redirect answer left unfollowed would show its own status and not 200.
    for (auto name : {"typed", "variable"}) EXPECT_EQ(run.rows(name), (Rows{"code=200", "num=42"})) << name;
}

TEST(PostmanRunRequests, TheQueryGoesAsWritten) {
    EchoPeer peer;
    struct Case {
        std::string written;
        std::string sent;
    };
    // Only the last case differs between the two sides, by its placeholder. The others must arrive
    // unchanged: %2F neither decoded nor escaped again, and extra question marks, empty entries
    // and empty keys kept.
    std::vector<Case> const cases = {
        {"/echo?path=%2Fa%2Fb&x=1", "/echo?path=%2Fa%2Fb&x=1"},
        {"/echo???", "/echo???"},
        {"/echo?&&&x=1", "/echo?&&&x=1"},
        {"/echo?=v&k=", "/echo?=v&k="},
        {"/echo?a=1&b={{b}}", "/echo?a=1&b=two"},
    };
    std::vector<std::string> items;
    // Items are named by index because the results are looked up by request name.
    for (std::size_t i = 0; i < cases.size(); ++i)
        items.push_back(item("q" + std::to_string(i), "{{host}}" + cases[i].written,
                             std::string(kShow) + "show(\"target\", pm.response.json().url);"));
    auto run = run_postman(collection(items), environment(peer, {R"({"key": "b", "value": "two"})"}));
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(run.rows("q" + std::to_string(i)), (Rows{"target=\"" + cases[i].sent + "\""}))
            << cases[i].written;
}

}  // namespace
}  // namespace app::runner::postman_testing
