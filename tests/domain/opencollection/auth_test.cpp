/*
 * Checks the reader of the auth value, which is either plain text or a record of 47 fields. Most
 * inputs go down two paths, straight from YAML text and through an already parsed Value, and both
 * must give the same record. Their error messages differ, because the text path adds the key and a
 * position. The first tests cover the record as a mapping, as a sequence and by its key spellings.
 * Holder then wraps the value under a key so that tables can check which inputs are accepted, and
 * the last test calls the nested readers directly.
 */
#include "domain/opencollection/auth.h"

#include <gtest/gtest.h>

#include <string>

#include "cases.h"
#include "platform/records/read.h"
#include "platform/yaml/parse.h"

namespace domain::opencollection::testing {
namespace {

using platform::yaml::Value;
// The message for input that fits neither form. It hides the cause, so a missing type and a
// wrongly typed username read the same.
constexpr char kNoVariant[] = "data did not match any variant of untagged enum OcAuth";

// An auth value read on the text path under a key and on the value path.
struct Holder {
    // Stays empty when the key holds null, which differs from an auth of empty text.
    std::optional<OcAuth> auth;
    bool operator==(Holder const&) const = default;
};

}  // namespace
}  // namespace domain::opencollection::testing

// A specialization has to stand in a namespace that encloses the template, so the test namespaces
// are closed above and reopened below. It must also come before the first use of read_yaml with
// Holder.
template <>
struct platform::records::Record<domain::opencollection::testing::Holder> {
    using T = domain::opencollection::testing::Holder;
    static constexpr std::string_view name = "Holder";
    // Ties the YAML key to the member; the same key appears as the "auth: " prefix in text path
    // errors.
    static constexpr FieldInfo fields[] = {field<&T::auth>("auth")};
};

namespace domain::opencollection::testing {
namespace {

// The result is dereferenced without a check, so the text must be valid YAML.
Value parsed(char const* text) { return *platform::yaml::parse(text); }

// The 47 keys in field order with a value each, and the record they give.
constexpr char const* kAllKeys = R"(
type: oauth2
username: u
password: p
domain: d
token: t
key: k
value: v
placement: header
grant_type: authorization_code
flow: f
authorization_url: https://a
access_token_url: https://t
refresh_token_url: https://r
callback_url: https://c
client_id: ci
client_secret: cs
scope: s
state: st
pkce: {enabled: true, method: S256}
credentials_placement: body
credentials: {clientId: cid, clientSecret: csec, placement: basic}
resourceOwner: {username: ru, password: rp}
tokenConfig: {placement: {header: Authorization}, source: access_token}
settings: {autoFetchToken: true, autoRefreshToken: false}
additionalParameters: {authorizationRequest: [{name: a, value: b, placement: query, disabled: true}]}
aws_access_key: ak
aws_secret_key: sk
aws_session_token: stok
aws_region: eu
aws_service: s3
profile_name: pn
consumer_key: ck
consumer_secret: csc
access_token: at
token_secret: ts
signature_method: HMAC-SHA1
realm: r
verifier: ve
private_key: [1, two]
timestamp: '123'
nonce: n
version: '1.0'
include_body_hash: true
client_token: ct
base_url: https://b
headers_to_sign: host
max_body_size: 131072
)";

// The record that kAllKeys must give. The plain texts differ from field to field, so two swapped
// fields would show up in the comparison.
OcAuthConfig all_fields() {
    OcAuthConfig c;
    c.type = "oauth2";
    c.username = "u";
    c.password = "p";
    c.domain = "d";
    c.token = "t";
    c.key = "k";
    c.value = "v";
    c.placement = "header";
    c.grant_type = "authorization_code";
    c.flow = "f";
    c.authorization_url = "https://a";
    c.access_token_url = "https://t";
    c.refresh_token_url = "https://r";
    c.callback_url = "https://c";
    c.client_id = "ci";
    c.client_secret = "cs";
    c.scope = "s";
    c.state = "st";
    // pkce is kept as a raw YAML value and not interpreted at this level. The same holds for
    // private_key, include_body_hash and max_body_size below.
    c.pkce = parsed("{enabled: true, method: S256}");
    c.credentials_placement = "body";
    c.credentials = OcOAuth2Credentials{"cid", "csec", "basic"};
    c.resource_owner = OcOAuth2ResourceOwner{"ru", "rp"};
    c.token_config =
        OcOAuth2TokenConfig{OcOAuth2TokenPlacement{"Authorization", std::nullopt}, "access_token"};
    c.settings = OcOAuth2Settings{true, false};
    // The three lists stand for the authorization, access token and refresh token requests, in
    // that order. The input fills the first one.
    c.additional_parameters = OcOAuth2AdditionalParameters{{OcOAuth2Param{"a", "b", "query", true}}, {}, {}};
    c.aws_access_key = "ak";
    c.aws_secret_key = "sk";
    c.aws_session_token = "stok";
    c.aws_region = "eu";
    c.aws_service = "s3";
    c.profile_name = "pn";
    c.consumer_key = "ck";
    c.consumer_secret = "csc";
    c.access_token = "at";
    c.token_secret = "ts";
    c.signature_method = "HMAC-SHA1";
    c.realm = "r";
    c.verifier = "ve";
    c.private_key = parsed("[1, two]");
    c.timestamp = "123";
    c.nonce = "n";
    c.version = "1.0";
    c.include_body_hash = Value(true);
    c.client_token = "ct";
    c.base_url = "https://b";
    c.headers_to_sign = "host";
    c.max_body_size = Value(131072);
    return c;
}

// Reads the same text once through a parsed Value and once directly, and expects equal records.
TEST(Auth, AllFieldsAsMapping) {
    auto v = OcAuthConfig::from_value(parsed(kAllKeys));
    ASSERT_TRUE(v.has_value()) << v.error().message;
    EXPECT_EQ(*v, all_fields());
    auto t = platform::records::read_yaml<OcAuthConfig>(kAllKeys);
    ASSERT_TRUE(t.has_value()) << t.error().message;
    EXPECT_EQ(*t, all_fields());
}

// The same values as one sequence, element k filling field k.
TEST(Auth, AllFieldsAsSequence) {
    auto mapping = parsed(kAllKeys);
    platform::yaml::Sequence seq;
    // Drops the keys and keeps the values in the order of the text. This works because kAllKeys
    // lists its keys in field order; moving a line there would shift values into the wrong fields
    // here.
    for (auto const& e : mapping.as_mapping().entries()) seq.push_back(e.value);
    ASSERT_EQ(seq.size(), 47u);
    auto v = OcAuthConfig::from_value(Value(seq));
    ASSERT_TRUE(v.has_value()) << v.error().message;
    EXPECT_EQ(*v, all_fields());

    // A 48th element has no field to go to and is an error, not ignored, unlike an unknown key in
    // a mapping.
    seq.push_back(Value("one more"));
    EXPECT_EQ(OcAuthConfig::from_value(Value(seq)).error().message,
              "invalid length 48, expected fewer elements in sequence");
    EXPECT_EQ(OcAuthConfig::from_value(Value(platform::yaml::Sequence{})).error().message,
              "invalid length 0, expected struct OcAuthConfig with 47 elements");
    EXPECT_EQ(OcAuthConfig::from_value(Value(true)).error().message,
              "invalid type: boolean `true`, expected struct OcAuthConfig");

    // A short sequence is accepted as long as it holds the type: three elements fill fields 0 to 2
    // and the rest stay empty.
    OcAuthConfig basic;
    basic.type = "basic";
    basic.username = "u";
    basic.password = "p";
    EXPECT_EQ(OcAuthConfig::from_value(parsed("[basic, u, p]")).value(), basic);
}

TEST(Auth, SeventyOneSpellings) {
    std::size_t spellings = 0;
    // Adds up the accepted key names over all fields, so adding or dropping an alias changes the
    // total and this test has to follow.
    for (auto const& f : platform::records::record_info<OcAuthConfig>().fields) spellings += f.names().size();
    EXPECT_EQ(spellings, 71u);
    // The result is the field's index counted from 0. In kAllKeys base_url is the 45th key, hence
    // 44, and token_secret the 35th, hence 34.
    EXPECT_EQ(OcAuthConfig::field_from_name("baseURL"), 44u);
    EXPECT_EQ(OcAuthConfig::field_from_name("accessTokenSecret"), 34u);
    // Not every field has a camel case spelling, and names are matched with their exact case, so
    // both lookups find nothing.
    EXPECT_EQ(OcAuthConfig::field_from_name("grantType"), std::nullopt);
    EXPECT_EQ(OcAuthConfig::field_from_name("Type"), std::nullopt);
}

struct ConfigCase {
    char const* name;
    char const* yaml;
    std::optional<OcAuthConfig> want;  // none: the config form fails
};

// Builds an expected record from a type and optional edits. The lambdas in the table capture
// nothing, which lets them convert to this plain function pointer.
OcAuthConfig config(std::string type, void (*fill)(OcAuthConfig&) = nullptr) {
    OcAuthConfig c;
    c.type = std::move(type);
    if (fill) fill(c);
    return c;
}

// The type must be present and not null, but its text is not checked. Unknown text keys are
// skipped, while two spellings of one field clash. Integer keys are field indexes: 46 is
// max_body_size, 47 and 99 lie past the end and are skipped, and 0 clashes with type. Text fields
// refuse plain numbers. Nested records are stricter about names, so auto_fetch_token and client_id
// are unknown there and leave an empty record.
ConfigCase const kConfigCases[] = {
    {"type and username", "{type: basic, username: u}",
     config("basic", [](OcAuthConfig& c) { c.username = "u"; })},
    {"any type text", "{type: Whatever}", config("Whatever")},
    {"null type", "{type: ~}", std::nullopt},
    {"missing type", "{username: u}", std::nullopt},
    {"camel spelling", "{type: o, clientId: x}", config("o", [](OcAuthConfig& c) { c.client_id = "x"; })},
    {"two spellings of one field", "{type: o, clientId: x, client_id: y}", std::nullopt},
    {"baseURL", "{type: a, baseURL: x}", config("a", [](OcAuthConfig& c) { c.base_url = "x"; })},
    {"baseUrl and base_url", "{type: a, baseUrl: x, base_url: y}", std::nullopt},
    {"plain 1.0 version", "{type: a, version: 1.0}", std::nullopt},
    {"plain digits timestamp", "{type: a, timestamp: 123}", std::nullopt},
    {"kept values keep their kind", "{type: a, max_body_size: 131072, include_body_hash: true, pkce: ~}",
     config("a",
            [](OcAuthConfig& c) {
                // The raw fields keep the number and the boolean as such. The null pkce in the
                // same input leaves its field empty, so it is not set here.
                c.max_body_size = Value(131072);
                c.include_body_hash = Value(true);
            })},
    {"null username", "{type: a, username: ~}", config("a")},
    {"integer username", "{type: a, username: 5}", std::nullopt},
    {"unknown keys skipped", "{type: a, other: [1, {x: [y]}], Type: z}", config("a")},
    {"integer keys by index", "{0: a, 46: 7, 47: skipped, 99: skipped}",
     config("a", [](OcAuthConfig& c) { c.max_body_size = Value(7); })},
    {"integer key and its text", "{0: a, type: b}", std::nullopt},
    {"negative key", "{type: a, -1: x}", std::nullopt},
    {"boolean key", "{type: a, true: x}", std::nullopt},
    {"null key", "{type: a, ~: x}", std::nullopt},
    {"settings flag", "{type: a, settings: {autoFetchToken: true}}",
     config("a",
            [](OcAuthConfig& c) {
                // The flag that is not given stays empty instead of becoming false, so later code
                // can tell the two apart.
                c.settings = OcOAuth2Settings{true, std::nullopt};
            })},
    {"settings quoted flag", "{type: a, settings: {autoFetchToken: 'true'}}", std::nullopt},
    {"settings snake spellings", "{type: a, settings: {auto_fetch_token: true}}",
     config("a", [](OcAuthConfig& c) { c.settings = OcOAuth2Settings{}; })},
    {"empty additional parameters", "{type: a, additionalParameters: {}}",
     config("a", [](OcAuthConfig& c) { c.additional_parameters = OcOAuth2AdditionalParameters{}; })},
    {"null parameter list", "{type: a, additionalParameters: {authorizationRequest: ~}}", std::nullopt},
    {"one parameter", "{type: a, additionalParameters: {accessTokenRequest: [{name: n, value: v}]}}",
     config("a",
            [](OcAuthConfig& c) {
                // accessTokenRequest is the second list, and the lists that are not given stay
                // empty.
                c.additional_parameters = OcOAuth2AdditionalParameters{{}, {OcOAuth2Param{"n", "v"}}, {}};
            })},
    {"parameter as sequence", "{type: a, additionalParameters: [[[n, v, q, true]]]}",
     config("a",
            [](OcAuthConfig& c) {
                // The three brackets are, from the outside in, the record, its first list and one
                // parameter, each read by position.
                c.additional_parameters =
                    OcOAuth2AdditionalParameters{{OcOAuth2Param{"n", "v", "q", true}}, {}, {}};
            })},
    {"null disabled", "{type: a, additionalParameters: {accessTokenRequest: [{disabled: ~}]}}", std::nullopt},
    {"credentials with snake key", "{type: a, credentials: {client_id: x}}",
     config("a", [](OcAuthConfig& c) { c.credentials = OcOAuth2Credentials{}; })},
    {"token placement header only", "{type: a, tokenConfig: {placement: {header: H}}}",
     config("a",
            [](OcAuthConfig& c) {
                c.token_config = OcOAuth2TokenConfig{OcOAuth2TokenPlacement{"H", std::nullopt}, std::nullopt};
            })},
    {"nested record as text", "{type: a, credentials: x}", std::nullopt},
    {"repeated key in a kept value", "{type: a, private_key: {k: 1, k: 2}}", std::nullopt},
    {"repeated type key", "{type: a, type: b}", std::nullopt},
};

TEST(Auth, ConfigForm) {
    for (auto const& c : kConfigCases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.yaml);
        // The prefix "auth: " is six characters long, so the value starts at column 7, the
        // position expected in the errors below.
        std::string text = std::string("auth: ") + c.yaml + "\n";
        auto t = platform::records::read_yaml<Holder>(text);
        auto v = through_value<Holder>(text);
        if (c.want) {
            // The ASSERT checks guard the dereferences that follow. A failure leaves the whole
            // test, so later rows do not run.
            ASSERT_TRUE(t.has_value()) << t.error().message;
            ASSERT_TRUE(v.has_value()) << v.error().message;
            EXPECT_EQ(t->auth, OcAuth(*c.want));
            EXPECT_EQ(v->auth, OcAuth(*c.want));
        } else {
            ASSERT_FALSE(t.has_value());
            ASSERT_FALSE(v.has_value());
            // The position is the start of the auth value and not of the key at fault: {type: a,
            // username: 5} also reports column 7.
            EXPECT_EQ(t.error().message, std::string("auth: ") + kNoVariant + " at line 1 column 7");
            // The value path parses the whole document first, so a repeated
            // key fails there, outside the auth reader.
            if (std::string_view(c.name).starts_with("repeated")) continue;
            // A parsed Value carries no key or position here, so the message stands alone.
            EXPECT_EQ(v.error().message, kNoVariant);
        }
    }
}

Case<Holder> const kFormCases[] = {
    {"plain word", "auth: inherit\n", ok(Holder{OcAuth("inherit")})},
    {"quoted empty", "auth: ''\n", ok(Holder{OcAuth("")})},
    {"nothing", "auth:\n", ok(Holder{})},
    {"tilde", "auth: ~\n", ok(Holder{})},
    {"boolean", "auth: true\n", err<Holder>(std::string("auth: ") + kNoVariant + " at line 1 column 7"),
     err<Holder>(kNoVariant)},
    {"empty sequence", "auth: []\n", err<Holder>(std::string("auth: ") + kNoVariant + " at line 1 column 7"),
     err<Holder>(kNoVariant)},
    {"sequence of 48",
     "auth: "
     "[a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w,x,y,z,1,2,3,4,5,6,7,8,9,0,a,b,c,d,e,f,g,h,i,j,k,l]\n",
     err<Holder>(std::string("auth: ") + kNoVariant + " at line 1 column 7"), err<Holder>(kNoVariant)},
    {"local tag on the value", "auth: !basic {type: basic}\n",
     err<Holder>("auth: untagged and internally tagged enums do not support enum input at line 1 column 7"),
     err<Holder>("untagged and internally tagged enums do not support enum input")},
    {"local tag inside", "auth:\n  type: basic\n  username: !u x\n",
     err<Holder>("auth: untagged and internally tagged enums do not support enum input at line 2 column 3"),
     err<Holder>("untagged and internally tagged enums do not support enum input")},
};

TEST(Auth, Forms) { run_both<Holder>(kFormCases); }

TEST(Auth, NestedReaders) {
    // A sequence fills the record by position, here client id, secret and placement.
    EXPECT_EQ(OcOAuth2Credentials::visit(parsed("[a, b, c]")).value(), (OcOAuth2Credentials{"a", "b", "c"}));
    EXPECT_EQ(OcOAuth2Credentials::visit(Value("x")).error().message,
              "invalid type: string \"x\", expected struct OcOAuth2Credentials");
    // Integer keys work in nested records too: index 1 is the password, and the username stays
    // empty.
    EXPECT_EQ(OcOAuth2ResourceOwner::from_value(parsed("{1: p}")).value(),
              (OcOAuth2ResourceOwner{std::nullopt, "p"}));
    // The inner sequence becomes the placement with header and query, and the second element the
    // source.
    EXPECT_EQ(OcOAuth2TokenConfig::from_value(parsed("[[h, q], s]")).value(),
              (OcOAuth2TokenConfig{OcOAuth2TokenPlacement{"h", "q"}, "s"}));
    EXPECT_EQ(OcOAuth2TokenPlacement::from_value(Value(1)).error().message,
              "invalid type: integer `1`, expected struct OcOAuth2TokenPlacement");
    // An integer is not accepted as a flag, unlike the looser switches that the conversion to
    // AuthState allows for pkce.
    EXPECT_EQ(OcOAuth2Settings::from_value(parsed("{autoRefreshToken: 1}")).error().message,
              "invalid type: integer `1`, expected a boolean");
    // Index 2 is the third list, and an empty list equals one that was not given.
    EXPECT_EQ(OcOAuth2AdditionalParameters::from_value(parsed("{2: []}")).value(),
              OcOAuth2AdditionalParameters{});
    // A default Value is null, and a list refuses null where an optional field would stay empty.
    EXPECT_EQ(OcOAuth2Param::list_from_value(Value()).error().message,
              "invalid type: unit value, expected a sequence");
    // One bad element fails the whole list, even after a good one.
    EXPECT_EQ(OcOAuth2Param::list_from_value(parsed("[{name: a}, 5]")).error().message,
              "invalid type: integer `5`, expected struct OcOAuth2Param");
    // Text and integer keys can be mixed in one mapping. Index 14 is client_id, counting type as
    // 0.
    auto map = parsed("{type: t, 14: id}");
    EXPECT_EQ(OcAuthConfig::visit_value_map(map.as_mapping()).value().client_id, "id");
}

}  // namespace
}  // namespace domain::opencollection::testing
