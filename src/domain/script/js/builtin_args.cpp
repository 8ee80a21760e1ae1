/*
 * Converts script arguments, checks text sizes and finds the array behind a receiver for the
 * built-in functions.
 */
#include "domain/script/js/builtin_args.h"

#include "domain/script/helpers/value_helpers.h"
#include "domain/script/js/error.h"
#include "domain/script/js/value_access.h"

namespace domain::script::js {

bool is_undefined(rhai::Value const& value) { return read_kind(value) == rhai::Kind::Unit; }

int64_t integer_argument(rhai::Value const& value, int64_t fallback) {
    if (is_undefined(value)) return fallback;
    return helpers::number_to_position(helpers::value_to_number(value));
}

std::optional<rhai::EvalError> text_size_error(rhai::CallContext& ctx, std::size_t bytes) {
    auto const& limits = ctx.engine().limits;
    // A max_string_size of 0 means none is set, so max_growth_bytes applies.
    std::size_t limit = limits.max_string_size ? limits.max_string_size : limits.max_growth_bytes;
    if (bytes <= limit) return std::nullopt;
    return make_js_error("RangeError", "Invalid string length");
}

std::vector<rhai::Value>* writable_array(rhai::Value& receiver) {
    rhai::Value* v = &receiver;
    while (v->kind() == rhai::Kind::Shared) {
        // A locked cell counts as holding no array, so callers must handle null.
        if (v->cell().locked) return nullptr;
        v = &v->cell().value;
    }
    if (v->kind() != rhai::Kind::Array) return nullptr;
    // Needed before the elements are handed out, or a change would show in other values sharing
    // them.
    v->make_unique();
    return &v->items();
}

}  // namespace domain::script::js
