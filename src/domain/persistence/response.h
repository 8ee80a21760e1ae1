// Kept responses in the response store's two forms: the `StoredResponse`
// record, named by the digest of the response's canonical JSON, and the
// deflated body blob named by the body's digest; plus the checks made when
// both are read back. No file work: the storage layer reads and writes them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "domain/response/parked.h"
#include "domain/response/stored.h"
#include "platform/result.h"

namespace domain::persistence {

inline constexpr std::string_view kNoBlobSupplied = "no blob supplied for response ";

struct WrittenResponse {
    response::StoredResponse record;
    // None for an empty body; else the bytes to write at the record's
    // body reference path.
    std::optional<std::string> blob;
};

enum class PortablePath { clean, absolute_or_unsafe, escapes_root };

// The record and blob of a response; compressing into memory cannot fail.
WrittenResponse write_blob(response::ParkedResponse const& response);

// 64 lower-case hex digits: the digest of the response's canonical JSON, so
// two responses with the same content share one record.
std::string response_content_id(response::ParkedResponse const& response);

// Whether a relative path stays inside the folder it is taken from, with
// '/' and '\' both as separators.
PortablePath check_portable_path(std::string_view path);

// Refuses a reference whose path is not safe or is not exactly where
// `write_blob` puts the blob for its digest.
platform::Result<void> validate_blob_reference(response::BlobReference const& reference);

// The body bytes of a blob, checked against the expected length and digest.
platform::Result<std::string> read_blob(std::string_view compressed, std::string_view sha256,
                                        std::uint64_t size_bytes);

// The response from its record and, when the storage layer found it, the
// blob's bytes; the body must be UTF-8.
platform::Result<response::ParkedResponse> response_from_stored(response::StoredResponse const& stored,
                                                                std::optional<std::string_view> blob);

}  // namespace domain::persistence
