// The request model written as collection document values: parameter and
// header rows, bodies, settings, runtime blocks, variables and saved
// examples, each in the shape a request, folder or collection file keeps it.
// Used by the request and folder file writers.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "domain/opencollection/runtime.h"
#include "domain/request/request_state.h"
#include "domain/response/example.h"
#include "platform/yaml/value.h"

namespace domain::opencollection_write {

namespace yaml = platform::yaml;

// One mapping per row whose key, value and description are not all empty;
// none when no row is left (the caller removes the key).
std::optional<yaml::Value> key_value_rows(std::span<request::KeyValue const> rows);

// Equal after dropping the empty rows, on key, value, description and enabled.
bool key_value_rows_equal(std::span<request::KeyValue const> a, std::span<request::KeyValue const> b);

// Query rows typed "query", then path rows typed "path"; none when empty.
std::optional<yaml::Value> params_value(std::span<request::KeyValue const> query,
                                        std::span<request::KeyValue const> path);

// The `body` mapping of the selected body mode; none when there is no body.
std::optional<yaml::Value> body_value(request::RequestState const& request);

// Collection, folder and request variables: `name`, `value` when not empty,
// `enabled` only when false, `secret` only when true.
yaml::Value variables_value(std::span<request::EnvVar const> vars);

// "json", "xml", "html" or "text": by the first content-type header's value,
// else by whether the body parses as JSON.
std::string example_body_type(std::span<response::HeaderPair const> headers, std::string_view body);

// None when there are no examples.
std::optional<yaml::Value> examples_value(std::span<response::ResponseExample const> examples);

// Fills a `settings` mapping in place; other keys in it stay.
void fill_settings(yaml::Mapping& settings, request::RequestSettings const& values);

// Replaces the document's `runtime` with the given scripts, assertions,
// skip-inherited names and request variables, or removes it when all are
// empty.
void write_runtime(yaml::Mapping& document, opencollection::RequestRuntime const& runtime,
                   request::RequestVars const& vars);

}  // namespace domain::opencollection_write
