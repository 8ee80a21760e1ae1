/*
 * Keeps one variable table per collection id and applies script changes to it. A set that is taken
 * becomes a row in the collection's table; an unset removes rows but still reports false.
 * `apply_runtime_change_from` first tries to reuse a row that another set of tables holds, then
 * falls back to `apply_runtime_change`. The two readers give the table or a list of its rows,
 * empty for a collection without one.
 */
#include "app/environments/runtime_variables.h"

namespace app::environments {

using domain::request::EnvVar;
using domain::variables::VariableChange;
using domain::variables::VarScope;
using domain::variables::VarTable;

bool apply_runtime_change(SessionRuntimeVariables& vars, std::optional<std::string_view> collection_id,
                          VariableChange const& change) {
    // No id and an empty id give the same key.
    std::string const key(collection_id.value_or(""));
    if (change.unset) {
        // Looked up with `find` so that an unset does not create an empty table.
        auto found = vars.by_collection.find(key);
        if (change.scope != VarScope::Request || found == vars.by_collection.end()) return false;
        if (change.name == "*")
            found->second.clear();
        else
            found->second.remove(change.name);
        return false;
    }
    if (!change.session || change.value_tag != 0) return false;
    EnvVar row;
    row.key = change.name;
    row.value = change.value;
    row.kind = domain::variables::stored_kind(change.kind);
    row.enabled = true;
    row.local = true;
    vars.by_collection[key].set(std::move(row));
    return true;
}

bool apply_runtime_change_from(SessionRuntimeVariables& vars, SessionRuntimeVariables const& applied,
                               std::optional<std::string_view> collection_id, VariableChange const& change) {
    std::string const key(collection_id.value_or(""));
    // The row in `applied` must still hold this change's value and kind. If a later change has
    // replaced "a" with "b" there, sharing the row would store the wrong value, so the change is
    // applied afresh instead.
    if (!change.unset && change.session && change.value_tag == 0)
        if (auto found = applied.by_collection.find(key); found != applied.by_collection.end())
            if (auto row = found->second.find_shared(change.name);
                row && row->value == change.value &&
                row->kind == domain::variables::stored_kind(change.kind)) {
                vars.by_collection[key].set_shared(std::move(row));
                return true;
            }
    return apply_runtime_change(vars, collection_id, change);
}

VarTable runtime_table(SessionRuntimeVariables const& vars, std::optional<std::string_view> collection_id) {
    // The map's `std::less<>` allows the lookup by string view without building a string.
    auto found = vars.by_collection.find(collection_id.value_or(""));
    return found == vars.by_collection.end() ? VarTable{} : found->second;
}

std::vector<EnvVar> runtime_rows(SessionRuntimeVariables const& vars,
                                 std::optional<std::string_view> collection_id) {
    std::vector<EnvVar> out;
    for (EnvVar const* row : runtime_table(vars, collection_id).rows()) out.push_back(*row);
    return out;
}

}  // namespace app::environments
