/*
 * Checks the readers for collection roots, folders, headers, linked manifests and request
 * defaults. The tables go through `run_text`, so they pin the text path alone and need one outcome
 * per case; many of them separate a missing key, a key with nothing after it, `~` and an empty
 * mapping. The fixture tests then read whole files from the test data folder and compare the
 * records field by field. Two fixtures are read as two record types each, to show that both
 * readers take the same document.
 */
#include "domain/opencollection/collection.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "cases.h"
#include "platform/yaml/parse.h"
#include "support/test_data.h"

namespace domain::opencollection::testing {
namespace {

using platform::yaml::Value;

// Dereferences the parse result unchecked, so `text` must be valid YAML.
Value parsed_collection(char const* text) { return *platform::yaml::parse(text); }

// A file that cannot be opened gives an empty string, not an error. For a `CollectionRoot` an
// empty document is a valid default record, so a missing fixture shows up there as failed field
// comparisons, not as a read error.
std::string fixture(char const* name) {
    // Binary mode keeps the bytes as stored, with no line ending translation on platforms that do
    // one.
    std::ifstream in(std::string(VELMOR_TEST_DATA) + "/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// `info` may be null, yet a null still counts as the key's first appearance, so a second `info` is
// a duplicate. `variables` is stricter: an empty list is fine, `~` is not. A `~` under `name`
// leaves the name at its default while `info` itself is present, which differs from a null `info`.
Case<CollectionRoot> const kRootCases[] = {
    {"empty document", "", ok(CollectionRoot{})},
    {"info tilde", "info: ~\n", ok(CollectionRoot{})},
    {"info with nothing", "info:\n", ok(CollectionRoot{})},
    {"name tilde", "info: {name: ~, type: x}\n", ok(CollectionRoot{.info = CollectionInfo{}})},
    {"version key and others skipped", "opencollection: \"1.0.0\"\nbundled: [1, {a: b}]\n",
     ok(CollectionRoot{})},
    {"variables tilde", "variables: ~\n",
     err<CollectionRoot>("variables: invalid type: unit value, expected a sequence at line 1 column 12")},
    {"variables empty", "variables: []\n", ok(CollectionRoot{})},
    {"info twice after null", "info: ~\ninfo: {}\n", err<CollectionRoot>("duplicate field `info`")},
    {"root as tilde", "~\n", err<CollectionRoot>("invalid type: unit value, expected struct CollectionRoot")},
    {"info as a list", "info: [a]\n",
     err<CollectionRoot>("info: invalid type: sequence, expected struct CollectionInfo at line 1 column 7")},
};

TEST(Collection, Root) { run_text<CollectionRoot>(kRootCases); }

// The same `info: ~` that a collection root accepts is refused here, though `info:` with nothing
// after it still reads as the default. `request: {}` must give a present but empty record, while
// `request: ~` gives none, so the two must not be merged.
Case<FolderFile> const kFolderCases[] = {
    {"empty document", "", ok(FolderFile{})},
    {"info tilde", "info: ~\n",
     err<FolderFile>("info: invalid type: unit value, expected struct OcInfo at line 1 column 7")},
    {"info with nothing", "info:\n", ok(FolderFile{})},
    {"request tilde", "request: ~\n", ok(FolderFile{})},
    {"request empty", "request: {}\n", ok(FolderFile{.request = OcRequestDefaults{}})},
    {"folder as a list", "- a\n", err<FolderFile>("invalid type: sequence, expected struct FolderFile")},
};

TEST(Collection, Folder) { run_text<FolderFile>(kFolderCases); }

// Builds the smallest record that reads successfully, with all but `extensions` at its default.
// Expected headers start from it and change only what their case is about.
CollectionFile header(std::string id, std::int64_t order) {
    CollectionFile f;
    f.extensions = EntityExtensions{EntityExtension{std::move(id), order}};
    return f;
}

// The id and order here must match the `header("c", 1)` that the case using it expects.
constexpr char kExt[] = "extensions: {velmor: {id: c, order: 1}}\n";

// `extensions.velmor` is required. With nothing after `extensions:` the reader goes into an empty
// record and misses `velmor`, reported at column 12, just past the 11 characters of the key. With
// `~` the value itself has the wrong type, at column 13. `info: ~` is accepted but `runtime: ~` is
// not. An empty list element is read as an empty record too, so it fails on its missing `name`.
Case<CollectionFile> const kHeaderCases[] = {
    {"empty document", "", err<CollectionFile>("missing field `extensions`")},
    {"no extensions", "info: {name: a}\n", err<CollectionFile>("missing field `extensions`")},
    {"extensions with nothing", "extensions:\n",
     err<CollectionFile>("extensions: missing field `velmor` at line 1 column 12")},
    {"extensions tilde", "extensions: ~\n",
     err<CollectionFile>("extensions: invalid type: unit value, expected struct EntityExtensions at line 1 "
                         "column 13")},
    {"smallest header", kExt, ok(header("c", 1))},
    {"info tilde", "info: ~\nextensions: {velmor: {id: c, order: 1}}\n", ok(header("c", 1))},
    {"runtime tilde", "runtime: ~\nextensions: {velmor: {id: c, order: 1}}\n",
     err<CollectionFile>(
         "runtime: invalid type: unit value, expected struct RequestRuntime at line 1 column 10")},
    {"runtime with nothing", "runtime:\nextensions: {velmor: {id: c, order: 1}}\n", ok(header("c", 1))},
    {"name tilde is text", "info: {name: ~}\nextensions: {velmor: {id: c, order: 1}}\n",
     [] {
         // The lambda is called on the spot, so that the entry can change one field of the
         // smallest header. A `~` name is the text "~" in this record, whereas in `CollectionInfo`
         // it leaves the default.
         auto h = header("c", 1);
         h.info = NamedInfo{"~"};
         return ok(h);
     }()},
    {"variable element with nothing", "variables:\n-\nextensions: {velmor: {id: c, order: 1}}\n",
     err<CollectionFile>("variables[0]: missing field `name` at line 2 column 2")},
};

TEST(Collection, Header) { run_text<CollectionFile>(kHeaderCases); }

// Unlike the header, a manifest may lack its extensions, and null is accepted at both levels:
// `extensions: ~` leaves the record out, `velmor: ~` keeps `extensions` present with an unset
// `velmor`. Once `velmor` is a mapping its fields are required again, so an id without an order
// fails.
Case<LinkedCollectionManifest> const kManifestCases[] = {
    {"empty document", "", ok(LinkedCollectionManifest{})},
    {"extensions tilde", "extensions: ~\n", ok(LinkedCollectionManifest{})},
    {"extensions empty", "extensions: {}\n",
     ok(LinkedCollectionManifest{.extensions = LinkedManifestExtensions{}})},
    {"velmor tilde", "extensions: {velmor: ~}\n",
     ok(LinkedCollectionManifest{.extensions = LinkedManifestExtensions{}})},
    {"velmor id alone", "extensions:\n  velmor: {id: a}\n",
     err<LinkedCollectionManifest>("extensions.velmor: missing field `order` at line 2 column 11")},
    {"variables with nothing", "variables:\ninfo: {name: L}\n",
     ok(LinkedCollectionManifest{.info = NamedInfo{"L"}})},
    {"empty info mapping", "info: {}\n", ok(LinkedCollectionManifest{.info = NamedInfo{}})},
};

TEST(Collection, LinkedManifest) { run_text<LinkedCollectionManifest>(kManifestCases); }

// Only `request` is read, so the other keys may hold values of the wrong shape, such as a list
// under `info`, without failing the file. Inside `request` the checks are strict: a quoted `'5'`
// is text and a valid `auth`, but a plain `5` is a number and matches no variant. A null `request`
// followed by another one is still a duplicate.
Case<RequestDefaultsFile> const kDefaultsCases[] = {
    {"no request", "info: {name: f}\n", ok(RequestDefaultsFile{})},
    {"request with nothing", "request:\n", ok(RequestDefaultsFile{})},
    {"request tilde", "request: ~\n", ok(RequestDefaultsFile{})},
    {"request empty", "request: {}\n", ok(RequestDefaultsFile{OcRequestDefaults{}})},
    {"other keys whatever their values",
     "opencollection: 1.0.0\ninfo: [not, a, record]\nvariables: 5\n"
     "runtime: x\nrequest: {auth: inherit}\n",
     ok(RequestDefaultsFile{OcRequestDefaults{.auth = OcAuth("inherit")}})},
    {"request twice after null", "request: ~\nrequest: {}\n",
     err<RequestDefaultsFile>("duplicate field `request`")},
    {"auth twice", "request:\n  auth: a\n  auth: b\n",
     err<RequestDefaultsFile>("request: duplicate field `auth` at line 2 column 3")},
    {"auth tilde", "request: {auth: ~}\n", ok(RequestDefaultsFile{OcRequestDefaults{}})},
    {"auth quoted", "request: {auth: '5'}\n",
     ok(RequestDefaultsFile{OcRequestDefaults{.auth = OcAuth("5")}})},
    {"auth number", "request:\n  auth: 5\n",
     err<RequestDefaultsFile>(
         "request.auth: data did not match any variant of untagged enum OcAuth at line 2 column 9")},
    {"variables forms", "request: {variables: []}\n", ok(RequestDefaultsFile{OcRequestDefaults{}})},
    {"defaults as text", "request: x\n",
     err<RequestDefaultsFile>(
         "request: invalid type: string \"x\", expected struct OcRequestDefaults at line 1 "
         "column 10")},
};

TEST(Collection, RequestDefaults) { run_text<RequestDefaultsFile>(kDefaultsCases); }

TEST(Fixtures, Request) {
    auto text = fixture("request.yml");
    auto r = read_request_yaml(text);
    ASSERT_TRUE(r.has_value()) << r.error().message;
    EXPECT_EQ(r->info, (OcInfo{"Create user", "http", 3}));
    ASSERT_TRUE(r->http);
    auto const& http = *r->http;
    EXPECT_EQ(http.method, "POST");
    EXPECT_EQ(http.url, "{{baseUrl}}/users");
    ASSERT_EQ(http.params.size(), 2u);
    // The file has a plain `42` here, which the text path takes as the text "42". The value path
    // check further down depends on this same number.
    EXPECT_EQ(http.params[1], (OcNamedValue{"id", "42", "path", "", true}));
    EXPECT_EQ(http.headers[1], (OcNamedValue{"X-Trace", "abc", std::nullopt, "for the logs", false}));
    EXPECT_EQ(http.body, (OcBody{.type = "json", .json = "{\"name\": \"Ada\"}\n"}));
    // Both conditions are needed before `config()` is used below: auth has to be present and be a
    // mapping, not plain text such as `inherit`.
    ASSERT_TRUE(http.auth && !http.auth->is_text());
    auto const& auth = http.auth->config();
    EXPECT_EQ(auth.type, "oauth2");
    EXPECT_EQ(auth.access_token_url, "https://auth.example.com/token");
    EXPECT_EQ(auth.client_id, "my-client");
    EXPECT_EQ(auth.client_secret, "{{secret}}");
    EXPECT_EQ(auth.token_config->placement->header, "Authorization");
    EXPECT_EQ(auth.settings, (OcOAuth2Settings{true, std::nullopt}));
    EXPECT_EQ(
        r->settings,
        (OcSettings{
            .follow_redirects = false, .max_redirects = 5u, .timeout = Value(30000), .encode_url = true}));
    ASSERT_TRUE(r->runtime);
    EXPECT_EQ(r->runtime->scripts.size(), 2u);
    EXPECT_EQ(r->runtime->scripts[1].syntax, "postman");
    // The expected value stays the number 201, not text, because this record keeps assertion
    // values as YAML values.
    EXPECT_EQ(r->runtime->assertions, (std::vector<OcAssertion>{{"res.status", "eq", Value(201)}}));
    EXPECT_EQ(r->runtime->variables, (std::vector<OcEnvVar>{{"userId", Value("")}}));
    EXPECT_EQ(r->runtime->actions[0].variable, (OcActionVariable{"userId", "collection"}));
    EXPECT_EQ(r->runtime->skip_inherited, (std::vector<std::string>{"scripts"}));
    EXPECT_EQ(r->examples,
              (std::vector<Value>{parsed_collection("{name: created, response: {status: 201}}")}));

    // The value path refuses the plain number under a text field; quoted,
    // both paths read the same record.
    auto v = parse_request_value(*platform::yaml::parse(text));
    ASSERT_FALSE(v.has_value());
    EXPECT_EQ(v.error().message, "invalid type: integer `42`, expected a string");
    auto at = text.find("value: 42");
    // Stops the test if the fixture no longer contains the plain number; `replace` would throw at
    // `npos`.
    ASSERT_NE(at, std::string::npos);
    // 9 is the length of `value: 42`, so a change to the search text needs a new count as well.
    text.replace(at, 9, "value: \"42\"");
    auto quoted = parse_request_value(*platform::yaml::parse(text));
    ASSERT_TRUE(quoted.has_value()) << quoted.error().message;
    // `r` was read from the unquoted text, so this shows that quoting the number is all the value
    // path needed to reach the same record. The next check shows that the quotes change nothing
    // for the text path.
    EXPECT_EQ(*quoted, *r);
    EXPECT_EQ(read_request_yaml(text).value(), *r);
}

TEST(Fixtures, Root) {
    auto root = platform::records::read_yaml<CollectionRoot>(fixture("opencollection.yml"));
    ASSERT_TRUE(root.has_value()) << root.error().message;
    EXPECT_EQ(root->info, CollectionInfo{"Users API"});
    // The lines below reach through `request` without checks of their own, so the test has to end
    // here if it is absent.
    ASSERT_TRUE(root->request);
    EXPECT_EQ(root->request->auth->config().token, "{{token}}");
    EXPECT_EQ(root->request->variables[0].value, Value("https://api.example.com"));
    EXPECT_EQ(root->request->runtime->scripts[0].code, "console.log(\"root\")");
    EXPECT_EQ(root->variables, (std::vector<OcEnvVar>{{"env", Value("dev"), true, false}}));
    EXPECT_EQ(root->runtime, OcRuntime{});

    // The same file read through the narrower record must give the same `request` as the full
    // root, so the two readers cannot drift apart.
    auto defaults = platform::records::read_yaml<RequestDefaultsFile>(fixture("opencollection.yml"));
    ASSERT_TRUE(defaults.has_value()) << defaults.error().message;
    EXPECT_EQ(defaults->request, root->request);
}

TEST(Fixtures, Folder) {
    auto folder = platform::records::read_yaml<FolderFile>(fixture("folder.yml"));
    ASSERT_TRUE(folder.has_value()) << folder.error().message;
    EXPECT_EQ(folder->info, (OcInfo{"Admin", std::nullopt, 2}));
    EXPECT_EQ(folder->request->auth, OcAuth("inherit"));
    EXPECT_EQ(folder->runtime->assertions[0].value, Value(500));
    // The file record keeps the assertion value as the number 500; the conversion turns it into
    // the text "500" and fills the remaining fields with an empty string and false.
    auto rt = runtime_from_file(folder->runtime);
    EXPECT_EQ(rt.assertions, (std::vector<RuntimeAssertion>{{"res.status", "lt", "500", "", false}}));
}

TEST(Fixtures, ProfileHeader) {
    auto h = platform::records::read_yaml<CollectionFile>(fixture("header.yml"));
    ASSERT_TRUE(h.has_value()) << h.error().message;
    EXPECT_EQ(h->info, NamedInfo{"Users API"});
    EXPECT_EQ(h->variables,
              (std::vector<OpenCollectionVar>{{"baseUrl", "https://api.example.com", true, false},
                                              {"apiKey", "", true, true}}));
    // A header's scripts and assertions arrive already in their runtime form: script kinds and
    // syntaxes are enum values, and the assertion's value is the text "200". No
    // `runtime_from_file` step is needed, unlike for the folder above.
    EXPECT_EQ(h->runtime.scripts, (std::vector<RuntimeScript>{
                                      {ScriptKind::before_request, "set(\"t\", now())", ScriptSyntax::rhai},
                                      {ScriptKind::tests, "check(status == 200)", ScriptSyntax::postman}}));
    EXPECT_EQ(h->runtime.assertions, (std::vector<RuntimeAssertion>{{"res.status", "eq", "200", "", false}}));
    EXPECT_EQ(h->runtime.skip_inherited, (std::vector<std::string>{"auth"}));
    EXPECT_EQ(h->extensions.velmor, (EntityExtension{"0190f3c4-7a1e-7b21-9c1d-3f4e5a6b7c8d", 3}));

    // A header file also has to be readable as a linked manifest, with the same order of 3.
    auto linked = platform::records::read_yaml<LinkedCollectionManifest>(fixture("header.yml"));
    ASSERT_TRUE(linked.has_value()) << linked.error().message;
    EXPECT_EQ(linked->extensions->velmor->order, 3);
}

}  // namespace
}  // namespace domain::opencollection::testing
