/*
 * These definitions satisfy the linker for functions that the core registry and its helpers call,
 * and make each call visible to the tests. Registrars add no functions to the engine; they log
 * which neighbouring rows it already has, which reveals their place in the registration order.
 * Helpers either log their arguments or echo them in the returned text, and a few chosen inputs
 * produce errors so that failure paths can be tested. All logging goes through one process-wide
 * list, which a test must clear before it compares the contents.
 */
#include "domain/script/js_ops/outside_stubs.h"

#include "domain/script/bruno_objects/bruno_objects.h"
#include "domain/script/bruno_query/query.h"
#include "domain/script/chai_runtime/assertion.h"
#include "domain/script/chai_runtime/chai.h"
#include "domain/script/crypto_js/register.h"
#include "domain/script/js/error.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js_extras/js_extras.h"
#include "domain/script/lodash/lodash.h"
#include "domain/script/moment/moment.h"
#include "domain/script/objects/object_access.h"
#include "domain/script/postman/validator_errors.h"
#include "domain/script/schema/error_objects.h"
#include "platform/rhai/format.h"

namespace rhai = platform::rhai;
using rhai::Value;

namespace js_ops_test {

// The list is created on first use and lives until the process ends. Callers get a reference, so
// tests can clear it in place. Appending takes no lock, so calls must come from one thread at a
// time.
std::vector<std::string>& calls() {
    static std::vector<std::string> log;
    return log;
}

namespace {

void record(std::string line) { calls().push_back(std::move(line)); }

// Which functions of the core registry an engine has when a registrar runs:
// the last row before it and the first row after it.
std::string seen(rhai::Engine& engine, char const* before, char const* after) {
    // A registrar that runs between the two rows logs "+hex_decode -url_legacy_parse". Moving it
    // before the first row or after the second flips one of the signs, and a test that expects the
    // old line fails.
    return std::string(engine.has_native(before) ? "+" : "-") + before + " " +
           (engine.has_native(after) ? "+" : "-") + after;
}

}  // namespace

}  // namespace js_ops_test

using js_ops_test::record;
using js_ops_test::seen;

namespace domain::script {

namespace js_extras {

platform::expected<std::string, rhai::EvalError> to_fixed(double x, Value const& digits) {
    // Logged before the range check, so a rejected call still leaves its line.
    record("to_fixed(" + rhai::float_debug(x) + ", " + rhai::debug_text(digits) + ")");
    // The kind is tested before as_int, so (), floats and strings skip the limit and get the plain
    // answer. deref looks through a shared value to the one it holds.
    if (digits.deref().kind() == rhai::Kind::Int && digits.deref().as_int() > 100)
        return platform::unexpected(
            js::make_js_error("RangeError", "toFixed() digits argument must be between 0 and 100"));
    return std::string("fixed");
}

std::string camelize(std::string_view text, bool first_upper) {
    // Nothing is logged here; the arguments show in the result, as in "camelize(a, false)".
    return "camelize(" + std::string(text) + (first_upper ? ", true)" : ", false)");
}

// The debug form keeps the decimal point, so an integer 1234567 from a script shows as
// "grouped(1234567.0)", proof that it was converted.
std::string format_number_grouped(double value) { return "grouped(" + rhai::float_debug(value) + ")"; }

// The underscore in the prefix gives callers that replace underscores something to replace even
// when the text has none.
std::string separate_words(std::string_view text) { return "separate_" + std::string(text); }

rhai::NativeResult sugar_once_call(rhai::CallContext&, std::span<Value* const> args) {
    record("sugar_once_call with " + std::to_string(args.size()) + " arguments");
    // The first argument must be the curried state map. Testing for an empty span first keeps
    // args[0] within bounds.
    if (args.empty() || !objects::read_map(*args[0]))
        return platform::unexpected(rhai::runtime_error(Value::string("once state lost")));
    // The count includes the state, so a script call with one argument returns 2.
    return Value::integer(static_cast<std::int64_t>(args.size()));
}

}  // namespace js_extras

namespace lodash {

void register_fns(rhai::Engine& engine) {
    record("lodash::register_fns " + seen(engine, "hex_decode", "url_legacy_parse"));
}

rhai::NativeResult call(rhai::CallContext&, std::string_view name, std::vector<Value> args) {
    // Only the number of arguments is logged, not their values.
    record("lodash::call(" + std::string(name) + ", " + std::to_string(args.size()) + ")");
    // The name "bad" is reserved for the error path; other names succeed.
    if (name == "bad")
        return platform::unexpected(js::make_js_error("Error", "lodash: _.bad is not supported"));
    return Value::string("lodash " + std::string(name));
}

}  // namespace lodash

namespace moment {
void register_fns(rhai::Engine& engine) {
    record("moment::register_fns " + seen(engine, "hex_decode", "url_legacy_parse"));
}
}  // namespace moment

namespace crypto_js {
void register_fns(rhai::Engine& engine) {
    record("crypto_js::register_fns " + seen(engine, "hex_decode", "url_legacy_parse"));
}
}  // namespace crypto_js

namespace chai_runtime {

void register_chai(rhai::Engine& engine, bool bruno) {
    // Chai and the Bruno objects are placed by a different pair of rows than lodash, moment and
    // crypto_js.
    record(std::string("register_chai(bruno=") + (bruno ? "true" : "false") + ") " +
           seen(engine, "get$name", "object_assign"));
}

// The expected value is logged but not compared; only the presence of the property decides the
// outcome. On failure the assertion keeps its target.
platform::expected<void, rhai::EvalError> assert_property(Assertion& assertion, Value const& name,
                                                          std::optional<Value> const& expected) {
    std::string key = js::to_plain_string(name);
    record("assert_property(" + key + (expected ? ", " + rhai::debug_text(*expected) : std::string()) +
           (assertion.flags.own ? ", own" : "") +
           (assertion.message ? ", message " + *assertion.message : "") + ")");
    // A target that is not a map gives a null pointer here and so fails in the same way as a
    // missing property.
    rhai::Map const* m = objects::read_map(assertion.target);
    Value const* found = m ? m->find(key) : nullptr;
    if (!found)
        return platform::unexpected(js::make_js_error("AssertionError", "expected the property " + key));
    // The assertion moves on to the property's value, so later checks in the chain apply to that
    // value.
    assertion.target = *found;
    return {};
}

}  // namespace chai_runtime

namespace bruno_objects {
void register_bruno_objects(rhai::Engine& engine) {
    record("register_bruno_objects " + seen(engine, "get$name", "object_assign"));
}
}  // namespace bruno_objects

namespace bruno_query {
rhai::NativeResult query(Value const& data, std::string_view path, QueryFilter const* filter) {
    // A null filter means that none was given, and it then adds nothing to the line.
    record("bruno_query::query(" + rhai::debug_text(data) + ", " + std::string(path) +
           (filter ? ", " + rhai::debug_text(filter->value) : std::string()) + ")");
    if (path == "[")
        return platform::unexpected(rhai::runtime_error(Value::string("malformed Bruno query path: [")));
    return Value::string("queried");
}
}  // namespace bruno_query

namespace postman {
// The count comes from the schema module's last errors, so a test can see that state from an
// earlier validation is reached.
Value ajv_errors() { return Value::integer(static_cast<std::int64_t>(schema::last_errors().size())); }
std::string ajv_errors_text() { return "ajv errors text"; }
// The text differs from the overload without arguments, so a result shows which of the two was
// called.
std::string ajv_errors_text(Value const&) { return "ajv errors text with options"; }
Value tv4_error() { return Value::string("tv4 error"); }
}  // namespace postman

}  // namespace domain::script
