// The variable scopes of one request (its own variables, enclosing folders,
// the collection and workspace environments, collection variables, globals)
// and the lookups that placeholders and scripts make in them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/templates/date_time.h"
#include "domain/variables/env_var.h"
#include "domain/variables/var_table.h"

namespace domain::variables {

struct ScriptVariables;

// The collection side of a request; empty for a request in no collection.
struct CollectionScope {
    EnvRows variables;  // as stored, not interpolated
    std::vector<Environment> environments;
    // Every enclosing folder's entries, innermost folder first; enabled values
    // already interpolated.
    std::vector<EnvVar> folder_variables;
    std::optional<std::string> active_environment_id;
    friend bool operator==(CollectionScope const&, CollectionScope const&) = default;
};

struct VariableContext {
    std::vector<Environment> workspace_environments;
    Environment globals;
    CollectionScope collection;
    std::vector<EnvVar> request_variables;  // enabled values already interpolated
    // The session's runtime variables, as local rows after the request's
    // own: they win over its rows of the same name that are not local.
    // Shared, not copied, by every copy of the context; the values that hold
    // a placeholder are filled like the request's own.
    VarTable runtime;
    std::optional<std::string> active_environment_id;

    Environment const* active_collection_environment() const;
    Environment const* active_workspace_environment() const;

    // Request, folders, collection environment, workspace environment,
    // collection variables, globals: the first that has the name.
    std::optional<std::string_view> lookup(std::string_view name) const;
    // The entry that `lookup` takes its value from.
    EnvVar const* lookup_entry(std::string_view name) const;
    // "env." placeholders: "<environment name>.<key>" or a key of the two
    // active environments.
    std::optional<std::string_view> lookup_qualified(std::string_view name) const;

    // Installs a request's scope: `collection` comes from the collection model
    // (enclosing folders' variables flattened, innermost first) or is none for
    // a request outside any collection. Folder values, then request values,
    // are interpolated once here.
    void set_request_scope(std::optional<CollectionScope> collection, std::vector<EnvVar> const& request_vars,
                           templates::DateTime const& now);

    // The variable store of a run (script_variables.h); `no_environment` is
    // set here, callers set `no_collection` and `no_folder` right after.
    ScriptVariables merged() const;
};

// The list rule: the first enabled entry with the key, unless a later enabled
// entry with the key is local; none for an empty name.
std::optional<std::string_view> find_in_list(std::vector<EnvVar> const& list, std::string_view name);
EnvVar const* find_entry_in_list(std::vector<EnvVar> const& list, std::string_view name);
std::optional<std::string_view> find_in_list(EnvRows const& list, std::string_view name);
EnvVar const* find_entry_in_list(EnvRows const& list, std::string_view name);
std::optional<std::string_view> find_enabled_var(Environment const& env, std::string_view name);

}  // namespace domain::variables
