// Bruno collections in the runner, the flow of one run: the order of the
// post-response scripts, assertions and tests across the request, its
// folder and the collection; post-response variables; values a skipped
// request's scripts set; the environment the scripts see; the URL shown.
#include <gtest/gtest.h>

#include "bruno_run_support.h"

namespace app::runner::bruno_testing {
namespace {

constexpr char kCollectionBru[] = R"(script:pre-request {
  bru.setVar("order", (bru.getVar("order") || "") + "Cpre,");
}

script:post-response {
  bru.setVar("order", (bru.getVar("order") || "") + "Cpost,");
}

tests {
  test("collection tests see " + bru.getVar("order"), function() {});
}
)";

constexpr char kFolderBru[] = R"(meta {
  name: fold
}

script:post-response {
  bru.setVar("order", (bru.getVar("order") || "") + "Fpost,");
}

tests {
  test("folder tests see " + bru.getVar("order"), function() {});
}
)";

TEST(BrunoRunFlow, PostResponseScriptsOfEveryLevelRunBeforeAnyTests) {
    EchoPeer peer;
    BruCollection c(peer, {{"collection.bru", kCollectionBru},
                           {"fold/folder.bru", kFolderBru},
                           {"fold/first.bru", bru_request("first", 1, "get", "{{host}}/json", R"(
script:pre-request {
  bru.setVar("order", "Rpre,");
}

script:post-response {
  bru.setVar("order", bru.getVar("order") + "Rpost,");
}

assert {
  res.status: eq 200
}

tests {
  test("request tests see " + bru.getVar("order"), function() {});
}
)")}});
    auto run = c.run();
    // The request's post-response script, its folder's, the collection's
    // (each passing without tests of its own); then the assertions; then
    // the tests in the same order.
    EXPECT_EQ(
        run.rows("first"),
        (Rows{"after-response script", "after-response script", "after-response script", "res.status eq 200",
              "request tests see Rpre,Rpost,Fpost,Cpost,", "folder tests see Rpre,Rpost,Fpost,Cpost,",
              "collection tests see Rpre,Rpost,Fpost,Cpost,"}));
}

// The Import command converts a script made only of calls known to behave
// the same in Rhai and keeps the rest as Bruno; the levels still run in
// Bruno's order around the converted one.
TEST(BrunoRunFlow, AScriptConvertedOnImportKeepsBrunosOrderOfTheLevels) {
    EchoPeer peer;
    BruCollection c(peer, {{"collection.bru", kCollectionBru},
                           {"first.bru", bru_request("first", 1, "get", "{{host}}/json", R"(
script:post-response {
  bru.setVar("order", "Rpost,");
}

tests {
  test("request tests see " + bru.getVar("order"), function() {});
}
)")}});
    auto run = run_bru_import(c.dir.path(), domain::opencollection::ScriptSyntax::rhai, "local");
    ASSERT_TRUE(run.report);
    EXPECT_EQ(run.report->conversion.converted, 1u);
    EXPECT_EQ(run.rows("first"),
              (Rows{"after-response script", "after-response script", "request tests see Rpost,Cpost,",
                    "collection tests see Rpost,Cpost,"}));
}

TEST(BrunoRunFlow, PostResponseVariablesAreTypedAndSeenByScriptsTestsAndTheNextRequest) {
    EchoPeer peer;
    BruCollection c(peer, {{"first.bru", bru_request("first", 1, "get", "{{host}}/json", R"(
vars:post-response {
  count: res.body.num
  flag: res.body.bool
  word: res.body.string
}

script:post-response {
  bru.setVar("seen", bru.getVar("count"));
}

tests {
  test("count " + typeof bru.getVar("count") + " " + bru.getVar("count"), function() {});
  test("flag " + typeof bru.getVar("flag"), function() {});
  test("word " + typeof bru.getVar("word"), function() {});
  test("post-response script saw " + bru.getVar("seen"), function() {});
}
)")},
                           {"second.bru", bru_request("second", 2, "get", "{{host}}/echo?count={{count}}", R"(
tests {
  test("next request reads " + typeof bru.getVar("count") + " " + res.getBody().query.count, function() {});
}
)")}});
    auto run = c.run();
    EXPECT_EQ(run.rows("first"), (Rows{"after-response script", "count number 42", "flag boolean",
                                       "word string", "post-response script saw 42"}));
    EXPECT_EQ(run.rows("second"), (Rows{"next request reads number 42"}));
}

TEST(BrunoRunFlow, ValuesSetBeforeASkipAndInPreRequestScriptsReachLaterRequests) {
    EchoPeer peer;
    BruCollection c(peer, {{"a.bru", bru_request("a", 1, "get", "{{host}}/json", R"(
script:pre-request {
  bru.setVar("n", 5);
  bru.setVar("on", true);
}
)")},
                           {"b.bru", bru_request("b", 2, "get", "{{host}}/json", R"(
script:pre-request {
  bru.setVar("kept", "yes");
  bru.runner.skipRequest();
}
)")},
                           {"c.bru", bru_request("c", 3, "get", "{{host}}/echo?k={{kept}}", R"(
tests {
  test("kept " + res.getBody().query.k + " " + bru.getVar("kept"), function() {});
  test("typed " + typeof bru.getVar("n") + " " + typeof bru.getVar("on"), function() {});
}
)")}});
    auto run = c.run();
    EXPECT_EQ(run.result("b").skip_reason, std::optional<std::string>("Skipped by script"));
    EXPECT_EQ(run.rows("c"), (Rows{"kept yes yes", "typed number boolean"}));
}

TEST(BrunoRunFlow, SetNextRequestNullEndsTheRun) {
    EchoPeer peer;
    for (char const* stop :
         {"bru.setNextRequest(null);", "const next = null; bru.runner.setNextRequest(next);",
          "bru.runner.stopExecution();"}) {
        BruCollection c(peer,
                        {{"a.bru", bru_request("a", 1, "get", "{{host}}/json",
                                               std::string("script:post-response {\n  ") + stop + "\n}\n")},
                         {"b.bru", bru_request("b", 2, "get", "{{host}}/json")}});
        auto run = c.run();
        ASSERT_EQ(run.results.size(), 1u) << stop;
        EXPECT_EQ(run.results.front().request_name, "a") << stop;
        EXPECT_FALSE(run.results.front().note) << stop;
    }
}

TEST(BrunoRunFlow, TheEnvironmentIsTheRunCollectionsAndTheUrlIsTheOneSent) {
    EchoPeer peer;
    BruCollection c(peer,
                    {{"a.bru", bru_request("a", 1, "get", "{{host}}/echo?id={{id}}&u={{undefinedVar}}", R"(
script:pre-request {
  bru.setVar("id", 7);
}

tests {
  test("environment " + bru.getEnvName(), function() {});
  test("sent " + res.getBody().url, function() {});
}
)")}});
    // No request tab is open: the label comes from the run's collection.
    auto run = c.run();
    EXPECT_EQ(run.rows("a"), (Rows{"environment local", "sent /echo?id=7&u={{undefinedVar}}"}));
    EXPECT_EQ(run.result("a").url, peer.origin() + "/echo?id=7&u={{undefinedVar}}");
}

}  // namespace
}  // namespace app::runner::bruno_testing
