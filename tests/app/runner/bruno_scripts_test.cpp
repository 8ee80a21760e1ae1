// Bruno collections in the runner: the script objects as the Bruno CLI's
// safe sandbox gives them: sendRequest failing on an error status,
// setMaxRedirects, the collection's .env file, runRequest, errors of
// undefined names and parameterless catch clauses, and the `res` URL and
// response time.
#include <gtest/gtest.h>

#include "bruno_run_support.h"

namespace app::runner::bruno_testing {
namespace {

TEST(BrunoRunScripts, SendRequestFailsOnAnErrorStatusAsAxiosDoes) {
    EchoPeer peer;
    BruCollection c(peer, {{"send.bru", bru_request("send", 1, "get", "{{host}}/json", std::string(R"(
script:pre-request {
  const base = bru.getEnvVar("host");
  try {
    await bru.sendRequest({method: "GET", url: base + "/status/401"});
    bru.setVar("rejected", "no");
  } catch (err) {
    bru.setVar("rejected", [err.status, err.message]);
  }
  const ok = await bru.sendRequest({method: "GET", url: base + "/json"});
  bru.setVar("resolved", [ok.status, ok.data.num]);
  bru.sendRequest({method: "GET", url: base + "/status/500"}, function(err, res) {
    bru.setVar("called", [err.status, res]);
  });
}

tests {
)") + kShow + R"(
  show("rejected", bru.getVar("rejected"));
  show("resolved", bru.getVar("resolved"));
  show("called", bru.getVar("called"));
}
)")}});
    auto run = c.run();
    EXPECT_EQ(run.rows("send"), (Rows{R"(rejected=[401,"Request failed with status code 401"])",
                                      "resolved=[200,42]", "called=[500,null]"}));
}

TEST(BrunoRunScripts, SetMaxRedirectsZeroKeepsTheRedirect) {
    EchoPeer peer;
    BruCollection c(peer, {{"r.bru", bru_request("r", 1, "get", "{{host}}/redirect", R"(
script:pre-request {
  req.setMaxRedirects(0);
}
)")}});
    auto run = c.run();
    auto const& r = run.result("r");
    ASSERT_TRUE(r.outcome);
    EXPECT_EQ(r.outcome->status, std::optional<std::uint16_t>(302));
}

TEST(BrunoRunScripts, TheCollectionsDotEnvFileIsTheProcessEnvironment) {
    EchoPeer peer;
    BruCollection c(
        peer, {{".env", "# secrets\nAPI_KEY=abc123\nexport QUOTED=\"two words\"\n"},
               {"e.bru", bru_request("e", 1, "get", "{{host}}/echo?k={{process.env.API_KEY}}", std::string(R"(
tests {
)") + kShow + R"(
  show("key", bru.getProcessEnv("API_KEY"));
  show("quoted", bru.getProcessEnv("QUOTED"));
  show("missing", bru.getProcessEnv("NOPE") === undefined);
  show("sent", res.getBody().query.k);
}
)")}});
    auto run = c.run();
    EXPECT_EQ(run.rows("e"),
              (Rows{R"(key="abc123")", R"(quoted="two words")", "missing=true", R"(sent="abc123")"}));
}

TEST(BrunoRunScripts, UndefinedNamesAndParameterlessCatchClausesBehaveAsInJavaScript) {
    EchoPeer peer;
    BruCollection c(peer, {{"u.bru", bru_request("u", 1, "get", "{{host}}/json", std::string(R"(
script:post-response {
  try { undefinedFunctionCall(); } catch (e) { bru.setVar("caught", [e.name, e.message]); }
  const err = "outer";
  try { undefinedFunctionCall(); } catch { bru.setVar("outer", err); }
}

tests {
)") + kShow + R"(
  show("caught", bru.getVar("caught"));
  show("outer", bru.getVar("outer"));
  test("uncaught", function() { undefinedFunctionCall(); });
}
)")}});
    auto run = c.run();
    // Bruno lists a failing test before the passing ones declared with it.
    EXPECT_EQ(run.rows("u"),
              (Rows{"after-response script", "uncaught -> 'undefinedFunctionCall' is not defined",
                    R"(caught=["ReferenceError","'undefinedFunctionCall' is not defined"])",
                    // A catch without a parameter binds no name.
                    R"(outer="outer")"}));
}

TEST(BrunoRunScripts, RunRequestGivesTheResponseOfTheOtherRequest) {
    EchoPeer peer;
    BruCollection c(peer, {{"fold/target.bru", bru_request("target", 1, "get", "{{host}}/json")},
                           {"caller.bru", bru_request("caller", 2, "get", "{{host}}/json", std::string(R"(
tests {
)") + kShow + R"(
  const byName = await bru.runRequest("target");
  const byPath = await bru.runRequest("fold/target");
  show("data", [byName.status, byName.data.string, byPath.data.num]);
}
)")}});
    auto run = c.run();
    EXPECT_EQ(run.rows("caller"), (Rows{R"(data=[200,"foo",42])"}));
}

TEST(BrunoRunScripts, ResponseUrlKeepsItsPortAndTimeItsFraction) {
    EchoPeer peer;
    BruCollection c(peer,
                    {{"t.bru", bru_request("t", 1, "get", "HTTP://127.0.0.1:{{port}}/json", std::string(R"(
tests {
)") + kShow + R"(
  show("url", res.getUrl());
  show("time", typeof res.getResponseTime() === "number" && res.getResponseTime() > 0);
}
)")},
                     {"environments/local.bru", "vars {\n  port: " + std::to_string(peer.port) + "\n}\n"}});
    auto run = c.run();
    EXPECT_EQ(run.rows("t"),
              (Rows{"url=\"http://127.0.0.1:" + std::to_string(peer.port) + "/json\"", "time=true"}));
}

}  // namespace
}  // namespace app::runner::bruno_testing
