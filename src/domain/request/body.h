// The body of a request as it goes on the wire: the bytes and content type of
// the selected body mode (raw text, form fields, multipart parts, GraphQL,
// a binary file), plus the smaller readings that views, code snippets and the
// status bar show. Only the multipart and binary-file modes touch files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/request/request_state.h"
#include "platform/result.h"

namespace domain::request {

inline constexpr std::string_view kBoundaryPrefix = "----VelmorFormBoundary";
inline constexpr std::string_view kGraphQlVariablesError = "GraphQL variables aren't valid JSON: ";
// A body file is read whole into memory; past this size the send is refused.
inline constexpr std::uint64_t kMaxBodyFileBytes = 256ull * 1024 * 1024;
inline constexpr std::string_view kBodyFileTooLarge = "the file is larger than the 256 MiB limit for a body";

struct BuiltBody {
    std::string bytes;
    std::optional<std::string> content_type;
    // Whether the content type replaces a Content-Type header the request
    // already has (multipart, where the boundary must match).
    bool override_content_type = false;

    bool operator==(BuiltBody const&) const = default;
};

// Enabled rows whose key is not blank, in list order.
std::vector<KeyValue const*> enabled_form_params(RequestState const& request);
std::vector<MultipartParam const*> enabled_multipart_params(RequestState const& request);

// Whether the current body mode has anything to send.
bool has_body(RequestState const& request);

// application/x-www-form-urlencoded text of the enabled form rows (keys
// trimmed, values as they are).
std::string form_urlencoded_body(RequestState const& request);

// {"query":...,"variables":...} in compact form; blank variables are {}.
platform::Result<std::string> graphql_body_json(RequestState const& request);

// By the text after the last '.', in any ASCII case; application/octet-stream
// when the extension is unknown or missing.
std::string mime_type_for_path(std::string_view path);

// "----VelmorFormBoundary", the clock in nanoseconds and a process-wide
// counter, both in lower-case hexadecimal.
std::string make_boundary();

// None when the method takes no body or the mode has nothing to send; an
// error text for the status line when a part cannot be built.
platform::Result<std::optional<BuiltBody>> build_request_body(RequestState const& request);

}  // namespace domain::request
