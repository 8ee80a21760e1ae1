/*
 * Binds the JavaScript built-ins to the names translated scripts call. Each row gives a name, the
 * parameter kinds, two flags and a small adapter that unpacks the arguments with the arg helpers,
 * calls the C++ function and wraps its result as an engine value. The main table is built by
 * js_builtin_registrations and put on an engine by register_js_builtin_fns. register_js_text_fns
 * adds a second, smaller set that covers text conversion, text separators and missing properties,
 * so an engine needs both calls to have all of them.
 */
#include "domain/script/js/builtin_registry.h"

#include "domain/script/crypto_js/word_ops.h"
#include "domain/script/helpers/patterns.h"
#include "domain/script/js/array_builtins.h"
#include "domain/script/js/bitwise.h"
#include "domain/script/js/error.h"
#include "domain/script/js/inspect.h"
#include "domain/script/js/number_builtins.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/params_builtins.h"
#include "domain/script/js/regexp_text.h"
#include "domain/script/js/string_builtins.h"
#include "domain/script/js/uri_text.h"
#include "domain/script/js_extras/limits.h"
#include "domain/script/postman/buffer_text.h"

namespace domain::script::js {

namespace {

using arg::Args;
using rhai::CallContext;
using rhai::Value;

Value text_value(std::string s) { return Value::string(std::move(s)); }

// A map that is no RegExp separates nothing, as an object does in JavaScript
// unless it names a split of its own.
rhai::NativeResult split_at(CallContext& c, Args a, Value const& limit) {
    // The row only promises a map, so whether it is a RegExp is decided here. The engine's array
    // item limit goes along to regexp_split, since the number of pieces depends on the text.
    if (auto regexp = regexp_parts_of(arg::any(a, 1)))
        return regexp_split(arg::text(a, 0), *regexp, limit, js_extras::max_array_items(c.engine()));
    // The whole text becomes the only piece: "a,b" split at a plain map gives ["a,b"].
    return Value::array({Value::string(arg::text(a, 0))});
}

}  // namespace

// A name may appear in several rows with different parameters, as js_join, js_sort and split do;
// the engine then picks by the number and kinds of the arguments. A new form of a function
// therefore needs its own row, not an optional parameter.
std::vector<Registration> js_builtin_registrations() {
    using namespace param;
    // In this table the first flag is true in the rows that hand *a[0] itself to a function, so
    // that changes can reach the script's own value. The second is true only in rows that pass the
    // call context on, among them those that run callbacks or iterators. A new row has to set both
    // to match what its adapter does.
    return {
        {"js_trim",
         {text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult { return text_value(js_trim(arg::text(a, 0))); }},
        {"js_trim_start",
         {text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return text_value(js_trim_start(arg::text(a, 0)));
         }},
        {"js_trim_end",
         {text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult { return text_value(js_trim_end(arg::text(a, 0))); }},
        {"js_push",
         {array(), array()},
         true,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             // The pushed values come as one array because a row has a fixed number of parameters:
             // push(3, 4) arrives as the receiver and [3, 4].
             return Value::integer(js_push(*a[0], arg::list(a, 1)));
         }},
        {"js_join",
         {array()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             // Value() is undefined, which js_join turns into the comma, so the default separator
             // is kept in one place.
             return text_value(js_join(arg::list(a, 0), Value()));
         }},
        {"js_join",
         {array(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return text_value(js_join(arg::list(a, 0), arg::any(a, 1)));
         }},
        {"js_reverse",
         {array()},
         true,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult { return js_reverse(*a[0]); }},
        {"js_sort",
         {array()},
         true,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult { return js_sort(*a[0]); }},
        {"js_sort",
         {array(), any()},
         true,
         true,
         [](CallContext& c, Args a) { return js_sort_with(c, *a[0], arg::any(a, 1)); }},
        {"js_named_fn",
         {function(), text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             // deref reaches the function when the argument is a shared cell. The display name is
             // set under the function pointer's own name, and the function is given back, so the
             // call can stand where the function expression would.
             set_function_display_name(a[0]->deref().fn_ptr().name, std::string(arg::text(a, 1)));
             return a[0]->deref();
         }},
        {"js_named_fn",
         {function(), text(), text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             // Same as the row above, with a third text handed on as the last argument of
             // set_function_display_name.
             set_function_display_name(a[0]->deref().fn_ptr().name, std::string(arg::text(a, 1)),
                                       std::string(arg::text(a, 2)));
             return a[0]->deref();
         }},
        {"js_string",
         {any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult { return text_value(js_string(arg::any(a, 0))); }},
        {"js_length",
         {any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult { return js_length(arg::any(a, 0)); }},
        {"js_div",
         {any(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult { return js_div(arg::any(a, 0), arg::any(a, 1)); }},
        {"js_mod",
         {any(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult { return js_mod(arg::any(a, 0), arg::any(a, 1)); }},
        {"js_number",
         {any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             // The result is a float even for a whole number. The to_string row for floats in
             // register_js_text_fns is what makes such a value read "3" and not "3.0".
             return Value::floating(js_number(arg::any(a, 0)));
         }},
        {"js_parse_float",
         {any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult { return helpers::js_parse_float(arg::any(a, 0)); }},
        {"js_parse_int",
         {any(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             // Given back as a float, like js_number, because a float can hold NaN and an integer
             // cannot.
             return Value::floating(js_parse_int(arg::any(a, 0), arg::any(a, 1)));
         }},
        {"js_number_static",
         {text(), array()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             // One row serves a whole group of functions: the first argument names the function
             // and the second holds its arguments as a list, so the number of arguments may vary.
             // Adding a function to the group changes js_number_static, not this table.
             return js_number_static(arg::text(a, 0), arg::list(a, 1));
         }},
        {"js_number_constant",
         {text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::floating(js_number_constant(arg::text(a, 0)));
         }},
        {"js_math",
         {text(), array()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             // The same name and list form as js_number_static, which lets functions that take any
             // number of arguments, such as Math.max, share the row with those that take one.
             return js_math(arg::text(a, 0), arg::list(a, 1));
         }},
        {"js_math_constant",
         {text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::floating(js_math_constant(arg::text(a, 0)));
         }},
        {"js_string_pad_start",
         {any(), any(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             // All three parameters accept any kind, so a receiver that is not a text still finds
             // this row, and conversion is left to js_string_pad_start. There is no shorter row:
             // an argument the script left out has to be passed as undefined.
             return text_value(js_string_pad_start(arg::any(a, 0), arg::any(a, 1), arg::any(a, 2)));
         }},
        {"js_string_char_at",
         {any(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return text_value(js_string_char_at(arg::any(a, 0), arg::any(a, 1)));
         }},
        {"js_string_repeat",
         {any(), any()},
         false,
         false,
         [](CallContext& c, Args a) { return js_string_repeat(c, arg::any(a, 0), arg::any(a, 1)); }},
        {"js_string_match",
         {any(), text(), text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return js_string_match(arg::any(a, 0), arg::text(a, 1), arg::text(a, 2));
         }},
        {"js_string_match_or_null",
         {any(), text(), text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return js_string_match_or_null(arg::any(a, 0), arg::text(a, 1), arg::text(a, 2));
         }},
        {"js_array_from",
         {any()},
         false,
         true,
         [](CallContext& c, Args a) -> rhai::NativeResult { return js_array_from(c, arg::any(a, 0)); }},
        {"js_at",
         {any(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult { return js_at(arg::any(a, 0), arg::any(a, 1)); }},
        {"js_slice",
         {any(), text(), any(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             // Only this four-argument form exists, so the callers must fill in undefined for what
             // a script left out.
             return js_slice(arg::any(a, 0), arg::text(a, 1), arg::any(a, 2), arg::any(a, 3));
         }},
        {"js_search",
         {any(), text(), any(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return js_search(arg::any(a, 0), arg::text(a, 1), arg::any(a, 2), arg::any(a, 3));
         }},
        {"js_replace",
         {any(), any(), any(), boolean()},
         false,
         true,
         [](CallContext& c, Args a) {
             // The last parameter is declared boolean, so as_bool reads it directly; a truthy
             // value of another kind would not match the row.
             return js_replace(c, arg::any(a, 0), arg::any(a, 1), arg::any(a, 2), arg::value(a, 3).as_bool());
         }},
        // A RegExp separator; a text one is the engine's own split.
        {"split",
         {text(), map()},
         false,
         false,
         [](CallContext& c, Args a) -> rhai::NativeResult { return split_at(c, a, Value()); }},
        {"split",
         {text(), map(), any()},
         false,
         false,
         [](CallContext& c, Args a) -> rhai::NativeResult { return split_at(c, a, arg::any(a, 2)); }},
        // Methods of RegExp objects and of numbers that the translation
        // leaves as method calls.
        {"test",
         {map(), any()},
         true,
         false,
         [](CallContext&, Args a) { return regexp_test(*a[0], arg::any(a, 1)); }},
        {"exec",
         {map(), any()},
         true,
         false,
         [](CallContext&, Args a) { return regexp_exec(*a[0], arg::any(a, 1)); }},
        {"to_string",
         {integer(), any()},
         false,
         false,
         [](CallContext&, Args a) {
             // Integers are widened so that both to_string rows with a radix share one conversion.
             // Above 2^53 this rounds as JavaScript numbers do: 9007199254740993 is written from
             // 9007199254740992.
             return js_number_to_radix_text(static_cast<double>(arg::integer(a, 0)), arg::any(a, 1));
         }},
        {"to_string",
         {of(rhai::Kind::Float), any()},
         false,
         false,
         [](CallContext&, Args a) { return js_number_to_radix_text(arg::floating(a, 0), arg::any(a, 1)); }},
        {"js_encode_uri_component",
         {text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             // Encoding gives a plain text that is wrapped here, while the decoding row below
             // returns what its function gives unwrapped.
             return text_value(js_encode_uri_component(arg::text(a, 0)));
         }},
        {"js_decode_uri_component",
         {text()},
         false,
         false,
         [](CallContext&, Args a) { return js_decode_uri_component(arg::text(a, 0)); }},
        {"js_bitwise",
         {text(), any(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             // js_bitwise gives nothing for an operator text it does not know, and the script then
             // sees undefined. With "&", 6 and 3 the result is 2.
             return js_bitwise(arg::text(a, 0), arg::any(a, 1), arg::any(a, 2)).value_or(Value());
         }},
        {"js_bit_not",
         {any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult { return js_bit_not(arg::any(a, 0)); }},
        {"js_concat",
         {any(), array()},
         true,
         true,
         [](CallContext& c, Args a) -> rhai::NativeResult {
             // A word array receiver grows in place, as crypto-js's does.
             if (auto joined = crypto_js::concat_into(*a[0], arg::list(a, 1))) return std::move(*joined);
             // Reached only when concat_into gave nothing, so the word array test has to stay
             // first. That test is also why the row asks for the receiver itself: growing in place
             // would be lost on a copy.
             return js_concat(c, arg::any(a, 0), arg::list(a, 1));
         }},
        {"js_array_push",
         {array(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             // Unlike js_push, this row leaves the first flag false and returns the longer array,
             // so the caller has to use the result.
             return js_array_push(arg::list(a, 0), arg::any(a, 1));
         }},
        {"js_array_extend",
         {array(), any()},
         false,
         true,
         [](CallContext& c, Args a) { return js_array_extend(c, arg::list(a, 0), arg::any(a, 1)); }},
        {"js_array_slice",
         {array(), any(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             // Both bounds must be passed; an undefined end stands for the length of the array.
             return js_array_slice(arg::list(a, 0), arg::any(a, 1), arg::any(a, 2));
         }},
        {"js_string_from_char_code",
         {array()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             // The codes come as one list, since the JavaScript function takes any number of them.
             return text_value(js_string_from_char_code(arg::list(a, 0)));
         }},
        {"buffer_from",
         {any(), text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             // The result is a text value, not a blob. buffer_to_string below accepts any kind of
             // value, so it can be given this text again.
             return text_value(buffer_from(arg::any(a, 0), arg::text(a, 1)));
         }},
        {"buffer_to_string",
         {any(), text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return text_value(postman::buffer_bytes_to_string(arg::any(a, 0), arg::text(a, 1)));
         }},
        {"url_search_params",
         {text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             // The parameters live in an ordinary engine map, and the url_params rows below take
             // that map as their first argument.
             return Value::map(url_search_params(arg::text(a, 0)));
         }},
        {"url_params_get",
         {map(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return url_params_get(arg::map(a, 0), arg::any(a, 1));
         }},
        {"url_params_get_all",
         {map(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return url_params_get_all(arg::map(a, 0), arg::any(a, 1));
         }},
        {"url_params_has",
         {map(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::boolean(url_params_has(arg::map(a, 0), arg::any(a, 1)));
         }},
        {"url_params_set",
         {map(), any(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             // The changed map is the result and the receiver is not asked for by reference, so
             // the caller must store what comes back. The append and delete rows work the same
             // way.
             return Value::map(url_params_set(arg::map(a, 0), arg::any(a, 1), arg::any(a, 2)));
         }},
        {"url_params_append",
         {map(), any(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::map(url_params_append(arg::map(a, 0), arg::any(a, 1), arg::any(a, 2)));
         }},
        {"url_params_delete",
         {map(), any()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             return Value::map(url_params_delete(arg::map(a, 0), arg::any(a, 1)));
         }},
        {"js_array_for_each",
         {array(), function(), integer()},
         false,
         true,
         [](CallContext& c, Args a) {
             // The last argument tells how many of element, index and array the callback is given:
             // with 1 it gets the element alone. The callback parameter is declared as a function,
             // so a call with any other kind does not match this row. The every and findIndex rows
             // follow the same form.
             return js_array_for_each(c, arg::list(a, 0), arg::value(a, 1), arg::value(a, 2).as_int());
         }},
        {"js_array_every",
         {array(), function(), integer()},
         false,
         true,
         [](CallContext& c, Args a) {
             return js_array_every(c, arg::list(a, 0), arg::value(a, 1), arg::value(a, 2).as_int());
         }},
        {"js_array_reduce",
         {any(), function()},
         true,
         true,
         [](CallContext& c, Args a) { return js_array_reduce(c, *a[0], arg::value(a, 1)); }},
        {"js_array_find_index",
         {array(), function(), integer()},
         false,
         true,
         [](CallContext& c, Args a) {
             return js_array_find_index(c, arg::list(a, 0), arg::value(a, 1), arg::value(a, 2).as_int());
         }},
        // What the translation has no form for fails where it runs, so
        // what ran before it (tests included) still counts.
        {"js_unsupported",
         {text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             // The argument is the name put at the front of the message: "label" gives "label is
             // not supported in translated scripts".
             return platform::unexpected(make_js_error(
                 "Error", std::string(arg::text(a, 0)) + " is not supported in translated scripts"));
         }},
        {"js_module_unavailable",
         {text()},
         false,
         false,
         [](CallContext&, Args a) -> rhai::NativeResult {
             // Fails when the call runs, not when the script is loaded, so a script that never
             // reaches the call is unaffected. For "fs" the message is "module not available: fs".
             return platform::unexpected(
                 make_js_error("Error", "module not available: " + std::string(arg::text(a, 0))));
         }},
    };
}

void register_js_builtin_fns(rhai::Engine& engine) { register_all(engine, js_builtin_registrations()); }

// The rows here use names the engine has functions of its own for, such as split and to_string,
// and give them JavaScript's results. Several rows share one adapter, since only their parameter
// kinds differ.
void register_js_text_fns(rhai::Engine& engine) {
    using namespace param;
    auto split = [](CallContext& c, Args a) -> rhai::NativeResult {
        // The adapter serves two and three arguments, so the size is checked before the third is
        // read; without one, the limit is undefined.
        return js_split_text(c, arg::text(a, 0), arg::text(a, 1), a.size() > 2 ? arg::any(a, 2) : Value());
    };
    // "1,2" and "3", where Rhai writes "[1, 2]" and "3.0".
    auto js_text = [](CallContext&, Args a) -> rhai::NativeResult { return text_value(to_js_string(*a[0])); };
    // The integer limit too, so that it is chosen over Rhai's own of that
    // signature.
    std::vector<Registration> rows{{"split", {text(), text()}, false, false, split},
                                   {"split", {text(), text(), integer()}, false, false, split},
                                   {"split", {text(), text(), any()}, false, false, split},
                                   {"to_string", {array()}, false, false, js_text},
                                   {"to_string", {of(rhai::Kind::Float)}, false, false, js_text}};
    // A property an array, a text, a number or a boolean lacks reads as
    // undefined; undefined and null have none to read.
    auto undefined = [](CallContext&, Args) -> rhai::NativeResult { return Value(); };
    // A row's parameter names a single kind, hence one row per kind, all with the same adapter.
    // Reading a text key such as "foo" on 5 then gives undefined and no error. Maps and the
    // undefined value are not in the list, so these rows do not change how they are read.
    for (auto kind : {rhai::Kind::Array, rhai::Kind::Blob, rhai::Kind::String, rhai::Kind::Char,
                      rhai::Kind::Int, rhai::Kind::Float, rhai::Kind::Bool})
        rows.push_back({"index$get$", {of(kind), text()}, false, false, undefined});
    register_all(engine, rows);
}

}  // namespace domain::script::js
