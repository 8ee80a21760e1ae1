// The records of the response store: one stored response (`StoredResponse`)
// with its test results (`TestResult`) and body blob reference
// (`BlobReference`), and a workspace's list of stored ids (`ResponseRefs`),
// with their JSON field tables. Used by the response store and the
// fingerprint of response records.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "domain/response/example.h"
#include "platform/ascii.h"
#include "platform/records/record.h"
#include "platform/result.h"

namespace domain::response {

inline constexpr std::string_view kResponseKind = "velmor-response";
inline constexpr std::string_view kResponseRefsKind = "velmor-response-refs";

struct TestResult {
    std::string name;
    bool passed = false;
    std::optional<std::string> error;
    std::vector<std::string> via;
    bool skipped = false;

    bool operator==(TestResult const&) const = default;
    // The field a key names, or none for a key to skip.
    static std::optional<std::size_t> field_from_name(std::string_view key);
};

// Only the JSON form is checked here; the store checks digest, encoding and
// path before it opens the blob.
struct BlobReference {
    std::string sha256;
    std::uint64_t size_bytes = 0;
    std::string media_type;
    std::string encoding;
    std::string path;

    bool operator==(BlobReference const&) const = default;
    // The field a key names, or none for a key to skip.
    static std::optional<std::size_t> field_from_name(std::string_view key);
};

struct StoredResponse {
    std::string kind;
    std::uint32_t schema_version = 0;
    std::string id;
    std::optional<std::string> error;
    std::optional<std::uint16_t> status;
    std::string status_text;
    bool ok = false;
    std::uint64_t duration_ms = 0;
    std::uint64_t size_bytes = 0;
    std::vector<HeaderPair> headers;
    // None when the response had no body blob.
    std::optional<BlobReference> body;
    std::vector<TestResult> test_results;

    bool operator==(StoredResponse const&) const = default;
    // The field a key names, or none for a key to skip.
    static std::optional<std::size_t> field_from_name(std::string_view key);
};

struct ResponseRefs {
    std::string kind;
    std::uint32_t schema_version = 0;
    std::vector<std::string> ids;

    bool operator==(ResponseRefs const&) const = default;
};

// The same record from a file's bytes (which must be UTF-8) or from text.
platform::Result<StoredResponse> read_stored_response_bytes(std::string_view bytes);
platform::Result<StoredResponse> read_stored_response_text(std::string_view text);
// The record file: pretty JSON ending with one line break.
std::string stored_response_file(StoredResponse const& response);

}  // namespace domain::response

template <>
struct platform::records::Record<domain::response::TestResult> {
    using T = domain::response::TestResult;
    static constexpr std::string_view name = "TestResult";
    static constexpr FieldInfo fields[] = {
        field<&T::name>("name").required(), field<&T::passed>("passed").required(), field<&T::error>("error"),
        omissible<&T::via>("via"),          omissible<&T::skipped>("skipped"),
    };
};

template <>
struct platform::records::Record<domain::response::BlobReference> {
    using T = domain::response::BlobReference;
    static constexpr std::string_view name = "BlobReference";
    static constexpr FieldInfo fields[] = {
        field<&T::sha256>("sha256").required(),
        field<&T::size_bytes>("size_bytes").required(),
        field<&T::media_type>("media_type").required(),
        field<&T::encoding>("encoding").required(),
        field<&T::path>("path").required(),
    };
};

template <>
struct platform::records::Record<domain::response::StoredResponse> {
    using T = domain::response::StoredResponse;
    static constexpr std::string_view name = "StoredResponse";
    static constexpr FieldInfo fields[] = {
        field<&T::kind>("kind").required(),
        field<&T::schema_version>("schema_version").required(),
        field<&T::id>("id").required(),
        field<&T::error>("error"),
        field<&T::status>("status"),
        field<&T::status_text>("status_text"),
        field<&T::ok>("ok"),
        field<&T::duration_ms>("duration_ms"),
        field<&T::size_bytes>("size_bytes"),
        field<&T::headers>("headers"),
        field<&T::body>("body"),
        field<&T::test_results>("test_results"),
    };
};

template <>
struct platform::records::Record<domain::response::ResponseRefs> {
    using T = domain::response::ResponseRefs;
    static constexpr std::string_view name = "ResponseRefs";
    static constexpr FieldInfo fields[] = {
        field<&T::kind>("kind").required(),
        field<&T::schema_version>("schema_version").required(),
        field<&T::ids>("ids"),
    };
};

namespace domain::response {

// The first header whose name equals `name` ignoring ASCII letter case.
inline HeaderPair const* find_header(std::span<HeaderPair const> headers, std::string_view name) {
    for (auto const& h : headers)
        if (platform::ascii::equals_ignoring_case(h.first, name)) return &h;
    return nullptr;
}

}  // namespace domain::response

inline std::optional<std::size_t> domain::response::StoredResponse::field_from_name(std::string_view key) {
    return platform::records::field_from_name<domain::response::StoredResponse>(key);
}

inline std::optional<std::size_t> domain::response::TestResult::field_from_name(std::string_view key) {
    return platform::records::field_from_name<domain::response::TestResult>(key);
}

inline std::optional<std::size_t> domain::response::BlobReference::field_from_name(std::string_view key) {
    return platform::records::field_from_name<domain::response::BlobReference>(key);
}
