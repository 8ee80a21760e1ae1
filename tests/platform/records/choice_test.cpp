/*
 * Tables of YAML texts with the outcomes expected for a field that may be plain text or a record,
 * and for a list of scripts with its own reader. Each row gives two outcomes, one for reading the
 * text directly and one for going through a parsed value; they agree on success and mostly differ
 * in whether an error has a path and position. A separate test reads the record without the choice
 * around it, to show the causes that the choice hides.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>

#include "platform/records/test_records.h"
#include "platform/yaml/parse.h"

namespace platform::records::testing {
namespace {

// Column 7 is where the value starts after "auth: ". The choice reports that place even if the
// mismatch lies deeper inside, and it does not say why a variant failed.
constexpr char kNoMatch[] =
    "error auth: data did not match any variant of untagged enum Auth at line 1 column 7";
// The same failure by way of a parsed value, where neither the field's path nor a position is
// given.
constexpr char kNoMatchValue[] = "error data did not match any variant of untagged enum Auth";

// Fields can be chosen by name or by index. In {0: basic, 2: p, 6: x}, 0 is type, 2 is password,
// and 6 lies past the six fields and is skipped like an unknown name. A sequence of seven elements
// fails, however, as does naming one field both ways. Nothing or ~ for the whole value reads as
// none, but a null type fails. Repeated keys and local tags keep their own errors and do not turn
// into the general mismatch.
Case const kAuthCases[] = {
    {"plain text", "auth: inherit", "ok text \"inherit\"", "ok text \"inherit\""},
    {"quoted empty text", "auth: ''", "ok text \"\"", "ok text \"\""},
    {"nothing", "auth:", "ok none", "ok none"},
    {"tilde", "auth: ~", "ok none", "ok none"},
    {"empty mapping lacks the required key", "auth: {}", kNoMatch, kNoMatchValue},
    {"integer", "auth: 5", kNoMatch, kNoMatchValue},
    {"flag", "auth: true", kNoMatch, kNoMatchValue},
    {"empty sequence", "auth: []", kNoMatch, kNoMatchValue},
    {"mapping", "auth: {type: basic, username: u}", "ok config type=\"basic\" username=\"u\"",
     "ok config type=\"basic\" username=\"u\""},
    {"null type", "auth: {type: ~}", kNoMatch, kNoMatchValue},
    {"plain scalars keep their kind", "auth: {type: basic, username: 5}", kNoMatch, kNoMatchValue},
    {"null optional", "auth: {type: basic, username: ~}", "ok config type=\"basic\"",
     "ok config type=\"basic\""},
    {"sequence fills fields by index", "auth: [basic, u, p]",
     "ok config type=\"basic\" username=\"u\" password=\"p\"",
     "ok config type=\"basic\" username=\"u\" password=\"p\""},
    {"sequence longer than the record", "auth: [a, b, c, ~, ~, [], x]", kNoMatch, kNoMatchValue},
    {"integer keys select by index", "auth: {0: basic, 2: p, 6: x}",
     "ok config type=\"basic\" password=\"p\"", "ok config type=\"basic\" password=\"p\""},
    {"integer key and its spelling", "auth: {0: basic, type: digest}", kNoMatch, kNoMatchValue},
    {"negative integer key", "auth: {type: basic, -1: x}", kNoMatch, kNoMatchValue},
    {"null key", "auth: {type: basic, ~: x}", kNoMatch, kNoMatchValue},
    {"unknown key skipped", "auth: {type: basic, other: [{a: b}]}", "ok config type=\"basic\"",
     "ok config type=\"basic\""},
    {"nested record as mapping", "auth: {type: o, credentials: {clientId: c, client_id: x}}",
     "ok config type=\"o\" credentials=(clientId=\"c\")",
     "ok config type=\"o\" credentials=(clientId=\"c\")"},
    {"nested record as sequence", "auth: {type: o, credentials: [c, s]}",
     "ok config type=\"o\" credentials=(clientId=\"c\" clientSecret=\"s\")",
     "ok config type=\"o\" credentials=(clientId=\"c\" clientSecret=\"s\")"},
    {"kept value", "auth: {type: o, pkce: {enabled: true}}",
     "ok config type=\"o\" pkce={\"enabled\":boolean `true`}",
     "ok config type=\"o\" pkce={\"enabled\":boolean `true`}"},
    {"list elements", "auth: {type: o, params: [{name: a}, [b, true]]}",
     "ok config type=\"o\" param=(\"a\") param=(\"b\" disabled)",
     "ok config type=\"o\" param=(\"a\") param=(\"b\" disabled)"},
    {"null list", "auth: {type: o, params: ~}", kNoMatch, kNoMatchValue},
    {"null flag", "auth: {type: o, params: [{disabled: ~}]}", kNoMatch, kNoMatchValue},
    {"local tag on the value", "auth: !basic {type: basic}",
     "error auth: untagged and internally tagged enums do not support enum input at line 1 column 7",
     "error untagged and internally tagged enums do not support enum input"},
    {"local tag inside", "auth: {type: basic, username: !u x}",
     "error auth: untagged and internally tagged enums do not support enum input at line 1 column 7",
     "error untagged and internally tagged enums do not support enum input"},
    {"repeated key inside is the read's own error", "auth: {type: a, pkce: {k: 1, k: 2}}",
     "error auth.pkce: duplicate entry with key \"k\" at line 1 column 23",
     "error duplicate entry with key \"k\" at line 1 column 23"},
};

TEST(UntaggedChoice, Auth) { run_yaml<WithAuth>(kAuthCases); }

// Reads the record type directly, so the exact reason comes out where the table above has only the
// general mismatch.
TEST(UntaggedChoice, ContentPathGivesTheCause) {
    auto v = yaml::parse("[]");
    ASSERT_TRUE(v);
    // An empty sequence has no element for the required type, and the message counts all six
    // fields.
    EXPECT_EQ(outcome(from_yaml_content<AuthConfig>(*v)),
              "error invalid length 0, expected struct AuthConfig with 6 elements");
    // A null is no record by itself. In the table the same ~ is accepted, because there it means
    // that auth is absent.
    v = yaml::parse("~");
    EXPECT_EQ(outcome(from_yaml_content<AuthConfig>(*v)),
              "error invalid type: unit value, expected struct AuthConfig");
    // Index 0 already means type, so this sets one field twice. The error uses the field's name
    // although the second key was a number.
    v = yaml::parse("{type: a, 0: b}");
    EXPECT_EQ(outcome(from_yaml_content<AuthConfig>(*v)), "error duplicate field `type`");
}

Case const kScriptCases[] = {
    {"sequence of entries", "runtime:\n  scripts:\n    - {type: tests, code: x}\n",
     "ok script=\"tests\":\"x\"", "ok script=\"tests\":\"x\""},
    {"mapping reads as no scripts", "runtime:\n  scripts: {tests: x}\n  skipInherited: [a]\n",
     "ok skip=\"a\"", "ok skip=\"a\""},
    {"nothing", "runtime:\n  scripts:\n", "ok {}", "ok {}"},
    {"error on the runtime's behalf", "runtime:\n  skipInherited: []\n  scripts: true\n",
     "error runtime: runtime.scripts: expected a sequence or map, got Bool(true) at line 2 column 3",
     "error runtime.scripts: expected a sequence or map, got Bool(true)"},
    {"entry error", "runtime:\n  scripts:\n    - code: 42\n",
     "error runtime: invalid type: integer `42`, expected a string at line 2 column 3",
     "error invalid type: integer `42`, expected a string"},
};

// Reads through Folder, so the cases also cover how the error passes up through the runtime record
// around the list.
TEST(CustomFieldReader, SequenceOrMap) { run_yaml<Folder>(kScriptCases); }

}  // namespace
}  // namespace platform::records::testing
