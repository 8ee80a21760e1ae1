// What scripts see of a validation: the ajv and tv4 error objects of the
// validator's records, the errors of the last script validation on this
// thread, the four registered validation functions, and the two operations
// behind ajv's `strict` and `coerceTypes` options (the conversion itself is
// in coerce.h). Used by the core script
// registry, the Postman validator objects and the chai `jsonSchema`
// assertions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "domain/script/schema/coerce.h"
#include "domain/script/schema/validation.h"
#include "platform/rhai/engine.h"

namespace domain::script::schema {

namespace rhai = platform::rhai;

// RFC 6901: "/" before each segment, "~" written "~0" and "/" written "~1".
std::string json_pointer(std::vector<std::string> const& segments);
// ajv's older dotted form: ".name" per segment, "[7]" for one that reads as
// an unsigned decimal integer.
std::string ajv_data_path(std::vector<std::string> const& segments);

// instancePath, dataPath, schemaPath ("#" and the pointer), keyword, params
// (without the tv4 entries) and message.
json::Value ajv_error_object(ValidationError const& error);
// message, code, dataPath and schemaPath, extended by tv4Path and tv4Index.
// With `marked`, for scripts: each object also carries its classes
// (ValidationError, Error).
json::Value tv4_error_object(ValidationError const& error, bool marked = false);
// additionalProperties records last, each group in its order.
std::vector<ValidationError> tv4_order(std::vector<ValidationError> errors);

// The errors of the last validation a registered function made on this
// thread (a copy).
std::vector<ValidationError> last_errors();
// Empties them; done whenever a script engine is built, so a thread that runs
// many requests never shows an earlier run's errors.
void clear_last_errors();
// Converts both script values to JSON, validates and keeps a copy of the
// result as the last errors.
std::vector<ValidationError> validate_and_remember(rhai::Value const& instance, rhai::Value const& schema,
                                                   Dialect dialect = Dialect::ajv,
                                                   std::vector<std::string>* missing = nullptr);

// The keywords ajv's strict mode accepts.
bool is_known_keyword(std::string_view keyword);

// The first structural problem of a schema as ajv words it, or none. `path`
// is empty for the root.
std::optional<std::string> validate_keywords(json::Value const& schema, bool strict,
                                             std::string const& path = {});

// The registered functions: json_schema_valid and tv4_validate (value,
// schema), ajv_validate (schema, data, all errors), tv4_validate_result
// (data, schema, multiple).
bool json_schema_valid(rhai::Value const& value, rhai::Value const& schema);
bool ajv_validate(rhai::Value const& schema, rhai::Value const& data, bool all_errors);
rhai::Value tv4_validate_result(rhai::Value const& data, rhai::Value const& schema, bool multiple);
// What ajv refuses when it compiles the schema (an unknown keyword unless
// the options turn `strict` off, a bad type, an unknown format, a reference
// it cannot resolve), in ajv's words.
std::optional<std::string> ajv_compile_problem(json::Value const& schema, json::Value const& options);
// ajv.validate with the instance's options (allErrors, coerceTypes,
// strict); fails with the compile problem.
platform::expected<bool, std::string> ajv_validate_with(rhai::Value const& schema, rhai::Value const& data,
                                                        bool all_errors, rhai::Value const& options);
// ajv.validate as above; with `coerceTypes`, also the caller's data as ajv
// leaves it, when the conversion changed it.
struct AjvOutcome {
    bool valid = false;
    std::optional<json::Value> data;
};
platform::expected<AjvOutcome, std::string> ajv_validate_coercing(rhai::Value const& schema,
                                                                  rhai::Value const& data, bool all_errors,
                                                                  rhai::Value const& options);
// tv4.validate: the instance against the schema, read as tv4 reads it.
bool tv4_valid(rhai::Value const& data, rhai::Value const& schema);

}  // namespace domain::script::schema
