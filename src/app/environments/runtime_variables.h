// Bruno's runtime variables of the session: what `bru.setVar` set, by the
// collection of the request that set it (the empty id outside one), each
// with the kind it was set with. They live in memory only: no file holds
// them, and they are gone when the application closes.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/variables/env_var.h"
#include "domain/variables/script_variables.h"

namespace app::environments {

struct SessionRuntimeVariables {
    std::map<std::string, std::vector<domain::request::EnvVar>, std::less<>> by_collection;
};

// A runtime set (`VariableChange::session`) replaces the name's value and
// kind or adds it last, and is taken: true. An unset of the request scope
// drops the name here (of "*", every name of the collection) and is left
// for the request's own variables too: false, as for every other change.
bool apply_runtime_change(SessionRuntimeVariables& vars, std::optional<std::string_view> collection_id,
                          domain::variables::VariableChange const& change);

// The collection's runtime variables as local request rows: they win over
// the request's own rows of the same name.
std::vector<domain::request::EnvVar> runtime_rows(SessionRuntimeVariables const& vars,
                                                  std::optional<std::string_view> collection_id);

}  // namespace app::environments
