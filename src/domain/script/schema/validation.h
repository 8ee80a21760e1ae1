// JSON Schema validation of a JSON instance: the keyword subset that API
// tests use in practice, walked depth first over schema and instance, with
// every failure recorded in both the ajv and the tv4 wording. Used by the
// script validation functions (tv4, ajv and `json_schema_valid`) and by the
// chai and Postman `jsonSchema` assertions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/json/value.h"

namespace domain::script::schema {

namespace json = platform::json;

struct ValidationError {
    // From the instance root to the failing value: property names, indices in decimal.
    std::vector<std::string> instance_path;
    // From the schema root to the keyword, ending with the keyword's own segment.
    std::vector<std::string> schema_path;
    std::string message;      // ajv's wording
    std::string tv4_message;  // tv4's wording
    // ajv's params; `tv4Index` and `tv4Path` are appended for the tv4 form only.
    json::Object params;
    std::string keyword;  // "false schema" for a false schema
    std::uint64_t tv4_code = 0;
    bool is_additional_properties = false;
    // tv4's params, and the failures of each branch of an anyOf or oneOf.
    json::Object tv4_params;
    std::vector<ValidationError> sub_errors;
    // A failure of an anyOf or oneOf branch, listed before that keyword's own.
    bool branch = false;

    friend bool operator==(ValidationError const&, ValidationError const&) = default;
};

// Where the validators differ: tv4 counts a text's length in UTF-16 units,
// ignores `const`, and reads remote references as missing schemas.
enum class Dialect { ajv, tv4 };

// Nesting of schema and instance deeper than this is not walked: the walk
// records one "maxDepth" failure there instead of running off the stack.
inline constexpr std::size_t kMaxValidationDepth = 256;

// Every failure, in evaluation order; empty when the instance is valid.
// `$ref` reads local JSON pointers ("#/definitions/x") in the schema; one
// it cannot resolve is skipped (and named in `missing` when given).
std::vector<ValidationError> validate(json::Value const& instance, json::Value const& schema,
                                      Dialect dialect = Dialect::ajv,
                                      std::vector<std::string>* missing = nullptr);

// The schema a local reference points to, or null.
json::Value const* resolve_reference(json::Value const& root, std::string_view reference);

// Off unless a caller turns it on around its call of `validate`; while off,
// `format` is not evaluated. Per thread.
bool format_checks_enabled();
void set_format_checks_enabled(bool enabled);

// Turns format checks on for its lifetime and restores the previous state on
// every exit.
class FormatChecks {
public:
    FormatChecks() : previous_(format_checks_enabled()) { set_format_checks_enabled(true); }
    ~FormatChecks() { set_format_checks_enabled(previous_); }
    FormatChecks(FormatChecks const&) = delete;
    FormatChecks& operator=(FormatChecks const&) = delete;

private:
    bool previous_;
};

// "number" matches every number, "integer" a finite whole one (2.0 too),
// "null", "boolean", "string", "array" and "object" their values; any other
// name nothing.
bool type_matches(json::Value const& instance, std::string_view type_name);

// "null", "boolean", "number", "string", "array" or "object".
std::string_view json_type_name(json::Value const& value);

// Same type name and: integers equal to integers, floats to floats (never
// one to the other), texts byte for byte, arrays pairwise, objects by key set
// in any order.
bool json_equal(json::Value const& a, json::Value const& b);

// True for every instance kind and format name it does not know.
bool check_format(json::Value const& instance, std::string_view format_name);
// Whether `check_format` knows the format.
bool is_known_format(std::string_view format_name);

// The first (earlier, later) pair of equal elements: the smallest later index
// that has an equal element before it, with the nearest such earlier one.
std::optional<std::pair<std::size_t, std::size_t>> find_duplicate_items(json::Array const& items);

// The hostname and URI format checks.
bool is_hostname(std::string_view text);
bool is_uri(std::string_view text, bool scheme_optional);

}  // namespace domain::script::schema
