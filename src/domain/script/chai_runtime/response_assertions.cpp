// Status checks of Postman responses: `status`, `statusCode`,
// `statusReason`, `statusCodeClass`, the class words and the named statuses.
#include "domain/script/chai_runtime/response_assertions.h"

#include <cmath>

#include "domain/script/chai_runtime/chai.h"
#include "domain/script/chai_runtime/display_value.h"
#include "domain/script/chai_runtime/probes.h"
#include "domain/script/chai_runtime/register_support.h"
#include "domain/script/chai_runtime/values.h"
#include "domain/script/helpers/patterns.h"
#include "domain/script/js/equality.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/value_access.h"
#include "domain/script/objects/object_access.h"
#include "domain/script/postman/response.h"
#include "platform/rhai/std_string_text.h"

namespace domain::script::chai_runtime {

namespace rhai = platform::rhai;
using rhai::Value;

namespace {

// Gives the response host behind a value, or null when there is no host or its type name is not
// "Response". The pointer carries no ownership, so use it only while the value that holds the host
// is alive.
postman::PmResponse const* response_of(Value const& v) {
    auto host = postman::PmObject::host_of(v);
    if (!host || host->type_name() != "Response") return nullptr;
    return dynamic_cast<postman::PmResponse const*>(host.get());
}

// Yields the target's `code` once three gates have passed: the target is a response, it has a
// `code` property, and that property is a number. The assertion is const here, so its target stays
// the response, and callers can go on to compare the code.
platform::expected<Value, rhai::EvalError> response_code(Assertion const& a) {
    if (auto r = a.require_pm_response(); !r) return platform::unexpected(r.error());
    auto code = a.required_property("code");
    if (!code) return code;
    if (auto r = a.inner(*code).assert_a("number"); !r) return platform::unexpected(r.error());
    return code;
}

// Turns a computed double back into a script number, so that messages and strict comparisons see
// 404 and not a float. 200.0 becomes the integer 200, while 200.5, NaN and the infinities stay
// floating.
Value as_number_value(double n) {
    // The bound lies just under the largest int64, about 9.22e18, which keeps the cast below
    // defined. Finiteness is tested first, for an infinity would pass the trunc comparison.
    if (std::isfinite(n) && std::trunc(n) == n && std::fabs(n) < 9e18)
        return Value::integer(static_cast<std::int64_t>(n));
    return Value::floating(n);
}

// Compares as doubles, so an integer code and a floating one with the same value agree. An
// expected NaN equals no code.
Check check_code(Assertion const& a, double expected, Value const& code) {
    return a.check(js::to_js_number(code) == expected,
                   "expected response to have status code #{exp} but got #{act}",
                   "expected response to not have status code #{act}", as_number_value(expected), code);
}

// Exact comparison, case included. A caller that wants to ignore case must fold both sides first,
// as named_status does.
Check check_reason(Assertion const& a, std::string const& expected, std::string const& actual) {
    return a.check(expected == actual, "expected response to have status reason #{exp} but got #{act}",
                   "expected response to not have status reason #{act}", Value::string(expected),
                   Value::string(actual));
}

// Shared by `statusCodeClass` and the class words. The comparison is strict, so the wanted class
// has to be a number: the text "4" does not match class 4.
Check status_class(Assertion const& a, Value const& wanted) {
    auto code = response_code(a);
    if (!code) return platform::unexpected(code.error());
    // Code 404 gives 4.04, floored to 4, and 399 gives 3.99, floored to 3.
    double cls = std::floor(js::to_js_number(*code) / 100);
    return a.check(js::js_strict_equals(as_number_value(cls), wanted),
                   "expected response code to be #{exp}XX but found #{act}",
                   "expected response code to not be #{exp}XX", wanted, *code);
}

// Needs both the reason and the code to fit, with the reason checked first, so a response that
// differs in both reports the reason. Under negation each of the two checks is negated by itself.
Check named_status(Assertion const& a, std::string_view reason, std::int64_t code) {
    if (auto r = a.require_pm_response(); !r) return r;
    // Not null here, because require_pm_response has just accepted the same target.
    auto const* response = response_of(a.target);
    // Both sides are folded to upper case, so a server's "NOT FOUND" satisfies "Not Found". The
    // failure message shows the folded texts as well.
    if (auto r = check_reason(a, rhai::string_text::to_upper(reason),
                              rhai::string_text::to_upper(response->status));
        !r)
        return r;
    auto actual = postman::PmResponse::code_of(a.target);
    bool same = actual && *actual == code;
    // A response without a code cannot match, and the message then shows NaN as the actual code.
    return a.check(same, "expected response to have status code #{exp} but got #{act}",
                   "expected response to not have status code #{act}", Value::integer(code),
                   actual ? Value::integer(*actual) : Value::floating(std::nan("")));
}

// Behind both `withBody` and `body()`. A body counts when its text can be read, is a string and is
// not empty. Whether it parses as JSON plays no part.
Check with_body(Assertion const& a) {
    if (auto r = a.require_pm_response(); !r) return r;
    Value text = postman::PmResponse::text_of(a.target);
    Value const* t = js::read_value(text);
    bool has = t && t->kind() == rhai::Kind::String && !display_value(text).empty();
    return a.check(has, "expected response to have content in body",
                   "expected response to not have content in body");
}

// Behind both `json` and `jsonBody()`. It looks at the parse error alone and not at the parsed
// value, so a body of `null` or `0` is judged like any other JSON.
Check valid_json(Assertion const& a) {
    if (auto r = a.require_pm_response(); !r) return r;
    auto parsed = response_json(a.target);
    // The message is put together before the check runs, also when parsing succeeded, hence the
    // empty text in place of a missing error.
    return a.check(!parsed.error,
                   "expected response body to be a valid json but got error " + parsed.error.value_or(""),
                   "expected response body not to be a valid json");
}

// Drops the parse error, so body and json_body compare with whatever `json` holds after a failed
// parse. Use valid_json where the error itself matters.
Value parsed_body(Value const& target) { return response_json(target).json; }

// The response's time as the new target.
Check response_time_assertion(Assertion& a) {
    if (auto r = a.require_pm_response(); !r) return r;
    auto time = a.required_property("responseTime");
    if (!time) return platform::unexpected(time.error());
    // Later words in the chain now work on the time and no longer on the response, so
    // `responseTime.below(200)` compares the number.
    a.target = *time;
    return {};
}

// First moves the target to the time, then checks that it is a number, and compares it with the
// wanted time last. Without a wanted time the number check is the whole assertion.
Check assert_response_time(Assertion& a, std::optional<Value> const& wanted) {
    if (auto r = response_time_assertion(a); !r) return r;
    Value const* t = js::read_value(a.target);
    char const* templ = "expected response to have a valid response time but got #{act}";
    char const* negated = "expected response to not have a valid response time but got #{act}";
    // An unreadable or non-number time stops here, before the comparison with the wanted value.
    if (auto r = a.check(t && js::is_number_kind(t->kind()), templ, negated); !r) return r;
    if (!wanted) return {};
    return a.check(js::js_deep_equals(a.target, *wanted), templ, negated);
}

// Reads one part of the size record. A record that is not a map, a missing key and a value of
// another kind, a float included, count as 0, so the sum in response_size_assertion is always
// defined.
std::int64_t integer_member(Value const& record, char const* key) {
    rhai::Map const* m = objects::read_map(record);
    Value const* v = m ? m->find(key) : nullptr;
    Value const* r = v ? js::read_value(*v) : nullptr;
    return r && r->kind() == rhai::Kind::Int ? r->as_int() : 0;
}

// The response's header and body size as the new target.
Check response_size_assertion(Assertion& a) {
    if (auto r = a.require_pm_response(); !r) return r;
    // Called for its check alone: it fails when the response has no `size` property. The record
    // itself comes from the host on the next line.
    if (auto size = a.required_property("size"); !size) return platform::unexpected(size.error());
    // Has to be read before the target is overwritten below, since response_of needs the response.
    Value record = response_of(a.target)->size();
    // A record with header 120 and body 30 makes the target 150.
    a.target = Value::integer(integer_member(record, "header") + integer_member(record, "body"));
    return {};
}

// Same course as assert_response_time: move the target, check it, then compare when a size was
// given.
Check assert_response_size(Assertion& a, std::optional<Value> const& wanted) {
    if (auto r = response_size_assertion(a); !r) return r;
    // The size is a sum of integers by now, so there is no kind left to test, unlike the response
    // time.
    if (auto r = a.check(true, "expected response to have a valid response size but got #{act}",
                         "expected response to not have a valid response size but got #{act}");
        !r)
        return r;
    if (!wanted) return {};
    // The wanted size shows first, the real one after it.
    return a.check(js::js_deep_equals(a.target, *wanted),
                   "expected response size to equal #{act} but got #{exp}",
                   "expected response size to not equal #{act} but got #{exp}", a.target, *wanted);
}

// x[0] is the receiving assertion, so the header name is x[1] and the wanted value x[2]. Pass
// `with_value` as true only from the registration with two arguments, because x[2] is read then.
Check header(Assertion const& a, Args x, bool with_value) {
    // Requests are accepted besides responses, which is why this check does not start with
    // require_pm_response. The kind found also picks the word used in the messages.
    auto host = postman::PmObject::host_of(a.target);
    bool request = host && host->type_name() == "Request";
    bool fits = host && (request || host->type_name() == "Response");
    if (auto r = a.inner(a.target).check(
            fits, "expecting a postman request or response object but got #{this}", "");
        !r)
        return r;
    std::string word = request ? "request" : "response";
    std::string name = display_value(*x[1]);
    auto found = postman::PmResponse::header_value_of(a.target, name);
    // Presence is settled before the value, so a missing header is reported as missing and not as
    // a wrong value.
    if (auto r = a.check(found.has_value(), "expected " + word + " to have header with key '" + name + "'",
                         "expected " + word + " to not have header with key '" + name + "'");
        !r)
        return r;
    if (!with_value) return {};
    // The header can be absent at this point when a negated presence check has passed. The
    // comparison then runs against an undefined value.
    Value got = found.value_or(Value());
    // Strict, so the wanted value must be a text of the same case: the number 5 does not match a
    // header "5".
    return a.check(js::js_strict_equals(got, *x[2]),
                   "expected '" + name + "' " + word + " header to be #{exp} but got #{act}",
                   "expected '" + name + "' " + word + " header to not be #{act}", *x[2], got);
}

// The kind of the wanted value picks what is compared: a plain object with the parsed JSON, a
// regular expression with the body text by search, and anything else with the body text by
// equality.
Check body(Assertion const& a, Value const& wanted) {
    if (auto r = a.require_pm_response(); !r) return r;
    rhai::Map const* m = objects::read_map(wanted);
    // Maps marked with `__js_type` or `__js_proto` stand for something other than plain data, so
    // they go on to the branches below. A regular expression is itself read from such a value and
    // must not be compared as a JSON object.
    if (m && !m->contains("__js_type") && !m->contains("__js_proto")) {
        Value parsed = parsed_body(a.target);
        return a.check(js::js_deep_equals(parsed, wanted),
                       "expected response body json to equal #{exp} but got #{act}",
                       "expected response body json to not equal #{exp} but got #{act}", wanted, parsed);
    }
    Value text = postman::PmResponse::text_of(a.target);
    if (auto parts = regexp_parts(wanted)) {
        auto regex = helpers::build_js_regex(parts->source, parts->flags);
        // The pattern may match anywhere in the text. One that cannot be built counts as not
        // found.
        bool found = regex && regex->find(display_value(text)).has_value();
        return a.check(found, "expected response body text to match #{exp} but got #{act}",
                       "expected response body text #{act} to not match #{exp}", wanted, text);
    }
    return a.check(js::js_deep_equals(text, wanted), "expected response body to equal #{exp} but got #{act}",
                   "expected response body to not equal #{exp}", wanted, text);
}

// Looks up a path in the parsed body, then compares the value there when one is wanted. The first
// check is about existence alone.
Check json_body(Assertion const& a, Value const& path_arg, std::optional<Value> const& wanted) {
    if (auto r = a.require_pm_response(); !r) return r;
    // A path that is not a text ends the step here without checking the body.
    if (!string_like_text(path_arg)) return {};
    Value parsed = parsed_body(a.target);
    std::string path = display_value(path_arg);
    // `exists` is kept apart from the value, so a path that is present but holds null still counts
    // as found.
    auto found = chai_nested_lookup(parsed, path);
    if (auto r = a.check(found.exists, "expected #{act} in response to contain property #{exp}",
                         "expected #{act} in response to not contain property #{exp}", path_arg, parsed);
        !r)
        return r;
    if (!wanted) return {};
    Value got = found.value;
    return a.check(js::js_deep_equals(got, *wanted),
                   "expected response body json at \"" + path + "\" to contain #{exp} but got #{act}",
                   "expected response body json at \"" + path + "\" to not contain #{exp} but got #{act}",
                   *wanted, got);
}

}  // namespace

// The target must already be known to be a response, since the result of response_of is
// dereferenced at once. Unlike named_status, the reason is compared with its case, so "Ok" does
// not pass.
Check pm_response_ok(Assertion const& a) {
    if (auto r = check_reason(a, "OK", response_of(a.target)->status); !r) return r;
    auto code = postman::PmResponse::code_of(a.target);
    // An absent code compares unequal to 200, and the message then shows undefined.
    return a.check(code == 200, "expected response to have status code #{exp} but got #{act}",
                   "expected response to not have status code #{act}", Value::integer(200),
                   code ? Value::integer(*code) : Value());
}

// Goes first in the checks that need a response. Once it has passed, response_of(target) is not
// null and may be dereferenced, as long as the target has not been changed in between.
Check Assertion::require_pm_response() const {
    return inner(target).check(response_of(target) != nullptr,
                               "expecting a postman response object but got #{this}", "");
}

// Checks existence on a copy, because assert_property moves the target of the assertion it is
// given to the property's value. The value is then read from the untouched target.
platform::expected<Value, rhai::EvalError> Assertion::required_property(std::string_view name) const {
    Assertion probe = inner(target);
    if (auto r = assert_property(probe, Value::string(std::string(name)), std::nullopt); !r)
        return platform::unexpected(r.error());
    return get_property(target, name);
}

// One name may be registered as a getter and as a call with several arities, and they can differ:
// `responseTime` moves the target to the time, `responseTime()` also checks that it is a number,
// and `responseTime(200)` compares it too.
void register_pm_response_assertions(rhai::Engine& engine) {
    struct Kind {
        char const* name;
        bool request, response;
        char const* what;
    };
    // Must stay static: the lambdas below hold references to these rows and are called long after
    // this function has returned.
    static Kind const kinds[] = {{"postmanRequest", true, false, "request"},
                                 {"postmanResponse", false, true, "response"},
                                 {"postmanRequestOrResponse", true, true, "request or response"}};
    for (Kind const& k : kinds)
        register_word(engine, k.name, [&k](Assertion& a) {
            auto host = postman::PmObject::host_of(a.target);
            std::string_view type = host ? host->type_name() : "";
            // Without a host the type is the empty text, which fits neither kind, so plain values
            // fail the check without a special case.
            bool fits = (k.request && type == "Request") || (k.response && type == "Response");
            return a.check(fits, std::string("expecting a postman ") + k.what + " object but got #{this}",
                           std::string("not expecting a postman ") + k.what + " object");
        });
    register_step(engine, "statusCodeClass", 1, false,
                  [](rhai::CallContext&, Assertion& a, Args x) { return status_class(a, *x[1]); });
    // Needs no static storage, unlike the table above, because each lambda copies its digit.
    std::pair<char const*, std::int64_t> const classes[] = {
        {"info", 1}, {"success", 2}, {"redirection", 3}, {"clientError", 4}, {"serverError", 5}};
    for (auto [name, digit] : classes)
        register_word(engine, name,
                      [digit = digit](Assertion& a) { return status_class(a, Value::integer(digit)); });
    // Spans two classes, so it cannot go through status_class, which compares with a single one.
    // 404 gives 4 and 503 gives 5, both errors, while 302 gives 3 and fails.
    register_word(engine, "error", [](Assertion& a) -> Check {
        auto code = response_code(a);
        if (!code) return platform::unexpected(code.error());
        double cls = std::floor(js::to_js_number(*code) / 100);
        return a.check(cls == 4 || cls == 5, "expected response code to be 4XX or 5XX but found #{act}",
                       "expected response code to not be 4XX or 5XX", std::nullopt, *code);
    });
    // The argument is converted to a number first, so the text "200" matches code 200 here.
    // `status` makes no such conversion.
    register_step(engine, "statusCode", 1, false, [](rhai::CallContext&, Assertion& a, Args x) -> Check {
        auto code = response_code(a);
        if (!code) return platform::unexpected(code.error());
        return check_code(a, js::to_js_number(*x[1]), *code);
    });
    register_step(engine, "statusReason", 1, false, [](rhai::CallContext&, Assertion& a, Args x) -> Check {
        if (auto r = a.require_pm_response(); !r) return r;
        return check_reason(a, display_value(*x[1]), response_of(a.target)->status);
    });
    // Reason and code must both match for a row to pass. The lambdas copy the code and the pointer
    // to the literal, so the table may end with this function.
    std::tuple<char const*, char const*, std::int64_t> const named[] = {
        {"accepted", "Accepted", 202},
        {"withoutContent", "No Content", 204},
        {"badRequest", "Bad Request", 400},
        {"unauthorised", "Unauthorised", 401},
        {"unauthorized", "Unauthorized", 401},
        {"forbidden", "Forbidden", 403},
        {"notFound", "Not Found", 404},
        {"notAcceptable", "Not Acceptable", 406},
        {"rateLimited", "Too Many Requests", 429},
    };
    for (auto [name, reason, code] : named)
        register_word(engine, name,
                      [reason = reason, code = code](Assertion& a) { return named_status(a, reason, code); });
    // The argument's kind decides: a number is compared with the code, anything else with the
    // reason. `status("200")` therefore looks for a reason spelled "200" and does not look at the
    // code.
    register_step(engine, "status", 1, false, [](rhai::CallContext&, Assertion& a, Args x) -> Check {
        if (auto r = a.require_pm_response(); !r) return r;
        Value const* wanted = js::read_value(*x[1]);
        if (wanted && js::is_number_kind(wanted->kind())) {
            auto code = response_code(a);
            if (!code) return platform::unexpected(code.error());
            return check_code(a, js::number_of(*wanted), *code);
        }
        std::string status = response_of(a.target)->status;
        // Compares with the argument as given and not with its displayed text, so a value that is
        // not a text cannot match the reason.
        return a.check(js::js_strict_equals(Value::string(status), *x[1]),
                       "expected response to have status reason #{exp} but got #{act}",
                       "expected response to not have status reason #{act}", *x[1], Value::string(status));
    });
    register_step(engine, "header", 1, false,
                  [](rhai::CallContext&, Assertion& a, Args x) { return header(a, x, false); });
    // The flag has to follow the arity: true belongs to the form that has an x[2] to read.
    register_step(engine, "header", 2, false,
                  [](rhai::CallContext&, Assertion& a, Args x) { return header(a, x, true); });
    register_word(engine, "withBody", [](Assertion& a) { return with_body(a); });
    register_word(engine, "json", [](Assertion& a) { return valid_json(a); });
    register_step(engine, "body", 0, false,
                  [](rhai::CallContext&, Assertion& a, Args) { return with_body(a); });
    register_step(engine, "body", 1, false,
                  [](rhai::CallContext&, Assertion& a, Args x) { return body(a, *x[1]); });
    register_step(engine, "jsonBody", 0, false,
                  [](rhai::CallContext&, Assertion& a, Args) { return valid_json(a); });
    for (std::size_t n = 1; n <= 2; ++n)
        register_step(engine, "jsonBody", n, false, [n](rhai::CallContext&, Assertion& a, Args x) {
            // x[2] is touched only when two arguments were registered, since the conditional
            // evaluates just the branch it picks.
            return json_body(a, *x[1], n == 2 ? std::optional<Value>(*x[2]) : std::nullopt);
        });
    // The getters move the target and run no further check on the value, which leaves it to the
    // next word in the chain.
    register_word(engine, "responseTime", [](Assertion& a) { return response_time_assertion(a); });
    register_word(engine, "responseSize", [](Assertion& a) { return response_size_assertion(a); });
    register_step(engine, "responseTime", 0, false, [](rhai::CallContext&, Assertion& a, Args) {
        return assert_response_time(a, std::nullopt);
    });
    register_step(engine, "responseTime", 1, false,
                  [](rhai::CallContext&, Assertion& a, Args x) { return assert_response_time(a, *x[1]); });
    register_step(engine, "responseSize", 0, false, [](rhai::CallContext&, Assertion& a, Args) {
        return assert_response_size(a, std::nullopt);
    });
    register_step(engine, "responseSize", 1, false,
                  [](rhai::CallContext&, Assertion& a, Args x) { return assert_response_size(a, *x[1]); });
    // The options of the two-argument form are accepted and not read.
    for (std::size_t n = 1; n <= 2; ++n)
        register_step(engine, "jsonSchema", n, false,
                      [](rhai::CallContext&, Assertion& a, Args x) { return a.assert_json_schema(*x[1]); });
}

}  // namespace domain::script::chai_runtime
