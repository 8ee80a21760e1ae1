// The Insomnia importer's entry: an export of format 4 (JSON, a flat resource
// list) or format 5 (YAML, a nested collection), already parsed, into one
// `ImportResult`, or the refusal text for the user. Pure: reads nothing but
// the document, so the import task runs it on any thread.
#pragma once

#include <cstdint>

#include "domain/import/result.h"
#include "domain/import/tree.h"
#include "platform/json/value.h"
#include "platform/result.h"

namespace domain::import::insomnia {

inline constexpr std::string_view kNoWorkspaces = "Insomnia export holds no workspaces or requests";

platform::Result<ImportResult> import_export(platform::json::Value const& document);

// Format 4 into `result`; fails with the refusal text.
platform::Result<void> read_v4_export(platform::json::Value const& document, IdCounter& counter,
                                      ImportResult& result);

}  // namespace domain::import::insomnia
