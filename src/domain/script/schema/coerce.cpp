/*
 * Builds a copy of a JSON value converted toward the types its schema names and leaves the input
 * untouched. coerce_mode reads the option, and coerce_types starts a recursion that first converts
 * a value itself and then descends into its elements or members with their subschemas. A value
 * that cannot be converted is copied as it is, which leaves the complaint to the validation that
 * follows. caller_view then decides how much of the result the caller gets to see.
 */
#include "domain/script/schema/coerce.h"

#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "domain/script/helpers/number_text.h"
#include "domain/script/schema/deep_values.h"
#include "domain/script/schema/validation.h"
#include "platform/json/writer.h"
#include "platform/text/white_space.h"

namespace domain::script::schema {

namespace {

// The number a null, boolean or number-like text stands for.
std::optional<double> coercible_number(json::Value const& v) {
    if (v.is_null()) return 0.0;
    if (v.is_bool()) return v.as_bool() ? 1.0 : 0.0;
    if (v.is_string()) {
        auto t = platform::text::trim(v.as_string());
        // Blank text is no number: "  " stays text and does not become 0.
        if (t.empty()) return std::nullopt;
        return helpers::read_decimal_float(t);
    }
    return std::nullopt;
}

json::Value number_value(double d) {
    // Whole numbers become integers, so that 5.0 is kept as 5. The bound lies just below 2^53, up
    // to which a double holds every whole number exactly. It also keeps the cast in range and, as
    // it is tested first, turns NaN and infinity away.
    if (std::fabs(d) < 9e15 && d == std::trunc(d)) return json::Value(static_cast<std::int64_t>(d));
    if (std::isfinite(d)) return json::Value(d);
    // JSON has no form for NaN or infinity.
    return json::Value(nullptr);
}

bool number_equals(json::Value const& v, double x) { return v.is_number() && v.to_double() == x; }

bool is_scalar(json::Value const& v) { return !v.is_array() && !v.is_object(); }

// The value converted to one type, or none when ajv would not convert it.
std::optional<json::Value> coerce_to(json::Value const& instance, std::string_view t, CoerceMode mode) {
    if (t == "number" || t == "integer") {
        if (!is_scalar(instance)) return std::nullopt;
        auto d = coercible_number(instance);
        // 3.5 is refused for "integer" but taken for "number"; a whole value such as 3.0 passes
        // for both.
        if (!d || (t == "integer" && *d != std::trunc(*d))) return std::nullopt;
        return number_value(*d);
    }
    if (t == "string") {
        if (instance.is_null()) return json::Value("");
        if (instance.is_bool()) return json::Value(instance.as_bool() ? "true" : "false");
        if (instance.is_number()) return json::Value(json::write_compact(instance));
        return std::nullopt;
    }
    if (t == "boolean") {
        // Among numbers only 0 and 1 convert; 2 gives none. Text must be exactly "true" or
        // "false".
        if (instance.is_null() || number_equals(instance, 0)) return json::Value(false);
        if (number_equals(instance, 1)) return json::Value(true);
        if (instance.is_string() && instance.as_string() == "true") return json::Value(true);
        if (instance.is_string() && instance.as_string() == "false") return json::Value(false);
        return std::nullopt;
    }
    if (t == "null") {
        // Only false, 0 and the empty string become null.
        bool empty = (instance.is_bool() && !instance.as_bool()) || number_equals(instance, 0) ||
                     (instance.is_string() && instance.as_string().empty());
        if (empty) return json::Value(nullptr);
        return std::nullopt;
    }
    // In arrays mode 5 becomes [5]. An object is not wrapped.
    if (t == "array" && mode == CoerceMode::arrays && is_scalar(instance))
        return json::Value(json::Array{deep_copy(instance)});
    // "object" also ends here, as nothing converts to an object.
    return std::nullopt;
}

// The value converted toward the `type` keyword's names, tried in order;
// the value itself when it matches one of them or converts to none.
json::Value coerce_own_type(json::Value const& instance, json::Value const& type, CoerceMode mode) {
    // The views point into the schema's own strings, so `type` must outlive them. Entries that are
    // not text are ignored.
    std::vector<std::string_view> types;
    if (type.is_string()) types.push_back(type.as_string());
    if (type.is_array())
        for (auto const& t : type.as_array())
            if (t.is_string()) types.push_back(t.as_string());
    if (types.empty()) return deep_copy(instance);
    auto matches = [&](json::Value const& v) {
        for (auto t : types)
            if (type_matches(v, t)) return true;
        return false;
    };
    // A match with any listed type comes before every conversion: "5" under ["number","string"]
    // stays text.
    if (matches(instance)) return deep_copy(instance);
    json::Value const* subject = &instance;
    // In arrays mode a one-element array is judged by its element: toward "number", [7] gives 7 at
    // once and ["7"] gives 7 through the loop below.
    if (mode == CoerceMode::arrays && instance.is_array() && instance.as_array().size() == 1) {
        subject = &instance.as_array().front();
        if (matches(*subject)) return deep_copy(*subject);
    }
    // The first type that works wins, so the schema's order matters: true becomes 1 under
    // ["number","string"] and "true" under ["string","number"].
    for (auto t : types)
        if (auto v = coerce_to(*subject, t, mode)) return std::move(*v);
    // Nothing converted, so the whole instance is returned, still wrapped if it was a one-element
    // array.
    return deep_copy(instance);
}

json::Value coerce(json::Value const& instance, json::Value const& schema, CoerceMode mode,
                   std::size_t depth) {
    // The depth limit bounds this recursion. What lies deeper is copied unconverted by deep_copy,
    // which does not recurse.
    if (!schema.is_object() || depth >= kMaxValidationDepth) return deep_copy(instance);
    auto const& s = schema.as_object();
    auto const* t = s.find("type");
    // The value's own type goes first because it can create the array that is walked next: in
    // arrays mode "5" under type "array" with number items becomes ["5"] and then [5].
    json::Value value = t ? coerce_own_type(instance, *t, mode) : deep_copy(instance);
    if (value.is_array()) {
        auto const* items = s.find("items");
        if (!items) return value;
        json::Array out;
        auto const& elements = value.as_array();
        for (std::size_t i = 0; i < elements.size(); ++i) {
            // An object under `items` holds for each element; an array holds one schema per
            // position, and elements past its end are copied.
            json::Value const* sub = items->is_object() ? items
                                     : items->is_array() && i < items->as_array().size()
                                         ? &items->as_array()[i]
                                         : nullptr;
            out.push_back(sub ? coerce(elements[i], *sub, mode, depth + 1) : deep_copy(elements[i]));
        }
        return out;
    }
    if (value.is_object()) {
        auto const* properties = s.find("properties");
        auto const* additional = s.find("additionalProperties");
        json::Object out;
        for (auto const& m : value.as_object().members()) {
            json::Value const* sub =
                properties && properties->is_object() ? properties->as_object().find(m.key) : nullptr;
            // Used only for names that `properties` does not cover.
            if (!sub && additional && additional->is_object()) sub = additional;
            out.set(m.key, sub ? coerce(m.value, *sub, mode, depth + 1) : deep_copy(m.value));
        }
        return out;
    }
    return value;
}

}  // namespace

CoerceMode coerce_mode(json::Value const& options) {
    if (!options.is_object()) return CoerceMode::off;
    auto const* v = options.as_object().find("coerceTypes");
    if (!v) return CoerceMode::off;
    // Only the text "array" and the boolean true switch conversion on; "true" as text or the
    // number 1 leave it off.
    if (v->is_string()) return v->as_string() == "array" ? CoerceMode::arrays : CoerceMode::off;
    return v->is_bool() && v->as_bool() ? CoerceMode::scalars : CoerceMode::off;
}

json::Value coerce_types(json::Value const& instance, json::Value const& schema, CoerceMode mode) {
    if (mode == CoerceMode::off) return deep_copy(instance);
    return coerce(instance, schema, mode, 0);
}

json::Value caller_view(json::Value const& original, json::Value const& coerced) {
    // {"a":"5"} turned into {"a":5} is an object on both sides, so the caller sees the new one. A
    // root "5" turned into 5 is not a container, so the caller keeps "5".
    bool same_kind =
        (original.is_object() && coerced.is_object()) || (original.is_array() && coerced.is_array());
    return deep_copy(same_kind ? coerced : original);
}

}  // namespace domain::script::schema
