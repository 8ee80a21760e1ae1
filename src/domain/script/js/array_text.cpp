/*
 * Slices and joins spans of elements for the array built-ins, leaving the bounds to
 * js_slice_bounds and the text conversion to append_js_string.
 */
#include "domain/script/js/array_text.h"

#include "domain/script/helpers/value_helpers.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/value_access.h"

namespace domain::script::js {

namespace rhai = platform::rhai;

std::vector<rhai::Value> js_array_slice_values(std::span<rhai::Value const> elements,
                                               rhai::Value const& start, rhai::Value const& end) {
    auto bounds = helpers::js_slice_bounds(elements.size(), start, end, "slice");
    // Crossed or equal bounds, as in slice(3, 1), give an empty list; without this check the
    // iterator range below could be reversed.
    if (bounds.start >= bounds.end) return {};
    return std::vector<rhai::Value>(elements.begin() + static_cast<long>(bounds.start),
                                    elements.begin() + static_cast<long>(bounds.end));
}

std::string js_join_values(std::span<rhai::Value const> elements, std::string_view separator) {
    std::string out;
    // append_js_string works on one value, so the elements are first copied into a temporary
    // array.
    rhai::Value root = rhai::Value::array(std::vector<rhai::Value>(elements.begin(), elements.end()));
    append_js_string(out, root, separator, true);
    return out;
}

std::string plain_or_joined_text(rhai::Value const& value) {
    rhai::Value const* v = read_value(value);
    if (v && v->kind() == rhai::Kind::Array) return to_js_string(*v);
    return to_plain_string(value);
}

}  // namespace domain::script::js
