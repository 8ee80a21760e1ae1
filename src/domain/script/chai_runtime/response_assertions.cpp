// Status checks of Postman responses: `status`, `statusCode`,
// `statusReason`, `statusCodeClass`, the class words and the named statuses.
#include "domain/script/chai_runtime/response_assertions.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "domain/script/chai_runtime/chai.h"
#include "domain/script/chai_runtime/display_value.h"
#include "domain/script/chai_runtime/register_support.h"
#include "domain/script/chai_runtime/values.h"
#include "domain/script/helpers/patterns.h"
#include "domain/script/js/equality.h"
#include "domain/script/js/lookups.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/value_access.h"
#include "domain/script/objects/object_access.h"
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

Check with_body(Assertion const& a) {
    if (auto r = require_response(a); !r) return r;
    Value text = postman::PmResponse::text_of(a.target);
    Value const* t = js::read_value(text);
    bool has = t && t->kind() == rhai::Kind::String && !display_value(text).empty();
    return a.check(has, "expected response to have content in body",
                   "expected response to not have content in body");
}

Check valid_json(Assertion const& a) {
    if (auto r = require_response(a); !r) return r;
    auto parsed = postman::PmResponse::json_of(a.target);
    std::string error = parsed ? std::string() : parsed.error().substr(0, parsed.error().find('\n'));
    return a.check(parsed.has_value(), "expected response body to be a valid json but got error " + error,
                   "expected response body not to be a valid json");
}

Value parsed_body(Value const& target) {
    auto parsed = postman::PmResponse::json_of(target);
    return parsed ? *parsed : Value();
}

Check header(Assertion const& a, Args x, bool with_value) {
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
    if (auto r = a.check(found.has_value(), "expected " + word + " to have header with key '" + name + "'",
                         "expected " + word + " to not have header with key '" + name + "'");
        !r)
        return r;
    if (!with_value) return {};
    Value got = found.value_or(Value());
    return a.check(js::js_strict_equals(got, *x[2]),
                   "expected '" + name + "' " + word + " header to be #{exp} but got #{act}",
                   "expected '" + name + "' " + word + " header to not be #{act}", *x[2], got);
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
    struct Kind {
        char const* name;
        bool request, response;
        char const* what;
    };
    static Kind const kinds[] = {{"postmanRequest", true, false, "request"},
                                 {"postmanResponse", false, true, "response"},
                                 {"postmanRequestOrResponse", true, true, "request or response"}};
    for (Kind const& k : kinds)
        register_word(engine, k.name, [&k](Assertion& a) {
            auto host = postman::PmObject::host_of(a.target);
            std::string_view type = host ? host->type_name() : "";
            bool fits = (k.request && type == "Request") || (k.response && type == "Response");
            return a.check(fits, std::string("expecting a postman ") + k.what + " object but got #{this}",
                           std::string("not expecting a postman ") + k.what + " object");
        });
    register_step(engine, "header", 1, false,
                  [](rhai::CallContext&, Assertion& a, Args x) { return header(a, x, false); });
    register_step(engine, "header", 2, false,
                  [](rhai::CallContext&, Assertion& a, Args x) { return header(a, x, true); });
    register_word(engine, "withBody", [](Assertion& a) { return with_body(a); });
    register_word(engine, "json", [](Assertion& a) { return valid_json(a); });
    register_step(engine, "body", 0, false,
                  [](rhai::CallContext&, Assertion& a, Args) { return with_body(a); });
    register_step(engine, "body", 1, false, [](rhai::CallContext&, Assertion& a, Args x) -> Check {
        if (auto r = require_response(a); !r) return r;
        Value const& wanted = *x[1];
        rhai::Map const* m = objects::read_map(wanted);
        if (m && !m->contains("__js_type") && !m->contains("__js_proto")) {
            Value body = parsed_body(a.target);
            return a.check(js::js_deep_equals(body, wanted),
                           "expected response body json to equal #{exp} but got #{act}",
                           "expected response body json to not equal #{exp} but got #{act}", wanted, body);
        }
        Value text = postman::PmResponse::text_of(a.target);
        if (auto parts = m ? regex_parts_of(*m) : std::nullopt) {
            auto regex = helpers::build_js_regex(parts->source, parts->flags);
            bool found = regex && regex->find(display_value(text)).has_value();
            return a.check(found, "expected response body text to match #{exp} but got #{act}",
                           "expected response body text #{act} to not match #{exp}", wanted, text);
        }
        return a.check(js::js_deep_equals(text, wanted),
                       "expected response body to equal #{exp} but got #{act}",
                       "expected response body to not equal #{exp}", wanted, text);
    });
    register_step(engine, "jsonBody", 0, false,
                  [](rhai::CallContext&, Assertion& a, Args) { return valid_json(a); });
    for (std::size_t n = 1; n <= 2; ++n)
        register_step(engine, "jsonBody", n, false, [n](rhai::CallContext&, Assertion& a, Args x) -> Check {
            if (auto r = require_response(a); !r) return r;
            if (!string_like_text(*x[1])) return {};
            Value body = parsed_body(a.target);
            std::string path = display_value(*x[1]);
            auto found = js::resolve_property_path(body, path, true);
            if (auto r = a.check(found.has_value(), "expected #{act} in response to contain property #{exp}",
                                 "expected #{act} in response to not contain property #{exp}", *x[1], body);
                !r)
                return r;
            if (n == 1) return {};
            Value got = found.value_or(Value());
            return a.check(
                js::js_deep_equals(got, *x[2]),
                "expected response body json at \"" + path + "\" to contain #{exp} but got #{act}",
                "expected response body json at \"" + path + "\" to not contain #{exp} but got #{act}", *x[2],
                got);
        });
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
