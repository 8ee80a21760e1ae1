/*
 * Checks the converters that turn parsed `.bru` blocks into pieces of the export object. Each
 * conversion test passes text through parse_blocks, gives the blocks to one converter and compares
 * compact JSON, either of the whole result or of one dotted path read with `at`. Whole-object
 * strings pin the order of keys as well as their values. Expected values are JSON text, so a
 * string keeps its quotes, and "<missing>" stands for an absent key.
 */
#include "domain/import/bru/convert.h"

#include <gtest/gtest.h>

#include "bru_text.h"
#include "domain/import/bru/auth.h"
#include "platform/json/writer.h"

namespace domain::import::bru {
namespace {

using platform::json::write_compact;
using testing::at;

TEST(BruConvert, EntriesAndBlocks) {
    auto blocks = parse_blocks(
        "headers [\n a\n]\nheaders {\n  x: 1\n}\n"
        "vars:pre-request {\n  @description(d)\n  ~a: 1\n  l: [\n  p\n  ]\n}\n"
        "script:pre-request {\n}\nscript:post-response {\n  res.ok();\n}");
    // A list-bodied first "headers" hides the dictionary after it.
    EXPECT_EQ(write_compact(block_entry_objects(blocks, "headers")), "[]");
    // A list value such as `l` still gives an entry, with an empty string as its value. There is
    // no post-response vars block, so "res" is absent rather than an empty array.
    EXPECT_EQ(write_compact(vars_object(blocks)),
              R"({"req":[{"name":"a","value":"1","enabled":false,"description":"d"},)"
              R"({"name":"l","value":"","enabled":true}]})");
    // The pre-request block exists but is empty, so it gives no "req" key.
    EXPECT_EQ(write_compact(script_object(blocks)), R"({"res":"res.ok();"})");
    auto const* vars = first_dictionary(blocks, "vars:pre-request");
    // The lookup ignores the enabled flag: `~a` is disabled and its value is still returned. An
    // unknown key and a null dictionary both give an empty string, so callers need no check
    // beforehand.
    EXPECT_EQ(write_compact(entry_value(vars, "a")), R"("1")");
    EXPECT_EQ(write_compact(entry_value(vars, "zz")), R"("")");
    EXPECT_EQ(write_compact(entry_value(nullptr, "a")), R"("")");
}

// Only a closed @contentType(...) at the very end of the value is split off, and only the last
// one. "x @contentType(a) @contentType(b)" therefore keeps the first as part of the value and
// gives "b" as the type. Inner parentheses survive, since the closing one is the last character
// after trimming.
TEST(BruConvert, SplitContentType) {
    struct Case {
        char const* value;
        ContentTypeSplit split;
    } const cases[] = {
        {"@file(a.png) @contentType(image/png)", {"@file(a.png)", "image/png"}},
        {"text @contentType( a (b) c ) ", {"text", "a (b) c"}},
        {"x @contentType(a) @contentType(b)", {"x @contentType(a)", "b"}},
        {"x @contentType(a) more", {"x @contentType(a) more", ""}},
        {"x @contentType(a", {"x @contentType(a", ""}},
        {"plain", {"plain", ""}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(split_content_type(c.value), c.split);
    }
}

TEST(BruConvert, NumbersAndFileReferences) {
    EXPECT_EQ(decimal_number(" +3 "), 3u);
    EXPECT_EQ(decimal_number("007"), 7u);
    // The twenty-digit number is above the 64-bit maximum of 18446744073709551615. It must give no
    // value, not a wrapped one.
    for (auto bad : {"-3", "3.5", "+", "", "1 2", "99999999999999999999"})
        EXPECT_FALSE(decimal_number(bad)) << bad;
    EXPECT_EQ(file_reference("@file(a|b)"), "a|b");
    // An empty reference is still a reference: `@file()` gives an empty string, while the unclosed
    // `@file(` below gives no value at all.
    EXPECT_EQ(file_reference("@file()"), "");
    EXPECT_FALSE(file_reference("@file("));
    EXPECT_FALSE(file_reference("@file(a"));
}

// The mode is passed to auth_object separately from the text, so a case can name a mode whose
// block is absent or list-bodied.
struct AuthCase {
    char const* name;
    char const* text;
    char const* mode;
    char const* object;
};

// A mode with settings lists all its keys, using "" for those the block lacks. "inherit" and the
// wrongly cased "Bearer" give the mode alone, even though an `auth:Bearer` block is present.
TEST(BruAuth, SettingsObjects) {
    AuthCase const cases[] = {
        {"disabled password still counts", "auth:basic {\n  username: u\n  ~password: p\n}", "basic",
         R"({"mode":"basic","basic":{"username":"u","password":"p"}})"},
        {"no settings block", "", "digest", R"({"mode":"digest","digest":{"username":"","password":""}})"},
        {"list-bodied settings block", "auth:wsse [\n a\n]", "wsse",
         R"({"mode":"wsse","wsse":{"username":"","password":""}})"},
        {"first of two blocks", "auth:bearer {\n  token: one\n}\nauth:bearer {\n  token: two\n}", "bearer",
         R"({"mode":"bearer","bearer":{"token":"one"}})"},
        {"mode case matters", "auth:Bearer {\n  token: t\n}", "Bearer", R"({"mode":"Bearer"})"},
        {"none and inherit", "", "inherit", R"({"mode":"inherit"})"},
        {"ntlm", "auth:ntlm {\n  domain: d\n}", "ntlm",
         R"({"mode":"ntlm","ntlm":{"username":"","password":"","domain":"d"}})"},
        {"api key", "auth:apikey {\n  key: k\n  value: v\n  placement: header\n}", "apikey",
         R"({"mode":"apikey","apikey":{"key":"k","value":"v","placement":"header"}})"},
        {"akamai", "auth:akamai-edgegrid {\n  baseURL: b\n}", "akamai-edgegrid",
         R"({"mode":"akamai-edgegrid","akamaiEdgegrid":{"accessToken":"","clientToken":"","clientSecret":"",)"
         R"("nonce":"","timestamp":"","baseURL":"b","headersToSign":"","maxBodySize":""}})"},
        {"aws", "auth:awsv4 {\n  region:  eu \n}", "awsv4",
         R"({"mode":"awsv4","awsv4":{"accessKeyId":"","secretAccessKey":"","sessionToken":"","service":"",)"
         R"("region":"eu","profileName":""}})"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(write_compact(auth_object(parse_blocks(c.text), c.mode)), c.object);
    }
}

// A private key written as a complete @file(...) becomes its path with type "file"; anything else,
// including the unclosed "@file(", is kept as literal text. Only "true" switches the body hash on,
// so "yes" and "1" give false.
TEST(BruAuth, OAuth1KeysAndFlags) {
    struct Case {
        char const* settings;
        char const* key;
        char const* type;
        char const* body_hash;
    } const cases[] = {
        {"  private_key: @file(keys/k.pem)\n  include_body_hash: true", "\"keys/k.pem\"", "\"file\"", "true"},
        {"  private_key: -----BEGIN\n  include_body_hash: yes", "\"-----BEGIN\"", "\"text\"", "false"},
        {"  private_key: @file(\n  include_body_hash: 1", "\"@file(\"", "\"text\"", "false"},
        {"", "\"\"", "\"text\"", "false"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.settings);
        auto o = auth_object(parse_blocks(std::string("auth:oauth1 {\n") + c.settings + "\n}"), "oauth1");
        EXPECT_EQ(at(o, "oauth1.privateKey"), c.key);
        EXPECT_EQ(at(o, "oauth1.privateKeyType"), c.type);
        EXPECT_EQ(at(o, "oauth1.includeBodyHash"), c.body_hash);
    }
    // The key changes its name on the way: `token_secret` is exported as accessTokenSecret.
    auto o = auth_object(parse_blocks("auth:oauth1 {\n  token_secret: s\n}"), "oauth1");
    EXPECT_EQ(at(o, "oauth1.accessTokenSecret"), "\"s\"");
}

// autoFetchToken defaults to true and only the exact word "false" turns it off, so "False" leaves
// it on. Additional parameters are grouped by the request part of the block name, and a block with
// no placement part sends in "body". A dictionary without entries still gives an empty array, as
// "authorization" shows, while the unknown `other_req` is dropped.
TEST(BruAuth, OAuth2FlagsPlacementAndParameters) {
    struct Case {
        char const* text;
        char const* path;
        char const* value;
    } const cases[] = {
        {"", "oauth2.autoFetchToken", "true"},
        {"", "oauth2.autoRefreshToken", "false"},
        {"auth:oauth2 {\n  auto_fetch_token: False\n}", "oauth2.autoFetchToken", "true"},
        {"auth:oauth2 {\n  auto_fetch_token: false \n}", "oauth2.autoFetchToken", "false"},
        {"auth:oauth2 {\n  pkce: '''  true  '''\n}", "oauth2.pkce", "true"},
        {"auth:oauth2 {\n  credentials_placement:   \n}", "oauth2.credentialsPlacement", "<missing>"},
        {"auth:oauth2 {\n  credentials_placement: '''  basic_auth_header '''\n}",
         "oauth2.credentialsPlacement", "\"basic_auth_header\""},
        {"", "oauth2.additionalParameters", "<missing>"},
        {"auth:oauth2:additional_params:access_token_req:headers {\n  a: 1\n  ~b: 2\n}",
         "oauth2.additionalParameters",
         R"({"token":[{"name":"a","value":"1","enabled":true,"sendIn":"headers"},)"
         R"({"name":"b","value":"2","enabled":false,"sendIn":"headers"}]})"},
        {"auth:oauth2:additional_params:refresh_token_req {\n  a: 1\n}\n"
         "auth:oauth2:additional_params:auth_req:queryparams:extra {\n}\n"
         "auth:oauth2:additional_params:other_req {\n  c: 3\n}\n"
         "auth:oauth2:additional_params:refresh_token_req: [\n x\n]",
         "oauth2.additionalParameters",
         R"({"refresh":[{"name":"a","value":"1","enabled":true,"sendIn":"body"}],"authorization":[]})"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(at(auth_object(parse_blocks(c.text), "oauth2"), c.path), c.value);
    }
}

}  // namespace
}  // namespace domain::import::bru
