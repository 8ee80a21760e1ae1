// One Yaak HTTP request to a `RequestState`: method, URL, query and path
// parameters, headers merged over the inherited ones, every body type, and
// the request's own or inherited authentication (`YaakInherited`).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "domain/auth/auth_state.h"
#include "domain/import/result.h"
#include "domain/import/yaak/template.h"
#include "domain/request/request_state.h"

namespace domain::import::yaak {

// What the workspace and the enclosing folders pass down to a request.
struct YaakInherited {
    auth::AuthState auth;
    std::vector<request::KeyValue> headers;
};

inline constexpr std::string_view kAuthSchemeNote =
    "Auth scheme \"{}\" recorded, but Velmor has no fields for it — the request is sent unauthenticated";

// `path` ends with the request's own name; it locates the auth note.
request::RequestState convert_request(JsonValue const& request, YaakInherited const& inherited,
                                      request::RequestSettings const& settings, YaakTemplateContext& context,
                                      std::span<std::string const> path, std::vector<ImportNote>& notes);

std::vector<request::KeyValue> convert_rows(JsonElements rows, YaakTemplateContext& context);
// None when both name and value are empty.
std::optional<request::KeyValue> convert_row(JsonValue const& row, YaakTemplateContext& context);
// None when the name is empty.
std::optional<request::MultipartParam> convert_multipart_row(JsonValue const& row,
                                                             YaakTemplateContext& context);
std::string body_text(JsonValue const* body, YaakTemplateContext& context);

}  // namespace domain::import::yaak
