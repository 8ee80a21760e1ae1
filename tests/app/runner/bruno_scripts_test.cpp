// Bruno collections in the runner: the script objects as the Bruno CLI's
// safe sandbox gives them: sendRequest failing on an error status,
// setMaxRedirects, the collection's .env file, runRequest and the variables
// it hands over, errors of undefined names and parameterless catch clauses,
// and the `res` URL and response time.
#include <gtest/gtest.h>

#include "bruno_run_support.h"

namespace app::runner::bruno_testing {
namespace {

// The pre-request script tries three outcomes and keeps each in a variable, which the tests block
// then shows as rows. The awaited call to /status/401 must throw, so the line that stores "no" is
// skipped and the catch stores the status and message. The awaited call to /json must resolve with
// its status and its parsed body.
TEST(BrunoRunScripts, SendRequestFailsOnAnErrorStatusAsAxiosDoes) {
    EchoPeer peer;
    // The third call passes a callback and is not awaited. Its error arrives as the callback's
    // first argument rather than as a throw, so no try is needed around it. The tests block reads
    // "called" later, so the row also needs the callback to have run before the tests start.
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
    // The rows are compared in order, which is the order of the show calls. A first row of
    // rejected="no" would mean that a 401 had resolved like a success.
    EXPECT_EQ(run.rows("send"), (Rows{R"(rejected=[401,"Request failed with status code 401"])",
                                      "resolved=[200,42]", "called=[500,null]"}));
}

TEST(BrunoRunScripts, SetMaxRedirectsZeroKeepsTheRedirect) {
    EchoPeer peer;
    // The limit is set before the send, in the pre-request script. With a limit of 0 the first 302
    // is itself the response; it is neither followed nor turned into an error for having passed
    // the limit.
    BruCollection c(peer, {{"r.bru", bru_request("r", 1, "get", "{{host}}/redirect", R"(
script:pre-request {
  req.setMaxRedirects(0);
}
)")}});
    auto run = c.run();
    auto const& r = run.result("r");
    // The check has to stop the test here, because the next line reads through outcome and an
    // empty one would be undefined behaviour.
    ASSERT_TRUE(r.outcome);
    // Comparing with an optional makes a missing status a plain mismatch. Had the redirect been
    // followed, the status would be that of the target page instead of 302.
    EXPECT_EQ(r.outcome->status, std::optional<std::uint16_t>(302));
}

TEST(BrunoRunScripts, TheCollectionsDotEnvFileIsTheProcessEnvironment) {
    EchoPeer peer;
    // The .env text holds a comment line, a plain assignment and one with an export prefix and
    // quotes, neither of which may end up in the name or value. API_KEY is read two ways: the
    // script asks for it by name, and the URL takes it through process.env. The peer echoes the
    // query it got, so "sent" proves that the value was filled in before the request left. An
    // unknown name must give undefined, not an empty text.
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
    // The post-response script runs before the tests block, so both variables are set by the time
    // they are shown. In the second try, err inside the catch must still be the const declared
    // above it. The last call throws inside a test function, which must fail that test alone and
    // leave the two shown rows in place.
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
    // The target lies in a folder, so the bare name has to be found below the top level, while the
    // second call gives the folder path without the .bru ending. The row mixes fields of both
    // answers, so a failed lookup of either kind breaks it. Without await the results would be
    // promises, whose status is undefined.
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

// What the caller's chain set before the call, in earlier levels too, is
// seen by the request it runs with its type; what that request sets comes
// back to the caller. In the Bruno CLI the collection and the collection
// script below give the same values.
TEST(BrunoRunScripts, RunRequestSeesWhatTheCallersLevelsSetWithTheirTypes) {
    EchoPeer peer;
    // The collection script runs before a request's own script and counts in n. For the caller it
    // turns a missing n into 1. The caller then sets list and runs the target, whose chain counts
    // again, 1 + 1 = 2, before "seen" is stored. If n were handed over as text, "1" + 1 would give
    // "11" and typeof would say "string". "after" is read once the call has returned, so it shows
    // that the 2 came back.
    BruCollection c(peer, {{"collection.bru", R"(script:pre-request {
  bru.setVar("n", (bru.getVar("n") || 0) + 1);
}
)"},
                           {"caller.bru", bru_request("caller", 1, "get", "{{host}}/json", std::string(R"(
script:pre-request {
  bru.setVar("list", [1, "two"]);
  await bru.runRequest("target");
  bru.setVar("after", bru.getVar("n"));
}

tests {
)") + kShow + R"(
  show("seen", bru.getVar("seen"));
  show("n", [bru.getVar("n"), bru.getVar("after")]);
}
)")},
                           {"target.bru", bru_request("target", 2, "get", "{{host}}/json", R"(
script:pre-request {
  bru.setVar("seen", [bru.getVar("n"), typeof bru.getVar("n"), bru.getVar("list")]);
}
)")}});
    auto run = c.run();
    // The target runs its collection script too: n is 2 from there on.
    EXPECT_EQ(run.rows("caller"), (Rows{R"(seen=[2,"number",[1,"two"]])", "n=[2,2]"}));
}

TEST(BrunoRunScripts, ResponseUrlKeepsItsPortAndTimeItsFraction) {
    EchoPeer peer;
    // The scheme is written in capitals and the port comes from the environment file, which is
    // built from the port the running peer has. A loopback answer can take less than a
    // millisecond, so a time cut to whole milliseconds could be 0 and fail the check.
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
    // The expected URL has the scheme in small letters although the request wrote HTTP, and it
    // keeps the port.
    EXPECT_EQ(run.rows("t"),
              (Rows{"url=\"http://127.0.0.1:" + std::to_string(peer.port) + "/json\"", "time=true"}));
}

// All cases share one script, so an error that nothing catches would lose the rows after it. Cases
// meant to throw therefore catch the error, and their variable starts as "none", which would show
// up in the row if nothing was thrown.
TEST(BrunoRunScripts, RegExpsAndNumbersInTextBehaveAsInJavaScript) {
    EchoPeer peer;
    // Case 3 matches "b" in "abc": $& is the match, $` the text before it, $' the text after it,
    // $$ a single dollar, and $2 stays as written since there is no such group. Patterns that can
    // match nothing still match at the end: a* on "aaa" takes all three letters and then the empty
    // end, giving two dashes, and x* on "abc" matches at 0, 1, 2 and 3. The backref literal stands
    // outside its try, so the error must come when it is used, not when it is created.
    BruCollection c(peer, {{"re.bru", bru_request("re", 1, "get", "{{host}}/json", std::string(R"___(
tests {
)___") + kShow + R"___(
  show(0, "hello-world-x".replace(/-/g, "_"));
  show(1, "a-b-c".replace(/-/, "_"));
  show(2, "John Smith".replace(/(\w+)\s(\w+)/, "$2, $1"));
  show(3, "abc".replace(/b+/, "[$&|$`|$'|$$|$2]"));
  show(4, "2024-01-02".replace(/(?<y>\d+)-(?<m>\d+)-(?<d>\d+)/, "$<d>/$<m>/$<y>"));
  show(5, "aaa".replace(/a*/g, "-"));
  show(6, "abc".replace(/x*/g, "-"));
  show(7, "HeLlo".replace(/l/gi, "x"));
  show(8, "  a  b ".replace(/\s+/g, " "));
  show(9, "a1b22".replace(/\d+/g, (m) => "<" + m.length + ">"));
  show(10, "x-y".replace(/(\w)-(\w)/, (m, p1, p2, at) => p2 + p1 + at));
  show(11, "é-é".replace(/-+/, (m, at, whole) => at + whole));
  show(12, "a.b.c".replaceAll(/\./g, "/"));
  show(13, "a,b;c".split(/[,;]/));
  show(14, "a1b2c".split(/(\d)/));
  show(15, "abc".split(/(?:)/));
  show(16, "".split(/,/));
  show(17, "".split(/(?:)/));
  show(18, "a, b ,c".split(/\s*,\s*/));
  show(19, "a,b,c".split(/,+/, 2));
  show(20, "test".split(/(t)/));
  show(21, "a b  c".split(/\s+/));
  let err = "none";
  try { "a.b".replaceAll(/\.+/, "/"); } catch (e) { err = e.message; }
  show("nonglobal", err);
  show("joined", "/items/" + parseInt("42px") + "?n=" + Number("7") + "&x=" + 1.5 * 2 + "&y=" + 0.5);
  const re = /#(\d+)/;
  show("exec", [re.exec("x #12"), re.exec("none"), re.test("#1"), re.test("x")]);
  const each = /#(\d+)/g;
  let m;
  const found = [];
  while ((m = each.exec("#1 #22")) !== null) found.push(m[1]);
  show("exec g", [found, each.lastIndex]);
  const a = /a/g;
  show("test g", [a.test("aa"), a.lastIndex, a.test("aa"), a.lastIndex, a.test("aa"), a.lastIndex]);
  show("radix", [(255).toString(16), (255).toString(2), (-255).toString(36), (0.5).toString(2), (3.75).toString(16), (42).toString(), (1.5).toString(10)]);
  let bad = "none";
  try { (5).toString(1); } catch (e) { bad = e.message; }
  show("radix 1", bad);
  show("offsets", ["é-éé-x".replace(/-/g, (m, at) => "[" + at + "]"), "😀-a-".replace(/-/g, (m, at) => at)]);
  const backref = /(a)\1/;
  let unsupported = "none";
  try { "aa".replace(backref, "x"); } catch (e) { unsupported = e.name + ": " + e.message.startsWith("Invalid regular expression: /(a)\\1/: "); }
  show("unsupported", unsupported);
}
)___")}});
    auto run = c.run();
    // Offsets count UTF-16 units, not UTF-8 bytes: é is one unit, so the dashes of "é-éé-x" are at
    // 1 and 4, and the emoji is two, which puts the dashes of "😀-a-" at 2 and 4. Split keeps
    // captured text, hence the "t" entries in case 20. Splitting "" gives [""] unless the pattern
    // matches the empty text, as in case 17. A global pattern's failed match sets lastIndex back
    // to 0. In base 36, 255 is 7 * 36 + 3, so "-73"; the .75 of 3.75 is 12/16, so "3.c".
    EXPECT_EQ(run.rows("re"), (Rows{R"___(0="hello_world_x")___",
                                    R"___(1="a_b-c")___",
                                    R"___(2="Smith, John")___",
                                    R"___(3="a[b|a|c|$|$2]c")___",
                                    R"___(4="02/01/2024")___",
                                    R"___(5="--")___",
                                    R"___(6="-a-b-c-")___",
                                    R"___(7="Hexxo")___",
                                    R"___(8=" a b ")___",
                                    R"___(9="a<1>b<2>")___",
                                    R"___(10="yx0")___",
                                    R"___(11="é1é-éé")___",
                                    R"___(12="a/b/c")___",
                                    R"___(13=["a","b","c"])___",
                                    R"___(14=["a","1","b","2","c"])___",
                                    R"___(15=["a","b","c"])___",
                                    R"___(16=[""])___",
                                    R"___(17=[])___",
                                    R"___(18=["a","b","c"])___",
                                    R"___(19=["a","b"])___",
                                    R"___(20=["","t","es","t",""])___",
                                    R"___(21=["a","b","c"])___",
                                    R"(nonglobal="replaceAll must be called with a global RegExp")",
                                    R"(joined="/items/42?n=7&x=3&y=0.5")",
                                    R"(exec=[["#12","12"],null,true,false])",
                                    R"(exec g=[["1","22"],0])",
                                    R"(test g=[true,1,true,2,false,0])",
                                    R"(radix=["ff","11111111","-73","0.1","3.c","42","1.5"])",
                                    R"(radix 1="toString() radix must be between 2 and 36")",
                                    R"(offsets=["é[1]éé[4]x","😀2a4"])",
                                    R"(unsupported="SyntaxError: true")"}));
}

}  // namespace
}  // namespace app::runner::bruno_testing
