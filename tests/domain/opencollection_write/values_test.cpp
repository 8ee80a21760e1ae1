/*
 * Compares the YAML that the writers produce from request state, settings, scripts, examples and
 * auth with exact text, so key order, quoting and left-out keys are part of the contract. Most
 * writers hand back an optional value, which yaml_of turns into text; fill_settings and
 * write_runtime edit a mapping given to them, so their tests start from one that already holds
 * keys. The table tests start from a default state and apply a small edit, which means the
 * defaults also show in the expected text. The OAuth2 test is the exception: it carries one state
 * through several flows, so its steps depend on their order.
 */
#include "domain/opencollection_write/values.h"

#include <gtest/gtest.h>

#include "domain/opencollection_write/auth.h"
#include "domain/opencollection_write/document.h"

namespace domain::opencollection_write {
namespace {

using request::BodyMode;
using request::KeyValue;
using request::MultipartKind;
using request::MultipartParam;
using request::RawFormat;
using request::RequestState;

std::string yaml_of(std::optional<yaml::Value> const& v) {
    if (!v) return "<none>";
    auto text = emit(*v);
    EXPECT_TRUE(text);
    return text ? *text : "";
}

// A row without a name is dropped. A kept row has its value written even when empty, while
// description and disabled appear only when they say something.
TEST(WriterValues, Rows) {
    // The blank row in the middle must leave no trace in the output, and the third row shows both
    // optional keys.
    std::vector<KeyValue> rows = {{"a", "", "", true}, {"", "", "", false}, {"b", "2", "note", false}};
    EXPECT_EQ(yaml_of(key_value_rows(rows)),
              "- name: a\n  value: ''\n- name: b\n  value: '2'\n  description: note\n  disabled: true\n");
    // With nothing left after blank rows are dropped there is no value at all, rather than an
    // empty list.
    EXPECT_FALSE(key_value_rows(std::vector<KeyValue>{{"", "", "", true}}));
    // Query and path rows share one list, query first, and the type key is what tells them apart
    // when read back.
    EXPECT_EQ(yaml_of(params_value(std::vector<KeyValue>{{"q", "1", "", true}},
                                   std::vector<KeyValue>{{"id", "7", "", true}})),
              "- name: q\n  value: '1'\n  type: query\n- name: id\n  value: '7'\n  type: path\n");
    // Equality skips blank rows wherever they stand: here the blank one has moved from the middle
    // to the front and the lists still match.
    EXPECT_TRUE(key_value_rows_equal(rows, std::vector<KeyValue>{{"", "", "", true}, rows[0], rows[2]}));
    // The order of named rows does count. These are the same two rows swapped.
    EXPECT_FALSE(key_value_rows_equal(rows, std::vector<KeyValue>{rows[2], rows[0]}));
    // A change of the enabled flag alone is a difference, since it changes what gets written.
    auto enabled = rows;
    enabled[2].enabled = true;
    EXPECT_FALSE(key_value_rows_equal(rows, enabled));
    EXPECT_FALSE(key_value_rows_equal(rows, std::vector<KeyValue>{rows[0]}));
}

// Pins which body keys each mode writes, and above all when the data key or the whole block is
// left out.
TEST(WriterValues, Bodies) {
    struct Case {
        char const* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing; one
        // with a capture would not convert.
        void (*edit)(RequestState&);
        char const* yaml;
    };
    // An empty body in the default text format writes no block, but an empty JSON body still does,
    // because otherwise the chosen format would be lost. Form, multipart and GraphQL modes with no
    // content keep their type line and drop data. Binary file mode instead writes one selected
    // entry with an empty path.
    Case const cases[] = {
        {"empty text", [](RequestState&) {}, "<none>"},
        {"empty json", [](RequestState& r) { r.raw_format = RawFormat::json; }, "type: json\ndata: ''\n"},
        {"sparql",
         [](RequestState& r) {
             r.raw_format = RawFormat::sparql;
             r.body = "ASK {}";
         },
         "type: sparql\ndata: ASK {}\n"},
        {"text with lines", [](RequestState& r) { r.body = "a\nb\n"; }, "type: text\ndata: |\n  a\n  b\n"},
        {"form without rows", [](RequestState& r) { r.body_mode = BodyMode::form_url_encoded; },
         "type: form-urlencoded\n"},
        {"form",
         [](RequestState& r) {
             // The blank second row is dropped, so data holds one row although two were set.
             r.body_mode = BodyMode::form_url_encoded;
             r.form_params = {{"a", "1", "", true}, {"", "", "", true}};
         },
         "type: form-urlencoded\ndata:\n- name: a\n  value: '1'\n"},
        {"multipart",
         [](RequestState& r) {
             // A text part has a scalar value, while a file part has a list: f has no path and
             // gives [], g gives a list of one. The content type, description, disabled flag and
             // file name are written for the parts that set them and left out for the others.
             r.body_mode = BodyMode::multipart_form;
             r.multipart_params = {MultipartParam{"t", "x", MultipartKind::text, "text/plain", "d", false},
                                   MultipartParam{"f", "", MultipartKind::file, "", "", true},
                                   MultipartParam{"g", "a/b.png", MultipartKind::file, "", "", true},
                                   MultipartParam{"h", "c.csv", MultipartKind::file, "", "", true, "r.csv"}};
         },
         "type: multipart-form\ndata:\n- name: t\n  type: text\n  value: x\n  contentType: text/plain\n"
         "  description: d\n  disabled: true\n- name: f\n  type: file\n  value: []\n- name: g\n  type: file\n"
         "  value:\n  - a/b.png\n- name: h\n  type: file\n  value:\n  - c.csv\n  fileName: r.csv\n"},
        {"multipart without parts", [](RequestState& r) { r.body_mode = BodyMode::multipart_form; },
         "type: multipart-form\n"},
        {"graphql",
         [](RequestState& r) {
             // The emitter quotes the query because a plain scalar that starts with a brace would
             // be read as a YAML flow mapping.
             r.body_mode = BodyMode::graph_ql;
             r.graphql.query = "{ me }";
         },
         "type: graphql\ndata:\n  query: '{ me }'\n"},
        {"graphql empty", [](RequestState& r) { r.body_mode = BodyMode::graph_ql; }, "type: graphql\n"},
        {"file", [](RequestState& r) { r.body_mode = BodyMode::binary_file; },
         "type: file\ndata:\n- filePath: ''\n  selected: true\n"},
    };
    for (auto const& c : cases) {
        // A new state for each case keeps the edits of one from leaking into the next.
        RequestState r;
        c.edit(r);
        EXPECT_EQ(yaml_of(body_value(r)), c.yaml) << c.name;
    }
}

// fill_settings works on a mapping that may already exist: it must keep keys it does not know,
// overwrite its own and remove those that no longer apply.
TEST(WriterValues, Settings) {
    yaml::Mapping m;
    m.set(yaml::Value("custom"), yaml::Value(1));
    // The settings below name no proxy, so this old entry has to go; left in place, it would come
    // back as a setting on the next read.
    m.set(yaml::Value("proxy"), yaml::Value("old"));
    request::RequestSettings s;
    // Seconds in the state become milliseconds in the file: 30 is written as 30000.
    s.timeout_secs = 30;
    fill_settings(m, s);
    // encodeUrl stands right after custom, in the slot proxy had, whereas in the fresh mapping
    // below it follows verifySsl. That is the order you get when a removal moves the last key into
    // the gap, so a removal that shifts keys would change this text.
    EXPECT_EQ(yaml_of(yaml::Value(m)),
              "custom: 1\nencodeUrl: true\nfollowRedirects: true\nmaxRedirects: 10\ntimeout: "
              "30000\nverifySsl: true\n");
    yaml::Mapping fresh;
    // Multiplying this by 1000 does not fit in 64 bits. The result must stop at the largest value,
    // 18446744073709551615, and not wrap round to a short timeout.
    s.timeout_secs = UINT64_MAX / 10;
    // The spaces around the URL are trimmed before it is written.
    s.proxy_url = "  http://proxy:1  ";
    s.follow_redirects = false;
    fill_settings(fresh, s);
    EXPECT_EQ(yaml_of(yaml::Value(fresh)),
              "followRedirects: false\nmaxRedirects: 10\ntimeout: 18446744073709551615\nverifySsl: true\n"
              "encodeUrl: true\nproxy: http://proxy:1\n");
}

// An empty value is left out here, unlike in header rows, and a switched-off variable gets
// "enabled: false" rather than "disabled: true". The text true is quoted so that it reads back as
// a string, and the boolean kind leaves no key of its own.
TEST(WriterValues, Variables) {
    std::vector<request::EnvVar> vars = {{"a", "", true, false, false, {}},
                                         {"b", "true", false, true, false, request::EnvVarKind::boolean}};
    EXPECT_EQ(yaml_of(variables_value(vars)),
              "- name: a\n- name: b\n  value: 'true'\n  enabled: false\n  secret: true\n");
}

// write_runtime replaces the runtime block as a whole and builds it from two sources: the scripts,
// assertions and skip list in rt, and the request variables in vars.
TEST(WriterValues, Runtime) {
    opencollection::RequestRuntime rt;
    rt.scripts = {
        {opencollection::ScriptKind::after_response, "pm.test()", opencollection::ScriptSyntax::postman},
        {opencollection::ScriptKind::tests, "x", opencollection::ScriptSyntax::rhai}};
    // A missing value and an empty one differ: isJson has none and gets no value key, while the
    // last assertion compares with an empty string and must write it as ''.
    rt.assertions = {{"res.status", "eq", std::string("200"), "", false},
                     {"res.body", "isJson", std::nullopt, "d", true},
                     {"a", "eq", std::string(""), "", false}};
    rt.skip_inherited = {"auth"};
    request::RequestVars vars;
    vars.pre_request = {{"v", "1", true, false, false, {}}};
    // Variables set after the response do not join the variables list. They become set-variable
    // actions with a selector and a scope, and the false at the end turns into "disabled: true".
    vars.post_response = {{"token", "res.body.token", request::VarTarget::collection, false}};
    yaml::Mapping doc;
    doc.set(yaml::Value("info"), yaml::Value(yaml::Mapping{}));
    yaml::Mapping old_runtime;
    // This key is gone from the expected text. Unknown keys inside runtime are not kept, in
    // contrast to those fill_settings finds.
    old_runtime.set(yaml::Value("unknown"), yaml::Value(1));
    doc.set(yaml::Value("runtime"), yaml::Value(old_runtime));
    // A key after runtime shows that the new block takes the place of the old one instead of
    // moving to the end.
    doc.set(yaml::Value("examples"), yaml::Value(yaml::Sequence{}));
    write_runtime(doc, rt, vars);
    EXPECT_EQ(
        *serialise_document(doc),
        "info: {}\n\nruntime:\n  variables:\n  - name: v\n    value: '1'\n  scripts:\n  - type: "
        "after-response\n"
        "    code: pm.test()\n    syntax: postman\n  - type: tests\n    code: x\n  assertions:\n"
        "  - expression: res.status\n    operator: eq\n    value: '200'\n  - expression: res.body\n"
        "    operator: isJson\n    description: d\n    disabled: true\n  - expression: a\n    operator: eq\n"
        "    value: ''\n  skipInherited:\n  - auth\n  actions:\n  - type: set-variable\n    phase: "
        "after-response\n"
        "    selector:\n      expression: res.body.token\n    variable:\n      name: token\n      scope: "
        "collection\n"
        "    disabled: true\n\nexamples: []\n");
    // With nothing to write the runtime key is removed, not left as an empty mapping, and the keys
    // around it stay.
    write_runtime(doc, {}, {});
    EXPECT_EQ(*serialise_document(doc), "info: {}\n\nexamples: []\n");
}

// A Content-Type header decides before the body is looked at, so "{}" sent as text/xml is xml.
// Without a usable header the body decides: text that parses as JSON is json, the rest is text.
TEST(WriterValues, ExampleBodyType) {
    using H = std::vector<response::HeaderPair>;
    struct Case {
        H headers;
        char const* body;
        char const* type;
    };
    // Header names and media types match in either case, and parameters after the semicolon are
    // ignored. In the row with two headers the first is empty; the second is not consulted, so the
    // body "[1]" makes it json.
    Case const cases[] = {
        {{{"Content-Type", "Application/JSON"}}, "x", "json"},
        {{{"content-type", "text/xml"}}, "{}", "xml"},
        {{{"CONTENT-TYPE", "text/html; charset=utf-8"}}, "{}", "html"},
        {{{"content-type", "text/plain"}}, "{}", "text"},
        {{{"content-type", ""}, {"content-type", "text/xml"}}, "[1]", "json"},
        {{}, " {\"a\": 1} ", "json"},
        {{}, "not json", "text"},
    };
    for (auto const& c : cases) EXPECT_EQ(example_body_type(c.headers, c.body), c.type) << c.body;
}

// An example has a request and a response side, each written when it holds something.
TEST(WriterValues, Examples) {
    response::ResponseExample e;
    e.name = "ok";
    e.request_url = "https://x";
    e.headers = {{"Content-Type", "application/json"}};
    // The body is stored as text, so it comes out as a quoted string and not as a nested YAML
    // mapping.
    e.body = "{\"a\":1}";
    e.status = 200;
    // With a name alone, not even the default method is written. GET appears for the first example
    // because that one has a URL.
    response::ResponseExample bare;
    bare.name = "bare";
    std::vector<response::ResponseExample> list = {e, bare};
    EXPECT_EQ(yaml_of(examples_value(list)),
              "- name: ok\n  request:\n    url: https://x\n    method: GET\n  response:\n    status: 200\n   "
              " headers:\n"
              "    - name: Content-Type\n      value: application/json\n    body:\n      type: json\n      "
              "data: '{\"a\":1}'\n"
              // A side with nothing in it is left out: it reads back just as empty.
              "- name: bare\n");
    // An empty list yields no value, so the caller has no examples key to write.
    EXPECT_FALSE(examples_value({}));
}

// Sets the kind and leaves the rest at its defaults. The tests reach through aws, oauth1, oauth2
// and edgegrid right after this call, so a default state must already hold those parts.
auth::AuthState kind(auth::AuthKind k) {
    auth::AuthState a;
    a.kind = k;
    return a;
}

// The main credentials of a kind are written even when empty, so that a reader sees which ones it
// takes. Extras such as the AWS profile name or the OAuth1 realm appear once they are set.
TEST(WriterAuth, Blocks) {
    struct Case {
        char const* name;
        auth::AuthState auth;
        char const* yaml;
    };
    // Returns a changed copy, so each table row is built in place and shares nothing with the
    // others.
    auto with = [](auth::AuthKind k, auto edit) {
        auto a = kind(k);
        edit(a);
        return a;
    };
    using auth::AuthKind;
    Case const cases[] = {
        {"none", kind(AuthKind::none), "<none>"},
        {"basic", kind(AuthKind::basic), "type: basic\nusername: ''\npassword: ''\n"},
        {"ntlm", with(AuthKind::ntlm, [](auth::AuthState& a) { a.ntlm_domain = "CORP"; }),
         "type: ntlm\nusername: ''\npassword: ''\ndomain: CORP\n"},
        {"bearer", with(AuthKind::bearer, [](auth::AuthState& a) { a.token = "{{token}}"; }),
         "type: bearer\ntoken: '{{token}}'\n"},
        {"apikey",
         with(AuthKind::api_key,
              [](auth::AuthState& a) {
                  a.api_key_name = "k";
                  a.api_key_location = auth::ApiKeyLocation::query;
              }),
         "type: apikey\nkey: k\nvalue: ''\nplacement: query\n"},
        {"aws", with(AuthKind::aws_sig_v4, [](auth::AuthState& a) { a.aws->profile_name = "p"; }),
         "type: awsv4\naccessKeyId: ''\nsecretAccessKey: ''\nservice: ''\nregion: ''\nprofileName: p\n"},
        {"oauth1",
         with(AuthKind::oauth1,
              [](auth::AuthState& a) {
                  // The key is a path here, so privateKey becomes a mapping with type file. The
                  // type tells a reader that the value names a file and is not the key text.
                  a.oauth1->signature_method = auth::OAuth1SignatureMethod::rsa_sha256;
                  a.oauth1->private_key = "/keys/k.pem";
                  a.oauth1->private_key_is_file = true;
                  a.oauth1->placement = auth::OAuth1Placement::body;
                  a.oauth1->include_body_hash = true;
                  a.oauth1->realm = "r";
              }),
         "type: oauth1\nconsumerKey: ''\nconsumerSecret: ''\nsignatureMethod: RSA-SHA256\nprivateKey:\n  "
         "type: file\n"
         "  value: /keys/k.pem\nrealm: r\nplacement: body\nincludeBodyHash: true\n"},
        {"edgegrid",
         with(AuthKind::akamai_edgegrid, [](auth::AuthState& a) { a.edgegrid->max_body_size = " 131072 "; }),
         "type: akamai-edgegrid\naccessToken: ''\nclientToken: ''\nclientSecret: ''\nmaxBodySize: 131072\n"},
    };
    for (auto const& c : cases) EXPECT_EQ(yaml_of(write_auth(c.auth)), c.yaml) << c.name;
}

// The size is typed as free text. It is written as a number when it reads as one and is otherwise
// kept as typed, so no input is lost.
TEST(WriterAuth, EdgeGridBodySize) {
    struct Case {
        char const* text;
        char const* yaml;
    };
    // "+5" reads as 5, but a lone "+" has no digits and stays text. The twenty nines are too large
    // for 64 bits, so they stay text too, and the emitter quotes them to keep them from looking
    // like a number. Blank text leaves the key out.
    Case const cases[] = {{"131072", "131072"},
                          {"128k", "128k"},
                          {"+5", "5"},
                          {"+", "+"},
                          {"99999999999999999999", "'99999999999999999999'"},
                          {"  ", "<absent>"}};
    for (auto const& c : cases) {
        auto a = kind(auth::AuthKind::akamai_edgegrid);
        a.edgegrid->max_body_size = c.text;
        auto block = write_auth(a);
        auto const* size = block->as_mapping().find("maxBodySize");
        // Emitted text ends in a line break, so one is added to both the expected text and the
        // marker for a missing key.
        EXPECT_EQ(size ? yaml_of(*size) : "<absent>\n", std::string(c.yaml) + "\n") << c.text;
    }
}

// Each step changes the state the previous one left. Fields that the next flow does not use
// therefore remain set, and their absence from the text shows that the writer picks keys by flow.
TEST(WriterAuth, OAuth2Flows) {
    auto a = kind(auth::AuthKind::oauth2);
    a.oauth2->authorize_url = "https://a/authorize";
    a.oauth2->access_token_url = "https://a/token";
    a.oauth2->refresh_token_url = "https://a/refresh";
    a.oauth2->client_id = "id";
    a.oauth2->client_secret = "secret";
    a.oauth2->state = "s";
    a.oauth2->scope = "read";
    // A token already obtained must not reach the file; the expected texts below do not contain
    // it.
    a.oauth2->token.access_token = "obtained";
    // Parameters are grouped by stage, with the authorization group first although the refresh one
    // is listed first here. The one whose name is a single space counts as blank and is dropped.
    a.oauth2->params = {
        {auth::OAuth2ParamStage::refresh, "r", "1", auth::OAuth2ParamPlacement::header, false},
        {auth::OAuth2ParamStage::authorization, " ", "x", auth::OAuth2ParamPlacement::query, true},
        {auth::OAuth2ParamStage::authorization, "aud", "api", auth::OAuth2ParamPlacement::query, true}};
    EXPECT_EQ(
        yaml_of(write_auth(a)),
        "type: oauth2\nflow: authorization_code\nauthorizationUrl: https://a/authorize\naccessTokenUrl: "
        "https://a/token\n"
        "refreshTokenUrl: https://a/refresh\ncallbackUrl: http://127.0.0.1:8788/callback\ncredentials:\n  "
        "clientId: id\n"
        "  clientSecret: secret\n  placement: body\nscope: read\nstate: s\npkce: {}\ntokenConfig:\n  "
        "placement:\n"
        "    header: Bearer\n  source: access_token\nsettings:\n  autoFetchToken: true\n  autoRefreshToken: "
        "false\n"
        "additionalParameters:\n  authorizationRequest:\n  - name: aud\n    value: api\n    placement: "
        "query\n"
        "  refreshTokenRequest:\n  - name: r\n    value: '1'\n    placement: header\n    disabled: true\n");

    // The implicit flow has no token request, so the token and refresh URLs, the client secret,
    // the credentials placement and pkce all disappear, though the state still holds them.
    a.oauth2->grant_type = auth::OAuth2GrantType::implicit;
    a.oauth2->params.clear();
    a.oauth2->token_placement = auth::OAuth2TokenPlacement::query;
    a.oauth2->token_source = auth::OAuth2TokenSource::id_token;
    EXPECT_EQ(yaml_of(write_auth(a)),
              "type: oauth2\nflow: implicit\nauthorizationUrl: https://a/authorize\ncallbackUrl: "
              "http://127.0.0.1:8788/callback\n"
              "credentials:\n  clientId: id\nscope: read\nstate: s\ntokenConfig:\n  placement:\n    query: "
              "access_token\n"
              "  source: id_token\nsettings:\n  autoFetchToken: true\n  autoRefreshToken: false\n");

    // The password flow has no browser step: the authorization URL, callback, state and pkce go,
    // and the token URLs return. The id_token source stays because the previous step set it.
    a.oauth2->grant_type = auth::OAuth2GrantType::password;
    a.oauth2->client_auth = auth::OAuth2ClientAuth::basic_header;
    a.oauth2->token_placement = auth::OAuth2TokenPlacement::header;
    // The prefix is trimmed to Token before it is written.
    a.oauth2->token_header_prefix = " Token ";
    a.username = "u";
    // An empty client secret is left out, while the empty password of the resource owner is still
    // written as ''.
    a.oauth2->client_secret.clear();
    EXPECT_EQ(
        yaml_of(write_auth(a)),
        "type: oauth2\nflow: resource_owner_password_credentials\naccessTokenUrl: https://a/token\n"
        "refreshTokenUrl: https://a/refresh\ncredentials:\n  clientId: id\n  placement: basic_auth_header\n"
        "resourceOwner:\n  username: u\n  password: ''\nscope: read\ntokenConfig:\n  placement:\n    header: "
        "Token\n"
        "  source: id_token\nsettings:\n  autoFetchToken: true\n  autoRefreshToken: false\n");

    // PKCE has three written forms: an empty mapping when on with the default method, as in the
    // first step, "disabled: true" when off, and the method name when it is plain.
    a.oauth2->grant_type = auth::OAuth2GrantType::authorization_code;
    a.oauth2->pkce = false;
    auto text = yaml_of(write_auth(a));
    EXPECT_NE(text.find("pkce:\n  disabled: true\n"), std::string::npos);
    a.oauth2->pkce = true;
    a.oauth2->pkce_method = auth::OAuth2PkceMethod::plain;
    text = yaml_of(write_auth(a));
    EXPECT_NE(text.find("pkce:\n  method: plain\n"), std::string::npos) << text;
}

// Fetching a token changes the state but not what the user configured, so a comparison for unsaved
// changes has to go through auth_for_comparison.
TEST(WriterAuth, ComparisonIgnoresTheObtainedToken) {
    auto a = kind(auth::AuthKind::oauth2);
    auto b = a;
    b.oauth2->token = {"at", "Bearer", "rt", 17, "s", "it"};
    // This also shows that copying the state copies the OAuth2 part: if a and b shared it, the new
    // token would show in both and they would be equal.
    EXPECT_NE(a, b);
    EXPECT_EQ(auth_for_comparison(a), auth_for_comparison(b));
    // A configured field still counts after the token is set aside.
    b.oauth2->client_id = "x";
    EXPECT_NE(auth_for_comparison(a), auth_for_comparison(b));
}

}  // namespace
}  // namespace domain::opencollection_write
