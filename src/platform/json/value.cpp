/*
 * Implements the members of an object, the teardown of nested values and the wording used to
 * describe a value. An object keeps its members in a vector, and from 24 members on also a hash
 * index from key to position; lookups, insertion and comparison go through one search that uses
 * the index when it is there. Positions stay valid because set only appends or replaces in place.
 * Destruction recurses to a fixed depth and then works from a list.
 */
#include "platform/json/value.h"

#include "platform/debug_text.h"

#include <fmt/format.h>

#include "platform/json/writer.h"

namespace platform::json {

Object::Object() = default;
Object::Object(Object&&) noexcept = default;
Object& Object::operator=(Object&&) noexcept = default;

// The index is held by a unique_ptr and cannot be copied along, so the copy builds its own from
// the copied members.
Object::Object(Object const& other) : members_(other.members_) { rebuild_index(); }

Object& Object::operator=(Object const& other) {
    if (this != &other) {
        members_ = other.members_;
        rebuild_index();
    }
    return *this;
}

Object::~Object() = default;

// The index is only touched by mutations, so const lookups are safe to share
// between threads.
void Object::rebuild_index() {
    // Dropped first, so that an object assigned fewer than 24 members goes back to the linear
    // search instead of using stale positions.
    index_.reset();
    if (members_.size() < index_threshold) return;
    index_ = std::make_unique<Index>();
    index_->reserve(members_.size() * 2);
    // The index holds its own copies of the keys, so growth of members_ leaves none dangling.
    // emplace keeps the first position of a repeated key, the one the linear search would find.
    for (std::size_t i = 0; i < members_.size(); ++i) index_->emplace(members_[i].key, i);
}

std::vector<Member>::const_iterator Object::begin() const { return members_.begin(); }
std::vector<Member>::const_iterator Object::end() const { return members_.end(); }

std::size_t Object::find_index(std::string_view key) const {
    if (index_) {
        auto it = index_->find(key);
        // A result equal to members_.size() means not found; callers test for it before indexing.
        return it == index_->end() ? members_.size() : it->second;
    }
    for (std::size_t i = 0; i < members_.size(); ++i)
        if (members_[i].key == key) return i;
    return members_.size();
}

Value const* Object::find(std::string_view key) const {
    auto i = find_index(key);
    return i == members_.size() ? nullptr : &members_[i].value;
}

Value* Object::find(std::string_view key) {
    auto i = find_index(key);
    return i == members_.size() ? nullptr : &members_[i].value;
}

void Object::set(std::string key, Value value) {
    auto i = find_index(key);
    if (i != members_.size()) {
        members_[i].value = std::move(value);
        return;
    }
    members_.push_back(Member{std::move(key), std::move(value)});
    // key has been moved from by now, so it is read back from the stored member. The insertion
    // that brings the size to 24 builds the index over all members, the new one included.
    if (index_)
        index_->emplace(members_.back().key, members_.size() - 1);
    else if (members_.size() >= index_threshold)
        rebuild_index();
}

// Members compare as a map: the same keys with equal values, in any order.
bool operator==(Object const& a, Object const& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.members_.size(); ++i) {
        auto const& m = a.members_[i];
        // Objects built in the same order match here position by position, without a lookup; only
        // a differing key costs a find.
        if (b.members_[i].key == m.key) {
            if (!(b.members_[i].value == m.value)) return false;
            continue;
        }
        auto const* other = b.find(m.key);
        if (!other || !(*other == m.value)) return false;
    }
    return true;
}

Value::Value(std::int64_t i) {
    if (i < 0)
        data = i;
    else
        data = static_cast<std::uint64_t>(i);
}

Value::~Value() {
    if (!is_array() && !is_object()) return;
    // Nesting of ordinary depth is destroyed the usual way; below that, the
    // nested containers are moved onto a list and destroyed one at a time.
    thread_local int depth = 0;
    // The counter is per thread and counts the destructors now nested on its stack.
    if (depth < 128) {
        ++depth;
        // Destroys the children inside this call, while depth is still raised. Left to the
        // variant's own destructor, they would run after the decrement and the limit would never
        // be reached.
        data.emplace<Null>();
        --depth;
        return;
    }
    std::vector<Value> pending;
    auto take_children = [&pending](Value& v) {
        auto take = [&pending](Value& child) {
            if (!child.is_array() && !child.is_object()) return;
            pending.push_back(std::move(child));
            // A moved-from array or object still has its kind; as Null its destructor returns at
            // once.
            child.data.emplace<Null>();
        };
        if (v.is_array()) {
            for (Value& child : std::get<Array>(v.data)) take(child);
        } else if (v.is_object()) {
            // Only values are taken; keys and the key index stay as they are.
            for (Member const& m : std::get<Object>(v.data).members()) take(const_cast<Value&>(m.value));
        }
    };
    take_children(*this);
    while (!pending.empty()) {
        // v dies at the end of each round with its nested containers already moved to pending, so
        // the stack does not grow with the depth of the value.
        Value v = std::move(pending.back());
        pending.pop_back();
        take_children(v);
    }
}

double Value::to_double() const {
    switch (kind()) {
        case Kind::UInt: return static_cast<double>(as_uint());
        case Kind::Int: return static_cast<double>(as_int());
        case Kind::Float: return as_float();
        // Gives 0 for a value that is no number, which the result alone cannot tell from a real
        // zero.
        default: return 0;
    }
}

Value const* Value::find(std::string_view key) const {
    if (!is_object()) return nullptr;
    return as_object().find(key);
}

std::string describe_bool(bool b) { return b ? "boolean `true`" : "boolean `false`"; }
std::string describe_uint(std::uint64_t u) { return fmt::format("integer `{}`", u); }
std::string describe_int(std::int64_t i) { return fmt::format("integer `{}`", i); }

std::string describe_float(double f) {
    std::string out = "floating point `";
    append_double_text(out, f);
    out += '`';
    return out;
}

std::string describe_string(std::string_view s) { return "string " + debug_quoted(s); }

std::string describe(Value const& value) {
    switch (value.kind()) {
        case Kind::Null: return "null";
        case Kind::Bool: return describe_bool(value.as_bool());
        case Kind::UInt: return describe_uint(value.as_uint());
        case Kind::Int: return describe_int(value.as_int());
        case Kind::Float: return describe_float(value.as_float());
        case Kind::String: return describe_string(value.as_string());
        case Kind::Array: return "sequence";
        case Kind::Object: return "map";
    }
    // Reached when no case matches, as for a variant left valueless, whose index casts to 255.
    return "null";
}

}  // namespace platform::json
