/*
 * Turns the outcome of an assertion into success or a thrown AssertionError text. A type check
 * names the target through `chai_type_name` and hands its verdict to `check`, which weighs it
 * against the `negate` flag and fills the message template on failure. `fail` skips that weighing,
 * for errors that `not` must not turn into a pass. Both put the custom message in front through
 * `prefixed`.
 */
#include "domain/script/chai_runtime/assertion.h"

#include <algorithm>
#include <cctype>

#include "domain/script/chai_runtime/display_value.h"
#include "domain/script/chai_runtime/values.h"
#include "domain/script/helpers/error_text.h"
#include "domain/script/js/error.h"
#include "domain/script/js/inspect.h"
#include "domain/script/js/null.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/value_access.h"

namespace domain::script::chai_runtime {

namespace rhai = platform::rhai;

namespace {

// The search resumes behind the inserted text, so a replacement that contains `what` is not
// expanded again and the loop ends. `what` must not be empty, as an empty text is found at every
// position.
void replace_all(std::string& text, std::string_view what, std::string const& with) {
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

std::string lower(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::string prefixed(std::optional<std::string> const& message, std::string_view text) {
    return message ? *message + ": " + std::string(text) : std::string(text);
}

}  // namespace

rhai::EvalError assertion_error(std::string_view text) {
    return helpers::script_error("AssertionError", text);
}

rhai::Value Assertion::make(rhai::Value target) {
    Assertion a;
    a.target = std::move(target);
    return rhai::Value::custom(kAssertionTypeName, std::make_shared<Assertion>(std::move(a)));
}

// The flags stay at their defaults, so a guard such as `inner(x).assert_a("number")` still fails
// on a wrong type when the outer assertion is negated.
Assertion Assertion::inner(rhai::Value value) const {
    Assertion a;
    a.message = message;
    a.target = std::move(value);
    return a;
}

Check Assertion::check(bool passed, std::string_view templ, std::string_view negated_templ,
                       std::optional<rhai::Value> const& expected,
                       std::optional<rhai::Value> const& actual) const {
    // With `negate` set, a condition that holds is the failure: passed true and negate true goes
    // on to render `negated_templ`.
    if (passed != flags.negate) return {};
    std::string text(flags.negate ? negated_templ : templ);
    replace_all(text, "#{this}", js::inspect_for_message(target));
    replace_all(text, "#{act}", js::inspect_for_message(actual ? *actual : target));
    replace_all(text, "#{exp}", js::inspect_for_message(expected ? *expected : rhai::Value()));
    return platform::unexpected(assertion_error(prefixed(message, text)));
}

rhai::EvalError Assertion::fail(std::string_view text) const {
    return assertion_error(prefixed(message, text));
}

std::string chai_type_name(rhai::Value const& value) {
    if (js::is_js_null(value)) return "null";
    std::string label = lower(js::type_label(value));
    // Only the part after the last "::" is kept, so a label "a::b::Foo" compares as "foo".
    if (auto colon = label.rfind("::"); colon != std::string::npos) label = label.substr(colon + 2);
    return label;
}

Check Assertion::assert_a(std::string_view type_name) const {
    std::string type = lower(std::string(type_name));
    bool vowel = !type.empty() && std::string_view("aeiou").find(type[0]) != std::string_view::npos;
    std::string described = std::string(vowel ? "an " : "a ") + type;
    // A thrown error is its text here ("TypeError: x"): it is an error.
    bool is_error_text = type == "error" && js::split_error_text(display_value(target)).name &&
                         chai_type_name(target) == "string";
    return check(chai_type_name(target) == type || is_error_text, "expected #{this} to be " + described,
                 "expected #{this} not to be " + described);
}

}  // namespace domain::script::chai_runtime
