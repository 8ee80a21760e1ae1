// Bruno collections in the runner: assertion values read as Bruno reads
// them (quotes, escapes, lists), assertions on the request as sent, and
// placeholders that name dotted variables, object paths, nested
// placeholders and values that hold placeholders.
#include <gtest/gtest.h>

#include "bruno_run_support.h"

namespace app::runner::bruno_testing {
namespace {

TEST(BrunoRunAssertions, ValuesAreReadAsBrunoReadsThem) {
    EchoPeer peer;
    // The block is a raw string, so \n and \t reach the runner as a backslash and a letter, and
    // turning them into a line break and a tab is the runner's work, with or without quotes. One
    // outer pair of quotes is taken off: "'x'" leaves 'x' with its single quotes. A list for `in`
    // may stand in brackets or bare with commas, and `between` takes its two bounds separated by a
    // space.
    BruCollection c(peer, {{"values.bru", bru_request("values", 1, "get", "{{host}}/json", R"(
assert {
  res.body.string: eq 'foo'
  res.body.string: eq "foo"
  res.body.string: eq foo
  res.body.string: neq 'bar'
  res.body.num: eq 42
  res.body.num: eq '42'
  res.body.bool: eq 'true'
  res.body.text: eq "hello\n\tworld"
  res.body.text: eq hello\n\tworld
  res.body.text: contains "\tworld"
  res.body.string: startsWith 'fo'
  res.body.quoted: eq "'x'"
  res.body.string: in 'foo', 'bar'
  res.body.num: in [41, 42]
  res.status: between 200 299
  res.headers.content-type: contains json
}
)")}});
    // A passing row is the assertion alone; a failing one has " -> " and the reason after it. Two
    // rows are meant to fail: '42' and 'true' are texts, while the body holds a number and a
    // boolean.
    auto run = c.run();
    // Each row is named as Bruno names it: the operand as written.
    EXPECT_EQ(
        run.rows("values"),
        (Rows{"res.body.string eq 'foo'", R"(res.body.string eq "foo")", "res.body.string eq foo",
              "res.body.string neq 'bar'", "res.body.num eq 42",
              // A quoted number or boolean is a text, as in Bruno.
              R"(res.body.num eq '42' -> expected res.body.num eq "42")",
              R"(res.body.bool eq 'true' -> expected res.body.bool eq "true")",
              R"(res.body.text eq "hello\n\tworld")", R"(res.body.text eq hello\n\tworld)",
              R"(res.body.text contains "\tworld")", "res.body.string startsWith 'fo'",
              R"(res.body.quoted eq "'x'")", "res.body.string in 'foo', 'bar'", "res.body.num in [41, 42]",
              "res.status between 200 299", "res.headers.content-type contains json"}));
}

TEST(BrunoRunAssertions, RequestTargetsReadTheRequestAsSent) {
    EchoPeer peer;
    // Written out as a whole file because the assertions need a header, a JSON body and a query to
    // look at. The header is declared as X-Trace and asked for as x-trace, so its name is matched
    // without regard to case.
    BruCollection c(peer, {{"post.bru", R"(meta {
  name: post
  type: http
  seq: 1
}

post {
  url: {{host}}/echo?q=1
  body: json
  auth: none
}

headers {
  X-Trace: abc
}

body:json {
  {"user": {"name": "ann"}, "n": 3}
}

assert {
  req.body.user.name: eq ann
  req.body.n: eq 3
  req.method: eq POST
  req.url: endsWith /echo?q=1
  req.headers.x-trace: eq abc
  req.body.missing: isUndefined
  req.nothing: eq 1
}
)"}});
    auto run = c.run();
    // A field absent from the body counts as undefined, which isUndefined accepts. An unknown
    // field of `req` itself is an error instead, and the row carries its message.
    EXPECT_EQ(run.rows("post"),
              (Rows{"req.body.user.name eq ann", "req.body.n eq 3", "req.method eq POST",
                    "req.url endsWith /echo?q=1", "req.headers.x-trace eq abc",
                    "req.body.missing isUndefined", "req.nothing eq 1 -> unknown req field: nothing"}));
}

TEST(BrunoRunAssertions, PlaceholdersReachDottedNamesObjectPathsAndNestedValues) {
    EchoPeer peer;
    // The environment is put together at run time because `host` needs the peer's origin. In
    // {{host.{{one}}}} the inner placeholder gives 1 first, so the outer one reads the variable
    // host.1, not a member of `host`. The value of `chain` holds placeholders itself and becomes
    // 1-dotted. The object `user` is set by the pre-request script, so the URL can be filled in
    // only after that script has run.
    BruCollection c(peer, {{"environments/local.bru", "vars {\n  host: " + peer.origin() +
                                                          "\n  one: 1\n  env.var1: dotted\n  host.1: nested\n"
                                                          "  chain: {{one}}-{{env.var1}}\n}\n"},
                           {"a.bru", bru_request("a", 1, "get",
                                                 "{{host}}/echo?e={{env.var1}}&n={{host.{{one}}}}&c={{chain}}"
                                                 "&o={{user.name}}&i={{user.ids[1]}}&u={{undefinedVar}}",
                                                 R"(
script:pre-request {
  bru.setVar("user", {name: "ann", ids: [4, 5]});
}

tests {
  test("sent " + JSON.stringify(res.getBody().query), function() {});
  test("interpolate " + bru.interpolate("{{chain}}|{{host.{{one}}}}|{{user.name}}|{{env.var1}}"), function() {});
}
)")}});
    auto run = c.run();
    // The tests have empty bodies and always pass; what they check is carried in their names. The
    // first shows the query as the peer received it, with user.ids[1] as the text "5" and the
    // undefined placeholder left as written. The second shows bru.interpolate giving the same
    // values inside a script.
    EXPECT_EQ(run.rows("a"), (Rows{R"(sent {"c":"1-dotted","e":"dotted","i":"5","n":"nested","o":"ann",)"
                                   R"("u":"{{undefinedVar}}"})",
                                   "interpolate 1-dotted|nested|ann|dotted"}));
}

}  // namespace
}  // namespace app::runner::bruno_testing
