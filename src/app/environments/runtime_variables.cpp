#include "app/environments/runtime_variables.h"

#include <algorithm>

namespace app::environments {

using domain::request::EnvVar;
using domain::variables::VariableChange;
using domain::variables::VarScope;

bool apply_runtime_change(SessionRuntimeVariables& vars, std::optional<std::string_view> collection_id,
                          VariableChange const& change) {
    std::string const key(collection_id.value_or(""));
    if (change.unset) {
        auto found = vars.by_collection.find(key);
        if (change.scope != VarScope::Request || found == vars.by_collection.end()) return false;
        if (change.name == "*")
            found->second.clear();
        else
            std::erase_if(found->second, [&](EnvVar const& v) { return v.key == change.name; });
        return false;
    }
    if (!change.session || change.value_tag != 0) return false;
    auto& rows = vars.by_collection[key];
    auto row = std::ranges::find_if(rows, [&](EnvVar const& v) { return v.key == change.name; });
    if (row == rows.end()) {
        rows.emplace_back();
        row = std::prev(rows.end());
        row->key = change.name;
    }
    row->value = change.value;
    row->kind = domain::variables::stored_kind(change.kind);
    row->enabled = true;
    row->local = true;
    return true;
}

std::vector<EnvVar> runtime_rows(SessionRuntimeVariables const& vars,
                                 std::optional<std::string_view> collection_id) {
    auto found = vars.by_collection.find(collection_id.value_or(""));
    return found == vars.by_collection.end() ? std::vector<EnvVar>{} : found->second;
}

}  // namespace app::environments
