#include "platform/rhai/value.h"

#include <functional>

namespace platform::rhai {

Value Value::string(std::string s) {
    auto* o = new StringObj;
    o->text = std::move(s);
    return adopt(Kind::String, o);
}
Value Value::array(std::vector<Value> items) {
    auto* o = new ArrayObj;
    o->items = std::move(items);
    return adopt(Kind::Array, o);
}
Value Value::blob(std::vector<uint8_t> bytes) {
    auto* o = new BlobObj;
    o->bytes = std::move(bytes);
    return adopt(Kind::Blob, o);
}
Value Value::map(Map m) {
    auto* o = new MapObj;
    o->map = std::move(m);
    return adopt(Kind::Map, o);
}
Value Value::map() { return adopt(Kind::Map, new MapObj); }
Value Value::fn(std::string name, std::vector<Value> curried, std::shared_ptr<FnDef const> def,
                std::shared_ptr<Program const> env) {
    auto* o = new FnObj;
    o->name = std::move(name);
    o->curried = std::move(curried);
    o->def = std::move(def);
    o->env = std::move(env);
    return adopt(Kind::Fn, o);
}
Value Value::iterator(std::string type_name, std::shared_ptr<Iterable const> source) {
    auto* o = new CustomObj;
    o->type_name = std::move(type_name);
    o->data = std::const_pointer_cast<Iterable>(std::move(source));
    o->type = &typeid(Iterable);
    return adopt(Kind::Custom, o);
}

Iterable const* iterable_of(Value const& v) {
    Value const& d = v.deref();
    if (d.kind() != Kind::Custom) return nullptr;
    auto const& c = d.custom_obj();
    if (!c.type || *c.type != typeid(Iterable)) return nullptr;
    return static_cast<Iterable const*>(c.data.get());
}

Value Value::range(int64_t from, int64_t to, bool inclusive) {
    auto* o = new RangeObj;
    o->from = from;
    o->to = to;
    return adopt(inclusive ? Kind::RangeInclusive : Kind::Range, o);
}
Value Value::shared(Value inner) {
    auto* o = new SharedObj;
    o->value = std::move(inner);
    return adopt(Kind::Shared, o);
}

void Value::release(Object* o) {
    thread_local bool draining = false;
    thread_local std::vector<Object*> pending;
    if (draining) {
        pending.push_back(o);
        return;
    }
    draining = true;
    delete o;
    while (!pending.empty()) {
        Object* p = pending.back();
        pending.pop_back();
        delete p;
    }
    draining = false;
}

void Value::copy_object() {
    Object* copy = nullptr;
    switch (kind_) {
        case Kind::String: {
            auto* o = new StringObj;
            o->text = text();
            copy = o;
            break;
        }
        case Kind::Array: {
            auto* o = new ArrayObj;
            o->items = items();
            copy = o;
            break;
        }
        case Kind::Blob: {
            auto* o = new BlobObj;
            o->bytes = bytes();
            copy = o;
            break;
        }
        case Kind::Map: {
            auto* o = new MapObj;
            o->map = entries();
            copy = o;
            break;
        }
        case Kind::Fn: {
            auto* o = new FnObj;
            o->name = fn_ptr().name;
            o->curried = fn_ptr().curried;
            o->def = fn_ptr().def;
            o->env = fn_ptr().env;
            o->native = fn_ptr().native;
            copy = o;
            break;
        }
        case Kind::Range:
        case Kind::RangeInclusive: {
            auto* o = new RangeObj;
            o->from = range_bounds().from;
            o->to = range_bounds().to;
            copy = o;
            break;
        }
        // Custom values share their host object; shared cells are shared by
        // design.
        default: return;
    }
    --u_.o->refs;
    u_.o = copy;
}

void Value::append_text(std::string_view s) {
    if (kind_ == Kind::String && u_.o->refs == 1) {
        static_cast<StringObj*>(u_.o)->text.append(s);
        return;
    }
    std::string joined;
    if (kind_ == Kind::String) {
        joined.reserve(text().size() + s.size());
        joined = text();
    }
    joined.append(s);
    int32_t keep = kind_ == Kind::String ? tag_ : 0;
    *this = Value::string(std::move(joined));
    tag_ = keep;
}

std::string_view type_name(Value const& v) {
    switch (v.deref().kind()) {
        case Kind::Unit: return "()";
        case Kind::Bool: return "bool";
        case Kind::Char: return "char";
        case Kind::Int: return "i64";
        case Kind::Float: return "f64";
        case Kind::Timestamp: return "timestamp";
        case Kind::String: return "string";
        case Kind::Array: return "array";
        case Kind::Blob: return "blob";
        case Kind::Map: return "map";
        case Kind::Fn: return "Fn";
        case Kind::Range: return "range";
        case Kind::RangeInclusive: return "range=";
        case Kind::Custom: return v.deref().custom_obj().type_name;
        case Kind::Shared: return "()";
    }
    return "()";
}

std::string_view signature_type_name(Value const& v) {
    if (v.deref().kind() == Kind::String) return "&str | ImmutableString | String";
    return type_name(v);
}

Value const* readable(Value const& v) {
    if (v.kind() != Kind::Shared) return &v;
    if (v.cell().locked) return nullptr;
    return &v.cell().value;
}

// ---- Map ----

namespace {
constexpr uint32_t kEmpty = UINT32_MAX;
size_t hash_key(std::string_view k) { return std::hash<std::string_view>{}(k); }
}  // namespace

long Map::locate(std::string_view key) const {
    if (index_.empty()) {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i].first == key) return static_cast<long>(i);
        return -1;
    }
    size_t mask = index_.size() - 1;
    for (size_t h = hash_key(key) & mask;; h = (h + 1) & mask) {
        uint32_t p = index_[h];
        if (p == kEmpty) return -1;
        if (items_[p].first == key) return p;
    }
}

void Map::index_insert(uint32_t pos) {
    size_t mask = index_.size() - 1;
    size_t h = hash_key(items_[pos].first) & mask;
    while (index_[h] != kEmpty) h = (h + 1) & mask;
    index_[h] = pos;
}

void Map::rebuild() {
    index_.clear();
    if (items_.size() < kIndexFrom) return;
    size_t cap = 16;
    while (cap < items_.size() * 2) cap <<= 1;
    index_.assign(cap, kEmpty);
    for (uint32_t i = 0; i < items_.size(); ++i) index_insert(i);
}

Value* Map::find(std::string_view key) {
    long p = locate(key);
    return p < 0 ? nullptr : &items_[p].second;
}
Value const* Map::find(std::string_view key) const {
    long p = locate(key);
    return p < 0 ? nullptr : &items_[p].second;
}

Value& Map::slot(std::string_view key) {
    long p = locate(key);
    if (p >= 0) return items_[p].second;
    items_.emplace_back(std::string(key), Value());
    if (items_.size() >= kIndexFrom) {
        if (index_.size() < items_.size() * 2)
            rebuild();
        else
            index_insert(static_cast<uint32_t>(items_.size() - 1));
    }
    return items_.back().second;
}

bool Map::remove(std::string_view key, Value* removed) {
    long p = locate(key);
    if (p < 0) return false;
    if (removed) *removed = std::move(items_[p].second);
    items_.erase(items_.begin() + p);
    rebuild();
    return true;
}

}  // namespace platform::rhai
