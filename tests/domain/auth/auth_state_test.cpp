/*
 * Checks how stored request auth is read from JSON and written back. The tables pair a JSON input
 * with the start of the expected outcome, which is either "ok" with the record written again or
 * "error" with the reader's message, and a loop runs each table through the reader of its type.
 * Other tests build a record in code, write it, and look at key order, omitted keys, round trips
 * and which scheme blocks stay blank. The tables are constant and each test makes its own records,
 * so the tests do not depend on their order.
 */
#include "domain/auth/auth_state.h"

#include <gtest/gtest.h>

#include "domain/json_cases.h"

namespace domain::auth {
namespace {

using testing::JsonCase;

// Only the start of the written form is compared; the request tests hold
// the whole default text.
void run_prefix_cases(std::span<JsonCase const> cases) {
    for (auto const& c : cases) {
        // The outcome is one string, "ok " and the record as JSON or "error " and the message, so
        // a single comparison serves accepted and refused inputs alike.
        auto got = testing::outcome(platform::records::read_json<AuthState>(c.input));
        // substr stops at the end of got, so an outcome shorter than the expected prefix is
        // compared whole and fails instead of throwing.
        EXPECT_EQ(got.substr(0, c.expected.size()), c.expected) << c.name;
    }
}

// Columns count from 1, and the errors here point at the last character taken. In
// {"kind":"apikey"} the value spans columns 9 to 16, so the error is at 16. A repeated key is
// reported at its own closing quote, column 21, ahead of its value. A kind may be a plain string
// or an object whose key is the kind and whose value is null.
JsonCase const kAuthCases[] = {
    {"empty object", "{}", R"(ok {"kind":"none","username":"","password":"","token":"")"},
    {"unknown kind spelling", R"({"kind":"apikey"})",
     "error unknown variant `apikey`, expected one of `none`, `basic`, `bearer`, `api_key`, `oauth2`, "
     "`oauth1`, `aws_sig_v4`, `digest`, `ntlm`, `wsse`, `akamai_edgegrid` at line 1 column 16"},
    {"kind in other case", R"({"kind":"Basic"})", "error unknown variant `Basic`"},
    {"kind object form", R"({"kind":{"digest":null}})", R"(ok {"kind":"digest",)"},
    {"kind object form with a value", R"({"kind":{"digest":1}})",
     "error invalid type: integer `1`, expected unit at line 1 column 19"},
    {"password null", R"({"password":null})",
     "error invalid type: null, expected a string at line 1 column 16"},
    {"body size as a number", R"({"edgegrid_max_body_size":131072})",
     "error invalid type: integer `131072`, expected a string at line 1 column 32"},
    {"kind twice", R"({"kind":"none","kind":"none"})", "error duplicate field `kind` at line 1 column 21"},
    {"unknown keys skipped", R"({"x":[1,[2]],"y":{"a":{}},"kind":"bearer"})", R"(ok {"kind":"bearer",)"},
    {"oauth2 null", R"({"oauth2":null})",
     "error invalid type: null, expected struct OAuth2State at line 1 column 14"},
};

TEST(AuthStateReader, Cases) { run_prefix_cases(kAuthCases); }

TEST(AuthStateReader, EmptyObjectIsTheNewRequestAuth) {
    auto a = platform::records::read_json<AuthState>("{}");
    ASSERT_TRUE(a);
    // A missing key takes its default, so reading an empty object must equal a default-constructed
    // record.
    EXPECT_EQ(*a, AuthState{});
    // The nested state has to match defaults(), not what OAuth2State reads from "{}" on its own:
    // that leaves redirect_uri empty (see kOAuth2Cases), while a new request's auth carries the
    // local callback.
    EXPECT_EQ(a->oauth2, OAuth2State::defaults());
    EXPECT_EQ(a->oauth2->redirect_uri, "http://127.0.0.1:8788/callback");
}

TEST(AuthStateWriter, OmittedKeysAndTheirPlace) {
    AuthState a;
    a.kind = AuthKind::bearer;
    auto text = platform::records::write_json_compact(a);
    // These keys are left out while they hold their defaults. The search is for the bare name
    // anywhere in the text, so "oauth1_private_key" would also hit "oauth1_private_key_is_file".
    for (auto key :
         {"aws_profile_name", "oauth1_private_key", "oauth1_private_key_is_file", "ntlm_domain",
          "edgegrid_access_token", "unsupported_scheme", "oauth1_include_body_hash", "also_answers"})
        EXPECT_EQ(text.find(key), std::string::npos) << key;
    a.oauth1->private_key_is_file = true;
    text = platform::records::write_json_compact(a);
    // The expected run fixes neighbours as well as values: with no private key set, the flag
    // follows the realm directly and comes before the placement.
    EXPECT_NE(text.find(R"("oauth1_realm":"","oauth1_private_key_is_file":true,"oauth1_placement":"header")"),
              std::string::npos)
        << text;
    a.oauth1->private_key = "k";
    text = platform::records::write_json_compact(a);
    // Once the private key has text, it is written immediately before its flag.
    EXPECT_NE(text.find(R"("oauth1_private_key":"k","oauth1_private_key_is_file":true)"), std::string::npos);
    testing::expect_round_trip(a);
}

// Stored auth names the keys of every scheme; what a read leaves at the
// new request's values must stay in the blocks every new request shares, or
// each stored request would carry a copy of every scheme's settings.
TEST(AuthStateReader, OnlyTheSchemesItSetsGetBlocksOfTheirOwn) {
    // One change to a new request, and the scheme blocks that must no longer be blank after it.
    // set is a plain function pointer, so the lambdas below cannot capture anything.
    struct Case {
        char const* name;
        void (*set)(AuthState&);
        bool oauth2, aws, oauth1, edgegrid;
    };
    // The bearer case changes only fields held in AuthState itself, so it expects no block of its
    // own. The cases that reach through a scheme's arrow expect that scheme's block, even when a
    // single field differs.
    Case const cases[] = {
        {"new request", [](AuthState&) {}, false, false, false, false},
        {"bearer",
         [](AuthState& a) {
             a.kind = AuthKind::bearer;
             a.token = "t";
             a.ntlm_domain = "d";
         },
         false, false, false, false},
        {"oauth2 token", [](AuthState& a) { a.oauth2->token.access_token = "at"; }, true, false, false,
         false},
        {"aws region", [](AuthState& a) { a.aws->region = "eu"; }, false, true, false, false},
        {"aws profile", [](AuthState& a) { a.aws->profile_name = "p"; }, false, true, false, false},
        {"oauth1 placement", [](AuthState& a) { a.oauth1->placement = OAuth1Placement::body; }, false, false,
         true, false},
        {"oauth1 body hash", [](AuthState& a) { a.oauth1->include_body_hash = true; }, false, false, true,
         false},
        {"edgegrid nonce", [](AuthState& a) { a.edgegrid->nonce = "n"; }, false, false, false, true},
        {"every scheme",
         [](AuthState& a) {
             a.oauth2->scope = "s";
             a.aws->service = "s3";
             a.oauth1->realm = "r";
             a.edgegrid->base_url = "u";
         },
         true, true, true, true},
    };
    for (auto const& c : cases) {
        // A fresh record for each case keeps one case's settings out of the next.
        AuthState a;
        c.set(a);
        // Both layouts must read back to the same record, since white space between JSON tokens
        // carries no meaning.
        for (auto const& text :
             {platform::records::write_json_compact(a), platform::records::write_json_pretty(a)}) {
            auto read = platform::records::read_json<AuthState>(text);
            ASSERT_TRUE(read) << c.name;
            EXPECT_EQ(*read, a) << c.name;
            EXPECT_EQ(platform::records::write_json_compact(*read), platform::records::write_json_compact(a))
                << c.name;
            // The dot asks the holder itself, while the arrow reaches the settings inside. The
            // flags mark blocks that were set, so is_blank must be their opposite: "aws region"
            // expects false for aws and true for the other three.
            EXPECT_EQ(read->oauth2.is_blank(), !c.oauth2) << c.name;
            EXPECT_EQ(read->aws.is_blank(), !c.aws) << c.name;
            EXPECT_EQ(read->oauth1.is_blank(), !c.oauth1) << c.name;
            EXPECT_EQ(read->edgegrid.is_blank(), !c.edgegrid) << c.name;
        }
        // The route through a JSON value, without any text, must also leave untouched schemes
        // blank.
        auto value = platform::records::from_json_value<AuthState>(platform::records::to_json_value(a));
        ASSERT_TRUE(value) << c.name;
        EXPECT_EQ(*value, a) << c.name;
        EXPECT_EQ(value->aws.is_blank(), !c.aws) << c.name;
        EXPECT_EQ(value->oauth2.is_blank(), !c.oauth2) << c.name;
    }
}

// The first case spells out the whole default text, so params, id_token and pkce_method are seen
// to be left out, while a missing expiry is written as null. The integer 9223372036854775808 is
// one more than the largest i64. A null grant_type fails at column 15, the first letter of null,
// whereas null for params or token is reported at its last letter.
JsonCase const kOAuth2Cases[] = {
    {"empty object", "{}",
     R"(ok {"grant_type":"authorization_code","authorize_url":"","access_token_url":"","client_id":"",)"
     R"("client_secret":"","redirect_uri":"","scope":"","state":"","pkce":true,"client_auth":"body",)"
     R"("token_placement":"header","token_query_key":"access_token","token_source":"access_token",)"
     R"("auto_fetch":true,"auto_refresh":false,"token":{"access_token":"","token_type":"",)"
     R"("refresh_token":"","expires_at":null,"scope":""}})"},
    {"grant object form", R"({"grant_type":{"password":null}})", R"(ok {"grant_type":"password",)"},
    {"grant in other case", R"({"grant_type":"Password"})",
     "error unknown variant `Password`, expected one of `authorization_code`, `client_credentials`, "
     "`password`, `implicit` at line 1 column 24"},
    {"grant object form with a value", R"({"grant_type":{"password":1}})",
     "error invalid type: integer `1`, expected unit at line 1 column 27"},
    {"grant null", R"({"grant_type":null})", "error expected value at line 1 column 15"},
    {"params null", R"({"params":null})",
     "error invalid type: null, expected a sequence at line 1 column 14"},
    {"token null", R"({"token":null})",
     "error invalid type: null, expected struct OAuth2Token at line 1 column 13"},
    {"expires_at fraction", R"({"token":{"expires_at":1.5}})",
     "error invalid type: floating point `1.5`, expected i64 at line 1 column 26"},
    {"expires_at digits in a string", R"({"token":{"expires_at":"10"}})",
     "error invalid type: string \"10\", expected i64 at line 1 column 27"},
    {"expires_at past i64", R"({"token":{"expires_at":9223372036854775808}})",
     "error invalid value: integer `9223372036854775808`, expected i64 at line 1 column 42"},
    {"token twice", R"({"token":{},"token":{}})", "error duplicate field `token` at line 1 column 19"},
    {"unknown key", R"({"code_verifier":"x","grant_type":"implicit"})", R"(ok {"grant_type":"implicit",)"},
    // The plain challenge method is written after "pkce"; S256, what an
    // absent key reads as, is left out (see "empty object").
    {"plain pkce method", R"({"pkce_method":"plain"})",
     R"(ok {"grant_type":"authorization_code","authorize_url":"","access_token_url":"","client_id":"",)"
     R"("client_secret":"","redirect_uri":"","scope":"","state":"","pkce":true,"pkce_method":"plain",)"
     R"("client_auth":"body",)"},
    {"pkce method in other case", R"({"pkce_method":"s256"})",
     "error unknown variant `s256`, expected `S256` or `plain` at line 1 column 21"},
};

TEST(OAuth2StateReader, Cases) {
    for (auto const& c : kOAuth2Cases) {
        // run_prefix_cases reads AuthState, so this loop makes the same prefix comparison for
        // OAuth2State.
        auto got = testing::outcome(platform::records::read_json<OAuth2State>(c.input));
        EXPECT_EQ(got.substr(0, c.expected.size()), c.expected) << c.name;
    }
}

TEST(OAuth2ParamReader, DefaultsAreNotTheFirstVariants) {
    auto p = platform::records::read_json<std::vector<OAuth2Param>>("[{}]");
    ASSERT_TRUE(p);
    // An empty object in the list still yields a full parameter: an absent stage reads as "token",
    // an absent placement as "body", and the parameter is enabled.
    EXPECT_EQ(platform::records::write_json_compact(*p),
              R"([{"stage":"token","name":"","value":"","placement":"body","enabled":true}])");
    auto none = platform::records::read_json<OAuth2State>(R"({"params":[]})");
    ASSERT_TRUE(none);
    // An empty list is written like an absent one, with no "params" key at all.
    EXPECT_EQ(platform::records::write_json_compact(*none).find("params"), std::string::npos);
}

TEST(OAuth2StateReader, NegativeExpiryAndIdToken) {
    // The expiry is a signed number, so -1 is kept as given and is distinct from the null of a
    // token without an expiry.
    auto s = platform::records::read_json<OAuth2State>(R"({"token":{"access_token":"a","expires_at":-1}})");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->token.expires_at, -1);
    // id_token is missing from the default text, so it has to be set here for the round trip to
    // cover it.
    s->token.id_token = "i";
    testing::expect_round_trip(*s);
}

TEST(AuthStateUnsupported, KeepsTheNameAsGiven) {
    auto s = AuthState::with_unsupported("  Hawk auth ");
    EXPECT_EQ(s.kind, AuthKind::none);
    EXPECT_EQ(s.unsupported_scheme, "  Hawk auth ");
    // Clearing the name must bring back the default record, which shows that with_unsupported
    // changes nothing else.
    s.unsupported_scheme.clear();
    EXPECT_EQ(s, AuthState{});
    // The key closes the object when also_answers is empty. The order of the two keys when both
    // are set is not checked here.
    auto text = platform::records::write_json_compact(AuthState::with_unsupported(" x "));
    EXPECT_TRUE(text.ends_with(R"(,"unsupported_scheme":" x "})")) << text;
}

// The further schemes a challenge may be answered with go last, by name,
// and come back as they went.
TEST(AuthStateWriter, AlsoAnswers) {
    AuthState a;
    a.kind = AuthKind::digest;
    // The order differs from that of the kinds in the reader's error list, where basic comes
    // before ntlm, so sorting on write would fail the test.
    a.also_answers = {AuthKind::ntlm, AuthKind::basic};
    auto text = platform::records::write_json_compact(a);
    EXPECT_TRUE(text.ends_with(R"(,"also_answers":["ntlm","basic"]})")) << text;
    testing::expect_round_trip(a);
    // List entries go through the same check of names as kind. The 30 characters end just inside
    // the word "expected", which leaves the list of names out of the comparison.
    EXPECT_EQ(testing::outcome(platform::records::read_json<AuthState>(R"({"also_answers":["any"]})"))
                  .substr(0, 30),
              "error unknown variant `any`, e");
}

}  // namespace
}  // namespace domain::auth
