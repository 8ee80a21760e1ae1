// OpenAPI parameters to request rows: the path item's and the operation's
// parameters merged by name and location and routed into query, header and
// path rows, with values taken from the examples and defaults the document
// gives; cookie parameters are reported instead.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "domain/import/fields.h"
#include "domain/import/result.h"
#include "domain/request/rows.h"
#include "platform/json/value.h"

namespace domain::import::openapi {

inline constexpr std::string_view kCookieParameterNote =
    "Skipped cookie parameter \"{}\" — the jar is not a request-authoring surface";

struct ParameterRows {
    std::vector<request::KeyValue> query;
    std::vector<request::KeyValue> headers;
    std::vector<request::KeyValue> path;
};

// An operation-level parameter replaces the path-level one of the same name
// and location at its position.
ParameterRows assemble_parameters(JsonValue const& path_item, JsonValue const& operation,
                                  JsonValue const& document, std::string const& location,
                                  ImportResult& result);

// One row, one per allowed value, or one per property of an object schema;
// none without a name. `parameter` is already resolved.
std::vector<request::KeyValue> parameter_rows(JsonValue const& parameter, JsonValue const& document);

// How an object's properties are named in the request: a query parameter
// by its style and explode (form exploded: the bare property names; form:
// one row "p1,v1,p2,v2"; deepObject: "name[p]"), anything else "name.p".
enum class ObjectStyle { dotted, form_exploded, form, deep_object };

ObjectStyle object_style(JsonValue const& parameter);

std::vector<request::KeyValue> object_parameter_rows(std::string_view name,
                                                     platform::json::Object const& properties,
                                                     JsonValue const& schema,
                                                     ObjectStyle style = ObjectStyle::dotted);

}  // namespace domain::import::openapi
