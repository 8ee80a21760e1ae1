// Yaak environments to collection variables and `Environment` records: the
// document's variable roles brought to one form (base environments of the
// workspace, sub-environments with parent chains), base variables merged
// into the collection, sub-environments merged down their parent chains.
#pragma once

#include <string_view>
#include <vector>

#include "domain/import/result.h"
#include "domain/import/tree.h"
#include "domain/import/yaak/template.h"
#include "platform/json/value.h"

namespace domain::import::yaak {

using request::EnvVar;

inline constexpr std::string_view kInheritsNote =
    "Inherits from \"{}\" in Yaak — its variables were merged in, since Velmor's environments don't nest";
inline constexpr std::string_view kParentChainLimitNote =
    "Parent chain longer than 32 environments — only the 32 nearest were merged in";

// Workspace "variables" become base environments; every environment then
// carries its role in "parentModel".
void normalize_environments(platform::json::Object& resources);

// Returns the collection variables; appends one `Environment` per
// sub-environment to the result, with ids from the counter.
std::vector<EnvVar> convert_environments(std::vector<JsonValue const*> const& environments,
                                         std::string_view collection_name, YaakTemplateContext& context,
                                         IdCounter& ids, ImportResult& result);

std::vector<EnvVar> convert_variables(JsonValue const& environment, YaakTemplateContext& context);
std::optional<EnvVar> convert_variable(JsonValue const& element, YaakTemplateContext& context);
// An incoming variable replaces the target's of the same key in place, or
// is appended.
void merge_variables(std::vector<EnvVar>& target, std::vector<EnvVar> const& incoming);

}  // namespace domain::import::yaak
