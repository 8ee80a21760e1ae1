/*
 * Collects what scripts set into an ordered list and lays that list over a variable context.
 * `script_set_values` reduces the changes and runtime values to the entries that still hold, and
 * `context_with_script_values` puts these in front of existing variables. In the postman case the
 * JSON variables already in the context are first turned into text, and then each value goes to
 * its own scope. Only a list made with `by_scope` can carry one name in several scopes.
 */
#include "domain/script/set_values.h"

#include <algorithm>

#include "domain/script/js/convert.h"
#include "domain/script/js/ops.h"
#include "platform/json/parse.h"

namespace domain::script {

namespace {

using variables::Environment;
using variables::EnvVar;
using variables::VariableKind;
using variables::VarScope;
using variables::VarTable;

// Clearing the kind along with the value matters: the new text is no longer JSON and must not be
// read as such.
void as_js_text(std::vector<EnvVar>& list) {
    for (auto& entry : list) {
        if (variables::kind_of(entry) != VariableKind::Json) continue;
        entry.value = js_text_of_json(entry.value);
        entry.kind.reset();
    }
}

// Rows without a table are edited in place. With a table only its typed rows are looked at, and
// the converted ones are put back through `put_first`.
void as_js_text(variables::EnvRows& rows) {
    VarTable const* table = rows.table();
    if (!table) {
        rows.edit([](std::vector<EnvVar>& list) { as_js_text(list); });
        return;
    }
    // Copies are taken before the first `put_first`, because the pointers refer to the table that
    // those calls change.
    std::vector<EnvVar> changed;
    for (EnvVar const* row : table->typed_rows())
        if (variables::kind_of(*row) == VariableKind::Json) changed.push_back(*row);
    as_js_text(changed);
    for (auto& row : changed) rows.put_first(std::move(row));
}

}  // namespace

std::vector<SetValue> script_set_values(std::span<variables::VariableChange const> changes,
                                        RuntimeValues const& runtime, bool by_scope) {
    std::vector<SetValue> out;
    auto set = [&](std::string const& name, std::string const* value, VariableKind kind, VarScope scope) {
        // Removing the old entry before appending moves the name to the end: a=1, b=2, a=3 leaves
        // b=2, a=3. Without `by_scope` the scope is ignored, so an unset in one scope also takes
        // out a value set in another.
        std::erase_if(out, [&](SetValue const& entry) {
            return entry.name == name && (!by_scope || entry.scope == scope);
        });
        if (value) out.push_back({name, *value, kind, scope});
    };
    // A null value only removes. A change with a nonzero `value_tag` is handled like an unset.
    for (auto const& change : changes)
        set(change.name, change.value_tag == 0 && !change.unset ? &change.value : nullptr, change.kind,
            change.scope);
    // Runs after the scoped changes so that runtime values replace them. A name without a recorded
    // kind counts as plain.
    for (auto const& [name, value] : runtime.values) {
        auto kind = runtime.kinds.find(name);
        set(name, &value, kind == runtime.kinds.end() ? VariableKind::Plain : kind->second,
            VarScope::Request);
    }
    return out;
}

// For example, [1,[2,3]] becomes "1,2,3", and a quoted JSON string loses its quotes.
std::string js_text_of_json(std::string_view json) {
    auto parsed = platform::json::parse(json);
    if (!parsed) return std::string(json);
    return js::to_js_string(js::json_to_js_value(std::move(*parsed)));
}

// The context is taken by value, so the edits here don't reach the caller's object unless it was
// moved in.
variables::VariableContext context_with_script_values(variables::VariableContext context,
                                                      std::vector<SetValue> const& values, bool postman) {
    if (postman) {
        as_js_text(context.request_variables);
        as_js_text(context.collection.folder_variables);
        as_js_text(context.collection.variables);
        for (auto& environment : context.collection.environments) as_js_text(environment.variables);
        for (auto& environment : context.workspace_environments) as_js_text(environment.variables);
        as_js_text(context.globals.variables);
        // Rows are copied out first, since `set` changes the collection being walked.
        std::vector<EnvVar> runtime_json;
        for (EnvVar const* row : context.runtime.rows())
            if (variables::kind_of(*row) == VariableKind::Json) runtime_json.push_back(*row);
        as_js_text(runtime_json);
        for (auto& row : runtime_json) context.runtime.set(std::move(row));
    }
    // Local entries in front win over every later entry of their name.
    std::vector<EnvVar> front;
    front.reserve(values.size() + context.request_variables.size());
    // The cast is allowed because `context` is a non-const local copy. The collection's active
    // environment takes precedence over the workspace's.
    auto* environment = const_cast<Environment*>(context.active_collection_environment());
    if (!environment) environment = const_cast<Environment*>(context.active_workspace_environment());
    // Where a value of the scope goes: the scope the request has, or the
    // wider one that stands for it.
    auto put_first = [&](VarScope scope, EnvVar entry) {
        auto first_in = [&](std::vector<EnvVar>& list) { list.insert(list.begin(), std::move(entry)); };
        if (!postman) return first_in(front);
        switch (scope) {
            case VarScope::Request: return first_in(front);
            case VarScope::Folder: return first_in(context.collection.folder_variables);
            // With no active environment, the value goes to the globals.
            case VarScope::Environment:
                return (environment ? environment->variables : context.globals.variables)
                    .put_first(std::move(entry));
            case VarScope::Collection: return context.collection.variables.put_first(std::move(entry));
            case VarScope::Global: return context.globals.variables.put_first(std::move(entry));
        }
        first_in(front);
    };
    // Each entry is inserted at the front, so walking backwards keeps the list's order: for a, b
    // first b goes in, then a before it.
    for (auto it = values.rbegin(); it != values.rend(); ++it) {
        auto const& value = *it;
        EnvVar entry;
        entry.key = value.name;
        entry.enabled = true;
        entry.local = true;
        if (postman && value.kind == VariableKind::Json) {
            entry.value = js_text_of_json(value.value);
        } else {
            entry.value = value.value;
            entry.kind = variables::stored_kind(value.kind);
        }
        put_first(value.scope, std::move(entry));
    }
    // The request's own variables follow the set values, so the set values are found first.
    front.insert(front.end(), std::make_move_iterator(context.request_variables.begin()),
                 std::make_move_iterator(context.request_variables.end()));
    context.request_variables = std::move(front);
    return context;
}

}  // namespace domain::script
