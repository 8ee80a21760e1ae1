#include "domain/script/objects/generators.h"

#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "domain/script/helpers/patterns.h"
#include "domain/script/js/callbacks.h"
#include "domain/script/js/deep_equal.h"
#include "domain/script/js/error.h"
#include "domain/script/js/ops.h"
#include "domain/script/js/plain_text.h"
#include "domain/script/js/value_access.h"
#include "domain/script/js/value_lists.h"
#include "domain/script/objects/object_access.h"
#include "domain/script/postman/host_object.h"

namespace domain::script::objects {

namespace {

bool is_limit_signal(rhai::EvalError const& e) {
    rhai::EvalError const& inner = e.innermost();
    if (inner.kind != rhai::ErrorKind::Runtime) return false;
    rhai::Value const* v = js::read_value(inner.value);
    return v && v->kind() == rhai::Kind::String && v->text() == kGeneratorLimitSignal;
}

rhai::Value step_result(rhai::Value value, bool done) {
    rhai::Map m;
    m.set("value", std::move(value));
    m.set("done", rhai::Value::boolean(done));
    return rhai::Value::map(std::move(m));
}

size_t yielded_count(rhai::Map const& g) {
    rhai::Value const* values = g.find("__js_generator");
    rhai::Value const* v = values ? js::read_value(*values) : nullptr;
    return v && v->kind() == rhai::Kind::Array ? v->items().size() : 0;
}

size_t position(rhai::Map const& g) {
    rhai::Value const* pos = g.find("__js_pos");
    rhai::Value const* p = pos ? js::read_value(*pos) : nullptr;
    if (!p || p->kind() != rhai::Kind::Int || p->as_int() < 0) return 0;
    return static_cast<size_t>(p->as_int());
}

bool is_generator_object(rhai::Value const& value) {
    rhai::Map const* m = read_map(value);
    if (!m) return false;
    rhai::Value const* values = m->find("__js_generator");
    return values && js::read_kind(*values) == rhai::Kind::Array;
}

// The iteration protocol over an iterator object, at most 1000 values.
platform::expected<std::vector<rhai::Value>, rhai::EvalError> run_protocol(rhai::CallContext& ctx,
                                                                           rhai::Value iterator) {
    std::vector<rhai::Value> out;
    while (out.size() < static_cast<size_t>(kMaxYielded)) {
        rhai::Map const* it = read_map(iterator);
        auto next = it ? js_hidden_fn(*it, "next") : std::nullopt;
        if (!next) return platform::unexpected(helpers::iterator_next_error());
        auto r = js::call_js_function_with_this(ctx, *next, &iterator, {});
        if (!r) return platform::unexpected(std::move(r.error()));
        rhai::Map const* result = read_map(*r);
        if (result) {
            rhai::Value const* done = result->find("done");
            rhai::Value const* d = done ? js::read_value(*done) : nullptr;
            if (d && d->kind() == rhai::Kind::Bool && d->as_bool()) break;
        }
        rhai::Value const* value = result ? result->find("value") : nullptr;
        out.push_back(value ? *value : rhai::Value());
    }
    return out;
}

// A key for values that are equal under deep equality with the same type
// exactly when their keys are equal; none for containers and custom values.
std::optional<std::string> scalar_key(rhai::Value const& value) {
    rhai::Value const* v = js::read_value(value);
    if (!v) return std::nullopt;
    switch (v->kind()) {
        case rhai::Kind::Unit: return std::string("u");
        case rhai::Kind::Bool: return std::string(v->as_bool() ? "t" : "f");
        case rhai::Kind::Int: return "i" + std::to_string(v->as_int());
        case rhai::Kind::Float: {
            double d = v->as_float();
            if (std::isnan(d)) return std::string("fnan");
            if (d == 0) d = 0;
            uint64_t bits;
            std::memcpy(&bits, &d, sizeof bits);
            return "f" + std::to_string(bits);
        }
        case rhai::Kind::String: return "s" + v->text();
        default: return std::nullopt;
    }
}

uint64_t mix(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001b3ull; }

// A hash of what deep equality looks at one level down: equal values (numbers
// by value, maps in any key order) hash alike, so only values in one bucket
// are compared in full.
uint64_t shallow_hash(rhai::Value const& value, bool top) {
    rhai::Value const* v = js::read_value(value);
    if (!v) return 1;
    switch (v->kind()) {
        case rhai::Kind::Unit: return 2;
        case rhai::Kind::Bool: return v->as_bool() ? 3 : 4;
        case rhai::Kind::Int:
        case rhai::Kind::Float: {
            double d = js::number_of(*v);
            if (std::isnan(d)) return 5;
            if (d == 0) d = 0;
            uint64_t bits;
            std::memcpy(&bits, &d, sizeof bits);
            return mix(6, bits);
        }
        case rhai::Kind::String: return mix(7, std::hash<std::string>{}(v->text()));
        case rhai::Kind::Array: {
            uint64_t h = mix(8, v->items().size());
            if (top)
                for (auto const& e : v->items()) h = mix(h, shallow_hash(e, false));
            return h;
        }
        case rhai::Kind::Map: {
            uint64_t h = mix(9, v->entries().size());
            uint64_t sum = 0;
            if (top)
                for (auto const& [k, e] : v->entries().items())
                    sum += mix(std::hash<std::string>{}(k), shallow_hash(e, false));
            return mix(h, sum);
        }
        default: return mix(10, static_cast<uint64_t>(v->kind()));
    }
}

}  // namespace

rhai::NativeResult js_generator(rhai::CallContext& ctx, rhai::Value const& body, rhai::Value const& values) {
    rhai::Value returned;
    auto r = js::call_js_function_with_this(ctx, body, nullptr, {});
    if (r) {
        returned = std::move(*r);
    } else if (!is_limit_signal(r.error())) {
        return r;
    }
    auto collected = js::call_js_function_with_this(ctx, values, nullptr, {});
    if (!collected) return collected;
    rhai::Value const* c = js::read_value(*collected);
    rhai::Map g;
    g.set("__js_generator", c && c->kind() == rhai::Kind::Array ? *c : rhai::Value::array());
    g.set("__js_pos", rhai::Value::integer(0));
    g.set("__js_return", std::move(returned));
    g.set("next", rhai::Value::fn("js_generator_next"));
    g.set("return", rhai::Value::fn("js_generator_return"));
    return rhai::Value::map(std::move(g));
}

rhai::NativeResult js_generator_yielded(int64_t count) {
    if (count < kMaxYielded) return rhai::Value();
    return platform::unexpected(rhai::runtime_error(rhai::Value::string(kGeneratorLimitSignal)));
}

rhai::Value js_generator_step(rhai::Value& generator) {
    rhai::Map* g = writable_map(generator);
    if (!g) return step_result(rhai::Value(), true);
    size_t n = yielded_count(*g);
    size_t p = position(*g);
    if (p < n) {
        rhai::Value value = js::read_value(*g->find("__js_generator"))->items()[p];
        g->set("__js_pos", rhai::Value::integer(static_cast<int64_t>(p + 1)));
        return step_result(std::move(value), false);
    }
    rhai::Value const* ret = g->find("__js_return");
    rhai::Value value = p == n && ret ? *ret : rhai::Value();
    g->set("__js_pos", rhai::Value::integer(static_cast<int64_t>(n + 1)));
    return step_result(std::move(value), true);
}

rhai::Value js_generator_return(rhai::Value& generator, rhai::Value value) {
    if (rhai::Map* g = writable_map(generator))
        g->set("__js_pos", rhai::Value::integer(static_cast<int64_t>(yielded_count(*g) + 1)));
    return step_result(std::move(value), true);
}

std::optional<std::vector<rhai::Value>> js_generator_rest(rhai::Value const& value) {
    if (!is_generator_object(value)) return std::nullopt;
    rhai::Map const& g = *read_map(value);
    auto const& items = js::read_value(*g.find("__js_generator"))->items();
    size_t p = std::min(position(g), items.size());
    return std::vector<rhai::Value>(items.begin() + static_cast<long>(p), items.end());
}

bool js_has_iterator(rhai::Value const& value) {
    rhai::Map const* m = read_map(value);
    return m && m->contains("__js_iterator");
}

platform::expected<std::vector<rhai::Value>, rhai::EvalError> js_iterate_values(rhai::CallContext& ctx,
                                                                                rhai::Value const& value) {
    if (auto host = postman::PmObject::host_of(value)) {
        if (auto items = host->as_array()) return std::move(*items);
    }
    if (auto rest = js_generator_rest(value)) return std::move(*rest);
    if (rhai::Map const* m = read_map(value)) {
        if (auto method = js_hidden_fn(*m, "__js_iterator")) {
            rhai::Value self = value;
            auto iterator = js::call_js_function_with_this(ctx, *method, &self, {});
            if (!iterator) return platform::unexpected(std::move(iterator.error()));
            if (auto rest = js_generator_rest(*iterator)) return std::move(*rest);
            return run_protocol(ctx, std::move(*iterator));
        }
        std::vector<rhai::Value> pairs;
        for (auto const& [key, v] : m->items())
            if (!js::is_hidden_key(key)) pairs.push_back(rhai::Value::array({rhai::Value::string(key), v}));
        return pairs;
    }
    rhai::Value const* v = js::read_value(value);
    if (v && v->kind() == rhai::Kind::Array) return v->items();
    if (v && v->kind() == rhai::Kind::String) return js::character_values(v->text());
    return platform::unexpected(
        js::make_js_error("TypeError", js::to_plain_string(value) + " is not iterable"));
}

rhai::NativeResult js_iter(rhai::CallContext& ctx, rhai::Value const& value) {
    auto items = js_iterate_values(ctx, value);
    if (!items) return platform::unexpected(std::move(items.error()));
    return rhai::Value::array(std::move(*items));
}

namespace {

rhai::Value tagged(rhai::Value v, std::int32_t tag) {
    v.set_tag(tag);
    return v;
}

}  // namespace

rhai::NativeResult js_map_from(rhai::CallContext& ctx, rhai::Value const& source) {
    if (rhai::Map const* m = read_map(source)) return tagged(rhai::Value::map(*m), js::kMapTag);
    auto items = js_iterate_values(ctx, source);
    if (!items) return platform::unexpected(std::move(items.error()));
    rhai::Map out;
    for (auto const& item : *items) {
        rhai::Value const* pair = js::read_value(item);
        if (!pair || pair->kind() != rhai::Kind::Array) continue;
        auto const& parts = pair->items();
        std::string key = parts.empty() ? std::string() : js::to_plain_string(parts[0]);
        out.set(key, parts.size() > 1 ? parts[1] : rhai::Value());
    }
    return tagged(rhai::Value::map(std::move(out)), js::kMapTag);
}

rhai::NativeResult js_set_from(rhai::CallContext& ctx, rhai::Value const& source) {
    auto items = js_iterate_values(ctx, source);
    if (!items) return platform::unexpected(std::move(items.error()));
    std::vector<rhai::Value> kept;
    // Numbers, texts and booleans are found by key; the rest by comparing
    // with the kept values of their bucket.
    std::unordered_set<std::string> scalar_keys;
    std::unordered_map<uint64_t, std::vector<size_t>> buckets;
    for (auto& item : *items) {
        if (auto key = scalar_key(item)) {
            if (scalar_keys.insert(*key).second) kept.push_back(std::move(item));
            continue;
        }
        rhai::Kind kind = js::read_kind(item);
        if (kind != rhai::Kind::Array && kind != rhai::Kind::Map) {
            // Characters, null, functions and the like never equal anything.
            kept.push_back(std::move(item));
            continue;
        }
        auto& bucket = buckets[shallow_hash(item, true)];
        bool repeat = false;
        for (size_t i : bucket) {
            if (rhai::type_name(kept[i]) == rhai::type_name(item) && js::js_deep_equal(kept[i], item)) {
                repeat = true;
                break;
            }
        }
        if (repeat) continue;
        bucket.push_back(kept.size());
        kept.push_back(std::move(item));
    }
    return tagged(rhai::Value::array(std::move(kept)), js::kSetTag);
}

}  // namespace domain::script::objects
