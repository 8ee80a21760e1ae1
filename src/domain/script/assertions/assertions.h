// Declarative assertions: the response target expressions (res.status,
// res.body.items.0.id, res.headers.content-type) and their resolver, the 28
// operators with the reading of expected values (JSON, numbers, lists,
// regular expressions, ranges), the label of a row, its test result, and the
// targets the script editor offers with their current values. Pure functions
// of the response and the row; used by the after-response chain, the
// post-response captures and the script editor.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/opencollection/runtime.h"
#include "domain/request/request_state.h"
#include "domain/response/record.h"
#include "platform/json/value.h"
#include "platform/regex/regex.h"
#include "platform/result.h"

namespace domain::script::assertions {

using platform::json::Value;

struct OperatorInfo {
    std::string_view name;
    std::string_view hint;
    std::string_view description;
};
// The operators in the order the editor offers them.
extern OperatorInfo const kOperators[28];

// The value a target expression names in the response.
platform::Result<Value> resolve_response_target(std::string_view expression,
                                                response::ResponseRecord const& record);
// The same, and with a sent request also the request's own values:
// req.url, req.method, req.headers.<name> and req.body with a body path.
platform::Result<Value> resolve_assertion_target(std::string_view expression,
                                                 response::ResponseRecord const& record,
                                                 request::RequestState const* sent);
// The value at a dotted body path ("items.0.id", "name.length").
platform::Result<Value> body_value_at_path(Value const& value, std::string_view path);

// Trimmed, with equal/equals as eq and notEqual/notEquals as neq.
std::string normalize_assertion_operator(std::string_view op);
// Whether the target passes the operator with the expected text; an error
// text when the operator or the expected value is unusable.
platform::Result<bool> check_assertion(std::string_view op, Value const& target,
                                       std::optional<std::string_view> expected);

// The row's description, or "<expression> <operator> <value>" trimmed.
std::string assertion_label(opencollection::RuntimeAssertion const& assertion);
// The test row of one enabled assertion against a response without error;
// `expected` is the row's value after its placeholders were filled; `sent`,
// the request as sent, answers req targets.
response::TestResult evaluate_assertion(opencollection::RuntimeAssertion const& assertion,
                                        response::ResponseRecord const& record,
                                        std::optional<std::string> const& expected,
                                        request::RequestState const* sent = nullptr);

// /pattern/flags (flags of g, i, m, s, u, y; i, m and s take effect) or a
// plain pattern; an error "invalid regex: ..." when it does not compile.
platform::Result<platform::regex::Regex> parse_assertion_regex(std::string_view text);

struct TargetSuggestion {
    std::string target;
    std::string preview;
    friend bool operator==(TargetSuggestion const&, TargetSuggestion const&) = default;
};
inline constexpr std::size_t kMaxSuggestions = 200;
inline constexpr std::size_t kMaxSuggestionDepth = 10;
inline constexpr std::size_t kSuggestedArrayElements = 5;
inline constexpr std::size_t kMaxPreviewBytes = 56;
std::vector<TargetSuggestion> assertion_target_suggestions(response::ResponseRecord const& record);

// The helpers the operators are made of.
bool json_equal(Value const& a, Value const& b);
bool json_equals_text(Value const& value, std::string_view text);
bool json_contains_text(Value const& value, std::string_view text);
// Null empty, a string itself, other values their compact JSON text.
std::string json_value_text(Value const& value);
std::string compact_json(Value const& value);
bool json_truthy(Value const& value);
platform::Result<double> json_value_as_number(Value const& value);
// The text parsed strictly as JSON, else the whole text as a string.
Value json_or_text(std::string_view text);
std::string assertion_value_preview(Value const& value);
// Pieces between runs of white space and commas.
std::vector<std::string> split_list_items(std::string_view text);
// Whether the target is one of a JSON array's elements: equal as JSON, or,
// for an element that is not null, equal by `json_equals_text` to the
// element's text.
bool assertion_membership(platform::json::Array const& elements, Value const& target);

}  // namespace domain::script::assertions
