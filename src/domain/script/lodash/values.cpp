/*
 * Turns script values into what the lodash functions work on: texts, numbers, orderings, entry
 * lists and merged maps. Kinds are judged through js::read_value, so a value held in a cell counts
 * as its content. Two orderings live side by side: compare_values falls back to plain text for
 * mixed kinds, while compare_ascending goes through primitive and js_less to follow JavaScript. No
 * state outlives a call; the one counter belongs to the DefaultsWalk that defaults_deep creates
 * anew.
 */
#include "domain/script/lodash/values.h"

#include <cmath>

#include "domain/script/js/equality.h"
#include "domain/script/js/null.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/utf16.h"
#include "domain/script/js/value_access.h"
#include "domain/script/js_extras/limits.h"
#include "platform/rhai/format.h"

namespace domain::script::lodash {

using rhai::Kind;
using rhai::Value;

Value arg_or_undefined(Args const& args, std::size_t index) {
    return index < args.size() ? args[index] : Value();
}

std::string arg_text(Args const& args) {
    return args.size() > 1 ? js::to_plain_string(args[1]) : std::string();
}

bool is_undefined(Value const& value) {
    Value const* v = js::read_value(value);
    return v && v->is_unit();
}

// The undefined test comes first, since undefined has to follow numbers and texts alike. Two
// numbers meet by value, a mixed pair by text: 10 against 9 is Greater, but 10 against the text
// "9" is Less, as '1' sorts before '9'.
Order compare_values(Value const& a, Value const& b) {
    bool ua = is_undefined(a), ub = is_undefined(b);
    if (ua || ub) return ua && ub ? Order::Equal : ua ? Order::Greater : Order::Less;
    auto na = as_number(a), nb = as_number(b);
    if (na && nb) {
        if (std::isnan(*na) || std::isnan(*nb) || *na == *nb) return Order::Equal;
        return *na < *nb ? Order::Less : Order::Greater;
    }
    int c = js::to_plain_string(a).compare(js::to_plain_string(b));
    return c < 0 ? Order::Less : c > 0 ? Order::Greater : Order::Equal;
}

namespace {

// ToPrimitive for < and >: a text stays a text (as UTF-16 units), anything
// else is its number, an object its String() first.
struct Primitive {
    bool text = false;
    std::u16string units;
    double number = 0;
};

Primitive primitive(Value const& value) {
    Value const* v = js::read_value(value);
    Primitive p;
    // Null is kept out of this branch so that it reaches the number conversion below instead of
    // becoming a text.
    if (v && (v->kind() == Kind::Array || v->kind() == Kind::Map) && !js::is_js_null(value)) {
        p.text = true;
        p.units = js::to_utf16(js::to_js_string(value));
        return p;
    }
    if (v && (v->kind() == Kind::String || v->kind() == Kind::Char)) {
        p.text = true;
        p.units = js::to_utf16(js::to_plain_string(value));
        return p;
    }
    p.number = js::to_js_number(value);
    return p;
}

// With NaN on either side the answer is false in both directions, so false does not mean that b is
// less than or equal to a.
bool js_less(Value const& a, Value const& b) {
    Primitive x = primitive(a), y = primitive(b);
    // Units, not bytes, decide: U+1F600 begins with the unit 0xD83D and sorts before U+FF5E,
    // although its UTF-8 bytes sort after.
    if (x.text && y.text) return x.units < y.units;
    double nx = x.text ? js::to_js_number(Value::string(js::from_utf16(x.units))) : x.number;
    double ny = y.text ? js::to_js_number(Value::string(js::from_utf16(y.units))) : y.number;
    return nx < ny;
}

}  // namespace

namespace {

std::string base_to_string(Value const& value) {
    Value const* v = js::read_value(value);
    if (v && v->kind() == Kind::Array) {
        std::string out;
        for (std::size_t i = 0; i < v->items().size(); ++i) {
            if (i) out += ',';
            out += base_to_string(v->items()[i]);
        }
        return out;
    }
    // -0 compares equal to 0, so the sign bit has to tell them apart before String() drops the
    // sign.
    if (v && v->kind() == Kind::Float && v->as_float() == 0 && std::signbit(v->as_float())) return "-0";
    return js::to_js_string(value);
}

}  // namespace

std::string lodash_to_string(Value const& value) {
    // Only an outermost null or undefined becomes empty; those inside an array are reached through
    // base_to_string and keep their names.
    if (is_undefined(value) || js::is_js_null(value)) return {};
    return base_to_string(value);
}

std::string lodash_text_argument(Value const& value) {
    return is_undefined(value) ? std::string() : base_to_string(value);
}

int compare_ascending(Value const& value, Value const& other) {
    if (js::js_strict_equals(value, other)) return 0;
    bool val_defined = !is_undefined(value), val_null = js::is_js_null(value),
         val_reflexive = !js::is_nan_float(value);
    bool oth_defined = !is_undefined(other), oth_null = js::is_js_null(other),
         oth_reflexive = !js::is_nan_float(other);
    // The oth_null guard is needed because js_less counts null as 0: 0 is less than 5 and would
    // push 5 behind null. With null as value and 5 as other, the second term gives 1.
    if ((!oth_null && js_less(other, value)) || (val_null && oth_defined && oth_reflexive) ||
        (!val_defined && oth_reflexive) || !val_reflexive)
        return 1;
    if ((!val_null && js_less(value, other)) || (oth_null && val_defined && val_reflexive) ||
        (!oth_defined && val_reflexive) || !oth_reflexive)
        return -1;
    // Reached by pairs without an order, such as 1 and "1", which differ strictly but are the same
    // number.
    return 0;
}

bool is_more_extreme(Value const& candidate, Value const& best, std::string_view mode) {
    // Equal gives false in both modes, so on a tie the earlier best stays.
    Order o = compare_values(candidate, best);
    return mode.starts_with("max") ? o == Order::Greater : o == Order::Less;
}

Value key_value(EntryKey const& key) {
    if (auto const* i = std::get_if<std::int64_t>(&key)) return Value::integer(*i);
    return Value::string(std::get<std::string>(key));
}

std::string key_text(EntryKey const& key) {
    if (auto const* i = std::get_if<std::int64_t>(&key)) return std::to_string(*i);
    return std::get<std::string>(key);
}

std::vector<Entry> collection_entries(Value const& value) {
    std::vector<Entry> out;
    Value const* v = js::read_value(value);
    if (!v) return out;
    switch (v->kind()) {
        case Kind::Array: {
            std::int64_t i = 0;
            for (auto const& item : v->items()) out.push_back({i++, item});
            break;
        }
        case Kind::Map:
            for (auto const& [k, item] : v->entries().items()) out.push_back({k, item});
            break;
        case Kind::String: {
            std::string const& text = v->text();
            // Counts characters while i counts bytes: in "é!" the slices start at bytes 0 and 2
            // and get the keys 0 and 1.
            std::int64_t n = 0;
            for (std::size_t i = 0; i < text.size();) {
                std::size_t start = i;
                rhai::utf8_next(text, i);
                out.push_back({n++, Value::string(text.substr(start, i - start))});
            }
            break;
        }
        default: break;
    }
    return out;
}

std::vector<Value> collection_values(Value const& value) {
    std::vector<Value> out;
    for (auto& e : collection_entries(value)) out.push_back(std::move(e.value));
    return out;
}

// No result means no array, which stays distinct from an array without items; array_or_empty gives
// up that distinction.
std::optional<std::vector<Value>> try_array(Value const& value) {
    Value const* v = js::read_value(value);
    if (!v || v->kind() != Kind::Array) return std::nullopt;
    return v->items();
}

std::vector<Value> array_or_empty(Value const& value) {
    auto items = try_array(value);
    return items ? std::move(*items) : std::vector<Value>{};
}

std::optional<double> as_number(Value const& value) {
    Value const* v = js::read_value(value);
    if (!v || !js::is_number_kind(v->kind())) return std::nullopt;
    return js::number_of(*v);
}

std::int64_t to_integer_or(Value const& value, std::int64_t fallback) {
    auto n = as_number(value);
    return n ? js_extras::saturating_int(*n) : fallback;
}

Value number_result(double value) {
    // Below 9e15 a double holds each integer exactly (2^53 is about 9.007e15), so the cast loses
    // nothing. 3.0 becomes the integer 3, while 2.5, NaN and the infinities stay floats.
    if (std::isfinite(value) && value == std::trunc(value) && std::fabs(value) < 9e15)
        return Value::integer(static_cast<std::int64_t>(value));
    return Value::floating(value);
}

namespace {

struct DefaultsWalk {
    std::size_t visits = 0;

    platform::expected<Value, rhai::EvalError> run(Value const& target, Value const& source,
                                                   std::size_t depth) {
        Value const* t = js::read_value(target);
        Value const* s = js::read_value(source);
        // A pair that is not two maps leaves the target as it is, so a nested map wins over a
        // plain source value.
        if (!t || !s || t->kind() != Kind::Map || s->kind() != Kind::Map) return target;
        // The depth protects the call stack; the visit count, shared by the whole recursion,
        // bounds the total work over wide maps. Passing either limit gives the same error.
        if (depth >= js_extras::kMaxWalkDepth || ++visits > kMaxVisits)
            return platform::unexpected(js_extras::walk_too_deep());
        rhai::Map result = t->entries();
        // Target {a: undefined, b: {x: 1}} with source {a: 5, b: {x: 2, y: 3}, c: 4} gives {a: 5,
        // b: {x: 1, y: 3}, c: 4}.
        for (auto const& [key, value] : s->entries().items()) {
            Value* existing = result.find(key);
            if (!existing) {
                result.set(key, value);
                continue;
            }
            Value const* current = js::read_value(*existing);
            if (current && current->is_unit()) {
                *existing = value;
            } else if (current && current->kind() == Kind::Map) {
                auto merged = run(*current, value, depth + 1);
                if (!merged) return merged;
                result.set(key, std::move(*merged));
            }
        }
        return Value::map(std::move(result));
    }

    static constexpr std::size_t kMaxVisits = std::size_t{1} << 20;
};

}  // namespace

platform::expected<Value, rhai::EvalError> defaults_deep(Value const& target, Value const& source) {
    return DefaultsWalk{}.run(target, source, 0);
}

}  // namespace domain::script::lodash
