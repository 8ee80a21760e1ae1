// Rhai engine values: a 16-byte tagged value with small immediates and
// reference-counted heap objects (strings, arrays, blobs, maps, function
// pointers, ranges, custom types, shared cells). Used by the whole engine and
// by the host functions that part two registers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

namespace platform::rhai {

enum class Kind : uint8_t {
    Unit,
    Bool,
    Char,
    Int,
    Float,
    Timestamp,
    // Kinds from here on live on the heap.
    String,
    Array,
    Blob,
    Map,
    Fn,
    Range,
    RangeInclusive,
    Custom,
    Shared,
};

inline bool is_heap(Kind k) { return k >= Kind::String; }

// The bytes the values of this thread hold: what each heap object counted
// when it was made or last grew, less what the freed ones counted. Values
// freed on another thread count off there, so a run compares the total with
// what it was when the run began.
inline thread_local int64_t t_value_bytes = 0;

// Single-threaded intrusive reference count: a value belongs to the one
// thread that runs its engine.
struct Object {
    uint32_t refs = 1;
    // What this object counts in `t_value_bytes`.
    uint32_t counted = 0;
    virtual ~Object() { t_value_bytes -= counted; }
    // The bytes it holds now, itself included; elements that are values
    // count in their own objects.
    virtual size_t footprint() const { return sizeof(Object); }
    // Counts what it holds now in place of what it counted before.
    void recount() {
        size_t now = footprint();
        auto n = static_cast<uint32_t>(now < UINT32_MAX ? now : UINT32_MAX);
        t_value_bytes += static_cast<int64_t>(n) - static_cast<int64_t>(counted);
        counted = n;
    }
};

class Value;
struct FnDef;
struct Program;

class Map;
struct NativeFnBox;
struct Iterable;

class Value {
public:
    Value() { u_.i = 0; }
    Value(Value const& o) : kind_(o.kind_), tag_(o.tag_), u_(o.u_) {
        if (is_heap(kind_)) ++u_.o->refs;
    }
    Value(Value&& o) noexcept : kind_(o.kind_), tag_(o.tag_), u_(o.u_) { o.kind_ = Kind::Unit; }
    [[gnu::always_inline]] Value& operator=(Value const& o) {
        // Take the new value before letting go of the old one: `o` may live
        // inside what this value holds.
        Kind k = o.kind_;
        int32_t t = o.tag_;
        auto u = o.u_;
        if (is_heap(k)) ++u.o->refs;
        if (is_heap(kind_) && --u_.o->refs == 0) release(u_.o);
        kind_ = k;
        tag_ = t;
        u_ = u;
        return *this;
    }
    [[gnu::always_inline]] Value& operator=(Value&& o) noexcept {
        if (this == &o) return *this;
        Kind k = o.kind_;
        int32_t t = o.tag_;
        auto u = o.u_;
        o.kind_ = Kind::Unit;
        if (is_heap(kind_) && --u_.o->refs == 0) release(u_.o);
        kind_ = k;
        tag_ = t;
        u_ = u;
        return *this;
    }
    ~Value() {
        // GCC 12 reads a small integer held in the union as an object
        // address on paths the kind check has already ruled out.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
        if (is_heap(kind_) && --u_.o->refs == 0) release(u_.o);
#pragma GCC diagnostic pop
    }
    void swap(Value& o) noexcept {
        std::swap(kind_, o.kind_);
        std::swap(tag_, o.tag_);
        std::swap(u_, o.u_);
    }

    static Value boolean(bool b) {
        Value v;
        v.kind_ = Kind::Bool;
        v.u_.b = b;
        return v;
    }
    static Value integer(int64_t i) {
        Value v;
        v.kind_ = Kind::Int;
        v.u_.i = i;
        return v;
    }
    static Value floating(double f) {
        Value v;
        v.kind_ = Kind::Float;
        v.u_.f = f;
        return v;
    }
    static Value character(char32_t c) {
        Value v;
        v.kind_ = Kind::Char;
        v.u_.c = c;
        return v;
    }
    // Nanoseconds of the steady clock.
    static Value timestamp(int64_t ns) {
        Value v;
        v.kind_ = Kind::Timestamp;
        v.u_.i = ns;
        return v;
    }
    static Value string(std::string s);
    // A string value that reads the host's text where it is, without a copy
    // (a large body); scripts see an ordinary string. Never null.
    static Value shared_string(std::shared_ptr<std::string const> s);
    static Value array(std::vector<Value> items = {});
    static Value blob(std::vector<uint8_t> bytes = {});
    static Value map(Map m);
    static Value map();
    static Value fn(std::string name, std::vector<Value> curried = {}, std::shared_ptr<FnDef const> def = {},
                    std::shared_ptr<Program const> env = {});
    static Value range(int64_t from, int64_t to, bool inclusive);
    static Value shared(Value inner);
    template <class T>
    static Value custom(std::string type_name, std::shared_ptr<T> data);
    // A value `for` can walk (`type_of` gives type_name).
    static Value iterator(std::string type_name, std::shared_ptr<Iterable const> source);

    Kind kind() const { return kind_; }
    bool is_unit() const { return kind_ == Kind::Unit; }
    bool is_shared() const { return kind_ == Kind::Shared; }
    int32_t tag() const { return tag_; }
    void set_tag(int32_t t) { tag_ = t; }

    bool as_bool() const { return u_.b; }
    int64_t as_int() const { return u_.i; }
    double as_float() const { return u_.f; }
    char32_t as_char() const { return u_.c; }
    Object* object() const { return u_.o; }

    // Typed views; only valid when kind() matches.
    std::string const& text() const;
    std::vector<Value>& items() const;
    std::vector<uint8_t>& bytes() const;
    Map& entries() const;
    struct FnObj& fn_ptr() const;
    struct RangeObj& range_bounds() const;
    struct CustomObj& custom_obj() const;
    struct SharedObj& cell() const;

    // The value itself, or what a shared cell holds.
    Value const& deref() const;
    Value& deref_mut();

    // Gives this value its own heap object so an in-place change is not seen
    // through other copies (copy on write).
    void make_unique() {
        if (is_heap(kind_) && u_.o->refs != 1) copy_object();
    }
    // Appends to a string value, in place when no other copy shares it.
    void append_text(std::string_view s);
    // Counts what the value's own object holds now (after it grew or shrank
    // in place); nested values keep their own counts.
    void recount() const {
        if (is_heap(kind_)) u_.o->recount();
    }

    // Host access to custom values; null when the kind or type differs.
    template <class T>
    T* custom_as() const;

private:
    void copy_object();
    // Deletes without recursion, so deeply nested containers cannot
    // overflow the stack when they go away.
    static void release(Object* o);
    static Value adopt(Kind k, Object* o) {
        Value v;
        v.kind_ = k;
        v.u_.o = o;
        return v;
    }

    Kind kind_ = Kind::Unit;
    uint8_t pad_[3] = {};
    int32_t tag_ = 0;
    union {
        bool b;
        char32_t c;
        int64_t i;
        double f;
        Object* o;
    } u_;
};

static_assert(sizeof(Value) == 16);

// The heap bytes a string holds past its own object (none while short).
inline size_t text_heap_bytes(std::string const& s) {
    return s.capacity() > std::string().capacity() ? s.capacity() + 1 : 0;
}

struct StringObj : Object {
    std::string text;
    // A host's text held without a copy, in place of `text`; a change in
    // place copies it over first. The host's memory, not the run's.
    std::shared_ptr<std::string const> held;
    size_t footprint() const override { return sizeof(StringObj) + text_heap_bytes(text); }
};
struct ArrayObj : Object {
    std::vector<Value> items;
    size_t footprint() const override { return sizeof(ArrayObj) + items.capacity() * sizeof(Value); }
};
struct BlobObj : Object {
    std::vector<uint8_t> bytes;
    size_t footprint() const override { return sizeof(BlobObj) + bytes.capacity(); }
};
struct RangeObj : Object {
    int64_t from = 0;
    int64_t to = 0;
    size_t footprint() const override { return sizeof(RangeObj); }
};
struct FnObj : Object {
    std::string name;
    std::vector<Value> curried;
    // Script functions and closures link straight to their definition.
    std::shared_ptr<FnDef const> def;
    // A name made inside a module resolves in that module's functions first.
    std::shared_ptr<Program const> env;
    // A pointer to a host callable instead of a named function.
    std::shared_ptr<NativeFnBox const> native;
    size_t footprint() const override {
        return sizeof(FnObj) + text_heap_bytes(name) + curried.capacity() * sizeof(Value);
    }
};
// The host's data behind it is the host's to count.
struct CustomObj : Object {
    std::string type_name;
    std::shared_ptr<void> data;
    std::type_info const* type = nullptr;
    size_t footprint() const override { return sizeof(CustomObj) + text_heap_bytes(type_name); }
};
struct SharedObj : Object {
    Value value;
    // Set while a method call holds the cell by reference.
    bool locked = false;
    size_t footprint() const override { return sizeof(SharedObj); }
};

// String-keyed map that keeps insertion order; storing under an existing key
// keeps its place and removing a key keeps the order of the others.
//
// Insert, lookup and remove are amortised constant time: a removal only marks
// its entry dead, and the dead entries are dropped together the next time the
// entries are read in order (`items`) or the index grows.
class Map {
public:
    using Entry = std::pair<std::string, Value>;
    Map() = default;
    Map(Map const& o);
    Map(Map&& o) noexcept;
    Map& operator=(Map const& o);
    Map& operator=(Map&& o) noexcept;

    size_t size() const { return items_.size() - dead_count_; }
    bool empty() const { return size() == 0; }
    Value* find(std::string_view key);
    Value const* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // The entry under key, appended as unit when missing.
    Value& slot(std::string_view key);
    void set(std::string_view key, Value v) { slot(key) = std::move(v); }
    // Room for `n` entries, for a map about to be filled.
    void reserve(size_t n) { items_.reserve(n); }
    // Adds an entry whose key the map does not hold, without looking for
    // it: for maps the host fills with keys of its own.
    void append(std::string key, Value v);
    bool remove(std::string_view key, Value* removed = nullptr);
    void clear() {
        items_.clear();
        index_.clear();
        dead_.clear();
        dead_count_ = 0;
        index_used_ = 0;
        key_bytes_ = 0;
    }
    // The bytes the entries, their keys and the index hold; the values
    // count in their own objects.
    size_t footprint() const {
        return items_.capacity() * sizeof(Entry) + index_.capacity() * sizeof(uint32_t) + dead_.capacity() +
               key_bytes_;
    }
    // The live entries in order. Drops dead entries first, which moves the
    // others: pointers from `find` or `slot` do not survive a call after a removal.
    std::vector<Entry> const& items() const {
        if (dead_count_) compact();
        return items_;
    }
    std::vector<Entry>& items_mut() {
        if (dead_count_) compact();
        return items_;
    }

private:
    static constexpr size_t kIndexFrom = 8;
    long locate(std::string_view key) const;
    long locate_slot(std::string_view key) const;
    void rebuild() const;
    void compact() const;
    void index_insert(uint32_t pos) const;
    // Accounts for the entry just added at the end; `lazy` leaves a map
    // without an index to get one at its next lookup.
    void took_entry(bool lazy);
    void forget_key(std::string const& key) { key_bytes_ -= std::min(key_bytes_, text_heap_bytes(key)); }

    // Mutable so that reading the entries in order can drop the dead ones.
    mutable std::vector<Entry> items_;
    mutable std::vector<uint32_t> index_;  // open addressing over positions in items_
    mutable std::vector<uint8_t> dead_;    // per entry, only while some entry is dead
    mutable size_t dead_count_ = 0;
    mutable size_t index_used_ = 0;  // index slots holding a position or a removal mark
    size_t key_bytes_ = 0;           // what the live keys hold on the heap
};

struct MapObj : Object {
    Map map;
    size_t footprint() const override { return sizeof(MapObj) + map.footprint(); }
};

inline std::string const& Value::text() const {
    auto const* s = static_cast<StringObj const*>(u_.o);
    return s->held ? *s->held : s->text;
}
inline std::vector<Value>& Value::items() const { return static_cast<ArrayObj*>(u_.o)->items; }
inline std::vector<uint8_t>& Value::bytes() const { return static_cast<BlobObj*>(u_.o)->bytes; }
inline Map& Value::entries() const { return static_cast<MapObj*>(u_.o)->map; }
inline FnObj& Value::fn_ptr() const { return *static_cast<FnObj*>(u_.o); }
inline RangeObj& Value::range_bounds() const { return *static_cast<RangeObj*>(u_.o); }
inline CustomObj& Value::custom_obj() const { return *static_cast<CustomObj*>(u_.o); }
inline SharedObj& Value::cell() const { return *static_cast<SharedObj*>(u_.o); }
inline Value const& Value::deref() const { return kind_ == Kind::Shared ? cell().value : *this; }
inline Value& Value::deref_mut() { return kind_ == Kind::Shared ? cell().value : *this; }

template <class T>
Value Value::custom(std::string type_name, std::shared_ptr<T> data) {
    auto* o = new CustomObj;
    o->type_name = std::move(type_name);
    o->data = std::move(data);
    o->type = &typeid(T);
    o->recount();
    return adopt(Kind::Custom, o);
}

template <class T>
T* Value::custom_as() const {
    Value const& v = deref();
    if (v.kind_ != Kind::Custom) return nullptr;
    auto& c = v.custom_obj();
    if (!c.type || *c.type != typeid(T)) return nullptr;
    return static_cast<T*>(c.data.get());
}

// What `for` walks in a value made by `Value::iterator`: each `start` gives
// a fresh cursor that yields the items until it returns false.
struct Iterable {
    virtual ~Iterable() = default;
    using Cursor = std::function<bool(Value& out)>;
    virtual Cursor start() const = 0;
};
// The source of an iterator value; null for other values.
Iterable const* iterable_of(Value const& v);

// Counts again what a value just made holds, and the values nested in it
// that nothing else holds: a host function may have filled them after it
// made them. Values held elsewhere too were counted where they grew.
void recount_made(Value const& v);

// The name `type_of` gives: "i64", "string", "map", a custom type's name...
std::string_view type_name(Value const& v);
// The name used in "Function not found" signatures.
std::string_view signature_type_name(Value const& v);

// What a host function sees of a value: the value itself, the contents of a
// shared cell, or null for a cell that a caller is writing at the moment.
Value const* readable(Value const& v);

}  // namespace platform::rhai
