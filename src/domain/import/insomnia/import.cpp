/*
 * Reads both generations of Insomnia export into the same `InsomniaWorkspace` records, which
 * `assemble_workspace` then turns into the result. Version 5 is one nested document and gives one
 * record; the older form is a flat resource list that is first indexed by parent id and then
 * gathered workspace by workspace. The records hold pointers into the parsed document, so it must
 * stay alive and unchanged until assembly is done. One `IdCounter` is shared by all workspaces of
 * an import.
 */
#include "domain/import/insomnia/import.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "domain/import/fields.h"
#include "domain/import/insomnia/items.h"
#include "domain/import/insomnia/workspace.h"
#include "platform/text/white_space.h"

namespace domain::import::insomnia {
namespace {

using platform::json::Value;

constexpr std::string_view kDefaultName = "Insomnia import";

// Types with a skipped label belong to the tree too, so that the item collector gets to see them.
bool is_tree_type(std::string_view type) {
    return type == "request" || type == "request_group" || !skipped_v4_label(type).empty();
}

// `entry` is null for the workspace made up when an export has none. A name that is not blank is
// returned untrimmed.
std::string workspace_name(Value const* entry) {
    auto name = entry ? text_field(*entry, "name") : std::string();
    if (platform::text::is_blank(name)) return std::string(kDefaultName);
    return name;
}

std::size_t array_size(Value const* v) { return v && v->is_array() ? v->as_array().size() : 0; }

platform::Result<ImportResult> import_v5(Value const& document, std::string const& type) {
    // "collection.insomnia.rest/5.0" gives "collection". The only caller has already matched
    // ".insomnia.rest/5", so a dot is present.
    auto kind = type.substr(0, type.find('.'));
    if (kind != "collection" && kind != "environment" && kind != "spec")
        return platform::fail(
            "Insomnia " + type +
            " isn't a collection — export the collection, or its environment, and re-import");
    ImportResult result(ImportFormat::insomnia);
    IdCounter counter;

    InsomniaWorkspace record;
    record.name = workspace_name(&document);
    if (auto const* envs = document.find("environments"); envs && envs->is_object()) {
        // This form has a single base environment, the `environments` object itself, with its
        // children nested inside it.
        record.base_environments.push_back(envs);
        if (auto const* subs = envs->find("subEnvironments"); subs && subs->is_array()) {
            for (auto const& sub : subs->as_array()) record.child_environments.push_back(&sub);
            sort_by_key(record.child_environments);
        }
    }
    if (auto const* items = document.find("collection"); items && items->is_array())
        record.items = collect_v5_items(items->as_array());
    if (auto const* jar = document.find("cookieJar")) record.cookie_count = array_size(jar->find("cookies"));
    auto const* spec = document.find("spec");
    // An explicit null counts as no spec.
    record.spec_count = spec && !spec->is_null() ? 1 : 0;
    // Records whether there are suites, not how many: three suites give 1. The older form counts
    // each suite resource.
    record.test_suite_count = array_size(document.find("testSuites")) > 0 ? 1 : 0;
    record.environment_scope = kind == "environment";

    assemble_workspace(std::move(record), counter, result);
    return result;
}

// The counts and environments of one workspace, read from the resources whose parent it is.
void read_workspace_resources(std::vector<Value const*> const& own,
                              std::unordered_map<std::string, std::vector<Value const*>> const& by_parent,
                              InsomniaWorkspace& record) {
    // Jars add up their cookies, while specs and suites count one for each resource. Other types,
    // such as requests, are passed over here because the item collector handles them.
    for (auto const* r : own) {
        auto type = text_field(*r, "_type");
        if (type == "environment")
            record.base_environments.push_back(r);
        else if (type == "cookie_jar")
            record.cookie_count += array_size(r->find("cookies"));
        else if (type == "api_spec")
            ++record.spec_count;
        else if (type == "unit_test_suite")
            ++record.test_suite_count;
    }
    sort_by_key(record.base_environments);
    std::unordered_set<std::string> base_ids;
    for (auto const* base : record.base_environments) {
        auto id = item_id(*base);
        // Base environments that share an id share their children once.
        if (!base_ids.insert(id).second) continue;
        // Looks one level below each base environment and takes only environments; other resources
        // under that id are ignored.
        if (auto it = by_parent.find(id); it != by_parent.end())
            for (auto const* r : it->second)
                if (text_field(*r, "_type") == "environment") record.child_environments.push_back(r);
    }
    // One list for all base environments, in resource order before the sort.
    std::sort(record.child_environments.begin(), record.child_environments.end());
    // The sort above compares addresses, which equals resource order because the pointers all lead
    // into the one `resources` array. Without it the children would reach this sort grouped by
    // base environment.
    sort_by_key(record.child_environments);
}

}  // namespace

// Works in three passes: index the resources, collect a record for each workspace, then assemble.
// `result` is first touched in the last pass, so it is unchanged when the call fails.
platform::Result<void> read_v4_export(Value const& document, IdCounter& counter, ImportResult& result) {
    std::vector<Value const*> resources;
    if (auto const* list = document.find("resources"); list && list->is_array())
        for (auto const& r : list->as_array())
            if (r.is_object()) resources.push_back(&r);

    ChildrenMap children;
    std::vector<Value const*> workspaces;
    std::unordered_set<std::string> known_ids;
    std::unordered_map<std::string, std::vector<Value const*>> by_parent;
    for (auto const* r : resources) {
        auto type = text_field(*r, "_type");
        // Holds resources of every type, whereas `children` gets only those of the item tree.
        // Environments, jars, specs and suites are found through this map.
        by_parent[text_field(*r, "parentId")].push_back(r);
        if (is_tree_type(type)) children.add(text_field(*r, "parentId"), r);
        if (type == "workspace") workspaces.push_back(r);
        // Ids of all types go in, so that a parent id can be told apart as present in the export
        // or dangling.
        known_ids.insert(item_id(*r));
    }
    // Requests of an export without a workspace still land somewhere.
    if (workspaces.empty()) workspaces.push_back(nullptr);

    std::vector<InsomniaWorkspace> records;
    std::unordered_set<std::string> read_ids;
    for (std::size_t w = 0; w < workspaces.size(); ++w) {
        auto const* ws = workspaces[w];
        // Without a workspace the id is empty, the same text `text_field` gives for a missing or
        // null `parentId`, so resources without a parent are found under it.
        auto id = ws ? item_id(*ws) : std::string();
        InsomniaWorkspace record;
        record.environment_scope = ws && text_field(*ws, "scope") == "environment";
        record.items = collect_v4_items(id, children);
        // The first workspace adopts items whose parent is not in the export. With workspaces A
        // and B, a request under B has a known parent and waits for B's round, while one under a
        // deleted folder is appended to A.
        if (w == 0) {
            for (auto const& parent : children.remaining_parents()) {
                if (known_ids.contains(parent)) continue;
                auto orphans = collect_v4_items(parent, children);
                for (auto& item : orphans) record.items.push_back(std::move(item));
            }
        }
        // A repeated workspace id finds its resources taken by the first
        // workspace, as its items are; otherwise each repeat would copy every
        // environment below that id once more.
        if (read_ids.insert(id).second) {
            // Gives both arms of the conditional below an existing vector, so the list is passed
            // by reference and not copied.
            static std::vector<Value const*> const none;
            auto own = by_parent.find(id);
            read_workspace_resources(own == by_parent.end() ? none : own->second, by_parent, record);
        }
        record.name = workspace_name(ws);
        records.push_back(std::move(record));
    }

    bool anything = false;
    for (auto const& r : records) anything = anything || !r.items.empty() || !r.base_environments.empty();
    // An export holding just an empty workspace still imports, since its resource list is not
    // empty. The failure is for a `resources` that is missing, empty or without a single object.
    if (!anything && resources.empty()) return platform::fail(std::string(kNoWorkspaces));
    for (auto& record : records) assemble_workspace(std::move(record), counter, result);
    return {};
}

// Repeats the version test of `detect_format`; whatever does not match is read as the older flat
// form, with no further check of its version.
platform::Result<ImportResult> import_export(Value const& document) {
    if (auto const* type = document.find("type");
        type && type->is_string() && type->as_string().find(".insomnia.rest/5") != std::string::npos)
        return import_v5(document, type->as_string());
    ImportResult result(ImportFormat::insomnia);
    IdCounter counter;
    TRY(read_v4_export(document, counter, result));
    return result;
}

}  // namespace domain::import::insomnia
