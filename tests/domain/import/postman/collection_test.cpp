/*
 * Feeds JSON snippets to the Postman importer and checks the collections, environments, globals,
 * settings and auth that come out. Each snippet is parsed first, then goes through
 * import_collection or import_environment, or straight to a smaller step such as read_variables,
 * apply_protocol_profile, or convert_auth followed by map_auth. The tests share no state, so their
 * order does not matter. Table-driven tests name the current row with SCOPED_TRACE, which ties a
 * failure inside the loop to its input. Ids, note texts and locations are compared literally, so
 * changing any of them in the importer means changing it here too.
 */
#include "domain/import/postman/collection.h"

#include <gtest/gtest.h>

#include "domain/import/map_auth.h"
#include "domain/import/postman/auth.h"
#include "domain/import/tree.h"
#include "domain/variables/variable_context.h"
#include "json_text.h"

namespace domain::import::postman {
namespace {

using collection::CollectionItem;

// The check is not fatal: a refused document records a failure with the importer's message and
// yields an empty result, so the calling test runs on.
ImportResult imported(std::string_view document) {
    auto r = import_collection(js(document));
    EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().message);
    return r ? *r : ImportResult{};
}

// The reference points into r, so r must be a named result that outlives it. With no collection,
// at(0) throws and gtest reports a failed test instead of the code reading past the end.
std::vector<CollectionItem> const& top(ImportResult const& r) { return r.collections.at(0).items; }

// The version has to match as a whole: v2, v2.0, v2.0.0 and v2.1.0 pass, while v2.10.0 is refused
// although it begins with the characters v2.1. The host counts as well, since example.com fails
// with an otherwise good path. A schema of blanks is treated like a missing one and passes.
TEST(PostmanSchema, AcceptedAndRefused) {
    struct Case {
        char const* schema;
        bool accepted;
    } const cases[] = {
        {"https://schema.getpostman.com/json/collection/v2.1.0/collection.json", true},
        {"https://schema.getpostman.com/json/collection/v2.0.0/collection.json", true},
        {"https://schema.postman.com/json/collection/v2.1.0/", true},
        {"https://schema.getpostman.com/json/collection/v2/collection.json", true},
        {"https://schema.getpostman.com/json/collection/v2.0/collection.json", true},
        {"https://schema.getpostman.com/json/collection/v2.10.0/collection.json", false},
        {"   ", true},
        {"https://schema.getpostman.com/json/collection/v1.0.0/collection.json", false},
        {"https://example.com/json/collection/v2.1.0/collection.json", false},
        {" https://schema.getpostman.com/json/collection/V2.1.0/ ", false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.schema);
        // The schema is pasted into the JSON unescaped, so a new row must not contain a quote or a
        // backslash.
        auto doc = js(std::string(R"({"info": {"schema": ")") + c.schema + "\"}}");
        auto r = import_collection(doc);
        EXPECT_EQ(r.has_value(), c.accepted);
        if (!r) {
            // The message repeats the schema exactly as given; the last row keeps its leading and
            // trailing blank in the expected text.
            EXPECT_EQ(r.error().message,
                      std::string("Unsupported Postman schema: ") + c.schema +
                          ". Velmor reads Collection v2.0 and v2.1 — re-export from Postman as "
                          "v2.1.");
        }
    }
    // Only a schema that is present can be refused. A document without one, even an array at the
    // root, imports without an error.
    EXPECT_TRUE(import_collection(js(R"({"info": {}})")).has_value()) << "no schema";
    EXPECT_TRUE(import_collection(js(R"([1, 2])")).has_value()) << "not even an object";
}

TEST(PostmanCollection, OuterMemberAndNames) {
    // The document is wrapped in an outer "collection" member, and both info and item must be
    // found inside it. The request is a bare string, which counts as a request like an object
    // does.
    auto r = imported(
        R"({"collection": {"info": {"name": " Spaced "}, "item": [{"name": "a", "request": "u"}]}})");
    ASSERT_EQ(r.collections.size(), 1u);
    // A name with visible text keeps its surrounding blanks, while a name of blanks alone gives
    // way to the default checked below.
    EXPECT_EQ(r.collections[0].name, " Spaced ");
    EXPECT_EQ(r.format, ImportFormat::postman_collection);
    EXPECT_EQ(r.request_count, 1u);
    EXPECT_EQ(imported(R"({"info": {"name": "  "}})").collections[0].name, "Imported Collection");
    EXPECT_EQ(imported(R"({})").collections[0].name, "Imported Collection");
}

// Two rules meet here: siblings with equal names get a numbered suffix, whether they are requests
// or folders, and ids come from one counter for the whole import.
TEST(PostmanCollection, SiblingNamesAndIds) {
    auto r = imported(R"({"item": [
        {"name": "Get", "request": "u"}, {"name": "Get", "request": "u"}, {"name": "Get", "request": "u"},
        {"name": "Get", "item": [{"name": "Get", "request": "u"}, {"request": "u"}]}]})");
    auto const& items = top(r);
    // Fatal, because items[3] is read further down.
    ASSERT_EQ(items.size(), 4u);
    std::vector<std::pair<std::string, std::string>> got;
    for (auto const& i : items) got.emplace_back(i.id(), i.name());
    // A folder takes its number after its children. The three requests take 1 to 3, the two inside
    // the folder 4 and 5, the folder itself 6, and the collection, finished last, 7.
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{{"import-request-1", "Get"},
                                                                     {"import-request-2", "Get_1"},
                                                                     {"import-request-3", "Get_2"},
                                                                     {"import-folder-6", "Get_3"}}));
    // Each folder starts its own set of names, so the inner "Get" needs no suffix although four
    // siblings of its parent level began with that name.
    auto const& inner = items[3].folder()->children;
    EXPECT_EQ(inner[0].name(), "Get");
    EXPECT_EQ(inner[1].name(), "Untitled");
    EXPECT_EQ(inner[1].id(), "import-request-5");
    EXPECT_EQ(r.collections[0].id, "import-collection-7");
}

// Auth and protocol settings pass from the collection through folders to requests, and the nearest
// level that states something wins. The folder "plain" states nothing and lets the collection's
// basic auth through; the folder "open" replaces both.
TEST(PostmanCollection, AuthAndSettingsFlowDown) {
    auto r = imported(R"({
        "auth": {"type": "basic", "basic": {"username": "u", "password": "p"}},
        "item": [
          {"name": "plain", "item": [{"name": "r", "request": {"url": "x"}}]},
          {"name": "open", "auth": {"type": "noauth"}, "protocolProfileBehavior": {"strictSSL": false},
           "item": [{"name": "r", "request": {"url": "x"}},
                    {"name": "strict", "protocolProfileBehavior": {"strictSSL": "yes", "maxRedirects": 99999999999},
                     "request": {"url": "x", "auth": {"type": "inherit"}}}]}]})");
    auto const& plain = top(r)[0].folder()->children[0].request()->request;
    EXPECT_EQ(plain.auth.kind, auth::AuthKind::basic);
    EXPECT_EQ(plain.auth.username, "u");
    auto const& open = top(r)[1].folder()->children;
    EXPECT_EQ(open[0].request()->request.auth.kind, auth::AuthKind::none);
    // The request has no profile of its own, so the folder's strictSSL of false reaches it.
    EXPECT_FALSE(open[0].request()->request.settings.verify_ssl);
    auto const& strict = open[1].request()->request;
    EXPECT_EQ(strict.auth.kind, auth::AuthKind::none) << "inherits the folder's noauth";
    // The text "yes" reads as true and overrides the folder's false, so a request can switch
    // checking back on beneath a folder that turned it off.
    EXPECT_TRUE(strict.settings.verify_ssl);
    // 99999999999 does not fit in 32 bits, so the largest value, 4294967295, is stored.
    EXPECT_EQ(strict.settings.max_redirects, 4294967295u) << "saturates instead of wrapping";
}

TEST(PostmanCollection, ProtocolProfile) {
    // The base stands for what the level above hands down. A timeout of 3 makes it visible whether
    // a member the profile does not mention survives.
    request::RequestSettings base;
    base.timeout_secs = 3;
    base.encode_url = false;
    auto s = apply_protocol_profile(
        js(R"({"protocolProfileBehavior": {"followRedirects": 0, "maxRedirects": "+5", "strictSSL": "maybe",
               "disableUrlEncoding": true}})"),
        base);
    // Values are read leniently: the number 0 counts as false and the text "+5" as 5. The text
    // "maybe" is neither true nor false and leaves certificate checking on.
    EXPECT_FALSE(s.follow_redirects);
    EXPECT_EQ(s.max_redirects, 5u);
    EXPECT_TRUE(s.verify_ssl);
    EXPECT_EQ(s.timeout_secs, 3u);
    EXPECT_FALSE(s.encode_url);
    // Too small and too large are handled differently. A negative limit is ignored and the whole
    // base comes back unchanged, while 4294967296, one past the largest 32-bit value, is held at
    // 4294967295; plain wrapping would have turned it into 0.
    EXPECT_EQ(apply_protocol_profile(js(R"({"protocolProfileBehavior": {"maxRedirects": -1}})"), base), base);
    EXPECT_EQ(apply_protocol_profile(js(R"({"protocolProfileBehavior": {"maxRedirects": 4294967296}})"), base)
                  .max_redirects,
              4294967295u);
}

// Skipping an element must not stop the import. The bare number and the request block of 5 each
// leave a note, and the remaining request is still converted with its usable examples.
TEST(PostmanCollection, SkipNotesAndExamples) {
    auto r =
        imported(R"({"info": {"name": "C"}, "item": [3, {"name": "F", "item": [{"name": "x", "request": 5}]},
        {"name": "r", "request": "u", "response": ["text", {"code": "+201", "status": "Created"},
                                                  {"name": " a\r\nb ", "code": 70000}]}]})");
    // A location joins the names from the collection down with " / ". An element that is not an
    // object has no name, so its note stands at its parent, here "C".
    std::vector<ImportNote> const notes = {
        {"C", "Skipped an item that is not an object", true},
        {"C / F / x", "Skipped a request whose `request` block is neither an object nor a URL string", true}};
    EXPECT_EQ(r.notes, notes);
    // Skipped requests are left out of the count; "x" is not in it.
    EXPECT_EQ(r.request_count, 1u);
    // The number 3 takes no place in the result, so the folder is at index 0 and "r", third in the
    // source, at index 1.
    auto const& examples = top(r)[1].request()->request.examples;
    ASSERT_EQ(examples.size(), 2u);
    // The default name uses the position in the source array. The text entry is dropped, yet the
    // next one is still the second and becomes "Example 2".
    EXPECT_EQ(examples[0].name, "Example 2");
    EXPECT_EQ(examples[0].status, 201);
    EXPECT_EQ(examples[0].status_text, "Created");
    // Outer blanks are trimmed and the carriage return and the line feed each become a blank,
    // hence two blanks between the letters.
    EXPECT_EQ(examples[1].name, "a  b");
    // 70000 is no usable status, and the example is kept with 0 instead of being dropped.
    EXPECT_EQ(examples[1].status, 0);
}

TEST(PostmanCollection, ScriptsAndTheirSummaries) {
    // The raw string needs the delimiter j because the script text "tests()" contains a
    // parenthesis followed by a quote, which would end an undelimited literal early.
    auto r = imported(R"j({"info": {"name": "C"},
        "event": [{"listen": "test", "script": {"exec": "tests()"}}, {"listen": "prerequest", "script": "bad"}],
        "item": [{"name": "F", "event": [{"listen": " Pre-Request ", "script": {"exec": ["a", 1, "b"]}},
                                          {"listen": "test", "script": {"exec": [1, 2]}}],
                  "item": [{"name": "R", "request": "u", "event": [{"listen": "test", "script": {"exec": "t"}}]}]}]})j");
    auto const& c = r.collections[0];
    // The prerequest event holds a text where an object is expected and disappears without a note,
    // as the empty note list at the end confirms.
    ASSERT_EQ(c.runtime.scripts.size(), 1u);
    EXPECT_EQ(c.runtime.scripts[0].kind, opencollection::ScriptKind::tests);
    auto const& folder = *top(r)[0].folder();
    // Of the folder's two events one survives. The exec list [1, 2] has no text line, so no script
    // is made of it.
    ASSERT_EQ(folder.runtime.scripts.size(), 1u);
    EXPECT_EQ(folder.runtime.scripts[0].kind, opencollection::ScriptKind::before_request);
    // Lines that are not text are left out before joining, so ["a", 1, "b"] gives two lines with
    // no gap. The listen value " Pre-Request " is matched despite its blanks, capitals and hyphen.
    EXPECT_EQ(folder.runtime.scripts[0].code, "a\nb");
    EXPECT_EQ(folder.runtime.scripts[0].syntax, opencollection::ScriptSyntax::postman);
    // Summaries come in the order collection, folder, request. Each first number equals the
    // scripts kept at that place, so the folder's dropped event is not counted.
    std::vector<ScriptSummary> const summaries = {{"C", 1, 0}, {"C / F", 1, 0}, {"C / F / R", 1, 0}};
    EXPECT_EQ(r.script_summaries, summaries);
    EXPECT_TRUE(r.notes.empty());
}

TEST(PostmanCollection, VariablesAndEnvironments) {
    // Six entries go in and four come out: the key of blanks and the plain text "x" are dropped.
    // An entry that is switched off stays in the list with its flag cleared.
    auto vars = read_variables(js(R"([{"key": " k ", "value": 1, "type": "SECRET"}, {"key": " "}, "x",
                                     {"key": "off", "enabled": false}, {"key": "odd", "enabled": "nope"},
                                     {"key": "legacy", "disabled": true}])")
                                   .as_array());
    ASSERT_EQ(vars.size(), 4u);
    // The key keeps its blanks, the number 1 becomes the text "1", and the type "SECRET" is
    // recognized in capitals.
    EXPECT_EQ(vars[0], (request::EnvVar{" k ", "1", true, true, false, std::nullopt}));
    EXPECT_FALSE(vars[1].enabled);
    // An enabled value that cannot be read as true or false leaves the variable on.
    EXPECT_TRUE(vars[2].enabled);
    EXPECT_FALSE(vars[3].enabled) << "the older exports' disabled flag";

    // The values member is an object instead of a list here; that is no error and the environment
    // is still created.
    auto env =
        import_environment(js(R"({"name": "E", "_postman_variable_scope": " globals", "values": {}})"));
    EXPECT_EQ(env.format, ImportFormat::postman_environment);
    ASSERT_EQ(env.environments.size(), 1u) << "the scope is not trimmed";
    EXPECT_EQ(env.environments[0].id, "import-env-1");
    EXPECT_FALSE(env.globals);
    // An empty array gives an environment with a default name. A bare array with entries is read
    // as globals, which the test of repeated keys relies on.
    auto none = import_environment(js("[]"));
    EXPECT_EQ(none.environments.at(0).name, "Imported");
}

// A key written more than once resolves to the value Postman and newman
// give it, the last enabled one, in an environment, the globals and a
// collection alike; the switched-off entries stay, after the enabled one.
TEST(PostmanCollection, RepeatedKeysResolveAsPostmanReadsThem) {
    // resolved is what a lookup of "k" must give, and nullopt stands for no enabled entry. The
    // kept column shows the tidying: enabled 1, disabled 2, enabled 3 leaves {"3", "2"}, so the
    // earlier enabled value goes and the winner takes the first place. In the last row both
    // entries of "k" gather where "k" first appeared, between "a" and "b".
    struct Case {
        char const* name;
        char const* values;
        std::optional<std::string> resolved;
        std::vector<std::string> kept;  // the values left, in order
    } const cases[] = {
        {"the later one is disabled",
         R"([{"key": "k", "value": "on"}, {"key": "k", "value": "off", "enabled": false}])",
         "on",
         {"on", "off"}},
        {"the earlier one is disabled",
         R"([{"key": "k", "value": "off", "enabled": false}, {"key": "k", "value": "on"}])",
         "on",
         {"on", "off"}},
        {"an older export's flag",
         R"([{"key": "k", "value": "on"}, {"key": "k", "value": "off", "disabled": true}])",
         "on",
         {"on", "off"}},
        {"both enabled", R"([{"key": "k", "value": "1"}, {"key": "k", "value": "2"}])", "2", {"2"}},
        {"enabled around a disabled one",
         R"([{"key": "k", "value": "1"}, {"key": "k", "value": "2", "enabled": false}, {"key": "k", "value": "3"}])",
         "3",
         {"3", "2"}},
        {"none enabled",
         R"([{"key": "k", "value": "1", "enabled": false}, {"key": "k", "value": "2", "enabled": false}])",
         std::nullopt,
         {"1", "2"}},
        {"other keys keep their places",
         R"([{"key": "a", "value": "x"}, {"key": "k", "value": "off", "enabled": false}, {"key": "b", "value": "y"},
             {"key": "k", "value": "on"}])",
         "on",
         {"x", "on", "off", "y"}},
    };
    // The same list enters by three doors: as an environment's values, as a bare array for the
    // globals, and as a collection's variable member.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto env = import_environment(js(std::string(R"({"name": "E", "values": )") + c.values + "}"));
        auto globals = import_environment(js(c.values));
        auto coll = imported(std::string(R"({"info": {"name": "C"}, "variable": )") + c.values + "}");
        // Fatal, since the optional is dereferenced in the next statement.
        ASSERT_TRUE(globals.globals);
        // These pointers reach into env, globals and coll, which must stay alive until the inner
        // loop is done.
        std::vector<variables::EnvVar> const* const lists[] = {&env.environments.at(0).variables.as_vector(),
                                                               &globals.globals->variables.as_vector(),
                                                               &coll.collections.at(0).variables.as_vector()};
        for (auto const* list : lists) {
            // The found value is copied into an optional string so that a miss and a text compare
            // in one check.
            auto found = variables::find_in_list(*list, "k");
            EXPECT_EQ(found ? std::optional<std::string>(*found) : std::nullopt, c.resolved);
            std::vector<std::string> kept;
            for (auto const& v : *list) kept.push_back(v.value);
            EXPECT_EQ(kept, c.kept);
        }
    }
}

TEST(PostmanCollection, NestingLimitSkipsDeeperFolders) {
    // One folder per level, a request at the bottom.
    std::string doc = R"({"info": {"name": "C"}, "item": [)";
    // Three levels past the limit, so that folders remain below the first refused one and could
    // wrongly add notes of their own.
    std::size_t const levels = kMaxNestingDepth + 3;
    for (std::size_t i = 0; i < levels; ++i) doc += R"({"name": "f", "item": [)";
    doc += R"({"name": "deep", "request": "u"})";
    for (std::size_t i = 0; i < levels; ++i) doc += "]}";
    doc += "]}";
    // Each folder costs two JSON levels, an object and an array. The parser's own depth limit is
    // raised so that the importer's limit is the one being tested.
    platform::json::Options options;
    options.max_depth = 1000;
    auto parsed = platform::json::parse(doc, options);
    ASSERT_TRUE(parsed.has_value());
    auto r = import_collection(*parsed);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->request_count, 0u);
    // One note covers the whole subtree that was cut off, including the request at the bottom.
    ASSERT_EQ(r->notes.size(), 1u);
    EXPECT_EQ(r->notes[0].message, kNestingLimitNote);
    EXPECT_TRUE(r->notes[0].skipped);
    std::string location = "C";
    // The loop runs one step past the limit because the note names the first refused folder. Were
    // the limit 2, the location would be "C / f / f / f".
    for (std::size_t i = 0; i <= kMaxNestingDepth; ++i) location += " / f";
    EXPECT_EQ(r->notes[0].location, location);
    std::size_t depth = 0;
    // Follows the first child downwards and counts the lists that are not empty. The last folder
    // kept has no children, which ends the walk.
    for (auto const* items = &r->collections[0].items; !items->empty();
         items = &(*items)[0].folder()->children)
        ++depth;
    EXPECT_EQ(depth, kMaxNestingDepth);
}

TEST(PostmanAuth, ParameterShapesAndKeys) {
    // Parameters may come as a list of key and value rows or as a plain object; both must map to
    // equal auth. The stray 7 in the list is ignored.
    auto as_array = convert_auth(js(R"({"type": "basic", "basic": [{"key": "username", "value": "u"},
                                        {"key": "password", "value": "p", "type": "string"}, 7]})"));
    auto as_object = convert_auth(js(R"({"type": "basic", "basic": {"username": "u", "password": "p"}})"));
    EXPECT_EQ(map_auth(as_array, {}, true), map_auth(as_object, {}, true));
    EXPECT_EQ(as_object.username, "u");

    // The parameter block is looked up under the exact type name, so "Basic" is not found for
    // "basic". The kind stands, with empty credentials.
    auto other_spelling = convert_auth(js(R"({"type": "basic", "Basic": {"username": "u"}})"));
    EXPECT_EQ(other_spelling.username, "");
    EXPECT_EQ(map_auth(other_spelling, {}, true).kind, auth::AuthKind::basic);

    auto bearer = map_auth(convert_auth(js(R"({"type": "bearer", "bearer": {"token": " t "}})")), {}, true);
    EXPECT_EQ(bearer.token, " t ");
    // A scheme the importer does not know is carried along by name rather than lost.
    EXPECT_EQ(map_auth(convert_auth(js(R"({"type": "hawk"})")), {}, true).unsupported_scheme, "hawk");
    EXPECT_EQ(convert_auth(js(R"({"type": "apikey", "apikey": {"in": "query"}})")).api_key_location, "query");
}

// The grant type is matched without regard to case or outer blanks. The name ending in WITH_PKCE
// maps to the ordinary authorization code grant plus the pkce switch. A missing grant falls back
// to authorization code, and a missing or blank client authentication to the basic header.
TEST(PostmanAuth, OAuth2Switches) {
    struct Case {
        char const* params;
        auth::OAuth2GrantType grant;
        bool pkce;
        auth::OAuth2ClientAuth client_auth;
    } const cases[] = {
        {R"({"grant_type": "authorization_code"})", auth::OAuth2GrantType::authorization_code, false,
         auth::OAuth2ClientAuth::basic_header},
        {R"({"grant_type": " AUTHORIZATION_CODE_WITH_PKCE "})", auth::OAuth2GrantType::authorization_code,
         true, auth::OAuth2ClientAuth::basic_header},
        {R"({})", auth::OAuth2GrantType::authorization_code, false, auth::OAuth2ClientAuth::basic_header},
        {R"({"grant_type": "client_credentials", "client_authentication": "header"})",
         auth::OAuth2GrantType::client_credentials, false, auth::OAuth2ClientAuth::basic_header},
        {R"({"grant_type": "password_credentials", "client_authentication": "body"})",
         auth::OAuth2GrantType::password, false, auth::OAuth2ClientAuth::body},
        {R"({"client_authentication": "   "})", auth::OAuth2GrantType::authorization_code, false,
         auth::OAuth2ClientAuth::basic_header},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.params);
        auto in = convert_auth(js(std::string(R"({"type": "oauth2", "oauth2": )") + c.params + "}"));
        auto out = map_auth(in, {}, true);
        EXPECT_EQ(out.kind, auth::AuthKind::oauth2);
        EXPECT_EQ(out.oauth2->grant_type, c.grant);
        EXPECT_EQ(out.oauth2->pkce, c.pkce);
        EXPECT_EQ(out.oauth2->client_auth, c.client_auth);
        // These three come out the same for every row, whatever the parameters say.
        EXPECT_EQ(out.oauth2->redirect_uri, auth::kLoopbackCallbackUrl);
        EXPECT_TRUE(out.oauth2->auto_fetch);
        EXPECT_FALSE(out.oauth2->auto_refresh);
    }
    // value_or(true) makes an absent flag fail as well as a true one, so the check passes only if
    // false was really stored.
    EXPECT_FALSE(convert_auth(js(R"({"type": "oauth2"})")).pkce.value_or(true)) << "always given";

    // With queryParams the token goes into the query under the name access_token; a header prefix
    // in the same block does not move it back to the header.
    auto query = map_auth(convert_auth(js(R"({"type": "oauth2", "oauth2": [{"key": "addTokenTo",
                              "value": "queryParams"}, {"key": "headerPrefix", "value": "Token"}]})")),
                          {}, true);
    EXPECT_EQ(query.oauth2->token_placement, auth::OAuth2TokenPlacement::query);
    EXPECT_EQ(query.oauth2->token_query_key, "access_token");
    auto header = map_auth(convert_auth(js(R"({"type": "oauth2", "oauth2": {"addTokenTo": "header",
                               "headerPrefix": "Token"}})")),
                           {}, true);
    EXPECT_EQ(header.oauth2->token_placement, auth::OAuth2TokenPlacement::header);
    EXPECT_EQ(header.oauth2->token_header_prefix, "Token");
}

// Unlike the OAuth2 grant, these texts are matched by case: " false " is trimmed and accepted, but
// "False" leaves the parameters in the header and "TRUE" leaves the body hash off.
TEST(PostmanAuth, OAuth1Switches) {
    struct Case {
        char const* add_params_to_header;
        char const* include_body_hash;
        auth::OAuth1Placement placement;
        bool body_hash;
    } const cases[] = {
        {"false", "true", auth::OAuth1Placement::query, true},
        {" false ", " true ", auth::OAuth1Placement::query, true},
        {"False", "TRUE", auth::OAuth1Placement::header, false},
        {"true", "false", auth::OAuth1Placement::header, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.add_params_to_header);
        // Both values are pasted between quotes, so each row tests texts; a real JSON boolean is
        // tested after the loop.
        auto in = convert_auth(js(std::string(R"({"type": "oauth1", "oauth1": {"addParamsToHeader": ")") +
                                  c.add_params_to_header + R"(", "includeBodyHash": ")" +
                                  c.include_body_hash + "\"}}"));
        auto out = map_auth(in, {}, true);
        EXPECT_EQ(out.oauth1->placement, c.placement);
        EXPECT_EQ(out.oauth1->include_body_hash, c.body_hash);
    }
    auto boolean = convert_auth(js(R"({"type": "oauth1", "oauth1": {"addParamsToHeader": false}})"));
    EXPECT_EQ(boolean.oauth1_placement, "query") << "a JSON false reads as the text false";
}

}  // namespace
TEST(PostmanCollection, NotesOfAHugeNameDoNotCopyItWhole) {
    // Each skipped element gets a note at the collection's location; a name
    // of 100 KB repeated in thousands of notes would take gigabytes.
    std::string name(100'000, 'n');
    // The character fills bytes 1023 and 1024, counted from 0, so a cut after 1024 bytes would
    // split it. The text must end after 1023 bytes instead, followed by the ellipsis.
    name.replace(1023, 2, "\u00e9");  // a two-byte character across the cut
    std::string doc = R"({"info": {"name": ")" + name + R"("}, "item": [)";
    for (int i = 0; i < 2000; ++i) doc += i ? ",1" : "1";
    doc += "]}";
    auto r = imported(doc);
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(r.notes.empty());
    for (auto const& note : r.notes) {
        EXPECT_EQ(note.location, name.substr(0, 1023) + "…") << "cut before the character, not inside it";
    }
    EXPECT_EQ(ImportNote("short", "m").location, "short");
}

}  // namespace domain::import::postman
