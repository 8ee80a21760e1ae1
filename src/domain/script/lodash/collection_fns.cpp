// The lodash functions whose plain helpers of the same name mean something
// else: uniq (SameValueZero), merge (deep), pick and omit (paths), chunk,
// keys, range, flatten and isObject, with lodash's own semantics.
#include <cmath>
#include <limits>

#include "domain/script/js/equality.h"
#include "domain/script/js/keys.h"
#include "domain/script/js/null.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/value_access.h"
#include "domain/script/js_extras/limits.h"
#include "domain/script/lodash/families.h"
#include "domain/script/lodash/paths.h"

namespace domain::script::lodash {

namespace {

using rhai::Kind;
using rhai::Value;
using Values = std::vector<Value>;

Kind kind_of(Value const& v) { return js::read_kind(v); }

bool is_plain_map(Value const& v) {
    Value const* p = js::read_value(v);
    return p && p->kind() == Kind::Map && !js::is_js_null(*p);
}

// Objects and arrays are copies here, so no two are the same reference:
// each one stays, as distinct literals do in lodash.
bool same_value_zero(Value const& a, Value const& b) {
    auto ka = kind_of(a);
    if (ka == Kind::Map || ka == Kind::Array || kind_of(b) == Kind::Map || kind_of(b) == Kind::Array)
        return false;
    if (js::is_nan_float(a) && js::is_nan_float(b)) return true;
    return js::js_strict_equals(a, b);
}

rhai::NativeResult uniq(Call const& c) {
    Values out;
    for (auto const& v : c.subject_array) {
        bool seen = false;
        for (auto const& kept : out) seen = seen || same_value_zero(kept, v);
        if (!seen) out.push_back(v);
    }
    return Value::array(std::move(out));
}

// lodash's baseMerge: plain objects and arrays merge key by key (arrays by
// index), undefined never overwrites a present key, anything else replaces.
Value merge_value(Value target, Value const& source, int depth);

Value merge_into(Value target, Value const& source, int depth) {
    Value const* s = js::read_value(source);
    if (!s || depth > 200) return target;
    if (s->kind() == Kind::Array) {
        Values items = kind_of(target) == Kind::Array ? js::read_value(target)->items() : Values{};
        auto const& from = s->items();
        if (items.size() < from.size()) items.resize(from.size());
        for (std::size_t i = 0; i < from.size(); ++i) {
            if (kind_of(from[i]) == Kind::Unit) continue;
            items[i] = merge_value(items[i], from[i], depth + 1);
        }
        return Value::array(std::move(items));
    }
    rhai::Map out = is_plain_map(target) ? js::read_value(target)->entries() : rhai::Map{};
    for (auto const& [key, value] : s->entries().items()) {
        Value* existing = out.find(key);
        if (kind_of(value) == Kind::Unit) {
            if (!existing) out.set(key, value);
            continue;
        }
        out.set(key, merge_value(existing ? *existing : Value(), value, depth + 1));
    }
    return Value::map(std::move(out));
}

Value merge_value(Value target, Value const& source, int depth) {
    auto k = kind_of(source);
    if (k == Kind::Array || is_plain_map(source)) {
        bool same_shape = k == Kind::Array ? kind_of(target) == Kind::Array : is_plain_map(target);
        return merge_into(same_shape ? std::move(target) : Value(), source, depth);
    }
    return source;
}

rhai::NativeResult merge(Call const& c) {
    if (!is_plain_map(c.subject) && kind_of(c.subject) != Kind::Array) return c.subject;
    Value result = c.subject;
    for (std::size_t i = 1; i < c.args.size(); ++i)
        if (is_plain_map(c.args[i]) || kind_of(c.args[i]) == Kind::Array)
            result = merge_into(std::move(result), c.args[i], 0);
    return result;
}

// The paths of pick and omit: every further argument, arrays flattened.
std::vector<Path> path_args(Call const& c) {
    std::vector<Path> out;
    auto add = [&](Value const& v) {
        Value const* p = js::read_value(v);
        if (p && p->kind() == Kind::Array) {
            for (auto const& item : p->items()) out.push_back(to_path_in(c.subject, item));
        } else {
            out.push_back(to_path_in(c.subject, v));
        }
    };
    for (std::size_t i = 1; i < c.args.size(); ++i) add(c.args[i]);
    return out;
}

rhai::NativeResult pick(Call const& c) {
    Value out = Value::map();
    if (!is_plain_map(c.subject) && kind_of(c.subject) != Kind::Array) return out;
    auto max_items = js_extras::max_array_items(c.ctx.engine());
    for (auto const& path : path_args(c)) {
        if (path.empty()) continue;
        Path parent(path.begin(), path.end() - 1);
        auto holder = get_path(c.subject, parent);
        if (!holder || !has_own(path.back(), *holder)) continue;
        auto value = get_path(c.subject, path);
        auto ok = set_path(out, path, value ? *value : Value(), max_items);
        if (!ok) return platform::unexpected(ok.error());
    }
    return out;
}

rhai::NativeResult omit(Call const& c) {
    if (!is_plain_map(c.subject)) return Value::map();
    Value out = c.subject;
    for (auto const& path : path_args(c)) unset_path(out, path);
    return out;
}

rhai::NativeResult chunk(Call const& c) {
    std::int64_t size = kind_of(c.arg(1)) == Kind::Unit ? 1 : to_integer_or(c.arg(1), 0);
    Values out;
    if (size < 1) return Value::array(std::move(out));
    auto const& items = c.subject_array;
    auto n = static_cast<std::size_t>(size);
    for (std::size_t i = 0; i < items.size(); i += n)
        out.push_back(
            Value::array(Values(items.begin() + static_cast<std::ptrdiff_t>(i),
                                items.begin() + static_cast<std::ptrdiff_t>(std::min(items.size(), i + n)))));
    return Value::array(std::move(out));
}

rhai::NativeResult keys(Call const& c) {
    Values out;
    Value const* v = js::read_value(c.subject);
    if (!v) return Value::array(std::move(out));
    if (v->kind() == Kind::Map && !js::is_js_null(*v)) {
        for (auto const& k : js::js_visible_keys(v->entries())) out.push_back(Value::string(k));
    } else {
        for (auto const& e : collection_entries(c.subject)) out.push_back(Value::string(key_text(e.key)));
    }
    return Value::array(std::move(out));
}

// lodash's baseRange: a count of ceil((end - start) / step) values, the
// step 0 repeating the start; the step defaults to 1 or -1.
rhai::NativeResult range(Call const& c) {
    auto number = [](Value const& v) {
        double d = js::to_js_number(v);
        return std::isnan(d) ? 0.0 : d;
    };
    double start = number(c.arg(0));
    double end = 0;
    if (kind_of(c.arg(1)) == Kind::Unit)
        std::swap(start, end);
    else
        end = number(c.arg(1));
    double step = kind_of(c.arg(2)) == Kind::Unit ? (start < end ? 1 : -1) : number(c.arg(2));
    double span = std::ceil((end - start) / (step == 0 ? 1 : step));
    if (!(span > 0)) return Value::array({});
    if (span > static_cast<double>(js_extras::max_array_items(c.ctx.engine())))
        return platform::unexpected(js_extras::array_too_long());
    Values out;
    auto count = static_cast<std::size_t>(span);
    out.reserve(count);
    double v = start;
    for (std::size_t i = 0; i < count; ++i, v += step) out.push_back(number_result(v));
    return Value::array(std::move(out));
}

rhai::NativeResult flatten(Call const& c) {
    Values out;
    for (auto const& v : collection_values(kind_of(c.subject) == Kind::Map ? Value() : c.subject)) {
        Value const* p = js::read_value(v);
        if (p && p->kind() == Kind::Array)
            out.insert(out.end(), p->items().begin(), p->items().end());
        else
            out.push_back(v);
    }
    return Value::array(std::move(out));
}

rhai::NativeResult is_object(Call const& c) {
    Value const* v = js::read_value(c.subject);
    bool object =
        v && !js::is_js_null(*v) &&
        (v->kind() == Kind::Map || v->kind() == Kind::Array || v->kind() == Kind::Fn ||
         std::string_view(js::type_of(*v)) == "object" || std::string_view(js::type_of(*v)) == "function");
    return Value::boolean(object);
}

}  // namespace

void add_collection_functions(Table& t) {
    t["uniq"] = uniq;
    t["merge"] = merge;
    t["pick"] = pick;
    t["omit"] = omit;
    t["chunk"] = chunk;
    t["keys"] = keys;
    t["range"] = range;
    t["flatten"] = flatten;
    t["isObject"] = is_object;
}

}  // namespace domain::script::lodash
