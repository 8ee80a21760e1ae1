/*
 * Checks the two steps that bring environments into the importer's form. normalize_environments
 * rewrites the parsed resources in place, so that older markers become parentModel and parentId;
 * convert_environments then reads such objects, returns the base variables for the collection and
 * adds the other environments and their notes to the import result. The helpers roles and convert
 * wrap one step each, and the last test takes merge_variables alone, with the override rules that
 * inheritance also shows.
 */
#include "domain/import/yaak/environments.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "domain/import/yaak/fixture.h"
#include "domain/import/yaak/import.h"
#include "platform/json/parse.h"
#include "platform/json/writer.h"

namespace {

using import_test::parse_json;
using namespace domain::import::yaak;
using platform::json::Value;

// The roles after normalising, as "id:parentModel:parentId" per environment.
std::string roles(std::string_view resources_text) {
    auto resources = parse_json(resources_text);
    normalize_environments(resources.as_object());
    std::string out;
    for (auto const& e : resources.as_object().find("environments")->as_array()) {
        if (!out.empty()) out += " ";
        out += domain::import::text_field(e, "id") + ":";
        // A missing member is written as a dash and a JSON null as null, since the tests must tell
        // the two apart.
        auto const* model = e.find("parentModel");
        out += model ? platform::json::write_compact(*model) : "-";
        auto const* parent = e.find("parentId");
        out += ":" + (parent ? platform::json::write_compact(*parent) : "-");
        // The old markers must be gone after normalising. The text built so far is printed on
        // failure and ends with the environment at fault.
        EXPECT_FALSE(e.find("environmentId")) << out;
        EXPECT_FALSE(e.find("base")) << out;
    }
    return out;
}

TEST(YaakEnvironments, RolesWithoutWorkspaceVariables) {
    // An environmentId of null or a base of true makes a workspace environment; an environmentId
    // with text, or any other base value, even the text "true", makes a sub-environment. Both
    // reset parentId to null, so b loses its "p". A parentModel already set wins and keeps its
    // parent, as in f, but a null one counts as missing, as in g. With no marker at all, h gets no
    // role.
    EXPECT_EQ(roles(R"({"environments": [
        {"id": "a", "environmentId": null},
        {"id": "b", "environmentId": "x", "parentId": "p"},
        {"id": "c", "base": true},
        {"id": "d", "base": false},
        {"id": "e", "base": "true"},
        {"id": "f", "parentModel": "environment", "environmentId": null, "parentId": "a"},
        {"id": "g", "parentModel": null, "base": true},
        {"id": "h"}
    ]})"),
              R"(a:"workspace":null b:"environment":null c:"workspace":null d:"environment":null )"
              R"(e:"environment":null f:"environment":"a" g:"workspace":null h:-:-)");
}

TEST(YaakEnvironments, RolesWithWorkspaceVariables) {
    // Workspace w has variables of its own, so they move to a generated base environment and a,
    // otherwise the base, steps down to a sub-environment. The entry that already carries the
    // generated id is left as it is and the new one is added at the end. Workspace z has no
    // variables and gets nothing.
    auto text = R"({"workspaces": [{"id": "w", "variables": [{"name": "k", "value": "v"}]}, {"id": "z"}],
                    "environments": [{"id": "a", "workspaceId": "w", "environmentId": null},
                                     {"id": "GENERATE_ID::base_env_w", "workspaceId": "w"},
                                     {"id": "b", "base": true}]})";
    EXPECT_EQ(roles(text), R"(a:"environment":null GENERATE_ID::base_env_w:-:- b:"workspace":null )"
                           R"(GENERATE_ID::base_env_w:"workspace":-)");
    // Parsed afresh, because roles changed only its own copy. The variables must have left the
    // workspace object.
    auto resources = parse_json(text);
    normalize_environments(resources.as_object());
    EXPECT_FALSE(resources.as_object().find("workspaces")->as_array()[0].find("variables"));

    // An empty variables list is enough to create the base environment, and the environments list
    // is created too when the resources have none.
    auto created = parse_json(R"({"workspaces": [{"id": "w", "variables": []}]})");
    normalize_environments(created.as_object());
    EXPECT_EQ(
        platform::json::write_compact(*created.find("environments")),
        R"([{"id":"GENERATE_ID::base_env_w","workspaceId":"w","parentModel":"workspace","variables":[]}])");

    // Environments of another shape are left alone, and so are the extras.
    auto odd = parse_json(R"({"workspaces": [{"id": "w", "variables": []}], "environments": {"x": 1}})");
    normalize_environments(odd.as_object());
    EXPECT_EQ(platform::json::write_compact(*odd.find("environments")), R"({"x":1})");
}

// Both outputs of one conversion: the base variables returned for the collection, and the result
// that receives environments and notes.
struct Imported {
    std::vector<EnvVar> collection;
    domain::import::ImportResult result;
};

Imported convert(std::string_view environments, std::optional<WorkspaceKey> key = std::nullopt) {
    Imported out;
    auto list = parse_json(environments);
    // The pointers refer to elements of list, so list has to stay alive and unchanged until the
    // conversion returns.
    std::vector<Value const*> pointers;
    for (auto const& e : list.as_array()) pointers.push_back(&e);
    YaakTemplateContext context;
    context.workspace_key = key;
    domain::import::IdCounter ids;
    // "C" is the collection name and becomes the first part of each note's location, as in "C /
    // Child".
    out.collection = convert_environments(pointers, "C", context, ids, out.result);
    return out;
}

TEST(YaakEnvironments, BaseVariablesAndSubEnvironments) {
    // Listed out of order on purpose: sortPriority puts Parent first, then Child, then the unnamed
    // one. The base's host goes to the collection, and its blank-named variable is dropped.
    auto out = convert(R"([
        {"id": "base", "parentModel": "workspace", "variables": [{"name": "host", "value": "b"}, {"name": " ", "value": "x"}]},
        {"id": "C", "name": "Child", "parentModel": "environment", "parentId": "P", "sortPriority": 2,
         "variables": [{"name": "host", "value": "c"}, {"name": "own", "value": "${[ host ]}", "enabled": false}]},
        {"id": "P", "name": "Parent", "parentModel": "environment", "parentId": "base", "sortPriority": 1,
         "variables": [{"name": "p", "value": "1"}, {"name": "host", "value": "p"}, {"name": "p", "value": "2"}]},
        {"id": "N", "name": "  ", "parentModel": "environment", "sortPriority": 3}
    ])");
    EXPECT_EQ(out.collection, (std::vector<EnvVar>{{"host", "b", true, false, false, {}}}));
    auto const& envs = out.result.environments;
    ASSERT_EQ(envs.size(), 3u);
    EXPECT_EQ(envs[0].id, "import-environment-1");
    EXPECT_EQ(envs[0].name, "Parent");
    // Of two variables with the same name the later value wins but the first place is kept, so p
    // is "2" and still comes before host. The base is not merged in here, and having it as parent
    // gives no note.
    EXPECT_EQ(envs[0].variables, (std::vector<EnvVar>{{"p", "2", true, false, false, {}},
                                                      {"host", "p", true, false, false, {}}}));
    EXPECT_EQ(envs[1].name, "Child");
    // The parent's variables come first and the child's are laid over them: host changes to "c" in
    // place, and own is added at the end, still disabled, with its template rewritten.
    EXPECT_EQ(envs[1].variables, (std::vector<EnvVar>{{"p", "2", true, false, false, {}},
                                                      {"host", "c", true, false, false, {}},
                                                      {"own", "{{host}}", false, false, false, {}}}));
    EXPECT_EQ(envs[2].name, "Imported");
    ASSERT_EQ(out.result.notes.size(), 1u);
    EXPECT_EQ(out.result.notes[0].location, "C / Child");
    EXPECT_EQ(out.result.notes[0].message,
              "Inherits from \"Parent\" in Yaak — its variables were merged in, since Velmor's environments "
              "don't nest");
}

TEST(YaakEnvironments, ParentCycle) {
    auto out = convert(R"([
        {"id": "A", "name": "A", "parentModel": "environment", "parentId": "B", "variables": [{"name": "a", "value": "1"}]},
        {"id": "B", "name": "B", "parentModel": "environment", "parentId": "A", "variables": [{"name": "b", "value": "2"}, {"name": "a", "value": "b"}]}
    ])");
    ASSERT_EQ(out.result.environments.size(), 2u);
    // A: merged from A, then B, then A again.
    EXPECT_EQ(out.result.environments[0].variables,
              (std::vector<EnvVar>{{"a", "1", true, false, false, {}}, {"b", "2", true, false, false, {}}}));
    // The first 18 characters are the part that names the parent.
    EXPECT_EQ(out.result.notes[0].message.substr(0, 18), "Inherits from \"B\" ");
}

TEST(YaakEnvironments, LongParentChainStopsAtTheLimit) {
    std::string list = "[";
    for (int i = 0; i < 40; ++i) {
        if (i) list += ",";
        // Each environment names the next one as parent, and e39 names an e40 that does not exist.
        // The priority 40 - i falls as i grows, so E0 has the longest chain and is sorted last,
        // where back() finds it.
        list += fmt::format(
            R"({{"id": "e{}", "name": "E{}", "parentModel": "environment", "parentId": "e{}", "sortPriority": {}, )"
            R"("variables": [{{"name": "v{}", "value": "{}"}}]}})",
            i, i, i + 1, 40 - i, i, i);
    }
    list += "]";
    auto out = convert(list);
    auto const& first = out.result.environments.back();
    EXPECT_EQ(first.name, "E0");
    // Its own variable plus those of 32 ancestors.
    EXPECT_EQ(first.variables.size(), 33u);
    auto const& notes = out.result.notes;
    auto limit = std::count_if(notes.begin(), notes.end(),
                               [](auto const& n) { return n.message == kParentChainLimitNote; });
    // Environment i has 39 - i ancestors. More than 32 are left for i from 0 to 6, which makes
    // seven notes; E7 has exactly 32 and gets none.
    EXPECT_EQ(limit, 7);
}

TEST(YaakEnvironments, SecretOnlyWhenDecrypted) {
    // The js delimiter is needed because the JSON contains a closing parenthesis followed by a
    // quote, which would end a plain raw string. No key is passed, so the YENC_ value cannot be
    // read: it keeps its template and is not marked secret. The readable argument of secure is
    // taken out and marked, and text outside a template is left alone.
    auto out = convert(R"js([{"id": "base", "parentModel": "workspace", "variables": [
        {"name": "plain", "value": "${[ secure('abc') ]}"},
        {"name": "locked", "value": "${[ secure('YENC_abc') ]}"},
        {"name": "text", "value": "secure(x)"}
    ]}])js");
    EXPECT_EQ(out.collection,
              (std::vector<EnvVar>{{"plain", "abc", true, true, false, {}},
                                   {"locked", "${[ secure('YENC_abc') ]}", true, false, false, {}},
                                   {"text", "secure(x)", true, false, false, {}}}));
}

TEST(YaakEnvironments, MergeVariables) {
    std::vector<EnvVar> target{{"a", "1", true, false, false, {}}, {"b", "2", true, false, false, {}}};
    // A known name is replaced where it stands, flags included, so a becomes disabled and secret.
    // New names go to the end, and the second c overwrites the one just added.
    merge_variables(target, {{"c", "3", true, false, false, {}},
                             {"a", "x", false, true, false, {}},
                             {"c", "4", true, false, false, {}}});
    EXPECT_EQ(target, (std::vector<EnvVar>{{"a", "x", false, true, false, {}},
                                           {"b", "2", true, false, false, {}},
                                           {"c", "4", true, false, false, {}}}));
}

}  // namespace
