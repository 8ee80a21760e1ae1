// Status checks of Postman responses: `status`, `statusCode`,
// `statusReason`, `statusCodeClass`, the class words and the named statuses.
#include "domain/script/chai_runtime/response_assertions.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "domain/script/chai_runtime/chai.h"
#include "domain/script/chai_runtime/display_value.h"
#include "domain/script/chai_runtime/register_support.h"
#include "domain/script/js/equality.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/value_access.h"
#include "domain/script/postman/response.h"

namespace domain::script::chai_runtime {

namespace rhai = platform::rhai;
using rhai::Value;

namespace {

std::string upper(std::string text) {
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

postman::PmResponse const* response_of(Value const& v) {
    auto host = postman::PmObject::host_of(v);
    if (!host || host->type_name() != "Response") return nullptr;
    return dynamic_cast<postman::PmResponse const*>(host.get());
}

// Not turned around by `not`.
Check require_response(Assertion const& a) {
    Assertion probe = a.inner(a.target);
    return probe.check(response_of(a.target) != nullptr,
                       "expecting a postman response object but got #{this}", "");
}

platform::expected<Value, rhai::EvalError> response_code(Assertion const& a) {
    if (auto r = require_response(a); !r) return platform::unexpected(r.error());
    Value code = response_of(a.target)->code;
    if (auto r = a.inner(code).assert_a("number"); !r) return platform::unexpected(r.error());
    return code;
}

Value as_number_value(double n) {
    if (std::isfinite(n) && std::trunc(n) == n && std::fabs(n) < 9e18)
        return Value::integer(static_cast<std::int64_t>(n));
    return Value::floating(n);
}

Check check_code(Assertion const& a, double expected, Value const& code) {
    return a.check(js::to_js_number(code) == expected,
                   "expected response to have status code #{exp} but got #{act}",
                   "expected response to not have status code #{act}", as_number_value(expected), code);
}

Check check_reason(Assertion const& a, std::string const& expected, std::string const& actual) {
    return a.check(expected == actual, "expected response to have status reason #{exp} but got #{act}",
                   "expected response to not have status reason #{act}", Value::string(expected),
                   Value::string(actual));
}

Check status_class(Assertion const& a, Value const& wanted) {
    auto code = response_code(a);
    if (!code) return platform::unexpected(code.error());
    double cls = std::floor(js::to_js_number(*code) / 100);
    return a.check(js::js_strict_equals(as_number_value(cls), wanted),
                   "expected response code to be #{exp}XX but found #{act}",
                   "expected response code to not be #{exp}XX", wanted, *code);
}

Check named_status(Assertion const& a, std::string_view reason, std::int64_t code) {
    if (auto r = require_response(a); !r) return r;
    auto const* response = response_of(a.target);
    if (auto r = check_reason(a, upper(std::string(reason)), upper(response->status)); !r) return r;
    auto actual = postman::PmResponse::code_of(a.target);
    bool same = actual && *actual == code;
    return a.check(same, "expected response to have status code #{exp} but got #{act}",
                   "expected response to not have status code #{act}", Value::integer(code),
                   actual ? Value::integer(*actual) : Value::floating(std::nan("")));
}

}  // namespace

Check pm_response_ok(Assertion const& a) { return named_status(a, "OK", 200); }

void register_pm_response_assertions(rhai::Engine& engine) {
    std::pair<char const*, std::int64_t> const classes[] = {
        {"info", 1}, {"success", 2}, {"redirection", 3}, {"clientError", 4}, {"serverError", 5}};
    for (auto [name, digit] : classes)
        register_word(engine, name,
                      [digit = digit](Assertion& a) { return status_class(a, Value::integer(digit)); });
    register_step(engine, "statusCodeClass", 1, false,
                  [](rhai::CallContext&, Assertion& a, Args x) { return status_class(a, *x[1]); });
    register_word(engine, "error", [](Assertion& a) -> Check {
        auto code = response_code(a);
        if (!code) return platform::unexpected(code.error());
        double cls = std::floor(js::to_js_number(*code) / 100);
        return a.check(cls == 4 || cls == 5, "expected response code to be 4XX or 5XX but found #{act}",
                       "expected response code to not be 4XX or 5XX", std::nullopt, *code);
    });
    register_step(engine, "statusCode", 1, false, [](rhai::CallContext&, Assertion& a, Args x) -> Check {
        auto code = response_code(a);
        if (!code) return platform::unexpected(code.error());
        return check_code(a, js::to_js_number(*x[1]), *code);
    });
    register_step(engine, "statusReason", 1, false, [](rhai::CallContext&, Assertion& a, Args x) -> Check {
        if (auto r = require_response(a); !r) return r;
        return check_reason(a, display_value(*x[1]), response_of(a.target)->status);
    });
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
    register_step(engine, "status", 1, false, [](rhai::CallContext&, Assertion& a, Args x) -> Check {
        if (auto r = require_response(a); !r) return r;
        Value const* wanted = js::read_value(*x[1]);
        if (wanted && js::is_number_kind(wanted->kind())) {
            auto code = response_code(a);
            if (!code) return platform::unexpected(code.error());
            return check_code(a, js::number_of(*wanted), *code);
        }
        std::string status = response_of(a.target)->status;
        return a.check(js::js_strict_equals(Value::string(status), *x[1]),
                       "expected response to have status reason #{exp} but got #{act}",
                       "expected response to not have status reason #{act}", *x[1], Value::string(status));
    });
}

}  // namespace domain::script::chai_runtime
