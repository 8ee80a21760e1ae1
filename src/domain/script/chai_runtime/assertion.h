// The chai assertion record behind the engine type "Assertion": its flags,
// the one check step every assertion method ends in, the type check of `a`
// and `an`, and the value assertions the registered chain methods run.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"
#include "platform/rhai/engine.h"

namespace domain::script::chai_runtime {

using Check = platform::expected<void, platform::rhai::EvalError>;

struct ChainFlags {
    bool negate = false;
    bool deep = false;
    bool nested = false;
    bool own = false;
    bool ordered = false;
    bool any = false;
    bool all = false;
    bool contains = false;
    bool do_length = false;
    bool itself = false;
};

// What `change`, `increase` or `decrease` saw, for a following `by`.
struct DeltaCapture {
    std::string subject;
    platform::rhai::Value before;
    platform::rhai::Value after;
    std::string behavior;
};

struct Assertion {
    std::optional<std::string> message;
    std::optional<DeltaCapture> delta;
    platform::rhai::Value target;
    ChainFlags flags;

    // A new assertion value on the target: no message, no flags.
    static platform::rhai::Value make(platform::rhai::Value target);
    // Another check on a value of its own, carrying only this message.
    Assertion inner(platform::rhai::Value value) const;

    // Fails with the rendered template unless `passed` differs from `negate`.
    Check check(bool passed, std::string_view templ, std::string_view negated_templ,
                std::optional<platform::rhai::Value> const& expected = std::nullopt,
                std::optional<platform::rhai::Value> const& actual = std::nullopt) const;
    // An immediate failure under the custom message; `not` plays no part.
    platform::rhai::EvalError fail(std::string_view text) const;
    Check assert_a(std::string_view type_name) const;

    Check assert_equal(platform::rhai::Value const& value) const;
    Check assert_include(platform::rhai::Value const& value) const;
    Check assert_string(platform::rhai::Value const& substring) const;
    Check assert_one_of(platform::rhai::Value const& list) const;
    Check assert_length(platform::rhai::Value const& n) const;
    Check assert_within(platform::rhai::Value const& start, platform::rhai::Value const& finish) const;
    // `op` is one of "above", "least", "below", "most".
    Check assert_compare(std::string_view op, platform::rhai::Value const& n) const;
    Check assert_match(platform::rhai::Value const& pattern) const;
    Check assert_keys(std::vector<platform::rhai::Value> const& keys) const;
    Check assert_members(platform::rhai::Value const& set) const;
    // `delta` none for the one-argument form.
    Check assert_close_to(platform::rhai::Value const& expected, platform::rhai::Value const& delta) const;

    // The target's property by a fixed name, after an inner property check
    // that `not` never turns around.
    platform::expected<platform::rhai::Value, platform::rhai::EvalError> required_property(
        std::string_view name) const;
    // The target is a Postman response; `not` never turns it around.
    Check require_pm_response() const;
    // Postman form: the response's parsed body (or the target itself)
    // against the schema, format tests off.
    Check assert_json_schema(platform::rhai::Value const& schema) const;
    // Bruno form: the target against the schema under ajv's `strict`,
    // `coerceTypes` and `allErrors` options, format tests on.
    Check assert_json_schema_with_options(platform::rhai::Value const& schema,
                                          platform::rhai::Value const& options) const;
    // `behavior` is "change", "increase" or "decrease"; on success `delta`
    // holds what was seen.
    Check assert_change(platform::rhai::CallContext& ctx, std::string_view behavior,
                        platform::rhai::Value const& subject, platform::rhai::Value const& property);
    // The amount of the recorded change; passes when none was recorded.
    Check assert_by(platform::rhai::Value const& amount) const;
};

// "AssertionError: <text>" as a thrown script error.
platform::rhai::EvalError assertion_error(std::string_view text);

// The type text `a` and `an` compare: "null", else the lower-cased label.
std::string chai_type_name(platform::rhai::Value const& value);

// chai's length measure: UTF-16 units of texts, elements, bytes, or an
// object's numeric "length"; none otherwise.
std::optional<double> chai_length_of(platform::rhai::Value const& value);

// chai's property assertion on the target under the flags; on success the
// target becomes the property's value. `expected` is none when no value was
// given.
Check assert_property(Assertion& assertion, platform::rhai::Value const& name,
                      std::optional<platform::rhai::Value> const& expected);

// The value `change`, `increase` and `decrease` watch: the getter's result
// when `property` is undefined or null, else the property of the subject
// (or of what the subject function returns).
platform::expected<platform::rhai::Value, platform::rhai::EvalError> read_change_subject(
    platform::rhai::CallContext& ctx, platform::rhai::Value const& property,
    platform::rhai::Value const& subject);

}  // namespace domain::script::chai_runtime
