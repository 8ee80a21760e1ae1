#include "domain/variables/script_variables.h"

namespace domain::variables {

namespace {

constexpr std::string_view kScopeNames[] = {"request", "folder", "environment", "collection", "global"};
constexpr VarScope kLookupOrder[] = {VarScope::Request, VarScope::Folder, VarScope::Environment,
                                     VarScope::Collection, VarScope::Global};

void set_kind(std::map<std::pair<VarScope, std::string>, VariableKind>& kinds, VarScope scope,
              std::string_view name, VariableKind kind) {
    auto key = std::pair(scope, std::string(name));
    if (kind == VariableKind::Plain)
        kinds.erase(key);
    else
        kinds[std::move(key)] = kind;
}

struct Built {
    ScopeMap map;
    std::map<std::string, VariableKind> kinds;  // only for names taken
};

// The list rule as a map: the first enabled entry of a name, unless a later
// one is local and no local one was taken before.
Built scope_map_from(std::vector<EnvVar> const& list) {
    Built out;
    std::map<std::string, bool, std::less<>> taken_local;
    for (EnvVar const& v : list) {
        if (!v.enabled || v.key.empty()) continue;
        auto it = taken_local.find(v.key);
        if (it != taken_local.end() && (!v.local || it->second)) continue;
        out.map.insert(v.key, v.value);
        taken_local[v.key] = v.local;
        out.kinds[v.key] = kind_of(v);
    }
    return out;
}

void install(ScriptVariables& store, ScopeMap& target, VarScope scope, Built built) {
    target = std::move(built.map);
    for (auto const& [name, kind] : built.kinds) set_kind(store.kinds, scope, name, kind);
}

template <class Get>
void apply_changes(ScriptVariables& s, std::size_t count, Get get) {
    for (std::size_t i = 0; i < count; ++i) {
        VariableChange const& c = get(i);
        VarScope const eff = s.effective_scope(c.scope);
        bool const clear_all = c.unset && c.name == "*";
        // Clearing a scope the request lacks does not clear the wider one.
        if (clear_all && eff != c.scope) continue;
        ScopeMap& target = s.map_of(eff);
        if (!c.unset) {
            if (c.value_tag != 0) continue;
            target.insert(c.name, c.value);
            set_kind(s.kinds, eff, c.name, c.kind);
        } else if (clear_all) {
            target.clear();
            std::erase_if(s.kinds, [&](auto const& entry) { return entry.first.first == eff; });
            if (c.scope == VarScope::Request) s.request_declared.clear();
        } else {
            target.remove(c.name);
            s.kinds.erase(std::pair(eff, c.name));
            if (c.scope == VarScope::Request) s.request_declared.remove(c.name);
        }
    }
}

}  // namespace

std::string_view scope_name(VarScope scope) { return kScopeNames[static_cast<std::size_t>(scope)]; }

std::optional<VarScope> scope_from_name(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kScopeNames); ++i)
        if (kScopeNames[i] == name) return static_cast<VarScope>(i);
    return std::nullopt;
}

void ScopeMap::insert(std::string_view name, std::string_view value) {
    for (auto& [n, v] : entries_) {
        if (n == name) {
            v = std::string(value);
            return;
        }
    }
    entries_.emplace_back(std::string(name), std::string(value));
}

bool ScopeMap::remove(std::string_view name) {
    return std::erase_if(entries_, [&](auto const& e) { return e.first == name; }) > 0;
}

std::string const* ScopeMap::find(std::string_view name) const {
    for (auto const& [n, v] : entries_)
        if (n == name) return &v;
    return nullptr;
}

VarScope ScriptVariables::effective_scope(VarScope scope) const {
    switch (scope) {
        case VarScope::Folder:
            if (!no_folder) return scope;
            return no_collection ? VarScope::Global : VarScope::Collection;
        case VarScope::Environment: return no_environment ? VarScope::Global : scope;
        case VarScope::Collection: return no_collection ? VarScope::Global : scope;
        default: return scope;
    }
}

ScopeMap& ScriptVariables::map_of(VarScope scope) {
    return const_cast<ScopeMap&>(static_cast<ScriptVariables const&>(*this).map_of(scope));
}

ScopeMap const& ScriptVariables::map_of(VarScope scope) const {
    switch (scope) {
        case VarScope::Request: return request;
        case VarScope::Folder: return folder;
        case VarScope::Environment: return environment;
        case VarScope::Collection: return collection;
        default: return global;
    }
}

void ScriptVariables::insert_entries(std::span<VariableChange const> changes) {
    apply_changes(*this, changes.size(), [&](std::size_t i) -> VariableChange const& { return changes[i]; });
}

void ScriptVariables::insert_entry_refs(std::span<VariableChange const* const> changes) {
    apply_changes(*this, changes.size(), [&](std::size_t i) -> VariableChange const& { return *changes[i]; });
}

std::optional<std::pair<std::string, VariableKind>> ScriptVariables::lookup_in(std::string_view name) const {
    for (VarScope scope : kLookupOrder)
        if (std::string const* v = map_of(scope).find(name)) return std::pair(*v, kind_of(scope, name));
    return std::nullopt;
}

std::string const* ScriptVariables::value_of(std::string_view name) const {
    for (VarScope scope : kLookupOrder)
        if (std::string const* v = map_of(scope).find(name)) return v;
    return nullptr;
}

VariableKind ScriptVariables::kind_of(VarScope scope, std::string_view name) const {
    auto it = kinds.find(std::pair(scope, std::string(name)));
    return it == kinds.end() ? VariableKind::Plain : it->second;
}

ScriptVariables VariableContext::merged() const {
    VariableContext const& context = *this;
    ScriptVariables s;
    install(s, s.request, VarScope::Request, scope_map_from(context.request_variables));
    install(s, s.folder, VarScope::Folder, scope_map_from(context.collection.folder_variables));
    install(s, s.collection, VarScope::Collection, scope_map_from(context.collection.variables));
    install(s, s.global, VarScope::Global, scope_map_from(context.globals.variables));

    Environment const* coll_env = context.active_collection_environment();
    Environment const* work_env = context.active_workspace_environment();
    // A name in both environments takes the collection environment's value and kind.
    for (Environment const* env : {coll_env, work_env}) {
        if (!env) continue;
        Built built = scope_map_from(env->variables);
        for (auto const& [name, value] : built.map.entries()) {
            if (s.environment.find(name)) continue;
            s.environment.insert(name, value);
            set_kind(s.kinds, VarScope::Environment, name, built.kinds[name]);
        }
    }
    s.request_declared = s.request;
    s.no_environment = !coll_env && !work_env;
    return s;
}

}  // namespace domain::variables
