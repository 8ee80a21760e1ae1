// The header check of the profile's JSON documents (kind and schema version),
// made after a document has been read; used by the profile and session loaders.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/result.h"

namespace domain::persistence {

// Succeeds for the expected kind at version 1.
platform::Result<void> check_document_header(std::string_view kind, std::string_view expected,
                                             std::uint64_t schema_version);

}  // namespace domain::persistence
