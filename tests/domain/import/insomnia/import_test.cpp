/*
 * Checks what import_export makes of whole exports, both the flat format 4 list linked by
 * "parentId" and the nested format 5 documents. Fixture files are compared as text through dump,
 * while the other tests write a small document inline, run it through parse and imported, and look
 * at names, ids, notes and counts. Several tests feed hostile shapes such as cycles, repeated ids
 * and very deep nesting, and check that the result stays bounded. The last ones cover
 * convert_variables, display_name and the authentication kept on folders.
 */
#include "domain/import/insomnia/import.h"

#include <gtest/gtest.h>

#include "domain/import/insomnia/workspace.h"
#include "dump.h"

namespace domain::import::insomnia {
namespace {

using insomnia_test::dump;
using insomnia_test::load;
using insomnia_test::read_file;

// Each fixture converted, compared with its expected text.
class Fixture : public ::testing::TestWithParam<std::string> {};

// The parameter is a file name in the test data directory, and the expected text lies beside it.
TEST_P(Fixture, ConvertsToExpected) {
    auto document = load(GetParam());
    auto result = import_export(document);
    ASSERT_TRUE(result) << result.error().message;
    // The name is cut at its first dot, so "shop_v4.json" is paired with "shop_v4.expected". A
    // fixture with another dot earlier in its name would look for the wrong file.
    auto expected_name = GetParam().substr(0, GetParam().find('.')) + ".expected";
    EXPECT_EQ(dump(*result), read_file(expected_name));
}

// One fixture per format. A new entry needs its ".expected" file, since a missing one reads as
// empty text and fails the comparison.
INSTANTIATE_TEST_SUITE_P(Exports, Fixture, ::testing::Values("shop_v4.json", "store_v5.yaml"));

namespace json = platform::json;

// Uses EXPECT because gtest's ASSERT macros return without a value and can't stand in a function
// that returns one. After a failure the test goes on with a default value.
json::Value parse(std::string_view text) {
    auto v = json::parse(text);
    EXPECT_TRUE(v) << text;
    return v ? std::move(*v) : json::Value();
}

// For documents that must import. A refusal is reported with its message and yields an empty
// result, so callers check a size or use at() before they reach into it.
ImportResult imported(std::string_view text) {
    auto result = import_export(parse(text));
    EXPECT_TRUE(result) << result.error().message;
    return result ? std::move(*result) : ImportResult();
}

// Names of one level in stored order, without descending into folders; comparing the list
// therefore checks the order too.
std::vector<std::string> names(std::vector<collection::CollectionItem> const& items) {
    std::vector<std::string> out;
    for (auto const& i : items) out.push_back(i.name());
    return out;
}

// Documents that must be refused, with the exact message for each.
TEST(ImportExport, Refusals) {
    // The message repeats the document's own "type" text, here the one from the first row.
    std::string const not_collection =
        "Insomnia request.insomnia.rest/5.0 isn't a collection — export the collection, or its environment, "
        "and "
        "re-import";
    struct Case {
        char const* name;
        char const* document;
        std::string message;
    };
    // A format 5 type that isn't readable gets its own message. The rest are taken as format 4 and
    // fail for want of a workspace: the number 5 isn't a type string, and "resources" given as an
    // object isn't searched even though it looks like a workspace.
    std::vector<Case> const cases = {
        {"format 5 of another kind", R"({"type": "request.insomnia.rest/5.0"})", not_collection},
        {"no resources", "{}", std::string(kNoWorkspaces)},
        {"only non-mapping resources", R"({"resources": [1, "a", null]})", std::string(kNoWorkspaces)},
        {"not a mapping", "[1]", std::string(kNoWorkspaces)},
        {"a numeric type is format 4", R"({"type": 5})", std::string(kNoWorkspaces)},
        {"resources not an array", R"({"resources": {"_type": "workspace"}})", std::string(kNoWorkspaces)},
    };
    for (auto const& c : cases) {
        auto result = import_export(parse(c.document));
        // Stops here on an accepted document, as there would be no error to read below.
        ASSERT_FALSE(result) << c.name;
        EXPECT_EQ(result.error().message, c.message) << c.name;
    }
}

// These documents hold nothing but a type and are still accepted, unlike an empty format 4
// document. The 5.1 entry shows that the minor version isn't tied to 5.0.
TEST(ImportExport, FormatFiveKindsThatAreRead) {
    for (auto const* type :
         {"collection.insomnia.rest/5.0", "spec.insomnia.rest/5.0", "environment.insomnia.rest/5.1"}) {
        json::Object doc;
        doc.set("type", type);
        EXPECT_TRUE(import_export(json::Value(doc))) << type;
    }
}

// How an entry's kind is decided. "Folder" has a request-like id, yet its children make it a
// folder. "By method" is a request in spite of its id "x", and "By id" is one without a method.
// "Proto" counts as gRPC because the "protoFileId" key is present, even with null. "GREQ_1" in
// capitals gets the general note, and the bare string gives neither an item nor a note.
TEST(ImportExport, FormatFiveKindsOfEntries) {
    auto result = imported(R"({"type": "collection.insomnia.rest/5.0", "name": "W", "collection": [
        {"name": "Folder", "meta": {"id": "req_1"}, "children": [{"name": "In", "method": "GET"}]},
        {"name": "By method", "meta": {"id": "x"}, "method": "GET"},
        {"name": "By id", "meta": {"id": "req_2"}},
        {"name": "Proto", "meta": {"id": "req_3"}, "protoFileId": null},
        "not a mapping",
        {"name": "Case", "meta": {"id": "GREQ_1"}}]})");
    auto const& items = result.collections.at(0).items;
    // ASSERT, since the next check indexes into the list.
    ASSERT_EQ(names(items), (std::vector<std::string>{"Folder", "By method", "By id"}));
    EXPECT_TRUE(items[0].is_folder());
    std::vector<std::string> notes;
    for (auto const& n : result.notes) notes.push_back(n.location + ": " + n.message);
    EXPECT_EQ(notes, (std::vector<std::string>{"W / Proto: Skipped: gRPC request — Velmor sends HTTP only",
                                               "W / Case: Skipped: not a request Velmor can read"}));
}

// A document without a workspace still gives a collection, under a fallback name and with the
// first id. The cookies are counted as array elements, so two empty objects make two.
TEST(ImportExport, CookieJarAloneGivesOneEmptyCollection) {
    auto result = imported(R"({"resources": [{"_type": "cookie_jar", "cookies": [{}, {}]}]})");
    ASSERT_EQ(result.collections.size(), 1u);
    EXPECT_EQ(result.collections[0].name, "Insomnia import");
    EXPECT_EQ(result.collections[0].id, "import-collection-1");
    EXPECT_TRUE(result.collections[0].items.empty());
    // Without a "parentId" the jar belongs to the implicit workspace.
    ASSERT_EQ(result.notes.size(), 1u);
    EXPECT_EQ(result.notes[0].message, "2 cookie(s) in the cookie jar not imported");
}

// "A" and "B" name parents that aren't in the document, and "C" names none. All three are kept in
// the one implicit collection.
TEST(ImportExport, RequestsWithoutAWorkspace) {
    auto result = imported(R"({"resources": [
        {"_id": "r1", "_type": "request", "parentId": "nowhere", "name": "A"},
        {"_id": "r2", "_type": "request", "parentId": "elsewhere", "name": "B"},
        {"_id": "r3", "_type": "request", "name": "C"}]})");
    ASSERT_EQ(result.collections.size(), 1u);
    EXPECT_EQ(result.collections[0].name, "Insomnia import");
    // The implicit workspace's own items first, then the orphan groups.
    EXPECT_EQ(names(result.collections[0].items), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(result.request_count, 3u);
}

// Ascending by sort key, where a missing or non-numeric key counts as 0. "text" has the string
// "-500", which isn't read as a number, and its meta key of -900 isn't used in its place, or it
// would come first. So the keys are -200, -100, 0, 0, 0 and 100, and the three zeros keep their
// document order: missing, text, zero.
TEST(ImportExport, SortOrderIsStableAndReadsOnlyNumbers) {
    auto result = imported(R"({"resources": [
        {"_id": "w", "_type": "workspace", "name": "W"},
        {"_id": "a", "_type": "request", "parentId": "w", "name": "hundred", "metaSortKey": 100},
        {"_id": "b", "_type": "request", "parentId": "w", "name": "missing"},
        {"_id": "c", "_type": "request", "parentId": "w", "name": "minus", "metaSortKey": -200},
        {"_id": "d", "_type": "request", "parentId": "w", "name": "text", "metaSortKey": "-500",
         "meta": {"sortKey": -900}},
        {"_id": "e", "_type": "request", "parentId": "w", "name": "meta", "meta": {"sortKey": -100}},
        {"_id": "f", "_type": "request", "parentId": "w", "name": "zero", "metaSortKey": 0.0}]})");
    ASSERT_EQ(result.collections.size(), 1u);
    EXPECT_EQ(names(result.collections[0].items),
              (std::vector<std::string>{"minus", "meta", "missing", "text", "zero", "hundred"}));
}

// Requests and folders of one level share their names. " N " is trimmed to "N" and becomes "N_1",
// then the folder "N" becomes "N_2". Missing and blank names both turn into "Untitled". Inside the
// folder the numbering starts afresh, so its "N" keeps its name.
TEST(ImportExport, NamesAreUniquePerLevel) {
    auto result = imported(R"({"resources": [
        {"_id": "w", "_type": "workspace", "name": "W"},
        {"_id": "r1", "_type": "request", "parentId": "w", "name": "N"},
        {"_id": "r2", "_type": "request", "parentId": "w", "name": " N "},
        {"_id": "g", "_type": "request_group", "parentId": "w", "name": "N"},
        {"_id": "r3", "_type": "request", "parentId": "w"},
        {"_id": "r4", "_type": "request", "parentId": "g", "name": "N"},
        {"_id": "r5", "_type": "request", "parentId": "g", "name": "  "}]})");
    auto const& items = result.collections.at(0).items;
    EXPECT_EQ(names(items), (std::vector<std::string>{"N", "N_1", "N_2", "Untitled"}));
    // Index 2 is the folder, since without sort keys the document order holds.
    EXPECT_EQ(names(items[2].folder()->children), (std::vector<std::string>{"N", "Untitled"}));
}

// One counter runs through all kinds of items. The two sub-environments take 1 and 2, the base
// environment takes none, the requests take 3 and 4, their folder 5 and the collection 6. A folder
// and a collection are thus numbered after their contents, and a change in the order of the walk
// shifts these ids.
TEST(ImportExport, IdsFollowTheOrderOfTheWalk) {
    auto result = imported(R"({"resources": [
        {"_id": "w", "_type": "workspace", "name": "W"},
        {"_id": "base", "_type": "environment", "parentId": "w", "data": {}},
        {"_id": "e1", "_type": "environment", "parentId": "base", "name": "One"},
        {"_id": "e2", "_type": "environment", "parentId": "base", "name": "Two"},
        {"_id": "g", "_type": "request_group", "parentId": "w", "name": "F"},
        {"_id": "r1", "_type": "request", "parentId": "g", "name": "A"},
        {"_id": "r2", "_type": "request", "parentId": "g", "name": "B"}]})");
    ASSERT_EQ(result.environments.size(), 2u);
    EXPECT_EQ(result.environments[0].id, "import-environment-1");
    EXPECT_EQ(result.environments[1].id, "import-environment-2");
    auto const& folder = *result.collections.at(0).items.at(0).folder();
    EXPECT_EQ(folder.children.at(0).id(), "import-request-3");
    EXPECT_EQ(folder.children.at(1).id(), "import-request-4");
    EXPECT_EQ(folder.id, "import-folder-5");
    EXPECT_EQ(result.collections[0].id, "import-collection-6");
}

// A workspace with environment scope gives globals and no collection. Its own request and the
// orphan "B" are both left out, and neither is counted.
TEST(ImportExport, EnvironmentScopeWorkspaceFirst) {
    auto result = imported(R"({"resources": [
        {"_id": "w", "_type": "workspace", "name": "Envs", "scope": "environment"},
        {"_id": "base", "_type": "environment", "parentId": "w", "name": "  ", "data": {"k": "v"}},
        {"_id": "r1", "_type": "request", "parentId": "w", "name": "A"},
        {"_id": "r2", "_type": "request", "parentId": "gone", "name": "B"}]})");
    EXPECT_TRUE(result.collections.empty());
    EXPECT_EQ(result.request_count, 0u);
    ASSERT_TRUE(result.globals);
    // A base environment without a name takes the workspace's.
    EXPECT_EQ(result.globals->name, "Envs");
    EXPECT_EQ(result.globals->id, "import-environment-1");
    // With no collection and no environment in the result, the display name comes from the
    // globals.
    EXPECT_EQ(display_name(result), "Envs");
}

// Three workspaces, two of them environment exports. The first export's base becomes the globals
// and the second's is not merged in or put in its place, while the sub-environments of all three
// workspaces are kept in order.
TEST(ImportExport, OnlyTheFirstEnvironmentExportBecomesTheGlobals) {
    auto result = imported(R"({"resources": [
        {"_id": "c", "_type": "workspace", "name": "Coll"},
        {"_id": "cb", "_type": "environment", "parentId": "c", "data": {"a": "1"}},
        {"_id": "cs", "_type": "environment", "parentId": "cb", "name": "C sub"},
        {"_id": "e1", "_type": "workspace", "name": "E1", "scope": "environment"},
        {"_id": "e1b", "_type": "environment", "parentId": "e1", "name": "First", "data": {"x": "1"}},
        {"_id": "e1s", "_type": "environment", "parentId": "e1b", "name": "E1 sub"},
        {"_id": "e2", "_type": "workspace", "name": "E2", "scope": "environment"},
        {"_id": "e2b", "_type": "environment", "parentId": "e2", "name": "Second", "data": {"x": "2"}},
        {"_id": "e2s", "_type": "environment", "parentId": "e2b", "name": "E2 sub"}]})");
    // Just "Coll" becomes a collection; the two environment exports add none.
    ASSERT_EQ(result.collections.size(), 1u);
    ASSERT_TRUE(result.globals);
    EXPECT_EQ(result.globals->name, "First");
    ASSERT_EQ(result.globals->variables.size(), 1u);
    // "x" is "1" in the first export and "2" in the second, so this shows whose value was kept.
    EXPECT_EQ(result.globals->variables[0].value, "1");
    std::vector<std::string> envs;
    for (auto const& e : result.environments) envs.push_back(e.name);
    EXPECT_EQ(envs, (std::vector<std::string>{"C sub", "E1 sub", "E2 sub"}));
}

// The type decides what is read: the "collection" member is ignored in an environment export,
// although its entry has a request's id.
TEST(ImportExport, FormatFiveEnvironmentExport) {
    auto result = imported(R"({"type": "environment.insomnia.rest/5.0", "name": "Workspace",
        "environments": {"name": "Base", "data": {"k": "{{ _.other }}"},
            "subEnvironments": [{"name": "Dev", "data": {"k": "d"}}, {"name": "Prod", "data": {"k": "{% vault %}"}}]},
        "collection": [{"name": "ignored", "meta": {"id": "req_1"}}]})");
    EXPECT_TRUE(result.collections.empty());
    ASSERT_EQ(result.environments.size(), 2u);
    // The sub-environments are numbered before the globals, which therefore get 3 here, but 1 in
    // the test above that has no sub-environments.
    EXPECT_EQ(result.environments[0].id, "import-environment-1");
    EXPECT_EQ(result.environments[1].id, "import-environment-2");
    ASSERT_TRUE(result.globals);
    EXPECT_EQ(result.globals->id, "import-environment-3");
    EXPECT_EQ(result.globals->name, "Base");
    // The variable reference loses its "_." prefix and its spaces on the way.
    EXPECT_EQ(result.globals->variables.at(0).value, "{{other}}");
    ASSERT_EQ(result.notes.size(), 1u);
    // The tag is reported with the place it was found in, the workspace name followed by the
    // environment name.
    EXPECT_TRUE(result.notes[0].message.ends_with("{% vault %} in Workspace / Prod"));
}

// The notes come as descriptions, scripts, cookies, whatever the order of the resources; here the
// jar stands before the requests. Descriptions add up to 3 because the one under "meta" and the
// one inside a folder count too. Scripts add up to 2: G1's, and G2's after-response one, as its
// blank pre-request script doesn't count. Cookies are counted as elements, numbers included.
TEST(ImportExport, SummaryNotesInOrder) {
    auto result = imported(R"({"resources": [
        {"_id": "w", "_type": "workspace", "name": "W"},
        {"_id": "jar", "_type": "cookie_jar", "parentId": "w", "cookies": [1, 2, 3, 4, 5]},
        {"_id": "g1", "_type": "request_group", "parentId": "w", "name": "G1", "scripts": {"preRequest": "x"}},
        {"_id": "g2", "_type": "request_group", "parentId": "w", "name": "G2", "scripts": {"preRequest": " ",
         "afterResponse": "y"}},
        {"_id": "r1", "_type": "request", "parentId": "w", "name": "A", "description": "d"},
        {"_id": "r2", "_type": "request", "parentId": "w", "name": "B", "meta": {"description": "d"}},
        {"_id": "r3", "_type": "request", "parentId": "g1", "name": "C", "description": "d"}]})");
    std::vector<std::string> messages;
    for (auto const& n : result.notes) messages.push_back(n.location + ": " + n.message);
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "W: 3 request description(s) not imported — Velmor keeps no notes on a request",
                            "W: 2 request/folder script(s) (pre-request or after-response) not imported",
                            "W: 5 cookie(s) in the cookie jar not imported",
                        }));
}

// A cycle through a repeated id ends, since each parent's list is handed out once.
TEST(ImportExport, ParentIdCycleEnds) {
    // The group that repeats the id "w" sits below "g", whose parent is "w". When the walk gets to
    // it, the list for "w" has already been taken by the workspace, so the group stays empty
    // instead of leading back to "g". "Self" is its own parent, can't be reached from the
    // workspace and doesn't appear.
    auto result = imported(R"({"resources": [
        {"_id": "w", "_type": "workspace", "name": "W"},
        {"_id": "g", "_type": "request_group", "parentId": "w", "name": "G"},
        {"_id": "w", "_type": "request_group", "parentId": "g", "name": "Back to the top"},
        {"_id": "self", "_type": "request_group", "parentId": "self", "name": "Self"},
        {"_id": "r", "_type": "request", "parentId": "w", "name": "R"}]})");
    auto const& items = result.collections.at(0).items;
    ASSERT_EQ(names(items), (std::vector<std::string>{"G", "R"}));
    auto const& back = items[0].folder()->children;
    ASSERT_EQ(names(back), (std::vector<std::string>{"Back to the top"}));
    EXPECT_TRUE(back[0].folder()->children.empty());
    EXPECT_EQ(result.request_count, 1u);
}

// Workspaces that repeat one id share its resources once: the first takes
// them, as it takes the items, so a document cannot multiply every
// environment by the number of workspaces.
TEST(ImportExport, RepeatedWorkspaceIdTakesItsResourcesOnce) {
    // Both workspaces match every "parentId" of "w", so each kind of resource could be claimed
    // twice: variables, sub-environment, cookie jar and request.
    auto result = imported(R"({"resources": [
        {"_id": "w", "_type": "workspace", "name": "First"},
        {"_id": "w", "_type": "workspace", "name": "Second"},
        {"_id": "b", "_type": "environment", "parentId": "w", "data": {"k": "v"}},
        {"_id": "s", "_type": "environment", "parentId": "b", "name": "Sub"},
        {"_id": "jar", "_type": "cookie_jar", "parentId": "w", "cookies": [1]},
        {"_id": "r", "_type": "request", "parentId": "w", "name": "R"}]})");
    ASSERT_EQ(result.collections.size(), 2u);
    EXPECT_EQ(result.collections[0].name, "First");
    EXPECT_EQ(result.collections[0].variables.size(), 1u);
    EXPECT_EQ(names(result.collections[0].items), (std::vector<std::string>{"R"}));
    // The second workspace isn't dropped; it becomes a collection with nothing in it.
    EXPECT_EQ(result.collections[1].name, "Second");
    EXPECT_TRUE(result.collections[1].variables.empty());
    EXPECT_TRUE(result.collections[1].items.empty());
    ASSERT_EQ(result.environments.size(), 1u);
    ASSERT_EQ(result.notes.size(), 1u);
    // A single note, placed at the first workspace, shows that the jar was handed out once too.
    EXPECT_EQ(result.notes[0].location, "First");

    // Many workspaces without ids over many environments without parents.
    std::string doc = R"({"resources": [)";
    // Handing every environment to every workspace would give 300 times 300, or 90000. The
    // expected 300 are the children of "e", which is itself the base and isn't listed.
    for (int i = 0; i < 300; ++i) doc += R"({"_type": "workspace"}, )";
    doc += R"({"_id": "e", "_type": "environment"})";
    for (int i = 0; i < 300; ++i) doc += R"(, {"_type": "environment", "parentId": "e"})";
    doc += "]}";
    auto many = imported(doc);
    EXPECT_EQ(many.collections.size(), 300u);
    EXPECT_EQ(many.environments.size(), 300u);
}

// Builds a format 4 document with one chain of folders and a request at its end. Depth 2 gives g1
// under w, g2 under g1 and the request under g2, named F1, F2 and Deep. The depth must be at least
// 1, because with 0 the request would point to a "g0" that doesn't exist.
std::string chain_v4(std::size_t depth) {
    std::string doc = R"({"resources": [{"_id": "w", "_type": "workspace", "name": "W"})";
    for (std::size_t i = 1; i <= depth; ++i)
        doc += R"(, {"_id": "g)" + std::to_string(i) + R"(", "_type": "request_group", "parentId": ")" +
               (i == 1 ? std::string("w") : "g" + std::to_string(i - 1)) + R"(", "name": "F)" +
               std::to_string(i) + "\"}";
    doc += R"(, {"_id": "r", "_type": "request", "parentId": "g)" + std::to_string(depth) +
           R"(", "name": "Deep"}]})";
    return doc;
}

// Counts folders by following the first item of each level, which is enough for the single chains
// built here. It loops with a pointer that moves down, so the count itself needs no deep stack.
std::size_t folder_depth(std::vector<collection::CollectionItem> const* items) {
    std::size_t depth = 0;
    while (!items->empty() && items->front().is_folder()) {
        ++depth;
        items = &items->front().folder()->children;
    }
    return depth;
}

// The location text of a folder in such a chain: 2 levels give "W / F1 / F2". It has to use the
// same names as the chains built in these tests.
std::string deep_location(std::size_t levels) {
    std::string location = "W";
    for (std::size_t i = 1; i <= levels; ++i) location += " / F" + std::to_string(i);
    return location;
}

// The limit is inclusive: exactly that many folders are kept, along with the request in the
// deepest one, and no note is made.
TEST(ImportExport, ParentChainAtTheLimitIsImportedWhole) {
    auto result = imported(chain_v4(kMaxNestingDepth));
    EXPECT_EQ(folder_depth(&result.collections.at(0).items), kMaxNestingDepth);
    EXPECT_EQ(result.request_count, 1u);
    EXPECT_TRUE(result.notes.empty());
}

// The 40 has to stay above kMaxNestingDepth, and at least one folder must be cut for the note to
// appear.
TEST(ImportExport, ParentChainPastTheLimitIsCutWithANote) {
    auto result = imported(chain_v4(40));
    EXPECT_EQ(folder_depth(&result.collections.at(0).items), kMaxNestingDepth);
    // The request at the end goes with the folders that were cut and isn't counted.
    EXPECT_EQ(result.request_count, 0u);
    ASSERT_EQ(result.notes.size(), 1u);
    // One note stands for everything cut. It is placed at the first folder past the limit, hence
    // the extra level, and is marked as skipped.
    EXPECT_EQ(result.notes[0],
              (ImportNote{deep_location(kMaxNestingDepth + 1), std::string(kNestingLimitNote), true}));
}

TEST(ImportExport, VeryLongParentChainDoesNotExhaustTheStack) {
    // The document itself is a flat list, so the JSON parser's depth doesn't matter here; the
    // depth arises when the parents are linked. The importer has to stop at the limit and not
    // recurse along all 100000 links, in building the tree or in making the note.
    auto result = imported(chain_v4(100000));
    EXPECT_EQ(folder_depth(&result.collections.at(0).items), kMaxNestingDepth);
    EXPECT_EQ(result.notes.size(), 1u);
}

TEST(ImportExport, NestedFormatFiveFoldersPastTheLimit) {
    // Built as a value: a parsed document would meet the parser's own depth limit first.
    json::Value leaf(json::Object{});
    leaf.as_object().set("name", "Deep");
    // The id alone makes the leaf a request, as it has no method.
    leaf.as_object().set("meta", parse(R"({"id": "req_deep"})"));
    json::Value node = leaf;
    // Builds from the inside out: the leaf goes into F40 and the last pass makes F1 the outermost
    // folder, which gives the order deep_location expects. Ending at 1 also keeps the unsigned
    // counter from wrapping. The folders carry no id, as having children is enough to be one.
    for (std::size_t i = 40; i >= 1; --i) {
        json::Object folder;
        folder.set("name", "F" + std::to_string(i));
        folder.set("children", json::Array{std::move(node)});
        // `node` was moved into the folder above and gets its new value here, before the next pass
        // reads it.
        node = json::Value(std::move(folder));
    }
    json::Object doc;
    doc.set("type", "collection.insomnia.rest/5.0");
    // This name is the start of the location compared below.
    doc.set("name", "W");
    doc.set("collection", json::Array{std::move(node)});
    auto result = import_export(json::Value(std::move(doc)));
    ASSERT_TRUE(result);
    EXPECT_EQ(folder_depth(&result->collections.at(0).items), kMaxNestingDepth);
    ASSERT_EQ(result->notes.size(), 1u);
    // Both formats share one limit and name the cut the same way, at the first folder beyond it.
    EXPECT_EQ(result->notes[0].location, deep_location(kMaxNestingDepth + 1));
    EXPECT_TRUE(result->notes[0].skipped);
}

// Without a "data" member the mapping itself is read as the variables, so its own "_id", "_type",
// "parentId" and "name" turn up as rows. Nested members are joined by dots, and null becomes an
// empty value: {"a": {"b": null}} under "nested" gives "nested.a.b=".
TEST(ConvertVariables, EnvironmentWithoutDataReadsItself) {
    InsomniaTemplateContext context;
    auto vars = convert_variables(
        parse(
            R"({"_id": "e", "_type": "environment", "parentId": "w", "name": "N", "nested": {"a": {"b": null}}})"),
        context);
    std::vector<std::string> rows;
    for (auto const& v : vars) rows.push_back(v.key + "=" + v.value);
    EXPECT_EQ(rows, (std::vector<std::string>{"_id=e", "_type=environment", "parentId=w", "name=N",
                                              "nested.a.b="}));
    // A "data" member that isn't a mapping gives no variables and doesn't lead back to reading the
    // mapping itself.
    EXPECT_TRUE(convert_variables(parse(R"({"data": [1, 2]})"), context).empty());
}

// Fills the result from the lowest choice to the highest, so each step shows that the new part
// wins over what was there: format label, globals, first environment, first collection.
TEST(DisplayName, FallsBackToTheFormatLabel) {
    ImportResult result(ImportFormat::insomnia);
    EXPECT_EQ(display_name(result), "Insomnia");
    result.globals = variables::Environment{"g", "Globals", {}, 0};
    EXPECT_EQ(display_name(result), "Globals");
    result.environments.push_back(variables::Environment{"e", "Env", {}, 0});
    EXPECT_EQ(display_name(result), "Env");
    // A collection with an empty name still wins. The choice goes by whether a collection exists,
    // not by whether its name has text.
    result.collections.emplace_back();
    EXPECT_EQ(display_name(result), "");
}

}  // namespace
}  // namespace domain::import::insomnia

namespace domain::import::insomnia {
namespace {

// A folder that names its authentication keeps it, for the requests below
// to inherit; one without, or one that inherits, names none.
TEST(ImportExport, AFolderThatNamesItsAuthKeepsIt) {
    // Three folders, each with a request that names no authentication: one folder with its own
    // scheme, one with none and one that says "inherit".
    auto result = imported(R"({"type": "collection.insomnia.rest/5.0", "name": "W", "collection": [
        {"name": "Own", "meta": {"id": "fld_1"}, "authentication": {"type": "bearer", "token": "t"},
         "children": [{"name": "In", "meta": {"id": "req_1"}, "method": "GET"}]},
        {"name": "Plain", "meta": {"id": "fld_2"}, "children": [{"name": "Out", "meta": {"id": "req_2"}, "method": "GET"}]},
        {"name": "Passes", "meta": {"id": "fld_3"}, "authentication": {"type": "inherit"},
         "children": [{"name": "Too", "meta": {"id": "req_3"}, "method": "GET"}]}]})");
    auto const& items = result.collections.at(0).items;
    ASSERT_EQ(items.size(), 3u);
    auto const* own = items[0].folder();
    // Tests the folder pointer before its optional auth, since both are dereferenced below.
    ASSERT_TRUE(own && own->auth);
    EXPECT_EQ(own->auth->token, "t");
    // The request has the folder's state as its own, so the inherited value is written into it and
    // not left to be looked up later.
    EXPECT_EQ(own->children.at(0).request()->request.auth, *own->auth);
    EXPECT_FALSE(items[1].folder()->auth);
    // "inherit" leaves the folder's auth unset, just as a missing member does, so the two can't be
    // told apart after the import.
    EXPECT_FALSE(items[2].folder()->auth);
}

}  // namespace
}  // namespace domain::import::insomnia
