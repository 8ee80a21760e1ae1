// The body checks of Bruno scripts, whose target is the body value itself:
// `json`, `jsonBody` and `jsonSchema`.
#include <algorithm>
#include <cctype>

#include "domain/script/chai_runtime/body_path.h"
#include "domain/script/chai_runtime/chai.h"
#include "domain/script/chai_runtime/display_value.h"
#include "domain/script/chai_runtime/register_support.h"
#include "domain/script/chai_runtime/values.h"
#include "domain/script/js/equality.h"
#include "domain/script/postman/response.h"

namespace domain::script::chai_runtime {

namespace rhai = platform::rhai;
using rhai::Value;

namespace {

// null has the type name "null", so it is not taken for an object here.
bool is_json_kind(Value const& v) {
    std::string type = chai_type_name(v);
    return type == "array" || type == "object";
}

// A host Response is judged by its content-type header, whatever its body holds; any other target
// is judged by its own type. The header text is lower-cased first, so "Application/JSON;
// charset=utf-8" passes.
Check json_word(Assertion& a) {
    bool passed;
    auto host = postman::PmObject::host_of(a.target);
    if (host && host->type_name() == "Response") {
        auto type = postman::PmResponse::header_value_of(a.target, "content-type");
        std::string text = type ? display_value(*type) : std::string();
        std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
        // A response without the header counts as not json, which lets the negated form pass.
        passed = type && text.find("json") != std::string::npos;
    } else {
        passed = is_json_kind(a.target);
    }
    return a.check(passed, "expected #{this} to be json", "expected #{this} not to be json");
}

// Without `wanted` only the presence of the path counts. With it, a path that finds nothing is an
// ordinary mismatch, so it fails the plain form and passes the negated one.
Check has_path(Assertion& a, std::string const& path, std::optional<Value> const& wanted) {
    auto found = resolve_body_path(a.target, path);
    if (!wanted)
        return a.check(found.has_value(), "expected body to have nested property '" + path + "'",
                       "expected body to not have nested property '" + path + "'");
    return a.check(found && js::js_deep_equals(*found, *wanted),
                   "expected body to have nested property '" + path + "' equal to given value",
                   "expected body to not have nested property '" + path + "' equal to given value");
}

}  // namespace

void register_bruno_body_assertions(rhai::Engine& engine) {
    register_word(engine, "json", json_word);
    // The argument count picks the meaning of `jsonBody`: none checks the type, one is a path or a
    // whole body, two are a path and its value. The first script argument is x[1].
    register_step(engine, "jsonBody", 0, false, [](rhai::CallContext&, Assertion& a, Args) {
        return a.check(is_json_kind(a.target), "expected body to be a JSON object or array",
                       "expected body not to be a JSON object or array");
    });
    register_step(engine, "jsonBody", 1, false, [](rhai::CallContext&, Assertion& a, Args x) -> Check {
        // A text is always taken as a path, so a body that is itself a text cannot be compared
        // through this form.
        if (auto path = string_like_text(*x[1])) return has_path(a, *path, std::nullopt);
        return a.check(js::js_deep_equals(a.target, *x[1]), "expected body to deeply equal given value",
                       "expected body to not deeply equal given value");
    });
    // The path may be any value and is used by its display text: the number 0 becomes the key "0",
    // which matches an object's key but not an array index. An undefined second argument still
    // counts as a wanted value.
    register_step(engine, "jsonBody", 2, false, [](rhai::CallContext&, Assertion& a, Args x) {
        return has_path(a, display_value(*x[1]), *x[2]);
    });
    // The one-argument form runs the same check with undefined as its options.
    register_step(engine, "jsonSchema", 1, false, [](rhai::CallContext&, Assertion& a, Args x) {
        return a.assert_json_schema_with_options(*x[1], Value());
    });
    register_step(engine, "jsonSchema", 2, false, [](rhai::CallContext&, Assertion& a, Args x) {
        return a.assert_json_schema_with_options(*x[1], *x[2]);
    });
}

}  // namespace domain::script::chai_runtime
