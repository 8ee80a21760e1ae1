/*
 * Builds the typed document errors and checks a document's kind and schema version. The factories
 * share `make` for the kind and display text, then fill in the details their variant carries; the
 * other fields keep their defaults. `check_document_header` returns one of three of these errors,
 * or success.
 */
#include "domain/persistence/header.h"

#include <fmt/format.h>

namespace domain::persistence {

namespace {

// Leaves `expected`, `actual` and `version` at their defaults. Equality compares these too, so a
// factory must set what tells two errors of its kind apart.
DocumentError make(DocumentError::Kind kind, std::string message) {
    DocumentError e;
    e.kind = kind;
    e.message = std::move(message);
    return e;
}

}  // namespace

// The only variant that fills `expected`.
DocumentError DocumentError::wrong_kind(std::string_view expected, std::string_view actual) {
    auto e = make(Kind::WrongKind, fmt::format("expected document kind {}, got {}", expected, actual));
    e.expected = std::string(expected);
    e.actual = std::string(actual);
    return e;
}

DocumentError DocumentError::unsupported_version(std::string_view kind, std::uint64_t version) {
    auto e =
        make(Kind::UnsupportedVersion, fmt::format("unsupported schema version {} for {}", version, kind));
    // `actual` holds the document kind here; the number goes into `version`.
    e.actual = std::string(kind);
    e.version = version;
    return e;
}

DocumentError DocumentError::invalid_version(std::string_view kind) {
    auto e = make(Kind::InvalidVersion, fmt::format("invalid schema version for {}", kind));
    e.actual = std::string(kind);
    return e;
}

// Carries no detail, since the id at fault is the empty one.
DocumentError DocumentError::invalid_id() { return make(Kind::InvalidId, "document ID must not be empty"); }

DocumentError DocumentError::duplicate_id(std::string_view id) {
    auto e = make(Kind::DuplicateId, fmt::format("duplicate document ID: {}", id));
    e.actual = std::string(id);
    return e;
}

DocumentError DocumentError::invalid_path(std::string_view path) {
    auto e = make(Kind::InvalidPath, fmt::format("invalid portable path: {}", path));
    e.actual = std::string(path);
    return e;
}

DocumentError DocumentError::invalid_overlay_field(std::string_view field_path) {
    auto e = make(Kind::InvalidOverlayField, fmt::format("unknown or invalid overlay field: {}", field_path));
    e.actual = std::string(field_path);
    return e;
}

DocumentResult<> check_document_header(std::string_view kind, std::string_view expected,
                                       std::uint64_t schema_version) {
    // The kind goes first: a version number means nothing in a document of another kind.
    if (kind != expected) return platform::unexpected(DocumentError::wrong_kind(expected, kind));
    if (schema_version == 1) return {};
    // Version 0 is reported as invalid, while 2 and above are reported as unsupported together
    // with the number.
    if (schema_version == 0) return platform::unexpected(DocumentError::invalid_version(kind));
    return platform::unexpected(DocumentError::unsupported_version(kind, schema_version));
}

}  // namespace domain::persistence
