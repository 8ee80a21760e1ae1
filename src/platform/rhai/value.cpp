/*
 * Creates the reference-counted objects behind script values, copies and frees them, and
 * implements the map type that keeps its entries in insertion order. Makers fill an object, call
 * recount on it and hand it to adopt, and code that changes an object's content calls recount
 * again. The map is a vector of entries plus, from kIndexFrom entries on, a hash index of
 * positions into that vector. Removal from an indexed map only marks the entry, and compact later
 * closes the gaps and rebuilds the index.
 */
#include "platform/rhai/value.h"

#include <functional>

namespace platform::rhai {

Value Value::string(std::string s) {
    auto* o = new StringObj;
    o->text = std::move(s);
    o->recount();
    return adopt(Kind::String, o);
}
// Holds on to the caller's string instead of copying the characters. append_text replaces it with
// an own text on the first change.
Value Value::shared_string(std::shared_ptr<std::string const> s) {
    auto* o = new StringObj;
    o->held = std::move(s);
    o->recount();
    return adopt(Kind::String, o);
}
Value Value::array(std::vector<Value> items) {
    auto* o = new ArrayObj;
    o->items = std::move(items);
    o->recount();
    return adopt(Kind::Array, o);
}
Value Value::blob(std::vector<uint8_t> bytes) {
    auto* o = new BlobObj;
    o->bytes = std::move(bytes);
    o->recount();
    return adopt(Kind::Blob, o);
}
Value Value::map(Map m) {
    auto* o = new MapObj;
    o->map = std::move(m);
    o->recount();
    return adopt(Kind::Map, o);
}
Value Value::map() {
    auto* o = new MapObj;
    o->recount();
    return adopt(Kind::Map, o);
}
Value Value::fn(std::string name, std::vector<Value> curried, std::shared_ptr<FnDef const> def,
                std::shared_ptr<Program const> env) {
    auto* o = new FnObj;
    o->name = std::move(name);
    o->curried = std::move(curried);
    o->def = std::move(def);
    o->env = std::move(env);
    o->recount();
    return adopt(Kind::Fn, o);
}
Value Value::iterator(std::string type_name, std::shared_ptr<Iterable const> source) {
    auto* o = new CustomObj;
    o->type_name = std::move(type_name);
    // The object's data pointer is not const, so const is cast away here; iterable_of hands it out
    // as const again.
    o->data = std::const_pointer_cast<Iterable>(std::move(source));
    o->type = &typeid(Iterable);
    o->recount();
    return adopt(Kind::Custom, o);
}

Iterable const* iterable_of(Value const& v) {
    Value const& d = v.deref();
    if (d.kind() != Kind::Custom) return nullptr;
    auto const& c = d.custom_obj();
    // The static_cast below does no checking of its own, so this comparison with the type recorded
    // by Value::iterator is what makes it valid. The pointer returned still belongs to the value.
    if (!c.type || *c.type != typeid(Iterable)) return nullptr;
    return static_cast<Iterable const*>(c.data.get());
}

Value Value::range(int64_t from, int64_t to, bool inclusive) {
    auto* o = new RangeObj;
    o->from = from;
    o->to = to;
    o->recount();
    // Inclusiveness lives only in the kind, not in the object, so both kinds share RangeObj.
    return adopt(inclusive ? Kind::RangeInclusive : Kind::Range, o);
}
Value Value::shared(Value inner) {
    auto* o = new SharedObj;
    o->value = std::move(inner);
    o->recount();
    return adopt(Kind::Shared, o);
}

// Frees nested values without recursion. Deleting an object can release the ones it holds, and
// those calls only queue their object for the outermost call to delete. A list nested 100000 deep
// therefore does not use 100000 stack levels.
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
        // Popped before the delete, because the delete may push further objects onto the same
        // vector.
        pending.pop_back();
        delete p;
    }
    draining = false;
}

// Gives this value its own object in place of one it shares. The old object's count drops without
// a test for zero, so another holder must still own it.
void Value::copy_object() {
    Object* copy = nullptr;
    switch (kind_) {
        case Kind::String: {
            auto* o = new StringObj;
            auto const* from = static_cast<StringObj const*>(u_.o);
            // A held string is shared again by pointer, so copying a value with long held text
            // stays cheap.
            if (from->held)
                o->held = from->held;
            else
                o->text = from->text;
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
    copy->recount();
    --u_.o->refs;
    u_.o = copy;
}

void Value::append_text(std::string_view s) {
    // Changing in place is allowed only for a sole owner; otherwise the other holders would see
    // their text change.
    if (kind_ == Kind::String && u_.o->refs == 1) {
        auto* o = static_cast<StringObj*>(u_.o);
        if (o->held) {
            // `s` may lie in the held text: joined before that is let go.
            std::string joined;
            joined.reserve(o->held->size() + s.size());
            joined.append(*o->held).append(s);
            o->text = std::move(joined);
            o->held.reset();
            o->recount();
            return;
        }
        o->text.append(s);
        o->recount();
        return;
    }
    std::string joined;
    if (kind_ == Kind::String) {
        joined.reserve(text().size() + s.size());
        // The other holders keep the old object. A value that is not a string contributes nothing,
        // so the result is `s` alone.
        joined = text();
    }
    joined.append(s);
    // The assignment replaces the whole value including its tag, so a string's tag is saved and
    // put back.
    int32_t keep = kind_ == Kind::String ? tag_ : 0;
    *this = Value::string(std::move(joined));
    tag_ = keep;
}

// Calls recount on a value and on whatever it alone owns, using a list instead of recursion so
// deep nesting is no problem. Objects with other holders are left out below the top. An object
// with one reference has one holder, so nothing is queued twice and cycles cannot keep the loop
// going.
void recount_made(Value const& v) {
    if (!is_heap(v.kind())) return;
    v.recount();
    if (v.object()->refs != 1) return;
    std::vector<Value const*> todo;
    auto nested = [&todo](Value const& c) {
        if (is_heap(c.kind()) && c.object()->refs == 1) todo.push_back(&c);
    };
    for (Value const* at = &v;;) {
        switch (at->kind()) {
            case Kind::Array:
                for (Value const& c : at->items()) nested(c);
                break;
            case Kind::Map:
                for (auto const& [key, c] : at->entries().items()) nested(c);
                break;
            case Kind::Fn:
                for (Value const& c : at->fn_ptr().curried) nested(c);
                break;
            case Kind::Shared: nested(at->cell().value); break;
            default: break;
        }
        if (todo.empty()) return;
        at = todo.back();
        todo.pop_back();
        at->recount();
    }
}

// The name of a custom value is a view into its object and is valid only while that object lives.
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

// Returns null while a shared cell is locked, so callers must test the result before reading
// through it.
Value const* readable(Value const& v) {
    if (v.kind() != Kind::Shared) return &v;
    if (v.cell().locked) return nullptr;
    return &v.cell().value;
}

// ---- Map ----

namespace {
// The two highest values are reserved, so entry positions must stay below them. A lookup stops at
// kEmpty but goes on past kRemoved.
constexpr uint32_t kEmpty = UINT32_MAX;
constexpr uint32_t kRemoved = UINT32_MAX - 1;  // a position that was removed
size_t hash_key(std::string_view k) { return std::hash<std::string_view>{}(k); }
}  // namespace

// A copy of a map with no dead entries takes its index as it is instead of
// hashing every key again.
Map::Map(Map const& o) : items_(o.items()), key_bytes_(o.key_bytes_) {
    // Must follow the o.items() call above. The copy starts without dead marks, so the index has
    // to match a list that has none either.
    index_ = o.index_;
    index_used_ = o.index_used_;
}

// Dead marks and removed slots move along with the entries, so all positions stay right. The
// source ends up empty and usable.
Map::Map(Map&& o) noexcept
    : items_(std::move(o.items_)),
      index_(std::move(o.index_)),
      dead_(std::move(o.dead_)),
      dead_count_(std::exchange(o.dead_count_, 0)),
      index_used_(std::exchange(o.index_used_, 0)),
      key_bytes_(std::exchange(o.key_bytes_, 0)) {
    o.clear();
}

Map& Map::operator=(Map const& o) {
    if (this == &o) return *this;
    items_ = o.items();
    dead_.clear();
    dead_count_ = 0;
    key_bytes_ = o.key_bytes_;
    index_ = o.index_;
    index_used_ = o.index_used_;
    return *this;
}

Map& Map::operator=(Map&& o) noexcept {
    // Without this test a self-move would end in o.clear() and lose every entry.
    if (this == &o) return *this;
    items_ = std::move(o.items_);
    index_ = std::move(o.index_);
    dead_ = std::move(o.dead_);
    dead_count_ = std::exchange(o.dead_count_, 0);
    index_used_ = std::exchange(o.index_used_, 0);
    key_bytes_ = std::exchange(o.key_bytes_, 0);
    o.clear();
    return *this;
}

// The index slot that holds key's position, or -1.
long Map::locate_slot(std::string_view key) const {
    // Needs a non-empty index. Its size is a power of two, so the mask replaces a modulo, and at
    // least half the slots stay kEmpty, which ends the loop.
    size_t mask = index_.size() - 1;
    for (size_t h = hash_key(key) & mask;; h = (h + 1) & mask) {
        uint32_t p = index_[h];
        if (p == kEmpty) return -1;
        if (p != kRemoved && items_[p].first == key) return static_cast<long>(h);
    }
}

long Map::locate(std::string_view key) const {
    // A map filled through `append` gets its index at its first lookup.
    if (index_.empty() && items_.size() >= kIndexFrom) rebuild();
    // Small maps are scanned directly, without hashing.
    if (index_.empty()) {
        for (size_t i = 0; i < items_.size(); ++i)
            if (items_[i].first == key) return static_cast<long>(i);
        return -1;
    }
    long h = locate_slot(key);
    return h < 0 ? -1 : static_cast<long>(index_[h]);
}

// Neither looks for an equal key nor reuses removed slots. The caller makes sure the key is new
// and that a kEmpty slot exists.
void Map::index_insert(uint32_t pos) const {
    size_t mask = index_.size() - 1;
    size_t h = hash_key(items_[pos].first) & mask;
    while (index_[h] != kEmpty) h = (h + 1) & mask;
    index_[h] = pos;
    ++index_used_;
}

// Moves live entries down in order: with b dead, a, b, c becomes a, c. It reads a mark for every
// entry, so it may run only once dead_ has been filled.
void Map::compact() const {
    size_t out = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (dead_[i]) continue;
        if (out != i) items_[out] = std::move(items_[i]);
        ++out;
    }
    items_.resize(out);
    dead_.clear();
    dead_count_ = 0;
    // Positions have shifted, so the old index no longer holds.
    rebuild();
}

// Treats every entry as live, so it must not run while dead marks exist; compact clears them
// first.
void Map::rebuild() const {
    index_.clear();
    index_used_ = 0;
    if (items_.size() < kIndexFrom) return;
    // Room for the entries reserved, so that the map filling up to them
    // is not hashed again.
    size_t const want = std::max(items_.size() + 1, std::min(items_.capacity(), items_.size() * 2));
    size_t cap = 16;
    while (cap < want * 2) cap <<= 1;
    index_.assign(cap, kEmpty);
    for (uint32_t i = 0; i < items_.size(); ++i) index_insert(i);
}

Value* Map::find(std::string_view key) {
    long p = locate(key);
    // The pointer goes stale when a later insertion or removal moves the entries.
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
    took_entry(false);
    // Looked up only now, since took_entry may compact the list. The new entry is live and last,
    // so it is still at the back.
    return items_.back().second;
}

void Map::append(std::string key, Value v) {
    // No search for an equal key is made, so the caller must know that the key is new.
    items_.emplace_back(std::move(key), std::move(v));
    took_entry(true);
}

void Map::took_entry(bool lazy) {
    key_bytes_ += text_heap_bytes(items_.back().first);
    // Once dead_ is in use, it has one mark for each entry.
    if (!dead_.empty()) dead_.push_back(0);
    // A lazy add puts off building an index, but one that already exists must be kept current.
    if (items_.size() < kIndexFrom || (lazy && index_.empty())) return;
    // Removal marks count against the load too; a rebuild drops them.
    if (index_.size() < (index_used_ + 1) * 2) {
        if (dead_count_)
            compact();
        else
            rebuild();
    } else {
        index_insert(static_cast<uint32_t>(items_.size() - 1));
    }
}

bool Map::remove(std::string_view key, Value* removed) {
    if (index_.empty() && items_.size() >= kIndexFrom) rebuild();
    if (index_.empty()) {
        long p = locate(key);
        if (p < 0) return false;
        if (removed) *removed = std::move(items_[p].second);
        forget_key(items_[p].first);
        // There is no index here, so later entries can shift down without any position to correct.
        items_.erase(items_.begin() + p);
        if (!dead_.empty()) dead_.erase(dead_.begin() + p);
        return true;
    }
    long h = locate_slot(key);
    if (h < 0) return false;
    uint32_t p = index_[h];
    // Writing kEmpty here would cut off keys stored further along the same probe run. No slot
    // points at the dead entry now, so adding the key again makes a new entry at the end.
    index_[h] = kRemoved;
    // The key goes with the next compaction; it no longer counts.
    forget_key(items_[p].first);
    if (removed) *removed = std::move(items_[p].second);
    // Drops the entry's value right away instead of at the next compaction.
    items_[p].second = Value();
    if (dead_.empty()) dead_.assign(items_.size(), 0);
    dead_[p] = 1;
    ++dead_count_;
    return true;
}

}  // namespace platform::rhai
