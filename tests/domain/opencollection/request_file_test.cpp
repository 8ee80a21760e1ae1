/*
 * Runs small YAML texts through the request-file reader along two paths and compares the record or
 * the exact error. The text path reads the source directly, so its errors can carry a field path
 * and a position. The value path first parses the source into a generic value and then reads the
 * record from that, so a plain scalar already has a kind and most of the position is gone. The
 * tables pair each text with one expected outcome, or with two where the paths differ; run_request
 * plays the tables, while tests that need looser matching call the two readers themselves.
 */
#include "domain/opencollection/request_file.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

#include "cases.h"
#include "platform/yaml/parse.h"

namespace domain::opencollection::testing {
namespace {

using R = OcRequestFile;
using platform::yaml::Value;

// The request-file services, not the generic entry points.
void run_request(std::span<Case<R> const> cases) {
    // The trace carries the case name and its YAML, so a failure inside the shared helper can be
    // tied to its table row.
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "\n" + c.yaml);
        // The text outcome is checked first and does not depend on the generic parser. A text may
        // be accepted here and still be refused below.
        expect_outcome(read_request_yaml(c.yaml), c.text, "text");
        // Parsing can fail before the record reader sees anything. That error is then taken as the
        // outcome of the value path, which is how a repeated key under an unknown name is an error
        // there while the text path accepts it.
        auto parsed = platform::yaml::parse(c.yaml);
        platform::Result<R> value =
            parsed ? parse_request_value(*parsed) : platform::unexpected(parsed.error());
        // A case without a second outcome claims that both paths agree, down to the error message.
        // Leaving it out is therefore a check of its own and not a gap in the table.
        expect_outcome(value, c.value ? *c.value : c.text, "value");
    }
}

// Only method and url are set and the other fields keep their defaults, so a case built with this
// also checks that the reader filled in nothing else.
OcHttp http_with(std::string method, std::string url) {
    OcHttp h;
    h.method = std::move(method);
    h.url = std::move(url);
    return h;
}

// Empty text and text with only comments give a default record on both paths. An explicit `~` is a
// null node: the text path refuses it where a struct is expected, while the value path takes null
// as an empty record. The quoted scalar left open after a complete `info` shows that the reader
// goes on to the end of the document and gives back no partial record. The alias case puts its
// anchor under `docs`, a key the record does not list, so content that is passed over must still
// register anchors.
Case<R> const kDocumentCases[] = {
    {"empty text", "", ok(R{})},
    {"only comments", "# a request\n\n# nothing else\n", ok(R{})},
    {"tilde document", "~\n", err<R>("invalid type: unit value, expected struct OcRequestFile"), ok(R{})},
    {"list document", "- a\n", err<R>("invalid type: sequence, expected struct OcRequestFile")},
    {"two documents", "info: {}\n---\ninfo: {}\n",
     err<R>("deserializing from YAML containing more than one document is not supported")},
    {"syntax error after a complete record", "info:\n  name: a\n\"x\n",
     err<R>("found unexpected end of stream at line 4 column 1, while scanning a quoted scalar at line 3 "
            "column 1")},
    {"unknown anchor", "info: *nope\n", err<R>("unknown anchor at line 1 column 7")},
    {"alias to an anchored mapping", "docs: &i {name: n}\ninfo: *i\n", ok(R{.info = {.name = "n"}})},
};

TEST(RequestFile, Documents) { run_request(kDocumentCases); }

// The text path checks for repeats among the keys the record lists, so `docs` given twice passes.
// The generic parser refuses a repeat of any key, whether listed or not, and words it differently.
// Key kinds differ as well: the integer key `1` is passed over as unknown on the text path but is
// no field identifier on the value path, and a sequence as key fails on both.
Case<R> const kKeyCases[] = {
    {"unknown keys passed over, also twice", "docs: [1]\nMethod: x\ntags: {a: b}\ndocs: 2\n", ok(R{}),
     err<R>("duplicate entry with key \"docs\"")},
    {"keys match with case", "Info:\n  name: a\n", ok(R{})},
    {"known key twice", "http: {}\nhttp: {}\n", err<R>("duplicate field `http`"),
     err<R>("duplicate entry with key \"http\"")},
    {"known key twice inside http", "http:\n  headers: []\n  headers: []\n",
     err<R>("http: duplicate field `headers` at line 2 column 3"),
     err<R>("duplicate entry with key \"headers\" at line 2 column 3")},
    {"integer key", "1: x\n", ok(R{}), err<R>("invalid type: integer `1`, expected field identifier")},
    {"sequence key", "? [a]\n: 1\n",
     err<R>("invalid type: sequence, expected field identifier at line 1 column 3"),
     err<R>("invalid type: sequence, expected field identifier")},
};

TEST(RequestFile, Keys) { run_request(kKeyCases); }

// On the text path a key with nothing after it and a key with `~` are different: `info:` gives the
// default and `info: ~` is an error. The value path sees null for both and gives the default. A
// plain `0123` stays text on both paths because a leading zero is no integer form, whereas `true`
// has already become a boolean on the value path and is refused as a name. Quoting decides for
// null: plain `NULL` gives none, quoted "null" is a name.
Case<R> const kInfoCases[] = {
    {"info with nothing", "info:\n", ok(R{})},
    {"info tilde", "info: ~\n",
     err<R>("info: invalid type: unit value, expected struct OcInfo at line 1 column 7"), ok(R{})},
    {"type kept as written", "info:\n  type: HTTP\n  seq: -3\n", ok(R{.info = {.type = "HTTP", .seq = -3}})},
    {"text fields take any scalar on the text path", "info:\n  name: 0123\n",
     ok(R{.info = {.name = "0123"}})},
    {"a flag is no text on the value path", "info:\n  name: true\n", ok(R{.info = {.name = "true"}}),
     err<R>("invalid type: boolean `true`, expected a string")},
    {"null spellings give none", "info:\n  name: NULL\n  type: Null\n  seq: ~\n", ok(R{})},
    {"quoted null is text", "info:\n  name: \"null\"\n", ok(R{.info = {.name = "null"}})},
    {"null tag with content", "info:\n  seq: !!null x\n",
     err<R>("info.seq: invalid value: string \"x\", expected null at line 2 column 8"),
     err<R>("invalid value: string \"x\", expected null at line 2 column 8")},
};

TEST(RequestFile, Info) { run_request(kInfoCases); }

// `tags` is read beside the listed keys of `info` and never makes the file
// unreadable: another form gives what it can, or nothing.
Case<R> const kTagCases[] = {
    {"a sequence of texts", "info:\n  tags: [smoke, fast]\n", ok(R{.info = {.tags = {"smoke", "fast"}}})},
    {"a lone text is one tag", "info:\n  name: a\n  tags: smoke\n",
     ok(R{.info = {.name = "a", .tags = {"smoke"}}})},
    {"a lone scalar is a text on the text path", "info:\n  tags: 3\n", ok(R{.info = {.tags = {"3"}}}),
     ok(R{})},
    {"null spellings and nothing give none", "info:\n  tags: ~\n  name: a\n", ok(R{.info = {.name = "a"}})},
    {"an empty value gives none", "info:\n  tags:\n  name: a\n", ok(R{.info = {.name = "a"}})},
    {"a mapping is passed over", "info:\n  name: a\n  tags: {x: [1, 2]}\n  seq: 2\n",
     ok(R{.info = {.name = "a", .seq = 2}})},
    {"elements of another kind are passed over", "info:\n  tags: [smoke, {x: 1}, [y], 4]\n",
     ok(R{.info = {.tags = {"smoke", "4"}}}), ok(R{.info = {.tags = {"smoke"}}})},
    // A repeat is passed over as a key the format does not list is; the
    // parsed document refuses every repeated key.
    {"given twice, the first counts", "info:\n  name: a\n  tags: smoke\n  tags: [b]\n",
     ok(R{.info = {.name = "a", .tags = {"smoke"}}}),
     err<R>("duplicate entry with key \"tags\" at line 2 column 3")},
    {"a listed key of info twice still fails", "info:\n  name: a\n  name: b\n",
     err<R>("info: duplicate field `name` at line 2 column 3"),
     err<R>("duplicate entry with key \"name\" at line 2 column 3")},
};

TEST(RequestFile, InfoTags) { run_request(kTagCases); }

// The integer forms of a signed 64-bit field.
struct IntCase {
    // Inserted as written after `seq: `, so quotes and brackets in it are YAML syntax and not part
    // of the value.
    char const* scalar;
    std::optional<std::int64_t> value;  // none: fails on both paths
};

// Prefixes count only in lower case and may follow a sign: `0x1F` is 16 + 15 = 31, `0o17` is 8 + 7
// = 15, `-0x10` is -16. A leading zero, an underscore, a fraction or quotes make the scalar
// something other than an integer. Both ends of the 64-bit range are read, and one past the upper
// end fails.
TEST(RequestFile, SeqIntegerForms) {
    IntCase const cases[] = {
        {"-5", -5},
        {"+5", 5},
        {"0x1F", 31},
        {"0o17", 15},
        {"0b101", 5},
        {"-0x10", -16},
        {"0", 0},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"007", {}},
        {"5.0", {}},
        {"1_000", {}},
        {"0X1F", {}},
        {"'5'", {}},
        {"true", {}},
        {"9223372036854775808", {}},
        {"[1]", {}},
    };
    for (auto const& c : cases) {
        std::string text = std::string("info:\n  seq: ") + c.scalar + "\n";
        SCOPED_TRACE(text);
        auto t = read_request_yaml(text);
        auto parsed = platform::yaml::parse(text);
        // Each scalar, including the refused ones, must be valid YAML, so that a failure on the
        // value path comes from reading the field and not from the parser.
        ASSERT_TRUE(parsed.has_value());
        auto v = parse_request_value(*parsed);
        if (c.value) {
            ASSERT_TRUE(t.has_value()) << t.error().message;
            ASSERT_TRUE(v.has_value()) << v.error().message;
            // Both sides are optional, so this fails on an absent seq as well as on a wrong
            // number.
            EXPECT_EQ(t->info.seq, c.value);
            EXPECT_EQ(v->info.seq, c.value);
        } else {
            ASSERT_FALSE(t.has_value());
            ASSERT_FALSE(v.has_value());
            // Only the end is compared, since the start names the kind found, such as a string, a
            // boolean or a sequence. Column 8 is where the scalar begins: two spaces, `seq:` and
            // one space take up seven columns.
            EXPECT_TRUE(t.error().message.ends_with("expected i64 at line 2 column 8")) << t.error().message;
            // The value path has the same ending without a position, because the generic value
            // does not say where it stood in the text.
            EXPECT_TRUE(v.error().message.ends_with("expected i64")) << v.error().message;
        }
    }
}

// The full messages for three of the refused forms. One past the largest i64 is called an invalid
// type on the text path and an invalid value on the value path, so the wording cannot be shared
// between the two readers. `3.0` is refused although it has no fractional part.
TEST(RequestFile, SeqOutOfRangeIsTypeOnTextAndValueOnValuePath) {
    // The array is a temporary that lives until the call returns, which is long enough for the
    // span that run_request takes.
    run_request(std::array{
        Case<R>{
            "one past the largest", "info:\n  seq: 9223372036854775808\n",
            err<R>("info.seq: invalid type: integer `9223372036854775808`, expected i64 at line 2 column 8"),
            err<R>("invalid value: integer `9223372036854775808`, expected i64")},
        Case<R>{"a fraction", "info:\n  seq: 3.0\n",
                err<R>("info.seq: invalid type: floating point `3.0`, expected i64 at line 2 column 8"),
                err<R>("invalid type: floating point `3.0`, expected i64")},
        Case<R>{"a quoted number", "info:\n  seq: '3'\n",
                err<R>("info.seq: invalid type: string \"3\", expected i64 at line 2 column 8"),
                err<R>("invalid type: string \"3\", expected i64")},
    });
}

// `http` is optional, so nothing or `~` leaves it out, while `{}` gives a present record with
// defaults. Inside it, method is plain text: on the text path an empty value gives "" and not GET,
// and `~` gives the one-character text "~". The value path sees null in both and refuses it. For
// `headers: ~` it is the other way round, an error on the text path and an empty list on the value
// path. An error in a list element names its index, counted from zero, so the second header is
// `headers[1]`.
Case<R> const kHttpCases[] = {
    {"http with nothing", "http:\n", ok(R{})},
    {"http tilde", "http: ~\n", ok(R{})},
    {"http empty mapping", "http: {}\n", ok(R{.http = OcHttp{}})},
    {"url only keeps GET", "http:\n  url: https://x\n", ok(R{.http = http_with("GET", "https://x")})},
    {"method kept as written", "http:\n  method: post\n", ok(R{.http = http_with("post", "")})},
    {"method with nothing", "http:\n  method:\n", ok(R{.http = http_with("", "")}),
     err<R>("invalid type: unit value, expected a string")},
    {"method tilde is the text", "http:\n  method: ~\n", ok(R{.http = http_with("~", "")}),
     err<R>("invalid type: unit value, expected a string")},
    {"plain number url", "http:\n  url: 8080\n", ok(R{.http = http_with("GET", "8080")}),
     err<R>("invalid type: integer `8080`, expected a string")},
    {"headers tilde", "http:\n  headers: ~\n",
     err<R>("http.headers: invalid type: unit value, expected a sequence at line 2 column 12"),
     ok(R{.http = OcHttp{}})},
    {"headers mapping", "http:\n  headers: {a: b}\n",
     err<R>("http.headers: invalid type: map, expected a sequence at line 2 column 12"),
     err<R>("invalid type: map, expected a sequence")},
    {"error in the second header", "http:\n  headers:\n  - name: a\n  - name: b\n    value: [x]\n",
     err<R>("http.headers[1].value: invalid type: sequence, expected a string at line 5 column 12"),
     err<R>("invalid type: sequence, expected a string")},
};

TEST(RequestFile, Http) { run_request(kHttpCases); }

// Examples are kept as generic values, so kind and tag must survive: 42 and '42' are different
// elements and `!ex` stays on its value. As their content is stored and not passed over, a
// repeated key inside an example fails on the text path too.
TEST(RequestFile, Examples) {
    // The expected mapping is made by the same parser, which spares building it by hand. The
    // dereference relies on this literal being valid YAML.
    Value mapping = *platform::yaml::parse("{a: 1}");
    run_request(std::array{
        Case<R>{"three kinds in order", "examples:\n- {a: 1}\n- 42\n- '42'\n",
                ok(R{.examples = {mapping, Value(42), Value("42")}})},
        Case<R>{"tags kept", "examples:\n- !ex 1\n", ok(R{.examples = {Value::tagged("!ex", Value(1))}})},
        Case<R>{"nothing", "examples:\n", ok(R{})},
        Case<R>{"tilde", "examples: ~\n",
                err<R>("examples: invalid type: unit value, expected a sequence at line 1 column 11"),
                ok(R{})},
        Case<R>{"repeated key in an example", "examples:\n- {a: 1, a: 2}\n",
                err<R>("examples[0]: duplicate entry with key \"a\" at line 2 column 3"),
                err<R>("duplicate entry with key \"a\" at line 2 column 3")},
    });
}

// Auth is either a text or a config, and the form of the node decides which. Nothing and `~` mean
// no auth, but a quoted empty string is a text that is present. A plain number matches neither
// form even on the text path, although `url: 8080` is read there as text. A local tag has an error
// of its own that does not mention the variants.
TEST(RequestFile, Auth) {
    OcAuthConfig basic;
    basic.type = "basic";
    basic.username = "u";
    // Wraps the auth in an http section that is otherwise default, so the cases also check that
    // reading auth leaves the neighbouring fields alone.
    auto with_auth = [](OcAuth a) {
        OcHttp h;
        h.auth = std::move(a);
        return R{.http = h};
    };
    run_request(std::array{
        Case<R>{"plain word is the text form", "http:\n  auth: inherit\n", ok(with_auth(OcAuth("inherit")))},
        Case<R>{"quoted empty text", "http:\n  auth: ''\n", ok(with_auth(OcAuth("")))},
        Case<R>{"nothing is none", "http:\n  auth:\n", ok(R{.http = OcHttp{}})},
        Case<R>{"tilde is none", "http:\n  auth: ~\n", ok(R{.http = OcHttp{}})},
        Case<R>{"config form", "http:\n  auth:\n    type: basic\n    username: u\n",
                ok(with_auth(OcAuth(basic)))},
        Case<R>{
            "empty mapping", "http:\n  auth: {}\n",
            err<R>("http.auth: data did not match any variant of untagged enum OcAuth at line 2 column 9"),
            err<R>("data did not match any variant of untagged enum OcAuth")},
        Case<R>{
            "a number", "http:\n  auth: 5\n",
            err<R>("http.auth: data did not match any variant of untagged enum OcAuth at line 2 column 9"),
            err<R>("data did not match any variant of untagged enum OcAuth")},
        Case<R>{"local tag", "http:\n  auth: !basic x\n",
                err<R>("http.auth: untagged and internally tagged enums do not support enum input at line 2 "
                       "column 9"),
                err<R>("untagged and internally tagged enums do not support enum input")},
    });
}

// Values under auth are secrets: the failure names no cause and quotes no value.
TEST(RequestFile, AuthErrorStaysCollapsed) {
    // Each input breaks the config at another point: a number or a sequence as password, no
    // `type`, a number deeper down in the credentials, and a list in place of a mapping. All must
    // end in the same message, so the wording does not tell which of these happened.
    char const* inputs[] = {
        "http:\n  auth:\n    type: basic\n    password: 918273\n",
        "http:\n  auth:\n    type: basic\n    password: [s3cr3t]\n",
        "http:\n  auth:\n    password: s3cr3t\n",
        "http:\n  auth:\n    type: oauth2\n    credentials: {clientSecret: 918273}\n",
        "http:\n  auth: [basic, u, 918273]\n",
    };
    for (auto const* input : inputs) {
        SCOPED_TRACE(input);
        auto t = read_request_yaml(input);
        ASSERT_FALSE(t.has_value());
        // The position that follows differs between the inputs, so only the fixed part in front of
        // it is compared.
        EXPECT_TRUE(
            t.error().message.starts_with("http.auth: data did not match any variant of untagged enum "
                                          "OcAuth at line "))
            << t.error().message;
        // The inputs must stay valid YAML, because the parse result is dereferenced without a
        // check.
        auto v = parse_request_value(*platform::yaml::parse(input));
        ASSERT_FALSE(v.has_value());
        // Compared in full, so any added detail such as a field name or a quoted value breaks the
        // test.
        EXPECT_EQ(v.error().message, "data did not match any variant of untagged enum OcAuth");
    }
}

TEST(RequestFile, AuthParseErrorsDoNotQuoteSecrets) {
    // The parser's own error for a bad core-tagged scalar names the scalar;
    // under auth it is collapsed like every other auth failure.
    auto t = read_request_yaml("http:\n  auth:\n    type: basic\n    password: !!int hunter2\n");
    // Fatal on purpose of order: the lines below read the error, which exists only when the read
    // failed.
    ASSERT_FALSE(t.has_value());
    EXPECT_EQ(t.error().message.find("hunter2"), std::string::npos) << t.error().message;
    EXPECT_TRUE(t.error().message.starts_with(
        "http.auth: data did not match any variant of untagged enum OcAuth at line 3 column 5"))
        << t.error().message;

    // Outside auth the parser's error stays as it is.
    auto other = read_request_yaml("examples: !!int hunter2\n");
    ASSERT_FALSE(other.has_value());
    // Shows that the parser does quote the scalar elsewhere. Without this, the check under auth
    // would also pass if the parser never named scalars at all.
    EXPECT_NE(other.error().message.find("hunter2"), std::string::npos);
}

// Null leaves the runtime out, but a tagged null such as `!x` gives a present runtime with
// defaults. Code that asks whether a runtime exists therefore sees a difference between the two.
TEST(RequestFile, RuntimeGoesThroughTheRuntimeReader) {
    OcRuntime rt;
    rt.skip_inherited = {"auth"};
    run_request(std::array{
        Case<R>{"runtime with nothing", "runtime:\n", ok(R{})},
        Case<R>{"runtime tilde", "runtime: ~\n", ok(R{})},
        Case<R>{"tagged null runtime", "runtime: !x\n", ok(R{.runtime = OcRuntime{}})},
        Case<R>{"skip list", "runtime:\n  skipInherited: [auth]\n", ok(R{.runtime = rt})},
        Case<R>{"runtime list", "runtime: [a]\n",
                err<R>("runtime: invalid type: sequence, expected struct OcRuntime at line 1 column 10"),
                err<R>("invalid type: sequence, expected struct OcRuntime")},
    });
}

}  // namespace
}  // namespace domain::opencollection::testing
