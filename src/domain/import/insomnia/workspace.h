// What one Insomnia workspace becomes in the import result: its collection,
// its environments (or, for an environment export, the globals), and the
// summary notes of what was not imported; Insomnia environment data as rows.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "domain/collection/model.h"
#include "domain/import/insomnia/items.h"
#include "domain/import/insomnia/template.h"
#include "domain/import/result.h"
#include "domain/import/tree.h"

namespace domain::import::insomnia {

// Never fails.
void assemble_workspace(InsomniaWorkspace record, IdCounter& counter, ImportResult& result);

// The rows of an environment's "data" (or of the value itself without one),
// nested mappings flattened to dotted names, values tag-converted.
std::vector<collection::EnvVar> convert_variables(Value const& data, InsomniaTemplateContext& context);

// (name, text) pairs of a mapping in document order; nested mappings under
// "<prefix>.<key>" names.
void flatten_variables(std::string const& prefix, Value const& mapping,
                       std::vector<std::pair<std::string, std::string>>& output);

}  // namespace domain::import::insomnia
