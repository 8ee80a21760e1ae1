// chai's change, increase and decrease checks and the `by` amount check
// that may follow them.
#include <cmath>

#include "domain/script/chai_runtime/assertion.h"
#include "domain/script/chai_runtime/display_value.h"
#include "domain/script/chai_runtime/probes.h"
#include "domain/script/js/callbacks.h"
#include "domain/script/js/equality.h"
#include "domain/script/js/value_access.h"

namespace domain::script::chai_runtime {

namespace rhai = platform::rhai;
using rhai::Value;

namespace {

using Read = platform::expected<Value, rhai::EvalError>;

bool is_function(Value const& v) { return js::read_kind(v) == rhai::Kind::Fn; }

// The result of `read_value` is dereferenced unchecked, so callers must have tested `is_function`
// first.
Read call(rhai::CallContext& ctx, Value const& f) {
    return js::call_js_function_with_this(ctx, *js::read_value(f), nullptr, {});
}

// The watched object of the property form: what the subject returns when it
// is a function, called afresh each time; else the subject itself.
Read watched_object(rhai::CallContext& ctx, Value const& subject) {
    if (is_function(subject)) return call(ctx, subject);
    return subject;
}

// NaN makes every ordering and equality test false, so a value that is not a number can satisfy
// neither `increase`, `decrease` nor `by` in their plain forms.
double number_or_nan(Value const& value) {
    Value const* v = js::read_value(value);
    return v && js::is_number_kind(v->kind()) ? js::number_of(*v) : std::nan("");
}

}  // namespace

// The watched value: the getter's result, or the watched object's property.
Read read_change_subject(rhai::CallContext& ctx, Value const& property, Value const& subject) {
    if (is_nullish(property)) {
        if (!is_function(subject)) return Value();
        return call(ctx, subject);
    }
    auto object = watched_object(ctx, subject);
    if (!object) return object;
    return get_property(*object, display_value(property));
}

// The order matters: the guards run first, then the value is read, the target function is called
// once, and the value is read again. In the property form a subject function is called three
// times, once for the property guard and once for each reading. An error from any of these calls
// is returned as it is, regardless of `not`.
Check Assertion::assert_change(rhai::CallContext& ctx, std::string_view behavior, Value const& subject,
                               Value const& property) {
    if (!is_function(target)) return inner(target).assert_a("function");
    bool getter = is_nullish(property);
    if (getter) {
        if (auto r = inner(subject).assert_a("function"); !r) return r;
    } else {
        auto object = watched_object(ctx, subject);
        if (!object) return platform::unexpected(object.error());
        // `assert_property` moves its assertion's target to the property's value, so it works on a
        // throwaway probe and this target stays the function.
        Assertion probe = inner(*object);
        if (auto r = assert_property(probe, property, std::nullopt); !r) return r;
    }
    auto before = read_change_subject(ctx, property, subject);
    if (!before) return platform::unexpected(before.error());
    // Only the first reading must be a number. If the second is not, it compares as NaN and the
    // condition counts as not met.
    if (behavior != "change")
        if (auto r = inner(*before).assert_a("number"); !r) return r;
    if (auto called = call(ctx, target); !called) return platform::unexpected(called.error());
    auto after = read_change_subject(ctx, property, subject);
    if (!after) return platform::unexpected(after.error());
    // The getter form names the value seen before the call, the property form the property, such
    // as ".count".
    std::string subject_text = getter ? display_value(*before) : "." + display_value(property);
    bool passed;
    if (behavior == "change")
        passed = !js::js_strict_equals(*after, *before);
    else if (behavior == "increase")
        passed = number_or_nan(*after) > number_or_nan(*before);
    else
        passed = number_or_nan(*after) < number_or_nan(*before);
    // The delta is recorded on a copy that replaces this assertion only once the check has passed,
    // so a failure leaves the old state. A passing negated check records its delta too.
    Assertion copy = *this;
    copy.delta = DeltaCapture{subject_text, *before, *after, std::string(behavior)};
    std::string word(behavior);
    if (auto r = copy.check(passed, "expected " + subject_text + " to " + word,
                            "expected " + subject_text + " to not " + word);
        !r)
        return r;
    *this = std::move(copy);
    return {};
}

Check Assertion::assert_by(Value const& amount) const {
    if (!delta) return {};
    double initial = number_or_nan(delta->before), final_value = number_or_nan(delta->after);
    double wanted = std::fabs(number_or_nan(amount));
    // The difference is signed by the behavior: from 10 to 7, `decrease` gives 3, `increase` gives
    // -3 and `change` gives 3. The wanted amount has lost its sign above, so `by(-3)` equals
    // `by(3)`.
    double actual = delta->behavior == "increase" ? final_value - initial
                    : delta->behavior == "change" ? std::fabs(final_value - initial)
                                                  : initial - final_value;
    std::string shown = display_value(amount);
    return check(actual == wanted, "expected " + delta->subject + " to " + delta->behavior + " by " + shown,
                 "expected " + delta->subject + " to not " + delta->behavior + " by " + shown);
}

}  // namespace domain::script::chai_runtime
