#include "domain/script/set_values.h"

#include <algorithm>

#include "domain/script/js/convert.h"
#include "domain/script/js/ops.h"
#include "platform/json/parse.h"

namespace domain::script {

namespace {

using variables::EnvVar;
using variables::VariableKind;

void as_js_text(std::vector<EnvVar>& list) {
    for (auto& entry : list) {
        if (variables::kind_of(entry) != VariableKind::Json) continue;
        entry.value = js_text_of_json(entry.value);
        entry.kind.reset();
    }
}

}  // namespace

std::vector<SetValue> script_set_values(std::span<variables::VariableChange const> changes,
                                        RuntimeValues const& runtime) {
    std::vector<SetValue> out;
    auto set = [&](std::string const& name, std::string const* value, VariableKind kind) {
        std::erase_if(out, [&](SetValue const& entry) { return entry.name == name; });
        if (value) out.push_back({name, *value, kind});
    };
    for (auto const& change : changes)
        set(change.name, change.value_tag == 0 && !change.unset ? &change.value : nullptr, change.kind);
    for (auto const& [name, value] : runtime.values) {
        auto kind = runtime.kinds.find(name);
        set(name, &value, kind == runtime.kinds.end() ? VariableKind::Plain : kind->second);
    }
    return out;
}

std::string js_text_of_json(std::string_view json) {
    auto parsed = platform::json::parse(json);
    if (!parsed) return std::string(json);
    return js::to_js_string(js::json_to_js_value(std::move(*parsed)));
}

variables::VariableContext context_with_script_values(variables::VariableContext context,
                                                      std::vector<SetValue> const& values, bool postman) {
    if (postman) {
        as_js_text(context.request_variables);
        as_js_text(context.collection.folder_variables);
        as_js_text(context.collection.variables);
        for (auto& environment : context.collection.environments) as_js_text(environment.variables);
        for (auto& environment : context.workspace_environments) as_js_text(environment.variables);
        as_js_text(context.globals.variables);
        std::vector<EnvVar> runtime_json;
        for (EnvVar const* row : context.runtime.rows())
            if (variables::kind_of(*row) == VariableKind::Json) runtime_json.push_back(*row);
        as_js_text(runtime_json);
        for (auto& row : runtime_json) context.runtime.set(std::move(row));
    }
    // Local entries in front win over every later entry of their name.
    std::vector<EnvVar> front;
    front.reserve(values.size() + context.request_variables.size());
    for (auto const& value : values) {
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
        front.push_back(std::move(entry));
    }
    front.insert(front.end(), std::make_move_iterator(context.request_variables.begin()),
                 std::make_move_iterator(context.request_variables.end()));
    context.request_variables = std::move(front);
    return context;
}

}  // namespace domain::script
