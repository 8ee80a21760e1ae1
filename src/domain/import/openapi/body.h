// An OpenAPI request body to the request's body fields: one media type of
// `requestBody.content`, chosen by a fixed preference, as a JSON, XML or
// text body (from the example, or a sample of the schema for JSON), a form,
// a multipart form or a binary-file body.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "domain/import/fields.h"
#include "domain/import/result.h"
#include "domain/request/request_state.h"

namespace domain::import::openapi {

inline constexpr std::string_view kOnlyMediaTypeNote = "Only \"{}\" was imported — also documented as: {}";
inline constexpr std::string_view kMultipartFileNote = "Multipart part \"{}\" is a file — choose a file";
inline constexpr std::string_view kBinaryBodyNote =
    "Request body is `application/octet-stream` — choose a file";
inline constexpr std::string_view kNoEditorNote = "Request body media type \"{}\" has no editor — left empty";
inline constexpr std::string_view kNoExampleNote = "No example for the {} body — left empty";

struct BodyFields {
    request::BodyMode body_mode = request::BodyMode::raw;
    request::RawFormat raw_format = request::RawFormat::text;
    std::string body;
    std::vector<request::KeyValue> form_params;
    std::vector<request::MultipartParam> multipart_params;
};

// May add a Content-Type header to `headers`.
BodyFields request_body(JsonValue const& operation, JsonValue const& document,
                        std::vector<request::KeyValue>& headers, std::string const& location,
                        ImportResult& result);

// `format` is xml or text.
BodyFields raw_body_from_example(JsonValue const& media_type, request::RawFormat format,
                                 std::vector<request::KeyValue>& headers, std::string const& location,
                                 ImportResult& result);

// Two spaces per level, members in document order.
std::string pretty_json(JsonValue const& value);

}  // namespace domain::import::openapi
