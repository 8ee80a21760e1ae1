/*
 * Brings the environments of a Yaak document to one form and converts them.
 * `normalize_environments` works on the JSON and has to run first, because `convert_environments`
 * tells base from sub-environments by "parentModel" alone. Base environments are merged into one
 * list of collection variables, which is returned. A sub-environment becomes a record of its own
 * in the result, with the variables of its parents merged in. The template context passed through
 * gathers decryptions and unresolved names for later notes.
 */
#include "domain/import/yaak/environments.h"

#include <fmt/format.h>

#include <algorithm>
#include <initializer_list>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "domain/import/yaak/order.h"

namespace domain::import::yaak {

namespace {

using platform::json::Array;
using platform::json::Object;

// Builds a copy without the named keys; the remaining members are set in their old order.
Object without(Object const& object, std::initializer_list<std::string_view> keys) {
    Object out;
    out.reserve(object.size());
    for (auto const& [key, value] : object) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) out.set(key, value);
    }
    return out;
}

// Holds only for an explicit role. An environment that reaches conversion with no "parentModel"
// counts as a sub-environment.
bool is_base(JsonValue const& environment) { return text_field(environment, "parentModel") == "workspace"; }

// A base environment made from a workspace's own variables, with its two ids kept beside the
// object for the lookup in `normalize_environments`.
struct ExtraEnvironment {
    std::string workspace_id;
    std::string id;
    Object object;
};

// Moves "variables" out of the workspaces that have them and returns one base environment for
// each. Entries that are no objects are left alone.
std::vector<ExtraEnvironment> take_workspace_variables(Object& resources) {
    std::vector<ExtraEnvironment> extras;
    auto* workspaces = resources.find("workspaces");
    if (!workspaces || !workspaces->is_array()) return extras;
    for (auto& workspace : workspaces->as_array()) {
        if (!workspace.is_object()) continue;
        auto const* variables = workspace.as_object().find("variables");
        if (!variables) continue;
        ExtraEnvironment extra;
        extra.workspace_id = text_field(workspace, "id");
        // The id is derived from the workspace: "wk1" gives "GENERATE_ID::base_env_wk1".
        extra.id = "GENERATE_ID::base_env_" + extra.workspace_id;
        extra.object.set("id", extra.id);
        extra.object.set("workspaceId", extra.workspace_id);
        extra.object.set("parentModel", "workspace");
        // The variables must be copied before the workspace is replaced below, since `variables`
        // points into the old object.
        extra.object.set("variables", *variables);
        workspace = without(workspace.as_object(), {"variables"});
        extras.push_back(std::move(extra));
    }
    return extras;
}

// A "parentModel" that is present and not null wins. Otherwise "environmentId" decides, null
// meaning a base environment, and after it "base". So {"base": true} becomes "workspace", while
// {"environmentId": "e1"} becomes "environment". With none of these members the role stays open.
void assign_role(JsonValue& environment) {
    auto& object = environment.as_object();
    auto const* parent_model = object.find("parentModel");
    std::optional<std::string> role;
    if (!parent_model || parent_model->is_null()) {
        if (auto const* env_id = object.find("environmentId")) {
            role = env_id->is_null() ? "workspace" : "environment";
        } else if (auto const* base = object.find("base")) {
            role = base->is_bool() && base->as_bool() ? "workspace" : "environment";
        }
    }
    if (role) {
        object.set("parentModel", *role);
        // A role worked out here comes with no parent, so such a sub-environment starts no parent
        // chain.
        object.set("parentId", nullptr);
    }
    // Once the role is settled, the two members it was read from are dropped.
    if (object.contains("environmentId") || object.contains("base"))
        environment = without(object, {"environmentId", "base"});
}

}  // namespace

void normalize_environments(Object& resources) {
    auto extras = take_workspace_variables(resources);
    if (!extras.empty()) {
        if (!resources.contains("environments")) resources.set("environments", Array{});
        auto* environments = resources.find("environments");
        if (environments->is_array()) {
            std::set<std::pair<std::string, std::string>> extra_keys;
            for (auto const& extra : extras) extra_keys.emplace(extra.workspace_id, extra.id);
            auto& list = environments->as_array();
            for (auto& environment : list) {
                if (!environment.is_object()) continue;
                auto& object = environment.as_object();
                if (object.contains("parentModel") || object.contains("base")) continue;
                // The workspace's own variables already supply the base here, so an environment
                // without a stated role is given a non-null "environmentId", which `assign_role`
                // then reads as a sub-environment.
                if (!extra_keys.contains(
                        {text_field(environment, "workspaceId"), text_field(environment, "id")}))
                    object.set("environmentId", "GENERATE_ID::environment");
            }
            // The new base environments go to the end of the list. Base variables are merged in
            // list order, so on equal keys theirs win over those of earlier base environments.
            for (auto& extra : extras) list.emplace_back(std::move(extra.object));
        }
    }
    // Looked up again because the list may exist without any workspace variables, and its roles
    // need settling in that case too.
    auto* environments = resources.find("environments");
    if (!environments || !environments->is_array()) return;
    for (auto& environment : environments->as_array())
        if (environment.is_object()) assign_role(environment);
}

std::optional<EnvVar> convert_variable(JsonValue const& element, YaakTemplateContext& context) {
    if (!element.is_object()) return std::nullopt;
    EnvVar out;
    out.key = text_field(element, "name");
    if (!is_filled(out.key)) return std::nullopt;
    auto raw = text_field(element, "value");
    out.value = convert_template(raw, context);
    // Secret when the raw text called "secure(" and the converted one no longer does. A value
    // whose call is still there is not marked.
    out.secret = raw.find("secure(") != std::string::npos && out.value.find("secure(") == std::string::npos;
    // A variable without the flag counts as enabled.
    out.enabled = flag_field(element, "enabled").value_or(true);
    return out;
}

// Keeps document order and drops what `convert_variable` rejects. Repeated keys stay in the list;
// `merge_variables` is what folds them.
std::vector<EnvVar> convert_variables(JsonValue const& environment, YaakTemplateContext& context) {
    std::vector<EnvVar> out;
    for (auto const& element : elements_of(array_member(&environment, "variables")))
        if (auto v = convert_variable(element, context)) out.push_back(std::move(*v));
    return out;
}

// Merging [b=3, c=4] into [a=1, b=2] gives [a=1, b=3, c=4]. The whole variable is replaced, its
// secret and enabled flags included. If the target itself repeats a key, the first of them is the
// one replaced.
void merge_variables(std::vector<EnvVar>& target, std::vector<EnvVar> const& incoming) {
    std::unordered_map<std::string, std::size_t> at;
    for (std::size_t i = 0; i < target.size(); ++i) at.try_emplace(target[i].key, i);
    for (auto const& v : incoming) {
        // `target.size()` is the index the variable gets if it is appended, so a later incoming
        // one with the same key finds and replaces it.
        auto [it, fresh] = at.try_emplace(v.key, target.size());
        if (fresh)
            target.push_back(v);
        else
            target[it->second] = v;
    }
}

std::vector<EnvVar> convert_environments(std::vector<JsonValue const*> const& environments,
                                         std::string_view collection_name, YaakTemplateContext& context,
                                         IdCounter& ids, ImportResult& result) {
    // Finds parents by id. Environments without an id cannot be parents, and of several with the
    // same id the last one is found.
    std::unordered_map<std::string, JsonValue const*> by_id;
    for (auto const* environment : environments)
        if (auto id = text_field(*environment, "id"); !id.empty()) by_id[id] = environment;

    std::vector<EnvVar> collection_variables;
    std::vector<JsonValue const*> subs;
    for (auto const* environment : environments) {
        if (is_base(*environment))
            merge_variables(collection_variables, convert_variables(*environment, context));
        else
            subs.push_back(environment);
    }
    // Sub-environments are converted, and numbered by `ids`, in Yaak's order; the stable sort
    // keeps document order between equals.
    std::stable_sort(subs.begin(), subs.end(),
                     [](JsonValue const* a, JsonValue const* b) { return compare_models(*a, *b) < 0; });

    for (auto const* sub : subs) {
        auto name = text_field(*sub, "name");
        if (!is_filled(name)) name = "Imported";

        // The parents of this sub-environment, nearest first. The walk ends at an empty, repeated
        // or unknown id, at a base environment or at the depth limit. Base variables stay out,
        // since they are already merged into the collection.
        std::vector<JsonValue const*> chain;
        std::unordered_set<std::string> visited;
        bool too_long = false;
        for (auto id = text_field(*sub, "parentId"); !id.empty();) {
            // Ends a loop of parents. If A and B name each other, the chain for A is B, A and then
            // stops at the second B; A's own variables are merged last in any case.
            if (!visited.insert(id).second) break;
            auto it = by_id.find(id);
            if (it == by_id.end() || is_base(*it->second)) break;
            // Tested before adding, so a chain of exactly 32 parents is complete and raises no
            // note; a 33rd one sets the flag.
            if (chain.size() == kMaxNestingDepth) {
                too_long = true;
                break;
            }
            chain.push_back(it->second);
            id = text_field(*it->second, "parentId");
        }

        std::vector<EnvVar> variables;
        // Goes from the farthest parent to the nearest, with the sub-environment itself last, so
        // the closest definition of a key wins.
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            merge_variables(variables, convert_variables(**it, context));
        merge_variables(variables, convert_variables(*sub, context));

        auto location = fmt::format("{} / {}", collection_name, name);
        // The note names the direct parent, even when more distant ones were merged in as well.
        if (!chain.empty())
            result.add_note(location, fmt::format(kInheritsNote, text_field(*chain.front(), "name")));
        if (too_long) result.add_note(location, std::string(kParentChainLimitNote));

        variables::Environment record;
        record.id = ids.next("environment");
        // The name is moved away here, so `location` has to be built before this.
        record.name = std::move(name);
        record.variables = std::move(variables);
        result.environments.push_back(std::move(record));
    }
    return collection_variables;
}

}  // namespace domain::import::yaak
