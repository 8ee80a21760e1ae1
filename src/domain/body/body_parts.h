// What a request's body holds in its selected mode, as the code generators
// and the body view show it: the rows that count, whether there is a body,
// the form-encoded text, the GraphQL request JSON and file media types.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "domain/request/request_state.h"
#include "platform/result.h"

namespace domain::body {

inline constexpr std::string_view graphql_variables_invalid = "GraphQL variables aren't valid JSON: ";

// Enabled rows whose trimmed key is not blank, in list order.
std::vector<request::KeyValue const*> enabled_form_params(request::RequestState const& request);
std::vector<request::MultipartParam const*> enabled_multipart_params(request::RequestState const& request);

bool has_body(request::RequestState const& request);

// The enabled form rows (trimmed key, value as stored), form-urlencoded.
std::string form_urlencoded_body(request::RequestState const& request);

// {"query":...,"variables":...} written compactly; blank variables are {}.
platform::Result<std::string> graphql_body_json(request::RequestState const& request);

// By the extension after the path's last '.'; "application/octet-stream"
// when it is unknown or missing.
std::string mime_type_for_path(std::string_view path);

}  // namespace domain::body
