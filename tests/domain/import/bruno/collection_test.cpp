/*
 * Feeds small JSON documents through import_collection, import_environment and the helpers under
 * them, and checks the resulting tree, ids, notes and ordering. Most tests go through `imported`,
 * which parses, converts and unwraps the result; item_order, item_kind, count_filled,
 * convert_environment and convert_example are also called directly where an edge case is easier to
 * state alone. Ids come from one counter per import, so the expected numbers record the order in
 * which objects are finished. Notes are compared with their full wording and order, so a reworded
 * message or a changed walk order fails here.
 */
#include "domain/import/bruno/collection.h"

#include <gtest/gtest.h>

#include "json_text.h"

namespace domain::import::bruno {
namespace {

using collection::CollectionItem;

// A failed import is recorded as a non-fatal failure and an empty result is returned, so a caller
// that then uses collections.at(0) gets an exception instead of reading a missing value.
ImportResult imported(std::string_view document) {
    auto r = import_collection(js(document));
    EXPECT_TRUE(r.has_value()) << (r ? "" : r.error().message);
    return r ? *r : ImportResult{};
}

std::vector<std::string> names(std::vector<CollectionItem> const& items) {
    std::vector<std::string> out;
    for (auto const& i : items) out.push_back(i.name());
    return out;
}

// A missing version is tolerated: null and a blank string both pass. Text is trimmed for the
// comparison but quoted untrimmed in the message, which is why " 1.0" shows up after two spaces.
// "1.0" is refused because the match is on text, not on numeric value, and an array is quoted as
// its JSON.
TEST(BrunoVersion, AcceptedAndRefused) {
    struct Case {
        char const* version;
        char const* error;
    } const cases[] = {
        {"1", nullptr},
        {"\"1\"", nullptr},
        {"\" 1 \"", nullptr},
        {"\"  \"", nullptr},
        {"null", nullptr},
        {"\"2\"", "Unsupported Bruno collection version: 2. Velmor reads version 1 exports."},
        {"\" 1.0\"", "Unsupported Bruno collection version:  1.0. Velmor reads version 1 exports."},
        {"[1]", "Unsupported Bruno collection version: [1]. Velmor reads version 1 exports."},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.version);
        auto r = import_collection(js(std::string(R"({"version": )") + c.version + "}"));
        // The ASSERT leaves the test before r.error() could be read from a result that holds a
        // value.
        if (c.error) {
            ASSERT_FALSE(r.has_value());
            EXPECT_EQ(r.error().message, c.error);
        } else {
            EXPECT_TRUE(r.has_value());
        }
    }
    // A bare array is accepted as a whole document. With no items or environments to number, the
    // collection itself takes id 1, and it falls back to the default name.
    auto plain = imported("[]");
    EXPECT_EQ(plain.collections.at(0).name, "Imported Collection");
    EXPECT_EQ(plain.collections[0].id, "import-collection-1");
    EXPECT_EQ(plain.format, ImportFormat::bruno_collection);
}

// Folders come first, by name ignoring case, so "a" and "A" tie and seq 1 goes before seq 9.
// Requests follow by seq: the text "1" (named Untitled because its name is empty), then 3, then
// the one without a seq. That last one is the second Login at this level and becomes Login_1.
TEST(BrunoItems, NamesOrderAndIds) {
    auto r = imported(R"({"name": "C", "items": [
        {"type": "http", "name": "Login", "seq": 3, "request": {}},
        {"type": "http", "name": "Login", "request": {}},
        {"type": "folder", "name": "b", "items": [{"name": "Login", "request": {}}]},
        {"type": "http", "name": "", "seq": "1", "request": {}},
        {"name": "A", "items": [], "seq": 9},
        {"name": "a", "seq": 1}],
        "environments": [{"name": "E"}]})");
    auto const& items = r.collections[0].items;
    EXPECT_EQ(names(items), (std::vector<std::string>{"a", "A", "b", "Untitled", "Login", "Login_1"}));
    // Ids are handed out in sorted order, and a folder takes its own after its children: the Login
    // inside b gets 3 and b gets 4. Environments follow the items with 8, and the collection comes
    // last with 9.
    std::vector<std::string> ids;
    for (auto const& i : items) ids.push_back(i.id());
    EXPECT_EQ(ids, (std::vector<std::string>{"import-folder-1", "import-folder-2", "import-folder-4",
                                             "import-request-5", "import-request-6", "import-request-7"}));
    EXPECT_EQ(items[2].folder()->children[0].id(), "import-request-3");
    // Name clashes are settled per level, so this Login keeps its name although the top level has
    // two more.
    EXPECT_EQ(items[2].folder()->children[0].name(), "Login");
    EXPECT_EQ(r.collections[0].environments.at(0).id, "import-env-8");
    EXPECT_EQ(r.collections[0].id, "import-collection-9");
    // Three requests at the top level plus the one inside b.
    EXPECT_EQ(r.request_count, 4u);
}

// item_order must be a strict ordering: two items that tie give false both ways, as the two
// requests with seq 1 do. Returning true for a tie would break a sort that relies on it.
TEST(BrunoItems, OrderOfFoldersAndRequests) {
    auto const doc =
        js(R"([{"name": "b", "items": []}, {"name": "A", "items": []}, {"type": "http", "seq": 1},
                           {"type": "http", "seq": 3}, {"type": "http"}, {"type": "http", "seq": 1}])");
    auto const& e = doc.as_array();
    EXPECT_TRUE(item_order(e[1], e[0]));
    EXPECT_FALSE(item_order(e[0], e[1]));
    EXPECT_TRUE(item_order(e[0], e[2])) << "folders first";
    EXPECT_TRUE(item_order(e[2], e[3]));
    EXPECT_TRUE(item_order(e[3], e[4])) << "no seq sorts last";
    EXPECT_FALSE(item_order(e[4], e[3]));
    EXPECT_FALSE(item_order(e[2], e[5]));
    EXPECT_FALSE(item_order(e[5], e[2]));
    // Case folding reaches past ASCII. Compared by code point, "Ä" would come before "ä" and the
    // check would fail; folded, the names are equal and seq 1 beats seq 2.
    auto const same = js(R"([{"name": "Ä", "seq": 2, "items": []}, {"name": "ä", "seq": 1, "items": []}])");
    EXPECT_TRUE(item_order(same.as_array()[1], same.as_array()[0])) << "equal names compare by seq";
}

// The seq values "1" and 1 tie, so r1 stays ahead of r1b as in the document. F precedes f by seq 4
// against 5, since their names differ in case alone. The bare 3 takes no place in the result and
// leaves a single note.
TEST(BrunoItems, WalkOrderKeepsTiesAndPutsNonObjectsLast) {
    auto r = imported(R"({"name": "C", "items": [
        3, {"type": "http", "name": "r2", "seq": 2, "request": {}}, {"name": "f", "items": [], "seq": 5},
        {"type": "http", "name": "r0", "request": {}}, {"type": "http", "name": "r1", "seq": "1", "request": {}},
        {"name": "F", "items": [], "seq": 4}, {"type": "http", "name": "r1b", "seq": 1, "request": {}}]})");
    EXPECT_EQ(names(r.collections.at(0).items),
              (std::vector<std::string>{"F", "f", "r1", "r1b", "r2", "r0"}));
    ASSERT_EQ(r.notes.size(), 1u);
    EXPECT_EQ(r.notes[0].message, "Skipped an item that is not an object");
}

// A known type decides before the content does: "folder" wins even with a request block present.
// Types match by exact case, so "HTTP" is `other`, and its text is kept for the note. A type that
// is not a string is ignored; then a request member makes it a request, and without one the item
// counts as a folder, even when it is a plain string.
TEST(BrunoItems, KindsAndSkips) {
    struct Case {
        char const* item;
        ItemKind kind;
        char const* type;
    } const cases[] = {
        {R"({"type": "http"})", ItemKind::request, ""},
        {R"({"type": "graphql-request"})", ItemKind::request, ""},
        {R"({"type": "folder", "request": {}})", ItemKind::folder, ""},
        {R"({"type": "HTTP"})", ItemKind::other, "HTTP"},
        {R"({"type": 1, "request": 5})", ItemKind::request, ""},
        {R"({})", ItemKind::folder, ""},
        {R"("x")", ItemKind::folder, ""},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.item);
        auto kind = item_kind(js(c.item));
        EXPECT_EQ(kind.kind, c.kind);
        EXPECT_EQ(kind.type, c.type);
    }
    // A note's path joins the names from the collection down with " / ". A request block that is
    // not an object is reported like a missing one, although item_kind classifies such an item as
    // a request. The closing true marks the item as skipped.
    auto r = imported(R"({"name": "C", "items": [{"name": "F", "items": [
        {"type": "websocket", "name": "ws"}, {"type": "http", "name": "nb"}, {"type": "http", "name": "bad", "request": 3}]}]})");
    std::vector<ImportNote> const notes = {
        {"C / F / ws", "Skipped a `websocket` item — Velmor sends HTTP and GraphQL requests only", true},
        {"C / F / nb", "Skipped a request with no `request` block", true},
        {"C / F / bad", "Skipped a request with no `request` block", true}};
    EXPECT_EQ(r.notes, notes);
    // The folder stays in the tree even though all three of its items were dropped.
    EXPECT_EQ(names(r.collections[0].items[0].folder()->children), std::vector<std::string>{});
}

// The nearest level wins and names match without regard to case. For r1 its own x-a: 3 replaces
// the inherited X-A and keeps its own spelling; r2 receives the folder's 2, which has already
// replaced the collection's 1.
TEST(BrunoItems, HeadersResolveDownAndAreNotedOnce) {
    auto r = imported(R"({"name": "C",
        "root": {"request": {"headers": [{"name": "X-A", "value": "1"}]}},
        "items": [{"name": "F", "root": {"request": {"headers": [{"name": "X-A", "value": "2"}]}},
                   "items": [{"type": "http", "name": "r1", "request": {"headers": [{"name": "x-a", "value": "3"}]}},
                             {"type": "http", "name": "r2", "request": {}}]}]})");
    auto const& children = r.collections[0].items[0].folder()->children;
    EXPECT_EQ(children[0].request()->request.headers, (std::vector<request::KeyValue>{{"x-a", "3"}}));
    EXPECT_EQ(children[1].request()->request.headers, (std::vector<request::KeyValue>{{"X-A", "2"}}));
    // Two levels define headers and two requests sit below them, yet one note covers the whole
    // import.
    ASSERT_EQ(r.notes.size(), 1u);
    EXPECT_TRUE(r.notes[0].message.starts_with("Collection and folder headers were copied"));
    // A request with headers of its own, but none above it, had nothing copied down and gives no
    // note.
    auto none =
        imported(R"({"items": [{"type": "http", "request": {"headers": [{"name": "a", "value": "b"}]}}]})");
    EXPECT_TRUE(none.notes.empty());
}

// The folder's "inherit" lets the collection's bearer auth through to r. Timeouts are given in
// milliseconds and stored in whole seconds rounded up, so the collection's 1001 reaches s as 2. An
// explicit 0 on r is a real value and overrides it.
TEST(BrunoItems, AuthAndSettingsResolveDown) {
    auto r = imported(R"({"settings": {"timeout": 1001},
        "root": {"request": {"auth": {"mode": "bearer", "bearer": {"token": "t"}}}},
        "items": [{"name": "F", "root": {"request": {"auth": {"mode": "inherit"}}},
                   "items": [{"type": "http", "name": "r", "settings": {"timeout": 0}, "request": {}},
                             {"type": "http", "name": "s", "request": {"settings": {"maxRedirects": 1e3}}}]}]})");
    auto const& children = r.collections[0].items[0].folder()->children;
    auto const& first = children[0].request()->request;
    EXPECT_EQ(first.auth.kind, auth::AuthKind::bearer);
    EXPECT_EQ(first.settings.timeout_secs, 0u);
    auto const& second = children[1].request()->request;
    EXPECT_EQ(second.settings.timeout_secs, 2u);
    // 1e3 equals 1000 but is written as a floating number, so it is ignored and the default of 10
    // stands.
    EXPECT_EQ(second.settings.max_redirects, 10u) << "a floating number is no count";
}

// Shows which extras are worth a note. A disabled proxy, blank docs and an empty res list stay
// silent, so folder F adds nothing. Docs of 5 count although they are not text, and "yes" reads as
// enabled for the certificates.
TEST(BrunoCollection, RootExtrasAndConfigNotes) {
    auto r = imported(
        R"({"name": "C", "brunoConfig": {"proxy": {"enabled": false}, "clientCertificates": {"enabled": "yes"}},
        "runtimeVariables": {"a": null, "b": {}, "c": ""},
        "root": {"docs": 5, "request": {"vars": {"res": [{"name": "x"}]}}},
        "items": [{"name": "F", "root": {"docs": " ", "request": {"vars": {"res": []}}}}]})");
    // All three runtime variables are counted, including those holding null, {} and "". This
    // differs from count_filled, which passes over null and blank members of an object.
    std::vector<ImportNote> const notes = {
        {"C", "Documentation not imported — Velmor has no docs pane yet"},
        {"C", "Collection/folder-level post-response variable(s) not imported"},
        {"C", "Client certificates (mTLS) not imported — Velmor has no client-certificate support yet"},
        {"C",
         "3 runtime variable(s) not imported — Velmor has no tier above environments; add them to an "
         "environment to keep them resolving"}};
    EXPECT_EQ(r.notes, notes);
}

// A string counts as one unless blank, and other scalars count as nothing. An array counts its
// elements, null included. An object counts members that are not null, blank text or an empty
// array: of the eight in the last row a, b and c drop out, while false, 0 and {} stay, giving 5.
TEST(BrunoCollection, CountFilled) {
    struct Case {
        char const* value;
        std::size_t count;
    } const cases[] = {
        {"null", 0},
        {"true", 0},
        {"3", 0},
        {"\"x\"", 1},
        {"\" \"", 0},
        {"[1, 2, null]", 3},
        {"[]", 0},
        {R"({"a": null, "b": " ", "c": [], "d": false, "e": 0, "f": {}, "g": "x", "h": [1]})", 5},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.value);
        auto v = js(c.value);
        EXPECT_EQ(count_filled(&v), c.count);
    }
    // A null pointer, as for an absent member, counts as zero.
    EXPECT_EQ(count_filled(nullptr), 0u);
}

// The id counter and the note list belong to the caller, and the conversion draws from one and
// appends to the other. A blank name becomes "Imported", which also serves as the path of the
// note.
TEST(BrunoEnvironment, OnItsOwn) {
    IdCounter ids;
    std::vector<ImportNote> notes;
    auto env = convert_environment(js(R"({"name": " ", "variables": [
        {"name": "s", "secret": "true"}, {"name": "t", "value": "v", "secret": 1, "enabled": "off"}],
        "externalSecrets": {"variables": []}})"),
                                   ids, notes);
    EXPECT_EQ(env.id, "import-env-1");
    EXPECT_EQ(env.name, "Imported");
    ASSERT_EQ(env.variables.size(), 2u);
    // Flags written as text are understood: "true" sets secret here and "off" clears enabled
    // below.
    EXPECT_TRUE(env.variables[0].secret);
    EXPECT_EQ(env.variables[0].value, "");
    EXPECT_FALSE(env.variables[1].enabled);
    // The variable s is secret and has no value, so it gets a note. The empty externalSecrets list
    // adds none.
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0],
              (ImportNote{"Imported",
                          "Secret variable \"s\" arrived without a value — Bruno keeps secrets out of "
                          "the export, so re-enter it here",
                          false}));
}

// The environment the export names as active is the collection's chosen one.
TEST(BrunoEnvironment, TheExportsActiveEnvironmentIsChosen) {
    struct Case {
        char const* active;  // the member's value as JSON, or none
        // Index into the imported environments, or none when nothing is to be chosen.
        std::optional<std::size_t> chosen;
    } const cases[] = {
        {R"("u2")", 1},          {R"("u1")", 0},         {R"("gone")", std::nullopt},
        {R"("")", std::nullopt}, {"null", std::nullopt}, {nullptr, std::nullopt},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.active ? c.active : "missing");
        // The third environment has no uid on purpose: an empty, null or absent active uid must
        // not be taken as a match for it.
        std::string doc = R"({"name": "C", "environments": [{"uid": "u1", "name": "Local"},
                                 {"uid": "u2", "name": "Prod"}, {"name": "No uid"}])";
        if (c.active) doc += std::string(R"(, "activeEnvironmentUid": )") + c.active;
        auto r = imported(doc + "}");
        auto const& col = r.collections.at(0);
        ASSERT_EQ(col.environments.size(), 3u);
        // The collection stores the id assigned during import, not the uid from the export, so the
        // expected value is looked up by position.
        if (c.chosen)
            EXPECT_EQ(col.active_environment_id, col.environments[*c.chosen].id);
        else
            EXPECT_FALSE(col.active_environment_id);
    }
}

// A variable's "dataType" gives it a kind where its value fits that kind;
// otherwise it stays plain text as written.
TEST(BrunoEnvironment, TypedVariablesKeepTheirKind) {
    using request::EnvVarKind;
    // The value has to fit the declared type, not merely parse: "[1]" is valid JSON but no number,
    // and "7" is valid JSON but no object, so both stay plain text. A value that fits is stored in
    // normal form: " 42 " loses its spaces and the object is written compactly. The type "string"
    // sets no kind.
    struct Case {
        char const* type;
        char const* value;  // as JSON
        std::optional<EnvVarKind> kind;
        char const* stored;
    } const cases[] = {
        {"number", R"(" 42 ")", EnvVarKind::number, "42"},
        {"number", R"("4x")", std::nullopt, "4x"},
        {"number", R"("[1]")", std::nullopt, "[1]"},
        {"boolean", R"("true")", EnvVarKind::boolean, "true"},
        {"boolean", R"("yes")", std::nullopt, "yes"},
        {"object", R"("{ \"a\": [1, 2] }")", EnvVarKind::json, R"({"a":[1,2]})"},
        {"object", R"("7")", std::nullopt, "7"},
        {"string", R"("42")", std::nullopt, "42"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.value);
        // Both c.type and c.value are spliced into the JSON text; c.value carries its own quotes,
        // so it arrives as a JSON string.
        auto r =
            import_environment(js(std::string(R"({"name": "E", "variables": [{"name": "v", "dataType": ")") +
                                  c.type + R"(", "value": )" + c.value + "}]}"));
        ASSERT_EQ(r.environments.at(0).variables.size(), 1u);
        auto const& v = r.environments[0].variables[0];
        EXPECT_EQ(v.kind, c.kind);
        EXPECT_EQ(v.value, c.stored);
    }
}

// An environment document fills `environments` and leaves collections, globals, scripts and the
// request count empty. The number 8080 is stored as the text "8080".
TEST(BrunoEnvironment, ALoneDocumentImportsAsOneEnvironment) {
    auto staging = import_environment(js(R"({"name": "Staging", "variables": [
        {"name": "host", "value": "s.test"}, {"name": "port", "value": 8080}]})"));
    EXPECT_EQ(staging.format, ImportFormat::bruno_environment);
    EXPECT_TRUE(staging.collections.empty());
    EXPECT_FALSE(staging.globals);
    EXPECT_EQ(staging.request_count, 0u);
    EXPECT_TRUE(staging.script_summaries.empty());
    EXPECT_TRUE(staging.notes.empty());
    ASSERT_EQ(staging.environments.size(), 1u);
    EXPECT_EQ(staging.environments[0].name, "Staging");
    EXPECT_EQ(staging.environments[0].id, "import-env-1");
    ASSERT_EQ(staging.environments[0].variables.size(), 2u);
    EXPECT_EQ(staging.environments[0].variables[1].value, "8080");

    // Each import counts its own ids; a bare document still gives one environment.
    auto bare = import_environment(js(R"({"variables": []})"));
    ASSERT_EQ(bare.environments.size(), 1u);
    EXPECT_EQ(bare.environments[0].id, "import-env-1");
    EXPECT_EQ(bare.environments[0].name, "Imported");
    EXPECT_TRUE(bare.environments[0].variables.empty());

    // The three external secrets are counted from the array's length, although its elements are
    // empty objects. They add a note but no variables, so the single variable is the declared key.
    auto secrets = import_environment(js(R"({"name": "Prod", "variables": [{"name": "key", "secret": true}],
        "externalSecrets": {"variables": [{}, {}, {}]}})"));
    std::vector<ImportNote> expected = {
        {"Prod",
         "Secret variable \"key\" arrived without a value — Bruno keeps secrets out of the export, so "
         "re-enter it "
         "here",
         false},
        {"Prod",
         "3 externally-managed secret(s) not imported — Velmor reads no secret vault, so enter these here",
         false}};
    EXPECT_EQ(secrets.notes, expected);
    ASSERT_EQ(secrets.environments.at(0).variables.size(), 1u);
}

// Nests folders two levels past the limit with one request at the bottom. The importer must cut
// the tree there and still succeed.
TEST(BrunoItems, NestingLimitSkipsDeeperFolders) {
    std::string doc = R"({"name": "C", "items": [)";
    std::size_t const levels = kMaxNestingDepth + 2;
    for (std::size_t i = 0; i < levels; ++i) doc += R"({"name": "f", "items": [)";
    doc += R"({"type": "http", "name": "deep", "request": {}})";
    for (std::size_t i = 0; i < levels; ++i) doc += "]}";
    doc += "]}";
    // Every folder adds an object and an array to the JSON, so the text nests about twice as deep
    // as the folders. The parser's limit is raised so that the importer's own limit is what gets
    // tested.
    platform::json::Options options;
    options.max_depth = 1000;
    auto parsed = platform::json::parse(doc, options);
    ASSERT_TRUE(parsed.has_value());
    auto r = import_collection(*parsed);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->request_count, 0u);
    // The cut is reported once, where it happens, and not again for the levels below it. The
    // request at the bottom is neither imported nor counted.
    ASSERT_EQ(r->notes.size(), 1u);
    EXPECT_EQ(r->notes[0].message, kNestingLimitNote);
    EXPECT_TRUE(r->notes[0].skipped);
    // Each level holds a single folder, so following the first child down to an empty list
    // measures the depth that was kept.
    std::size_t depth = 0;
    for (auto const* items = &r->collections[0].items; !items->empty();
         items = &(*items)[0].folder()->children)
        ++depth;
    EXPECT_EQ(depth, kMaxNestingDepth);
}

}  // namespace
}  // namespace domain::import::bruno

namespace domain::import::bruno {
namespace {

// The leading 5 is no object and yields no example, yet it keeps its place in the numbering: the
// unnamed third element becomes "Example 3". The body text is taken from the member its mode
// names, so "t" is used and the json member is ignored.
TEST(BrunoExamples, Readings) {
    auto examples = convert_example(js(R"([5,
        {"name": " x ", "request": {"method": " get", "url": "u", "body": {"mode": "text", "text": "t", "json": "j"}},
         "response": {"status": " +201 ", "statusText": "Created", "headers": [{"name": "A", "value": "1", "enabled": false},
                      {"name": "B", "value": "2"}], "body": {"content": {"a": 1}}}},
        {"request": {"body": {"mode": "graphql", "graphql": {}}}, "response": {"status": 65536}}])")
                                        .as_array());
    ASSERT_EQ(examples.size(), 2u);
    EXPECT_EQ(examples[0].name, " x ");
    // The method is put in capitals but its leading space stays, unlike the method of a converted
    // request, which is trimmed.
    EXPECT_EQ(examples[0].request_method, " GET");
    EXPECT_EQ(examples[0].request_url, "u");
    EXPECT_EQ(examples[0].request_body, "t");
    // The status may be text with spaces and a plus sign. The other example's 65536 is one more
    // than 16 bits can hold, and it reads as 0 instead of wrapping.
    EXPECT_EQ(examples[0].status, 201);
    EXPECT_EQ(examples[0].status_text, "Created");
    // The header with enabled set to false is left out.
    EXPECT_EQ(examples[0].headers, (std::vector<response::HeaderPair>{{"B", "2"}}));
    EXPECT_EQ(examples[0].body, "{\"a\":1}");
    EXPECT_EQ(examples[1].name, "Example 3");
    EXPECT_EQ(examples[1].request_body, "");
    EXPECT_EQ(examples[1].status, 0);
}

}  // namespace
}  // namespace domain::import::bruno

namespace domain::import::bruno {
namespace {

// The collection root and a folder that name an auth keep it, for the
// requests below to inherit; a folder whose mode is inherit names none.
TEST(BrunoItems, TheLevelsThatNameAnAuthKeepIt) {
    // F checks that "inherit" leaves the folder's auth unset, while G checks that a named auth is
    // kept on the folder.
    auto r = imported(R"({"root": {"request": {"auth": {"mode": "bearer", "bearer": {"token": "t"}}}},
        "items": [{"name": "F", "root": {"request": {"auth": {"mode": "inherit"}}},
                   "items": [{"type": "http", "name": "r", "request": {}}]},
                  {"name": "G", "root": {"request": {"auth": {"mode": "basic", "basic": {"username": "u"}}}},
                   "items": [{"type": "http", "name": "s", "request": {}}]}]})");
    auto const& c = r.collections[0];
    ASSERT_TRUE(c.auth);
    EXPECT_EQ(c.auth->kind, auth::AuthKind::bearer);
    EXPECT_FALSE(c.items[0].folder()->auth);
    ASSERT_TRUE(c.items[1].folder()->auth);
    EXPECT_EQ(c.items[1].folder()->auth->username, "u");
    // The auth is held twice: on the folder that names it and, already resolved, on the request
    // below.
    EXPECT_EQ(c.items[1].folder()->children[0].request()->request.auth, *c.items[1].folder()->auth);
    // With no auth at any level the collection's auth stays unset, rather than holding an empty
    // auth.
    EXPECT_FALSE(
        imported(R"({"items": [{"type": "http", "name": "r", "request": {}}]})").collections[0].auth);
}

}  // namespace
}  // namespace domain::import::bruno
