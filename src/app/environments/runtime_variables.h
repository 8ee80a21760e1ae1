// Bruno's runtime variables of the session: what `bru.setVar` set, by the
// collection of the request that set it (the empty id outside one), each
// with the kind it was set with. They live in memory only: no file holds
// them, and they are gone when the application closes. A collection's are
// one shared table: a send or a runner step takes a copy in constant time,
// and a change costs about the variable it changes.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/variables/env_var.h"
#include "domain/variables/script_variables.h"
#include "domain/variables/var_table.h"

namespace app::environments {

struct SessionRuntimeVariables {
    std::map<std::string, domain::variables::VarTable, std::less<>> by_collection;
};

// A runtime set (`VariableChange::session`) replaces the name's value and
// kind or adds it last, and is taken: true. An unset of the request scope
// drops the name here (of "*", every name of the collection) and is left
// for the request's own variables too: false, as for every other change.
bool apply_runtime_change(SessionRuntimeVariables& vars, std::optional<std::string_view> collection_id,
                          domain::variables::VariableChange const& change);

// The same on `vars` for a change `applied` has taken already, sharing the
// row it made rather than keeping a second copy of the value.
bool apply_runtime_change_from(SessionRuntimeVariables& vars, SessionRuntimeVariables const& applied,
                               std::optional<std::string_view> collection_id,
                               domain::variables::VariableChange const& change);

// The collection's runtime variables as local request rows (they win over
// the request's own rows of the same name): shared, and in a list.
domain::variables::VarTable runtime_table(SessionRuntimeVariables const& vars,
                                          std::optional<std::string_view> collection_id);
std::vector<domain::request::EnvVar> runtime_rows(SessionRuntimeVariables const& vars,
                                                  std::optional<std::string_view> collection_id);

}  // namespace app::environments
