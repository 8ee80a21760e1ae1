// The error of every profile document reader (`DocumentError`) and the one
// header check of the profile's JSON documents (kind and schema version),
// made after a document has been parsed; used by the profile, session and
// response readers and by the profile writer on the existing manifest.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace domain::persistence {

struct DocumentError {
    enum class Kind {
        WrongKind,
        UnsupportedVersion,
        InvalidVersion,
        InvalidId,
        DuplicateId,
        InvalidPath,
        InvalidOverlayField
    };
    Kind kind = Kind::InvalidId;
    // The display text ("expected document kind velmor-session, got x").
    std::string message;
    // What the variant carries: the expected and actual kind, the kind of a
    // version error, the id, the path text or the overlay field path.
    std::string expected;
    std::string actual;
    std::uint64_t version = 0;

    static DocumentError wrong_kind(std::string_view expected, std::string_view actual);
    static DocumentError unsupported_version(std::string_view kind, std::uint64_t version);
    static DocumentError invalid_version(std::string_view kind);
    static DocumentError invalid_id();
    static DocumentError duplicate_id(std::string_view id);
    static DocumentError invalid_path(std::string_view path);
    static DocumentError invalid_overlay_field(std::string_view field_path);

    friend bool operator==(DocumentError const&, DocumentError const&) = default;
};

template <class T = void>
using DocumentResult = platform::expected<T, DocumentError>;

// Succeeds for the expected kind (compared byte for byte) at version 1; the
// version is looked at only when the kind matches.
DocumentResult<> check_document_header(std::string_view kind, std::string_view expected,
                                       std::uint64_t schema_version);

}  // namespace domain::persistence
