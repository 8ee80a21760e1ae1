/*
 * Converts between JSON text and script values and picks single values out by path. The syntax
 * captured at registration decides whether parsing drops a leading byte-order mark, which error
 * text it builds and which conversion makes the result. Having no JSON text or no value at a path
 * is reported as unit, not as an error.
 */
#include "domain/script/js_ops/json_functions.h"

#include <algorithm>
#include <cmath>

#include "domain/script/helpers/patterns.h"
#include "domain/script/helpers/value_helpers.h"
#include "domain/script/js/convert.h"
#include "domain/script/js/json_stringify.h"
#include "domain/script/js/value_access.h"
#include "platform/json/parse.h"
#include "platform/rhai/format.h"

namespace domain::script::js_ops {

namespace {

using js::arg::Args;
using rhai::CallContext;
using rhai::Value;

// Byte-order marks as they reach a Postman script, also after a round trip
// through Latin-1 or UTF-16.
constexpr std::string_view kMarks[] = {"\xEF\xBB\xBF", "\xC3\xAF\xC2\xBB\xC2\xBF", "\xC3\xBE\xC3\xBF",
                                       "\xC3\xBF\xC3\xBE", "\xEB\xAE\xBF"};

}  // namespace

rhai::NativeResult parse_json(std::string_view text, ScriptSyntax syntax) {
    if (syntax == ScriptSyntax::postman) {
        for (auto mark : kMarks) {
            if (text.starts_with(mark)) {
                text.remove_prefix(mark.size());
                // At most one mark is removed; whatever follows it goes to the parser as it
                // stands.
                break;
            }
        }
    }
    auto doc = platform::json::parse(text, platform::json::script_options);
    if (!doc)
        return platform::unexpected(helpers::json_parse_error(syntax == ScriptSyntax::postman, doc.error()));
    // Only the rhai syntax takes this conversion; any other value of the enum falls through to the
    // JavaScript one.
    if (syntax == ScriptSyntax::rhai) return js::json_to_script_value(std::move(*doc));
    return js::json_to_js_value(std::move(*doc));
}

std::string json_gap(Value const& space) {
    Value const* v = js::read_value(space);
    if (!v) return {};
    if (js::is_number_kind(v->kind())) {
        double n = js::number_of(*v);
        // NaN has to go before the clamp, which would let it through to a cast that is undefined
        // for it. After that, 2.7 gives 2 spaces, -3 gives none and 25 gives 10.
        if (std::isnan(n)) n = 0;
        n = std::clamp(n, 0.0, 10.0);
        return std::string(static_cast<std::size_t>(n), ' ');
    }
    if (v->kind() == rhai::Kind::String) {
        std::string const& t = v->text();
        std::size_t i = 0;
        // Steps by whole UTF-8 characters, so the cut can't split one: a text of twelve two-byte
        // characters keeps 20 bytes.
        for (int count = 0; count < 10 && i < t.size(); ++count) rhai::utf8_next(t, i);
        return t.substr(0, i);
    }
    return {};
}

Value to_json(Value const& value, std::string_view gap) {
    std::string out;
    if (!js::json_stringify_into(value, gap, "", out)) return Value();
    return Value::string(std::move(out));
}

// Leading "$" and then leading "." characters are stripped, so "$.a.b" and "a.b" name the same
// value. The result uses the script conversion whatever the run's syntax is.
Value json_path(Value const& value, std::string_view path) {
    while (path.starts_with('$')) path.remove_prefix(1);
    while (path.starts_with('.')) path.remove_prefix(1);
    auto found = helpers::json_value_at_path(js::js_value_to_json(value), path);
    if (!found) return Value();
    return js::json_to_script_value(std::move(*found));
}

std::vector<js::Registration> json_registrations(ScriptSyntax syntax) {
    using namespace js::param;
    // The map and array forms give the empty text where the others give undefined.
    auto text_or_empty = [](CallContext&, Args a) -> rhai::NativeResult {
        // A value without JSON text comes back from to_json as unit, which is swapped for "" here.
        Value v = to_json(js::arg::any(a, 0), "");
        return v.is_unit() ? Value::string("") : v;
    };
    return {
        {"parse_json",
         {text()},
         false,
         false,
         [syntax](CallContext&, Args a) -> rhai::NativeResult {
             // The syntax is captured by value because the function outlives this call.
             return parse_json(js::arg::text(a, 0), syntax);
         }},
        {"to_json",
         {any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult { return to_json(js::arg::any(a, 0), ""); }},
        {"to_json", {map()}, false, false, text_or_empty},
        {"to_json", {array()}, false, false, text_or_empty},
        {"to_json",
         {any(), any(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return to_json(js::arg::any(a, 0), json_gap(js::arg::any(a, 2)));
         }},
        {"json_path",
         {any(), text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return json_path(js::arg::any(a, 0), js::arg::text(a, 1));
         }},
    };
}

}  // namespace domain::script::js_ops
