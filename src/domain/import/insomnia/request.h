// One Insomnia request (format 4 or 5) into a `RequestState`: method, URL,
// rows, body in each form Velmor has, settings, and the auth through the
// shared mapping; what a request inherits from its folders (`InsomniaInherited`).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/auth/auth_state.h"
#include "domain/import/insomnia/template.h"
#include "domain/import/result.h"
#include "domain/request/request_state.h"
#include "platform/json/value.h"

namespace domain::import::insomnia {

struct InsomniaInherited {
    auth::AuthState auth;
    std::vector<request::KeyValue> headers;
};

struct GraphQlFields {
    request::BodyMode body_mode = request::BodyMode::graph_ql;
    request::RawFormat raw_format = request::RawFormat::text;
    request::GraphQlBody graphql;
};

// The value's text, then its template tags converted.
std::string converted_text(platform::json::Value const* member, InsomniaTemplateContext& context);
std::string converted_member(platform::json::Value const& object, std::string_view key,
                             InsomniaTemplateContext& context);

std::optional<request::KeyValue> convert_row(platform::json::Value const& row,
                                             InsomniaTemplateContext& context);
std::vector<request::KeyValue> convert_rows(platform::json::Array const& rows,
                                            InsomniaTemplateContext& context);
std::optional<request::MultipartParam> convert_multipart_row(platform::json::Value const& row,
                                                             InsomniaTemplateContext& context);
GraphQlFields convert_graphql_body(std::string_view text, InsomniaTemplateContext& context,
                                   std::vector<std::string> const& path, std::vector<ImportNote>& notes);

// `path` ends with the request's own name. Never fails.
request::RequestState convert_request(platform::json::Value const& request,
                                      InsomniaInherited const& inherited, InsomniaTemplateContext& context,
                                      std::vector<std::string> const& path, std::vector<ImportNote>& notes);

}  // namespace domain::import::insomnia
