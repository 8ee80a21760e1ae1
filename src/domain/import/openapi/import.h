// The OpenAPI 3 importer: every operation of a document to a request, grouped
// into folders by its first tag, the servers to a `baseUrl` variable and one
// environment per further server, with parameters, bodies and security
// converted and what cannot be carried over reported as notes.
#pragma once

#include <string>
#include <string_view>

#include "domain/import/fields.h"
#include "domain/import/result.h"
#include "platform/result.h"

namespace domain::import::openapi {

inline constexpr std::string_view kNotOpenApi = "Not an OpenAPI document: no `openapi` key";
inline constexpr std::string_view kSwagger = "Swagger 2.0 — export as OpenAPI 3 and re-import";
inline constexpr std::string_view kUnsupportedVersion =
    "Unsupported OpenAPI version: {}. Velmor reads 3.0 and 3.1.";
inline constexpr std::string_view kDefaultName = "Imported Collection";
inline constexpr std::string_view kNoServersNote =
    "No `servers` in the spec — request URLs are the bare path with no host";
inline constexpr std::string_view kServerVariablesNote =
    "Server variable(s) substituted with their default: {}";
inline constexpr std::string_view kSkippedPathItemNote = "Skipped a path item that is not an object";
inline constexpr std::string_view kDeprecatedNote = "This operation is marked `deprecated` in the spec";
inline constexpr std::string_view kAffectedSuffix = " ({} operations affected)";

platform::Result<ImportResult> import_spec(JsonValue const& document);

// The URL with each "{name}" of the server's variables replaced by its
// default; adds one note naming the variables when there are any.
std::string substitute_server_variables(std::string_view url, JsonValue const& server,
                                        std::string_view collection_name, ImportResult& result);

}  // namespace domain::import::openapi
