/*
 * Answers test assertions over script values: free functions compute each predicate, and the
 * registration tables further down unpack a call's arguments and wrap the answer as a script
 * value. A predicate reports a mismatch or a value of an unsuitable kind as false, while the
 * assert functions and the property methods fail the script by returning an error. Values go
 * through js::read_value or objects::read_map before their kind is examined, so a null from either
 * has to be handled first. No state is kept between calls; the script syntax is fixed when the
 * rows are built.
 */
#include "domain/script/js_ops/chai_helpers.h"

#include <cmath>

#include "domain/script/chai_runtime/assertion.h"
#include "domain/script/chai_runtime/display_value.h"
#include "domain/script/chai_runtime/values.h"
#include "domain/script/helpers/error_text.h"
#include "domain/script/helpers/value_helpers.h"
#include "domain/script/js/deep_equal.h"
#include "domain/script/js/equality.h"
#include "domain/script/js/error.h"
#include "domain/script/js/error_value.h"
#include "domain/script/js/lookups.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/truthy.h"
#include "domain/script/js/value_access.h"
#include "domain/script/objects/object_access.h"

namespace domain::script::js_ops {

namespace {

using js::arg::Args;
using rhai::CallContext;
using rhai::Value;

// An absent property equals nothing, not even an expected unit value, because presence is tested
// before the two values are compared.
bool found_equal(std::optional<Value> const& found, Value const& expected, bool deep) {
    return found && js::chai_values_equal(*found, expected, deep);
}

// The name stays empty only for a thrown value that is not a map and whose text yields no name.
// chai_throws depends on this to tell a thrown plain text from an error.
struct ErrorDescription {
    std::optional<std::string> name;
    std::string message;
};

// Works on the innermost error, so the layers around it do not decide the kind. An unknown
// variable reads as ReferenceError and any other failure of the engine itself as TypeError; only a
// Runtime error carries a value that a script threw, and that value is taken apart below.
ErrorDescription describe(rhai::EvalError const& error) {
    rhai::EvalError const& e = error.innermost();
    if (e.kind == rhai::ErrorKind::VariableNotFound) return {"ReferenceError", e.text_without_position()};
    if (e.kind != rhai::ErrorKind::Runtime) return {"TypeError", e.text_without_position()};
    if (rhai::Map const* m = objects::read_map(e.value)) {
        auto const* name = m->find("name");
        auto const* message = m->find("message");
        // A thrown map always ends up with a name: one without the key counts as "Error", and a
        // missing message becomes an empty text.
        return {name ? js::to_plain_string(*name) : std::string("Error"),
                message ? js::to_plain_string(*message) : std::string()};
    }
    auto parts = js::split_error_text(js::to_plain_string(e.value));
    return {parts.name, parts.message};
}

// Gives nothing for a value that cannot be read or is not of a number kind, rather than converting
// it. chai_delta uses the empty result to choose between arithmetic and a plain comparison.
std::optional<double> number(Value const& v) {
    Value const* r = js::read_value(v);
    if (!r || !js::is_number_kind(r->kind())) return std::nullopt;
    return js::number_of(*r);
}

// Expects the target at index 0 and the property at index 1, which the three property predicates
// share. The property is turned into text first, so a key that is not a text can be looked up too.
std::optional<Value> property_of(Args a, bool nested) {
    return js::resolve_property_path(js::arg::any(a, 0), js::to_plain_string(js::arg::any(a, 1)), nested);
}

// The number of arguments after the receiver is passed as given: 1 is the property, 2 adds an
// expected value, 3 adds a message. It bounds which indexes of the argument list may be read, so
// it must agree with the parameter list the row was registered with.
rhai::NativeResult property_method(CallContext&, Args a, bool own, std::size_t given) {
    auto const* receiver = a[0]->custom_as<chai_runtime::Assertion>();
    if (!receiver) return platform::unexpected(js::make_js_error("TypeError", "property needs an assertion"));
    // The flag and message are set on a copy, so they do not stick to the receiver, which the
    // script may still hold and use in another chain. The copy is what the method returns.
    chai_runtime::Assertion copy = *receiver;
    if (own) copy.flags.own = true;
    // A falsy message is ignored, which leaves the message already on the receiver's assertion in
    // place.
    if (given == 3 && js::is_js_truthy(*a[3])) copy.message = chai_runtime::display_value(*a[3]);
    std::optional<Value> expected;
    // Decided by the argument count and not by the value, so a unit passed as the expected value
    // is still handed on as something to compare with.
    if (given >= 2) expected = *a[2];
    if (auto r = chai_runtime::assert_property(copy, *a[1], expected); !r)
        return platform::unexpected(r.error());
    return Value::custom(chai_runtime::kAssertionTypeName,
                         std::make_shared<chai_runtime::Assertion>(std::move(copy)));
}

}  // namespace

// The haystack's kind selects the meaning: substring for a text, an equal element for an array,
// and a subset or a key for a map. Other kinds include nothing. The deep flag matters for arrays
// and map needles, nested only for map needles.
bool chai_include(Value const& haystack, Value const& needle, bool deep, bool nested) {
    Value const* h = js::read_value(haystack);
    if (!h) return false;
    switch (h->kind()) {
        case rhai::Kind::String: return h->text().find(js::to_plain_string(needle)) != std::string::npos;
        case rhai::Kind::Array:
            for (auto const& e : h->items())
                if (js::chai_values_equal(e, needle, deep)) return true;
            return false;
        case rhai::Kind::Map: {
            // Every entry of the needle must be found with an equal value, so {a: 1} is included
            // in {a: 1, b: 2} but {a: 2} is not. An empty needle map is included in any map, since
            // no entry can fail.
            if (rhai::Map const* n = objects::read_map(needle)) {
                for (auto const& [k, v] : n->items())
                    if (!found_equal(js::resolve_property_path(*h, k, nested), v, deep)) return false;
                return true;
            }
            // A needle that is not a map is taken as a key name; the values of the haystack are
            // not searched.
            return h->entries().contains(js::to_plain_string(needle));
        }
        default: return false;
    }
}

bool chai_members(Value const& actual, std::vector<Value> const& expected, bool contains, bool ordered,
                  bool deep) {
    Value const* a = js::read_value(actual);
    if (!a || a->kind() != rhai::Kind::Array) return false;
    auto const& items = a->items();
    std::size_t n = items.size(), m = expected.size();
    if (ordered) {
        // With both flags set this is a prefix test: [1, 2, 3] passes for [1, 2] but not for [2,
        // 3], because position 0 already differs. The length check must come before the loop, as
        // it keeps items[i] within the array.
        if (contains ? n < m : n != m) return false;
        for (std::size_t i = 0; i < m; ++i)
            if (!js::chai_values_equal(items[i], expected[i], deep)) return false;
        return true;
    }
    // Items are not used up here, so duplicates in the expected list may match the same item: [1,
    // 2] contains [1, 1].
    if (contains) {
        for (auto const& e : expected) {
            bool any = false;
            for (auto const& x : items) any = any || js::chai_values_equal(x, e, deep);
            if (!any) return false;
        }
        return true;
    }
    // For an unordered exact match each item may serve one expected value. With items [1, 1, 2]
    // and expected [1, 2, 2] the lengths agree, but the second 2 finds its only partner already
    // used and the answer is false.
    if (n != m) return false;
    std::vector<bool> used(n, false);
    for (auto const& e : expected) {
        bool matched = false;
        for (std::size_t i = 0; i < n && !matched; ++i) {
            // Setting matched also ends the inner loop, so one expected value cannot claim two
            // items.
            if (!used[i] && js::chai_values_equal(items[i], e, deep)) used[i] = matched = true;
        }
        if (!matched) return false;
    }
    return true;
}

// Collects the wanted names from a map's keys or from a list, then counts how many the target has.
// A target that is not a map, or keys of another kind, gives false.
bool chai_keys(Value const& target, Value const& keys, bool contains, bool any) {
    rhai::Map const* t = objects::read_map(target);
    if (!t) return false;
    std::vector<std::string> wanted;
    Value const* k = js::read_value(keys);
    if (!k) return false;
    auto keys_of = [&](rhai::Map const& m) {
        for (auto const& [key, value] : m.items()) wanted.push_back(key);
    };
    if (k->kind() == rhai::Kind::Map) {
        keys_of(k->entries());
    } else if (k->kind() == rhai::Kind::Array) {
        auto const& list = k->items();
        // A list holding a single map stands for that map's keys, so [{a: 1, b: 2}] asks for a and
        // b. In any other list each element is one name in text form.
        if (list.size() == 1 && objects::read_map(list[0]))
            keys_of(*objects::read_map(list[0]));
        else
            for (auto const& e : list) wanted.push_back(js::to_plain_string(e));
    } else {
        return false;
    }
    std::size_t count = 0;
    for (auto const& w : wanted) count += t->contains(w) ? 1 : 0;
    if (any) return count >= 1;
    // For target {a, b, c} and wanted [a, b] the count is 2, which equals the number wanted: true
    // with contains, but false without it because the target has 3 keys. An empty list passes with
    // contains, yet fails the any test above, which needs at least one hit.
    return count == wanted.size() && (contains || wanted.size() == t->size());
}

// Runs the function without arguments; returning normally already means false. The name is checked
// only if error_like is a text and the message only if matcher is a map, so other values there
// accept any error.
bool chai_throws(CallContext& ctx, Value const& function, Value const& error_like, Value const& matcher) {
    auto r = helpers::call_js_callback(ctx, function, {});
    if (r) return false;
    ErrorDescription d = describe(r.error());
    if (Value const* like = js::read_value(error_like); like && like->kind() == rhai::Kind::String) {
        if (!d.name) return false;
        // "Error" stands for the whole family, so a TypeError passes it, while a more specific
        // name has to match exactly. A thrown text without a name has failed just above, even for
        // "Error".
        bool ok = like->text() == "Error" ? d.name->ends_with("Error") : *d.name == like->text();
        if (!ok) return false;
    }
    if (rhai::Map const* m = objects::read_map(matcher)) {
        // A substring entry asks for a plain search; any other map is handed on as a regex
        // descriptor.
        if (auto const* part = m->find("substring"))
            return d.message.find(js::to_plain_string(*part)) != std::string::npos;
        return js::regex_descriptor_test(d.message, *m);
    }
    return true;
}

// Between two numbers the signed difference decides: from 5 to 3 it is -2, so "decrease" by 2 and
// "change" by 2 hold and "increase" does not. A delta that is not a number accepts any amount, and
// a given amount is compared without tolerance.
bool chai_delta(Value const& before, Value const& after, std::string_view kind, Value const& delta) {
    auto b = number(before), a = number(after);
    auto by = number(delta);
    if (b && a) {
        double d = *a - *b;
        if (kind == "increase") return d > 0 && (!by || d == *by);
        if (kind == "decrease") return d < 0 && (!by || -d == *by);
        return d != 0 && (!by || std::fabs(d) == *by);
    }
    // Values that are not both numbers can only have changed, by no stated amount, as when an
    // array gains an item.
    return kind == "change" && !by && !js::js_deep_equal(before, after);
}

std::vector<js::Registration> chai_predicate_registrations(ScriptSyntax syntax) {
    using namespace js::param;
    // In JavaScript only an error has a message and a name: a text a script
    // made has neither.
    bool const javascript = syntax != ScriptSyntax::rhai;
    return {
        {"chai_has_property",
         {any(), any(), boolean()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::boolean(property_of(a, js::arg::boolean(a, 2)).has_value());
         }},
        {"chai_property_value",
         {any(), any(), boolean()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             // A missing property and one holding unit give the same result here;
             // chai_has_property tells them apart.
             return property_of(a, js::arg::boolean(a, 2)).value_or(Value());
         }},
        {"chai_property_equals",
         {any(), any(), any(), boolean(), boolean()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::boolean(found_equal(property_of(a, js::arg::boolean(a, 3)), js::arg::any(a, 2),
                                               js::arg::boolean(a, 4)));
         }},
        {"chai_equal",
         {any(), any(), boolean()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::boolean(
                 js::chai_values_equal(js::arg::any(a, 0), js::arg::any(a, 1), js::arg::boolean(a, 2)));
         }},
        {"chai_include",
         {any(), any(), boolean(), boolean()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::boolean(chai_include(js::arg::any(a, 0), js::arg::any(a, 1),
                                                js::arg::boolean(a, 2), js::arg::boolean(a, 3)));
         }},
        {"chai_members",
         {any(), array(), boolean(), boolean(), boolean()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::boolean(chai_members(js::arg::any(a, 0), js::arg::list(a, 1),
                                                js::arg::boolean(a, 2), js::arg::boolean(a, 3),
                                                js::arg::boolean(a, 4)));
         }},
        {"chai_keys",
         {any(), any(), boolean(), boolean()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::boolean(chai_keys(js::arg::any(a, 0), js::arg::any(a, 1), js::arg::boolean(a, 2),
                                             js::arg::boolean(a, 3)));
         }},
        {"chai_throws",
         {function(), any(), any()},
         false,
         true,
         [](CallContext& ctx, Args a) -> rhai::NativeResult {
             return Value::boolean(
                 chai_throws(ctx, js::arg::value(a, 0), js::arg::any(a, 1), js::arg::any(a, 2)));
         }},
        {"chai_delta",
         {any(), any(), text(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::boolean(
                 chai_delta(js::arg::any(a, 0), js::arg::any(a, 1), js::arg::text(a, 2), js::arg::any(a, 3)));
         }},
        {"chai_regex_test",
         {any(), map()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::boolean(
                 js::regex_descriptor_test(js::to_plain_string(js::arg::any(a, 0)), js::arg::map(a, 1)));
         }},
        {"get$message",
         {text()},
         true,
         false,
         [javascript](CallContext&, Args a) -> rhai::NativeResult {
             auto parts = js::split_error_text(js::arg::text(a, 0));
             // In the JavaScript dialects a text with neither a name of its own nor the mark of an
             // error value reads as unit, as a property missing from a string would. In Rhai runs
             // the text is always treated as an error.
             if (javascript && !parts.name && !js::is_error_value(a[0]->deref())) return Value();
             return Value::string(std::move(parts.message));
         }},
        {"get$name",
         {text()},
         true,
         false,
         [javascript](CallContext&, Args a) -> rhai::NativeResult {
             auto parts = js::split_error_text(js::arg::text(a, 0));
             if (javascript && !parts.name && !js::is_error_value(a[0]->deref())) return Value();
             return Value::string(parts.name.value_or("Error"));
         }},
    };
}

std::vector<js::Registration> assert_registrations() {
    using namespace js::param;
    return {
        {"assert",
         {boolean()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             if (js::arg::boolean(a, 0)) return Value();
             return platform::unexpected(rhai::runtime_error(Value::string("assert failed")));
         }},
        {"assert",
         {boolean(), text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             if (js::arg::boolean(a, 0)) return Value();
             return platform::unexpected(rhai::runtime_error(Value::string(js::arg::text(a, 1))));
         }},
        {"assert_eq",
         {any(), any()},
         false,
         false,
         [](CallContext& ctx, Args a) -> rhai::NativeResult {
             // Compares by content, so two separate arrays with equal items pass. The debug texts
             // of both sides are built only on failure.
             if (js::js_deep_equal(js::arg::any(a, 0), js::arg::any(a, 1))) return Value();
             return platform::unexpected(
                 rhai::runtime_error(Value::string("assert_eq failed: " + ctx.debug(js::arg::any(a, 0)) +
                                                   " != " + ctx.debug(js::arg::any(a, 1)))));
         }},
    };
}

js::Registration assert_that_registration() {
    using namespace js::param;
    return {"assert_that",
            {boolean(), any(), text()},
            false,
            false,
            [](CallContext&, Args a) -> rhai::NativeResult {
                if (js::arg::boolean(a, 0)) return Value();
                Value const* message = js::read_value(js::arg::any(a, 1));
                // The third argument is the fallback text, used when the script gave no message,
                // that is, when the second argument is unit.
                std::string text = message && message->is_unit() ? js::arg::text(a, 2)
                                                                 : js::to_plain_string(js::arg::any(a, 1));
                return platform::unexpected(helpers::script_error("AssertionError", text));
            }};
}

// Builds nine rows, three names with one to three arguments each, so every argument count has its
// own signature. The two own-property names differ from "property" only in the flag they pass on.
std::vector<js::Registration> assertion_property_registrations() {
    auto assertion = [] { return rhai::ParamType::custom_type(chai_runtime::kAssertionTypeName); };
    std::vector<js::Registration> rows;
    for (auto [name, own] :
         {std::pair{"property", false}, {"ownProperty", true}, {"haveOwnProperty", true}}) {
        for (std::size_t given = 1; given <= 3; ++given) {
            std::vector<rhai::ParamType> params{assertion()};
            // The receiver is already in the list, hence the extra one: for given = 2 the result
            // is the assertion followed by two parameters of any type.
            params.resize(given + 1, js::param::any());
            // Both values are captured by copy because the function runs long after the loop
            // variables are gone.
            rows.push_back(
                {name, std::move(params), true, false, [own = own, given](CallContext& ctx, Args a) {
                     return property_method(ctx, a, own, given);
                 }});
        }
    }
    return rows;
}

}  // namespace domain::script::js_ops
