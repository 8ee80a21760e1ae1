// A Postman item's "request" member turned into a `RequestState`, and the
// readers of Postman URL, header, query and form values that the request and
// saved-response conversions share.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/auth/auth_state.h"
#include "domain/import/fields.h"
#include "domain/request/request_state.h"
#include "domain/response/example.h"

namespace domain::import::postman {

// None when the value is neither a text nor an object. The auth and settings
// are what the item walk worked out for the item.
// The methods whose body Postman does not send unless an item turns
// "disableBodyPruning" on: COPY, PURGE, UNLOCK.
bool prunes_body(std::string_view method);

// A body goes out as a header row of the type it implies; without
// `keep_body` a method that prunes its body gets none.
std::optional<request::RequestState> convert_request(JsonValue const& value, auth::AuthState const& inherited,
                                                     request::RequestSettings const& settings,
                                                     bool keep_body = false);

struct ConvertedUrl {
    std::string url;
    std::vector<request::KeyValue> query;
    std::vector<request::KeyValue> variables;
};

ConvertedUrl convert_url(JsonValue const* url);
std::string join_url_parts(JsonValue const* parts, std::string_view separator);
std::string strip_fragment(std::string_view text);
// A query row's text as Postman sends it: "&" and "#" (and "=" in a key)
// escaped, since they would split the row; a placeholder's name as written.
std::string escape_query_part(std::string_view text, bool key);
// Query pieces "key=value" (or "key") through `escape_query_part`, no other
// encoding; disabled entries left out.
std::vector<std::string> query_string_piece(JsonElements elements);

std::vector<request::KeyValue> read_headers(JsonValue const* headers);
std::optional<request::KeyValue> parse_header_line(std::string_view line);
std::vector<request::KeyValue> header_lines(std::string_view text);
std::optional<request::KeyValue> read_row(JsonValue const& element);
std::vector<request::KeyValue> collect_rows(JsonElements elements);
std::vector<response::HeaderPair> header_pairs(JsonValue const* headers);

request::RawFormat raw_format(JsonValue const& body, std::vector<request::KeyValue> const& headers);
request::GraphQlBody graphql_body(JsonValue const* graphql);
std::vector<request::MultipartParam> formdata_rows(JsonElements elements);

}  // namespace domain::import::postman
