#include "domain/persistence/header.h"

#include <fmt/format.h>

namespace domain::persistence {

platform::Result<void> check_document_header(std::string_view kind, std::string_view expected,
                                             std::uint64_t schema_version) {
    if (kind != expected)
        return platform::fail(fmt::format("expected document kind {}, got {}", expected, kind));
    if (schema_version == 0) return platform::fail(fmt::format("invalid schema version for {}", kind));
    if (schema_version > 1)
        return platform::fail(fmt::format("unsupported schema version {} for {}", schema_version, kind));
    return {};
}

}  // namespace domain::persistence
