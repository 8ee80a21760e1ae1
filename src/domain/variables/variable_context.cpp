/*
 * Resolves names against the scopes of one request and fills the placeholders in their values.
 * set_request_scope installs the collection side, then interpolates folder, request and runtime
 * rows against whatever is in place at that moment, so its order of steps decides what each value
 * can refer to. The lookups then walk the scopes and stop at the first hit. They return pointers
 * or views into the context's own rows, which last only until the scope they came from changes.
 */
#include "domain/variables/variable_context.h"

#include <utility>

#include "domain/templates/interpolate.h"
#include "platform/ascii.h"

namespace domain::variables {

namespace {

// A missing id and an id that matches nothing both give null, so a stale id acts as no active
// environment.
Environment const* find_environment(std::vector<Environment> const& list,
                                    std::optional<std::string> const& id) {
    if (!id) return nullptr;
    for (Environment const& e : list)
        if (e.id == *id) return &e;
    return nullptr;
}

std::vector<EnvVar> interpolated(std::vector<EnvVar> const& list, templates::DateTime const& now,
                                 VariableContext const& context) {
    // Filled in a copy, so the caller's rows keep their placeholders; disabled rows keep their raw
    // text here too.
    std::vector<EnvVar> out = list;
    for (EnvVar& v : out)
        if (v.enabled) v.value = templates::interpolate(v.value, now, context);
    return out;
}

}  // namespace

std::optional<std::string_view> find_in_list(std::vector<EnvVar> const& list, std::string_view name) {
    EnvVar const* chosen = find_entry_in_list(list, name);
    if (!chosen) return std::nullopt;
    return std::string_view(chosen->value);
}

EnvVar const* find_entry_in_list(std::vector<EnvVar> const& list, std::string_view name) {
    return find_entry_in_vector(list, name);
}

std::optional<std::string_view> find_in_list(EnvRows const& list, std::string_view name) {
    EnvVar const* chosen = list.find(name);
    if (!chosen) return std::nullopt;
    return std::string_view(chosen->value);
}

EnvVar const* find_entry_in_list(EnvRows const& list, std::string_view name) { return list.find(name); }

std::optional<std::string_view> find_enabled_var(Environment const& env, std::string_view name) {
    return find_in_list(env.variables, name);
}

Environment const* VariableContext::active_collection_environment() const {
    return find_environment(collection.environments, collection.active_environment_id);
}

Environment const* VariableContext::active_workspace_environment() const {
    return find_environment(workspace_environments, active_environment_id);
}

std::optional<std::string_view> VariableContext::lookup(std::string_view name) const {
    EnvVar const* entry = lookup_entry(name);
    if (!entry) return std::nullopt;
    return std::string_view(entry->value);
}

EnvVar const* VariableContext::lookup_entry(std::string_view name) const {
    // The list rule over the request's rows followed by the runtime rows,
    // which are all local.
    auto const* own = find_entry_in_list(request_variables, name);
    // With token=a in the request and token=b at runtime the answer is b, unless the request's row
    // is local.
    if (own && own->local) return own;
    // The table itself would match a row with an empty key, which the list rule forbids.
    if (!name.empty())
        if (auto const* v = runtime.find(name)) return v;
    if (own) return own;
    if (auto const* v = find_entry_in_list(collection.folder_variables, name)) return v;
    if (Environment const* e = active_collection_environment())
        if (auto const* v = find_entry_in_list(e->variables, name)) return v;
    if (Environment const* e = active_workspace_environment())
        if (auto const* v = find_entry_in_list(e->variables, name)) return v;
    if (auto const* v = find_entry_in_list(collection.variables, name)) return v;
    return find_entry_in_list(globals.variables, name);
}

std::optional<std::string_view> VariableContext::lookup_qualified(std::string_view name) const {
    auto const dot = name.find('.');
    // Splits at the first dot: "Prod.api.host" asks the environment "prod" for "api.host".
    if (dot != std::string_view::npos) {
        std::string_view const prefix = name.substr(0, dot);
        std::string_view const rest = name.substr(dot + 1);
        // The first environment of that name settles the answer, active or not, collection ones
        // before workspace ones. If it lacks the key the result is none; the active environments
        // are not tried.
        for (auto const* list : {&collection.environments, &workspace_environments})
            for (Environment const& e : *list)
                if (platform::ascii::equals_ignoring_case(e.name, prefix)) return find_enabled_var(e, rest);
    }
    // Reached when there is no dot or the prefix names no environment; the whole name, dot
    // included, is then the key.
    if (Environment const* e = active_collection_environment())
        if (auto v = find_enabled_var(*e, name)) return v;
    if (Environment const* e = active_workspace_environment())
        if (auto v = find_enabled_var(*e, name)) return v;
    return std::nullopt;
}

void VariableContext::set_request_scope(std::optional<CollectionScope> next,
                                        std::vector<EnvVar> const& request_vars,
                                        templates::DateTime const& now) {
    CollectionScope side = next ? std::move(*next) : CollectionScope{};
    // `request_vars` must not be this very list, which is emptied before they are read.
    request_variables.clear();
    collection.folder_variables.clear();
    // Neither the request's rows nor the runtime rows are seen while they are
    // filled.
    VarTable runtime_rows = std::exchange(runtime, {});
    std::vector<EnvVar> folders = std::move(side.folder_variables);
    // With both folder lists empty, the comparison below weighs only variables, environments and
    // the active id.
    side.folder_variables.clear();
    // Refreshing the same tab keeps the copied collection lists.
    if (!(side == collection)) collection = std::move(side);
    // The new collection must already be in place, as its environments feed these values. The
    // folder list is still empty meanwhile, so folder values cannot refer to one another.
    collection.folder_variables = interpolated(folders, now, *this);
    auto filled = interpolated(request_vars, now, *this);
    std::vector<EnvVar> templated;
    // Copied out first, because set() replaces rows and may fold the table, which can free what
    // these pointers name.
    for (EnvVar const* row : runtime_rows.templated_rows()) templated.push_back(*row);
    for (EnvVar& row : templated) {
        row.value = templates::interpolate(row.value, now, *this);
        runtime_rows.set(std::move(row));
    }
    // Installed only now, so request and runtime values were filled from folders and wider scopes,
    // never from each other.
    request_variables = std::move(filled);
    runtime = std::move(runtime_rows);
}

}  // namespace domain::variables
